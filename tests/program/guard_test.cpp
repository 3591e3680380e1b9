// An exception that escapes a command handler while the program runs: the
// open work is saved beside its file and the user is told, and the program
// ends with 0. The program makes its own Qt application here.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "codepage.h"
#include "config.h"
#include "ovapp.h"
#include "ovclient.h"
#include "scripted.h"
#include "shelltest.h"
#include "workparts.h"

namespace {

class TestKit : public TWorkKit {
 public:
  TWorkParts FreshParts() override {
    fresh = std::make_unique<TestWork>();
    return fresh->Parts();
  }
  void AdoptParts() override { work = std::move(fresh); }
  void DiscardParts() override { fresh.reset(); }
  TWorkParts OpenParts() override { return work->Parts(); }
  void CreateWork() override { work = std::make_unique<TestWork>(); }
  void DestroyWork() override { work.reset(); }
  std::unique_ptr<TestWork> fresh, work;
};

std::string g_work;

// Opens the work at start, then a command fails while the loop runs.
class TFailingApp : public TOvApp {
 public:
  TFailingApp(int count, char** args) : TOvApp(count, args) {
    Command(30001, [] { throw std::runtime_error("failed"); });
  }
  void InitInstance() override {
    TOvApp::InitInstance();
    if (!g_work.empty()) {
      Client->SetWorkKit(std::make_unique<TestKit>());
      Client->Session().Open(g_work);
    }
    Frame->PostMessage(WM_COMMAND, 30001);
  }
};

TOvApp* MakeFailing(int argc, char** argv) { return new TFailingApp(argc, argv); }

class Guard : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    TOvMDIClient::Clock = [n = 0]() mutable { return long(n++); };
    TOvMDIClient::Nap = [] {};
  }
  int Run() {
    static char exe[] = "orvena";
    char* argv[] = {exe, nullptr};
    return OrvenaMain(1, argv, MakeFailing);
  }
};

TEST_F(Guard, AnEscapedExceptionSavesTheWorkAndSaysSo) {
  g_work = Path("K12.jrn");
  {
    TJurnalConfiguration cfg;
    TestWork saved;
    TWorkParts parts = saved.Parts();
    TWorkFileHost host;
    host.Config = &cfg;
    host.Info = &WorkInfo;
    ASSERT_TRUE(SaveWorkFile(g_work, parts, host));
  }
  std::string original = ReadAll(g_work);
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(user.Asked().size(), 1u);
  const ModalRequest& box = user.Asked()[0];
  EXPECT_EQ(box.caption, "Ошибка");
  EXPECT_EQ(box.flags & MB_TYPEMASK, unsigned(MB_OK));
  std::string copy = Path("K12-recovered.jrn");
  EXPECT_EQ(box.text, FatalErrorText(copy));
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(ReadAll(g_work), original);
  EXPECT_FALSE(std::filesystem::exists(BackupName(g_work)));
}

TEST_F(Guard, WithoutAWorkTheMessageIsThePlainOne) {
  g_work.clear();
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].text, "Неизвестная ошибка");
}


// A save under a limit of the process, in the program as it runs: the work
// is opened and changed, the limit lowered, "Сохранить" chosen, and the
// loop ended. The program's own set-up is all there is; the test sets up no
// signal of its own.
enum class TLimit { FileSize, Descriptors };
TLimit g_limit;
bool g_openAfterSave = false;
bool g_descriptorInBox = false;
std::vector<int> g_taken;  // the descriptors the test took

class TLimitedApp : public TOvApp {
 public:
  TLimitedApp(int count, char** args) : TOvApp(count, args) {
    Command(30002, [this] {
      auto& kit = static_cast<TestKit&>(*Client->Kit());
      for (int i = 0; i < 2000; ++i) kit.work->Base.Points.push_back(TestPoint{"П", 1, 2, 3});
      if (g_limit == TLimit::FileSize) {
        struct rlimit tiny;
        getrlimit(RLIMIT_FSIZE, &tiny);
        tiny.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &tiny);
      } else {
        for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) g_taken.push_back(fd);
      }
    });
    Command(30003, [this] {
      g_openAfterSave = Client->IsWorkOpen();
      for (int fd : g_taken) ::close(fd);
      TApplication::Quit(0);
    });
  }
  void InitInstance() override {
    TOvApp::InitInstance();
    Client->SetWorkKit(std::make_unique<TestKit>());
    Client->Session().Open(g_work);
    // "Сохранить" reaches the client as the menu's command does.
    Frame->PostMessage(WM_COMMAND, 30002);
    Client->PostMessage(WM_COMMAND, 24333);
    Frame->PostMessage(WM_COMMAND, 30003);
  }
};

TOvApp* MakeLimited(int argc, char** argv) { return new TLimitedApp(argc, argv); }

class Limits : public Guard {
 protected:
  // Runs the program in a child process; its exit code says what failed.
  void SaveUnder(TLimit limit, const std::string& reason) {
    g_limit = limit;
    g_work = Path("L.jrn");
    {
      TJurnalConfiguration cfg;
      TestWork saved;
      TWorkParts parts = saved.Parts();
      TWorkFileHost host;
      host.Config = &cfg;
      host.Info = &WorkInfo;
      ASSERT_TRUE(SaveWorkFile(g_work, parts, host));
    }
    const std::string original = ReadAll(g_work);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InChild(original, reason), ::testing::ExitedWithCode(0), "");
  }
  // Runs the program and ends the process with a bit for each fault found.
  void InChild(const std::string& original, const std::string& reason) {
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, [](ModalRequest&) {
      // The box has descriptors to draw with.
      const int fd = ::open("/dev/null", O_RDONLY);
      g_descriptorInBox = fd >= 0;
      if (fd >= 0) ::close(fd);
      return int(IDOK);
    });
    static char exe[] = "orvena";
    char* argv[] = {exe, nullptr};
    const int result = OrvenaMain(1, argv, MakeLimited);
    int failed = result != 0;
    if (user.Asked().size() != 1 || user.Asked()[0].text.find(reason) == std::string::npos) failed |= 2;
    if (!g_openAfterSave) failed |= 4;
    if (!g_descriptorInBox) failed |= 8;
    if (ReadAll(g_work) != original) failed |= 16;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (e.path().filename().string().find(".~orv") != std::string::npos) failed |= 32;
    for (const ModalRequest& r : user.Asked()) std::fprintf(stderr, "asked: %s\n", Cp1251ToUtf8(r.text).c_str());
    std::filesystem::remove_all(dir_);
    std::_Exit(failed);
  }
};

// A write past the file-size limit fails (the program ignores SIGXFSZ from
// its start): the save is refused with the reason, the work stays open and
// no temporary file stays.
TEST_F(Limits, ASaveBeyondTheFileSizeLimitIsRefusedWithTheWorkOpen) {
  SaveUnder(TLimit::FileSize, "превышен предел размера файла, заданный для процесса программы (4096 байт)");
}

// With no descriptor left the save fails, and the box that says so still has
// the descriptors kept in reserve to be drawn with.
TEST_F(Limits, WithNoDescriptorLeftTheReasonIsShownAndTheWorkStaysOpen) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's check of a virtual call borrows a descriptor to read the
  // object and, with none left, takes every call for a bad one.
  GTEST_SKIP() << "the sanitizer needs descriptors of its own";
#endif
  SaveUnder(TLimit::Descriptors, "открыто слишком много файлов");
}

}  // namespace
