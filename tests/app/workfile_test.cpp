#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <map>
#include <optional>
#include <vector>

#include "angle.h"
#include "config.h"
#include "novalue.h"
#include "scripted.h"
#include "shelltest.h"
#include "newfile.h"
#include "savefile.h"
#include "laterclock.h"
#include "workfile.h"
#include "workparts.h"

namespace {

constexpr int fsMinimizedForTest = 1;

// The title data's fields as the file holds them.
std::string Fields(const TWorkInfo& w) {
  opstream os;
  w.Write(os);
  return os.data();
}  // the frame state of a window head

// A work that reaches the bounds: Cyrillic texts, fields at their longest,
// unset doubles, frames left of and above the client area.
void FillFixture(TestWork& w, TWorkInfo& info) {
  info = TWorkInfo();
  std::memset(info.Firm, 'Ж', 24);
  std::strcpy(info.OrderCode, "Заказ-2026/17");
  std::strcpy(info.BoundaryCode, "77:01:0001");
  std::strcpy(info.RegDate, "14.12.2026");
  std::memset(info.Notes, 'я', 254);
  std::strcpy(info.CustomerName, "ООО «Северная межа»");
  std::strcpy(info.CustomerShortAddress, "г. Тверь");
  info.CustomerKind = 2;
  std::memset(info.Administrator, 'Щ', 54);
  std::strcpy(info.Dalnomer, "СТ-5");

  w.Base.Head[0] = -40;
  w.Base.Head[1] = -7;
  w.Base.Head[5] = fsMinimizedForTest;
  TestPoint p;
  std::memset(p.Name, 'Ё', 20);
  p.X = 6123456.789;
  p.Y = NoValue;
  w.Base.Points.push_back(p);
  std::strcpy(p.Name, "ПП-1");
  p.X = -0.0;
  p.Y = 1e-300;
  p.Kind = 3;
  w.Base.Points.push_back(p);
  w.Jurnal.Head[0] = -1;
  auto* person = new TestPerson;
  std::strcpy(person->Name, "Иванов Иван Иванович");
  w.Phisical.Add(person);
  w.Uridical.Add(new TestPerson);
  for (const char* address : {"ул. Ленина, 1", ""}) {
    auto& o = w.Objects.Items.emplace_back(std::make_unique<TestObject>());
    std::strcpy(o->Address, address);
  }
  w.Plan.OffsetX = NoValue;
  w.Plan.Scale = 500;
  w.Messages.Head[2] = 32767;
}

class WorkFile : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    cfg_.LoadFromIni();
    host_.Config = &cfg_;
    host_.Info = &info_;
    host_.Pump = [this] { ++pumps_; };
  }

  // Saves the work; true when it went well.
  bool Save(TestWork& w, const std::string& path) {
    TWorkParts parts = w.Parts();
    return SaveWorkFile(path, parts, host_);
  }
  TWorkReadResult Read(TestWork& w, const std::string& path, TWorkReadInfo* ri = nullptr) {
    TWorkParts parts = w.Parts();
    return ReadWorkFile(path, parts, host_, ri);
  }

  // The files that saves write before they take their names, in the folder
  // and its subfolders.
  int Temporaries() const {
    int count = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
      if (e.path().filename().string().find(".~orv") != std::string::npos) ++count;
    return count;
  }
  ScriptedAnswerer noWaits_;  // a box that no test expects fails it
  TJurnalConfiguration cfg_;
  TWorkInfo info_;
  TWorkFileHost host_;
  int pumps_ = 0;
};

TEST_F(WorkFile, Version11WriteReadWriteIsByteIdentical) {
  TestWork a;
  FillFixture(a, info_);
  std::strcpy(cfg_.Tolerances->TeodolitError, "0.0000484813681109");  // 24 characters
  std::strcpy(cfg_.Tolerances->LineErrorRelative, "3000");
  cfg_.AngleUnit = 4;
  ASSERT_TRUE(Save(a, Path("a.jrn")));
  TWorkInfo written = info_;

  // Another program state, then the file read back.
  info_.Reset();
  cfg_.LoadFromIni();
  TAngle::Mode = 1;
  TestWork b;
  TWorkReadInfo ri;
  ASSERT_EQ(Read(b, Path("a.jrn"), &ri), TWorkReadResult::Opened);
  EXPECT_EQ(ri.Version, 11);
  EXPECT_FALSE(ri.OldTitle);
  EXPECT_EQ(cfg_.LoadVersion, 11);
  EXPECT_EQ(Fields(info_), Fields(written));
  EXPECT_STREQ(cfg_.Tolerances->TeodolitError, "0.0000484813681109");
  EXPECT_STREQ(cfg_.Tolerances->LineErrorRelative, "3000");
  EXPECT_EQ(cfg_.AngleUnit, 4);
  EXPECT_EQ(TAngle::Mode, 4);
  ASSERT_EQ(b.Base.Points.size(), 2u);
  EXPECT_EQ(b.Base.Points[0].Y, NoValue);
  EXPECT_EQ(b.Base.Head[0], -40);
  EXPECT_EQ(b.Objects.Count(), 2);
  EXPECT_STREQ(b.Phisical[0]->Name, "Иванов Иван Иванович");
  EXPECT_GT(pumps_, 0);

  ASSERT_TRUE(Save(b, Path("b.jrn")));
  std::string first = ReadAll(Path("a.jrn")), second = ReadAll(Path("b.jrn"));
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.substr(0, 2), std::string("\x0B\x00", 2));  // the version word opens the file
}

TEST_F(WorkFile, EmptyWorkHasZeroObjectsAndEmptyRegisters) {
  TestWork a, b;
  info_.Reset();
  ASSERT_TRUE(Save(a, Path("e.jrn")));
  ASSERT_EQ(Read(b, Path("e.jrn")), TWorkReadResult::Opened);
  EXPECT_EQ(b.Objects.Count(), 0);
  EXPECT_EQ(b.Phisical.Count(), 0);
}

