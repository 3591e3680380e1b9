/*
 * Pins the program's dates and times to a chosen moment and compares them with the calendar fields
 * that moment was built from. LocalMoment turns local fields into a time_t, a clock returning it
 * is installed, and the default-constructed TDate and TTime must then agree with the fields and
 * with each other. The installed clock outlives the test body, so the fixture resets it. Ordering
 * and validity are checked on dates given explicitly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "tdate.h"

namespace {

time_t LocalMoment(int day, int month, int year, int hour, int minute, int second) {
  struct tm parts {};
  parts.tm_mday = day;
  parts.tm_mon = month - 1;
  parts.tm_year = year - 1900;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  // A negative value lets mktime decide whether summer time applies; a fixed 0 would shift the
  // hour on summer dates.
  parts.tm_isdst = -1;
  return mktime(&parts);
}

class Dates : public ::testing::Test {
 protected:
  void TearDown() override { SetClockForTests(nullptr); }
};

TEST_F(Dates, TodayAndNowComeFromTheClock) {
  const struct {
    int day, month, year, hour, minute, second;
    const char* date;
    const char* time;
  } cases[] = {
      {5, 1, 2027, 9, 5, 3, "05.01.2027", "09:05:03"},
      {29, 2, 2028, 0, 0, 0, "29.02.2028", "00:00:00"},
      {31, 12, 2026, 23, 59, 59, "31.12.2026", "23:59:59"},
      {14, 12, 2026, 12, 30, 0, "14.12.2026", "12:30:00"},
  };
  for (const auto& c : cases) {
    const time_t moment = LocalMoment(c.day, c.month, c.year, c.hour, c.minute, c.second);
    SetClockForTests([moment] { return moment; });
    const TDate today;
    EXPECT_EQ(today.AsString(), c.date);
    EXPECT_EQ(today, TDate(c.day, c.month, c.year));
    EXPECT_EQ(today.Year(), c.year);
    const TTime now;
    EXPECT_EQ(now.Seconds(), moment);
    EXPECT_EQ(now.AsString(), c.time);
    EXPECT_EQ(now.Hour() * 3600 + now.Minute() * 60 + now.Second(), c.hour * 3600 + c.minute * 60 + c.second);
    EXPECT_EQ(now.Date(), today);
  }
  // With the test clock gone, TTime must fall between two readings of the system time.
  SetClockForTests(nullptr);
  const time_t before = time(nullptr);
  const time_t now = TTime().Seconds();
  EXPECT_LE(before, now);
  EXPECT_LE(now, time(nullptr));
}

TEST_F(Dates, ComparisonIsChronological) {
  EXPECT_LT(TDate(31, 12, 2026), TDate(1, 1, 2027));
  // Comparing days first would fail here: 28 is greater than 1, yet January precedes February.
  EXPECT_LT(TDate(28, 1, 2027), TDate(1, 2, 2027));
  EXPECT_GT(TDate(2, 1, 2027), TDate(1, 1, 2027));
  EXPECT_EQ(TDate(1, 1, 2027), TDate(1, 1, 2027));
  EXPECT_LT(TTime(100), TTime(101));
}

TEST_F(Dates, Validity) {
  // 2000 is a leap year because 400 divides it; 2100 is not, being divisible by 100 only.
  const struct {
    int day, month, year;
    bool valid;
  } cases[] = {{29, 2, 2028, true},  {29, 2, 2027, false}, {29, 2, 2000, true}, {29, 2, 2100, false},
               {31, 4, 2027, false}, {31, 12, 2027, true}, {0, 1, 2027, false}, {1, 13, 2027, false}};
  for (const auto& c : cases)
    EXPECT_EQ(TDate(c.day, c.month, c.year).IsValid(), c.valid) << c.day << "." << c.month << "." << c.year;
  // Whatever the fields, the text keeps its ten characters.
  EXPECT_EQ(TDate(123, -4, 20000).AsString(), "99.00.9999");
}

}  // namespace
