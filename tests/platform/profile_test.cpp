/*
 * Checks reading and writing of INI files through functions named after the Windows profile calls,
 * down to the exact bytes left on disk. Each test works in a fresh temporary directory: the
 * fixture points the profile directory there, Put lays down a file, the calls run, and Get or
 * Contents shows the result. The profile directory is a process-wide setting, as are the
 * environment variables, the file-size limit and the signal handler that some tests change, so
 * each of these is put back afterwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "profile.h"

namespace fs = std::filesystem;

namespace {

class Profile : public ::testing::Test {
 protected:
  // The directory itself is left uncreated, so the tests can tell that reading does not create it
  // and that the first write does.
  void SetUp() override {
    char templ[] = "/tmp/orvena-profile-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    dir_ = root_ / "conf" / "orvena";  // not there until the first write
    SetProfileDirectory(dir_.string());
  }
  void TearDown() override {
    SetProfileDirectory("");
    std::error_code ec;
    // A test may have taken write permission from the directory, without which its files could not
    // be removed. Passing ec keeps a directory that was never created from throwing.
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(root_, ec);
  }

  fs::path Path(const char* name = "t.ini") const { return dir_ / name; }

  // Writes the bytes directly, past the functions under test; binary mode keeps the line ends as
  // given.
  void Put(const std::string& text, const char* name = "t.ini") {
    fs::create_directories(dir_);
    std::ofstream(Path(name), std::ios::binary) << text;
  }

  std::string Contents(const char* name = "t.ini") const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Reads through the call under test and also checks that the returned count is the text length
  // without the closing zero. A file name given here is resolved against the profile directory.
  std::string Get(const char* section, const char* key, const char* def = "?", const char* file = "t.ini") {
    char buf[256];
    const int n = GetPrivateProfileString(section, key, def, buf, sizeof buf, file);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buf)));
    return buf;
  }

  // root_ is the temporary directory that gets deleted; dir_ is the profile directory two levels
  // below it.
  fs::path root_, dir_;
};

// The kind of file a user has edited by hand: CR LF, comments, blank lines,
// a line of no known form, names in mixed case.
const char kHandMade[] =
    "; settings\r\n"
    "[Config]\r\n"
    "AngleUnit = 3\r\n"
    "; the reference points\r\n"
    "BasicFileName=d:orvwork\\basic.dat\r\n"
    "\r\n"
    "[files]\r\n"
    "file0=C:\\Работы\\Заказ 12.jrn\r\n"
    "stray line\r\n";

TEST_F(Profile, MissingFileSectionOrKeyGivesTheDefault) {
  EXPECT_EQ(Get("config", "AngleUnit", "1"), "1");
  EXPECT_EQ(Get("config", "AngleUnit", nullptr), "");
  EXPECT_EQ(GetPrivateProfileInt("config", "FillAkt", 0, "t.ini"), 0);
  EXPECT_EQ(GetPrivateProfileInt("clf", "-5", -1, "clf_conv.ini"), -1);
  // Filled with 'x' so that the zeros checked below must have been written by the call. An empty
  // list of names still ends in two zeros.
  char list[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", list, sizeof list, "t.ini"), 0);
  EXPECT_EQ(list[0], '\0');
  EXPECT_EQ(list[1], '\0');
  EXPECT_FALSE(fs::exists(dir_)) << "reading creates nothing";

  Put(kHandMade);
  EXPECT_EQ(Get("nosuch", "AngleUnit", "d"), "d");
  EXPECT_EQ(Get("files", "file1", ""), "");
  // A line without '=' is no key, so asking for it by its full text gives the default.
  EXPECT_EQ(Get("files", "stray line", "d"), "d");
}

TEST_F(Profile, WriteCreatesDirectoryAndFileAndReadsBack) {
  ASSERT_TRUE(WritePrivateProfileString("config", "AngleUnit", "5", "orvena.ini"));
  ASSERT_TRUE(WritePrivateProfileString("files", "file0", "D:\\Работы\\Участок №7.jrn", "orvena.ini"));
  // Written after [files] exists, this key must still go into the earlier [config] section, not to
  // the end of the file.
  ASSERT_TRUE(WritePrivateProfileString("config", "BasicFileName", "basic.dat", "orvena.ini"));
  // Windows-1251 bytes as given, LF line ends, new keys at their section's end.
  EXPECT_EQ(Contents("orvena.ini"),
            "[config]\nAngleUnit=5\nBasicFileName=basic.dat\n"
            "[files]\nfile0=D:\\Работы\\Участок №7.jrn\n");
  // Guards the comparison above: six letters in six bytes means the literals really are in a
  // one-byte encoding.
  EXPECT_EQ(std::string("Работы").size(), 6u);
  EXPECT_EQ(Get("CONFIG", "angleunit", "", "orvena.ini"), "5");
  EXPECT_EQ(Get("Files", "FILE0", "", "orvena.ini"), "D:\\Работы\\Участок №7.jrn");
  EXPECT_EQ(GetPrivateProfileInt("config", "AngleUnit", 1, "orvena.ini"), 5);
  // A path with a directory is taken as it is.
  const std::string elsewhere = (root_ / "clf_conv.ini").string();
  ASSERT_TRUE(WritePrivateProfileString("Материал", "-3", "14", elsewhere.c_str()));
  // Section names match regardless of case for Cyrillic letters too, not just for Latin ones.
  EXPECT_EQ(GetPrivateProfileInt("МАТЕРИАЛ", "-3", -1, elsewhere.c_str()), 14);
}

TEST_F(Profile, RewriteKeepsCommentsOrderAndUnknownLines) {
  Put(kHandMade);
  // The replaced line takes the key's spelling from this call, while the section header keeps the
  // one in the file.
  ASSERT_TRUE(WritePrivateProfileString("config", "angleunit", "2", "t.ini"));
  // The new key goes after the section's last non-blank line, so the blank line still separates it
  // from [files].
  ASSERT_TRUE(WritePrivateProfileString("CONFIG", "FillAkt", "1", "t.ini"));
  // An unknown section is appended at the end of the file. The rewrite also turns CR LF into LF
  // throughout.
  ASSERT_TRUE(WritePrivateProfileString("windowcolors", "hod", "255 ,0, 0", "t.ini"));
  EXPECT_EQ(Contents(),
            "; settings\n"
            "[Config]\n"
            "angleunit=2\n"
            "; the reference points\n"
            "BasicFileName=d:orvwork\\basic.dat\n"
            "FillAkt=1\n"
            "\n"
            "[files]\n"
            "file0=C:\\Работы\\Заказ 12.jrn\n"
            "stray line\n"
            "[windowcolors]\n"
            "hod=255 ,0, 0\n");
}

TEST_F(Profile, DeletesKeysAndSections) {
  Put(kHandMade);
  ASSERT_TRUE(WritePrivateProfileString("config", "basicfilename", nullptr, "t.ini"));
  EXPECT_EQ(Get("config", "BasicFileName", "gone"), "gone");
  EXPECT_EQ(Get("config", "AngleUnit"), "3");
  ASSERT_TRUE(WritePrivateProfileString("FILES", nullptr, nullptr, "t.ini"));
  // Deleting a section removes its header and everything under it, the stray line included. The
  // blank line before it belongs to [Config] and stays, and the untouched "AngleUnit = 3" keeps
  // its spaces.
  EXPECT_EQ(Contents(), "; settings\n[Config]\nAngleUnit = 3\n; the reference points\n\n");
  // Deleting what is not there changes nothing and creates nothing.
  EXPECT_TRUE(WritePrivateProfileString("nosuch", "key", nullptr, "t.ini"));
  EXPECT_TRUE(WritePrivateProfileString("nosuch", nullptr, nullptr, "t.ini"));
  EXPECT_TRUE(WritePrivateProfileString("config", nullptr, nullptr, "absent.ini"));
  EXPECT_FALSE(fs::exists(Path("absent.ini")));
}

TEST_F(Profile, ValueFormsAndCutting) {
  Put("[s]\n"
      "  plain  =   some text  \t\n"
      "dq=\"  kept blanks \"\n"
      "sq='one'\n"
      "mixed=\"two'\n"
      "lone=\"\n"
      "empty=\n"
      "eq=a=b\n");
  // Blanks around key and value are dropped, and one matching pair of quotes is removed, keeping
  // the blanks inside. Unmatched quotes or a single one are part of the value, and only the first
  // '=' divides, so "eq=a=b" gives "a=b".
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"plain", "some text"}, {"dq", "  kept blanks "}, {"sq", "one"}, {"mixed", "\"two'"},
      {"lone", "\""},         {"empty", ""},             {"eq", "a=b"},
  };
  for (const auto& c : cases) EXPECT_EQ(Get("s", c.key), c.value) << c.key;

  char buf[4] = {'x', 'x', 'x', 'x'};
  // Four bytes hold three characters and the closing zero; the count is of what was stored, not of
  // the full value. A default is cut the same way.
  EXPECT_EQ(GetPrivateProfileString("s", "plain", "", buf, 4, "t.ini"), 3);
  EXPECT_STREQ(buf, "som");
  EXPECT_EQ(GetPrivateProfileString("s", "nosuch", "default", buf, 4, "t.ini"), 3);
  EXPECT_STREQ(buf, "def");
  EXPECT_EQ(GetPrivateProfileString("s", "plain", "", buf, 1, "t.ini"), 0);
  EXPECT_STREQ(buf, "");
  // With no room, or no buffer, nothing can be stored and the count is 0.
  EXPECT_EQ(GetPrivateProfileString("s", "plain", "", buf, 0, "t.ini"), 0);
  EXPECT_EQ(GetPrivateProfileString("s", "plain", "", nullptr, 10, "t.ini"), 0);
}

TEST_F(Profile, IntegersReadLikeAtoi) {
  Put("[n]\na=12\nb= -7\nc=abc\nd=+3x\ne=99999999999\nf=-99999999999\ng=\"42\"\nh=\n");
  // Reading stops at the first character that is not a digit, and values beyond int are held at
  // its limits. A key present with an empty or non-numeric value gives 0; the default 77 is for a
  // missing key only.
  const struct {
    const char* key;
    int expected;
  } cases[] = {{"a", 12},      {"b", -7},      {"c", 0},  {"d", 3},      {"e", INT_MAX},
               {"f", INT_MIN}, {"g", 42},       {"h", 0},  {"missing", 77}};
  for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileInt("N", c.key, 77, "t.ini"), c.expected) << c.key;
}

TEST_F(Profile, ListsSectionAndKeyNames) {
  // The second [CONFIG] repeats a name already there. It is not listed again, and its key "late"
  // is absent from the key list because the first section of that name is the one read.
  Put(kHandMade + std::string("[CONFIG]\nlate=1\n"));
  char buf[64];
  // Each name once, in file order.
  const int n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, "t.ini");
  EXPECT_EQ(std::string(buf, n), std::string("Config\0files\0", 13));
  EXPECT_EQ(buf[n], '\0');
  const int k = GetPrivateProfileString("config", nullptr, "", buf, sizeof buf, "t.ini");
  // The two names with their zeros take 10 + 14 = 24 bytes; the 25th is the extra zero that ends
  // the list.
  EXPECT_EQ(std::string(buf, k + 1), std::string("AngleUnit\0BasicFileName\0", 25));
  // Cut short: two zeros at the end, size-2 counted.
  char small[8];
  EXPECT_EQ(GetPrivateProfileString("config", nullptr, "", small, sizeof small, "t.ini"), 6);
  EXPECT_EQ(std::string(small, 8), std::string("AngleU\0\0", 8));
}

TEST_F(Profile, RefusesWhatWouldBreakTheFile) {
  Put("[config]\nAngleUnit=1\n");
  // Each of these would read back as something else: a line break in the value would start a new
  // section, '=' in a key would move the split, ']' would end the section name early, and a
  // leading ';' would make the line a comment.
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"config", "AngleUnit", "1\n[config]\nFillAkt=1"},
      {"config", "Angle=Unit", "2"},
      {"con]fig", "AngleUnit", "2"},
      {"config", "", "2"},
      {"config", ";AngleUnit", "2"},
      {"", "AngleUnit", "2"},
      {nullptr, "AngleUnit", "2"},
      {"config", "Angle\nUnit", "2"},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "t.ini")) << (c.section ? c.section : "null");
  EXPECT_FALSE(WritePrivateProfileString("config", "AngleUnit", "2", nullptr));
  EXPECT_EQ(Contents(), "[config]\nAngleUnit=1\n");
}

TEST_F(Profile, AWriteThatFailsHalfwayKeepsTheOldFile) {
  Put(kHandMade);
  // The file system refuses in the middle of writing (a file-size limit holds
  // even for the superuser).
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process; once it is ignored, the write fails with an error
  // instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = old;
  // Only the soft limit is lowered, so it can be raised again afterwards. Sixteen bytes is less
  // than the rewritten file needs.
  tiny.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  const bool written = WritePrivateProfileString("config", "AngleUnit", "4", "t.ini");
  // Restored before any check, so that a failing one cannot leave the limit on for the rest of the
  // run.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(Contents(), kHandMade);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "no temporary file left";
}

TEST_F(Profile, AReadOnlyDirectoryKeepsTheOldFile) {
  Put(kHandMade);
  if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into any directory";
  // The file itself stays writable by its owner, so it is the directory that makes the write fail.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(WritePrivateProfileString("config", "AngleUnit", "4", "t.ini"));
  EXPECT_EQ(Contents(), kHandMade);
}

TEST_F(Profile, FileOfAnotherUserIsNeitherReadNorWritten) {
  Put("[config]\nFillAkt=1\n");
  // Giving a file away needs the superuser, who could read it whatever its permissions. The
  // refusals below therefore come from a check of the owner.
  if (geteuid() != 0 || chown(Path().c_str(), 12345, 12345) != 0) GTEST_SKIP() << "needs to give the file away";
  EXPECT_EQ(GetPrivateProfileInt("config", "FillAkt", 0, "t.ini"), 0);
  EXPECT_EQ(Get("config", "FillAkt", "none"), "none");
  EXPECT_FALSE(WritePrivateProfileString("config", "FillAkt", "2", "t.ini"));
  struct stat st {};
  ASSERT_EQ(stat(Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 12345u);
  EXPECT_EQ(Contents(), "[config]\nFillAkt=1\n");
}

TEST_F(Profile, DirectoryFollowsTheEnvironment) {
  SetProfileDirectory("");
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the text that getenv returned.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";

  setenv("HOME", "/home/surveyor", 1);
  // The closing slash must not be doubled in the result.
  setenv("XDG_CONFIG_HOME", "/srv/conf/", 1);
  EXPECT_EQ(ProfileDirectory(), "/srv/conf/orvena/");
  EXPECT_EQ(ProfilePath("orvena.ini"), "/srv/conf/orvena/orvena.ini");
  setenv("XDG_CONFIG_HOME", "relative/conf", 1);  // not absolute: ignored
  EXPECT_EQ(ProfileDirectory(), "/home/surveyor/.config/orvena/");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ProfilePath("clf_conv.ini"), "/home/surveyor/.config/orvena/clf_conv.ini");
  EXPECT_EQ(ProfilePath("/data/other.ini"), "/data/other.ini");
  EXPECT_EQ(ProfilePath(nullptr), "");
  SetProfileDirectory("/override");
  EXPECT_EQ(ProfilePath("orvena.ini"), "/override/orvena.ini");

  // If the variable was not set before, the unsetenv above has already restored that state.
  if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
  SetProfileDirectory(dir_.string());
}

}  // namespace
