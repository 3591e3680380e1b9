// Undo, redo and the clipboard keys while a cell is being typed, the values
// that undo and redo give back, and measurements typed in their longer
// forms. The sample work, its windows driven with real keys; after each step
// the grid shows what the work holds, and so it does once the work is saved
// and opened again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <filesystem>
#include <string>
#include <vector>

#include "angle.h"
#include "codepage.h"
#include "config.h"
#include "contour.h"
#include "exchangecmds.h"
#include "griditemwnd.h"
#include "landobject.h"
#include "page.h"
#include "samplekeys.h"
#include "selectdialog.h"

namespace {

using orvtest::Pump;

class GridUndo : public SampleKeys {
 protected:
  // The program's keys: its accelerators, in the active main window.
  void Prepare() override {
    frame->SetAccelTable(IDM_MAIN);
    QWidget* top = orvtest::Native(frame);
    top->activateWindow();
    QApplication::setActiveWindow(top);
    Pump();
  }
  // The station page "1".
  TPage& Page() {
    for (TPage* p : Work().Book.Pages)
      if (p->StationName == "1") return *p;
    throw std::runtime_error("no station 1");
  }
  TCatalog& Parcel() { return *Work().Objects.Items.at(0)->Catalogs.at(0); }
  void Undo() { Key(Qt::Key_Backspace, Qt::AltModifier); }
  void Redo() { Key(Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier); }

  std::vector<std::string> PageNames() {
    std::vector<std::string> names;
    for (const TJournalPagePoint& p : Page().Points) names.emplace_back(p.Name);
    return names;
  }
  // The grid of the station page shows what the page holds, in the current format.
  void ExpectPageShown(TTabula& grid) {
    const auto& points = Page().Points;
    ASSERT_EQ(grid.GetLineNum(), std::max<int>(int(points.size()), 1));
    for (size_t i = 0; i < points.size(); ++i) {
      const int row = int(i);
      EXPECT_STREQ(grid.GetData(0, row), points[i].Name) << row;
      EXPECT_STREQ(grid.GetData(1, row), points[i].Direction.AsString()) << row;
      EXPECT_STREQ(grid.GetData(2, row), points[i].Distance.AsString()) << row;
    }
  }
  int Row(const char* name) {
    const auto names = PageNames();
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return int(i);
    ADD_FAILURE() << name;
    return 0;
  }

};

const std::vector<std::string> kStation1 = {"П2", "2", "Угол1", "Угол2"};

// Undo with a name being typed in the row below a deleted one takes back
// the typing alone, as Esc does; the next undo brings the deleted row back.
// Redo with a changed text drops it, as Esc does, and redoes.
TEST_F(GridUndo, UndoAndRedoDuringAnEditInAStationPage) {
  ASSERT_EQ(PageNames(), kStation1);
  TTabula& grid = GridAt(Page(), 0, 0);
  Key(Qt::Key_Delete, Qt::AltModifier);
  ASSERT_EQ(PageNames(), (std::vector<std::string>{"2", "Угол1", "Угол2"}));
  grid.SetCurPos(0, 2);
  Type("Q");
  ASSERT_TRUE(Editing());
  Undo();
  EXPECT_FALSE(Editing());
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"2", "Угол1", "Угол2"}));
  ExpectPageShown(grid);
  Undo();
  EXPECT_EQ(PageNames(), kStation1);
  ExpectPageShown(grid);
  Type("Z");  // on the cursor cell, the row undo brought back
  ASSERT_EQ(grid.GetY(), 0);
  Redo();  // the Z goes, and the deletion is redone
  EXPECT_FALSE(Editing());
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"2", "Угол1", "Угол2"}));
  ExpectPageShown(grid);
  // Undo and redo with an edit open that changed nothing: each goes on.
  grid.SetCurPos(0, 1);
  Key(Qt::Key_F2);
  ASSERT_TRUE(Editing());
  Undo();
  EXPECT_FALSE(Editing());
  EXPECT_EQ(PageNames(), kStation1);
  Key(Qt::Key_F2);
  Redo();
  EXPECT_FALSE(Editing());
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"2", "Угол1", "Угол2"}));
  ExpectPageShown(grid);
  SaveAndReopen();
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"2", "Угол1", "Угол2"}));
  ExpectPageShown(GridAt(Page(), 0, 0));
}

