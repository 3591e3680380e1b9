// The sample work with the classifiers of the examples: the object's reports
// print the classifiers' texts, and no classifier is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "codepage.h"
#include "commandoutput.h"
#include "config.h"
#include "datatable.h"
#include "filesizelimit.h"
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

// The lines of the plan at 1:500 that no printed sheet of the whole base
// holds: the parcel and building sides and the traverse legs but those
// between two source points, walked metre by metre; the count of lines
// walked in `lines`.
std::vector<std::pair<double, double>> OffTheSheets(TPaintWindow& plan, const TDataTable& base, int& lines) {
  const std::vector<std::pair<double, double>> corners = PrintedCorners(plan, base);
  const double l = 0.05, W = int(2000 * 0.8333333333333334), H = int(2870 * 0.8333333333333334);
  auto printed = [&](double X, double Y) {
    for (auto [x0, y0] : corners) {
      const double u = (Y - y0) / l + 100, v = (x0 - X) / l + 100;
      if (u >= 99 && u <= W + 1 && v >= 99 && v <= H + 1) return true;
    }
    return false;
  };
  auto source = [&](double X, double Y) {
    for (int i = 0; i < base.Count; ++i)
      if (base.Points[i].Kind == pkSource && std::hypot(base.Points[i].X - X, base.Points[i].Y - Y) < 0.1)
        return true;
    return false;
  };
  // Every line, drawn once on a page whose corner is the area's.
  const int xTop = int(std::ceil(base.MaxX)), yLeft = int(std::floor(base.MinY));
  TRecordingDC page;
  plan.DrawLinesOnSheet(page, xTop, yLeft, l);
  auto plane = [&](double u, double v) { return std::pair{xTop - (v - 100) * l, yLeft + (u - 100) * l}; };
  std::vector<std::pair<double, double>> off;
  lines = 0;
  for (const TDrawCall& c : page.CallsOf("LineTo")) {
    const double u1 = c.Args[2], v1 = -c.Args[3], u2 = c.Args[0], v2 = -c.Args[1];
    const auto [X1, Y1] = plane(u1, v1);
    const auto [X2, Y2] = plane(u2, v2);
    if (source(X1, Y1) && source(X2, Y2)) continue;
    ++lines;
    const int steps = std::max(1, int(std::hypot(u2 - u1, v2 - v1) * l));
    for (int k = 0; k <= steps; ++k) {
      const auto [X, Y] = plane(u1 + (u2 - u1) * k / steps, v1 + (v2 - v1) * k / steps);
      if (!printed(X, Y)) off.emplace_back(X, Y);
    }
  }
  return off;
}

}  // namespace

// The sample's plan at 1:500 on pages of 200 x 287 mm, and the sample with
// a first traverse side of 300 m from a source station west of the rest:
// every parcel side, building side and measured traverse side (the first
// and the last, from and to source stations, included) lies, metre by
// metre, inside the frame of a printed sheet.
TEST_F(SamplePrint, EveryLineOfThePlanLiesOnAPrintedSheet) {
  ASSERT_TRUE(client->IsWorkOpen());
  TWork& work = *kit->Work();
  ASSERT_EQ(work.Book.Hods.size(), 1u);
  THod& hod = *work.Book.Hods[0];
  ASSERT_EQ(hod.Points[1], "П2");
  for (const char* station : {"П2", "Д"}) {
    if (std::string(station) == "Д") {
      work.Base.AddPoint("Д", 6010, 1820, pkSource);  // 300 m west of 1
      hod.Points[1] = "Д";
    }
    int lines = 0;
    const std::vector<std::pair<double, double>> off = OffTheSheets(*work.PlanWindow, work.Base, lines);
    EXPECT_GT(lines, 10) << Cp1251ToUtf8(station);
    EXPECT_TRUE(off.empty()) << Cp1251ToUtf8(station) << ": " << off.size() << " m off the sheets, first at X "
                             << off[0].first << " Y " << off[0].second;
  }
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
  // The far leg is still drawn where a sheet is printed, as is the
  // orientation П1-П2 at the traverse's start.
  TRecordingDC all, survey;
  work.PlanWindow->DrawLinesOnSheet(all, 6100, 2000, 0.05);
  work.PlanWindow->DrawLinesOnSheet(survey, 6100, 2000, 0.05, false);
  EXPECT_EQ(all.CallsOf("LineTo").size(), survey.CallsOf("LineTo").size() + 2);  // П1-П2, П3-ОР
}

// Past the file-size limit the plan (F5 in its window) and the traverse
// statement are not written: each says so with its file and the reason in a
// box, the status bar and the work's messages, and leaves no file, whole or
// in part.
TEST_F(SamplePrint, AReportThatCannotBeWrittenSaysSoAndLeavesNoFile) {
  ASSERT_TRUE(client->IsWorkOpen());
  TWork& work = *kit->Work();
  std::string status;
  client->Printing.Status = [&status](const char* t) { status = t; };
  struct Report {
    const char* file;
    bool dialog;  // asks its choices first
    std::function<void()> print;
  };
  const Report reports[] = {{"plan.pdf", true, [&] { work.PlanWindow->RouteCommand(119); }},
                            {"traverse.pdf", false, [&] {
                               TDC* job = client->BeginPrint("Теодолитный ход");
                               ASSERT_NE(job, nullptr);
                               work.Book.Hods[0]->Print(*job);
                               client->EndPrint(*job);
                             }}};
  for (const auto& [name, dialog, print] : reports) {
    SCOPED_TRACE(name);
    const std::string pdf = Path(name);
    if (dialog) user.Answer(ModalKind::Dialog, IDOK);
    SetPrintTarget(dir_.string(), pdf);
    user.Answer(ModalKind::MessageBox, IDOK);
    {
      orvtest::FileSizeLimit limit(4096);
      print();
    }
    SetPrintTarget("");
    EXPECT_EQ(user.Pending(), 0u);
    const std::string line =
        "Не удалось записать отчёт в файл " + Utf8ToCp1251(pdf) + ": превышен предел размера файла, заданный для процесса программы (4096 байт)";
    ASSERT_FALSE(user.Asked().empty());
    EXPECT_EQ(user.Asked().back().text, line);
    EXPECT_EQ(status, line);
    ASSERT_GT(work.Log.Count(), 0);
    EXPECT_EQ(work.Log.Text(work.Log.Count() - 1), line);
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      EXPECT_EQ(e.path().filename().string().find(".pdf"), std::string::npos) << e.path();
  }
}