TEST_F(WorkFile, ATruncatedFileIsRefusedAndChangesNothing) {
  TestWork a;
  FillFixture(a, info_);
  ASSERT_TRUE(Save(a, Path("t.jrn")));
  const std::string full = ReadAll(Path("t.jrn"));

  info_.Reset();
  std::strcpy(info_.OrderCode, "прежняя");
  const TWorkInfo before = info_;
  cfg_.LoadVersion = 42;
  std::vector<size_t> cuts;
  for (size_t n = 0; n < full.size(); n += 10) cuts.push_back(n);
  cuts.push_back(full.size() - 1);
  for (size_t n : cuts) {
    WriteAll(Path("cut.jrn"), full.substr(0, n));
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    TestWork b;
    ASSERT_EQ(Read(b, Path("cut.jrn")), TWorkReadResult::Refused) << "cut at " << n;
    ASSERT_EQ(user.Asked().size(), 1u);
    EXPECT_NE(user.Asked()[0].text.find(Path("cut.jrn")), std::string::npos);
    EXPECT_EQ(Fields(info_), Fields(before)) << "cut at " << n;
    EXPECT_EQ(cfg_.LoadVersion, 42);
    EXPECT_STREQ(cfg_.Tolerances->TeodolitError, "0.00003427632667");
  }
}

// Damaged files: a value beyond what its record allows refuses the file.
TEST_F(WorkFile, BoundsOfTheFrameRefuseTheFile) {
  TestWork a;
  FillFixture(a, info_);
  ASSERT_TRUE(Save(a, Path("d.jrn")));
  const std::string good = ReadAll(Path("d.jrn"));
  // Offsets in the layout: after the version word comes the firm (a one-byte
  // length and 24 bytes).
  opstream head;
  head.writeWord16(11);
  info_.Write(head);
  const size_t afterTitle = head.size();
  const size_t unitAt = afterTitle + (1 + 16) + (1 + 4) + (1 + 8) + (1 + 3) + (1 + 4) + (1 + 3);

  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases;
  {
    std::string b = good;
    b[2] = 25;  // a firm of 25 characters in a 25-byte field
    b.insert(3, "Ж");
    cases.push_back({"firm longer than its field", b});
  }
  {
    std::string b = good;
    b[unitAt] = 9;
    cases.push_back({"angle unit 9", b});
  }
  {
    std::string b = good;
    b[unitAt] = 0;
    cases.push_back({"angle unit 0", b});
  }
  {
    std::string b = good;
    b[unitAt + 4 + 14] = '\xFF';  // the base's point count: -1
    b[unitAt + 4 + 15] = '\xFF';
    cases.push_back({"negative number of points", b});
  }
  {
    std::string b = good;
    b[0] = 12;
    cases.push_back({"newer version", b});
  }
  for (const Case& c : cases) {
    WriteAll(Path("bad.jrn"), c.bytes);
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    TestWork b;
    EXPECT_EQ(Read(b, Path("bad.jrn")), TWorkReadResult::Refused) << c.what;
    ASSERT_EQ(user.Asked().size(), 1u) << c.what;
    EXPECT_NE(user.Asked()[0].text.find(Path("bad.jrn")), std::string::npos) << c.what;
  }
}

TEST_F(WorkFile, ANewerVersionIsRefusedInItsOwnWords) {
  WriteAll(Path("n.jrn"), std::string("\x0C\x00", 2) + std::string(4000, '\0'));
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  TestWork b;
  EXPECT_EQ(Read(b, Path("n.jrn")), TWorkReadResult::Refused);
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_NE(user.Asked()[0].text.find("более новой версией"), std::string::npos);
  EXPECT_NE(user.Asked()[0].text.find("12"), std::string::npos);
}

// A version word above ours is a newer work only when it is a little above;
// any other file (a text renamed ".jrn" begins with two letters) is no work.
TEST_F(WorkFile, OnlyAVersionALittleAboveOursIsCalledNewer) {
  struct Case {
    std::string head;
    bool newer;
  } cases[] = {
      {std::string("\x0C\x00", 2), true},
      {std::string("\x63\x00", 2), true},  // 99
      {std::string("\x64\x00", 2), false},  // 100
      {"Xe", false},                       // 25928
      {"\xFF\x7F", false},
  };
  for (const Case& c : cases) {
    WriteAll(Path("v.jrn"), c.head + "llo, this is a note and not a work\r\n" + std::string(200, ' '));
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    TestWork b;
    EXPECT_EQ(Read(b, Path("v.jrn")), TWorkReadResult::Refused);
    ASSERT_EQ(user.Asked().size(), 1u);
    const std::string& text = user.Asked()[0].text;
    EXPECT_EQ(text.find("более новой версией") != std::string::npos, c.newer) << text;
    EXPECT_EQ(text.find("повреждён") != std::string::npos, !c.newer) << text;
  }
}

TEST_F(WorkFile, AMissingFileGivesTheOpenBox) {
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  TestWork b;
  EXPECT_EQ(Read(b, Path("none.jrn")), TWorkReadResult::NotOpened);
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].caption, "Не могу открыть файл");
  EXPECT_EQ(user.Asked()[0].text, Path("none.jrn") + "\r\nнет такого файла или папки");
}

// Older layouts, written as those versions wrote them.
void WriteFontRecord(opstream& os, bool present) {
  os.writeWord16(present ? 1 : 0);
  if (!present) return;
  for (int i = 0; i < 5; ++i) os.writeWord32(static_cast<uint32_t>(i == 0 ? -12 : 0));
  for (int i = 0; i < 8; ++i) os.writeByte(static_cast<uint8_t>(i == 3 ? 204 : 0));
  os.writeString("Arial Cyr");
  os.writeByte(1);
  os.writeByte(2);
  os.writeByte(3);
}