TEST_F(GridUndo, UndoAndRedoDuringAnEditInAParcel) {
  const std::vector<std::string> vertices = Parcel().Points;
  ASSERT_GE(vertices.size(), 3u);
  TTabula& grid = GridAt(Parcel(), 0, 0);
  Key(Qt::Key_Delete, Qt::AltModifier);
  std::vector<std::string> less(vertices.begin() + 1, vertices.end());
  ASSERT_EQ(Parcel().Points, less);
  grid.SetCurPos(0, 1);
  Type("Q");
  Undo();  // the Q, in its row
  EXPECT_FALSE(Editing());
  EXPECT_EQ(Parcel().Points, less);
  EXPECT_EQ(Column(grid, 0), Parcel().Points);
  Undo();  // the deleted vertex
  EXPECT_EQ(Parcel().Points, vertices);
  EXPECT_EQ(Column(grid, 0), vertices);
  grid.SetCurPos(0, 2);
  Key(Qt::Key_F2);
  Redo();  // the deletion again
  EXPECT_EQ(Parcel().Points, less);
  grid.SetCurPos(0, 2);
  Type("Z");
  user.Answer(ModalKind::MessageBox, IDOK);
  Redo();  // the Z goes as Esc takes it; the Q is not redone into another row
  EXPECT_FALSE(Editing());
  EXPECT_EQ(user.Asked().back().text, "Вы не можете повторить действие");
  const std::vector<std::string> want = less;
  EXPECT_EQ(Parcel().Points, want);
  EXPECT_EQ(Column(grid, 0), want);
  SaveAndReopen();
  EXPECT_EQ(Parcel().Points, want);
  EXPECT_EQ(Column(GridAt(Parcel(), 0, 0), 0), want);
}

// A row taken away by Alt+Del, by Ctrl+Del or by a cut of the whole row, or
// a distance and a direction typed over, come back as the page held them,
// not as the grid showed them.
TEST_F(GridUndo, UndoGivesBackTheValuesNotTheShownTexts) {
  const int row = Row("Угол2");
  Page().Points[size_t(row)].Distance = 45.149;
  Page().Points[size_t(row)].Direction = 2.123456789;
  TTabula& grid = GridAt(Page(), 0, row);
  Page().RefreshWindow();
  ASSERT_STREQ(grid.GetData(2, row), "45.15");
  auto expectExact = [&] {
    ASSERT_EQ(PageNames(), kStation1);
    EXPECT_EQ(double(Page().Points[size_t(row)].Distance), 45.149);
    EXPECT_EQ(double(Page().Points[size_t(row)].Direction), 2.123456789);
    ExpectPageShown(grid);
  };
  enum How { AltDel, CtrlDel, Cut, TypedOver };
  for (How how : {AltDel, CtrlDel, Cut, TypedOver}) {
    SCOPED_TRACE(how);
    grid.SetCurPos(0, row);
    if (how == AltDel) {
      Key(Qt::Key_Delete, Qt::AltModifier);
    } else if (how == TypedOver) {
      grid.SetCurPos(1, row);
      Type("1");
      Key(Qt::Key_Tab);
      Type("7");
      Key(Qt::Key_Up);
      ASSERT_NE(double(Page().Points[size_t(row)].Distance), 45.149);
    } else {
      grid.SelectSomeCell(TPoint(0, row), TPoint(grid.GetColNum() - 1, row));
      Key(Qt::Key_Delete, how == Cut ? Qt::ShiftModifier : Qt::ControlModifier);
    }
    if (how == AltDel || how == CtrlDel) {
      ASSERT_EQ(Page().Points.size(), 3u);
    }
    Undo();
    if (how == TypedOver) Undo();
    expectExact();
  }
  SaveAndReopen();
  EXPECT_EQ(double(Page().Points[size_t(row)].Distance), 45.149);
  EXPECT_EQ(double(Page().Points[size_t(row)].Direction), 2.123456789);
}

// A row of the statement of areas taken away and brought back by undo keeps
// its kind of land, which the user chose in a dialog, and its area to the
// fraction the window shows in whole square metres; so does a typed area
// taken back.
TEST_F(GridUndo, UndoInTheStatementOfAreasKeepsTheKindAndTheArea) {
  TAreaDescription& areas = *Work().Objects.Items.at(0)->AreaDescription;
  ASSERT_GE(areas.RowCount(), 2);
  areas.Areas[1] = 12.5;
  TTabula& grid = GridAt(areas, 1, 1);
  areas.RefreshWindow();
  ASSERT_STREQ(grid.GetData(1, 1), "13");
  const std::vector<int32_t> codes = areas.Codes;
  const std::vector<double> held = areas.Areas;
  const std::vector<std::string> kinds = Column(grid, 0);
  Key(Qt::Key_Delete, Qt::AltModifier);
  ASSERT_EQ(areas.RowCount(), int(codes.size()) - 1);
  Undo();
  EXPECT_EQ(areas.Codes, codes);
  EXPECT_EQ(areas.Areas, held);
  EXPECT_EQ(Column(grid, 0), kinds);
  EXPECT_STREQ(grid.GetData(1, 1), "13");
  grid.SetCurPos(1, 1);
  Type("7");
  Key(Qt::Key_Up);
  ASSERT_EQ(areas.Areas[1], 137);
  Undo();
  EXPECT_EQ(areas.Areas, held);
  SaveAndReopen();
  TAreaDescription& again = *Work().Objects.Items.at(0)->AreaDescription;
  EXPECT_EQ(again.Codes, codes);
  EXPECT_EQ(again.Areas, held);
  EXPECT_EQ(Column(GridAt(again, 0, 0), 0), kinds);
}

