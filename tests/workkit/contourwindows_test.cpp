// The windows of parcels and buildings of the sample work, typed into with
// real keys: the table, the area and the status bar follow every edit, undo
// and redo; typed coordinates go into the base and come out again with their
// undo; a point deleted from the base leaves the rows that name it. Every
// case ends with the work saved and opened again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contour.h"
#include "contouritems.h"
#include "contourwnd.h"
#include "hodwnd.h"
#include "page.h"
#include "pagewnd.h"
#include "exchangecmds.h"
#include "frame.h"
#include "landobject.h"
#include "messages.h"
#include "samplekeys.h"

namespace {

using orvtest::Pump;

class ContourWindows : public SampleKeys {
 protected:
  void Prepare() override { PrepareMainWindow(); }
  TObject& Object() { return *Work().Objects.Items.at(0); }
  TCatalog& Parcel() { return *Object().Catalogs.at(0); }
  THouse& Building() { return *Object().Houses.at(0); }
  TTabula& GridOf(TWindowsShell& item) { return *dynamic_cast<TGridItemWindow*>(item.Window)->Grid; }
  void Undo() { Key(Qt::Key_Backspace, Qt::AltModifier); }
  void Redo() { Key(Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier); }
  // The cell's text replaced by `text` (the edit opens with the caret after
  // the old one).
  void Retype(const char* text) {
    Key(Qt::Key_F2);
    Key(Qt::Key_Home);
    Key(Qt::Key_End, Qt::ShiftModifier);
    Type(text);
  }
  // `text` typed into cell (col, row) of `grid`, then Enter.
  void TypeAt(TTabula& grid, int col, int row, const char* text) {
    grid.SetCurPos(col, row);
    Type(text);
    Key(Qt::Key_Return);
  }
  // A row N1 inserted above the parcel's row 4; its grid.
  TTabula& InsertN1() {
    TTabula& grid = GridAt(Parcel(), 0, 4);
    Key(Qt::Key_Insert);
    TypeAt(grid, 0, 4, "N1");
    EXPECT_EQ(Parcel().Points[4], "N1");
    return grid;
  }
  std::string Status() { return statusBar->GetText(); }
  std::string AreaText(double area) { return FormatText("Площадь контура составляет %.2f кв.м.", area); }
  const TDataPoint* Point(const char* name) {
    const int at = Work().Base.FindPoint(name);
    return at < 0 ? nullptr : &Work().Base.Points[at];
  }
  // The five computed columns of every row, as the grid shows them.
  std::vector<std::vector<std::string>> Table(TTabula& grid) {
    std::vector<std::vector<std::string>> table;
    for (int col = 1; col <= 5; ++col) table.push_back(Column(grid, col));
    return table;
  }
  // The X and Y cells of every row show what the base holds for its point.
  void ExpectCoordinatesOfTheBase(TCHBase& contour) {
    TTabula& grid = GridOf(contour);
    for (size_t row = 0; row < contour.Points.size(); ++row) {
      std::string name = contour.Points[row];
      if (!name.empty() && name[0] == '@') name.erase(0, 1);
      const TDataPoint* p = name.empty() ? nullptr : Point(name.c_str());
      EXPECT_STREQ(grid.GetData(4, int(row)), p ? TLinear(p->X).AsString() : "") << name;
      EXPECT_STREQ(grid.GetData(5, int(row)), p ? TLinear(p->Y).AsString() : "") << name;
    }
  }
  // How many questions were asked so far.
  size_t Asked() { return user.Asked().size(); }
  void ImportNxy(const char* content, int questions) {
    const std::string list = Path("moved.nxy");
    FILE* f = std::fopen(list.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(content, f);
    std::fclose(f);
    ChooseFile(list);
    for (int i = 0; i < questions; ++i) user.Answer(ModalKind::MessageBox, IDYES);
    client->RouteCommand(218);
    Pump();
  }
  void DeleteFromTheBase(const char* name) {
    user.Answer(ModalKind::InputDialog, [name](ModalRequest& r) {
      static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4090)->SetText(name);
      return IDOK;
    });
    Work().BaseWindow->RouteCommand(112);
    Pump();
  }
  // The work opened again as the file holds it, nothing saved.
  void Reopen() {
    user.Answer(ModalKind::MessageBox, IDNO);
    client->RouteCommand(24339);
    ASSERT_FALSE(client->IsWorkOpen());
    Open();
  }
  // A coordinate of (col, row) of the item's grid retyped, the base's
  // question answered Да.
  void RetypeAsked(TWindowsShell& item, int col, int row, const char* text) {
    GridAt(item, col, row);
    Retype(text);
    user.Answer(ModalKind::MessageBox, IDYES);
    Key(Qt::Key_Return);
  }
  // The parcel makes N1 at (6060, 2170) in a row inserted above its row 4,
  // the building names it in a row inserted above its row 2 and moves it to
  // Y 2180; the parcel's undo finds N1 changed, and the user keeps it there
  // (Нет).
  void LeaveN1ToTheBuilding() {
    TTabula& parcel = InsertN1();
    TypeAt(parcel, 4, 4, "6060");
    TypeAt(parcel, 5, 4, "2170");
    TTabula& building = GridAt(Building(), 0, 2);
    Key(Qt::Key_Insert);
    TypeAt(building, 0, 2, "N1");
    RetypeAsked(Building(), 5, 2, "2180");
    ASSERT_NE(Point("N1"), nullptr);
    ASSERT_EQ(Point("N1")->Y, 2180.0);
    UndoIn(Parcel(), 5, 4, 1, IDNO);
    ASSERT_NE(Point("N1"), nullptr);
    ASSERT_EQ(Point("N1")->Y, 2180.0);
  }
  void AddToTheBase(const char* name, const char* x, const char* y, int questions) {
    user.Answer(ModalKind::Dialog, [=](ModalRequest& r) {
      auto* d = static_cast<TDialog*>(r.object);
      d->ControlAs<TEdit>(4101)->SetText(name);
      d->ControlAs<TEdit>(4102)->SetText(x);
      d->ControlAs<TEdit>(4103)->SetText(y);
      return IDOK;
    });
    for (int i = 0; i < questions; ++i) user.Answer(ModalKind::MessageBox, IDYES);
    Work().BaseWindow->RouteCommand(113);
    Pump();
  }
  // An undo in the item's window, its questions answered `answer`.
  void UndoIn(TWindowsShell& item, int col, int row, int questions = 0, int answer = IDYES) {
    GridAt(item, col, row);
    for (int i = 0; i < questions; ++i) user.Answer(ModalKind::MessageBox, answer);
    Undo();
  }
  // The parcel moves К7-3 to X 6060; the building names it in a row
  // inserted above Дом-3 and pastes Дом-4's coordinate of column `col`
  // (4: X, 5: Y) onto it (Да).
  void PasteDom4OntoK73(int col) {
    RetypeAsked(Parcel(), 4, 2, "6060");
    TTabula& building = GridAt(Building(), 0, 2);
    Key(Qt::Key_Insert);
    TypeAt(building, 0, 2, "К7-3");
    GridAt(Building(), col, 4);
    ASSERT_EQ(Building().Points[4], "Дом-4");
    Key(Qt::Key_Insert, Qt::ControlModifier);
    GridAt(Building(), col, 2);
    user.Answer(ModalKind::MessageBox, IDYES);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    const TDataPoint& dom4 = *Point("Дом-4");
    ASSERT_EQ(col == 4 ? Point("К7-3")->X : Point("К7-3")->Y, col == 4 ? dom4.X : dom4.Y);
  }
  // The parcel copies the X of К7-3 and К7-4 (rows 2 and 3) and pastes it
  // onto К7-1 and К7-2 (Да to both of the base's questions).
  void PasteXOfK73AndK74OntoK71AndK72() {
    TTabula& grid = GridAt(Parcel(), 4, 2);
    grid.SelectSomeCell(TPoint(4, 2), TPoint(4, 3));
    Key(Qt::Key_Insert, Qt::ControlModifier);
    GridAt(Parcel(), 4, 0);
    user.Answer(ModalKind::MessageBox, IDYES);
    user.Answer(ModalKind::MessageBox, IDYES);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
  }
  const std::string leftAlone = "Точка К7-3 оставлена как есть: она изменена после этого шага";
  const std::string leftAloneByRedo = "Точка К7-3 оставлена как есть: она изменена после отмены этого шага";
  // The questions asked since `since` that name К7-3 changed after a step.
  size_t AskedChanged(size_t since) {
    static const std::string changed = "Точка К7-3 изменена после этого шага: ";
    size_t n = 0;
    for (size_t q = since; q < user.Asked().size(); ++q)
      if (user.Asked()[q].text.compare(0, changed.size(), changed) == 0) ++n;
    return n;
  }
  // The parcel moves К7-3 to X 6060, the building names it in a row
  // inserted above Дом-3 and moves it to 6070; the parcel's undo finds it
  // changed and the user keeps it (Нет); the building moves it to 6080; the
  // parcel's redo finds it changed since the undo, and the user keeps it
  // again.
  void TypeK73InTurns() {
    RetypeAsked(Parcel(), 4, 2, "6060");
    TTabula& building = GridAt(Building(), 0, 2);
    Key(Qt::Key_Insert);
    TypeAt(building, 0, 2, "К7-3");
    RetypeAsked(Building(), 4, 2, "6070");
    const size_t asked = Asked();
    UndoIn(Parcel(), 4, 2, 1, IDNO);
    EXPECT_EQ(AskedChanged(asked), 1u);
    EXPECT_EQ(Asked(), asked + 1);
    EXPECT_EQ(Point("К7-3")->X, 6070.0);
    EXPECT_EQ(Status(), leftAlone);
    RetypeAsked(Building(), 4, 2, "6080");
    GridAt(Parcel(), 4, 2);
    user.Answer(ModalKind::MessageBox, IDNO);
    Redo();
    EXPECT_EQ(Asked(), asked + 3);
    EXPECT_EQ(Point("К7-3")->X, 6080.0);
    EXPECT_EQ(Status(), leftAloneByRedo);
  }
};

// Corners typed each with Enter: the empty row Enter leaves below the last
// one is no corner, so the fourth gives the area; a deleted corner gives the
// triangle's, and a contour that cannot be computed says why instead of
// showing an area it no longer has.
TEST_F(ContourWindows, CornersTypedWithEnterComputeAsTheyCome) {
  Object().Show();
  Pump();
  user.Answer(ModalKind::Dialog, IDOK);
  Object().Window->Command(101);  // "Новый участок..."
  Pump();
  ASSERT_EQ(Object().Catalogs.size(), 2u);
  TCatalog& parcel = *Object().Catalogs.back();
  TTabula& grid = GridAt(parcel, 0, 0);
  const char* corners[] = {"К7-1", "К7-2", "К7-3", "К7-4"};
  for (const char* corner : corners) {
    Type(corner);
    Key(Qt::Key_Return);
  }
  ASSERT_EQ(parcel.Points, (std::vector<std::string>{"К7-1", "К7-2", "К7-3", "К7-4", ""}));
  EXPECT_EQ(parcel.Computed, 1);
  EXPECT_NEAR(parcel.Area, 1500, 1e-6);
  EXPECT_EQ(Status(), AreaText(1500));
  EXPECT_STREQ(grid.GetData(3, 0), "30.00");
  EXPECT_STREQ(grid.GetData(3, 3), "50.00");
  EXPECT_STREQ(grid.GetData(3, 4), "");

  grid.SetCurPos(0, 1);
  Key(Qt::Key_Delete, Qt::AltModifier);
  ASSERT_EQ(parcel.Points, (std::vector<std::string>{"К7-1", "К7-3", "К7-4", ""}));
  EXPECT_NEAR(parcel.Area, 750, 1e-6);
  EXPECT_EQ(Status(), AreaText(750));

  Key(Qt::Key_Delete, Qt::AltModifier);  // two corners are left
  EXPECT_EQ(parcel.Computed, 0);
  EXPECT_EQ(Status(), "В контуре меньше трех точек");
  EXPECT_EQ(Column(grid, 3), std::vector<std::string>(3, ""));
  Undo();
  EXPECT_EQ(parcel.Computed, 1);
  EXPECT_EQ(Status(), AreaText(750));

  // An empty row between corners is named by its number.
  grid.SetCurPos(0, 1);
  Key(Qt::Key_Insert);
  ASSERT_EQ(parcel.Points, (std::vector<std::string>{"К7-1", "", "К7-3", "К7-4", ""}));
  EXPECT_EQ(parcel.Computed, 0);
  EXPECT_EQ(Status(), "Нет номера точки в строке 2");
  EXPECT_EQ(parcel.ComputeProblem(), "нет номера точки в строке 2");
  Undo();
  EXPECT_EQ(Status(), AreaText(750));

  // Del deletes the row under the cursor, as "Удалить" of the menu says:
  // here the empty row that Enter left below the corners.
  grid.SetCurPos(0, 3);
  Key(Qt::Key_Delete);
  ASSERT_EQ(parcel.Points, (std::vector<std::string>{"К7-1", "К7-3", "К7-4"}));
  EXPECT_EQ(Status(), AreaText(750));

  SaveAndReopen();
  TCatalog& again = *Object().Catalogs.back();
  EXPECT_EQ(again.Points, (std::vector<std::string>{"К7-1", "К7-3", "К7-4"}));
  EXPECT_EQ(again.Compute(), 1);
  EXPECT_NEAR(again.Area, 750, 1e-6);
}

// A corner retyped, then undone and redone: each step leaves the table, the
// status bar and the area those of the contour the window shows.
TEST_F(ContourWindows, UndoAndRedoComputeTheContourShown) {
  TTabula& grid = GridAt(Parcel(), 0, 0);
  const auto before = Table(grid);
  const double area = Parcel().Area;
  ASSERT_NEAR(area, 1702.29, 0.005);
  Retype("2");
  Key(Qt::Key_Tab);
  ASSERT_EQ(Parcel().Points[0], "2");
  const auto retyped = Table(grid);
  EXPECT_NEAR(Parcel().Area, 21783.93, 0.005);
  Undo();
  EXPECT_EQ(Parcel().Points[0], "К7-1");
  EXPECT_EQ(Table(grid), before);
  EXPECT_NEAR(Parcel().Area, area, 1e-9);
  EXPECT_EQ(Status(), AreaText(area));
  Redo();
  EXPECT_EQ(Parcel().Points[0], "2");
  EXPECT_EQ(Table(grid), retyped);
  EXPECT_EQ(Status(), AreaText(Parcel().Area));
  Undo();

  // A deleted corner comes back with the area of the whole contour.
  grid.SetCurPos(0, 1);
  Key(Qt::Key_Delete, Qt::AltModifier);
  EXPECT_LT(Parcel().Area, area - 1);
  Undo();
  EXPECT_EQ(Table(grid), before);
  EXPECT_NEAR(Parcel().Area, area, 1e-9);
  EXPECT_EQ(Status(), AreaText(area));

  SaveAndReopen();
  EXPECT_EQ(Parcel().Points, (std::vector<std::string>{"К7-1", "К7-2", "К7-3", "К7-4", "@К7-5"}));
  EXPECT_EQ(Parcel().Compute(), 1);
  EXPECT_NEAR(Parcel().Area, area, 1e-9);
}

// X and Y typed for a point the base lacks: the point enters the base with
// its second coordinate, and two undos take it out again and leave both
// cells as they were. A coordinate retyped before its point is whole comes
// back as it was first typed.
TEST_F(ContourWindows, UndoOfTheCoordinatesThatMadeAPointTakesItOut) {
  TTabula& grid = InsertN1();
  TypeAt(grid, 4, 4, "1000");
  grid.SetCurPos(4, 4);
  Retype("1005");
  Key(Qt::Key_Return);
  EXPECT_STREQ(grid.GetData(4, 4), "1005");
  Undo();
  EXPECT_STREQ(grid.GetData(4, 4), "1000");
  Redo();
  EXPECT_STREQ(grid.GetData(4, 4), "1005");
  EXPECT_EQ(Point("N1"), nullptr);

  TypeAt(grid, 5, 4, "2150");
  const TDataPoint* n1 = Point("N1");
  ASSERT_NE(n1, nullptr);
  EXPECT_EQ(n1->X, 1005.0);
  EXPECT_EQ(n1->Y, 2150.0);
  Undo();
  EXPECT_EQ(Point("N1"), nullptr);
  EXPECT_STREQ(grid.GetData(5, 4), "");
  Undo();
  EXPECT_STREQ(grid.GetData(4, 4), "1000");
  EXPECT_EQ(Point("N1"), nullptr);
  // Redone, the point comes back whole.
  Redo();
  Redo();
  n1 = Point("N1");
  ASSERT_NE(n1, nullptr);
  EXPECT_EQ(n1->Y, 2150.0);
  Undo();
  Undo();
  Undo();
  EXPECT_EQ(Point("N1"), nullptr);
  EXPECT_STREQ(grid.GetData(4, 4), "");
  EXPECT_STREQ(grid.GetData(5, 4), "");

  SaveAndReopen();
  EXPECT_EQ(Point("N1"), nullptr);
  EXPECT_EQ(Parcel().Points[4], "N1");
}

// The typing that made a point undone takes it out of the base though the
// building names it: the building's row, which only named the number, waits
// for its point again as before. Redo brings the point back to both.
TEST_F(ContourWindows, UndoTakesOutAMadePointThatAnotherContourOnlyNames) {
  TTabula& building = GridAt(Building(), 0, 0);
  Retype("N1");
  Key(Qt::Key_Return);
  ASSERT_EQ(Building().Points[0], "N1");
  TTabula& grid = InsertN1();
  TypeAt(grid, 4, 4, "1000");
  TypeAt(grid, 5, 4, "2000");
  ASSERT_NE(Point("N1"), nullptr);
  ASSERT_STREQ(building.GetData(4, 0), TLinear(1000.0).AsString());
  Undo();
  EXPECT_EQ(Point("N1"), nullptr);
  EXPECT_STREQ(grid.GetData(4, 4), "1000");
  EXPECT_STREQ(grid.GetData(5, 4), "");
  EXPECT_STREQ(building.GetData(4, 0), "");
  EXPECT_STREQ(building.GetData(5, 0), "");
  Redo();
  ASSERT_NE(Point("N1"), nullptr);
  EXPECT_EQ(Point("N1")->Y, 2000.0);
  ExpectCoordinatesOfTheBase(Building());
  SaveAndReopen();
  EXPECT_NE(Point("N1"), nullptr);
}

// A corner's row deleted, its point moved by an import, the deletion undone:
// the row comes back showing where the point is now, and nothing is asked.
// A typed coordinate of a point of the user's undone asks once.
TEST_F(ContourWindows, UndoOfADeletedRowKeepsThePointWhereItIs) {
  TTabula& grid = GridAt(Parcel(), 0, 2);
  Key(Qt::Key_Delete, Qt::AltModifier);
  ASSERT_EQ(Parcel().Points[2], "К7-4");
  ImportNxy("К7-3 6055.00 2175.00\r\n", 1);
  ASSERT_EQ(Point("К7-3")->X, 6055.0);
  GridAt(Parcel(), 0, 0);
  const size_t asked = Asked();
  Undo();
  EXPECT_EQ(Asked(), asked);
  EXPECT_EQ(Parcel().Points[2], "К7-3");
  EXPECT_EQ(Point("К7-3")->X, 6055.0);
  EXPECT_EQ(Point("К7-3")->Y, 2175.0);
  ExpectCoordinatesOfTheBase(Parcel());
  EXPECT_EQ(Parcel().Computed, 1);
  EXPECT_EQ(Status(), AreaText(Parcel().Area));

  grid.SetCurPos(4, 2);
  Retype("6060");
  user.Answer(ModalKind::MessageBox, IDYES);
  Key(Qt::Key_Return);
  ASSERT_EQ(Asked(), asked + 1);
  ASSERT_EQ(Point("К7-3")->X, 6060.0);
  user.Answer(ModalKind::MessageBox, IDYES);
  Undo();
  EXPECT_EQ(Asked(), asked + 2);
  EXPECT_EQ(Point("К7-3")->X, 6055.0);
  EXPECT_EQ(Point("К7-3")->Y, 2175.0);
  ExpectCoordinatesOfTheBase(Parcel());

  SaveAndReopen();
  EXPECT_EQ(Point("К7-3")->X, 6055.0);
  EXPECT_EQ(Point("К7-3")->Y, 2175.0);
}

// A point deleted from the base while a parcel and a building that name it
// are open: their rows show no coordinates of it, every other row those of
// the base, and the status bar names the point. An arc's middle point is
// named with its parcel like any corner.
TEST_F(ContourWindows, APointDeletedFromTheBaseLeavesTheContours) {
  GridAt(Parcel(), 0, 0);
  GridAt(Building(), 0, 0);
  const struct {
    const char* point;
    TCHBase* contour;
    const char* users;
  } cases[] = {{"К7-2", &Parcel(), "Объект № 1 - Участок № 1"},
               {"К7-5", &Parcel(), "Объект № 1 - Участок № 1"},
               {"Угол1", &Building(), "Точка стояния - 1; Объект № 1 - Здание № 1"}};
  const TMessageLog& log = Work().Log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    const int lines = log.Count();
    DeleteFromTheBase(c.point);
    ASSERT_EQ(Point(c.point), nullptr);
    ExpectCoordinatesOfTheBase(*c.contour);
    EXPECT_EQ(Column(GridOf(*c.contour), 3), std::vector<std::string>(c.contour->Points.size(), ""));
    ASSERT_EQ(log.Count(), lines + 1);
    EXPECT_EQ(log.Text(lines), std::string("Точка ") + c.point + " удалена из базы, а её используют: " + c.users);
  }
  SaveAndReopen();
  Parcel().Show();
  Pump();
  ExpectCoordinatesOfTheBase(Parcel());
  EXPECT_EQ(Parcel().ComputeProblem(), "нет координат точки К7-2");
}