std::string WriteOldVersion(int version, TestWork& w, const TWorkInfo& info, int angleUnit) {
  opstream os;
  os.writeWord16(static_cast<uint16_t>(version));
  if (version <= 7) {
    for (const char* t : {info.CustomerName, info.CustomerAddress, info.Notes, info.FieldWorker, info.Operator,
                          info.Teodolit, info.Dalnomer, info.Checker, info.RegDate})
      os.fwriteString(t);
  } else {
    info.Write(os);
  }
  if (version == 10) {
    for (int i = 0; i < 15; ++i) os.writeByte(0xA5);
    for (bool present : {true, false, true, true}) WriteFontRecord(os, present);
    for (int i = 0; i < 18; ++i) os.writeWord32(7);
    os.writeString("c:\\orvena\\");
    for (int i = 0; i < 35; ++i) os.writeWord32(1);
    for (int i = 0; i < 6; ++i) os.writeString("0.999");  // old tolerances, dropped
    for (int i = 0; i < 10; ++i) os.writeWord32(0);
    os.writeString("");
    os.writeString("принтер");
    os.writeWord16(1);
    os.writeString("Courier");
    WriteFontRecord(os, true);
    os.writeWord32(static_cast<uint32_t>(angleUnit));
  }
  w.Base.Write(os);
  w.Jurnal.Write(os);
  os.writeWord16(static_cast<uint16_t>(w.Objects.Count()));
  for (int i = 0; i < w.Objects.Count(); ++i) w.Objects.At(i)->Write(os);
  w.Plan.Write(os);
  w.Messages.Write(os);
  return os.data();
}

TEST_F(WorkFile, OlderVersionsReadAsTheyWereWritten) {
  struct Case {
    int version;
    bool tolerancesKept;
    int unitAfter;  // the angle unit after reading (the INI's is 1)
  } cases[] = {{10, true, 3}, {9, true, 1}, {8, true, 1}};
  for (const Case& c : cases) {
    TestWork a;
    TWorkInfo info;
    FillFixture(a, info);
    WriteAll(Path("old.jrn"), WriteOldVersion(c.version, a, info, 3));
    cfg_.LoadFromIni();
    cfg_.AngleUnit = 1;
    TAngle::Mode = 2;
    info_.Reset();
    TestWork b;
    TWorkReadInfo ri;
    ASSERT_EQ(Read(b, Path("old.jrn"), &ri), TWorkReadResult::Opened) << c.version;
    EXPECT_EQ(ri.Version, c.version);
    EXPECT_EQ(Fields(info_), Fields(info)) << c.version;
    EXPECT_STREQ(cfg_.Tolerances->TeodolitError, "0.00003427632667") << c.version;
    EXPECT_EQ(cfg_.AngleUnit, c.unitAfter) << c.version;
    EXPECT_EQ(TAngle::Mode, c.version == 10 ? 3 : 2) << c.version;
    EXPECT_EQ(b.Phisical.Count(), 0);
    EXPECT_EQ(b.Base.Points.size(), 2u);
    EXPECT_EQ(b.Objects.Count(), 2);
    EXPECT_EQ(b.Plan.Scale, 500);
  }
}

TEST_F(WorkFile, Version7CompletesItsTitleAndAsksForTheWizard) {
  for (size_t nameLength : {48u, 49u}) {
    TestWork a;
    TWorkInfo old;
    std::memset(old.CustomerName, 'Ф', nameLength);
    std::strcpy(old.CustomerAddress, "д. Берёзовка");
    std::strcpy(old.FieldWorker, "Сидоров");
    std::strcpy(old.Dalnomer, "СТ-5");
    std::strcpy(old.RegDate, "01.02.1999");
    WriteAll(Path("w7.jrn"), WriteOldVersion(7, a, old, 0));

    info_.Reset();
    std::strcpy(info_.OrderCode, OrderCodeOf(Path("w7.jrn")).c_str());
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    TestWork b;
    TWorkReadInfo ri;
    ASSERT_EQ(Read(b, Path("w7.jrn"), &ri), TWorkReadResult::Opened);
    EXPECT_TRUE(ri.OldTitle);
    ASSERT_EQ(user.Asked().size(), 1u);
    EXPECT_EQ(user.Asked()[0].text.rfind("Вы открыли старую работу!", 0), 0u);
    EXPECT_STREQ(info_.BoundaryCode, "w7");
    EXPECT_STREQ(info_.FieldWorker, "Сидоров");
    EXPECT_STREQ(info_.Dalnomer, "СТ-5");
    EXPECT_STREQ(info_.RegDate, "01.02.1999");
    EXPECT_EQ(info_.CustomerKind, 1);
    EXPECT_STREQ(info_.CustomerShortAddress, "д. Берёзовка");
    EXPECT_EQ(std::strlen(info_.CustomerShortName), nameLength == 48 ? 48u : 0u);
    EXPECT_EQ(cfg_.AngleUnit, 1);
  }
}

TEST_F(WorkFile, TwoSavesLeaveTheFirstInTheBackup) {
  TestWork w;
  info_.Reset();
  std::strcpy(info_.Notes, "первая");
  ASSERT_TRUE(Save(w, Path("X.jrn")));
  const std::string first = ReadAll(Path("X.jrn"));
  std::strcpy(info_.Notes, "вторая");
  ASSERT_TRUE(Save(w, Path("X.jrn")));
  EXPECT_EQ(ReadAll(Path("X.old")), first);
  EXPECT_NE(ReadAll(Path("X.jrn")), first);
  EXPECT_NE(ReadAll(Path("X.jrn")).find("вторая"), std::string::npos);
  EXPECT_EQ(Temporaries(), 0);

  // A work opened from its backup still keeps one.
  std::strcpy(info_.Notes, "третья");
  ASSERT_TRUE(Save(w, Path("X.old")));
  EXPECT_EQ(ReadAll(Path("X.old.old")), first);
}

