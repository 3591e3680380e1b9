#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>

#include "basicxy.h"
#include "laterclock.h"
#include "newfile.h"
#include "process.h"
#include "pivotsettest.h"
#include "pstream.h"
#include "racednames.h"
#include "syserror.h"

namespace {

using Store = PivotTest;

std::filesystem::file_time_type Past(const std::string& path) {
  auto t = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  std::filesystem::last_write_time(path, t);
  return std::filesystem::last_write_time(path);
}

TEST_F(Store, TextLineReadsAndSavesWithThreeDecimals) {
  Write(file_, "12#100.5#200.25");  // a last line without its line end still counts
  {
    TBasicXYArray store(file_.c_str());
    ASSERT_EQ(store.Points.size(), 1u);
    EXPECT_STREQ(store.Points[0].Name, "12");
    EXPECT_EQ(store.Points[0].X, 100.5);
    EXPECT_EQ(store.Points[0].Y, 200.25);
    EXPECT_EQ(store.Modified, 0);
    store.Add("7", -1.25, 3);
  }
  EXPECT_EQ(Read(file_), "12#100.500#200.250\r\n7#-1.250#3.000\r\n");
  EXPECT_EQ(Read(dir_.string() + "/points.old"), "12#100.5#200.25");
  EXPECT_FALSE(std::filesystem::exists(file_ + ".tmp"));
}

TEST_F(Store, ACommaIsTheDecimalPoint) {
  Write(file_, "12#100,5#200,25\r\n13# -7,125 #+1000\r\n");
  {
    TBasicXYArray store(file_.c_str());
    ASSERT_TRUE(store.ReadWhole());
    ASSERT_EQ(store.Points.size(), 2u);
    EXPECT_EQ(store.Points[0].X, 100.5);
    EXPECT_EQ(store.Points[0].Y, 200.25);
    EXPECT_EQ(store.Points[1].X, -7.125);
    EXPECT_EQ(store.Points[1].Y, 1000);
    store.Add("7", 1, 2);
  }
  EXPECT_EQ(Read(file_), "12#100.500#200.250\r\n13#-7.125#1000.000\r\n7#1.000#2.000\r\n");
}

TEST_F(Store, AFileThatIsNoRegularFileOrTooLargeIsToldAtOnceAndNeverReplaced) {
  const std::string fifo = dir_.string() + "/fifo.dat", zero = dir_.string() + "/zero.dat";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", zero);
  const std::string large = dir_.string() + "/large.dat";
  Write(large, "1#1#1\r\n");
  std::filesystem::resize_file(large, (size_t(64) << 20) + 1);
  for (const std::string& path : {fifo, zero, large}) {
    SCOPED_TRACE(path);
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    user.Answer(ModalKind::MessageBox, IDOK);
    const auto start = std::chrono::steady_clock::now();
    {
      TBasicXYArray store(path.c_str());
      EXPECT_FALSE(store.ReadWhole());
      EXPECT_TRUE(store.Points.empty());
      store.Add("1", 1, 1);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_EQ(user.Asked().size(), 2u);
    if (path == large)
      EXPECT_NE(user.Asked()[0].text.find("больше 64 МБ"), std::string::npos) << user.Asked()[0].text;
    else
      EXPECT_EQ(user.Asked()[0].caption, "Не могу открыть файл базы исходных пунктов");
    EXPECT_NE(user.Asked()[1].text.find("Изменения в него не записаны"), std::string::npos);
  }
  EXPECT_EQ(std::filesystem::file_size(large), (size_t(64) << 20) + 1);
  EXPECT_TRUE(std::filesystem::is_symlink(zero));
}

TEST_F(Store, AddingAStoredPointUnchangedLeavesTheFileAlone) {
  Write(file_, "12#100.500#200.250\r\n");
  auto time = Past(file_);
  ScriptedAnswerer user;  // nothing may be asked
  {
    TBasicXYArray store(file_.c_str());
    store.Add("12", 100.5, 200.25);
    EXPECT_EQ(store.Modified, 0);
  }
  EXPECT_EQ(std::filesystem::last_write_time(file_), time);
  EXPECT_FALSE(std::filesystem::exists(dir_.string() + "/points.old"));
  EXPECT_TRUE(user.Asked().empty());
}

TEST_F(Store, ConflictIsToldAndTheUserChoosesAddOrReplace) {
  struct Case {
    int answer;
    const char* file;
  } cases[] = {
      {2, "12#100.500#200.250\r\n13#1.000#2.000\r\n12#101.000#200.250\r\n"},  // "Добавить"
      {1, "13#1.000#2.000\r\n12#101.000#200.250\r\n"},                        // "Заменить"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Write(file_, "12#100.5#200.25\r\n13#1#2\r\n");
    ScriptedAnswerer exact;
    exact.Answer(ModalKind::MessageBox, IDOK);
    exact.Answer(ModalKind::Dialog, c.answer);
    {
      TBasicXYArray store(file_.c_str());
      store.Add("12", 101, 200.25);
      EXPECT_EQ(store.Find("12"), c.answer == 2 ? 0 : 1);
    }
    ASSERT_EQ(exact.Asked().size(), 2u);
    const ModalRequest& box = exact.Asked()[0];
    EXPECT_EQ(box.text,
              "Точка 12 координаты в базе: X=   100.500 Y=   200.250 новые координаты : X=   101.000 Y=   200.250");
    EXPECT_EQ(box.caption, "Orvena");
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(exact.Asked()[1].resId, 10047);
    EXPECT_EQ(exact.Asked()[1].caption, "База исходных пунктов");
    EXPECT_EQ(exact.Asked()[1].owner, nullptr);
    EXPECT_EQ(Read(file_), c.file);
  }
}

// The older stream form: a word, the count, then number, X and Y per point.
std::string StreamFile(const std::vector<std::pair<const char*, std::pair<double, double>>>& points) {
  opstream os;
  os.writeWord16(0);
  os.writeWord16(uint16_t(points.size()));
  for (const auto& [name, xy] : points) {
    os.fwriteString(name);
    os.writeDouble(xy.first);
    os.writeDouble(xy.second);
  }
  return os.data();
}

TEST_F(Store, StreamFileWithAPointAddedIsRewrittenAsTextThatReadsBack) {
  SetFormat("0");
  Write(file_, StreamFile({{"Rp1", {6000000.125, 300.5}}, {"Rp2", {1, 2}}}));
  {
    TBasicXYArray store(file_.c_str());
    ASSERT_EQ(store.Points.size(), 2u);
    EXPECT_EQ(store.Points[0].X, 6000000.125);
    store.Add("9", 3, 4);
  }
  EXPECT_EQ(Read(file_), "Rp1#6000000.125#300.500\r\nRp2#1.000#2.000\r\n9#3.000#4.000\r\n");
  TBasicXYArray again(file_.c_str());
  EXPECT_EQ(again.Points.size(), 3u);
  EXPECT_TRUE(again.ReadWhole());
  EXPECT_EQ(again.Find("9"), 2);
}

TEST_F(Store, StreamPointsTheTextCannotHoldAreLeftOutToldAndNeverSavedOver) {
  SetFormat("0");
  const std::string bytes =
      StreamFile({{"Rp1", {1, 2}}, {"1#2", {3, 4}}, {"", {5, 6}}, {"a\r\nb", {7, 8}}, {"Rp5", {1e10, 0}}});
  Write(file_, bytes);
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  user.Answer(ModalKind::MessageBox, IDOK);
  {
    TBasicXYArray store(file_.c_str());
    ASSERT_EQ(store.Points.size(), 1u);
    EXPECT_STREQ(store.Points[0].Name, "Rp1");
    EXPECT_FALSE(store.ReadWhole());
    store.Add("9", 3, 4);
  }
  ASSERT_EQ(user.Asked().size(), 2u);
  EXPECT_NE(user.Asked()[0].text.find("нельзя записать в текстовом виде, 4"), std::string::npos) << user.Asked()[0].text;
  EXPECT_EQ(Read(file_), bytes);
}

TEST_F(Store, AMissingStoreIsMadeEmptyAtItsFirstUseAndSaidOnce) {
  std::string nested = dir_.string() + "/orvwork/basic.dat";
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  {
    TBasicXYArray store(nested.c_str());
    EXPECT_TRUE(store.Points.empty());
    EXPECT_TRUE(store.ReadWhole());
    EXPECT_TRUE(std::filesystem::is_regular_file(nested));
  }
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].caption, "Orvena");
  EXPECT_NE(user.Asked()[0].text.find("создан пустой файл:\r\n" + nested + "\r\n"), std::string::npos) << user.Asked()[0].text;
  EXPECT_EQ(Read(nested), "");
  {
    TBasicXYArray store(nested.c_str());  // made: nothing more to say
    store.Add("1", 10, 20);
  }
  EXPECT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(Read(nested), "1#10.000#20.000\r\n");