// A coordinate typed beside one of ten digits before the point: the other
// keeps the value the base holds, to the centimetre, and the cell shows it
// whole; so it does after undo. Parcels and buildings alike.
TEST_F(ContourWindows, ACoordinateTypedKeepsTheOtherAsTheBaseHoldsIt) {
  const struct {
    TCHBase* contour;
    int row;
    const char* point;
  } cases[] = {{&Parcel(), 2, "К7-3"}, {&Building(), 2, "Дом-3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    const double x = Point(c.point)->X;
    user.Answer(ModalKind::MessageBox, IDYES);
    ASSERT_TRUE(Work().Base.AddPoint(c.point, x, 12342120.07, pkUser));
    TTabula& grid = GridAt(*c.contour, 4, c.row);
    c.contour->RefreshWindow();
    ASSERT_STREQ(grid.GetData(5, c.row), "12342120.07");
    Retype("6051");
    user.Answer(ModalKind::MessageBox, IDYES);
    Key(Qt::Key_Return);
    ASSERT_FALSE(user.Asked().empty());
    EXPECT_NE(user.Asked().back().text.find("новые координаты - X = 6051.00 Y = 12342120.07"), std::string::npos);
    EXPECT_EQ(Point(c.point)->X, 6051.0);
    EXPECT_EQ(Point(c.point)->Y, 12342120.07);
    EXPECT_STREQ(grid.GetData(5, c.row), "12342120.07");
    user.Answer(ModalKind::MessageBox, IDYES);
    Undo();
    EXPECT_EQ(Point(c.point)->X, x);
    EXPECT_EQ(Point(c.point)->Y, 12342120.07);
    ExpectCoordinatesOfTheBase(*c.contour);
  }
  SaveAndReopen();
  EXPECT_EQ(Point("К7-3")->Y, 12342120.07);
  EXPECT_EQ(Point("Дом-3")->Y, 12342120.07);
}

// Undo takes back what its own step did to the base, and only that. A
// coordinate typed for a new corner only waited for the other one: the
// point that came in by an import since stays where the import put it.
TEST_F(ContourWindows, UndoLeavesAPointItsTypingDidNotMake) {
  TTabula& grid = InsertN1();
  TypeAt(grid, 4, 4, "6060");
  ASSERT_EQ(Point("N1"), nullptr);
  ImportNxy("N1 6070.00 2170.00\r\n", 0);
  ASSERT_NE(Point("N1"), nullptr);
  GridAt(Parcel(), 4, 4);
  Undo();
  ASSERT_NE(Point("N1"), nullptr);
  EXPECT_EQ(Point("N1")->X, 6070.0);
  EXPECT_EQ(Point("N1")->Y, 2170.0);
  ExpectCoordinatesOfTheBase(Parcel());
  Redo();
  ASSERT_NE(Point("N1"), nullptr);
  EXPECT_EQ(Point("N1")->X, 6070.0);
  ExpectCoordinatesOfTheBase(Parcel());
  SaveAndReopen();
  ASSERT_NE(Point("N1"), nullptr);
  EXPECT_EQ(Point("N1")->X, 6070.0);
}

// A typed coordinate that waited for its point, undone while the base holds
// the point: once the point leaves the base the text does not come back,
// and a Y typed next puts nothing into the base.
TEST_F(ContourWindows, AnUndoneCoordinateDoesNotWaitForItsPoint) {
  TTabula& grid = InsertN1();
  TypeAt(grid, 4, 4, "6060");
  ImportNxy("N1 6070.00 2170.00\r\n", 0);
  ASSERT_NE(Point("N1"), nullptr);
  GridAt(Parcel(), 4, 4);
  Undo();
  DeleteFromTheBase("N1");
  ASSERT_EQ(Point("N1"), nullptr);
  EXPECT_STREQ(grid.GetData(4, 4), "");
  EXPECT_STREQ(grid.GetData(5, 4), "");
  TypeAt(grid, 5, 4, "2180");
  EXPECT_EQ(Point("N1"), nullptr);
  EXPECT_STREQ(grid.GetData(4, 4), "");
  SaveAndReopen();
  EXPECT_EQ(Point("N1"), nullptr);
}

// One new point typed in two contours: the parcel makes N1, the building
// retypes its Y. Every step of both windows undone, the building's first
// (the order they were done in, reversed): asked only the base's question,
// N1 leaves. The parcel's first: its undo finds N1 changed and asks (Да
// takes it out), the building's then finds it gone and asks (Нет keeps it
// out).
TEST_F(ContourWindows, APointTypedInTwoContoursLeavesWithAllTheirSteps) {
  const int before = Work().Base.Count;
  for (bool parcelFirst : {false, true}) {
    SCOPED_TRACE(parcelFirst ? "parcel first" : "building first");
    TTabula& parcel = InsertN1();
    TypeAt(parcel, 4, 4, "6060");
    TypeAt(parcel, 5, 4, "2170");
    ASSERT_NE(Point("N1"), nullptr);
    TTabula& building = GridAt(Building(), 0, 2);
    Key(Qt::Key_Insert);
    TypeAt(building, 0, 2, "N1");
    building.SetCurPos(5, 2);
    user.Answer(ModalKind::MessageBox, IDYES);
    Retype("2180");
    Key(Qt::Key_Return);
    ASSERT_NE(Point("N1"), nullptr);
    ASSERT_EQ(Point("N1")->Y, 2180.0);
    const size_t asked = Asked();
    // The building's Y given back replaces a point of the user's: asked.
    auto undoAll = [&](TCHBase& item, int steps) {
      GridAt(item, 0, 0);
      if (&item == &Building()) user.Answer(ModalKind::MessageBox, parcelFirst ? IDNO : IDYES);
      else if (parcelFirst) user.Answer(ModalKind::MessageBox, IDYES);
      for (int i = 0; i < steps; ++i) Undo();
    };
    if (parcelFirst) {
      undoAll(Parcel(), 4);
      undoAll(Building(), 3);
    } else {
      undoAll(Building(), 3);
      undoAll(Parcel(), 4);
    }
    EXPECT_EQ(Asked(), asked + (parcelFirst ? 2 : 1));
    EXPECT_EQ(user.Pending(), 0u);
    EXPECT_EQ(Point("N1"), nullptr);
    EXPECT_EQ(Work().Base.Count, before);
    EXPECT_EQ(Building().Points, (std::vector<std::string>{"Угол1", "Угол2", "Дом-3", "Дом-4"}));
    EXPECT_EQ(std::count(Parcel().Points.begin(), Parcel().Points.end(), "N1"), 0);
  }
  SaveAndReopen();
  EXPECT_EQ(Point("N1"), nullptr);
}

// The parcel's typing made N1 and the building moved it; the parcel's undo
// was answered Нет, and is done. The building's undos take back its own
// steps alone, leaving N1 where the parcel made it: the parcel's redo finds
// it there and changes nothing, saying so, and its undo takes N1 out
// without a question; redone, N1 comes back.
TEST_F(ContourWindows, AnUndoAnsweredNoIsRedoneThroughTheOtherWindowsUndos) {
  ASSERT_NO_FATAL_FAILURE(LeaveN1ToTheBuilding());
  TTabula& parcel = GridOf(Parcel());
  const size_t asked = Asked();
  GridAt(Building(), 0, 0);
  user.Answer(ModalKind::MessageBox, IDYES);
  for (int i = 0; i < 3; ++i) Undo();
  EXPECT_EQ(Asked(), asked + 1);
  ASSERT_NE(Point("N1"), nullptr);
  EXPECT_EQ(Point("N1")->Y, 2170.0);
  GridAt(Parcel(), 5, 4);
  Redo();
  EXPECT_EQ(Status(), "Повтор этого шага не двигал точку N1: она уже стоит, как после него");
  Undo();
  EXPECT_EQ(Asked(), asked + 1);
  EXPECT_EQ(Point("N1"), nullptr);
  EXPECT_STREQ(parcel.GetData(5, 4), "");
  Redo();
  ASSERT_NE(Point("N1"), nullptr);
  EXPECT_EQ(Point("N1")->Y, 2170.0);
  ExpectCoordinatesOfTheBase(Parcel());
  SaveAndReopen();
  ASSERT_NE(Point("N1"), nullptr);
  EXPECT_EQ(Point("N1")->Y, 2170.0);
}

// A coordinate the contour refuses after the grid took it (a row without a
// number, a computed point moved, a replacement the user declines) leaves
// the work as it was and makes no undo step: the status bar says the
// refusal, and undo takes back the step before it, a row inserted.
TEST_F(ContourWindows, ARefusedCoordinateMakesNoUndoStep) {
  const struct {
    TCHBase* contour;
    int row;  // after the row inserted at 0
    const char* typed;
    int answer;
    const char* said;
  } cases[] = {{&Parcel(), 0, "6060", 0, "Нет номера точки в строке 1: координата не принята"},
               {&Building(), 1, "6000", 0, "Вы не можете изменить координаты точки Угол1"},
               {&Parcel(), 3, "6061", IDNO, nullptr}};
  auto baseNow = [this] {
    std::vector<std::string> lines;
    for (const TDataPoint& p : Work().Base.Copy()) lines.push_back(FormatText("%s %a %a %d", p.Name, p.X, p.Y, p.Kind));
    return lines;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const std::vector<std::string> points = c.contour->Points;
    const std::vector<std::string> base = baseNow();
    TTabula& grid = GridAt(*c.contour, 4, 0);
    Key(Qt::Key_Insert);
    grid.SetCurPos(4, c.row);
    Retype(c.typed);
    if (c.answer) user.Answer(ModalKind::MessageBox, c.answer);
    Key(Qt::Key_Return);
    if (c.said) {
      EXPECT_EQ(Status(), c.said);
    }
    EXPECT_EQ(baseNow(), base);
    ExpectCoordinatesOfTheBase(*c.contour);
    Undo();
    EXPECT_EQ(c.contour->Points, points);
    EXPECT_EQ(baseNow(), base);
  }
  // Typed in the empty row Enter left below the corners, the refusal stays
  // said when the next Enter leaves another.
  const int last = static_cast<int>(Parcel().Points.size()) - 1;
  GridAt(Parcel(), 4, last);
  Key(Qt::Key_Return);
  Retype("6060");
  Key(Qt::Key_Return);
  EXPECT_EQ(Status(), FormatText("Нет номера точки в строке %d: координата не принята", last + 2));
}

// A coordinate of a user's point typed, its row deleted and brought back:
// the next undo gives the coordinate back (asking, as the base asks), redo
// takes it again, and the row's deletion is redone after it.
TEST_F(ContourWindows, UndoAfterARowCameBackGivesTheTypedCoordinateBack) {
  ImportNxy("К7-3 6055.00 2175.00\r\n", 1);
  TTabula& grid = GridAt(Parcel(), 4, 2);
  Retype("6060");
  user.Answer(ModalKind::MessageBox, IDYES);
  Key(Qt::Key_Return);
  ASSERT_EQ(Point("К7-3")->X, 6060.0);
  grid.SetCurPos(4, 2);
  Key(Qt::Key_Delete, Qt::AltModifier);
  ASSERT_EQ(Parcel().Points[2], "К7-4");
  const size_t asked = Asked();
  Undo();
  ASSERT_EQ(Parcel().Points[2], "К7-3");
  EXPECT_EQ(Asked(), asked);
  EXPECT_EQ(Point("К7-3")->X, 6060.0);
  ExpectCoordinatesOfTheBase(Parcel());
  user.Answer(ModalKind::MessageBox, IDYES);
  Undo();
  EXPECT_EQ(Asked(), asked + 1);
  EXPECT_EQ(Point("К7-3")->X, 6055.0);
  EXPECT_EQ(Point("К7-3")->Y, 2175.0);
  ExpectCoordinatesOfTheBase(Parcel());
  EXPECT_EQ(Status(), AreaText(Parcel().Area));
  user.Answer(ModalKind::MessageBox, IDYES);
  Redo();
  EXPECT_EQ(Point("К7-3")->X, 6060.0);
  Redo();
  EXPECT_EQ(Parcel().Points[2], "К7-4");
  Undo();
  user.Answer(ModalKind::MessageBox, IDYES);
  Undo();
  EXPECT_EQ(Point("К7-3")->X, 6055.0);
  SaveAndReopen();
  EXPECT_EQ(Parcel().Points[2], "К7-3");
  EXPECT_EQ(Point("К7-3")->X, 6055.0);
}

// A picket's own coordinate typed in a building makes the point the
// user's; undo gives it back its kind, redo takes it again.
TEST_F(ContourWindows, UndoGivesAComputedPointItsKindBack) {
  const TDataPoint* corner = Point("Угол1");
  ASSERT_NE(corner, nullptr);
  const int kind = corner->Kind;
  ASSERT_TRUE(kind == pkControl || kind == pkCoordinated);
  const double x = corner->X, y = corner->Y;
  int row = 0;
  while (row < int(Building().Points.size()) && Building().Points[size_t(row)] != "Угол1") ++row;
  ASSERT_LT(row, int(Building().Points.size()));
  GridAt(Building(), 4, row);
  Retype((std::string(TLinear(x).AsString()) + "0").c_str());
  Key(Qt::Key_Return);
  ASSERT_EQ(Point("Угол1")->Kind, pkUser);
  EXPECT_EQ(Point("Угол1")->X, x);
  Undo();
  EXPECT_EQ(Point("Угол1")->Kind, kind);
  EXPECT_EQ(Point("Угол1")->X, x);
  EXPECT_EQ(Point("Угол1")->Y, y);
  ExpectCoordinatesOfTheBase(Building());
  Redo();
  EXPECT_EQ(Point("Угол1")->Kind, pkUser);
  Undo();
  EXPECT_EQ(Point("Угол1")->Kind, kind);
  SaveAndReopen();
  EXPECT_EQ(Point("Угол1")->Kind, kind);
}

// Ctrl+Q shows at once what the row's number now names: no coordinates of
// a point the base lacks, no table, and why; undo shows the contour again.
TEST_F(ContourWindows, TheBoundaryCodeShowsThePointItNames) {
  TTabula& grid = GridAt(Parcel(), 0, 1);
  const double area = Parcel().Area;
  Key(Qt::Key_Q, Qt::ControlModifier);
  ASSERT_EQ(Parcel().Points[1], "К7-2/К7");
  EXPECT_STREQ(grid.GetData(0, 1), "К7-2/К7");
  ExpectCoordinatesOfTheBase(Parcel());
  EXPECT_EQ(Column(grid, 1), std::vector<std::string>(Parcel().Points.size(), ""));
  EXPECT_EQ(Parcel().Computed, 0);
  EXPECT_EQ(Status(), "Нет координат точки К7-2/К7");
  Undo();
  EXPECT_EQ(Parcel().Points[1], "К7-2");
  ExpectCoordinatesOfTheBase(Parcel());
  EXPECT_NEAR(Parcel().Area, area, 1e-9);
  EXPECT_EQ(Status(), AreaText(area));
}

// Ctrl+Q while a coordinate is being typed: the number gets the code, and
// the typed text stays in its edit; Enter gives it to the new number, which
// waits for its other coordinate, and a text no coordinate is refused aloud.
TEST_F(ContourWindows, TheBoundaryCodeKeepsACoordinateBeingTyped) {
  const double x = Point("К7-3")->X, y = Point("К7-3")->Y;
  TTabula& grid = GridAt(Parcel(), 4, 2);
  Retype("6061.5");
  Key(Qt::Key_Q, Qt::ControlModifier);
  ASSERT_EQ(Parcel().Points[2], "К7-3/К7");
  EXPECT_STREQ(grid.GetData(0, 2), "К7-3/К7");
  EXPECT_EQ(EditText(), "6061.5");
  Key(Qt::Key_Return);
  EXPECT_STREQ(grid.GetData(4, 2), "6061.5");
  EXPECT_EQ(Point("К7-3/К7"), nullptr);
  TypeAt(grid, 5, 2, "2170");
  const TDataPoint* made = Point("К7-3/К7");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->X, 6061.5);
  EXPECT_EQ(made->Y, 2170.0);
  EXPECT_EQ(Point("К7-3")->X, x);
  EXPECT_EQ(Point("К7-3")->Y, y);
  ExpectCoordinatesOfTheBase(Parcel());

  grid.SetCurPos(4, 1);
  Retype("abc");
  Key(Qt::Key_Q, Qt::ControlModifier);
  ASSERT_EQ(Parcel().Points[1], "К7-2/К7");
  EXPECT_EQ(EditText(), "abc");
  Key(Qt::Key_Return);
  EXPECT_EQ(Status(), "Столбец \"X\" принимает координату числом метров: \"abc\" не принято");
  Key(Qt::Key_Escape);
  ExpectCoordinatesOfTheBase(Parcel());
  SaveAndReopen();
  ASSERT_NE(Point("К7-3/К7"), nullptr);
  EXPECT_EQ(Point("К7-3/К7")->X, 6061.5);
  EXPECT_EQ(Parcel().Points[1], "К7-2/К7");
}