TEST_F(WorkFile, AFailedSaveSaysSoAndKeepsTheOldFile) {
  TestWork w;
  info_.Reset();
  ASSERT_TRUE(Save(w, Path("K.jrn")));
  const std::string old = ReadAll(Path("K.jrn"));

  {  // no room: the file may not grow past a few bytes
    for (int i = 0; i < 200; ++i) w.Base.Points.emplace_back();
    struct rlimit saved, tiny;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    tiny = saved;
    tiny.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    bool saved_ok = Save(w, Path("K.jrn"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(saved_ok);
    ASSERT_EQ(user.Asked().size(), 1u);
    EXPECT_NE(user.Asked()[0].text.find(Path("K.jrn")), std::string::npos);
    EXPECT_EQ(ReadAll(Path("K.jrn")), old);
    EXPECT_FALSE(std::filesystem::exists(Path("K.old")));
    EXPECT_EQ(Temporaries(), 0);
  }
  {  // the new file removed by another program before it took the name
    host_.SaveStepDone = [this](TSaveStep step) {
      if (step == TSaveStep::Written)
        for (const auto& e : std::filesystem::directory_iterator(dir_))
          if (e.path().filename().string().rfind("K.jrn.~orv", 0) == 0) std::filesystem::remove(e.path());
      return true;
    };
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    EXPECT_FALSE(Save(w, Path("K.jrn")));
    host_.SaveStepDone = nullptr;
    ASSERT_EQ(user.Asked().size(), 1u);
    const std::string& text = user.Asked()[0].text;
    const std::string head =
        "Не удалось сохранить работу в файл " + Path("K.jrn") + ":\r\nзаписанный новый файл " + Path("K.jrn.~orv");
    ASSERT_EQ(text.substr(0, head.size()), head) << text;
    EXPECT_EQ(text.substr(head.size() + 6),
              " удалила другая программа, прежде чем он занял своё место (нет такого файла или папки)\r\n"
              "Работа осталась открытой, прежний файл не изменён.");
    EXPECT_EQ(ReadAll(Path("K.jrn")), old);
    std::filesystem::remove(Path("K.old"));
  }
  {  // a folder that is not there
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    EXPECT_FALSE(Save(w, Path("no-such-folder/K.jrn")));
    ASSERT_EQ(user.Asked().size(), 1u);
    EXPECT_NE(user.Asked()[0].text.find("no-such-folder/K.jrn:\r\nнет такого файла или папки\r\n"),
              std::string::npos)
        << user.Asked()[0].text;
  }
  {  // a name longer than the file system takes: the reason in the program's words
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    EXPECT_FALSE(Save(w, Path(std::string(300, 'k') + ".jrn")));
    ASSERT_EQ(user.Asked().size(), 1u);
    EXPECT_NE(user.Asked()[0].text.find("слишком длинное имя файла"), std::string::npos) << user.Asked()[0].text;
  }
  {  // a folder under the work's name: the reason in the program's words
    std::filesystem::create_directory(Path("F.jrn"));
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    EXPECT_FALSE(Save(w, Path("F.jrn")));
    ASSERT_EQ(user.Asked().size(), 1u);
    EXPECT_NE(user.Asked()[0].text.find("F.jrn:\r\nэто папка, а не файл\r\n"), std::string::npos)
        << user.Asked()[0].text;
    EXPECT_TRUE(std::filesystem::is_directory(Path("F.jrn")));
    EXPECT_FALSE(std::filesystem::exists(Path("F.old")));
    EXPECT_EQ(Temporaries(), 0);
  }
  {  // a part that cannot write itself whole (it has said why) stops the save
    struct Refusing : TestWindow {
      Refusing() : TestWindow(9) {}
      void Write(opstream& os) override { os.setFail(); }
    } refusing;
    TWorkParts parts = w.Parts();
    parts.Jurnal = &refusing;
    EXPECT_FALSE(SaveWorkFile(Path("K.jrn"), parts, host_));
    EXPECT_EQ(ReadAll(Path("K.jrn")), old);
    EXPECT_FALSE(std::filesystem::exists(Path("K.old")));
    EXPECT_EQ(Temporaries(), 0);
  }
  {  // a work larger than the reader opens is never written
    struct Huge : TestWindow {
      Huge() : TestWindow(9) {}
      void Write(opstream& os) override {
        TestWindow::Write(os);
        const std::string block(1 << 20, 'x');
        for (size_t i = 0; i < WorkFileMaxBytes >> 20; ++i) os.writeBytes(block.data(), block.size());
      }
    } huge;
    TWorkParts parts = w.Parts();
    parts.Jurnal = &huge;
    EXPECT_GT(WorkFileBytes(parts, host_), WorkFileMaxBytes);
    EXPECT_EQ(WorkSaveProblem(parts, host_), WorkTooLargeText(WorkFileBytes(parts, host_)));
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    EXPECT_FALSE(SaveWorkFile(Path("K.jrn"), parts, host_));
    ASSERT_EQ(user.Asked().size(), 1u);
    EXPECT_NE(user.Asked()[0].text.find(Path("K.jrn") + ":\r\nработа заняла бы 65 МБ, а файл работы больше 64 МБ не "
                                        "открывается."),
              std::string::npos)
        << user.Asked()[0].text;
    EXPECT_EQ(ReadAll(Path("K.jrn")), old);
    EXPECT_FALSE(std::filesystem::exists(Path("K.old")));
    EXPECT_EQ(Temporaries(), 0);
  }
}

TEST_F(WorkFile, ASaveStoppedAfterAnyStepLeavesAWholeWorkUnderItsName) {
  struct Case {
    TSaveStep stop;
    bool hardLinks;
    bool replaced;  // the name holds the new work
    bool backedUp;  // the backup holds the previous work
  };
  const Case cases[] = {
      {TSaveStep::Written, true, false, false},         {TSaveStep::BackupWritten, true, false, false},
      {TSaveStep::BackupKept, true, false, true},       {TSaveStep::Replaced, true, true, true},
      {TSaveStep::Written, false, false, false},
      {TSaveStep::BackupWritten, false, false, false},  {TSaveStep::BackupKept, false, false, true},
      {TSaveStep::Replaced, false, true, true},
  };
  TestWork w;
  info_.Reset();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.stop)) + (c.hardLinks ? " link" : " copy"));
    std::filesystem::remove(Path("S.jrn"));
    std::filesystem::remove(Path("S.old"));
    std::strcpy(info_.Notes, "прежняя");
    ASSERT_TRUE(Save(w, Path("S.jrn")));
    const std::string previous = ReadAll(Path("S.jrn"));
    WriteAll(Path("S.old"), "older");

    std::strcpy(info_.Notes, "новая");
    host_.NoHardLinks = !c.hardLinks;
    host_.SaveStepDone = [&c](TSaveStep step) { return step != c.stop; };
    Save(w, Path("S.jrn"));
    host_.NoHardLinks = false;
    host_.SaveStepDone = nullptr;
    const std::string now = ReadAll(Path("S.jrn"));
    EXPECT_NE(now.find(c.replaced ? "новая" : "прежняя"), std::string::npos);
    EXPECT_EQ(ReadAll(Path("S.old")), c.backedUp ? previous : "older");
    TestWork back;
    EXPECT_EQ(Read(back, Path("S.jrn")), TWorkReadResult::Opened);

    // A save long after the stop completes and keeps what the name held;
    // what the stop left (the new file, a second name of the work or its
    // copy) is no longer this run's to know, and stays as it is.
    const int left = c.stop == TSaveStep::Replaced ? 0 : c.stop == TSaveStep::BackupWritten ? 2 : 1;
    EXPECT_EQ(Temporaries(), left);
    std::map<std::string, std::string> before;
    for (const char* target : {"S.jrn", "S.old"})
      for (const std::string& name : LeftNewFiles(Path(target))) before[name] = ReadAll(name);
    std::strcpy(info_.Notes, "третья");
    {
      const orvtest::LaterClock later;
      ASSERT_TRUE(Save(w, Path("S.jrn")));
    }
    EXPECT_EQ(ReadAll(Path("S.old")), now);
    EXPECT_NE(ReadAll(Path("S.jrn")).find("третья"), std::string::npos);
    EXPECT_EQ(Temporaries(), left);
    for (const auto& [name, bytes] : before) {
      EXPECT_EQ(ReadAll(name), bytes) << name;
      std::filesystem::remove(name);
    }
  }
}