  // Where it cannot be made, it is said why; the first save tries again.
  const std::string blocked = "/proc/orvena-no-such-folder/basic.dat";  // no folder can be made there
  user.Answer(ModalKind::MessageBox, IDOK);
  user.Answer(ModalKind::MessageBox, IDOK);
  {
    TBasicXYArray store(blocked.c_str());
    store.Add("1", 10, 20);
  }
  ASSERT_EQ(user.Asked().size(), 3u);
  EXPECT_EQ(user.Asked()[1].caption, "Не могу найти файл базы исходных пунктов");
  EXPECT_EQ(user.Asked()[1].text.rfind(blocked + "\r\nСоздать его не удалось: ", 0), 0u) << user.Asked()[1].text;
  EXPECT_NE(user.Asked()[2].text.find("Не удалось записать файл базы исходных пунктов"), std::string::npos);
}

TEST_F(Store, SaveKeepsThePreviousFileUnderItsBackupName) {
  struct Case {
    const char* name;
    const char* backup;
  } cases[] = {{"points.dat", "points.old"}, {"points.old", "points.old.old"}, {"pts", "pts.old"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir_.string() + "/" + c.name;
    Write(path, "1#1#1\r\n");
    Write(dir_.string() + "/" + c.backup, "stale");
    {
      TBasicXYArray store(path.c_str());
      store.Add("2", 2, 2);
    }
    EXPECT_EQ(Read(path), "1#1.000#1.000\r\n2#2.000#2.000\r\n");
    EXPECT_EQ(Read(dir_.string() + "/" + c.backup), "1#1#1\r\n");
  }
}

// A disk that keeps no permissions (changing them is not implemented there)
// still takes the store over an existing file, with or without hard links.
TEST_F(Store, SavesOnADiskThatKeepsNoPermissions) {
  for (bool links : {true, false}) {
    SCOPED_TRACE(links ? "links" : "copies");
    Write(file_, "1#1.000#1.000\r\n");
    {
      TBasicXYArray store(file_.c_str());
      store.Add("2", 2, 2);
      store.SaveHooks.NoPermissions = true;
      store.SaveHooks.NoHardLinks = !links;
      EXPECT_TRUE(store.Save());
    }
    EXPECT_EQ(Read(file_), "1#1.000#1.000\r\n2#2.000#2.000\r\n");
    EXPECT_EQ(Read(dir_.string() + "/points.old"), "1#1.000#1.000\r\n");
  }
}

TEST_F(Store, AFileNotReadWholeIsToldAndNeverSavedOver) {
  struct Case {
    const char* format;
    const char* bytes;
    const char* told;  // part of the first message
  } cases[] = {
      {"1", "1#1#1\r\n12345678901234567890#1#2\r\n", "строка 2: номер точки длиннее 19 символов"},
      {"0", "1#1#1\n2#123456789.12345#2\n", "строка 2: координата длиннее 14 символов"},
      {"1", "1#1#1\r\n\r\n3#1\r\n", "строка 3: строка не в форме номер#X#Y"},
      {"1", "1#1#1\r\n4#5", "строка 2: строка не в форме номер#X#Y"},  // cut short at its end
      {"2", "1#1#1\r\n", "DB_Format=2"},
      // Never read as 0 and saved back.
      {"1", "1#1,5#1\r\n12#100,5#20O\r\n", "строка 2: координата не является числом"},
      {"1", "1#1#1\r\n2##2\r\n", "строка 2: координата не является числом"},
      {"1", "1#1#1\r\n2#1e3#2\r\n", "строка 2: координата не является числом"},
      {"1", "1#1#1\r\n2#10000000000#2\r\n", "строка 2: координата с тремя знаками после точки длиннее 14 символов"},
      {"1", "1#1#1\r\n2\x01#1#2\r\n", "строка 2: номер точки содержит управляющие символы"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    SetFormat(c.format);
    Write(file_, c.bytes);
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    user.Answer(ModalKind::MessageBox, IDOK);
    {
      TBasicXYArray store(file_.c_str());
      EXPECT_FALSE(store.ReadWhole());
      store.Add("new", 1, 2);
    }
    ASSERT_EQ(user.Asked().size(), 2u);
    EXPECT_NE(user.Asked()[0].text.find(c.told), std::string::npos) << user.Asked()[0].text;
    EXPECT_NE(user.Asked()[1].text.find("Изменения в него не записаны"), std::string::npos);
    EXPECT_EQ(Read(file_), c.bytes);
    EXPECT_FALSE(std::filesystem::exists(dir_.string() + "/points.old"));
  }
}

// A file that is there but cannot be opened is never called missing: the box
// says why it could not be had (a folder under its name, no descriptor left).
TEST_F(Store, AFileThatCannotBeReadIsNeverReplaced) {
  Write(file_, "1#1#1\r\n");
  const std::string folder = dir_.string() + "/folder.dat";
  std::filesystem::create_directory(folder);
  struct rlimit limit;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  for (bool descriptors : {true, false}) {
    SCOPED_TRACE(descriptors ? "a folder" : "no descriptor left");
    const std::string path = descriptors ? folder : file_;
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    user.Answer(ModalKind::MessageBox, IDOK);
    {
      // Every descriptor up to the limit is taken while the store opens.
      std::vector<int> taken;
      if (!descriptors) {
        struct rlimit few = limit;
        few.rlim_cur = 64;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
        for (int fd; (fd = ::dup(0)) >= 0;) taken.push_back(fd);
      }
      TBasicXYArray store(path.c_str());
      for (int fd : taken) ::close(fd);
      ::setrlimit(RLIMIT_NOFILE, &limit);
      EXPECT_TRUE(store.Points.empty());
      store.Add("2", 2, 2);
    }
    ASSERT_EQ(user.Asked().size(), 2u);
    EXPECT_EQ(user.Asked()[0].caption, "Не могу открыть файл базы исходных пунктов");
    EXPECT_EQ(user.Asked()[0].text,
              path + "\r\n" + (descriptors ? "это папка, а не файл" : "открыто слишком много файлов"));
    EXPECT_NE(user.Asked()[1].text.find("Изменения в него не записаны"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(Read(file_), "1#1#1\r\n");
}

TEST_F(Store, APathLongerThanItsFieldIsRefusedNotCut) {
  std::string deep = dir_.string() + "/" + std::string(120, 'a') + "/" + std::string(120, 'b') + "/points.dat";
  ASSERT_GT(deep.size(), 254u);
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  user.Answer(ModalKind::MessageBox, IDOK);
  {
    TBasicXYArray store(deep.c_str());
    store.Add("1", 1, 1);
  }
  EXPECT_EQ(user.Asked()[0].caption, "Не могу найти файл базы исходных пунктов");
  EXPECT_EQ(user.Asked()[0].text, deep);
  EXPECT_FALSE(std::filesystem::exists(dir_.string() + "/" + std::string(120, 'a')));
}

TEST_F(Store, NumbersTheFileCannotHoldAreNeverFoundNorWritten) {
  Write(file_, "1234567890123456789#1#2\r\n");
  TBasicXYArray store(file_.c_str());
  EXPECT_EQ(store.Find("1234567890123456789"), 0);
  EXPECT_EQ(store.Find("12345678901234567890"), INT_MAX);  // never its 19-character head
  EXPECT_EQ(store.Find("nope"), INT_MAX);
  for (const char* name : {"12345678901234567890", "1#2", "", "a\tb"}) store.Add(name, 5, 5);
  // Coordinates that "%.3f" writes wider than the 14 characters of the file.
  store.Add("big", 1e10, 0);
  store.Add("low", 0, -1e9);
  EXPECT_TRUE(TBasicXYArray::FitsCoordinate(9999999999.999));
  EXPECT_TRUE(TBasicXYArray::FitsCoordinate(-999999999.999));
  store.Delete("12345678901234567890");
  EXPECT_EQ(store.Points.size(), 1u);
  EXPECT_EQ(store.Modified, 0);
  store.Change("1234567890123456789", 7, 8);
  EXPECT_EQ(store.Points[0].X, 7);
  EXPECT_EQ(store.Modified, 1);
  store.Delete("1234567890123456789");
  EXPECT_TRUE(store.Points.empty());
}

}  // namespace

namespace {

using Store = PivotTest;

// A save stopped after any of its steps, as a kill there would leave it: the
// next store reads the old or the new points, never none, and its own save
// keeps what the name held as the backup.
TEST_F(Store, ASaveStoppedAfterAnyStepLeavesTheOldOrTheNewPoints) {
  struct Case {
    TSaveStep stop;
    bool hardLinks;
    bool replaced;  // the name holds the new points
    bool backedUp;  // the backup holds the old file
  };
  const Case cases[] = {
      {TSaveStep::Written, true, false, false},        {TSaveStep::BackupWritten, true, false, false},
      {TSaveStep::BackupKept, true, false, true},      {TSaveStep::Replaced, true, true, true},
      {TSaveStep::Written, false, false, false},
      {TSaveStep::BackupWritten, false, false, false}, {TSaveStep::BackupKept, false, false, true},
      {TSaveStep::Replaced, false, true, true},
  };
  const std::string backup = dir_.string() + "/points.old";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.stop)) + (c.hardLinks ? " link" : " copy"));
    Write(file_, "1#1.000#1.000\r\n");
    Write(backup, "older");
    {
      TBasicXYArray store(file_.c_str());
      store.Add("2", 2, 2);
      store.SaveHooks.NoHardLinks = !c.hardLinks;
      store.SaveHooks.StepDone = [&c](TSaveStep step) { return step != c.stop; };
      store.Save();
      store.Modified = 0;  // killed: nothing more is written
    }
    EXPECT_EQ(Read(backup), c.backedUp ? "1#1.000#1.000\r\n" : "older");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.path().filename().string().find(".~orv") != std::string::npos) left.push_back(entry.path().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left.size(), c.stop == TSaveStep::Replaced ? 0u : c.stop == TSaveStep::BackupWritten ? 2u : 1u);
    {
      // The start after the kill names what it left, once, in one box; its
      // save comes an hour after.
      ScriptedAnswerer user;
      if (!left.empty()) user.Answer(ModalKind::MessageBox, IDOK);
      const orvtest::LaterClock later;
      TBasicXYArray store(file_.c_str());
      ASSERT_EQ(store.Points.size(), c.replaced ? 2u : 1u);
      EXPECT_TRUE(store.ReadWhole());
      store.Add("3", 3, 3);
      EXPECT_EQ(user.Asked().size(), left.empty() ? 0u : 1u);
      for (const std::string& name : left)
        EXPECT_NE(user.Asked()[0].text.find("\r\n" + std::filesystem::path(name).filename().string() + " ("),
                  std::string::npos)
            << name;
    }
    const std::string before = c.replaced ? "1#1.000#1.000\r\n2#2.000#2.000\r\n" : "1#1.000#1.000\r\n";
    EXPECT_EQ(Read(file_), before + "3#3.000#3.000\r\n");
    EXPECT_EQ(Read(backup), before);
    // What the stop left stays through the save an hour after.
    std::vector<std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.path().filename().string().find(".~orv") != std::string::npos) after.push_back(entry.path().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, left);
    for (const std::string& name : left) std::filesystem::remove(name);
  }
}

