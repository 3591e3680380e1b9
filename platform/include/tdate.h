// Dates and times of day as reports print them.
//
// Today's date and the time come from one clock, read in local time. Tests put
// their own clock in its place with SetClockForTests.
#pragma once
#include <compare>
#include <ctime>
#include <functional>
#include <string>

// Replaces the clock (seconds since the epoch); a null function restores the
// system clock.
void SetClockForTests(std::function<time_t()> clock);
// The clock's current reading.
time_t ClockNow();

class TDate {
 public:
  TDate();  // today
  TDate(int day, int month, int year);
  explicit TDate(time_t when);  // the local date of that moment

  int Day() const { return year_month_day_[2]; }
  int Month() const { return year_month_day_[1]; }
  int Year() const { return year_month_day_[0]; }
  // A date that exists in the calendar (years 1 to 9999).
  bool IsValid() const;

  // The numeric day/month/year form: "14.12.2026", two-digit day and month,
  // four-digit year; never longer than 10 characters.
  std::string AsString() const;

  auto operator<=>(const TDate&) const = default;

 private:
  int year_month_day_[3] = {0, 0, 0};  // in this order, so that comparison is chronological
};

class TTime {
 public:
  TTime();  // now
  explicit TTime(time_t when);

  int Hour() const;
  int Minute() const;
  int Second() const;
  time_t Seconds() const { return when_; }  // since the epoch
  TDate Date() const { return TDate(when_); }
  // "09:05:03".
  std::string AsString() const;

  auto operator<=>(const TTime&) const = default;

 private:
  time_t when_ = 0;
};