// Beside the work and its backup a save removes nothing it did not make:
// whatever lies under any other name stays whole, the names earlier versions
// gave included (a part or a copy of the work, a second name the user gave
// it, a FIFO, a file another program is still writing), and so does what
// saves of other runs left under the program's own names, and a new file of
// ours that another save is writing now.
TEST_F(WorkFile, ASaveRemovesNothingItDidNotMake) {
  TestWork w;
  info_.Reset();
  std::strcpy(info_.Notes, "прежняя");
  ASSERT_TRUE(Save(w, Path("P.jrn")));
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "links" : "copies");
    const std::string previous = ReadAll(Path("P.jrn"));
    const std::vector<std::pair<std::string, std::string>> others = {
        {"P.old.tmp", previous.substr(0, previous.size() / 2)},  // part of a copy
        {"P.old.tmp.000001", ""},                                // empty
        {"P.old.tmp.123456", previous},                          // a whole copy
        {"P.jrn.tmp", "чужое"},
        {"P.old.~orv", previous},                                // no mark of ours: too short
        {"P.old.~orvABCDEF", previous},                          // nor this: capitals
    };
    for (const auto& [name, bytes] : others) WriteAll(Path(name), bytes);
    std::filesystem::create_hard_link(Path("P.jrn"), Path("P.old.tmp.000002"));
    ASSERT_EQ(::mkfifo(Path("P.old.tmp.000003").c_str(), 0600), 0);
    // Another program writes under the backup's old temporary name: the work
    // first, then 100 KB of its own after the save.
    const int writer = ::open(Path("P.old.tmp.000004").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, previous.data(), previous.size()), ssize_t(previous.size()));
    // A save of another work named P.old is writing its new file; saves of
    // ours that were killed left theirs.
    TNewFile busy(Path("P.old"));
    ASSERT_TRUE(busy.Write("другая работа"));
    for (const char* target : {"P.jrn", "P.old"}) {
      TNewFile left(Path(target));
      ASSERT_TRUE(left.Write("обрывок"));
      left.Abandon();
    }
    const std::vector<std::string> leftJrn = LeftNewFiles(Path("P.jrn")), leftOld = LeftNewFiles(Path("P.old"));
    EXPECT_EQ(leftJrn.size(), 1u);
    EXPECT_EQ(leftOld.size(), 2u);  // and the busy one

    std::strcpy(info_.Notes, links ? "со ссылками" : "копиями");
    host_.NoHardLinks = !links;
    {
      const orvtest::LaterClock later;
      ASSERT_TRUE(Save(w, Path("P.jrn")));
    }
    host_.NoHardLinks = false;
    const std::string more(100 * 1024, 'x');
    ASSERT_EQ(::write(writer, more.data(), more.size()), ssize_t(more.size()));
    ::close(writer);

    EXPECT_EQ(ReadAll(Path("P.old")), previous);
    for (const auto& [name, bytes] : others) EXPECT_EQ(ReadAll(Path(name)), bytes) << name;
    EXPECT_EQ(ReadAll(Path("P.old.tmp.000002")), previous);
    EXPECT_EQ(std::filesystem::symlink_status(Path("P.old.tmp.000003")).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(ReadAll(Path("P.old.tmp.000004")), previous + more);
    EXPECT_TRUE(std::filesystem::exists(busy.Name()));
    EXPECT_EQ(Temporaries(), 5);  // the busy one, the two killed saves left, and the two that only look like ours
    EXPECT_EQ(LeftNewFiles(Path("P.jrn")), leftJrn);
    EXPECT_EQ(LeftNewFiles(Path("P.old")), leftOld);
    for (const std::string& name : leftJrn) EXPECT_EQ(ReadAll(name), "обрывок");
    for (const std::string& name : leftJrn) std::filesystem::remove(name);
    for (const std::string& name : leftOld)
      if (name != busy.Name()) std::filesystem::remove(name);
    for (const auto& [name, bytes] : others) std::filesystem::remove(Path(name));
    for (const char* name : {"P.old.tmp.000002", "P.old.tmp.000003", "P.old.tmp.000004"})
      std::filesystem::remove(Path(name));
  }
}