// With the program's own set-up (not the test's), a save past the
// process's file-size limit is refused with its reason and the file stays;
// run in a child process, which SIGXFSZ would end.
TEST_F(Store, ASaveBeyondTheFileSizeLimitIsRefusedWithItsReason) {
  Write(file_, "1#1.000#1.000\r\n");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto child = [this] {
    PrepareProcess();
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    struct rlimit tiny;
    getrlimit(RLIMIT_FSIZE, &tiny);
    tiny.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &tiny);
    bool saved = true;
    {
      TBasicXYArray store(file_.c_str());
      for (int i = 2; i < 12; ++i) store.Add(std::to_string(i).c_str(), i, i);
      saved = store.Save();
      store.Modified = 0;
    }
    int failed = saved;
    const std::string why = "превышен предел размера файла, заданный для процесса программы (64 байта)\r\nПрежний файл не изменён.";
    if (user.Asked().size() != 1 || user.Asked()[0].text.find(why) == std::string::npos) failed |= 2;
    if (Read(file_) != "1#1.000#1.000\r\n") failed |= 4;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      if (entry.path().filename().string().find(".~orv") != std::string::npos) failed |= 8;
    std::filesystem::remove_all(dir_);
    std::_Exit(failed);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// A store that is gone while its backup or a new file of a save cut short
// lies beside it (as an older program's save killed between its two renames
// left it) is never taken for an empty one: the files are named, and no
// save starts the store afresh over them.
TEST_F(Store, AMissingStoreWithItsLeftoversIsToldAndNeverReadAsEmpty) {
  const std::string backup = dir_.string() + "/points.old", fresh = file_ + ".tmp",
                    other = file_ + ".tmp.123456", own = file_ + ".~orv1a2b3c";
  const struct {
    std::vector<std::string> left;
  } cases[] = {{{backup}}, {{fresh}}, {{own}}, {{backup, fresh, other, own}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left.back());
    for (const std::string& name : c.left) Write(name, "1#1.000#1.000\r\n");
    Write(dir_.string() + "/points.dat.tmpx", "not one of them");
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    user.Answer(ModalKind::MessageBox, IDOK);
    {
      TBasicXYArray store(file_.c_str());
      EXPECT_TRUE(store.Points.empty());
      EXPECT_FALSE(store.ReadWhole());
      store.Add("2", 2, 2);
    }
    ASSERT_EQ(user.Asked().size(), 2u);
    const std::string& told = user.Asked()[0].text;
    for (const std::string& name : c.left) EXPECT_NE(told.find(name), std::string::npos) << told;
    EXPECT_EQ(told.find("tmpx"), std::string::npos) << told;
    EXPECT_NE(user.Asked()[1].text.find("Изменения в него не записаны"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file_));
    for (const std::string& name : c.left) {
      EXPECT_EQ(Read(name), "1#1.000#1.000\r\n");
      std::filesystem::remove(name);
    }
  }
}

// A store kept elsewhere and reached through a link gets the new points; the
// link stays, the backup lies beside the store.
TEST_F(Store, AStoreReachedThroughALinkIsSavedIntoItsTarget) {
  std::filesystem::create_directories(dir_ / "shared");
  Write(dir_.string() + "/shared/points.dat", "1#1.000#1.000\r\n");
  std::filesystem::create_symlink("shared/points.dat", file_);
  {
    TBasicXYArray store(file_.c_str());
    ASSERT_EQ(store.Points.size(), 1u);
    store.Add("2", 2, 2);
  }
  ASSERT_TRUE(std::filesystem::is_symlink(file_));
  EXPECT_EQ(std::filesystem::read_symlink(file_), "shared/points.dat");
  EXPECT_EQ(Read(dir_.string() + "/shared/points.dat"), "1#1.000#1.000\r\n2#2.000#2.000\r\n");
  EXPECT_EQ(Read(dir_.string() + "/shared/points.old"), "1#1.000#1.000\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.string() + "/points.old"));
}

}  // namespace

namespace {

// The folders `dirs` (of one parent) as another user sees them while this
// lives: folders of the superuser's that it may enter but not write. The
// superuser writes into any folder, so the test then acts as another user.
class NotWritable {
 public:
  explicit NotWritable(std::vector<std::filesystem::path> dirs) : dirs_(std::move(dirs)) {
    for (const auto& dir : dirs_) std::filesystem::permissions(dir, std::filesystem::perms(0555));
    std::filesystem::permissions(dirs_[0].parent_path(), std::filesystem::perms(0755));
    if (uid_ == 0) acting_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
  }
  ~NotWritable() {
    if (::geteuid() != uid_) {
      EXPECT_EQ(::seteuid(uid_), 0);
    }
    if (::getegid() != gid_) {
      EXPECT_EQ(::setegid(gid_), 0);
    }
    for (const auto& dir : dirs_) std::filesystem::permissions(dir, std::filesystem::perms(0755));
    std::filesystem::permissions(dirs_[0].parent_path(), std::filesystem::perms(0700));
  }
  NotWritable(const NotWritable&) = delete;
  NotWritable& operator=(const NotWritable&) = delete;
  bool Refuses() const { return uid_ != 0 || acting_; }

 private:
  std::vector<std::filesystem::path> dirs_;
  const uid_t uid_ = ::geteuid();
  const gid_t gid_ = ::getegid();
  bool acting_ = false;
};

// A store whose name is a link that leads nowhere (a share that is not
// mounted, a file moved away) is told with where the link leads; nothing is
// made there, then or at the save, and the link stays as it was.
TEST_F(Store, ALinkLeadingNowhereIsToldAndNothingIsMadeWhereItLeads) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    std::string link;  // what file_ leads to
    std::string leads;  // where, in the end
  } cases[] = {
      {"a share not mounted", dir_.string() + "/share/orvwork/target.dat", dir_.string() + "/share/orvwork/target.dat"},
      {"a file moved away", "moved.dat", dir_.string() + "/moved.dat"},
      {"a link to such a link", "second.dat", dir_.string() + "/share/target.dat"},
  };
  fs::create_symlink(dir_ / "share/target.dat", dir_ / "second.dat");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file_);
    fs::create_symlink(c.link, file_);
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    user.Answer(ModalKind::MessageBox, IDOK);
    {
      TBasicXYArray store(file_.c_str());
      EXPECT_TRUE(store.Points.empty());
      EXPECT_FALSE(store.ReadWhole());
      store.Add("1", 10, 20);
    }
    ASSERT_EQ(user.Asked().size(), 2u);
    EXPECT_EQ(user.Asked()[0].caption, "Не могу найти файл базы исходных пунктов");
    EXPECT_EQ(user.Asked()[0].text.rfind(file_ + "\r\nЭто ссылка на " + c.leads + ", а там ничего нет", 0), 0u)
        << user.Asked()[0].text;
    EXPECT_EQ(user.Asked()[1].text, "Изменения в базу исходных пунктов не записаны: файл " + file_ +
                                        " недоступен (это ссылка на " + c.leads +
                                        ", а там ничего нет), и там ничего не создано.");
    EXPECT_EQ(fs::read_symlink(file_), c.link);
    EXPECT_FALSE(fs::exists(dir_ / "share"));
    EXPECT_FALSE(fs::exists(dir_ / "moved.dat"));
  }
}

