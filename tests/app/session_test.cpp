#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "config.h"
#include "laterclock.h"
#include "scripted.h"
#include "session.h"
#include "shelltest.h"
#include "tdate.h"
#include "workparts.h"

namespace {

// The client's side, recording what it was asked to do.
struct FakeWindows : TWorkWindows {
  std::unique_ptr<TestWork> Open, Fresh;
  std::vector<std::string> Calls;
  // The order code the title wizard takes, into this title.
  TWorkInfo* WizardInfo = nullptr;
  std::string WizardCode;
  std::vector<std::pair<int, std::string>> Menu;
  std::vector<std::string> Messages;
  std::string Caption = "Orvena";
  bool Enabled = true, WizardOk = true, EnabledWhileReading = true;

  TWorkParts FreshParts() override {
    Fresh = std::make_unique<TestWork>();
    return Fresh->Parts();
  }
  void AdoptParts() override {
    Open = std::move(Fresh);
    Calls.push_back("adopt");
  }
  void DiscardParts() override {
    Fresh.reset();
    Calls.push_back("discard");
  }
  TWorkParts OpenParts() override { return Open->Parts(); }
  void CreateWork() override {
    Open = std::make_unique<TestWork>();
    Calls.push_back("create");
  }
  void DestroyWork() override {
    Open.reset();
    Calls.push_back("destroy");
  }
  void SetCaption(const std::string& c) override { Caption = c; }
  void EnableMainWindow(bool e) override { Enabled = e; }
  void PumpMessages() override { EnabledWhileReading = EnabledWhileReading && Enabled; }
  bool RunTitleWizard() override {
    Calls.push_back("wizard");
    if (WizardInfo) std::snprintf(WizardInfo->OrderCode, sizeof WizardInfo->OrderCode, "%s", WizardCode.c_str());
    return WizardOk;
  }
  void SetRecentEntry(int command, const std::string& text) override {
    if (Menu.size() == 5) Menu.clear();
    Menu.emplace_back(command, text);
  }
  void AddMessage(const std::string& line) override { Messages.push_back(line); }
};

class Session : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    cfg_.LoadFromIni();
  }
  ScriptedAnswerer user_;
  TJurnalConfiguration cfg_;
  TWorkInfo info_;
  FakeWindows win_;
  TWorkSession session_{win_, cfg_, info_, nullptr};
};

TEST_F(Session, CloseAnsweredCancelNoAndYes) {
  ASSERT_TRUE(session_.New(Path("Z.jrn")));
  EXPECT_EQ(win_.Calls, (std::vector<std::string>{"wizard", "create"}));
  // New: the caption names the whole path; the title texts start empty.
  EXPECT_EQ(win_.Caption, "Orvena - " + Path("Z.jrn"));
  EXPECT_STREQ(info_.OrderCode, "");

  user_.Answer(ModalKind::MessageBox, IDCANCEL);
  EXPECT_FALSE(session_.Close());
  EXPECT_TRUE(session_.IsOpen());
  EXPECT_EQ(user_.Asked()[0].text, "Хотите сохранить изменения ?");
  EXPECT_EQ(user_.Asked()[0].caption, "Журнал был изменен");
  EXPECT_EQ(user_.Asked()[0].flags, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));

  user_.Answer(ModalKind::MessageBox, IDNO);
  EXPECT_TRUE(session_.Close());
  EXPECT_FALSE(session_.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(Path("Z.jrn")));  // No writes nothing
  EXPECT_EQ(win_.Caption, "Orvena");

  user_.Answer(ModalKind::MessageBox, IDOK);
  EXPECT_FALSE(session_.Open(Path("Z.jrn")));  // nothing was ever saved
  EXPECT_EQ(user_.Asked().back().caption, "Журнала с таким именем нет");
}

// A new work is named by its whole path even when its title was given an
// order code; read back, by the order code.
TEST_F(Session, ANewWorkIsNamedByItsPathWhateverOrderCodeItTook) {
  win_.WizardInfo = &info_;
  win_.WizardCode = "Заказ";
  ASSERT_TRUE(session_.New(Path("Z.jrn")));
  EXPECT_STREQ(info_.OrderCode, "Заказ");
  EXPECT_EQ(win_.Caption, "Orvena - " + Path("Z.jrn"));
}

