// The windows of parcels and buildings of the sample work, typed into with
// real keys: the table, the area and the status bar follow every edit, undo
// and redo; typed coordinates go into the base and come out again with their
// undo; a point deleted from the base leaves the rows that name it. Every
// case ends with the work saved and opened again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "contour.h"
#include "contouritems.h"
#include "exchangecmds.h"
#include "frame.h"
#include "landobject.h"
#include "messages.h"
#include "samplekeys.h"

namespace {

using orvtest::Pump;

class ContourWindows : public SampleKeys {
 protected:
  void Prepare() override {
    InstallExchangeCommands(*client);
    frame->SetAccelTable(IDM_MAIN);
    bar = new TStatusBar(frame);
    frame->Insert(*bar, TDecoratedMDIFrame::Bottom);
    QWidget* top = orvtest::Native(frame);
    top->activateWindow();
    QApplication::setActiveWindow(top);
    Pump();
  }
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
  std::string Status() { return bar->GetText(); }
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

  TStatusBar* bar = nullptr;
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

  SaveAndReopen();
  TCatalog& again = *Object().Catalogs.back();
  EXPECT_EQ(again.Points, (std::vector<std::string>{"К7-1", "К7-3", "К7-4", ""}));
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

// A point that something else names stays in the base when the typing
// that made it is undone.
TEST_F(ContourWindows, UndoKeepsAMadePointThatAnotherContourNames) {
  TTabula& grid = InsertN1();
  Building().Points.push_back("@N1");
  TypeAt(grid, 4, 4, "1000");
  TypeAt(grid, 5, 4, "2000");
  ASSERT_NE(Point("N1"), nullptr);
  Undo();
  EXPECT_NE(Point("N1"), nullptr);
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

}  // namespace
