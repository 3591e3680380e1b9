// Texts in fixed-size fields: cut to the field, always terminated, and read
// back without running past a field that fills its whole size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixedfield.h"

namespace {

TEST(FixedField, CopiesCutAndTerminated) {
  struct Case {
    const char* text;
    const char* stored;
  } cases[] = {
      {"", ""},
      {nullptr, ""},
      {"abc", "abc"},
      {"abcd", "abcd"},      // size - 1 bytes fit
      {"abcde", "abcd"},     // one more is cut
  };
  for (const Case& c : cases) {
    char field[5];
    std::memset(field, 'x', sizeof field);
    CopyField(field, c.text);
    EXPECT_STREQ(field, c.stored) << (c.text ? c.text : "(null)");
  }
  char field[5] = "keep";
  CopyField(field, 0, "new");  // no room at all: left alone
  EXPECT_STREQ(field, "keep");
}

TEST(FixedField, TextFromInsideTheFieldAndFromAString) {
  char field[8] = "abcdef";
  CopyField(field, sizeof field, field + 2);
  EXPECT_STREQ(field, "cdef");
  CopyField(field, std::string("0123456789"));
  EXPECT_STREQ(field, "0123456");
}

TEST(FixedField, ReadsAFullFieldWithoutAZero) {
  struct {
    char name[4];
    char next[4];
  } record = {{'K', '7', '-', '1'}, {'z', 'z', 'z', 0}};
  EXPECT_EQ(FieldText(record.name), "K7-1");
  EXPECT_EQ(FieldText("ab\0cd", 5), "ab");
}

}  // namespace