// A direction typed in radians, then the format changed: undo gives back
// the direction held before, redo the one typed, each shown in the format
// of now.
TEST_F(GridUndo, UndoAndRedoAfterAFormatChangeGiveBackTheValuesHeld) {
  const int row = Row("Угол2");
  const double before = Page().Points[size_t(row)].Direction;
  TTabula& grid = GridAt(Page(), 1, row);
  EmptyCell();
  Type("0.3");
  Key(Qt::Key_Up);
  ASSERT_EQ(double(Page().Points[size_t(row)].Direction), 0.3);
  ChooseAngleFormat("Градусы, минуты и секунды ггг.ммсс");
  ASSERT_EQ(TAngle::Mode, 5);
  grid.SetCurPos(1, row);
  Undo();
  EXPECT_EQ(double(Page().Points[size_t(row)].Direction), before);
  ExpectPageShown(grid);
  Redo();
  EXPECT_EQ(double(Page().Points[size_t(row)].Direction), 0.3);
  ExpectPageShown(grid);
  Undo();
  SaveAndReopen();
  EXPECT_EQ(double(Page().Points[size_t(row)].Direction), before);
  ExpectPageShown(GridAt(Page(), 0, 0));
}

// The ФОД pair of the sample brings its own angle format (degrees, minutes
// and seconds) into a work in radians: a direction typed before it comes
// back by undo as it was held.
TEST_F(GridUndo, UndoAfterAFODImportInAnotherFormatGivesBackTheValueHeld) {
  ASSERT_EQ(TAngle::Mode, 1);
  const int row = Row("Угол1");
  const double before = Page().Points[size_t(row)].Direction;
  TTabula& grid = GridAt(Page(), 1, row);
  EmptyCell();
  Type("2.5");
  Key(Qt::Key_Return);
  ASSERT_EQ(double(Page().Points[size_t(row)].Direction), 2.5);
  InstallExchangeCommands(*client);
  ChooseFile(std::filesystem::path(ORVENA_SAMPLE).replace_extension(".fo2").string());
  // The user's points of the pair are the work's own, where they stand: the
  // import asks nothing of them; its stations are the work's, kept.
  user.Answer(ModalKind::MessageBox, IDYES);
  client->RouteCommand(194);
  ASSERT_EQ(TAngle::Mode, 5);
  GridAt(Page(), 1, row);
  Undo();
  EXPECT_EQ(double(Page().Points[size_t(row)].Direction), before);
  EXPECT_STREQ(grid.GetData(1, row), Page().Points[size_t(row)].Direction.AsString());
  Redo();
  EXPECT_EQ(double(Page().Points[size_t(row)].Direction), 2.5);
  EXPECT_STREQ(grid.GetData(1, row), Page().Points[size_t(row)].Direction.AsString());
  SaveAndReopen();
  EXPECT_EQ(double(Page().Points[size_t(row)].Direction), 2.5);
  ExpectPageShown(GridAt(Page(), 0, 0));
}

// While a cell is edited the clipboard keys are the edit's: Shift+Del and
// Ctrl+X cut the selected characters, Ctrl+Ins copies them, Shift+Ins and
// Ctrl+V paste them at the caret, Ctrl+Del clears them; nothing reaches the work before the edit
// ends, and Esc gives back the text from before the edit.
TEST_F(GridUndo, ClipboardKeysDuringAnEditActOnTheTypedText) {
  const int row = Row("Угол1");
  struct Case {
    int cut;
    Qt::KeyboardModifiers cutMods;
    int paste;
    Qt::KeyboardModifiers pasteMods;
  } cases[] = {{Qt::Key_Delete, Qt::ShiftModifier, Qt::Key_Insert, Qt::ShiftModifier},
               {Qt::Key_X, Qt::ControlModifier, Qt::Key_V, Qt::ControlModifier}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut);
    TTabula& grid = GridAt(Page(), 0, row);
    Type("X");
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(c.cut, c.cutMods);
    ASSERT_TRUE(Editing());
    EXPECT_EQ(EditText(), "Угол1");
    EXPECT_STREQ(grid.GetData(0, row), "Угол1");
    EXPECT_STREQ(Page().Points[size_t(row)].Name, "Угол1");
    Key(Qt::Key_Home);
    Key(c.paste, c.pasteMods);
    EXPECT_EQ(EditText(), "XУгол1");
    EXPECT_STREQ(grid.GetData(0, row), "XУгол1");
    EXPECT_STREQ(Page().Points[size_t(row)].Name, "Угол1");
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Editing());
    EXPECT_STREQ(Page().Points[size_t(row)].Name, "Угол1");
    ExpectPageShown(grid);
  }
  // Copy, then paste over a selection, then Enter: the work takes it.
  TTabula& grid = GridAt(Page(), 0, row);
  Type("7");
  Key(Qt::Key_Left, Qt::ShiftModifier);
  Key(Qt::Key_Insert, Qt::ControlModifier);
  Key(Qt::Key_Home);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(EditText(), "7гол17");
  // Ctrl+Del clears the selected characters, not rows.
  Key(Qt::Key_End);
  Key(Qt::Key_Left, Qt::ShiftModifier);
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(EditText(), "7гол1");
  EXPECT_EQ(Page().Points.size(), kStation1.size());
  Key(Qt::Key_Return);
  EXPECT_STREQ(Page().Points[size_t(row)].Name, "7гол1");
  ExpectPageShown(grid);
  SaveAndReopen();
  EXPECT_STREQ(Page().Points[size_t(row)].Name, "7гол1");
  ExpectPageShown(GridAt(Page(), 0, 0));
}