// A text the cell cannot read, left in its edit while the base changes from
// another window: the refill refuses it aloud as Enter would, and the row
// shows what the work holds, for an import, an added and a deleted point.
TEST_F(ContourWindows, ARefillRefusesAnUnreadableTextAloud) {
  const int last = int(Parcel().Points.size()) - 1;
  TTabula& grid = GridAt(Parcel(), 0, last);
  Key(Qt::Key_F2);
  Key(Qt::Key_Return);  // leaves an empty row below the last
  ASSERT_EQ(grid.GetLineNum(), last + 2);
  const std::function<void()> changes[] = {
      [&] { ImportNxy("N7 6070.00 2170.00\r\n", 0); },
      [&] { Work().Base.AddPoint("N8", 6071, 2171, pkUser); },
      [&] { DeleteFromTheBase("N7"); },
  };
  for (const auto& change : changes) {
    GridAt(Parcel(), 4, last + 1);
    Type("abc");
    ASSERT_EQ(EditText(), "abc");
    change();
    Pump();
    EXPECT_EQ(Status(), "Столбец \"X\" принимает координату числом метров: \"abc\" не принято");
    EXPECT_STREQ(grid.GetData(4, last + 1), "");
    EXPECT_FALSE(Editing());
    ExpectCoordinatesOfTheBase(Parcel());
  }
  ASSERT_EQ(Point("N7"), nullptr);
  ASSERT_NE(Point("N8"), nullptr);
}

// A point of the user's moved twice by the parcel, then by the building;
// the parcel's undos come first, out of order: the first that finds the
// point changed asks, and Да there and Нет at the building's give the
// sample's point back.
TEST_F(ContourWindows, APointMovedInTwoContoursGoesBackWithAllTheirSteps) {
  const TDataPoint was = *Point("К7-3");
  TTabula& parcel = GridAt(Parcel(), 4, 2);
  for (auto [col, text] : {std::pair{4, "6070.1"}, std::pair{5, "6060"}}) {
    parcel.SetCurPos(col, 2);
    Retype(text);
    user.Answer(ModalKind::MessageBox, IDYES);
    Key(Qt::Key_Return);
  }
  TTabula& building = GridAt(Building(), 0, 2);
  Key(Qt::Key_Insert);
  TypeAt(building, 0, 2, "К7-3");
  building.SetCurPos(4, 2);
  Retype("6052.5");
  user.Answer(ModalKind::MessageBox, IDYES);
  Key(Qt::Key_Return);
  ASSERT_EQ(Point("К7-3")->X, 6052.5);
  ASSERT_EQ(Point("К7-3")->Y, 6060.0);

  // The parcel's Y undone finds the building's X since: asked, Да puts
  // back what the Y's step found; the parcel's X then goes back after the
  // base's question; the building's undo finds К7-3 changed since its step:
  // asked, Нет keeps it.
  const size_t asked = Asked();
  UndoIn(Parcel(), 0, 0, 2);
  Undo();
  EXPECT_EQ(AskedChanged(asked), 1u);
  UndoIn(Building(), 0, 0, 1, IDNO);
  EXPECT_EQ(Asked(), asked + 3);
  EXPECT_EQ(AskedChanged(asked), 2u);
  EXPECT_EQ(user.Pending(), 0u);
  ASSERT_NE(Point("К7-3"), nullptr);
  EXPECT_EQ(Point("К7-3")->X, was.X);
  EXPECT_EQ(Point("К7-3")->Y, was.Y);
  EXPECT_EQ(Point("К7-3")->Kind, was.Kind);
  ExpectCoordinatesOfTheBase(Parcel());
  ExpectCoordinatesOfTheBase(Building());
}

// A coordinate of a point being typed when the base's command comes is
// taken first, as a click on the base window's menu ends the edit (a
// command cancelled too): the command then acts on the base as that typing
// left it, and the row shows what the work holds.
TEST_F(ContourWindows, ABaseCommandTakesTheTypingOfItsPointFirst) {
  struct {
    const char* what;
    std::function<void()> command;
    bool asks;  // the typed Y replaces a point of the user's
    bool held;
    double x, y;
  } cases[] = {
      {"added", [&] { AddToTheBase("К7-3", "6070.5", "2170.5", 1); }, true, true, 6070.5, 2170.5},
      {"cancelled",
       [&] {
         user.Answer(ModalKind::InputDialog, IDCANCEL);
         Work().BaseWindow->RouteCommand(112);
         Pump();
       },
       true, true, 6070.5, 6060},
      {"deleted", [&] { DeleteFromTheBase("К7-3"); }, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    GridAt(Parcel(), 5, 2);
    Retype("6060");
    if (c.asks) user.Answer(ModalKind::MessageBox, IDYES);
    c.command();
    EXPECT_FALSE(Editing()) << c.what;
    const TDataPoint* p = Point("К7-3");
    ASSERT_EQ(p != nullptr, c.held) << c.what;
    if (p) {
      EXPECT_EQ(p->X, c.x) << c.what;
      EXPECT_EQ(p->Y, c.y) << c.what;
    }
    ExpectCoordinatesOfTheBase(Parcel());
  }
}

// The arc rule looks at the ring of corners: with the empty row Enter leaves
// below the last corner, an arc marker beside the last corner's is refused;
// between two plain numbers it stays.
TEST_F(ContourWindows, TheArcRuleSeesTheRingOfCorners) {
  TTabula& grid = GridAt(Parcel(), 0, 4);
  Key(Qt::Key_Return);
  ASSERT_EQ(Parcel().Points, (std::vector<std::string>{"К7-1", "К7-2", "К7-3", "К7-4", "@К7-5", ""}));
  const double area = Parcel().Area;
  grid.SetCurPos(0, 0);
  Retype("@К7-1");
  user.Answer(ModalKind::MessageBox, IDOK);
  Key(Qt::Key_Return);
  ASSERT_FALSE(user.Asked().empty());
  EXPECT_EQ(user.Asked().back().text, "Точка уже принадлежит дуге");
  EXPECT_EQ(Parcel().Points[0], "К7-1");
  EXPECT_STREQ(grid.GetData(0, 0), "К7-1");
  EXPECT_NEAR(Parcel().Area, area, 1e-9);
  const size_t asked = Asked();
  grid.SetCurPos(0, 2);
  Retype("@К7-3");
  Key(Qt::Key_Return);
  EXPECT_EQ(Asked(), asked);
  EXPECT_EQ(Parcel().Points[2], "@К7-3");
}

// A parcel's status text said while another window was active shows when
// the parcel is active again.
TEST_F(ContourWindows, AContoursTextWaitsForItsWindow) {
  GridAt(Parcel(), 0, 0);
  GridAt(Building(), 0, 0);
  DeleteFromTheBase("К7-2");
  ASSERT_EQ(Point("К7-2"), nullptr);
  EXPECT_NE(Status(), "Нет координат точки К7-2");
  GridAt(Parcel(), 0, 0);
  EXPECT_EQ(Status(), "Нет координат точки К7-2");
  GridAt(Building(), 0, 0);
  EXPECT_NE(Status(), "Нет координат точки К7-2");
}

// A coordinate typed as a text the cell cannot read is refused aloud, the
// edit stays open, and the base keeps the point where it was.
TEST_F(ContourWindows, ACoordinateItCannotReadIsRefusedAloud) {
  const struct {
    int col;
    const char* typed;
    const char* title;
  } cases[] = {{4, "6.05e3", "X"}, {5, "abc", "Y"}};
  const double x = Point("К7-3")->X, y = Point("К7-3")->Y;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TTabula& grid = GridAt(Parcel(), c.col, 2);
    Retype(c.typed);
    Key(Qt::Key_Return);
    EXPECT_EQ(Status(), std::string("Столбец \"") + c.title + "\" принимает координату числом метров: \"" + c.typed +
                            "\" не принято");
    EXPECT_STREQ(grid.GetData(c.col, 2), c.typed);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Point("К7-3")->X, x);
    EXPECT_EQ(Point("К7-3")->Y, y);
    ExpectCoordinatesOfTheBase(Parcel());
  }
}