TEST_F(Session, YesSavesThenClosesAndAFailedSaveKeepsTheWork) {
  ASSERT_TRUE(session_.New(Path("Y.jrn")));
  user_.Answer(ModalKind::MessageBox, IDYES);
  EXPECT_TRUE(session_.Close());
  EXPECT_TRUE(std::filesystem::exists(Path("Y.jrn")));

  // Reopened, then its folder made unusable: the save fails, the work stays.
  win_.Calls.clear();
  ASSERT_TRUE(session_.Open(Path("Y.jrn")));
  EXPECT_EQ(win_.Calls, (std::vector<std::string>{"adopt"}));
  // The order code stored by New is empty: the caption names the path, as
  // after New.
  EXPECT_EQ(win_.Caption, "Orvena - " + Path("Y.jrn"));
  EXPECT_FALSE(win_.EnabledWhileReading);  // disabled while the file was read
  EXPECT_TRUE(win_.Enabled);
  std::filesystem::rename(dir_, dir_.string() + "-moved");
  user_.Answer(ModalKind::MessageBox, IDYES).Answer(ModalKind::MessageBox, IDOK);
  EXPECT_FALSE(session_.CanClose());
  std::filesystem::rename(dir_.string() + "-moved", dir_);
  EXPECT_TRUE(session_.IsOpen());
  EXPECT_EQ(user_.Asked().size(), 3u);
}

// A work that failed to open, by whichever way it was named, is not
// remembered: the recent files keep the works that opened, in their order.
TEST_F(Session, AWorkThatFailedToOpenIsNotRemembered) {
  using From = TWorkSession::TOpenedFrom;
  ASSERT_TRUE(session_.New(Path("good.jrn")));
  user_.Answer(ModalKind::MessageBox, IDYES);
  ASSERT_TRUE(session_.Close());
  WriteAll(Path("bad.jrn"), "\x0B");
  const struct {
    const char* name;
    From from;
  } cases[] = {{"bad.jrn", From::Dialog}, {"bad.jrn", From::CommandLine}, {"missing.jrn", From::CommandLine},
               {"missing.jrn", From::Recent}, {"missing.jrn", From::Dialog}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    win_.Calls.clear();
    user_.Answer(ModalKind::MessageBox, IDOK);
    EXPECT_FALSE(session_.Open(Path(c.name), c.from));
    EXPECT_FALSE(session_.IsOpen());
    EXPECT_EQ(user_.Pending(), 0u);
    EXPECT_EQ(win_.Calls.empty(), c.from == From::Dialog && std::string(c.name) == "missing.jrn");
    session_.Recent().Load();
    EXPECT_EQ(session_.Recent()[0], Path("good.jrn"));
    EXPECT_EQ(session_.Recent()[1], "");
  }
  // The work that opens is remembered, once.
  ASSERT_TRUE(session_.Open(Path("good.jrn"), From::CommandLine));
  session_.Recent().Load();
  EXPECT_EQ(session_.Recent()[0], Path("good.jrn"));
  EXPECT_EQ(session_.Recent()[1], "");
}