// Directions typed in the longer forms the degree formats offer, and a
// negative one in grads with a decimal comma, are taken whole; the cell
// then shows them in its 8 characters. A text longer than the cell takes is
// refused aloud, and the value before it stays.
TEST_F(GridUndo, MeasurementsTypedInTheirLongerFormsAreTakenWhole) {
  auto* bar = new TStatusBar(frame);
  frame->Insert(*bar, TDecoratedMDIFrame::Bottom);
  const int row = Row("Угол1");
  struct Case {
    int format;
    const char* formatName;
    const char* typed;
    double degrees;
  } cases[] = {
      {5, "Градусы, минуты и секунды ггг.ммсс", "135°10'05\"", 135 + 10 / 60.0 + 5 / 3600.0},
      {5, "Градусы, минуты и секунды ггг.ммсс", "123 45 06.7", 123 + 45 / 60.0 + 6.7 / 3600.0},
      {2, "Грады", "-0,25", -0.25 * 0.9},
  };
  const double pi = 3.14159265358979323846;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ChooseAngleFormat(c.formatName);
    ASSERT_EQ(TAngle::Mode, c.format);
    TTabula& grid = GridAt(Page(), 1, row);
    EmptyCell();
    Type(c.typed);
    EXPECT_EQ(EditText(), c.typed);
    Key(Qt::Key_Return);
    TAngle want;
    ASSERT_TRUE(want.SetFromString(c.typed));
    EXPECT_EQ(double(Page().Points[size_t(row)].Direction), double(want));
    EXPECT_NEAR(double(want), c.degrees * pi / 180, 1e-12);
    EXPECT_LE(std::strlen(grid.GetData(1, row)), 8u);
    ExpectPageShown(grid);
  }
  // Thirty characters: what the cell cannot take is refused, said in the
  // status bar; Esc keeps the direction held.
  const double held = Page().Points[size_t(row)].Direction;
  TTabula& grid = GridAt(Page(), 1, row);
  EmptyCell();
  Type("123456789012345678901234567890");
  EXPECT_EQ(EditText(), "12345678901234567890");
  EXPECT_EQ(bar->GetText(), "Столбец \"Направление\" вмещает не более 20 знаков: лишнее не принято");
  Key(Qt::Key_Escape);
  EXPECT_EQ(double(Page().Points[size_t(row)].Direction), held);
  // Pasted whole, it is refused whole.
  ClipboardSetText("123456789012345678901234567890");
  GridAt(Page(), 1, row);
  Key(Qt::Key_F2);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(EditText(), Page().Points[size_t(row)].Direction.WholeText());
  Key(Qt::Key_Return);
  EXPECT_EQ(double(Page().Points[size_t(row)].Direction), held);
  ExpectPageShown(grid);
  SaveAndReopen();
  EXPECT_EQ(double(Page().Points[size_t(row)].Direction), held);
  ExpectPageShown(GridAt(Page(), 0, 0));
}

// The status bar the grid speaks in, under the main window.
TStatusBar* StatusBar(TDecoratedMDIFrame* frame) {
  auto* bar = new TStatusBar(frame);
  frame->Insert(*bar, TDecoratedMDIFrame::Bottom);
  return bar;
}

// Cut and paste of a whole row, and a copy of it into another page, give the
// page the values it held, not the texts the cells showed; the row emptied
// by the cut shows nothing of its target. Text from elsewhere is read as
// typed.
TEST_F(GridUndo, RowsCutOrCopiedAndPastedKeepTheValuesHeld) {
  const int row = Row("Угол2");
  Page().Points[size_t(row)].Direction = 0.050881196;
  Page().Points[size_t(row)].Distance = 45.149;
  TTabula& grid = GridAt(Page(), 0, row);
  Page().RefreshWindow();
  ASSERT_STREQ(grid.GetData(1, row), "0.050881");
  ASSERT_STREQ(grid.GetData(2, row), "45.15");
  ASSERT_STRNE(grid.GetData(4, row), "");
  const std::string x = grid.GetData(4, row), y = grid.GetData(5, row);
  auto exact = [](const TJournalPagePoint& p) {
    EXPECT_STREQ(p.Name, "Угол2");
    EXPECT_EQ(double(p.Direction), 0.050881196);
    EXPECT_EQ(double(p.Distance), 45.149);
  };
  grid.SelectSomeCell(TPoint(0, row), TPoint(grid.GetColNum() - 1, row));
  Key(Qt::Key_Delete, Qt::ShiftModifier);
  for (int c = 0; c < grid.GetColNum(); ++c) EXPECT_STREQ(grid.GetData(c, row), "") << c;
  // Into a new first row: the values, and the target's coordinates again.
  grid.SetCurPos(0, 0);
  Key(Qt::Key_Insert);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  exact(Page().Points[0]);
  ExpectPageShown(grid);
  EXPECT_EQ(grid.GetData(4, 0), x);
  EXPECT_EQ(grid.GetData(5, 0), y);
  // Copied into another page.
  grid.SelectSomeCell(TPoint(0, 0), TPoint(grid.GetColNum() - 1, 0));
  Key(Qt::Key_Insert, Qt::ControlModifier);
  const size_t otherAt = Work().Book.Pages.at(0) == &Page() ? 1 : 0;
  TPage& other = *Work().Book.Pages.at(otherAt);
  TTabula& there = GridAt(other, 0, 0);
  Key(Qt::Key_Insert);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  exact(other.Points[0]);
  // Text from elsewhere: read as typed.
  QApplication::clipboard()->setText("Z9\t0.5\t12.345\r\n");
  there.SetCurPos(0, 0);
  Key(Qt::Key_Insert);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_STREQ(other.Points[0].Name, "Z9");
  EXPECT_EQ(double(other.Points[0].Direction), 0.5);
  EXPECT_EQ(double(other.Points[0].Distance), 12.345);
  SaveAndReopen();
  exact(Page().Points[0]);
  TPage& again = *Work().Book.Pages.at(otherAt);
  exact(again.Points[1]);
  EXPECT_EQ(double(again.Points[0].Distance), 12.345);
  ExpectPageShown(GridAt(Page(), 0, 0));
}

