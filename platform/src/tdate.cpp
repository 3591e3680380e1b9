/*
 * Turns timestamps into local calendar dates and clock times and formats them as text.
 * Default-constructed values take the current time from ClockNow, which a test can override.
 * Construction does not check a date, so IsValid has to be asked separately.
 */
#include "tdate.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

std::mutex clockMutex;
std::function<time_t()> clockOverride;

struct tm LocalTime(time_t when) {
  struct tm parts {};
  if (!localtime_r(&when, &parts)) parts = {};
  return parts;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

void SetClockForTests(std::function<time_t()> clock) {
  const std::lock_guard<std::mutex> lock(clockMutex);
  clockOverride = std::move(clock);
}

time_t ClockNow() {
  std::function<time_t()> clock;
  {
    // The function is copied under the lock but called after its release, so a clock that itself
    // calls SetClockForTests does not deadlock.
    const std::lock_guard<std::mutex> lock(clockMutex);
    clock = clockOverride;
  }
  return clock ? clock() : std::time(nullptr);
}

TDate::TDate() : TDate(ClockNow()) {}

TDate::TDate(int day, int month, int year) : year_month_day_{year, month, day} {}

TDate::TDate(time_t when) {
  const struct tm parts = LocalTime(when);
  // A failed conversion leaves zeros, which become day 0 of January 1900, a date IsValid rejects.
  year_month_day_[0] = parts.tm_year + 1900;
  year_month_day_[1] = parts.tm_mon + 1;
  year_month_day_[2] = parts.tm_mday;
}

bool TDate::IsValid() const {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int y = Year(), m = Month(), d = Day();
  // The month is checked before it indexes kDays; 29.02.1900 then fails, while 29.02.2000 passes.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  return d <= kDays[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
}

std::string TDate::AsString() const {
  // Out-of-range fields are held to their widths, so the text keeps its size.
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", std::clamp(Day(), 0, 99), std::clamp(Month(), 0, 99),
                std::clamp(Year(), 0, 9999));
  return text;
}

TTime::TTime() : when_(ClockNow()) {}

TTime::TTime(time_t when) : when_(when) {}

int TTime::Hour() const { return LocalTime(when_).tm_hour; }
int TTime::Minute() const { return LocalTime(when_).tm_min; }
int TTime::Second() const { return LocalTime(when_).tm_sec; }

std::string TTime::AsString() const {
  const struct tm parts = LocalTime(when_);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}
