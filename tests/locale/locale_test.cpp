// Our users run a Russian locale, whose decimal sign is a comma. Once the Qt
// application exists (Qt takes the locale from the environment), numbers in
// texts, files and settings still use a point: a tolerance of "0.2" is read
// as 0.2, and a traverse's characteristics read "0.020", not "0,020".
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fixture.h"
#include "window.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr const char* Russian = "ru_RU.UTF-8";

class RussianQt : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv("LANG", Russian, 1);
    ::setenv("LC_ALL", Russian, 1);
    qt = std::make_unique<TQtApplication>("locale_tests");
  }
  void TearDown() override { qt.reset(); }
  std::unique_ptr<TQtApplication> qt;
};
::testing::Environment* const russianQt = ::testing::AddGlobalTestEnvironment(new RussianQt);

std::string H(int k) { return "H" + std::to_string(k); }

TEST(RussianLocale, QtTookTheLocaleButNumbersKeepTheirPoint) {
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_TRUE(ctype && std::string(ctype).rfind("ru_RU", 0) == 0)
      << "the locale " << Russian << " is not installed (scripts/deps generates it); LC_CTYPE is "
      << (ctype ? ctype : "none");
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", 0.044);
  EXPECT_STREQ(text, "0.044");
  EXPECT_EQ(std::atof("0.2"), 0.2);
}

// A straight traverse of six points 100 m apart whose last leg is 0.1 m too
// long: fs 0.1 is within the tolerance "0.2".
TEST(RussianLocale, ToleranceAndCharacteristicsOfATraverse) {
  Book b;
  const int n = 6;
  for (int k = 0; k < n; ++k) b.Point(H(k).c_str(), 1000 + 100.0 * k, 500);
  for (int k = 1; k <= n - 2; ++k) {
    double ahead = k == n - 3 ? 100.1 : 100;
    b.Page(H(k).c_str(), {{H(k - 1).c_str(), Pi, 100}, {H(k + 1).c_str(), 0, ahead}});
  }
  std::vector<std::string> names;
  for (int k = 0; k < n; ++k) names.push_back(H(k));
  THod* hod = b.Hod(names);
  b.host.absolute = "0.2";
  b.host.relative = "2000";
  ASSERT_EQ(hod->Compute(), 1);
  EXPECT_EQ(b.Messages(), std::vector<std::string>{});

  THodInfoDialogXfer xfer;
  hod->FillInfo(xfer);
  EXPECT_STREQ(xfer.AngleTolerance, "0.0200");
  EXPECT_STREQ(xfer.Absolute, "  0.10");
  EXPECT_STREQ(xfer.Length, " 300.10");
}

}  // namespace