// A missing file: only the file dialog's Open looks first; a recent entry and
// the command line get the reader's own message. The order code is the
// file's name cut to 10 characters, except from the command line.
TEST_F(Session, AMissingFileByWhereItWasNamed) {
  using From = TWorkSession::TOpenedFrom;
  const struct {
    From from;
    const char* caption;
    const char* text;
    const char* code;
  } cases[] = {
      {From::Dialog, "Журнала с таким именем нет", "ABCDEFGHIJ", "ABCDEFGHIJ"},
      {From::Recent, "Не могу открыть файл", "ABCDEFGHIJKL.jrn", "ABCDEFGHIJ"},
      {From::CommandLine, "Не могу открыть файл", "ABCDEFGHIJKL.jrn", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    user_.Answer(ModalKind::MessageBox, IDOK);
    EXPECT_FALSE(session_.Open(Path("ABCDEFGHIJKL.jrn"), c.from));
    EXPECT_EQ(user_.Asked().back().caption, c.caption);
    EXPECT_NE(user_.Asked().back().text.find(c.text), std::string::npos) << user_.Asked().back().text;
    EXPECT_STREQ(info_.OrderCode, c.code);
    EXPECT_FALSE(session_.IsOpen());
  }
}

TEST_F(Session, NewRefusesAnExistingFileAndACancelledWizardMakesNothing) {
  WriteAll(Path("Existing.jrn"), "x");
  user_.Answer(ModalKind::MessageBox, IDOK);
  EXPECT_FALSE(session_.New(Path("Existing.jrn")));
  EXPECT_EQ(user_.Asked()[0].text, "Existing");
  win_.WizardOk = false;
  EXPECT_FALSE(session_.New(Path("Fresh.jrn")));
  EXPECT_EQ(win_.Calls, (std::vector<std::string>{"wizard"}));
  EXPECT_FALSE(session_.IsOpen());
}

TEST_F(Session, AfterThreeClosesTheMenuStillHasFiveEntries) {
  for (const char* name : {"a.jrn", "b.jrn", "c.jrn"}) {
    ASSERT_TRUE(session_.New(Path(name)));
    user_.Answer(ModalKind::MessageBox, IDNO);
    ASSERT_TRUE(session_.Close());
  }
  ASSERT_EQ(win_.Menu.size(), 5u);
  EXPECT_EQ(win_.Menu[0], (std::pair<int, std::string>{176, Path("c.jrn")}));
  EXPECT_EQ(win_.Menu[2], (std::pair<int, std::string>{179, Path("a.jrn")}));
  EXPECT_EQ(win_.Menu[4], (std::pair<int, std::string>{177, ""}));
}

}  // namespace

