#include <gtest/gtest.h>

#include <cstring>

// Narrow literals of the system are Windows-1251 bytes.
TEST(Charset, RussianLiteralIsOneBytePerLetter) {
  const char text[] = "Не найдено";
  EXPECT_EQ(std::strlen(text), 10u);
  EXPECT_EQ(static_cast<unsigned char>(text[0]), 0xCD);  // Н
  EXPECT_EQ(static_cast<unsigned char>(text[1]), 0xE5);  // е
}