// A store in a folder that cannot be written: the box at its first use and
// the save after an add give the system's reason for the folder that could
// not be made, and the save says nothing of a previous file where there was
// none; where there was one, it says that it is unchanged.
TEST_F(Store, AFolderThatCannotBeWrittenGivesItsReason) {
  const std::string home = dir_.string() + "/home", store = home + "/orvwork/basic.dat";
  const std::string kept = dir_.string() + "/kept", old = kept + "/basic.dat";
  std::filesystem::create_directory(home);
  std::filesystem::create_directory(kept);
  Write(old, "1#1.000#1.000\r\n");
  ScriptedAnswerer user;
  for (int i = 0; i < 3; ++i) user.Answer(ModalKind::MessageBox, IDOK);
  {
    const NotWritable refusing({home, kept});
    if (!refusing.Refuses()) GTEST_SKIP() << "the superuser may not act as another user here";
    {
      TBasicXYArray made(store.c_str());
      made.Add("1", 10, 20);
    }
    {
      TBasicXYArray there(old.c_str());
      there.Add("2", 10, 20);
    }
  }
  ASSERT_EQ(user.Asked().size(), 3u);
  EXPECT_EQ(user.Asked()[0].caption, "Не могу найти файл базы исходных пунктов");
  EXPECT_EQ(user.Asked()[0].text, store + "\r\nСоздать его не удалось: " + SystemErrorText(EACCES));
  EXPECT_EQ(user.Asked()[1].text,
            "Не удалось записать файл базы исходных пунктов " + store + ":\r\n" + SystemErrorText(EACCES));
  EXPECT_EQ(user.Asked()[2].text.rfind("Не удалось записать файл базы исходных пунктов " + old + ":\r\n", 0), 0u);
  EXPECT_NE(user.Asked()[2].text.find("\r\nПрежний файл не изменён."), std::string::npos) << user.Asked()[2].text;
  EXPECT_FALSE(std::filesystem::exists(home + "/orvwork"));
  EXPECT_EQ(Read(old), "1#1.000#1.000\r\n");
}

}  // namespace

