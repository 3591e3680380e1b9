#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "codepage.h"

TEST(Codepage, RoundTripsEveryByteThatHasACharacter) {
  std::string all;
  for (int c = 1; c < 256; ++c)
    if (c != 0x98) all += static_cast<char>(c);
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Codepage, KnownLetters) {
  EXPECT_EQ(Cp1251ToUtf8("Ёж №5"), std::string("\xD0\x81\xD0\xB6 \xE2\x84\x96" "5"));
  EXPECT_EQ(Utf8ToCp1251("\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB"), std::string("Журнал"));
  // A character that Windows-1251 lacks, and a broken sequence.
  EXPECT_EQ(Utf8ToCp1251("a\xE4\xB8\xAD" "b"), "a?b");
  EXPECT_EQ(Utf8ToCp1251("a\xD0"), "a?");
}

// What a tool says on its terminal is in the terminal's characters: UTF-8
// under a UTF-8 locale and under the C locale, never the program's own bytes.
TEST(Codepage, TheTerminalGetsItsOwnCharacters) {
  const char* kept = std::getenv("LC_ALL");
  const std::string before = kept ? kept : "";
  for (const char* locale : {"C.UTF-8", "ru_RU.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    ::setenv("LC_ALL", locale, 1);
    EXPECT_EQ(Cp1251ToTerminal("Не могу найти точку 7"), Cp1251ToUtf8("Не могу найти точку 7"));
  }
  if (kept) ::setenv("LC_ALL", before.c_str(), 1);
  else ::unsetenv("LC_ALL");
}

// One mark per malformed sequence, and no form of a character that UTF-8
// forbids gets through as that character.
TEST(Codepage, MalformedUtf8BecomesOneMarkPerSequence) {
  struct Case {
    std::string utf8, cp1251;
  } cases[] = {
      {std::string("a\xC0\x80" "b", 4), "a?b"},          // overlong NUL
      {"\xE0\x80\xAF", "?"},                            // overlong '/'
      {"\xF0\x80\x80\xAF", "?"},                        // overlong '/' in four bytes
      {"\xC1\xBF", "?"},                                // overlong DEL
      {"\xED\xA0\x80\xED\xB0\x80", "??"},               // a surrogate pair, each half
      {"\xF4\x90\x80\x80", "?"},                        // above U+10FFFF
      {"\xE2\x84" "5", "?5"},                          // cut short before a plain byte
      {"\x80\xBF", "??"},                               // stray continuation bytes
      {"\xFF\xD0\x96", "?Ж"},                           // a byte that starts nothing
      {"\xEF\xBF\xBD", "?"},                            // the replacement character itself
      {"\xD0\x96", "Ж"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
  EXPECT_EQ(Utf8ToCp1251(std::string("\xC0\x80", 2)).find('\0'), std::string::npos);
}

TEST(Codepage, Oem866ToAnsi) {
  // "Привет" in code page 866, Ёё, № and a box-drawing line.
  const char oem[] = "\x8F\xE0\xA8\xA2\xA5\xE2 \xF0\xF1\xFC\xC4\xB3";
  char out[sizeof oem];
  OemToAnsi(oem, out);
  EXPECT_STREQ(out, "Привет Ёё№-|");
  EXPECT_EQ(Cp866ToCp1251(std::string_view(oem, sizeof oem - 1)), std::string("Привет Ёё№-|"));
  char inplace[sizeof oem];
  std::memcpy(inplace, oem, sizeof oem);
  OemToAnsi(inplace, inplace);
  EXPECT_STREQ(inplace, "Привет Ёё№-|");
}

// A point number may keep the control characters the work's number held
// (an earlier version let them in), as many of each kind as it held, and
// none more; DEL (127) is one of them like a tab or a line break.
TEST(PointNames, AControlCharacterPassesOnlyAsTheHeldNumberHadIt) {
  struct Case {
    std::string name, held;
    size_t refusedAt;
  } cases[] = {
      {"12", "", std::string::npos},
      {"1\t2", "", 1},
      {"1\t2", "1\t2", std::string::npos},
      {"1\t2\t3", "1\t2", 3},
      {"1\x7f" "2", "", 1},
      {"1\x7f" "2", "1\x7f" "2", std::string::npos},
      {"1\x7f" "2", "\x7f" "12", std::string::npos},
      {"1\x7f\x7f", "1\x7f", 2},
      {"1\x7f" "2", "1\t2", 1},
      {"1\t2", "1\x7f" "2", 1},
      {"1\x1f" "2", "1\x7f" "2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.name) + " held " + ::testing::PrintToString(c.held));
    EXPECT_EQ(NewControl(c.name, c.held), c.refusedAt);
    EXPECT_EQ(NameProblem(c.name, c.held).empty(), c.refusedAt == std::string::npos);
  }
  EXPECT_EQ(NameProblem("1\x7f" "2"),
            "Номер точки \"1...\" не принят: в нём управляющий символ (код 127). Номер точки пишется одной "
            "строкой видимых знаков.");
}