// A save killed between its new file's making and its rename leaves a whole
// work under the name and the new file beside it; a save long after, of
// another run, leaves it as it is.
TEST_F(WorkFile, WhatAKilledSaveLeftStaysThroughASaveLongAfter) {
  const std::string path = Path("K.jrn");
  ASSERT_TRUE(SaveFileKeepingBackup(path, "первая").Saved);
  for (TSaveStep step : {TSaveStep::Written, TSaveStep::BackupWritten, TSaveStep::BackupKept}) {
    for (bool links : {true, false}) {
      SCOPED_TRACE(std::to_string(int(step)) + (links ? " link" : " copy"));
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        TSaveHooks hooks;
        hooks.NoHardLinks = !links;
        hooks.StepDone = [step](TSaveStep done) {
          if (done == step) ::kill(::getpid(), SIGKILL);
          return true;
        };
        SaveFileKeepingBackup(path, "убитая", hooks);
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(ReadAll(path), "первая");
      const std::vector<std::string> left = LeftNewFiles(path);
      ASSERT_EQ(left.size(), 1u);
      EXPECT_EQ(ReadAll(left[0]), "убитая");
      const int temporaries = Temporaries();
      EXPECT_EQ(temporaries, step == TSaveStep::BackupWritten ? 2 : 1);
      const orvtest::LaterClock later;
      ASSERT_TRUE(SaveFileKeepingBackup(path, "первая").Saved);
      EXPECT_EQ(Temporaries(), temporaries);
      EXPECT_EQ(ReadAll(left[0]), "убитая");
      for (const char* target : {"K.jrn", "K.old"})
        for (const std::string& name : LeftNewFiles(Path(target))) std::filesystem::remove(name);
    }
  }
}

// A file under the program's mark that another process writes is never
// taken by a save, however it holds it (a whole-file lock, a record lock, an
// open file's record lock, or none) and however long ago it wrote last: its
// next burst goes on into the file under its name.
TEST_F(WorkFile, AFileAnotherProcessWritesUnderOurMarkIsNeverTaken) {
  TestWork w;
  info_.Reset();
  const std::string path = Path("w.jrn"), theirs = Path("w.jrn.~orvabc123");
  ASSERT_TRUE(Save(w, path));
  enum Hold { NoLock, WholeFile, Record, OpenFileRecord };
  const struct {
    Hold hold;
    bool minutesLater;  // the save comes an hour after the file's last change
  } cases[] = {
      {NoLock, false}, {WholeFile, true}, {Record, true}, {OpenFileRecord, true}, {NoLock, true},
  };
  const std::string half(100 * 1024, 'x');
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.hold)) + (c.minutesLater ? " later" : " now"));
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Writes half, waits for the save, writes the other half.
      const int fd = ::open(theirs.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
      struct flock lock{};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      bool held = fd >= 0;
      if (held && c.hold == WholeFile) held = ::flock(fd, LOCK_EX) == 0;
      if (held && c.hold == Record) held = ::fcntl(fd, F_SETLK, &lock) == 0;
      if (held && c.hold == OpenFileRecord) held = ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
      char byte = 0;
      if (!held || ::write(fd, half.data(), half.size()) != ssize_t(half.size()) || ::write(ready[1], "r", 1) != 1 ||
          ::read(go[0], &byte, 1) != 1 || ::write(fd, half.data(), half.size()) != ssize_t(half.size()))
        ::_exit(1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    std::strcpy(info_.Notes, "сохранена рядом");
    {
      std::optional<orvtest::LaterClock> later;
      if (c.minutesLater) later.emplace();
      EXPECT_TRUE(Save(w, path));
    }
    EXPECT_NE(ReadAll(path).find("сохранена рядом"), std::string::npos);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(ready[0]);
    ::close(go[1]);
    EXPECT_TRUE(ReadAll(theirs) == half + half);
    std::filesystem::remove(theirs);
  }
}

// Two programs saving one work at once, and a third saving a work whose name
// is the first one's backup, all save every time, with hard links or copies,
// also with the second one's clock an hour ahead (as on another computer).
TEST_F(WorkFile, SavesOfOneWorkAtOnceAllGoThrough) {
  const std::string path = Path("w.jrn"), other = Path("w.old");
  constexpr int Saves = 100;
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "links" : "copies");
    std::vector<pid_t> children;
    for (const std::string& target : {path, path, other}) {
      const char mark = char('A' + children.size());
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        if (mark == 'B') SetClockForTests([] { return std::time(nullptr) + 60 * 60; });
        TSaveHooks hooks;
        hooks.NoHardLinks = !links;
        int refused = 0;
        for (int i = 0; i < Saves; ++i)
          if (!SaveFileKeepingBackup(target, std::string(1570, mark), hooks).Saved) ++refused;
        ::_exit(refused);
      }
      children.push_back(child);
    }
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "refused saves: " << WEXITSTATUS(status);
    }
    const std::string last = ReadAll(path);
    EXPECT_TRUE(last == std::string(1570, 'A') || last == std::string(1570, 'B'));
    EXPECT_EQ(Temporaries(), 0);
  }
}