namespace {

// Another program puts its store under the name at the instant the missing
// store is being made: it is never replaced by the empty one but read, and
// the added point joins its points. On a file system of each way of taking
// a name.
TEST_F(Store, AStorePutThereAsTheEmptyOneIsMadeIsReadNotReplaced) {
  for (const orvtest::Taking taking : orvtest::Takings) {
    SCOPED_TRACE(int(taking));
    std::filesystem::remove(file_);
    std::filesystem::remove(dir_.string() + "/points.old");
    ScriptedAnswerer user;
    {
      const orvtest::RacedNames race(taking, [&](const std::string& name) {
        if (name != file_ || std::filesystem::exists(file_)) return;
        Write(file_ + ".theirs", "7#7.000#7.000\r\n");
        std::filesystem::rename(file_ + ".theirs", file_);
      });
      TBasicXYArray store(file_.c_str());
      ASSERT_EQ(store.Points.size(), 1u);
      EXPECT_STREQ(store.Points[0].Name, "7");
      store.Add("1", 10, 20);
    }
    EXPECT_TRUE(user.Asked().empty());
    EXPECT_EQ(Read(file_), "7#7.000#7.000\r\n1#10.000#20.000\r\n");
    EXPECT_TRUE(LeftNewFiles(file_).empty());
  }
}

}  // namespace
