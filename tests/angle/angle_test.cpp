/*
 * Checks that angles and lengths turn into text and back without losing more than the shown
 * precision, that malformed text is refused, and that a number rounding to zero prints without a
 * minus sign. Angles are held in radians, while their text depends on TAngle::Mode, a static value
 * shared by the writer and the reader, so a test must set it before either direction. The angle
 * tests that change it therefore run in a fixture that puts the old mode back. Lengths and the
 * printf-like helpers do not take part in the mode, and their tests need no fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "angle.h"

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * Pi;

// The parts are simply added, so the sign of the degrees does not spread to the minutes: Deg(-5,
// 30) would be -4.5 degrees. Negative angles are therefore written as -Deg(0, 30), which gives
// -0.5 degrees.
double Deg(double d, double m = 0, double s = 0) { return (d + m / 60 + s / 3600) * Pi / 180; }

// Each test starts in a known format and leaves the start value behind.
class AngleText : public testing::Test {
 protected:
  // Only the current mode is recorded here. A test still has to choose its own before converting
  // anything.
  void SetUp() override { saved_ = TAngle::Mode; }
  void TearDown() override { TAngle::Mode = saved_; }
  static std::string Show(int mode, double radians) {
    // The mode stays set after the call, so later conversions in the same test use it until
    // something sets another.
    TAngle::Mode = mode;
    return TAngle(radians).AsString();
  }

 private:
  int saved_ = 0;
};

// Half the last shown digit of each format, in radians.
double HalfStep(int mode) {
  // These bounds follow from the digits each format prints: six decimals of a radian in mode 1,
  // four decimals of a grad in mode 2 (200 grads are Pi), four decimals of a degree in mode 3. If
  // a format gains or loses a digit, its bound here must change too.
  switch (mode) {
    case 1: return 0.5e-6;
    case 2: return 0.5e-4 / 200 * Pi;
    case 3: return Deg(0.5e-4);
    // In mode 4 the last digit is a tenth of a minute: "123.451" stands for 123 degrees 45.1
    // minutes, so half a step is 0.05 minutes.
    case 4: return Deg(0, 0.05);
    // Mode 5 ends in whole seconds, as in "123.4507" for 123 degrees 45 minutes 7 seconds.
    default: return Deg(0, 0, 0.5);
  }
}

}  // namespace

// NoValue is stored and read back like any other double, so assigning it empties a value that was
// set. The sum at the end works because both types convert implicitly to double.
TEST(AngleValue, HoldsOneDoubleAndStartsAsNoValue) {
  TAngle a;
  TLinear l;
  EXPECT_EQ(static_cast<double>(a), NoValue);
  EXPECT_EQ(static_cast<double>(l), NoValue);
  a = 1.5;
  l = -2.25;
  EXPECT_EQ(static_cast<double>(a), 1.5);
  EXPECT_EQ(static_cast<double>(l), -2.25);
  a = NoValue;
  EXPECT_EQ(static_cast<double>(a), NoValue);
  TAngle b = 0.25;  // records and callers build them straight from doubles
  TLinear m = 3.0;
  EXPECT_EQ(b + m, 3.25);
}

// The rows cover plain rounding, carries and whole turns. Radians are not wrapped, so just under
// 2π stays "6.283185", while in grads the same angle rounds to 400 and is shown as "0.0000".
// Negative turn angles keep their sign instead of gaining a turn.
TEST_F(AngleText, FormatsOfEachMode) {
  struct Case { int mode; double value; const char* text; } cases[] = {
      {1, 1.2345674, "1.234567"},
      {1, -0.5, "-0.500000"},
      {1, TwoPi - 1e-9, "6.283185"},
      {2, Pi, "200.0000"},
      {2, Deg(111.11106), "123.4567"},
      {3, Deg(123.45678), "123.4568"},
      {3, Deg(0.00001), "0.0000"},
      {4, Deg(123, 45.12), "123.451"},
      {4, Deg(5, 3.5), "5.035"},
      {4, Deg(7, 59.96), "8.000"},              // the minute carries into the degree
      {5, Deg(197, 45, 30), "197.4530"},
      {5, Deg(123, 45, 6.7), "123.4507"},
      {5, Pi / 2, "90.0000"},
      {5, Deg(10, 20, 59.6), "10.2100"},        // 59.6" carries into the minute
      {5, Deg(10, 59, 59.6), "11.0000"},        // and on into the degree
      {5, Deg(359, 59, 59.6), "0.0000"},        // a full turn is a direction of 0
      {5, -Deg(0, 30), "-0.3000"},
      {5, -1e-12, "0.0000"},                    // rounds to zero: no sign
      {5, TwoPi + Deg(12), "12.0000"},          // beyond a turn: one turn less
      {5, 2.5 * Pi, "90.0000"},                 // a turn angle near 3π
      {5, -Deg(170), "-170.0000"},              // a turn angle near −π
      {2, TwoPi - 1e-9, "0.0000"},
      {3, TwoPi, "0.0000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(c.mode, c.value), c.text) << "mode " << c.mode << " value " << c.value;
  }
}

// An absent value and a value that is not finite give the same empty text in the five modes, so
// neither can reach the screen as a number.
TEST_F(AngleText, NoValueAndNonNumbersShowEmpty) {
  for (int mode = 1; mode <= 5; ++mode) {
    EXPECT_EQ(Show(mode, NoValue), "");
    EXPECT_EQ(Show(mode, std::nan("")), "");
    EXPECT_EQ(Show(mode, -INFINITY), "");
  }
  EXPECT_EQ(TLinear().AsString(), std::string());
}

TEST_F(AngleText, ModeOutOfRangeIsDegreesMinutesSeconds) {
  EXPECT_EQ(Show(0, Pi), "180.0000");
  EXPECT_EQ(Show(9, Pi), "180.0000");
}

// The values lie close to where rounding changes the text. In mode 5, 359° 59' 59.4" stays
// "359.5959", but 59.96" rounds up to a full turn and is written "0.0000", which reads back as 0
// rather than as nearly 2π. The test must accept that jump and still catch an error of one shown
// digit.
TEST_F(AngleText, EveryTextReadsBack) {
  const double values[] = {0,
                           1e-9,
                           Deg(0, 0, 0.04),
                           Deg(0, 0, 0.06),
                           Deg(0, 0, 0.6),
                           Deg(197, 45, 30),
                           Deg(0, 59, 59.6),
                           1.0,
                           Deg(123, 45, 6.7),
                           Deg(10, 20, 59.96),
                           Deg(89, 59, 59.95),
                           Deg(359, 59, 59.94),
                           Deg(359, 59, 59.96),
                           Deg(359, 59, 59.4),
                           TwoPi - 1e-9,
                           std::nextafter(TwoPi, 0.0),
                           TwoPi,
                           -1e-9,
                           -Deg(0, 0, 0.06),
                           -Pi / 3,
                           -Pi + 1e-7,
                           Pi,
                           2 * Pi + 0.5,
                           3 * Pi - 1e-7,
                           3 * Pi};
  for (int mode = 1; mode <= 5; ++mode) {
    for (double a : values) {
      TAngle::Mode = mode;
      const std::string text = TAngle(a).AsString();
      TAngle back(NoValue);
      ASSERT_EQ(back.SetFromString(text.c_str()), 1) << "mode " << mode << " [" << text << "]";
      // Equal to the precision shown, a whole turn apart at most.
      const double diff = std::remainder(static_cast<double>(back) - a, TwoPi);
      // The remainder lies between -π and π, so reading 0 for an angle of 2π counts as no
      // difference. The extra 1e-12 leaves room for floating-point error when a value sits at the
      // very edge of a rounding step.
      EXPECT_LE(std::fabs(diff), HalfStep(mode) + 1e-12)
          << "mode " << mode << " value " << a << " [" << text << "]";
      // And the text read back shows the same text again.
      EXPECT_EQ(back.AsString(), text) << "mode " << mode;
    }
  }
}

// The text an edit begins with: a typed value comes back as it was typed;
// a value turned from degrees, whose last bits no text of 15 digits gives
// back, shows those 15 digits without the zeros that end them.
TEST_F(AngleText, WholeTextReadsBackTheValue) {
  // Trailing zeros are the one thing typed text may lose: "12.3000" returns as "12.3", and
  // "12.0000" loses its point as well.
  struct Case {
    int mode;
    const char* typed;
    const char* whole;
  } cases[] = {
      {1, "0.050881196", "0.050881196"}, {1, "4.124402", "4.124402"},       {2, "123.456789", "123.456789"},
      {3, "123.4506", "123.4506"},       {3, "-12.34567", "-12.34567"},     {4, "123.4512", "123.4512"},
      {5, "123.4506", "123.4506"},       {5, "123.450612", "123.450612"},   {5, "359.595999", "359.595999"},
      {5, "12.3000", "12.3"},            {5, "12.0000", "12"},              {1, "0.500000", "0.5"},
  };
  for (const Case& c : cases) {
    TAngle::Mode = c.mode;
    TAngle a;
    ASSERT_EQ(a.SetFromString(c.typed), 1) << c.typed;
    EXPECT_EQ(a.WholeText(), c.whole) << "mode " << c.mode;
  }
  // These start from radians rather than typed text. In mode 4, 56' 30" is 56.5 minutes and gives
  // "341.565"; in mode 2, 341.9422 degrees is 379.93577... grads, rounded at the fifteenth digit
  // to "379.935777777778".
  const struct {
    int mode;
    double value;
    const char* whole;
  } fromDegrees[] = {
      {5, Deg(341, 56, 32), "341.5632"},       {4, Deg(341, 56, 30), "341.565"},
      {3, Deg(341.9422), "341.9422"},          {2, Deg(341.9422), "379.935777777778"},
      {1, Deg(341, 56, 32), "5.9680176293639"},
  };
  for (const auto& c : fromDegrees) {
    TAngle::Mode = c.mode;
    EXPECT_EQ(TAngle(c.value).WholeText(), c.whole) << "mode " << c.mode;
  }
  // Unlike the rounded text, the whole text must come back to the same turn: 2π - 1e-9 may not
  // turn into 0, which is why the comparison below is direct and uses no remainder.
  const double values[] = {0, 1e-9, 1.0, Deg(123, 45, 6.7), -Pi / 3, Pi, TwoPi - 1e-9, Deg(359, 59, 59.96)};
  for (int mode = 1; mode <= 5; ++mode) {
    TAngle::Mode = mode;
    for (double v : values) {
      const std::string whole = TAngle(v).WholeText();
      EXPECT_LE(whole.size(), size_t(TAngle::WholeTextLimit));
      // The last character matters only when there is a point. Zero itself is "0", and its final 0
      // is not padding.
      EXPECT_FALSE(whole.find('.') != std::string::npos && whole.back() == '0') << whole;
      TAngle back;
      ASSERT_EQ(back.SetFromString(whole.c_str()), 1) << whole;
      // 15 digits of a format's text: a hundred-millionth of a second.
      EXPECT_NEAR(double(back), v, 1e-13) << "mode " << mode << " [" << whole << "]";
    }
  }
  EXPECT_EQ(TAngle().WholeText(), "");
}

// When signs or spaces separate the parts, the text itself says what is degrees, minutes and
// seconds, so modes 3 to 5 must read it alike. A minus covers the whole angle even before a zero
// degree: "-0 30" is -0.5. A part may also stand without the larger ones, as in "30\"". The
// literals are split after \xB0 because a hex escape would otherwise swallow the digits that
// follow.
TEST_F(AngleText, TypedDegreeForms) {
  struct Case { const char* text; double degrees; } cases[] = {
      {"123\xB0" "45'06.7\"", 123 + 45 / 60.0 + 6.7 / 3600},
      {"123 45 06.7", 123 + 45 / 60.0 + 6.7 / 3600},
      {"  123  45  6,7  ", 123 + 45 / 60.0 + 6.7 / 3600},
      {"123\xB0" "45.12'", 123 + 45.12 / 60},
      {"123 45.5", 123 + 45.5 / 60},
      {"123 \xB0 45 '", 123 + 45 / 60.0},
      {"45'30\"", 45 / 60.0 + 30 / 3600.0},
      {"30\"", 30 / 3600.0},
      {"123\xB0", 123},
      {"-0 30", -0.5},
      {"+12 00 00", 12},
      {"0 59 59.99", 59 / 60.0 + 59.99 / 3600},
  };
  for (int mode = 3; mode <= 5; ++mode) {
    TAngle::Mode = mode;
    for (const auto& c : cases) {
      TAngle a(NoValue);
      ASSERT_EQ(a.SetFromString(c.text), 1) << "mode " << mode << " [" << c.text << "]";
      EXPECT_NEAR(a, c.degrees * Pi / 180, 1e-13) << "[" << c.text << "]";
    }
  }
}

// One number alone is read in the form the format shows.
TEST_F(AngleText, TypedLoneNumbers) {
  // With no separators the mode decides what the decimals mean. "197.4530" is 197.453 degrees in
  // mode 3, 45.30 minutes past 197 in mode 4, and 45 minutes 30 seconds past it in mode 5. Missing
  // digits count as zeros, so "123,5" is 50 minutes in modes 4 and 5, not 5.
  struct Case { const char* text; double mode3, mode4, mode5; } cases[] = {
      {"197.4530", 197.453, 197 + 45.30 / 60, 197 + 45 / 60.0 + 30 / 3600.0},
      {"123,5", 123.5, 123 + 50 / 60.0, 123 + 50 / 60.0},
      {"123.45", 123.45, 123 + 45 / 60.0, 123 + 45 / 60.0},
      {"123.4506", 123.4506, 123 + 45.06 / 60, 123 + 45 / 60.0 + 6 / 3600.0},
      {"0.000123", 0.000123, 0.0123 / 60, 1.23 / 3600},
      {"-0.3", -0.3, -0.5, -0.5},
      {" 400 ", 400, 400, 400},
      {".5", 0.5, 50 / 60.0, 50 / 60.0},
  };
  for (const auto& c : cases) {
    // The array starts at mode 3, hence the index mode - 3 below.
    const double want[] = {c.mode3, c.mode4, c.mode5};
    for (int mode = 3; mode <= 5; ++mode) {
      TAngle::Mode = mode;
      TAngle a(NoValue);
      ASSERT_EQ(a.SetFromString(c.text), 1) << "mode " << mode << " [" << c.text << "]";
      EXPECT_NEAR(a, want[mode - 3] * Pi / 180, 1e-13) << "mode " << mode << " [" << c.text << "]";
    }
  }
  // Minutes and seconds of the compact forms are below 60.
  const struct { int mode; const char* text; } bad[] = {{4, "10.60"}, {5, "10.60"}, {5, "10.0060"}, {4, "10.605"}};
  // "10.0060" is listed for mode 5, where its last two digits are 60 seconds; "10.605" fails in
  // mode 4 as 60.5 minutes.
  for (const auto& b : bad) {
    TAngle::Mode = b.mode;
    TAngle a(NoValue);
    EXPECT_EQ(a.SetFromString(b.text), 0) << "mode " << b.mode << " [" << b.text << "]";
  }
}

TEST_F(AngleText, TypedRadiansAndGrads) {
  TAngle a;
  TAngle::Mode = 1;
  ASSERT_EQ(a.SetFromString(" -1,5 "), 1);
  // Radians are stored as typed, so the comparison can be exact. Grads are scaled by Pi / 200, and
  // their check below allows a few last bits.
  EXPECT_EQ(a, -1.5);
  ASSERT_EQ(a.SetFromString(".25"), 1);
  EXPECT_EQ(a, 0.25);
  // A space or a degree sign makes the text sexagesimal, which modes 1 and 2 refuse instead of
  // reading the first number alone.
  EXPECT_EQ(a.SetFromString("1 30"), 0);  // no sexagesimal forms here
  TAngle::Mode = 2;
  ASSERT_EQ(a.SetFromString("100"), 1);
  EXPECT_DOUBLE_EQ(a, Pi / 2);
  EXPECT_EQ(a.SetFromString("100\xB0"), 0);
}

// Besides plain garbage, the list holds near misses: minutes or seconds of 60, a fraction in a
// part that is not the last ("123.5 30"), units in the wrong order, a sign inside the angle ("5
// -30") and a fourth part.
TEST_F(AngleText, MalformedTextLeavesTheValue) {
  const char* bad[] = {"",        "   ",        "abc",       "-",          "1e5",
                       "1.2.3",   "--5",        "1 2 3 4",   "123 60",     "123 45 60",
                       "123.5 30", "12'30\xB0", "123\xB0\xB0", "123 45 06.7\"x", "\xB0",
                       "1,2,3",   "5 -30",      "12\"30'"};
  for (int mode = 1; mode <= 5; ++mode) {
    TAngle::Mode = mode;
    for (const char* text : bad) {
      // A new empty value for each text means that a reader storing a partial result before
      // failing would be noticed.
      TAngle a(NoValue);
      EXPECT_EQ(a.SetFromString(text), 0) << "mode " << mode << " [" << text << "]";
      EXPECT_EQ(static_cast<double>(a), NoValue);
    }
    // A null pointer counts as malformed text too, and here a real value, not just NoValue, has to
    // survive the failure.
    TAngle a(1.25);
    EXPECT_EQ(a.SetFromString(nullptr), 0);
    EXPECT_EQ(static_cast<double>(a), 1.25);
  }
}

TEST(Linear, Text) {
  struct Case { double value; const char* text; } cases[] = {
      {123.45, "123.45"},   {123.456, "123.46"},   {0, "0.00"},      {-0.5, "-0.50"},
      {-0.001, "0.00"},     {6012345.678, "6012345.68"},             {0.999, "1.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(TLinear(c.value).AsString()), c.text);
  // 1e300 has 301 digits before the point, and the point with two decimals makes 304, so the text
  // must not be cut to a short fixed buffer.
  const std::string huge = TLinear(1e300).AsString();
  EXPECT_EQ(huge.size(), 304u);
  EXPECT_EQ(huge.substr(huge.size() - 3), ".00");
}

// Here 15 significant digits are enough to hide binary noise: 0.1 + 0.2 gives "0.3". Small values
// are written out in full, as the reader of lengths refuses exponents.
TEST(Linear, WholeTextReadsBackTheValue) {
  struct Case {
    double value;
    const char* whole;
  } cases[] = {{27.659, "27.659"}, {122.577, "122.577"}, {45.1, "45.1"},   {-0.0, "0"}, {12.0, "12"},
               {0.1 + 0.2, "0.3"},      {6012345.675, "6012345.675"}, {1e-20, "0.00000000000000000001"}};
  for (const Case& c : cases) EXPECT_EQ(TLinear(c.value).WholeText(), c.whole);
  EXPECT_EQ(TLinear().WholeText(), "");
}

TEST(Linear, ParsingAndRoundTrip) {
  struct Case { const char* text; double value; } good[] = {
      {"123.45", 123.45}, {"123,45", 123.45}, {"  -7.5  ", -7.5}, {"+3", 3},
      {".5", 0.5},        {"5.", 5},          {"\t12\t", 12},    {"007", 7},
  };
  for (const auto& c : good) {
    TLinear l;
    ASSERT_EQ(l.SetFromString(c.text), 1) << c.text;
    // Exact equality demands that the reader produce the same double the compiler makes of the
    // literal, not just a close one.
    EXPECT_EQ(static_cast<double>(l), c.value) << c.text;
  }
  // Trailing letters are refused even when they look like a unit, as are two numbers in one text
  // and hexadecimal.
  const char* bad[] = {"", "  ", "abc", "1.2.3", "1e5", "12 34", "1,2,3", "-", "12м", "0x10"};
  for (const char* text : bad) {
    TLinear l(NoValue);
    EXPECT_EQ(l.SetFromString(text), 0) << text;
    EXPECT_EQ(static_cast<double>(l), NoValue) << text;
  }
  const double values[] = {0, 0.004, 0.005, -0.005, 1.125, -123.455, 6012345.675, 4e6 + 1e-7};
  for (double v : values) {
    const std::string text = TLinear(v).AsString();
    TLinear back;
    ASSERT_EQ(back.SetFromString(text.c_str()), 1) << text;
    // Two decimals are shown, so reading back may be off by half of 0.01. The small addition
    // covers values such as 0.005 that sit on that limit.
    EXPECT_LE(std::fabs(back - v), 0.005 + 1e-9) << text;
    EXPECT_EQ(back.AsString(), text);
  }
}

// Where a plain number is asked an exponent is read too; the digits after
// the "e" are required, and a grid cell's reader still takes none.
TEST(PlainNumber, TakesAnExponentWithItsDigits) {
  struct Case { const char* text; double value; } good[] = {
      {"5e-6", 5e-6},   {"3.428e-5", 3.428e-5}, {"1E3", 1000}, {" -2,5e+2 ", -250},
      {".5e1", 5},      {"5.E1", 50},           {"123.45", 123.45}, {"0,01", 0.01},
  };
  for (const auto& c : good) {
    double v = -1;
    ASSERT_TRUE(ReadPlainNumber(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  // An exponent too large for a double ("1e999") is a failure and does not become infinity.
  const char* bad[] = {"", "e5", "1e", "1e-", "1E+", "1e5x", "1e 5", "1e1.5", "1e999", "0x10", "abc", "1.2.3", "- 1"};
  for (const char* text : bad) {
    // The 7 is a marker: a refused text must leave the caller's variable as it was.
    double v = 7;
    EXPECT_FALSE(ReadPlainNumber(text, v)) << text;
    EXPECT_EQ(v, 7) << text;
  }
  double v = 0;
  EXPECT_FALSE(ReadDecimalNumber("5e-6", v));
}

// ------------------------------------------------------------ printf texts

TEST(NumberText, WhatRoundsToZeroHasNoSign) {
  // What counts is the digits printed, not how small the value is: -0.004 loses its sign at two
  // decimals, but -1e-300 in "%.2e" keeps it because 1.00 is not zero. With a width, the column
  // freed by the sign is filled with a space, so tables stay aligned.
  const struct {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"%.2f", -0.004, "0.00"},
      {"%.3f", -0.0, "0.000"},
      {"%9.3f", -0.0004, "    0.000"},  // the width stays
      {"%-6.1f|", -0.04, "0.0   |"},
      {"%.0f", -0.3, "0"},
      {"%+.2f", -0.001, "+0.00"},
      {"%.2f", -0.006, "-0.01"},
      {"%6.2f", -12.5, "-12.50"},
      {"%.2e", -1e-300, "-1.00e-300"},
      {"%g", -1e-7, "-1e-07"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatText(c.format, c.value), c.text) << c.format << " " << c.value;
  }
  // Everything else is as printf writes it: texts that look like a negative
  // zero, integers, stars, long doubles, a percent sign.
  EXPECT_EQ(FormatText("%s %d %.1f %ld %zu %5s%%", "ПП-0", -0, -0.04, -7L, size_t(3), "x"), "ПП-0 0 0.0 -7 3     x%");
  // The stars take their width and precision from the arguments before the value, so 7 and 2
  // belong to -0.001, and 3 to the integer.
  EXPECT_EQ(FormatText("%*.*f|%-*d|", 7, 2, -0.001, 3, -1), "   0.00|-1 |");
  EXPECT_EQ(FormatText("%.1Lf %c", -0.01L, 'z'), "0.0 z");
  EXPECT_EQ(FormatText("no numbers"), "no numbers");

  EXPECT_EQ(FixedText(-0.004, 2), "0.00");
  EXPECT_EQ(FixedText(-0.0, 0), "0");
  EXPECT_EQ(FixedText(-0.0004, 3), "0.000");
  EXPECT_EQ(FixedText(-0.0006, 3), "-0.001");
  EXPECT_EQ(FixedText(1234567.891, 2), "1234567.89");
}

// Beyond the reports' usual figures FixedText still writes what printf
// writes: infinities keep their sign, and texts of any length come whole.
TEST(NumberText, FixedTextOfEveryDoubleIsPrintfs) {
  // The sizes straddle 400 characters: 1e300 has 301 digits, so 98 decimals give exactly 400 and
  // 99 give 401. The smallest positive double needs all of 1074 decimals to be written out, and
  // its negative keeps the minus because its digits are not all zero.
  const struct {
    double value;
    int decimals;
  } cases[] = {{-INFINITY, 2}, {INFINITY, 0}, {-NAN, 1},   {1e300, 98},  // 400 characters
               {1e300, 99},    {-1.5e308, 3}, {5e-324, 1074}, {-5e-324, 1100}, {0.125, 1200}};
  for (const auto& c : cases) {
    std::vector<char> printed(4096);
    const int size = std::snprintf(printed.data(), printed.size(), "%.*f", c.decimals, c.value);
    // snprintf returns the length the full text needs, so a size below the buffer's proves that
    // the reference was not cut short.
    ASSERT_TRUE(size > 0 && size_t(size) < printed.size());
    EXPECT_EQ(FixedText(c.value, c.decimals), std::string(printed.data(), size_t(size))) << c.value << " " << c.decimals;
  }
  EXPECT_EQ(FixedText(1e300, 98).size(), 400u);
  std::string zero(1102, '0');  // "0." and 1100 zeros, without a sign
  zero[1] = '.';
  // Negative zero is checked apart from the table because here the two differ: printf would write
  // the minus sign.
  EXPECT_EQ(FixedText(-0.0, 1100), zero);
}
