/*
 * Each test writes a small classifier file, or leaves a missing file or a folder under its name,
 * and constructs a TClassificator on that path. A record is key#text#svalue and ends at a line
 * break after the last field. The tests then look entries up by key or step through them with
 * GetFirstKey and GetNextKey, where -1 means the end. A ScriptedAnswerer stands ready before the
 * classificator is built, because the constructor itself shows the message box when the file
 * cannot be read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "classificator.h"
#include "scripted.h"
#include "tempdir.h"

namespace {

// Writes `bytes` as a classifier file in a folder of the test's own, which
// goes with the object.
class ClassifierFile {
 public:
  // Checks here are EXPECT, since an ASSERT returns from its function and cannot be used in a
  // constructor. The "wb" mode keeps \r\n, \x1A and high bytes exactly as the test gives them.
  explicit ClassifierFile(const std::string& bytes) : dir_("orvena-qlf") {
    EXPECT_FALSE(dir_.Path().empty());
    path_ = (dir_.Path() / "qlf.qlf").string();
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  const char* path() const { return path_.c_str(); }

 private:
  // Owns the folder, so the object must live as long as a test still needs the file.
  orvtest::TempDir dir_;
  std::string path_;
};

// The defaulted comparison lets whole vectors of entries be compared in one EXPECT_EQ.
struct Entry {
  int key;
  std::string text;
  int svalue;
  bool operator==(const Entry&) const = default;
};

// GoogleTest uses this to print entries when a comparison fails; it must stand in the namespace of
// Entry to be found.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{" << e.key << ", \"" << e.text << "\", " << e.svalue << "}";
}

// Every entry by the callers' walk: first key, then next keys until -1.
std::vector<Entry> Walk(TClassificator& c) {
  // Texts and svalues are fetched by key, not by position, so a repeated key would show its first
  // line's values each time. An entry with key -1 would end the walk early.
  std::vector<Entry> out;
  for (int k = c.GetFirstKey(); k != -1; k = c.GetNextKey()) {
    char text[256];
    c.GetValue(k, text, 255);
    out.push_back({k, text, c.GetSValue(k)});
  }
  return out;
}

}  // namespace

TEST(Classificator, LookupAndWalk) {
  ScriptedAnswerer user;  // no box expected
  ClassifierFile file("1#A#0\r\n2#B#0\r\n");
  TClassificator c(file.path());
  EXPECT_EQ(c.GetFirstKey(), 1);
  EXPECT_EQ(c.GetNextKey(), 2);
  EXPECT_EQ(c.GetNextKey(), -1);
  // Asking again past the end gives -1 once more and does not wrap round to the first key.
  EXPECT_EQ(c.GetNextKey(), -1);
  EXPECT_EQ(c.GetFirstKey(), 1);  // the walk restarts

  char out[255];
  EXPECT_EQ(c.GetValue(2, out, 255), 2);
  EXPECT_STREQ(out, "B");
  EXPECT_EQ(c.GetValue(3, out, 255), -1);
  EXPECT_STREQ(out, "Не найдено");
  EXPECT_EQ(c.GetSValue(2), 0);
  EXPECT_EQ(c.GetSValue(3), -1);
}

TEST(Classificator, CyrillicTextsComeBackByteForByte) {
  ScriptedAnswerer user;
  // The literals are Windows-1251 bytes; the second text spans a line break.
  ClassifierFile file("101#Земли поселений#0\r\n102#Пашня,\r\nсенокос «№5»#101\r\n");
  TClassificator c(file.path());
  const std::vector<Entry> expected = {{101, "Земли поселений", 0},
                                       {102, "Пашня,\r\nсенокос «№5»", 101}};
  EXPECT_EQ(Walk(c), expected);
  char out[255];
  c.GetValue(101, out, 255);
  // Pins the encoding itself: the comparison above would also hold if both literals were in some
  // other one.
  EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xC7);  // З in Windows-1251
}

TEST(Classificator, FieldsReadLikeAtol) {
  ScriptedAnswerer user;
  // Leading zeros do not mean octal (007 is 7, 012 is 12), leading blanks and a sign are accepted,
  // reading stops at the first non-digit ("4 5" gives 4), and no digits give 0.
  ClassifierFile file(
      "007#seven#012\n"
      "abc#no digits#x\n"
      "  -5#minus#  +3\r\n"
      "12x#trailing letters#4 5\n"
      "\n9#blank line before#9\n");
  TClassificator c(file.path());
  const std::vector<Entry> expected = {{7, "seven", 12},
                                       {0, "no digits", 0},
                                       {-5, "minus", 3},
                                       {12, "trailing letters", 4},
                                       {9, "blank line before", 9}};
  EXPECT_EQ(Walk(c), expected);
}

TEST(Classificator, OverlongFieldsAreCutAndSkipped) {
  ScriptedAnswerer user;
  const std::string text254(254, '\xE0');  // а
  const std::string text300 = std::string(254, 'x') + std::string(46, 'y');
  // The first key is cut to 12345678901234, still above 2147483647, so it stops there. The last
  // svalue keeps the minus and 13 zeros, which makes 0. A text of 254 bytes is kept whole, and the
  // rest of a longer one is skipped up to its #, so the next field still starts in the right
  // place.
  ClassifierFile file("12345678901234567890#" + text300 + "#98765432109876543210\r\n" +
                      "2#" + text254 + "#1\n" +
                      "3#after#000000000000007777\n" +
                      "-99999999999#minus#-00000000000000001\n");
  TClassificator c(file.path());
  // 14 digits are kept of the key and the svalue: beyond 32 bits they stop at the end.
  const std::vector<Entry> expected = {{2147483647, std::string(254, 'x'), 2147483647},
                                       {2, text254, 1},
                                       {3, "after", 0},  // the 7777 lie past 14 bytes
                                       {-2147483647 - 1, "minus", 0}};
  EXPECT_EQ(Walk(c), expected);
}

TEST(Classificator, KeyTwiceAnswersFromItsFirstLine) {
  ScriptedAnswerer user;
  ClassifierFile file("5#first#1\n6#other#2\n5#second#3\n");
  TClassificator c(file.path());
  char out[255];
  EXPECT_EQ(c.GetValue(5, out, 255), 5);
  EXPECT_STREQ(out, "first");
  EXPECT_EQ(c.GetSValue(5), 1);
  // Only keys are collected: the walk goes line by line and yields 5 twice, while a lookup stops
  // at the first.
  std::vector<int> keys;
  for (int k = c.GetFirstKey(); k != -1; k = c.GetNextKey()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<int>{5, 6, 5}));
}

TEST(Classificator, WhereTheFileEnds) {
  ScriptedAnswerer user;
  // The literal is split after \x1A because a hex escape would otherwise take the following 2 as
  // another digit.
  struct Case { const char* name; std::string bytes; size_t entries; } cases[] = {
      {"no final line break", "1#A#0\n2#B#0", 2},
      {"one final line break", "1#A#0\n2#B#0\n", 2},
      {"blank lines at the end", "1#A#0\r\n\r\n\r\n  \n", 1},
      {"last line without #", "1#A#0\n3", 2},
      {"Ctrl+Z ends the file", "1#A#0\r\n\x1A" "2#B#0\r\n", 1},
      {"empty file", "", 0},
      {"only line breaks", "\r\n\r\n", 0},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.name);
    ClassifierFile file(cs.bytes);
    TClassificator c(file.path());
    EXPECT_EQ(Walk(c).size(), cs.entries);
  }
  // A count alone would not show what an unfinished last line becomes: its key is kept, with an
  // empty text and svalue 0.
  ClassifierFile file("1#A#0\n3");
  TClassificator c(file.path());
  EXPECT_EQ(Walk(c).back(), (Entry{3, "", 0}));
}

TEST(Classificator, GetValueKeepsToTheBuffer) {
  ScriptedAnswerer user;
  ClassifierFile file("1#abcdef#0\n");
  TClassificator c(file.path());
  // The length includes the closing zero: 4 leaves room for "abc", 7 for all of "abcdef", and 1
  // for the empty string alone. The text for an unknown key is cut by the same rule, here to its
  // first four bytes.
  struct Case { int key, len; const char* expected; } cases[] = {
      {1, 4, "abc"}, {1, 1, ""}, {1, 7, "abcdef"}, {9, 5, "\xCD\xE5 \xED"},
  };
  for (const auto& cs : cases) {
    char out[16];
    // The filler makes a write past the given length visible: out[len] must still be 'Z'.
    std::memset(out, 'Z', sizeof out);
    c.GetValue(cs.key, out, cs.len);
    EXPECT_STREQ(out, cs.expected) << "len " << cs.len;
    EXPECT_EQ(out[cs.len], 'Z');
  }
  char untouched[4] = "ZZZ";
  // With a zero or negative length the key is still found and returned, but not even a closing
  // zero is written.
  EXPECT_EQ(c.GetValue(1, untouched, 0), 1);
  EXPECT_EQ(c.GetValue(1, untouched, -5), 1);
  EXPECT_STREQ(untouched, "ZZZ");
}

TEST(Classificator, MissingFileShowsOneBoxAndStaysEmpty) {
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  const orvtest::TempDir dir("orvena-qlf");
  ASSERT_FALSE(dir.Path().empty());
  const std::string name = (dir.Path() / "qlf_99.qlf").string();
  TClassificator c(name.c_str());
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].text, name + "\r\nнет такого файла или папки");
  EXPECT_EQ(user.Asked()[0].caption, "Не могу найти файл классификатора");
  EXPECT_EQ(user.Asked()[0].flags, static_cast<unsigned>(MB_OK));
  EXPECT_EQ(user.Asked()[0].owner, nullptr);

  EXPECT_EQ(c.GetFirstKey(), -1);
  EXPECT_EQ(c.GetNextKey(), -1);
  char out[255];
  // -1 is also the end mark of the walk; looked up as a key in an empty classificator, it is
  // simply not found.
  EXPECT_EQ(c.GetValue(-1, out, 255), -1);
  EXPECT_STREQ(out, "Не найдено");
  EXPECT_EQ(c.GetSValue(0), -1);
  EXPECT_FALSE(c.FileRead());
}

// A file that is there and cannot be read is not said to be missing: the box
// gives the system's reason.
TEST(Classificator, AFolderUnderTheNameIsToldWithItsReason) {
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  const orvtest::TempDir dir("orvena-qlf");
  ASSERT_FALSE(dir.Path().empty());
  const std::string name = (dir.Path() / "qlf_folder.qlf").string();
  // The name exists but is a folder, so the caption differs from the one for a missing file, while
  // the classificator stays just as empty.
  std::filesystem::create_directories(name);
  TClassificator c(name.c_str());
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].text, name + "\r\nэто папка, а не файл");
  EXPECT_EQ(user.Asked()[0].caption, "Не могу открыть файл классификатора");
  EXPECT_FALSE(c.FileRead());
  EXPECT_EQ(c.GetFirstKey(), -1);
}
