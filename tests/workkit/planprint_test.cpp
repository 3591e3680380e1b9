// The plan's print command in the program: its dialog through the scripted
// user, and one print to PDF read back as text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "commandoutput.h"
#include "codepage.h"
#include "config.h"
#include "contouritems.h"
#include "frame.h"
#include "gdi.h"
#include "newfile.h"
#include "qtfixture.h"
#include "landobject.h"
#include "landobjects.h"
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

// A plan with nothing to print says so, in a box and the status bar, and
// writes no file: a work without points (nothing to choose either), and one
// of source points only (they are not printed).
TEST_F(PlanPrint, NothingToPrintIsSaidAndWritesNoFile) {
  std::string status;
  client->Printing.Status = [&status](const char* t) { status = t; };
  work->Base.DeletePoint("1");
  work->Base.DeletePoint("2");
  struct Case {
    const char* source;  // a source point added first, or none
    const char* said;
  };
  for (const Case& c : {Case{nullptr, "Нечего печатать: в работе нет точек."},
                        Case{"П1", "Нечего печатать: в области печати нет точек, кроме исходных пунктов."}}) {
    SCOPED_TRACE(c.said);
    if (c.source) {
      work->Base.AddPoint(c.source, 6010, 9020, pkSource);
      user.Answer(ModalKind::Dialog, IDOK);
    }
    user.Answer(ModalKind::MessageBox, IDOK);
    EXPECT_TRUE(work->PlanWindow->RouteCommand(119));
    ASSERT_EQ(user.Pending(), 0u);
    EXPECT_EQ(user.Asked().back().text, c.said);
    EXPECT_EQ(status, c.said);
    EXPECT_FALSE(client->Printing.InJob());
    EXPECT_FALSE(std::filesystem::exists(pdf));
  }
}

// While the plan prints the window says so: "Печатаю..." in the status bar
// as the job begins, as its dialog opens and again once it has gone, whatever
// a window said meanwhile, the windows painted
// then with no dialog on the screen, before the job's file is begun; a key
// pressed meanwhile is dropped, never taken after the print.
TEST_F(PlanPrint, WhileItPrintsTheWindowSaysSoAndTakesNoKey) {
  auto* status = new TStatusBar(frame);
  frame->Insert(*status, TDecoratedMDIFrame::Bottom);
  struct Painted {
    std::string status;
    bool dialogShown, fileBegun;
  };
  std::vector<Painted> painted;
  bool answered = false;
  client->Printing.Paint = [&] {
    bool shown = false;
    for (QWidget* w : QApplication::topLevelWidgets()) shown = shown || (qobject_cast<QDialog*>(w) && w->isVisible());
    if (answered) painted.push_back({status->GetText(), shown, !LeftNewFiles(pdf).empty() || std::filesystem::exists(pdf)});
    TApplication::PaintWithoutInput();
    // A window's own text takes the status bar once the job has begun.
    if (!answered) status->SetText("Площадь 100 кв.м");
  };
  std::string atDialog;
  // A key pressed on the main window as the dialog closes reaches it
  // neither during the print nor after it.
  struct TKeysSeen : QObject {
    int seen = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      seen += e->type() == QEvent::KeyPress;
      return false;
    }
  } keys;
  QWidget* main = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (TWindow::FromNative(w) == frame && !w->parentWidget()) main = w;
  ASSERT_NE(main, nullptr);
  main->installEventFilter(&keys);
  user.Answer(ModalKind::Dialog, [&](ModalRequest&) {
    atDialog = status->GetText();
    // And again while the dialog is up.
    status->SetText("Площадь 100 кв.м");
    QCoreApplication::postEvent(main, new QKeyEvent(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier));
    answered = true;
    return int(IDOK);
  });
  EXPECT_TRUE(work->PlanWindow->RouteCommand(119));
  orvtest::Pump();
  main->removeEventFilter(&keys);
  EXPECT_EQ(keys.seen, 0);
  ASSERT_EQ(user.Pending(), 0u);
  EXPECT_EQ(atDialog, "Печатаю...");
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.front().status, "Печатаю...");
  EXPECT_FALSE(painted.front().dialogShown);
  EXPECT_FALSE(painted.front().fileBegun);
  EXPECT_EQ(status->GetText().rfind("Готов.", 0), 0u) << Cp1251ToUtf8(status->GetText());
  EXPECT_TRUE(std::filesystem::exists(pdf));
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