// A coordinate of nine whole digits below zero, the longest the base takes,
// is typed whole and shows whole in every column of coordinates.
TEST_F(ContourWindows, TheLongestCoordinateIsTypedAndShownWhole) {
  TTabula& grid = GridAt(Parcel(), 4, 2);
  Retype("-123421200.07");
  user.Answer(ModalKind::MessageBox, IDYES);
  Key(Qt::Key_Return);
  EXPECT_EQ(Point("К7-3")->X, -123421200.07);
  EXPECT_STREQ(grid.GetData(4, 2), "-123421200.07");
  const std::string longest = TLinear(-MaxCoordinate + 0.01).AsString();
  for (const TTBTableInfo& layout : {ContourGridLayout(), PageGridLayout(), HodGridLayout()})
    for (int col : {4, 5}) EXPECT_GE(layout.ColWidth[size_t(col)], longest.size()) << layout.ColTitle[0];
  SaveAndReopen();
  EXPECT_EQ(Point("К7-3")->X, -123421200.07);
}

// A coordinate that waits for its point, copied onto a point of the user's,
// goes to that point as a typed one does (the base asks); undo asks again
// and puts the point back.
TEST_F(ContourWindows, AWaitingCoordinatePastedOntoAUsersPointMovesIt) {
  TTabula& grid = InsertN1();
  TypeAt(grid, 4, 4, "6061");
  ASSERT_EQ(Point("N1"), nullptr);
  const double x = Point("К7-3")->X;
  grid.SetCurPos(4, 4);
  Key(Qt::Key_Insert, Qt::ControlModifier);
  grid.SetCurPos(4, 2);
  const size_t asked = Asked();
  user.Answer(ModalKind::MessageBox, IDYES);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Asked(), asked + 1);
  EXPECT_EQ(Point("К7-3")->X, 6061.0);
  EXPECT_STREQ(grid.GetData(4, 2), "6061.00");
  EXPECT_STREQ(grid.GetData(4, 4), "6061");
  user.Answer(ModalKind::MessageBox, IDYES);
  Undo();
  EXPECT_EQ(Point("К7-3")->X, x);
  EXPECT_STREQ(grid.GetData(4, 2), TLinear(x).AsString());
}

// A coordinate pasted into the row Enter leaves below the corners, which has
// no number, is refused aloud as a typed one is.
TEST_F(ContourWindows, ACoordinatePastedIntoARowWithoutANumberIsRefusedAloud) {
  TTabula& grid = GridAt(Parcel(), 4, 2);
  Key(Qt::Key_Insert, Qt::ControlModifier);
  const int last = static_cast<int>(Parcel().Points.size());
  const std::string lastCorner = Parcel().Points[size_t(last - 1)];
  grid.SetCurPos(0, last - 1);
  Retype(lastCorner.c_str());
  Key(Qt::Key_Return);
  ASSERT_EQ(static_cast<int>(Parcel().Points.size()), last + 1);
  ASSERT_EQ(Parcel().Points.back(), "");
  grid.SetCurPos(4, last);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_STREQ(grid.GetData(4, last), "");
  EXPECT_EQ(Status(), FormatText("Нет номера точки в строке %d: координата не принята", last + 1));
}


// A message box of an edit in the parcel's window runs the loop, and what
// comes from it meanwhile may close the work or delete the parcel: once the
// box is answered the edit touches nothing of the parcel or its window (the
// sanitizer build sees every such touch).
TEST_F(ContourWindows, AnEditTouchesNothingOfAParcelItsBoxSawGo) {
  auto closeWork = [this] {
    user.Answer(ModalKind::MessageBox, IDNO);  // the save question
    client->RouteCommand(24339);
  };
  auto deleteParcel = [this] {
    user.Answer(ModalKind::MessageBox, IDYES);  // "Вы дйествительно хотите удалить это окно ?"
    Parcel().Window->Command(124);
  };
  struct Case {
    const char* what;
    std::function<void()> edit;  // the keys that bring the box
    std::function<void()> meanwhile;
    int answer;
    std::function<void()> before = nullptr;  // what comes before the edit
  };
  const std::vector<Case> cases = {
      {"an arc point typed beside an arc",
       [this] {
         GridAt(Parcel(), 0, 0);
         Retype("@К7-1");
         Key(Qt::Key_Return);
       },
       closeWork, IDOK},
      {"a coordinate beyond the base's reach",
       [this] {
         GridAt(Parcel(), 4, 2);
         Retype("2000000000");
         Key(Qt::Key_Return);
       },
       deleteParcel, IDOK},
      {"an arc point pasted beside an arc",
       [this] {
         GridAt(Parcel(), 0, 4);
         Key(Qt::Key_Insert, Qt::ControlModifier);
         GridAt(Parcel(), 0, 0);
         Key(Qt::Key_Insert, Qt::ShiftModifier);
       },
       deleteParcel, IDOK},
      {"the undo of a user's point moved: the base's question",
       [this] { Undo(); }, deleteParcel, IDYES,
       [this] {
         GridAt(Parcel(), 4, 2);
         Retype("6060");
         user.Answer(ModalKind::MessageBox, IDYES);
         Key(Qt::Key_Return);
         ASSERT_EQ(Point("К7-3")->X, 6060.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!client->IsWorkOpen()) Open();
    const int parcels = Object().CatalogCount;
    if (c.before) c.before();
    user.Answer(ModalKind::MessageBox, [&c](ModalRequest&) {
      c.meanwhile();
      return c.answer;
    });
    c.edit();
    Pump();
    EXPECT_EQ(user.Pending(), 0u);
    if (client->IsWorkOpen()) {
      EXPECT_EQ(Object().CatalogCount, parcels - 1);
      closeWork();
    }
  }
}

// A coordinate copied from a row, pasted after that row was deleted, goes
// to the point of the row it is pasted into as a typed one does: the other
// coordinate typed next puts the point into the base, and undo takes both
// back out.
TEST_F(ContourWindows, ACoordinateCopiedFromADeletedRowIsPastedIntoTheBase) {
  TTabula& grid = InsertN1();
  const double x = Point("К7-3")->X;
  grid.SetCurPos(4, 2);
  Key(Qt::Key_Insert, Qt::ControlModifier);
  grid.SetCurPos(0, 2);
  Key(Qt::Key_Delete, Qt::AltModifier);
  ASSERT_EQ(Parcel().Points[3], "N1");
  grid.SetCurPos(4, 3);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_STREQ(grid.GetData(4, 3), TLinear(x).AsString());
  TypeAt(grid, 5, 3, "2150");
  const TDataPoint* n1 = Point("N1");
  ASSERT_NE(n1, nullptr);
  EXPECT_EQ(n1->X, x);
  EXPECT_EQ(n1->Y, 2150.0);
  EXPECT_EQ(n1->Kind, pkUser);
  Undo();
  EXPECT_EQ(Point("N1"), nullptr);
  EXPECT_STREQ(grid.GetData(4, 3), TLinear(x).AsString());
  Undo();
  EXPECT_STREQ(grid.GetData(4, 3), "");
  Redo();
  Redo();
  n1 = Point("N1");
  ASSERT_NE(n1, nullptr);
  EXPECT_EQ(n1->X, x);
  SaveAndReopen();
  ASSERT_NE(Point("N1"), nullptr);
  EXPECT_EQ(Point("N1")->X, x);
}

// A coordinate that waits for its point, pasted into the row of another
// point the base lacks, waits there too and shows as it was copied; undo
// gives the cell back empty, and the other coordinate typed puts the point
// into the base.
TEST_F(ContourWindows, AWaitingCoordinatePastedForAnotherNewPointWaitsForItsOther) {
  TTabula& grid = InsertN1();
  TypeAt(grid, 4, 4, "6061");
  grid.SetCurPos(0, 5);
  Key(Qt::Key_Insert);
  TypeAt(grid, 0, 5, "N2");
  grid.SetCurPos(4, 4);
  Key(Qt::Key_Insert, Qt::ControlModifier);
  grid.SetCurPos(4, 5);
  const size_t asked = Asked();
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Asked(), asked);
  EXPECT_STREQ(grid.GetData(4, 5), "6061");
  EXPECT_EQ(Point("N2"), nullptr);
  Undo();
  EXPECT_STREQ(grid.GetData(4, 5), "");
  Redo();
  EXPECT_STREQ(grid.GetData(4, 5), "6061");
  TypeAt(grid, 5, 5, "2150");
  const TDataPoint* n2 = Point("N2");
  ASSERT_NE(n2, nullptr);
  EXPECT_EQ(n2->X, 6061.0);
  EXPECT_EQ(n2->Y, 2150.0);
  Undo();
  EXPECT_EQ(Point("N2"), nullptr);
  EXPECT_STREQ(grid.GetData(4, 5), "6061");
  EXPECT_STREQ(grid.GetData(4, 4), "6061");
}


// The base's question on a typed coordinate, answered in the real box: the
// parcel's frame is the active one again and its grid has the keys, so the
// next coordinate is typed at once, without a click.
TEST_F(ContourWindows, TheKeysComeBackToTheParcelAfterTheBasesQuestion) {
  TTabula& grid = GridAt(Parcel(), 4, 2);
  auto* window = dynamic_cast<TGridItemWindow*>(Parcel().Window);
  ASSERT_NE(window, nullptr);
  auto* sub = orvtest::Native<QMdiSubWindow>(window->Frame());
  ASSERT_NE(sub, nullptr);
  QMdiArea* area = sub->mdiArea();
  ASSERT_EQ(area->activeSubWindow(), sub);
  QWidget* body = orvtest::Native(&grid);
  auto inGrid = [body] {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == body || body->isAncestorOf(focus));
  };
  ASSERT_TRUE(inGrid());
  // The real box, answered with Enter once it shows.
  const ModalAnswer script = SetModalScript(nullptr);
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) QTest::keyClick(box, Qt::Key_Return);
  });
  answer.start();
  Retype("6060");
  Key(Qt::Key_Return);
  answer.stop();
  SetModalScript(script);
  ASSERT_EQ(Point("К7-3")->X, 6060.0);
  Pump();
  EXPECT_EQ(area->activeSubWindow(), sub);
  EXPECT_TRUE(inGrid());
  // Typed where the keys go now, as the user would.
  auto key = [](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), mods);
    Pump();
  };
  grid.SetCurPos(4, 2);
  key(Qt::Key_F2);
  key(Qt::Key_Home);
  key(Qt::Key_End, Qt::ShiftModifier);
  for (int k : {Qt::Key_6, Qt::Key_0, Qt::Key_6, Qt::Key_5}) key(k);
  user.Answer(ModalKind::MessageBox, IDYES);
  key(Qt::Key_Return);
  EXPECT_EQ(Point("К7-3")->X, 6065.0);
}


// The close of the work posted while the base asks in the real box about a
// typed coordinate comes once the edit is over: the answer is the base's,
// and the work then closes as asked.
TEST_F(ContourWindows, AWorkClosePostedWhileTheBaseAsksComesAfterTheEdit) {
  GridAt(Parcel(), 4, 2);
  const ModalAnswer script = SetModalScript(nullptr);
  int boxes = 0;
  bool posted = false;
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (!posted) {
      client->PostMessage(WM_COMMAND, 24339);
      posted = true;
      return;
    }
    ++boxes;
    QTest::keyClick(box, Qt::Key_Return);
  });
  Retype("6060");
  answer.start();
  // The key alone: the loop turns again only once the edit is over.
  QTest::keyClick(Target(), Qt::Key_Return);
  answer.stop();
  SetModalScript(script);
  EXPECT_EQ(boxes, 1);
  ASSERT_TRUE(client->IsWorkOpen());
  EXPECT_EQ(Point("К7-3")->X, 6060.0);
  user.Answer(ModalKind::MessageBox, IDNO);  // the save question
  Pump();
  EXPECT_FALSE(client->IsWorkOpen());
}