// A disk that keeps no permissions (FAT through FUSE: changing them is not
// implemented there) saves an existing work all the same, with or without
// hard links; where permissions are kept the new file takes the previous
// file's.
TEST_F(WorkFile, AWorkSavesOnADiskThatKeepsNoPermissions) {
  TestWork w;
  info_.Reset();
  ASSERT_TRUE(Save(w, Path("F.jrn")));
  // A work kept private stays so where permissions cannot be changed but are
  // kept (a share that refuses the change): the new file is made so.
  const mode_t umask = ::umask(022);
  std::filesystem::permissions(Path("F.jrn"), std::filesystem::perms(0600));
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "links" : "copies");
    const std::string previous = ReadAll(Path("F.jrn"));
    std::strcpy(info_.Notes, links ? "со ссылками" : "копиями");
    host_.NoHardLinks = !links;
    host_.NoPermissions = true;
    EXPECT_TRUE(Save(w, Path("F.jrn")));
    host_.NoPermissions = false;
    host_.NoHardLinks = false;
    EXPECT_NE(ReadAll(Path("F.jrn")).find(info_.Notes), std::string::npos);
    EXPECT_EQ(ReadAll(Path("F.old")), previous);
    EXPECT_EQ(std::filesystem::status(Path("F.jrn")).permissions(), std::filesystem::perms(0600));
    EXPECT_EQ(std::filesystem::status(Path("F.old")).permissions(), std::filesystem::perms(0600));
    EXPECT_EQ(Temporaries(), 0);
  }
  ::umask(umask);
  std::filesystem::permissions(Path("F.jrn"), std::filesystem::perms(0640));
  ASSERT_TRUE(Save(w, Path("F.jrn")));
  EXPECT_EQ(std::filesystem::status(Path("F.jrn")).permissions(), std::filesystem::perms(0640));
}

// A work whose name takes all the bytes a name may have saves again and
// again: the new file's name is cut to fit beside it, also when a save cut
// short left one there, which is found as the work's own.
TEST_F(WorkFile, AWorkWithTheLongestNameSaves) {
  auto letters = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "\xD0\x96";  // Ж in the file system's UTF-8
    return text;
  };
  TestWork w;
  info_.Reset();
  // Also a name without an extension of four characters, and a work opened
  // from its backup: their backups' names are cut to fit as well, and never
  // back to the work's own name.
  for (const std::string& name : {std::string(251, 'n') + ".jrn", letters(124) + ".jrn", letters(125) + ".jrn",
                                  std::string(253, 'e'), std::string(251, 'o') + ".old", letters(125) + ".old"}) {
    SCOPED_TRACE(name.size());
    const std::string path = Path(name);
    const std::string backup = BackupName(path);
    EXPECT_NE(backup, path);
    EXPECT_LE(std::filesystem::path(backup).filename().string().size(), 255u);
    std::strcpy(info_.Notes, "первая");
    ASSERT_TRUE(Save(w, path));
    const std::string first = ReadAll(path);
    std::strcpy(info_.Notes, "вторая");
    ASSERT_TRUE(Save(w, path));
    EXPECT_EQ(ReadAll(backup), first);
    EXPECT_NE(ReadAll(path).find("вторая"), std::string::npos);
    EXPECT_EQ(Temporaries(), 0);

    std::strcpy(info_.Notes, "стоп");
    host_.SaveStepDone = [](TSaveStep step) { return step != TSaveStep::Written; };
    EXPECT_FALSE(Save(w, path));
    host_.SaveStepDone = nullptr;
    const std::vector<std::string> left = LeftNewFiles(path);
    EXPECT_EQ(left.size(), 1u);
    std::strcpy(info_.Notes, "третья");
    {
      const orvtest::LaterClock later;
      ASSERT_TRUE(Save(w, path));
    }
    EXPECT_NE(ReadAll(path).find("третья"), std::string::npos);
    TestWork back;
    EXPECT_EQ(Read(back, path), TWorkReadResult::Opened);
    // The one the stopped save left is found as the work's own, and stays.
    EXPECT_EQ(LeftNewFiles(path), left);
    EXPECT_EQ(Temporaries(), 1);
    for (const std::string& leftName : left) std::filesystem::remove(leftName);
  }
}

// Two works whose names are too long for a backup name beside them and agree
// in the first 251 bytes keep a backup each, under one name on every save,
// with room beside it for the names of the backup's own new files.
TEST_F(WorkFile, LongNamesThatDifferKeepABackupEach) {
  TestWork w;
  info_.Reset();
  const std::string a = Path(std::string(251, 'd') + "AAAA"), b = Path(std::string(251, 'd') + "BBBB");
  for (const std::string& path : {a, b})
    for (const char* notes : {"первая", "вторая", "третья"}) {
      std::snprintf(info_.Notes, sizeof info_.Notes, "%s %c", notes, path.back());
      ASSERT_TRUE(Save(w, path));
    }
  ASSERT_NE(BackupName(a), BackupName(b));
  EXPECT_NE(ReadAll(BackupName(a)).find("вторая A"), std::string::npos);
  EXPECT_NE(ReadAll(BackupName(b)).find("вторая B"), std::string::npos);
  EXPECT_LE(std::filesystem::path(BackupName(a)).filename().string().size() + 11, 255u);
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 4);  // the two works and their backups
}

