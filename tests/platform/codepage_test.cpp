#include <gtest/gtest.h>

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