// A field pasted with no edit open is taken whole where the cell takes it
// as typed (a distance in more characters than it shows), and otherwise
// refused aloud with the cell's value kept: a number longer than a point
// number can be, a distance that is no number.
TEST_F(GridUndo, PastedFieldsAreTakenWholeOrRefusedAloud) {
  TStatusBar* bar = StatusBar(frame);
  const int row = Row("Угол1");
  const TJournalPagePoint held = Page().Points[size_t(row)];
  struct Case {
    int col;
    const char* pasted;
    const char* said;  // null: taken
  } cases[] = {
      {0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "Столбец \"Номер точки\" вмещает не более 20 знаков: лишнее не принято"},
      {2, "abc", "Столбец \"Расстояние\" принимает расстояние числом метров: \"abc\" не принято"},
      {2, "1234.5678", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    bar->SetText("");
    ClipboardSetText(c.pasted);
    TTabula& grid = GridAt(Page(), c.col, row);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(bar->GetText(), c.said ? c.said : "");
    EXPECT_STREQ(Page().Points[size_t(row)].Name, held.Name);
    EXPECT_EQ(double(Page().Points[size_t(row)].Distance), c.said ? double(held.Distance) : 1234.5678);
    ExpectPageShown(grid);
  }
  SaveAndReopen();
  EXPECT_EQ(double(Page().Points[size_t(row)].Distance), 1234.5678);
  EXPECT_STREQ(Page().Points[size_t(row)].Name, held.Name);
}

// A typed text the cell cannot read (typing after the old text, where the
// edit puts the caret) is refused aloud when the key would move on: the edit
// stays with it, the page keeps its value, and Esc gives the value's text
// back. A press on another cell ends such an edit without taking it.
TEST_F(GridUndo, ATypedTextTheCellCannotReadIsRefusedAndTheValueKept) {
  TStatusBar* bar = StatusBar(frame);
  const int row = Row("Угол1");
  Page().Points[size_t(row)].Distance = 144.23;
  Page().Points[size_t(row)].Direction = 4.124402;
  struct Case {
    int col, key;
    const char* typed;
    const char* edit;
    const char* said;
  } cases[] = {
      {2, Qt::Key_Tab, "144.55", "144.23144.55",
       "Столбец \"Расстояние\" принимает расстояние числом метров: \"144.23144.55\" не принято"},
      {1, Qt::Key_Return, "4.2", "4.1244024.2",
       "Столбец \"Направление\" принимает угол в радианах: \"4.1244024.2\" не принято"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TTabula& grid = GridAt(Page(), c.col, row);
    Page().RefreshWindow();
    Type(c.typed);
    ASSERT_EQ(EditText(), c.edit);
    Key(c.key);
    EXPECT_TRUE(Editing());
    EXPECT_EQ(grid.GetX(), c.col);
    EXPECT_EQ(grid.GetY(), row);
    EXPECT_EQ(bar->GetText(), c.said);
    EXPECT_EQ(double(Page().Points[size_t(row)].Distance), 144.23);
    EXPECT_EQ(double(Page().Points[size_t(row)].Direction), 4.124402);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(bar->GetText(), "");
    ExpectPageShown(grid);
  }
  TTabula& grid = GridAt(Page(), 2, row);
  Type("x");
  ASSERT_TRUE(Editing());
  QTest::mouseClick(CellEdit()->parentWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  Pump();
  EXPECT_FALSE(Editing());
  EXPECT_EQ(double(Page().Points[size_t(row)].Distance), 144.23);
  ExpectPageShown(grid);
  // An area of the statement of areas is refused the same way.
  TAreaDescription& areas = *Work().Objects.Items.at(0)->AreaDescription;
  const std::vector<double> held = areas.Areas;
  TTabula& areaGrid = GridAt(areas, 1, 0);
  const std::string shown = areaGrid.GetData(1, 0);
  Type("x");
  Key(Qt::Key_Return);
  EXPECT_TRUE(Editing());
  EXPECT_EQ(bar->GetText(),
            "Столбец \"Площадь\" принимает площадь числом квадратных метров: \"" + shown + "x\" не принято");
  Key(Qt::Key_Escape);
  EXPECT_EQ(areas.Areas, held);
  EXPECT_EQ(areaGrid.GetData(1, 0), shown);
  SaveAndReopen();
  EXPECT_EQ(double(Page().Points[size_t(row)].Distance), 144.23);
  EXPECT_EQ(double(Page().Points[size_t(row)].Direction), 4.124402);
}

// A digit typed on a measurement goes on after the text the cell shows, in
// every angle format, though the direction read from the field book holds
// more digits than the column shows. F2 opens the value whole in at most 15
// digits, and F2 with Enter changes nothing.
TEST_F(GridUndo, ATypedDigitGoesAfterTheShownTextAndF2OpensTheValueWhole) {
  const struct {
    int mode;
    const char* target;
    const char* whole;  // F2's text, where the value's digits are known
  } cases[] = {
      {1, "Угол2", "0.0508811958324458"}, {1, "Угол1", nullptr}, {2, "Угол1", nullptr},
      {3, "Угол1", nullptr},              {4, "Угол1", nullptr}, {5, "Угол1", "341.5632"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + " " + c.target);
    TAngle::Mode = c.mode;
    const int row = Row(c.target);
    const double held = Page().Points[size_t(row)].Direction;
    TTabula& grid = GridAt(Page(), 1, row);
    Page().RefreshWindow();
    const std::string shown = grid.GetData(1, row);
    Type("5");
    EXPECT_EQ(EditText(), shown + "5");
    Key(Qt::Key_Up);
    TAngle typed;
    ASSERT_TRUE(typed.SetFromString((shown + "5").c_str()));
    EXPECT_EQ(double(Page().Points[size_t(row)].Direction), double(typed));
    Undo();
    EXPECT_EQ(double(Page().Points[size_t(row)].Direction), held);
    grid.SetCurPos(1, row);
    Key(Qt::Key_F2);
    const std::string whole = EditText();
    if (c.whole) {
      EXPECT_EQ(whole, c.whole);
    }
    EXPECT_EQ(whole.rfind(shown.substr(0, shown.size() - 1), 0), 0u) << whole;
    Key(Qt::Key_Return);
    EXPECT_EQ(double(Page().Points[size_t(row)].Direction), held);
    EXPECT_EQ(grid.GetData(1, row), shown);
  }
  // A length likewise; an edit inside F2's text keeps the hidden digits.
  const int row = Row("Угол1");
  Page().Points[size_t(row)].Distance = 27.659;
  TTabula& grid = GridAt(Page(), 2, row);
  Page().RefreshWindow();
  ASSERT_STREQ(grid.GetData(2, row), "27.66");
  Type("5");
  EXPECT_EQ(EditText(), "27.665");
  Key(Qt::Key_Return);
  EXPECT_EQ(double(Page().Points[size_t(row)].Distance), 27.665);
  Undo();
  grid.SetCurPos(2, row);
  Key(Qt::Key_F2);
  EXPECT_EQ(EditText(), "27.659");
  Key(Qt::Key_Return);
  EXPECT_EQ(double(Page().Points[size_t(row)].Distance), 27.659);
  grid.SetCurPos(2, row);
  Key(Qt::Key_F2);
  Key(Qt::Key_Home);
  Key(Qt::Key_Delete);
  Key(Qt::Key_Return);
  EXPECT_EQ(double(Page().Points[size_t(row)].Distance), 7.659);
  EXPECT_STREQ(grid.GetData(2, row), "7.66");
  SaveAndReopen();
  EXPECT_EQ(double(Page().Points[size_t(row)].Distance), 7.659);
}

// F9 with a direction being typed, on a page whose station has no
// coordinates: the direction is taken, the computation fails, and the edit
// goes; the cell shows the value as its column shows it.
TEST_F(GridUndo, F9EndsTheEditWhenThePageCannotCompute) {
  TAngle::Mode = 2;
  ASSERT_GE(Work().Base.DeletePoint("1"), 0);
  const int row = Row("Угол1");
  TTabula& grid = GridAt(Page(), 1, row);
  Page().RefreshWindow();
  Key(Qt::Key_F2);
  Key(Qt::Key_End);
  Type("7");
  const std::string typed = EditText();
  Key(Qt::Key_F9);
  EXPECT_FALSE(Editing());
  TAngle held;
  ASSERT_TRUE(held.SetFromString(typed.c_str()));
  EXPECT_EQ(double(Page().Points[size_t(row)].Direction), double(held));
  EXPECT_STREQ(grid.GetData(1, row), held.AsString());
}

// The distance column cut and pasted back, with a row that has no distance:
// every row gets its own distance back, the empty one stays empty. A copy of
// three rows pasted one row lower puts each where the copy had it. Once the
// work has closed, the copy is forgotten: its text, still on the clipboard,
// pastes as text from elsewhere, its empty line leaving its row as it is and
// each value going to the row it was copied for; so does another program's
// text with an empty line between its values.
TEST_F(GridUndo, ADistanceColumnCutAndPastedBackComesBackWhole) {
  const std::vector<double> held = {10.111, NoValue, 30.333, 40.444};
  ASSERT_EQ(Page().Points.size(), held.size());
  for (size_t i = 0; i < held.size(); ++i) Page().Points[i].Distance = held[i];
  auto distances = [&] {
    std::vector<double> d;
    for (const TJournalPagePoint& p : Page().Points) d.push_back(p.Distance);
    return d;
  };
  TTabula& grid = GridAt(Page(), 2, 0);
  Page().RefreshWindow();
  grid.SelectSomeCell(TPoint(2, 0), TPoint(2, 3));
  Key(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(distances(), std::vector<double>(4, NoValue));
  grid.SetCurPos(2, 0);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(distances(), held);
  ExpectPageShown(grid);
  grid.SelectSomeCell(TPoint(2, 0), TPoint(2, 2));
  Key(Qt::Key_Insert, Qt::ControlModifier);
  grid.SetCurPos(2, 1);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(distances(), (std::vector<double>{10.111, 10.111, NoValue, 30.333}));
  Undo();
  EXPECT_EQ(distances(), held);
  SaveAndReopen();
  EXPECT_EQ(distances(), held);
  GridAt(Page(), 2, 1);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(distances(), (std::vector<double>{10.111, 10.11, 30.333, 30.33}));
  QApplication::clipboard()->setText("1.5\n\n2.5\n");
  GridAt(Page(), 2, 0);
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(distances(), (std::vector<double>{1.5, 10.11, 2.5, 30.33}));
}

// The program's own copy is known by its still owning the clipboard, not by
// the text: the same text put there by another program, or a copy of an
// edit's characters made after it, is text from elsewhere. An empty line
// then leaves its row as it is, and a number is read as it shows.
TEST_F(GridUndo, OnlyTheProgramsOwnCopyCarriesEmptyCellsAndValues) {
  const int row = Row("Угол2");
  struct Case {
    const char* what;
    int copied;             // the row whose distance is copied
    const char* elsewhere;  // what another program then puts on the clipboard, or null
    bool editCopy;          // then the characters of an edit copied
    double want;            // row's distance after the paste
  } cases[] = {
      {"the program's copy of an empty cell", 0, nullptr, false, NoValue},
      {"the same empty line from elsewhere", 0, "\r\n", false, 45.149},
      {"the program's copy of a longer distance", 1, nullptr, false, 10.111},
      {"the same text from elsewhere", 1, "10.11\r\n", false, 10.11},
      {"an edit's characters copied after it", 1, nullptr, true, 10.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Page().Points[0].Distance = NoValue;
    Page().Points[1].Distance = 10.111;
    Page().Points[size_t(row)].Distance = 45.149;
    Page().RefreshWindow();
    TTabula& grid = GridAt(Page(), 2, c.copied);
    Key(Qt::Key_Insert, Qt::ControlModifier);
    if (c.elsewhere) QApplication::clipboard()->setText(c.elsewhere);
    if (c.editCopy) {
      Key(Qt::Key_F2);
      Key(Qt::Key_Home);
      Key(Qt::Key_End, Qt::ShiftModifier);
      Type("10.1");
      Key(Qt::Key_Home, Qt::ShiftModifier);
      Key(Qt::Key_Insert, Qt::ControlModifier);
      Key(Qt::Key_Escape);
      ASSERT_EQ(ClipboardGetText(), "10.1");
    }
    grid.SetCurPos(2, row);
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(double(Page().Points[size_t(row)].Distance), c.want);
    ExpectPageShown(grid);
  }
}

// A character typed on a computed column is not lost without a word: the
// status bar says the column is computed and where typing goes, until an
// edit of a column that takes typing is taken.
TEST_F(GridUndo, ACharacterTypedOnAComputedColumnSaysWhereTypingGoes) {
  TStatusBar* bar = StatusBar(frame);
  const int row = Row("Угол1");
  const TJournalPagePoint held = Page().Points[size_t(row)];
  TTabula& grid = GridAt(Page(), 5, row);
  Type("Пк1");
  EXPECT_FALSE(Editing());
  EXPECT_EQ(bar->GetText(),
            "Столбец \"Y\" вычисляется программой: вводите в столбцы \"Номер точки\", \"Направление\", "
            "\"Расстояние\"");
  EXPECT_STREQ(Page().Points[size_t(row)].Name, held.Name);
  ExpectPageShown(grid);
  GridAt(Page(), 2, row);
  EmptyCell();
  Type("25.5");
  Key(Qt::Key_Return);
  EXPECT_EQ(double(Page().Points[size_t(row)].Distance), 25.5);
  EXPECT_EQ(bar->GetText(), "");
}

// Ctrl+Q is one undo step with the digits typed before it, in the station
// page and in the boundary marks; the step before it stays.
TEST_F(GridUndo, AddingTheBoundaryCodeIsOneUndoStep) {
  const int first = Row("Угол1"), second = Row("2");
  const double distance = Page().Points[size_t(first)].Distance;
  TTabula& grid = GridAt(Page(), 2, first);
  EmptyCell();
  Type("50");
  Key(Qt::Key_Up);
  ASSERT_EQ(double(Page().Points[size_t(first)].Distance), 50);
  GridAt(Page(), 0, second);
  Type("77");
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_STREQ(Page().Points[size_t(second)].Name, "277/К7");
  Undo();
  EXPECT_STREQ(Page().Points[size_t(second)].Name, "2");
  EXPECT_EQ(double(Page().Points[size_t(first)].Distance), 50);
  ExpectPageShown(grid);
  Undo();
  EXPECT_EQ(double(Page().Points[size_t(first)].Distance), distance);
  Redo();
  Redo();
  EXPECT_STREQ(Page().Points[size_t(second)].Name, "277/К7");

  // The boundary marks and a parcel the same.
  TMZDescription& marks = *Work().Objects.Items.at(0)->MZDescription;
  const std::string mark = marks.Names.at(0);
  TTabula& markGrid = GridAt(marks, 0, 0);
  Type("5");
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(marks.Names[0], mark + "5/К7");
  Undo();
  EXPECT_EQ(marks.Names[0], mark);
  EXPECT_STREQ(markGrid.GetData(0, 0), mark.c_str());
  const std::string vertex = Parcel().Points.at(0);
  TTabula& parcelGrid = GridAt(Parcel(), 0, 0);
  Type("5");
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(Parcel().Points[0], vertex + "5/К7");
  Undo();
  EXPECT_EQ(Parcel().Points[0], vertex);
  EXPECT_EQ(parcelGrid.GetData(0, 0), vertex);
  SaveAndReopen();
  EXPECT_STREQ(Page().Points[size_t(second)].Name, "277/К7");
  EXPECT_EQ(Work().Objects.Items.at(0)->MZDescription->Names.at(0), mark);
  EXPECT_EQ(Parcel().Points.at(0), vertex);
}

// The popup menu's "Удалить", "Очистить" and "Вставить" opened during an edit
// act on the characters selected in it, and the edit goes on.
TEST_F(GridUndo, PopupEntriesDuringAnEditActOnItsSelection) {
  const int row = Row("Угол1");
  TTabula& grid = GridAt(Page(), 0, row);
  // A right press on the first row's "X" cell, out of the edit's way.
  auto popup = [&](const char* entry) {
    user.Answer(ModalKind::PopupMenu, [entry](ModalRequest& r) {
      auto* what = static_cast<TPopupMenuRequest*>(r.object);
      for (int i = 0; i < what->Menu->GetMenuItemCount(); ++i)
        if (what->Menu->GetItem(i).Text == entry) return what->Menu->GetItem(i).Id;
      return 0;
    });
    ASSERT_TRUE(Editing());
    QWidget* body = CellEdit()->parentWidget();
    QTest::mouseClick(body, Qt::RightButton, Qt::NoModifier, QPoint(body->width() * 60 / 70, 5));
    Pump();
    EXPECT_TRUE(Editing());
  };
  Type("X");
  Key(Qt::Key_Left, Qt::ShiftModifier);
  popup("Удалить\tCtrl+Del");
  EXPECT_EQ(EditText(), "Угол1");
  Key(Qt::Key_Home);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  popup("Очистить\tShift+Del");
  EXPECT_EQ(EditText(), "гол1");
  EXPECT_EQ(ClipboardGetText(), "У");
  Key(Qt::Key_End);
  Key(Qt::Key_Left, Qt::ShiftModifier);
  popup("Вставить\tShift+Ins");
  EXPECT_EQ(EditText(), "голУ");
  Type("7");  // the keys go on in the edit
  EXPECT_EQ(EditText(), "голУ7");
  Key(Qt::Key_Return);
  EXPECT_STREQ(Page().Points[size_t(row)].Name, "голУ7");
  ExpectPageShown(grid);
}

// A letter typed on a mark's description opens the choice with the letter
// gone to the list's type-ahead: "Д" chooses "Деревянный столб".
TEST_F(GridUndo, ALetterTypedOnAMarksDescriptionChoosesByIt) {
  TMZDescription& marks = *Work().Objects.Items.at(0)->MZDescription;
  ASSERT_GE(marks.RowCount(), 2);
  GridAt(marks, 1, 1);
  std::string chosen;
  user.Answer(ModalKind::Dialog, [&chosen](ModalRequest& r) {
    auto* d = static_cast<TSelectDialog*>(r.object);
    chosen = d->List->GetString(d->List->GetSelIndex());
    return int(IDOK);
  });
  // A Cyrillic key, as the Russian layout gives it.
  QTest::sendKeyEvent(QTest::Click, Target(), Qt::Key(0x0414), QString(QChar(0x0414)), Qt::NoModifier);
  Pump();
  EXPECT_EQ(chosen, "Деревянный столб");
  EXPECT_EQ(marks.KeyText(marks.Codes[1]), "Деревянный столб");
  SaveAndReopen();
  TMZDescription& again = *Work().Objects.Items.at(0)->MZDescription;
  EXPECT_EQ(again.KeyText(again.Codes[1]), "Деревянный столб");
}

}  // namespace
