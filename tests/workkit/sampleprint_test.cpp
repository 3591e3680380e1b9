// The sample work with the classifiers of the examples: the object's reports
// print the classifiers' texts, and no classifier is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "codepage.h"
#include "commandoutput.h"
#include "config.h"
#include "datatable.h"
#include "gdi.h"
#include "hod.h"
#include "landobject.h"
#include "objectjob.h"
#include "paintwnd.h"
#include "workfixture.h"

namespace {

class SamplePrint : public ProgramFrame {
 protected:
  void SetUp() override {
    ProgramFrame::SetUp();
    std::filesystem::copy_file(ORVENA_SAMPLE, Path("sample.jrn"));
    ChooseFile(Path("sample.jrn"));
    client->RouteCommand(24332);
    std::snprintf(JurnalConfig->ClassifierDir, sizeof JurnalConfig->ClassifierDir, "%s/", ORVENA_CLASSIFIERS);
  }
  void TearDown() override {
    SetPrintTarget("");
    if (client->IsWorkOpen()) {
      user.Answer(ModalKind::MessageBox, IDNO);
      client->RouteCommand(24339);
    }
    ProgramFrame::TearDown();
  }
};

TEST_F(SamplePrint, TheObjectsReportsShowTheClassifiersTexts) {
  ASSERT_TRUE(client->IsWorkOpen());
  TLandObjects& objects = kit->Work()->Objects;
  ASSERT_EQ(objects.Items.size(), 1u);
  TObject& object = *objects.Items[0];
  const std::string pdf = Path("object.pdf");
  SetPrintTarget(dir_.string(), pdf);
  TDC* job = client->BeginPrint("Объект");
  ASSERT_NE(job, nullptr);
  TObjectPrintDialogXfer choice(object);
  choice.PrintAcceptAkt = choice.PrintMarksAkt = 0;  // they ask for land users
  PrintObjectReports(object, client->Printing, *job, choice, [](void*) { return IDOK; }, 0);
  client->EndPrint(*job);
  EXPECT_TRUE(user.Asked().empty() || user.Asked().back().kind != ModalKind::MessageBox)
      << user.Asked().back().caption << ": " << user.Asked().back().text;
  const std::string text = Utf8ToCp1251(orvtest::CommandOutput("pdftotext '" + pdf + "' -"));
  const size_t missing = text.find("Не найдено");
  EXPECT_EQ(missing, std::string::npos) << Cp1251ToUtf8(text.substr(missing > 100 ? missing - 100 : 0, 400));
  for (const char* want : {"Кирпич", "Жилое", "Собственность", "Металлический штырь", "Деревянный столб",
                           "Под зданиями и сооружениями", "Общая площадь участка"})
    EXPECT_NE(text.find(want), std::string::npos) << Cp1251ToUtf8(want) << "\n" << Cp1251ToUtf8(text);
}

// A page of 200 x 287 mm.
struct Paper : TRecordingDC {
  int GetDeviceCaps(int index) const override {
    return index == HORZSIZE ? 200 : index == VERTSIZE ? 287 : TRecordingDC::GetDeviceCaps(index);
  }
};

// The top-left corners of the sheets of the whole base at 1:500, from their
// texts, in the order of printing.
std::vector<std::pair<double, double>> PrintedCorners(TPaintWindow& plan, const TDataTable& base) {
  Paper paper;
  plan.PrintPlan(paper, 500, int(std::ceil(base.MaxX)), int(std::floor(base.MinX)), int(std::ceil(base.MaxY)),
                 int(std::floor(base.MinY)));
  std::vector<std::pair<double, double>> corners;
  for (const TDrawCall& c : paper.CallsOf("DrawText")) {
    double x0 = 0, y0 = 0;
    if (std::sscanf(c.Text.c_str(), "Координаты левого верхнего угла X = %lf Y = %lf", &x0, &y0) == 2)
      corners.emplace_back(x0, y0);
  }
  return corners;
}

}  // namespace

// The sample's plan at 1:500 on pages of 200 x 287 mm: every parcel side,
// building side and traverse leg between points that are not source points
// lies, metre by metre, inside the frame of a printed sheet.
TEST_F(SamplePrint, EveryLineOfThePlanLiesOnAPrintedSheet) {
  ASSERT_TRUE(client->IsWorkOpen());
  TPaintWindow& plan = *kit->Work()->PlanWindow;
  const TDataTable& base = kit->Work()->Base;
  const int xTop = int(std::ceil(base.MaxX)), yLeft = int(std::floor(base.MinY));
  const std::vector<std::pair<double, double>> corners = PrintedCorners(plan, base);
  ASSERT_FALSE(corners.empty());
  const double l = 0.05, W = int(2000 * 0.8333333333333334), H = int(2870 * 0.8333333333333334);
  auto printed = [&](double X, double Y) {
    for (auto [x0, y0] : corners) {
      const double u = (Y - y0) / l + 100, v = (x0 - X) / l + 100;
      if (u >= 99 && u <= W + 1 && v >= 99 && v <= H + 1) return true;
    }
    return false;
  };
  // The lines, drawn once on a page whose corner is the area's.
  TRecordingDC lines;
  plan.DrawLinesOnSheet(lines, xTop, yLeft, l, false);
  int legs = 0;
  for (const TDrawCall& c : lines.CallsOf("LineTo")) {
    ++legs;
    const double u1 = c.Args[2], v1 = -c.Args[3], u2 = c.Args[0], v2 = -c.Args[1];
    const int steps = std::max(1, int(std::hypot(u2 - u1, v2 - v1) * l));
    for (int k = 0; k <= steps; ++k) {
      const double u = u1 + (u2 - u1) * k / steps, v = v1 + (v2 - v1) * k / steps;
      const double X = xTop - (v - 100) * l, Y = yLeft + (u - 100) * l;
      EXPECT_TRUE(printed(X, Y)) << "X " << X << " Y " << Y;
    }
  }
  EXPECT_GT(legs, 10);
}

// The traverse closed on a source point 3.1 km south-east instead of П1:
// its last leg runs over forty sheets where nothing else lies, and
// makes none of them; the plan prints the sheets it prints without it.
TEST_F(SamplePrint, AFarOrientationPointPrintsNoSheetsOfItsOwn) {
  ASSERT_TRUE(client->IsWorkOpen());
  TWork& work = *kit->Work();
  ASSERT_EQ(work.Book.Hods.size(), 1u);
  THod& hod = *work.Book.Hods[0];
  ASSERT_EQ(hod.Points.back(), "П1");
  const std::vector<std::pair<double, double>> without = PrintedCorners(*work.PlanWindow, work.Base);
  ASSERT_FALSE(without.empty());

  work.Base.AddPoint("ОР", 4100, 4370, pkSource);
  hod.Points.back() = "ОР";
  const std::vector<std::pair<double, double>> with = PrintedCorners(*work.PlanWindow, work.Base);
  EXPECT_EQ(with, without);
  // The far leg is still drawn where a sheet is printed: from 4 to П3 and
  // on towards the orientation point.
  TRecordingDC all, survey;
  work.PlanWindow->DrawLinesOnSheet(all, 6100, 2000, 0.05);
  work.PlanWindow->DrawLinesOnSheet(survey, 6100, 2000, 0.05, false);
  EXPECT_EQ(all.CallsOf("LineTo").size(), survey.CallsOf("LineTo").size() + 4);  // П1-П2-1, 4-П3-ОР
}