// The first sheet at 1:500 of an area whose north edge runs one metre above
// a building: the building's corner names stand under the sheet's top, a
// long name next to its east side, and a parcel runs on eastwards onto the
// next sheet. The sheet's texts stand above the frame, and the plan inside it.
TEST_F(PlanPrint, NothingOfThePlanCrossesTheSheetsTextsOrItsFrame) {
  for (auto [name, x, y] : {std::tuple{"Д1", 6009.6, 9030.0}, {"Д2", 6009.6, 9040.5}, {"Д3", 6000.0, 9040.5},
                            {"Д4", 6000.0, 9030.0}, {"ВОСТОЧНЫЙ-КРАЙ", 5950.0, 9097.0},
                            {"У1", 5990.0, 9090.0}, {"У2", 5990.0, 9150.0}, {"У3", 5980.0, 9150.0}})
    work->Base.AddPoint(name, x, y, pkUser);
  TObject* object = work->Objects.NewObject(lkNone, -1, 0);
  auto* house = new THouse(object->Client, 0, object, 0);
  house->Points = {"Д1", "Д2", "Д3", "Д4"};
  object->Houses.push_back(house);
  object->HouseCount = 1;
  auto* parcel = new TCatalog(object->Client, 0, object, 0);
  parcel->Points = {"У1", "У2", "У3"};
  object->Catalogs.push_back(parcel);
  object->CatalogCount = 1;
  user.Answer(ModalKind::Dialog, IDOK);
  ASSERT_TRUE(work->PlanWindow->RouteCommand(119));
  ASSERT_TRUE(std::filesystem::exists(pdf));

  // The frame of an A4 sheet less 5 mm a side, in points from the paper's
  // corner: 10 mm in from the printable area to five sixths of it.
  const double mm = 72 / 25.4, edge = PdfMarginPoints;
  const double left = edge + 10 * mm, top = edge + 10 * mm;
  const double right = edge + 165.8 * mm, bottom = edge + 238.3 * mm;
  std::vector<orvtest::TPdfWord> names, header;
  for (const auto& w : orvtest::PdfWords(pdf)) {
    if (w.Page != 1) continue;
    const bool sheetText = w.YMax <= top + 1 || w.YMin >= bottom - 1;
    (sheetText ? header : names).push_back(w);
  }
  for (const char* want : {"Д1", "Д2", "Д3", "Д4", "ВОСТОЧНЫЙ-КРАЙ", "У1", "1"}) {
    const bool found = std::any_of(names.begin(), names.end(), [&](const auto& w) { return w.Text == Cp1251ToUtf8(want); });
    EXPECT_TRUE(found) << Cp1251ToUtf8(want);
  }
  for (const auto& w : names)
    EXPECT_TRUE(w.XMin >= left - 1 && w.XMax <= right + 1 && w.YMin >= top - 1 && w.YMax <= bottom + 1)
        << w.Text << " at " << w.XMin << "," << w.YMin << " - " << w.XMax << "," << w.YMax;
  EXPECT_TRUE(std::any_of(header.begin(), header.end(), [](const auto& w) { return w.Text == Cp1251ToUtf8("ЗУ-2024/17"); }));
  EXPECT_TRUE(std::any_of(header.begin(), header.end(),
                          [](const auto& w) { return w.Text == Cp1251ToUtf8("Координаты"); }));

  // Nothing drawn in the strip right of the frame, away from its corner
  // crosses: the parcel's sides stop at the frame.
  const std::filesystem::path png = Path("sheet");
  orvtest::CommandOutput("pdftoppm -f 1 -l 1 -r 50 -gray -aa no -aaVector no '" + pdf + "' '" + png.string() + "'");
  std::filesystem::path page;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (e.path().extension() == ".pgm") page = e.path();
  ASSERT_FALSE(page.empty());
  std::ifstream in(page, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  const std::string pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(pixels.size(), size_t(w) * size_t(h));
  const double px = 50.0 / 72;  // pixels per point
  int dark = 0;
  for (int y = int((top + 15 * mm) * px); y < int((bottom - 15 * mm) * px); ++y)
    for (int x = int(right * px) + 2; x < int((right + 8 * mm) * px); ++x)
      if (static_cast<unsigned char>(pixels[size_t(y) * size_t(w) + size_t(x)]) < 128) ++dark;
  EXPECT_EQ(dark, 0);
}

}  // namespace
