// The plan's print command in the program: its dialog through the scripted
// user, and one print to PDF read back as text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "commandoutput.h"
#include "codepage.h"
#include "config.h"
#include "gdi.h"
#include "workfixture.h"
#include "workinfo.h"

namespace {

class PlanPrint : public OpenWork {
 protected:
  void SetUp() override {
    OpenWork::SetUp();
    ASSERT_NE(work, nullptr);
    work->Base.AddPoint("1", 6010, 9020, pkUser);
    work->Base.AddPoint("2", 5900, 9180, pkControl);
    std::strcpy(WorkInfo.OrderCode, "ЗУ-2024/17");
    pdf = Path("plan.pdf");
    SetPrintTarget(dir_.string(), pdf);
  }
  void TearDown() override {
    SetPrintTarget("");
    OpenWork::TearDown();
  }
  static bool On(TDialog* d, int id) { return d->ControlAs<TCheckBox>(id)->GetCheck() == BF_CHECKED; }
  std::string pdf;
};

TEST_F(PlanPrint, CancelLeavesNoJobAndNoFile) {
  TPaintWindow& plan = *work->PlanWindow;
  TCommandEnabler ce(119);
  plan.RouteCommandEnable(ce);
  EXPECT_TRUE(ce.IsEnabled());
  user.Answer(ModalKind::Dialog, IDCANCEL);
  EXPECT_TRUE(plan.RouteCommand(119));
  ASSERT_EQ(user.Pending(), 0u);
  EXPECT_EQ(user.Asked().back().resId, 10026);
  EXPECT_EQ(user.Asked().back().caption, "Печать картинки");
  EXPECT_FALSE(client->Printing.InJob());
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PlanPrint, TheChosenScaleReachesThePage) {
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    // Offered: 1:500, the whole base, names, traverses, parcels and buildings.
    for (int id : {2002, 2007, 3101, 3102, 3103}) EXPECT_TRUE(On(d, id)) << id;
    for (int id : {2009, 2001, 2003, 2004, 2005, 2006, 2008}) EXPECT_FALSE(On(d, id)) << id;
    // "Авто" leaves the scales as they are; a scale switches it off.
    d->ControlAs<TRadioButton>(2009)->Click();
    EXPECT_TRUE(On(d, 2009));
    EXPECT_TRUE(On(d, 2002));
    d->ControlAs<TRadioButton>(2004)->Click();
    EXPECT_FALSE(On(d, 2009));
    EXPECT_FALSE(On(d, 2002));
    d->ControlAs<TRadioButton>(2002)->Click();
    d->ControlAs<TRadioButton>(2008)->Click();
    EXPECT_FALSE(On(d, 2007));
    d->ControlAs<TRadioButton>(2007)->Click();
    return int(IDOK);
  });
  EXPECT_TRUE(work->PlanWindow->RouteCommand(119));
  ASSERT_EQ(user.Pending(), 0u);
  EXPECT_FALSE(client->Printing.InJob());
  ASSERT_TRUE(std::filesystem::exists(pdf));
  std::string text = orvtest::CommandOutput("pdftotext -layout '" + pdf + "' -");
  // Read back, runs of blanks are one.
  auto words = [](std::string s) {
    std::string r;
    for (char c : s)
      if (c != ' ' || r.empty() || r.back() != ' ') r += c;
    return r;
  };
  text = words(text);
  for (const char* want : {"ЗУ-2024/17", "Масштаб 1 : 500",
                           "Координаты левого верхнего угла X = 6010.00 Y = 9020.00 на планшете 2 3-6-13"})
    EXPECT_NE(text.find(Cp1251ToUtf8(want)), std::string::npos) << Cp1251ToUtf8(want) << "\n" << text;
}

}  // namespace