namespace {

// A path longer than a name may be (here 280 bytes, through two folders) is
// opened whole, also from the command line, and stays whole in the recent
// files; one longer than the system takes is refused with its reason.
TEST_F(Session, APathIsOpenedWholeOrRefusedWithItsReason) {
  using From = TWorkSession::TOpenedFrom;
  const std::string folder = Path(std::string(120, 'a') + "/" + std::string(120, 'b'));
  std::filesystem::create_directories(folder);
  const std::string deep = folder + "/Work.jrn";
  ASSERT_GT(deep.size(), 255u);
  ASSERT_TRUE(session_.New(deep));
  user_.Answer(ModalKind::MessageBox, IDYES);
  ASSERT_TRUE(session_.Close());
  ASSERT_TRUE(session_.Open(deep, From::CommandLine));
  session_.Recent().Load();
  EXPECT_EQ(session_.Recent()[0], deep);
  user_.Answer(ModalKind::MessageBox, IDNO);
  ASSERT_TRUE(session_.Close());

  const std::string tooLong = Path(std::string(5000, 'c') + ".jrn");
  user_.Answer(ModalKind::MessageBox, IDOK);
  EXPECT_FALSE(session_.Open(tooLong, From::CommandLine));
  EXPECT_EQ(user_.Asked().back().caption, "Не могу открыть файл");
  EXPECT_EQ(user_.Asked().back().text, tooLong + "\r\nслишком длинное имя файла");
  session_.Recent().Load();
  EXPECT_EQ(session_.Recent()[0], deep);
}

// What a killed save left beside a work and its backup (the newest work
// under a name of the program's own, a second name of the work, a name an
// earlier version gave its new file) is named once when the work opens, with
// its size and time and what the user may do with it. No save removes any of
// it, an hour on or not, and what turns up later stays unnamed until the work
// opens again; each is named once a run.
TEST_F(Session, WhatAKilledSaveLeftIsNamedAndKept) {
  const std::string path = Path("L.jrn");
  ASSERT_TRUE(session_.New(path));
  ASSERT_TRUE(session_.Save());
  ASSERT_TRUE(session_.Save());
  // A save (of another run) killed once its new file, or its backup's second
  // name, was whole; the names of what it left.
  auto killedSave = [this, &path](const std::string& bytes, TSaveStep at) {
    std::vector<std::string> before = LeftNewFiles(path), beforeOld = LeftNewFiles(Path("L.old"));
    before.insert(before.end(), beforeOld.begin(), beforeOld.end());
    TSaveHooks hooks;
    hooks.StepDone = [at](TSaveStep step) { return step != at; };
    EXPECT_TRUE(SaveFileKeepingBackup(path, bytes, hooks).Stopped);
    // Beside the backup first: a save stopped there left its new file too.
    for (const char* target : {"L.old", "L.jrn"})
      for (const std::string& name : LeftNewFiles(Path(target)))
        if (std::find(before.begin(), before.end(), name) == before.end()) return name;
    ADD_FAILURE() << "the killed save left nothing";
    return std::string();
  };
  const std::string named = killedSave("новее", TSaveStep::Written),
                    second = killedSave("тоже новее", TSaveStep::BackupWritten);
  WriteAll(Path("L.jrn.tmp.123456"), "прежняя версия");
  ASSERT_EQ(::mkfifo(Path("L.jrn.tmp.654321").c_str(), 0600), 0);
  user_.Answer(ModalKind::MessageBox, IDNO);
  ASSERT_TRUE(session_.Close());

  // The lines from `from` on that name `file` (by its name: it lies beside
  // the file named first), each with the line after it.
  auto naming = [this](size_t from, const std::string& file) {
    const std::string name = " файл " + std::filesystem::path(file).filename().string() + " (";
    std::vector<std::string> lines;
    for (size_t i = from; i < win_.Messages.size(); ++i)
      if (win_.Messages[i].find(name) != std::string::npos)
        lines.push_back(win_.Messages[i] + "|" + (i + 1 < win_.Messages.size() ? win_.Messages[i + 1] : ""));
    return lines;
  };
  ASSERT_TRUE(session_.Open(path));
  // Two new files of the work, the backup's second name, the earlier name,
  // each in two lines.
  ASSERT_EQ(win_.Messages.size(), 8u);
  struct stat st;
  ASSERT_EQ(::stat(named.c_str(), &st), 0);
  const TTime written(st.st_mtim.tv_sec);
  EXPECT_EQ(naming(0, named),
            std::vector<std::string>{"Внимание! Рядом с файлом работы " + path + " лежит файл " +
                                     std::filesystem::path(named).filename().string() + " (5 байт, изменён " +
                                     written.Date().AsString() + " в " + written.AsString() +
                                     "): программа его не удаляет.|Если его оставило прерванное сохранение, в нём "
                                     "может быть работа новее этой: закройте работу без сохранения и дайте ему имя "
                                     "L.jrn. Если он не нужен, удалите его сами."});
  ASSERT_EQ(naming(0, second).size(), 1u);
  EXPECT_EQ(naming(0, second)[0].rfind("Внимание! Рядом с резервной копией " + Path("L.old") + " лежит файл ", 0), 0u);
  ASSERT_EQ(naming(0, Path("L.jrn.tmp.123456")).size(), 1u);
  EXPECT_NE(naming(0, Path("L.jrn.tmp.123456"))[0].find("(14 байт"), std::string::npos);
  EXPECT_NE(naming(0, Path("L.jrn.tmp.123456"))[0].find("прежние версии программы"), std::string::npos);

  // An hour on: one file is written on, another save is killed now; two
  // saves keep all and name nothing.
  const orvtest::LaterClock later;
  std::ofstream(second, std::ios::app) << "+";
  const std::string afterOpen = killedSave("ещё новее", TSaveStep::Written);
  ASSERT_TRUE(session_.Save());
  ASSERT_TRUE(session_.Save());
  EXPECT_EQ(ReadAll(named), "новее");
  EXPECT_EQ(ReadAll(afterOpen), "ещё новее");
  EXPECT_TRUE(std::filesystem::exists(second));
  EXPECT_EQ(win_.Messages.size(), 8u);
  EXPECT_EQ(ReadAll(Path("L.jrn.tmp.123456")), "прежняя версия");
  EXPECT_TRUE(std::filesystem::exists(Path("L.jrn.tmp.654321")));

  // Opened again in this run: what was named once is not named again, and
  // what the save killed since left is.
  user_.Answer(ModalKind::MessageBox, IDNO);
  ASSERT_TRUE(session_.Close());
  const size_t reopened = win_.Messages.size();
  ASSERT_TRUE(session_.Open(path));
  EXPECT_TRUE(naming(reopened, named).empty());
  EXPECT_TRUE(naming(reopened, second).empty());
  EXPECT_TRUE(naming(reopened, Path("L.jrn.tmp.123456")).empty());
  EXPECT_EQ(naming(reopened, afterOpen).size(), 1u);
  EXPECT_EQ(win_.Messages.size(), reopened + 2);
}

}  // namespace