// The grid's replace asks in a box before it changes a cell, in every item
// window alike. A close of the work, or a delete of the window, posted while
// the box is up comes once the replace is over: the cell is replaced first,
// and the close or delete then goes on as asked (the sanitizer build sees any
// touch of a window freed under the replace).
TEST_F(ContourWindows, ACloseWhileTheGridsReplaceAsksComesAfterTheReplace) {
  struct Case {
    const char* what;
    std::function<TWindowsShell&()> item;
    bool closeWork;  // else the window's delete is posted
  };
  const std::vector<Case> cases = {
      {"a station page, the work closed", [this]() -> TWindowsShell& { return *Work().Book.Pages.at(0); }, true},
      {"a station page deleted", [this]() -> TWindowsShell& { return *Work().Book.Pages.at(0); }, false},
      {"a traverse, the work closed", [this]() -> TWindowsShell& { return *Work().Book.Hods.at(0); }, true},
      {"a traverse deleted", [this]() -> TWindowsShell& { return *Work().Book.Hods.at(0); }, false},
      {"a parcel deleted", [this]() -> TWindowsShell& { return Parcel(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!client->IsWorkOpen()) Open();
    TWindowsShell& item = c.item();
    TTabula& grid = GridAt(item, 0, 0);
    const std::string find = grid.GetData(0, 1);  // the first match after the cursor
    ASSERT_FALSE(find.empty());
    const size_t pages = Work().Book.Pages.size(), hods = Work().Book.Hods.size();
    const int parcels = Object().CatalogCount;
    std::vector<std::string> asked;
    std::string shownAtClose;
    TWindow* window = dynamic_cast<TGridItemWindow*>(item.Window);
    const ModalAnswer script = SetModalScript([&](ModalRequest& r) -> int {
      if (r.kind == ModalKind::PopupMenu) return 24352;  // "Заменить..."
      if (r.kind == ModalKind::Dialog) {  // the second name replaced once, asking
        auto* dlg = static_cast<TDialog*>(r.object);
        dlg->ControlAs<TEdit>(3008)->SetText(find.c_str());
        dlg->ControlAs<TEdit>(3009)->SetText("Z9");
        dlg->ControlAs<TCheckBox>(3017)->Check();
        dlg->ControlAs<TCheckBox>(3018)->Uncheck();
        dlg->ControlAs<TCheckBox>(3019)->Check();
        dlg->ControlAs<TRadioButton>(3010)->Click();
        dlg->ControlAs<TRadioButton>(3012)->Click();
        return IDOK;
      }
      asked.push_back(r.text);
      if (asked.size() > 1) {
        // The save question or the delete's: the replace is over by now.
        shownAtClose = grid.GetData(0, 1);
        return c.closeWork ? IDNO : IDYES;
      }
      if (c.closeWork)
        client->PostMessage(WM_COMMAND, 24339);
      else
        window->PostMessage(WM_COMMAND, 124);
      TApplication::PumpWaitingMessages();  // the box's own loop
      return IDYES;
    });
    QTest::mouseClick(Target(), Qt::RightButton);  // the grid's own menu
    Pump();
    SetModalScript(script);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Заменить '" + find + "' на 'Z9'");
    EXPECT_EQ(shownAtClose, "Z9");
    if (c.closeWork) {
      EXPECT_FALSE(client->IsWorkOpen());
    } else {
      ASSERT_TRUE(client->IsWorkOpen());
      EXPECT_EQ(Work().Book.Pages.size() + Work().Book.Hods.size() + size_t(Object().CatalogCount),
                pages + hods + size_t(parcels) - 1);
    }
  }
  if (client->IsWorkOpen()) {
    user.Answer(ModalKind::MessageBox, IDNO);  // the save question
    client->RouteCommand(24339);
  }
}

// The grid's numbering asks for its two numbers in dialogs: a close of the
// work posted while the first is up comes once the rows are numbered.
TEST_F(ContourWindows, AWorkClosePostedWhileTheNumberingAsksComesAfterIt) {
  TPage& page = *Work().Book.Pages.at(0);
  GridAt(page, 0, 0);
  const size_t rows = page.Points.size();
  int dialogs = 0;
  bool openAtClose = false;
  size_t rowsAtClose = 0;
  const ModalAnswer script = SetModalScript([&](ModalRequest& r) -> int {
    if (r.kind == ModalKind::MessageBox) {  // the save question
      openAtClose = true;
      rowsAtClose = page.Points.size();
      return IDNO;
    }
    static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4090)->SetText(dialogs == 0 ? "5" : "6");
    if (dialogs++ == 0) {
      client->PostMessage(WM_COMMAND, 24339);
      TApplication::PumpWaitingMessages();  // the dialog's own loop
    }
    return IDOK;
  });
  Key(Qt::Key_A, Qt::ControlModifier);
  Pump();
  SetModalScript(script);
  EXPECT_EQ(dialogs, 2);
  EXPECT_TRUE(openAtClose);
  EXPECT_EQ(rowsAtClose, rows + 2);
  EXPECT_FALSE(client->IsWorkOpen());
}

// ---- What an undo had to leave, and what the user put into the base since

// The parcel makes N1; "Добавить точку..." moves it, so the parcel's undo of
// the typing that made it leaves it where the base command put it. Set back
// where that typing had left it, by the base window or by an import, N1 is
// the user's: no later undo, in the parcel or in the building, takes it out,
// and nothing is asked.
TEST_F(ContourWindows, AnUndoLeavesAPointTheUserSetAgainSince) {
  const struct {
    const char* what;
    std::function<void()> setAgain;
    std::function<void()> laterUndo;
  } cases[] = {
      {"added again, the parcel's X undone", [&] { AddToTheBase("N1", "6060", "2170", 1); },
       [&] {
         GridAt(Parcel(), 4, 4);
         Undo();
       }},
      {"imported again, the building's Y of Дом-3 undone", [&] { ImportNxy("N1 6060.00 2170.00\r\n", 1); },
       [&] {
         GridAt(Building(), 5, 2);
         user.Answer(ModalKind::MessageBox, IDYES);  // Дом-3's Y put back
         Undo();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen();
    RetypeAsked(Building(), 5, 2, "2175");  // a step of the building's, before all
    TTabula& grid = InsertN1();
    TypeAt(grid, 4, 4, "6060");
    TypeAt(grid, 5, 4, "2170");
    ASSERT_NE(Point("N1"), nullptr);
    AddToTheBase("N1", "6070", "2170", 1);
    UndoIn(Parcel(), 5, 4, 1, IDNO);
    ASSERT_NE(Point("N1"), nullptr);
    ASSERT_EQ(Point("N1")->X, 6070.0);
    c.setAgain();
    ASSERT_EQ(Point("N1")->X, 6060.0);
    const size_t asked = Asked();
    c.laterUndo();
    EXPECT_EQ(Asked(), asked + (&c == &cases[1] ? 1 : 0));
    EXPECT_NE(Point("N1"), nullptr);
    if (!Point("N1")) continue;
    EXPECT_EQ(Point("N1")->X, 6060.0);
    EXPECT_EQ(Point("N1")->Y, 2170.0);
    ExpectCoordinatesOfTheBase(Parcel());
    ExpectCoordinatesOfTheBase(Building());
    SaveAndReopen();
    ASSERT_NE(Point("N1"), nullptr);
    EXPECT_EQ(Point("N1")->Y, 2170.0);
  }
}

// The parcel types a point, the building moves it, the parcel's undo leaves
// it to the building; "Добавить точку..." then gives it where the parcel had
// typed it. A row's deletion in the building, of a row that has nothing to
// do with the point, changes nothing of the base and asks nothing: a new
// point stays, and so does an existing one where the user gave it.
TEST_F(ContourWindows, ARowDeletionLeavesThePointTheUserGave) {
  for (const char* name : {"N1", "К7-3"}) {
    SCOPED_TRACE(name);
    Reopen();
    const bool made = std::string(name) == "N1";
    const int row = made ? 4 : 2;
    if (made) {
      TTabula& grid = InsertN1();
      TypeAt(grid, 4, 4, "6060");
      TypeAt(grid, 5, 4, "2172");
    } else {
      RetypeAsked(Parcel(), 4, row, "6060");
      RetypeAsked(Parcel(), 5, row, "2172");
    }
    ASSERT_EQ(Point(name)->Y, 2172.0);
    TTabula& building = GridAt(Building(), 0, 2);
    Key(Qt::Key_Insert);
    TypeAt(building, 0, 2, name);
    RetypeAsked(Building(), 5, 2, "2180");
    ASSERT_EQ(Point(name)->Y, 2180.0);
    UndoIn(Parcel(), 5, row, 1, IDNO);
    ASSERT_EQ(Point(name)->Y, 2180.0);
    AddToTheBase(name, "6060", "2172", 1);
    ASSERT_EQ(Point(name)->Y, 2172.0);
    const size_t asked = Asked();
    GridAt(Building(), 0, 4);
    ASSERT_EQ(Building().Points[4], "Дом-4");
    Key(Qt::Key_Delete, Qt::AltModifier);
    ASSERT_EQ(Building().Points.size(), 4u);
    EXPECT_EQ(Asked(), asked);
    EXPECT_NE(Point(name), nullptr);
    if (!Point(name)) continue;
    EXPECT_EQ(Point(name)->X, 6060.0);
    EXPECT_EQ(Point(name)->Y, 2172.0);
    EXPECT_EQ(Point(name)->Kind, pkUser);
    ExpectCoordinatesOfTheBase(Parcel());
    ExpectCoordinatesOfTheBase(Building());
    EXPECT_EQ(Status(), AreaText(Building().Area));
  }
}

// A carried coordinate pasted onto a computed point is refused: the status
// bar says why (the table's area does not take its place), nothing changes,
// and the paste is no step: the first undo takes back the step before it.
TEST_F(ContourWindows, APasteOntoAComputedPointIsRefusedAloudAndNoStep) {
  const TDataPoint corner = *Point("Угол1");
  ASSERT_NE(corner.Kind, pkUser);
  const double y = Point("Дом-3")->Y;
  RetypeAsked(Building(), 5, 2, "2175");
  TTabula& grid = GridAt(Building(), 4, 3);
  ASSERT_NE(Point("Дом-4")->X, corner.X);
  Key(Qt::Key_Insert, Qt::ControlModifier);
  grid.SetCurPos(4, 0);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Status(), "Вы не можете изменить координаты точки Угол1");
  EXPECT_EQ(Point("Угол1")->X, corner.X);
  EXPECT_EQ(Point("Угол1")->Kind, corner.Kind);
  ExpectCoordinatesOfTheBase(Building());
  user.Answer(ModalKind::MessageBox, IDYES);
  Undo();
  EXPECT_EQ(Point("Дом-3")->Y, y);
  EXPECT_EQ(Point("Угол1")->X, corner.X);
}

// A text the cell cannot read, refused when a save took it, is said again by
// the save; a base command two windows later, which took nothing of it, does
// not bring it back.
TEST_F(ContourWindows, ARefusalIsSaidAgainOnlyByTheCommandThatTookTheText) {
  const std::string refusal = "Столбец \"X\" принимает координату числом метров: \"6027.57abc\" не принято";
  TTabula& grid = GridAt(Building(), 4, 3);
  Retype("6027.57abc");
  client->RouteCommand(24333);
  Pump();
  EXPECT_EQ(Status(), refusal);
  EXPECT_FALSE(Editing());
  EXPECT_STREQ(grid.GetData(4, 3), TLinear(Point("Дом-4")->X).AsString());
  GridAt(Parcel(), 0, 0);
  AddToTheBase("N9", "6000", "2000", 0);
  Pump();
  ASSERT_NE(Point("N9"), nullptr);
  EXPECT_NE(Status(), refusal);
}

// The parcel makes N1 and the building moves it; the parcel's undo is
// answered Нет. Nothing waits: the building's undos, with or without a typing
// of N1 since, each take back their own step alone and leave N1 where the
// parcel made it, asking only the base's questions.
TEST_F(ContourWindows, NothingWaitsForAnotherWindowsUndo) {
  for (bool retyped : {true, false}) {
    SCOPED_TRACE(retyped ? "retyped by the building" : "not retyped");
    Reopen();
    ASSERT_NO_FATAL_FAILURE(LeaveN1ToTheBuilding());
    if (retyped) RetypeAsked(Building(), 5, 2, "2190");
    const size_t asked = Asked();
    const int undos = retyped ? 2 : 1;
    for (int i = 0; i < undos; ++i) UndoIn(Building(), 5, 2, 1);
    EXPECT_EQ(Asked(), asked + size_t(undos));
    EXPECT_EQ(AskedChanged(asked), 0u);
    ASSERT_NE(Point("N1"), nullptr);
    EXPECT_EQ(Point("N1")->Y, 2170.0);
    EXPECT_EQ(user.Pending(), 0u);
    ExpectCoordinatesOfTheBase(Parcel());
    ExpectCoordinatesOfTheBase(Building());
  }
}

// The building makes a point, the parcel moves it; then the base's window
// gives it back exactly where the building's typing had left it (after a
// "Удалить точку..." too). The undo decides from the point alone, not from
// who set it: the building's undo, finding the point as its step left it,
// takes it out without a question; the parcel's then finds it gone and
// asks, and Нет keeps it out.
TEST_F(ContourWindows, AnUndoDecidesFromThePointAloneNotFromWhoSetIt) {
  for (bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted, then added" : "added over the parcel's");
    Reopen();
    // Each case its own point: the one before is saved in the work.
    const char* name = deleted ? "N3" : "N2";
    TTabula& building = GridAt(Building(), 0, 2);
    Key(Qt::Key_Insert);
    TypeAt(building, 0, 2, name);
    TypeAt(building, 4, 2, "6070");
    TypeAt(building, 5, 2, "2180");
    ASSERT_NE(Point(name), nullptr);
    TTabula& parcel = GridAt(Parcel(), 0, 4);
    Key(Qt::Key_Insert);
    TypeAt(parcel, 0, 4, name);
    RetypeAsked(Parcel(), 5, 4, "2170");
    ASSERT_EQ(Point(name)->Y, 2170.0);
    if (deleted) {
      DeleteFromTheBase(name);
      ASSERT_EQ(Point(name), nullptr);
    }
    AddToTheBase(name, "6070", "2180", deleted ? 0 : 1);
    ASSERT_NE(Point(name), nullptr);
    ASSERT_EQ(Point(name)->Y, 2180.0);
    const size_t asked = Asked();
    GridAt(Building(), 5, 2);
    Undo();
    EXPECT_EQ(Asked(), asked);
    EXPECT_EQ(Point(name), nullptr);
    UndoIn(Parcel(), 5, 4, 1, IDNO);
    EXPECT_EQ(Asked(), asked + 1);
    EXPECT_EQ(Point(name), nullptr);
    EXPECT_EQ(Status(), std::string("Точка ") + name + " оставлена как есть: она изменена после этого шага");
    ExpectCoordinatesOfTheBase(Parcel());
    // The building's X waits in its row again, as its Y's step found it.
    EXPECT_STREQ(GridOf(Building()).GetData(4, 2), "6070");
    EXPECT_STREQ(GridOf(Building()).GetData(5, 2), "");
    SaveAndReopen();
    EXPECT_EQ(Point(name), nullptr);
  }
}

// The parcel's undo, answered Нет, leaves N1 to the building, which moved
// it; the user deletes N1 from the base. N1 is then as the parcel's typing
// found it: the redo makes it again where the typing left it, asking
// nothing.
TEST_F(ContourWindows, ARedoMakesAgainAPointDeletedSinceItsUndo) {
  ASSERT_NO_FATAL_FAILURE(LeaveN1ToTheBuilding());
  DeleteFromTheBase("N1");
  ASSERT_EQ(Point("N1"), nullptr);
  const size_t asked = Asked();
  GridAt(Parcel(), 5, 4);
  Redo();
  EXPECT_EQ(Asked(), asked);
  ASSERT_NE(Point("N1"), nullptr);
  EXPECT_EQ(Point("N1")->X, 6060.0);
  EXPECT_EQ(Point("N1")->Y, 2170.0);
  ExpectCoordinatesOfTheBase(Parcel());
  SaveAndReopen();
  ASSERT_NE(Point("N1"), nullptr);
  EXPECT_EQ(Point("N1")->Y, 2170.0);
}

// A paste is a giver to the other windows, not to its own: the parcel's
// undos take back its paste and then the typing before it.
TEST_F(ContourWindows, AnUndoGoesOnBelowItsOwnWindowsPaste) {
  const TDataPoint was = *Point("К7-3");
  RetypeAsked(Parcel(), 5, 2, "2172");
  GridAt(Building(), 4, 3);
  Key(Qt::Key_Insert, Qt::ControlModifier);
  const double pasted = Point("Дом-4")->X;
  ASSERT_NE(pasted, was.X);
  GridAt(Parcel(), 4, 2);
  user.Answer(ModalKind::MessageBox, IDYES);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  ASSERT_EQ(Point("К7-3")->X, pasted);
  for (int i = 0; i < 2; ++i) {
    user.Answer(ModalKind::MessageBox, IDYES);
    Undo();
  }
  EXPECT_EQ(Point("К7-3")->X, was.X);
  EXPECT_EQ(Point("К7-3")->Y, was.Y);
  ExpectCoordinatesOfTheBase(Parcel());
}

// A run that failed took back what it wrote ("Вычислить предварительные
// координаты", which Ctrl+F9 runs first): it changed no point, and every
// undo before it still takes its step back. The parcel's four undos take N1
// out again; a retyped X goes back.
TEST_F(ContourWindows, ARunThatFailedTakesNoUndoAway) {
  for (bool made : {true, false}) {
    SCOPED_TRACE(made ? "N1 made" : "К7-3 moved");
    Reopen();
    const TDataPoint k73 = *Point("К7-3");
    if (made) {
      TTabula& grid = InsertN1();
      TypeAt(grid, 4, 4, "6060");
      TypeAt(grid, 5, 4, "2170");
      ASSERT_NE(Point("N1"), nullptr);
    } else {
      RetypeAsked(Parcel(), 4, 2, "6060");
      ASSERT_EQ(Point("К7-3")->X, 6060.0);
    }
    // The station observes itself: the preliminary stage finds the error
    // and puts the base back as it found it.
    TPage* station = nullptr;
    for (TPage* p : Work().Book.Pages)
      if (p->StationName == "1") station = p;
    ASSERT_NE(station, nullptr);
    TJournalPagePoint itself;
    itself.SetName("1");
    itself.Direction = TAngle(0.5);
    itself.Distance = TLinear(5.0);
    station->Points.push_back(itself);
    const std::vector<TDataPoint> before = Work().Base.Copy();
    Work().Book.CmPredvXY();
    Pump();
    ASSERT_GT(Work().Log.Count(), 0);
    const std::string said = Work().Log.Text(Work().Log.Count() - 1);
    ASSERT_TRUE(SameBase(Work().Base.Copy(), before));
    ASSERT_NE(said.find("Обнаружена 1 ошибка"), std::string::npos) << said;
    if (made) {
      for (int i = 0; i < 4; ++i) UndoIn(Parcel(), 5, 4);
      EXPECT_EQ(Parcel().Points.size(), 5u);
      EXPECT_EQ(Point("N1"), nullptr);
    } else {
      UndoIn(Parcel(), 4, 2, 1);
      EXPECT_EQ(Point("К7-3")->X, k73.X);
    }
    ExpectCoordinatesOfTheBase(Parcel());
  }
}

// The parcel's undo finds К7-3 changed by the building's paste and the
// user keeps it (Нет): said. The building's undo of its paste gives back
// where the parcel's step left it; the parcel's step, brought back by its
// redo, then goes back by its undo: К7-3 is the sample's again.
TEST_F(ContourWindows, APasteIsUndoneByTheRuleAsATypingIs) {
  const TDataPoint k73 = *Point("К7-3");
  ASSERT_NO_FATAL_FAILURE(PasteDom4OntoK73(4));
  const double pasted = Point("Дом-4")->X;
  UndoIn(Parcel(), 4, 2, 1, IDNO);
  EXPECT_EQ(Point("К7-3")->X, pasted);
  EXPECT_EQ(Status(), leftAlone);
  UndoIn(Building(), 4, 2, 1);
  EXPECT_EQ(Point("К7-3")->X, 6060.0);
  GridAt(Parcel(), 4, 2);
  Redo();
  EXPECT_EQ(Point("К7-3")->X, 6060.0);
  UndoIn(Parcel(), 4, 2, 1);
  EXPECT_EQ(Point("К7-3")->X, k73.X);
  EXPECT_EQ(Point("К7-3")->Y, k73.Y);
  EXPECT_EQ(user.Pending(), 0u);
  ExpectCoordinatesOfTheBase(Parcel());
  ExpectCoordinatesOfTheBase(Building());
}

// A paste its window has undone, the window closed since: the parcel's undo
// of its typing before the paste finds К7-3 as it left it and takes it
// back.
TEST_F(ContourWindows, APasteItsWindowUndidIsNoGiverOnceTheWindowCloses) {
  const TDataPoint k73 = *Point("К7-3");
  ASSERT_NO_FATAL_FAILURE(PasteDom4OntoK73(5));
  UndoIn(Building(), 5, 2, 1);
  ASSERT_EQ(Point("К7-3")->Y, k73.Y);
  Building().Hide();
  Pump();
  ASSERT_EQ(Building().Window, nullptr);
  UndoIn(Parcel(), 4, 2, 1);
  EXPECT_EQ(Point("К7-3")->X, k73.X);
  EXPECT_EQ(user.Pending(), 0u);
}

// The building moves К7-3, the parcel moves it again and then its Y: every
// step of both windows undone in the reverse order they were done gives the
// sample's К7-3 back, asking only the base's questions.
TEST_F(ContourWindows, StepsUndoneInReverseOrderAcrossWindowsGiveTheStartBack) {
  const TDataPoint k73 = *Point("К7-3");
  GridAt(Building(), 0, 0);
  Retype("К7-3");
  Key(Qt::Key_Return);
  RetypeAsked(Building(), 4, 0, "6060");
  RetypeAsked(Parcel(), 4, 2, "6070");
  RetypeAsked(Parcel(), 5, 2, "2180");
  const size_t asked = Asked();
  UndoIn(Parcel(), 5, 2, 1);
  UndoIn(Parcel(), 4, 2, 1);
  UndoIn(Building(), 4, 0, 1);
  UndoIn(Building(), 0, 0);
  EXPECT_EQ(Asked(), asked + 3);
  EXPECT_EQ(AskedChanged(asked), 0u);
  EXPECT_EQ(Building().Points[0], "Угол1");
  EXPECT_EQ(Point("К7-3")->X, k73.X);
  EXPECT_EQ(Point("К7-3")->Y, k73.Y);
  EXPECT_EQ(user.Pending(), 0u);
  ExpectCoordinatesOfTheBase(Parcel());
  ExpectCoordinatesOfTheBase(Building());
}

// The base's question inside an undo answered Нет keeps the point, and the
// undo is done all the same: the redo that follows finds the point where the
// typing left it, changes nothing and asks nothing, and the next undo asks
// again.
TEST_F(ContourWindows, AnUndoTheUserAnsweredNoCanBeDoneAfterItsRedo) {
  const TDataPoint k73 = *Point("К7-3");
  RetypeAsked(Parcel(), 4, 2, "6060");
  UndoIn(Parcel(), 4, 2, 1, IDNO);
  EXPECT_EQ(Point("К7-3")->X, 6060.0);
  const size_t asked = Asked();
  Redo();
  EXPECT_EQ(Asked(), asked);
  EXPECT_EQ(Point("К7-3")->X, 6060.0);
  UndoIn(Parcel(), 4, 2, 1);
  EXPECT_EQ(Point("К7-3")->X, k73.X);
  ExpectCoordinatesOfTheBase(Parcel());
}

// Two windows typing К7-3 in turns, the parcel's undo and redo answered Нет
// between them: each window's undo takes back its own step alone. The
// building's two undos give К7-3 back where the parcel's step left it
// (6060), and the parcel's undo then gives the sample's 6050 back.
TEST_F(ContourWindows, EachWindowsUndoTakesBackItsOwnStepAlone) {
  const TDataPoint k73 = *Point("К7-3");
  ASSERT_NO_FATAL_FAILURE(TypeK73InTurns());
  const size_t asked = Asked();
  UndoIn(Building(), 4, 2, 1);
  EXPECT_EQ(Point("К7-3")->X, 6070.0);
  UndoIn(Building(), 4, 2, 1);
  EXPECT_EQ(Point("К7-3")->X, 6060.0);
  EXPECT_EQ(Asked(), asked + 2);
  EXPECT_EQ(AskedChanged(asked), 0u);
  UndoIn(Parcel(), 4, 2, 1);
  EXPECT_EQ(Point("К7-3")->X, k73.X);
  EXPECT_EQ(Asked(), asked + 3);
  EXPECT_EQ(user.Pending(), 0u);
  ExpectCoordinatesOfTheBase(Parcel());
  ExpectCoordinatesOfTheBase(Building());
  SaveAndReopen();
  EXPECT_EQ(Point("К7-3")->X, k73.X);
}

// A point the user sets by hand (the base's window, an import) after two
// windows typed it in turns: the building's undo finds it changed and asks;
// kept (Нет), it stays, said; the building's next typing undone gives back
// the point the user set, and nothing after moves it.
TEST_F(ContourWindows, AnUndoNeverMovesAPointTheUserSetAfterAskingNothing) {
  for (bool imported : {false, true}) {
    SCOPED_TRACE(imported ? "imported" : "added");
    Reopen();
    const std::string y = FixedText(Point("К7-3")->Y, 2);
    ASSERT_NO_FATAL_FAILURE(TypeK73InTurns());
    if (imported) ImportNxy(("К7-3 6060.00 " + y + "\r\n").c_str(), 1);
    else AddToTheBase("К7-3", "6060", y.c_str(), 1);
    ASSERT_EQ(Point("К7-3")->X, 6060.0);
    size_t asked = Asked();
    UndoIn(Building(), 4, 2, 1, IDNO);
    EXPECT_EQ(AskedChanged(asked), 1u);
    EXPECT_EQ(Point("К7-3")->X, 6060.0);
    EXPECT_EQ(Status(), leftAlone);
    RetypeAsked(Building(), 4, 2, "6090");
    asked = Asked();
    UndoIn(Building(), 4, 2, 1);
    EXPECT_EQ(Asked(), asked + 1);
    EXPECT_EQ(AskedChanged(asked), 0u);
    EXPECT_EQ(Point("К7-3")->X, 6060.0);
    EXPECT_EQ(user.Pending(), 0u);
    ExpectCoordinatesOfTheBase(Building());
  }
  SaveAndReopen();
  EXPECT_EQ(Point("К7-3")->X, 6060.0);
}

// A redo that leaves a point as it is says so in the status bar, as an undo
// does: after an undo the user answered Нет, the redo asks of the point the
// undo left, and after one done, the building moving the point since, of
// the point changed since the undo, naming where the typing left it; Нет
// keeps it.
TEST_F(ContourWindows, ARedoThatLeavesAPointSaysSo) {
  for (bool undoDeclined : {true, false}) {
    SCOPED_TRACE(undoDeclined ? "the undo answered Нет" : "the undo done");
    Reopen();
    const std::string x = FixedText(Point("К7-3")->X + 10, 2);
    RetypeAsked(Parcel(), 4, 2, x.c_str());
    if (!undoDeclined) UndoIn(Parcel(), 4, 2, 1);
    TTabula& building = GridAt(Building(), 0, 2);
    if (Building().Points[2] != "К7-3") {
      Key(Qt::Key_Insert);
      TypeAt(building, 0, 2, "К7-3");
    }
    RetypeAsked(Building(), 4, 2, "6170");
    const size_t asked = Asked();
    if (undoDeclined) UndoIn(Parcel(), 4, 2, 1, IDNO);
    GridAt(Parcel(), 4, 2);
    user.Answer(ModalKind::MessageBox, IDNO);
    Redo();
    EXPECT_EQ(Asked(), asked + (undoDeclined ? 2 : 1));
    const std::string& q = user.Asked().back().text;
    // A point the undo left where it is was not changed after the undo.
    const std::string why = undoDeclined ? " оставлена отменой этого шага" : " изменена после отмены этого шага";
    EXPECT_EQ(q.rfind("Точка К7-3" + why + ": сейчас X\u00A06170.00", 0), 0u) << q;
    EXPECT_NE(q.find("Вернуть X\u00A0" + x), std::string::npos) << q;
    EXPECT_EQ(user.Pending(), 0u);
    EXPECT_EQ(Point("К7-3")->X, 6170.0);
    EXPECT_EQ(Status(), undoDeclined ? "Точка К7-3 оставлена как есть, как и при отмене этого шага" : leftAloneByRedo);
    ExpectCoordinatesOfTheBase(Parcel());
  }
}

// A paste that writes X and Y of one point is one step of that point: its
// undo asks the base's one question for the point and does what the answer
// says to both coordinates, asking nothing of a point "changed since" that
// only this paste changed; its redo alike, to where the paste left it. The
// same paste undone after the building moved the point: one question names
// it changed since the step.
TEST_F(ContourWindows, APasteOfBothCoordinatesIsOneStepOfItsPoint) {
  const struct {
    const char* name;
    int answer;        // to the undo's one question
    bool movedSince;   // the building moved the point after the paste
  } cases[] = {
      {"yes", IDYES, false}, {"no", IDNO, false}, {"cancel", IDCANCEL, false},
      {"moved since, yes", IDYES, true}, {"moved since, no", IDNO, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reopen();
    const auto at = std::find(Parcel().Points.begin(), Parcel().Points.end(), "К7-1");
    ASSERT_NE(at, Parcel().Points.end());
    const int row = int(at - Parcel().Points.begin());
    const TDataPoint k71 = *Point("К7-1");
    ASSERT_EQ(k71.Kind, pkUser);
    ClipboardSetText("6055.5\t6055.5");
    GridAt(Parcel(), 4, row);
    user.Answer(ModalKind::MessageBox, IDYES);  // one question for X and Y
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(user.Pending(), 0u);
    ASSERT_EQ(Point("К7-1")->X, 6055.5);
    ASSERT_EQ(Point("К7-1")->Y, 6055.5);
    double x = 6055.5;
    if (c.movedSince) {
      TTabula& building = GridAt(Building(), 0, 2);
      Key(Qt::Key_Insert);
      TypeAt(building, 0, 2, "К7-1");
      RetypeAsked(Building(), 4, 2, "6066");
      x = 6066;
      ASSERT_EQ(Point("К7-1")->X, x);
    }
    size_t asked = Asked();
    UndoIn(Parcel(), 4, row, 1, c.answer);
    EXPECT_EQ(Asked(), asked + 1);
    EXPECT_EQ(user.Pending(), 0u);
    const bool changedAsked = user.Asked().back().text.find("изменена после этого шага") != std::string::npos;
    EXPECT_EQ(changedAsked, c.movedSince) << user.Asked().back().text;
    const bool back = c.answer == IDYES;
    EXPECT_EQ(Point("К7-1")->X, back ? k71.X : x);
    EXPECT_EQ(Point("К7-1")->Y, back ? k71.Y : 6055.5);
    ExpectCoordinatesOfTheBase(Parcel());
    // The redo: of the undo done, one question and the paste again; of the
    // undo answered no, nothing to move where the paste left the point, and
    // one question where the building moved it (kept, Нет); the next undo
    // asks once.
    asked = Asked();
    if (back) user.Answer(ModalKind::MessageBox, IDYES);
    if (!back && c.movedSince) user.Answer(ModalKind::MessageBox, IDNO);
    Redo();
    EXPECT_EQ(Asked(), asked + (back || c.movedSince ? 1 : 0));
    EXPECT_EQ(user.Pending(), 0u);
    // The redo puts the point where the paste left it, not where the undo
    // found it.
    EXPECT_EQ(Point("К7-1")->X, back ? 6055.5 : x);
    EXPECT_EQ(Point("К7-1")->Y, 6055.5);
    asked = Asked();
    UndoIn(Parcel(), 4, row, 1, IDYES);
    EXPECT_EQ(Asked(), asked + 1);
    EXPECT_EQ(user.Pending(), 0u);
    EXPECT_EQ(Point("К7-1")->X, k71.X);
    EXPECT_EQ(Point("К7-1")->Y, k71.Y);
    ExpectCoordinatesOfTheBase(Parcel());
  }
}

// Each point of a step goes by its own answer: the parcel pastes the X of
// К7-3 and К7-4 onto К7-1 and К7-2, the base's window moves К7-2 since. The
// undo asks of К7-2, which the user keeps (Нет), and takes К7-1 back: the
// step is undone, and its redo gives the paste whole again, each point from
// the states the paste kept.
TEST_F(ContourWindows, AnUndoAnsweredInPartIsDoneAndItsRedoGivesThePasteWhole) {
  const TDataPoint k71 = *Point("К7-1"), k72 = *Point("К7-2");
  const double x3 = Point("К7-3")->X, x4 = Point("К7-4")->X;
  ASSERT_EQ(Parcel().Points[0], "К7-1");
  ASSERT_EQ(Parcel().Points[1], "К7-2");
  PasteXOfK73AndK74OntoK71AndK72();
  ASSERT_EQ(Point("К7-1")->X, x3);
  ASSERT_EQ(Point("К7-2")->X, x4);
  AddToTheBase("К7-2", "6077", FixedText(k72.Y, 2).c_str(), 1);
  ASSERT_EQ(Point("К7-2")->X, 6077.0);
  // К7-2, changed since, is kept; К7-1 goes back at the base's question.
  auto keepChanged = [](ModalRequest& r) { return r.text.find("изменена после") != std::string::npos ? IDNO : IDYES; };
  size_t asked = Asked();
  GridAt(Parcel(), 4, 0);
  user.Answer(ModalKind::MessageBox, keepChanged);
  user.Answer(ModalKind::MessageBox, keepChanged);
  Undo();
  EXPECT_EQ(Asked(), asked + 2);
  EXPECT_EQ(user.Pending(), 0u);
  EXPECT_EQ(Point("К7-1")->X, k71.X);
  EXPECT_EQ(Point("К7-2")->X, 6077.0);
  EXPECT_EQ(Status(), "Точка К7-2 оставлена как есть: она изменена после этого шага");
  ExpectCoordinatesOfTheBase(Parcel());
  // The redo: К7-1 as the undo left it goes to the paste's X after the
  // base's question; К7-2, not as the undo found it, is asked of.
  asked = Asked();
  user.Answer(ModalKind::MessageBox, IDYES);
  user.Answer(ModalKind::MessageBox, IDYES);
  Redo();
  EXPECT_EQ(Asked(), asked + 2);
  EXPECT_EQ(user.Pending(), 0u);
  EXPECT_EQ(Point("К7-1")->X, x3);
  EXPECT_EQ(Point("К7-2")->X, x4);
  EXPECT_EQ(Point("К7-2")->Kind, pkUser);
  ExpectCoordinatesOfTheBase(Parcel());
  SaveAndReopen();
  EXPECT_EQ(Point("К7-1")->X, x3);
  EXPECT_EQ(Point("К7-2")->X, x4);
  EXPECT_EQ(Point("К7-1")->Y, k71.Y);
}

// A giver (the base's window, an import, the building's typing) puts К7-3
// back where the parcel's typing found it: the parcel's undo finds nothing
// to move and asks nothing, yet the step is undone, and its redo moves К7-3
// where the typing left it. Mirrored: after the undo a giver puts К7-3 where
// the typing left it; the redo finds nothing to move, and the undo that
// follows takes the point back.
TEST_F(ContourWindows, AStepWhosePointAGiverMovedKeepsBothItsStates) {
  const struct {
    const char* what;
    std::function<void(const char* x, const char* y)> give;
  } givers[] = {
      {"Добавить точку", [&](const char* x, const char* y) { AddToTheBase("К7-3", x, y, 1); }},
      {"NXY import", [&](const char* x, const char* y) { ImportNxy(("К7-3 " + std::string(x) + " " + y + "\r\n").c_str(), 1); }},
      {"the building's typing",
       [&](const char* x, const char*) {
         if (Building().Points[2] != "К7-3") {
           TTabula& building = GridAt(Building(), 0, 2);
           Key(Qt::Key_Insert);
           TypeAt(building, 0, 2, "К7-3");
         }
         RetypeAsked(Building(), 4, 2, x);
       }},
  };
  for (const auto& g : givers)
    for (bool mirrored : {false, true}) {
      SCOPED_TRACE(std::string(g.what) + (mirrored ? ", mirrored" : ""));
      Reopen();
      const TDataPoint k73 = *Point("К7-3");
      // Each case starts from the work the one before saved.
      const double x1 = k73.X + 10;
      const std::string x0 = FixedText(k73.X, 2), x1Text = FixedText(x1, 2), y = FixedText(k73.Y, 2);
      RetypeAsked(Parcel(), 4, 2, x1Text.c_str());
      ASSERT_EQ(Point("К7-3")->X, x1);
      if (mirrored) {
        UndoIn(Parcel(), 4, 2, 1);
        ASSERT_EQ(Point("К7-3")->X, k73.X);
        g.give(x1Text.c_str(), y.c_str());
        ASSERT_EQ(Point("К7-3")->X, x1);
        size_t asked = Asked();
        GridAt(Parcel(), 4, 2);
        Redo();
        EXPECT_EQ(Asked(), asked);
        EXPECT_EQ(Point("К7-3")->X, x1);
        UndoIn(Parcel(), 4, 2, 1);
        EXPECT_EQ(Asked(), asked + 1);
        EXPECT_EQ(Point("К7-3")->X, k73.X);
      } else {
        g.give(x0.c_str(), y.c_str());
        ASSERT_EQ(Point("К7-3")->X, k73.X);
        size_t asked = Asked();
        UndoIn(Parcel(), 4, 2);
        EXPECT_EQ(Asked(), asked);
        EXPECT_EQ(Point("К7-3")->X, k73.X);
        GridAt(Parcel(), 4, 2);
        user.Answer(ModalKind::MessageBox, IDYES);
        Redo();
        EXPECT_EQ(Asked(), asked + 1);
        EXPECT_EQ(Point("К7-3")->X, x1);
      }
      EXPECT_EQ(user.Pending(), 0u);
      EXPECT_EQ(Point("К7-3")->Y, k73.Y);
      ExpectCoordinatesOfTheBase(Parcel());
      const double x = Point("К7-3")->X;
      SaveAndReopen();
      EXPECT_EQ(Point("К7-3")->X, x);
    }
}

// Нет keeps a point changed since, and the undo is done all the same: the
// next undo takes back the step before it, and the redos bring both steps
// again, the second asking of the point its undo left and naming where the
// step left it.
TEST_F(ContourWindows, AfterNoTheNextUndoTakesTheStepBeforeAndTheRedoAsks) {
  const TDataPoint k73 = *Point("К7-3"), k74 = *Point("К7-4");
  RetypeAsked(Parcel(), 5, 3, "2111");
  RetypeAsked(Parcel(), 4, 2, "6060");
  TTabula& building = GridAt(Building(), 0, 2);
  Key(Qt::Key_Insert);
  TypeAt(building, 0, 2, "К7-3");
  RetypeAsked(Building(), 4, 2, "6070");
  size_t asked = Asked();
  UndoIn(Parcel(), 4, 2, 1, IDNO);
  EXPECT_EQ(AskedChanged(asked), 1u);
  EXPECT_EQ(Point("К7-3")->X, 6070.0);
  EXPECT_EQ(Status(), leftAlone);
  UndoIn(Parcel(), 5, 3, 1);
  EXPECT_EQ(Point("К7-4")->Y, k74.Y);
  EXPECT_EQ(Point("К7-3")->X, 6070.0);
  asked = Asked();
  GridAt(Parcel(), 5, 3);
  user.Answer(ModalKind::MessageBox, IDYES);
  Redo();
  EXPECT_EQ(Point("К7-4")->Y, 2111.0);
  user.Answer(ModalKind::MessageBox, IDYES);
  Redo();
  EXPECT_EQ(Asked(), asked + 2);
  EXPECT_EQ(user.Pending(), 0u);
  const std::string& question = user.Asked().back().text;
  EXPECT_NE(question.find("Точка К7-3 оставлена отменой этого шага: сейчас X\u00A06070.00"), std::string::npos)
      << question;
  EXPECT_NE(question.find("X\u00A06060.00"), std::string::npos) << question;
  EXPECT_EQ(Point("К7-3")->X, 6060.0);
  EXPECT_EQ(Point("К7-3")->Y, k73.Y);
  ExpectCoordinatesOfTheBase(Parcel());
  SaveAndReopen();
  EXPECT_EQ(Point("К7-3")->X, 6060.0);
  EXPECT_EQ(Point("К7-4")->Y, 2111.0);
}

}  // namespace

namespace {

// "Заменить..." from the grid's own menu, every option as given.
void ScriptReplace(ScriptedAnswerer& user, const std::string& find, const std::string& with, bool confirm) {
  user.Answer(ModalKind::PopupMenu, 24352);
  user.Answer(ModalKind::Dialog, [=](ModalRequest& r) {
    auto* dlg = static_cast<TDialog*>(r.object);
    dlg->ControlAs<TEdit>(3008)->SetText(find.c_str());
    dlg->ControlAs<TEdit>(3009)->SetText(with.c_str());
    if (confirm) dlg->ControlAs<TCheckBox>(3017)->Check();
    else dlg->ControlAs<TCheckBox>(3017)->Uncheck();
    dlg->ControlAs<TCheckBox>(3018)->Check();
    dlg->ControlAs<TCheckBox>(3019)->Uncheck();
    dlg->ControlAs<TRadioButton>(3010)->Click();
    dlg->ControlAs<TRadioButton>(3012)->Click();
    return IDOK;
  });
}

}  // namespace

// Each confirmed replacement is a step of its own, of the grid and of the
// point: the replacement of К7-1's X and Y (each answered Да, and Да to the
// base's question) is undone Y first, then X, and redone X, then Y; no undo
// or redo passes without moving the point.
TEST_F(ContourWindows, AConfirmedReplacementOfXAndYIsUndoneAndRedoneStepByStep) {
  ASSERT_EQ(Parcel().Points[0], "К7-1");
  ASSERT_EQ(Point("К7-1")->X, 6020.0);
  ASSERT_EQ(Point("К7-1")->Y, 2120.0);
  GridAt(Parcel(), 0, 0);
  ScriptReplace(user, "0.00", "1.00", true);
  for (int i = 0; i < 4; ++i) user.Answer(ModalKind::MessageBox, IDYES);
  user.Answer(ModalKind::MessageBox, IDCANCEL);  // at К7-2
  QTest::mouseClick(Target(), Qt::RightButton);
  Pump();
  ASSERT_EQ(user.Pending(), 0u);
  ASSERT_EQ(Point("К7-1")->X, 6021.0);
  ASSERT_EQ(Point("К7-1")->Y, 2121.0);
  const double states[][2] = {{6021, 2120}, {6020, 2120}};
  for (const auto& s : states) {
    const size_t asked = Asked();
    UndoIn(Parcel(), 4, 0, 1, IDYES);
    EXPECT_EQ(Asked(), asked + 1);
    EXPECT_EQ(Point("К7-1")->X, s[0]);
    EXPECT_EQ(Point("К7-1")->Y, s[1]);
  }
  const double redone[][2] = {{6021, 2120}, {6021, 2121}};
  for (const auto& s : redone) {
    const size_t asked = Asked();
    user.Answer(ModalKind::MessageBox, IDYES);
    Redo();
    EXPECT_EQ(Asked(), asked + 1);
    EXPECT_EQ(Point("К7-1")->X, s[0]);
    EXPECT_EQ(Point("К7-1")->Y, s[1]);
  }
  EXPECT_EQ(user.Pending(), 0u);
  ExpectCoordinatesOfTheBase(Parcel());
  SaveAndReopen();
  EXPECT_EQ(Point("К7-1")->X, 6021.0);
  EXPECT_EQ(Point("К7-1")->Y, 2121.0);
}

// A replacement that would put a control character into a point's number
// is refused aloud: the row, the base and the undo stay as they were.
TEST_F(ContourWindows, AReplacementWithAControlCharacterIsRefusedAloud) {
  const std::vector<std::string> before = Building().Points;
  const auto at = std::find(before.begin(), before.end(), "Дом-4");
  ASSERT_NE(at, before.end());
  const int row = int(at - before.begin());
  TTabula& grid = GridAt(Building(), 0, row - 1);
  const std::string x = grid.GetData(4, row), y = grid.GetData(5, row);
  ScriptReplace(user, "ом", std::string("о\x01м"), true);
  user.Answer(ModalKind::MessageBox, IDYES);
  QTest::mouseClick(Target(), Qt::RightButton);
  Pump();
  EXPECT_EQ(user.Pending(), 0u);
  EXPECT_EQ(Building().Points, before);
  EXPECT_EQ(grid.GetData(0, row), std::string("Дом-4"));
  EXPECT_EQ(grid.GetData(4, row), x);
  EXPECT_EQ(grid.GetData(5, row), y);
  EXPECT_NE(Status().find("не может быть управляющих символов"), std::string::npos) << Status();
  user.Answer(ModalKind::MessageBox, IDOK);
  Undo();
  EXPECT_EQ(user.Asked().back().text, "Вы не можете оменить действие");
  SaveAndReopen();
  EXPECT_EQ(Building().Points, before);
}

// Two points' X and Y pasted from another program: one question a point,
// naming its pasted X and Y together; Нет leaves that point whole as it was.
TEST_F(ContourWindows, APasteOfTwoPointsAsksOncePerPoint) {
  ASSERT_EQ(Parcel().Points[0], "К7-1");
  ASSERT_EQ(Parcel().Points[1], "К7-2");
  for (int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer == IDYES ? "Да, Нет" : "Нет, Да");
    const TDataPoint k71 = *Point("К7-1"), k72 = *Point("К7-2");
    const double x1 = k71.X + 1, y1 = k71.Y + 1, x2 = k72.X + 1, y2 = k72.Y + 1;
    const std::string pasted1 = "X = " + FixedText(x1, 2) + " Y = " + FixedText(y1, 2);
    const std::string pasted2 = "X = " + FixedText(x2, 2) + " Y = " + FixedText(y2, 2);
    ClipboardSetText((FixedText(x1, 2) + "\t" + FixedText(y1, 2) + "\r\n" + FixedText(x2, 2) + "\t" +
                      FixedText(y2, 2)).c_str());
    GridAt(Parcel(), 4, 0);
    const size_t asked = Asked();
    user.Answer(ModalKind::MessageBox, answer);
    user.Answer(ModalKind::MessageBox, answer == IDYES ? IDNO : IDYES);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(user.Pending(), 0u);
    ASSERT_EQ(Asked(), asked + 2);
    EXPECT_NE(user.Asked()[asked].text.find("К7-1"), std::string::npos);
    EXPECT_NE(user.Asked()[asked].text.find(pasted1), std::string::npos) << user.Asked()[asked].text;
    EXPECT_NE(user.Asked()[asked + 1].text.find(pasted2), std::string::npos) << user.Asked()[asked + 1].text;
    const bool first = answer == IDYES;
    EXPECT_EQ(Point("К7-1")->X, first ? x1 : k71.X);
    EXPECT_EQ(Point("К7-1")->Y, first ? y1 : k71.Y);
    EXPECT_EQ(Point("К7-2")->X, first ? k72.X : x2);
    EXPECT_EQ(Point("К7-2")->Y, first ? k72.Y : y2);
    ExpectCoordinatesOfTheBase(Parcel());
    // The undo takes back the point moved, the one left needs nothing.
    user.Answer(ModalKind::MessageBox, IDYES);
    UndoIn(Parcel(), 4, 0);
    EXPECT_EQ(user.Pending(), 0u);
    EXPECT_EQ(Point("К7-1")->X, k71.X);
    EXPECT_EQ(Point("К7-2")->X, k72.X);
    user.Answer(ModalKind::MessageBox, IDYES);
    Redo();
    EXPECT_EQ(user.Pending(), 0u);
    EXPECT_EQ(Point("К7-1")->X, first ? x1 : k71.X);
    EXPECT_EQ(Point("К7-2")->Y, first ? k72.Y : y2);
    SaveAndReopen();
    EXPECT_EQ(Point("К7-1")->Y, first ? y1 : k71.Y);
    EXPECT_EQ(Point("К7-2")->X, first ? k72.X : x2);
  }
}

// The undo of a paste leaves К7-2, moved since by the base's window (Нет):
// the redo says the undo left it there, not that it was changed after the
// undo, and so does the status bar after Нет.
TEST_F(ContourWindows, TheRedoTellsAPointTheUndoLeftFromOneChangedSince) {
  const double x3 = Point("К7-3")->X, x4 = Point("К7-4")->X, y2 = Point("К7-2")->Y;
  PasteXOfK73AndK74OntoK71AndK72();
  ASSERT_EQ(Point("К7-2")->X, x4);
  AddToTheBase("К7-2", "6070", FixedText(y2, 2).c_str(), 1);
  auto keepK72 = [](ModalRequest& r) { return r.text.find("К7-2") != std::string::npos ? IDNO : IDYES; };
  user.Answer(ModalKind::MessageBox, keepK72);
  user.Answer(ModalKind::MessageBox, keepK72);
  UndoIn(Parcel(), 4, 0);
  ASSERT_EQ(Point("К7-2")->X, 6070.0);
  size_t asked = Asked();
  user.Answer(ModalKind::MessageBox, IDYES);  // К7-1 again
  user.Answer(ModalKind::MessageBox, keepK72);
  Redo();
  EXPECT_EQ(user.Pending(), 0u);
  ASSERT_EQ(Asked(), asked + 2);
  std::string question;
  for (size_t q = asked; q < Asked(); ++q)
    if (user.Asked()[q].text.rfind("Точка К7-2", 0) == 0) question = user.Asked()[q].text;
  // The coordinates the question names are never broken over two lines.
  EXPECT_EQ(question.rfind(FormatText("Точка К7-2 оставлена отменой этого шага: сейчас X\u00A06070.00,\u00A0Y\u00A0%.2f", y2), 0), 0u)
      << Cp1251ToUtf8(question);
  EXPECT_EQ(Status(), "Точка К7-2 оставлена как есть, как и при отмене этого шага");
  EXPECT_EQ(Point("К7-1")->X, x3);
  EXPECT_EQ(Point("К7-2")->X, 6070.0);
  // Moved once more, it is a point changed since.
  AddToTheBase("К7-2", "6071", FixedText(y2, 2).c_str(), 1);
  asked = Asked();
  user.Answer(ModalKind::MessageBox, IDYES);
  user.Answer(ModalKind::MessageBox, keepK72);
  UndoIn(Parcel(), 4, 0);
  EXPECT_EQ(user.Pending(), 0u);
  question.clear();
  for (size_t q = asked; q < Asked(); ++q)
    if (user.Asked()[q].text.rfind("Точка К7-2", 0) == 0) question = user.Asked()[q].text;
  EXPECT_EQ(question.rfind("Точка К7-2 изменена после этого шага", 0), 0u) << question;
}

// An undo that gives a user's point back over the one the base holds asks
// the base's question, and puts the point back exactly as the step found
// it, not as the base rounds a given point to the centimetre.
TEST_F(ContourWindows, AnUndoPutsAUsersPointBackExactlyAfterTheBasesQuestion) {
  ASSERT_EQ(Parcel().Points[2], "К7-3");
  const double y = Point("К7-3")->Y;
  // A user's point held beyond the centimetre (a computed point the user
  // took over where it lay).
  Work().Base.PutAsHeld("К7-3", 6050.004, y, pkUser);
  Pump();
  RetypeAsked(Parcel(), 4, 2, "6060");
  ASSERT_EQ(Point("К7-3")->X, 6060.0);
  const size_t asked = Asked();
  UndoIn(Parcel(), 4, 2, 1, IDYES);
  EXPECT_EQ(Asked(), asked + 1);
  EXPECT_NE(user.Asked().back().text.find("подтвердите изменение координат точки К7-3"), std::string::npos)
      << user.Asked().back().text;
  EXPECT_EQ(Point("К7-3")->X, 6050.004);
  EXPECT_EQ(Point("К7-3")->Kind, pkUser);
  SaveAndReopen();
  EXPECT_EQ(Point("К7-3")->X, 6050.004);
}

// Whether the widget or one of its children was painted since the last
// look, the window system's requests being what paints it.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* widget) : widget_(widget) { QApplication::instance()->installEventFilter(this); }
  ~PaintWatch() override { QApplication::instance()->removeEventFilter(this); }
  bool Painted() { return std::exchange(painted_, false); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint)
      for (QObject* w = o; w; w = w->parent())
        if (w == widget_) painted_ = true;
    return false;
  }

 private:
  QWidget* widget_;
  bool painted_ = false;
};