// A link or a FIFO under a name of a new file, the program's own or one an
// earlier version gave, is never written through, waited on or removed.
TEST_F(WorkFile, WhatLiesUnderTheTemporaryNameIsNeverWrittenThrough) {
  TestWork w;
  info_.Reset();
  std::strcpy(info_.Notes, "прежняя");
  ASSERT_TRUE(Save(w, Path("T.jrn")));
  const std::string previous = ReadAll(Path("T.jrn"));
  WriteAll(Path("victim.txt"), "не трогать");
  std::strcpy(info_.Notes, "новая");
  for (bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a link");
    for (const char* name : {"T.jrn.tmp", "T.jrn.~orvaaaaaa", "T.old.~orvbbbbbb"}) {
      if (fifo)
        ASSERT_EQ(::mkfifo(Path(name).c_str(), 0600), 0);
      else
        std::filesystem::create_symlink(Path("victim.txt"), Path(name));
    }
    ASSERT_TRUE(Save(w, Path("T.jrn")));
    EXPECT_NE(ReadAll(Path("T.jrn")).find("новая"), std::string::npos);
    EXPECT_EQ(ReadAll(Path("T.old")), previous);
    EXPECT_EQ(ReadAll(Path("victim.txt")), "не трогать");
    for (const char* name : {"T.jrn.tmp", "T.jrn.~orvaaaaaa", "T.old.~orvbbbbbb"}) {
      const auto kept = std::filesystem::symlink_status(Path(name)).type();
      EXPECT_EQ(kept, fifo ? std::filesystem::file_type::fifo : std::filesystem::file_type::symlink) << name;
      std::filesystem::remove(Path(name));
    }
    EXPECT_EQ(Temporaries(), 0);
    WriteAll(Path("T.jrn"), previous);
  }
}

TEST_F(WorkFile, AWorkOpenedThroughALinkIsSavedIntoTheLinkedFile) {
  TestWork w;
  info_.Reset();
  std::filesystem::create_directories(Path("real"));
  std::strcpy(info_.Notes, "прежняя");
  ASSERT_TRUE(Save(w, Path("real/R.jrn")));
  const std::string previous = ReadAll(Path("real/R.jrn"));
  std::filesystem::create_symlink("real/R.jrn", Path("L.jrn"));  // relative, as users make them

  std::strcpy(info_.Notes, "новая");
  ASSERT_TRUE(Save(w, Path("L.jrn")));
  ASSERT_TRUE(std::filesystem::is_symlink(Path("L.jrn")));
  EXPECT_EQ(std::filesystem::read_symlink(Path("L.jrn")), "real/R.jrn");
  EXPECT_NE(ReadAll(Path("real/R.jrn")).find("новая"), std::string::npos);
  EXPECT_EQ(ReadAll(Path("real/R.old")), previous);
  EXPECT_FALSE(std::filesystem::exists(Path("L.old")));
  TestWork back;
  EXPECT_EQ(Read(back, Path("L.jrn")), TWorkReadResult::Opened);

  // A link to a work not yet written makes its file where it leads.
  std::filesystem::create_symlink("real/N.jrn", Path("N.jrn"));
  ASSERT_TRUE(Save(w, Path("N.jrn")));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("N.jrn")));
  EXPECT_NE(ReadAll(Path("real/N.jrn")).find("новая"), std::string::npos);
}

TEST_F(WorkFile, WhatASaveRefusesIsToldBeforeAnythingIsWritten) {
  TestWork w;
  info_.Reset();
  ASSERT_TRUE(Save(w, Path("L.jrn")));
  const std::string old = ReadAll(Path("L.jrn"));
  TWorkParts parts = w.Parts();
  EXPECT_EQ(WorkSaveProblem(parts, host_), "");

  struct Limited : TestWindow {
    Limited() : TestWindow(9) {}
    std::string SaveProblem() const override { return "Журнал не может быть записан."; }
  } limited;
  TestWork many;
  many.Objects.Items.resize(65536);
  struct Case {
    const char* what;
    TWorkParts parts;
    std::string why;
  };
  TWorkParts withLimited = w.Parts();
  withLimited.Jurnal = &limited;
  const Case cases[] = {
      {"objects", many.Parts(), "слишком много объектов (не более 65535)."},
      {"a part's own limit", withLimited, "Журнал не может быть записан."},
  };
  for (Case c : cases) {
    EXPECT_EQ(WorkSaveProblem(c.parts, host_), c.why) << c.what;
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    EXPECT_FALSE(SaveWorkFile(Path("L.jrn"), c.parts, host_)) << c.what;
    ASSERT_EQ(user.Asked().size(), 1u) << c.what;
    EXPECT_NE(user.Asked()[0].text.find(Path("L.jrn") + ":\r\n" + c.why), std::string::npos) << c.what;
    EXPECT_EQ(ReadAll(Path("L.jrn")), old) << c.what;
    EXPECT_FALSE(std::filesystem::exists(Path("L.old"))) << c.what;
    EXPECT_EQ(Temporaries(), 0) << c.what;
  }
}

TEST_F(WorkFile, NamesOfAWork) {
  struct Case {
    const char* path;
    const char* backup;
    const char* order;
  } cases[] = {
      {"/w/Заказ.jrn", "/w/Заказ.old", "Заказ"},
      {"/w/X.old", "/w/X.old.old", "X"},
      {"/w.d/noext", "/w.d/noext.old", "noext"},
      {"a.b.jrn", "a.b.old", "a.b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BackupName(c.path), c.backup) << c.path;
    EXPECT_EQ(OrderCodeOf(c.path), c.order) << c.path;
  }
  TWorkInfo w;
  std::strcpy(w.OrderCode, "Заказ");
  EXPECT_EQ(WorkCaption(w, "/w/z.jrn"), "Orvena - Заказ");
  // A work with no order code is named by its path, not by nothing.
  for (const char* none : {"", "   "}) {
    std::strcpy(w.OrderCode, none);
    EXPECT_EQ(WorkCaption(w, "/w/z.jrn"), "Orvena - /w/z.jrn") << '"' << none << '"';
  }
}

}  // namespace
