// An exception that escapes a command handler while the program runs: the
// open work is saved beside its file and the user is told, and the program
// ends with 0. The program makes its own Qt application here.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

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

}  // namespace