// While the base asks of a point, the parcel's row of that point shows the
// coordinates the question names, however the points before it were
// answered; afterwards every row shows what the base holds. So for a paste
// from another program, for one of the program's own copy, and for their
// undo and redo.
TEST_F(ContourWindows, ARowShowsWhatTheBasesQuestionNames) {
  // Answers `answer` after looking at the row, the box's own loop having
  // run as it does while the user reads.
  std::unique_ptr<PaintWatch> painting;
  auto looking = [this, &painting](int answer) {
    return [this, answer, &painting](ModalRequest& r) {
      Pump();
      // What the row holds is on the screen too.
      EXPECT_TRUE(painting && painting->Painted()) << "the table unpainted while asked: " << Cp1251ToUtf8(r.text);
      static const std::string point = "изменение координат точки ", fresh = "новые координаты - X = ";
      const size_t at = r.text.find(point), was = r.text.find(fresh);
      EXPECT_NE(was, std::string::npos) << Cp1251ToUtf8(r.text);
      if (at == std::string::npos || was == std::string::npos) return answer;
      const size_t from = at + point.size();
      const std::string name = r.text.substr(from, r.text.find(',', from) - from);
      const size_t y = r.text.find(" Y = ", was);
      const std::string named = r.text.substr(was + fresh.size(), y - was - fresh.size()) + " " +
                                r.text.substr(y + 5);
      TTabula& grid = GridOf(Parcel());
      for (size_t row = 0; row < Parcel().Points.size(); ++row) {
        if (Parcel().Points[row] != name) continue;
        std::string shown = grid.GetData(4, int(row));
        shown += std::string(" ") + grid.GetData(5, int(row));
        EXPECT_EQ(shown, named) << "row " << row + 1 << " while asked: " << Cp1251ToUtf8(r.text);
      }
      return answer;
    };
  };
  auto answer = [&](std::initializer_list<int> answers) {
    for (int a : answers) user.Answer(ModalKind::MessageBox, looking(a));
  };
  ASSERT_EQ(Parcel().Points[0], "К7-1");
  ASSERT_EQ(Parcel().Points[1], "К7-2");
  const struct {
    const char* name;
    bool own;                      // the program's own copy of К7-3 and К7-4
    std::initializer_list<int> paste;
    int moved;                     // points the paste moved
  } cases[] = {
      {"Да, Да", false, {IDYES, IDYES}, 2},
      {"Да, Нет", false, {IDYES, IDNO}, 1},
      {"Нет, Да", false, {IDNO, IDYES}, 1},
      {"Нет, Нет", false, {IDNO, IDNO}, 0},
      {"own, Да", true, {IDYES, IDYES, IDYES, IDYES}, 2},
      {"own, Да, Нет", true, {IDYES, IDNO, IDNO, IDYES}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reopen();
    if (c.own) {
      TTabula& grid = GridAt(Parcel(), 4, 2);
      grid.SelectSomeCell(TPoint(4, 2), TPoint(5, 3));
      Key(Qt::Key_Insert, Qt::ControlModifier);
    } else {
      ClipboardSetText("6051.00\t2121.00\r\n6052.00\t2122.00");
    }
    painting = std::make_unique<PaintWatch>(orvtest::Native(&GridAt(Parcel(), 4, 0)));
    const size_t asked = Asked();
    painting->Painted();
    answer(c.paste);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(user.Pending(), 0u);
    EXPECT_EQ(Asked(), asked + c.paste.size());
    ExpectCoordinatesOfTheBase(Parcel());
    // A paste that moved nothing is no step to undo.
    if (c.moved == 0) continue;
    for (int i = 0; i < c.moved; ++i) answer({IDYES});
    GridAt(Parcel(), 4, 0);
    painting->Painted();
    Undo();
    EXPECT_EQ(user.Pending(), 0u);
    ExpectCoordinatesOfTheBase(Parcel());
    for (int i = 0; i < c.moved; ++i) answer({IDYES});
    painting->Painted();
    Redo();
    EXPECT_EQ(user.Pending(), 0u);
    ExpectCoordinatesOfTheBase(Parcel());
  }
}

// A point a calculation dialog's "Перенести" gives the base shows in the
// open windows behind the dialog, once its question is answered: a dialog
// is no question that the windows wait for.
TEST_F(ContourWindows, APointGivenFromADialogShowsBehindIt) {
  GridAt(Parcel(), 4, 0);
  bool looked = false;
  user.Answer(ModalKind::Dialog, [&](ModalRequest&) {
    user.Answer(ModalKind::MessageBox, IDYES);
    EXPECT_TRUE(Work().Base.AddPoint("К7-1", 6051.0, 2121.0, pkUser));
    Pump();
    EXPECT_STREQ(GridOf(Parcel()).GetData(4, 0), "6051.00");
    ExpectCoordinatesOfTheBase(Parcel());
    looked = true;
    return IDOK;
  });
  ModalRequest r;
  r.kind = ModalKind::Dialog;
  EXPECT_EQ(RunModal(r), IDOK);
  EXPECT_TRUE(looked);
  EXPECT_EQ(user.Pending(), 0u);
}

// A cell only opened (F2, Esc) or given its own text again changes nothing:
// an unconfirmed replacement of "0.00" afterwards replaces every coordinate
// of the parcel that ends so, each with the base's question, in the rows,
// the base and the saved work.
class OpenedCells : public ContourWindows {
 protected:
  void ReplaceAfterK73sYWasOpened(bool retyped) {
    ASSERT_EQ(Parcel().Points[2], "К7-3");
    std::vector<std::pair<std::string, std::array<double, 2>>> want;
    for (const std::string& name : Parcel().Points) {
      const TDataPoint* p = name.empty() || name[0] == '@' ? nullptr : Point(name.c_str());
      if (!p) continue;
      auto moved = [](double v) { return FixedText(v, 2).ends_with("0.00") ? v + 5.25 : v; };
      want.push_back({name, {moved(p->X), moved(p->Y)}});
    }
    TTabula& grid = GridAt(Parcel(), 5, 2);
    if (retyped) {
      const std::string own = grid.GetData(5, 2);
      Retype(own.c_str());
      Key(Qt::Key_Return);
    } else {
      Key(Qt::Key_F2);
      Key(Qt::Key_Escape);
    }
    ASSERT_FALSE(Editing());
    grid.SetCurPos(0, 0);
    ScriptReplace(user, "0.00", "5.25", false);
    // One question a point, naming its new X and Y together.
    std::vector<std::string> named;
    for (const auto& [name, xy] : want)
      if (xy[0] != Point(name.c_str())->X || xy[1] != Point(name.c_str())->Y)
        named.push_back(name);
    ASSERT_EQ(named.size(), 4u);
    const size_t asked = Asked();
    for (size_t i = 0; i < named.size(); ++i) user.Answer(ModalKind::MessageBox, IDYES);
    QTest::mouseClick(Target(), Qt::RightButton);
    Pump();
    EXPECT_EQ(user.Pending(), 0u);
    std::vector<std::string> questions;
    for (size_t q = asked; q < Asked(); ++q)
      if (user.Asked()[q].kind == ModalKind::MessageBox) questions.push_back(user.Asked()[q].text);
    ASSERT_EQ(questions.size(), named.size());
    for (size_t i = 0; i < named.size(); ++i) {
      const std::string& q = questions[i];
      const auto& xy = want[i].second;
      EXPECT_NE(q.find(want[i].first), std::string::npos) << Cp1251ToUtf8(q);
      EXPECT_NE(q.find(FormatText("новые координаты - X = %.2f Y = %.2f", xy[0], xy[1])), std::string::npos)
          << Cp1251ToUtf8(q);
    }
    for (const auto& [name, xy] : want) {
      EXPECT_EQ(Point(name.c_str())->X, xy[0]) << name;
      EXPECT_EQ(Point(name.c_str())->Y, xy[1]) << name;
    }
    ExpectCoordinatesOfTheBase(Parcel());
    SaveAndReopen();
    for (const auto& [name, xy] : want) {
      EXPECT_EQ(Point(name.c_str())->X, xy[0]) << name;
      EXPECT_EQ(Point(name.c_str())->Y, xy[1]) << name;
    }
  }
};

TEST_F(OpenedCells, AReplacementAfterF2AndEscReplacesEveryCoordinate) { ReplaceAfterK73sYWasOpened(false); }
TEST_F(OpenedCells, AReplacementAfterARetypeOfTheOwnTextReplacesEveryCoordinate) { ReplaceAfterK73sYWasOpened(true); }

namespace {

TPage& StationPage(TWork& work) {
  for (TPage* p : work.Book.Pages)
    if (p->StationName == "1") return *p;
  throw std::runtime_error("no station 1");
}

}  // namespace

// A station page's row pasted on a new row of the parcel names its point and
// gives it where it lies: the computed point becomes the user's, and the
// undo of the paste gives it its kind back; the redo makes it the user's
// again.
TEST_F(ContourWindows, APagesRowPastedIntoAParcelIsUndoneWithThePointsKind) {
  const TDataPoint corner = *Point("Угол2");
  ASSERT_TRUE(corner.Kind == pkControl || corner.Kind == pkCoordinated);
  TPage& page = StationPage(Work());
  int row = 0;
  while (row < int(page.Points.size()) && page.Points[size_t(row)].Name != std::string("Угол2")) ++row;
  ASSERT_LT(row, int(page.Points.size()));
  TTabula& pageGrid = GridAt(page, 0, row);
  pageGrid.SelectSomeCell(TPoint(0, row), TPoint(pageGrid.GetColNum() - 1, row));
  Key(Qt::Key_Insert, Qt::ControlModifier);
  const std::vector<std::string> before = Parcel().Points;
  GridAt(Parcel(), 0, 0);
  Key(Qt::Key_Insert);
  GridAt(Parcel(), 0, 0);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  ASSERT_EQ(Parcel().Points[0], "Угол2");
  EXPECT_EQ(Point("Угол2")->Kind, pkUser);
  EXPECT_EQ(Point("Угол2")->X, corner.X);
  EXPECT_EQ(Point("Угол2")->Y, corner.Y);
  EXPECT_EQ(user.Pending(), 0u);
  Undo();
  EXPECT_EQ(Parcel().Points[0], "");
  EXPECT_EQ(Point("Угол2")->Kind, corner.Kind);
  EXPECT_EQ(Point("Угол2")->X, corner.X);
  Redo();
  EXPECT_EQ(Point("Угол2")->Kind, pkUser);
  Undo();
  Undo();  // the inserted row
  EXPECT_EQ(Parcel().Points, before);
  EXPECT_EQ(Point("Угол2")->Kind, corner.Kind);
  SaveAndReopen();
  EXPECT_EQ(Point("Угол2")->Kind, corner.Kind);
}

// A refusal of a pasted line is what the status bar says when the paste is
// over, not the area: a line of X and Y from another program on a computed
// point's row, as a single coordinate is refused; a field its cell cannot
// read, the other field taken.
TEST_F(ContourWindows, APastedLinesRefusalIsNotSaidOverByTheArea) {
  struct Case {
    TCHBase* item;
    const char* name;
    const char* line;
    const char* said;
  } cases[] = {
      {&Building(), "Угол1", "6036.00\t2132.00", "Вы не можете изменить координаты точки Угол1"},
      {&Parcel(), "К7-1", "abc\t2132", "Столбец \"X\" принимает"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TDataPoint before = *Point(c.name);
    const auto& points = c.item->Points;
    const int row = int(std::find(points.begin(), points.end(), c.name) - points.begin());
    ASSERT_LT(row, int(points.size()));
    ClipboardSetText(c.line);
    GridAt(*c.item, 4, row);
    // К7-1 takes the pasted Y: the base asks.
    if (before.Kind == pkUser) user.Answer(ModalKind::MessageBox, IDYES);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    Pump();
    EXPECT_EQ(user.Pending(), 0u);
    EXPECT_EQ(Status().rfind(c.said, 0), 0u) << Cp1251ToUtf8(Status());
    EXPECT_EQ(Point(c.name)->X, before.X);
    EXPECT_EQ(Point(c.name)->Kind, before.Kind);
    ExpectCoordinatesOfTheBase(*c.item);
  }
}

// Shift+Del with no selection empties the cursor cell and leaves the
// clipboard as it was: the status bar says so.
TEST_F(ContourWindows, ACutWithoutASelectionSaysItOnlyEmptiedTheCell) {
  ClipboardSetText("keep");
  TTabula& grid = GridAt(Parcel(), 0, 1);
  Key(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_STREQ(grid.GetData(0, 1), "");
  EXPECT_EQ(ClipboardGetText(), "keep");
  EXPECT_EQ(Status(), "Ничего не выделено: ячейка очищена, буфер обмена не изменён");
}

// A change of the base while a question waits for its answer shows in the
// windows once the last open question is answered, not before.
TEST_F(ContourWindows, TheWindowsRefillHeldDuringAQuestionComesAfterItsAnswer) {
  TTabula& grid = GridAt(Parcel(), 4, 0);
  const std::string x = grid.GetData(4, 0);
  user.Answer(ModalKind::MessageBox, [&](ModalRequest&) {
    user.Answer(ModalKind::MessageBox, [&](ModalRequest&) {
      user.Answer(ModalKind::MessageBox, IDYES);  // the base's own question
      EXPECT_TRUE(Work().Base.AddPoint("К7-1", 6011.0, 2111.0, pkUser));
      Pump();
      return IDOK;
    });
    MessageBox(nullptr, "inner", nullptr, MB_OK);
    Pump();
    EXPECT_EQ(grid.GetData(4, 0), x);  // the outer question still waits
    return IDOK;
  });
  MessageBox(nullptr, "outer", nullptr, MB_OK);
  Pump();
  EXPECT_EQ(user.Pending(), 0u);
  EXPECT_STREQ(grid.GetData(4, 0), "6011.00");
  ExpectCoordinatesOfTheBase(Parcel());
}
