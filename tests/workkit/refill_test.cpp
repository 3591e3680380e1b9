// Commands that refill a grid while one of its cells is being typed: the
// typed text is taken first, and afterwards the grid shows what the work
// holds, also once the work is saved and opened again. The sample work, its
// windows driven with real keys.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "angle.h"
#include "config.h"
#include "griditemwnd.h"
#include "landobject.h"
#include "page.h"
#include "samplekeys.h"

namespace {

using orvtest::Pump;

class SampleEdit : public SampleKeys {
 protected:
  TMZDescription& Marks() { return *Work().Objects.Items.at(0)->MZDescription; }
  TPage& FirstPage() { return *Work().Book.Pages.at(0); }
  // The texts the page's window shows for what the page holds.
  static std::vector<std::string> PageTexts(const TPage& page, int col) {
    std::vector<std::string> texts;
    for (const TJournalPagePoint& p : page.Points)
      texts.emplace_back(col == 0 ? std::string(p.Name) : col == 1 ? p.Direction.AsString() : p.Distance.AsString());
    return texts;
  }
  void TypeDirectionAndChangeTheFormat(int leaveKey);
};

// "7" typed after a committed "AAA", then the automatic fill, then the edit
// cancelled or typed on: the fill's marks stand, and a key typed afterwards
// edits the mark the cursor stands on.
TEST_F(SampleEdit, AutomaticFillOfTheMarksTakesTheTypedTextFirst) {
  const std::vector<std::string> filled = {"К7-1", "К7-2", "К7-3", "К7-4", "К7-5"};
  ASSERT_EQ(Marks().Names, filled);
  struct Case {
    const char* after;  // typed after the fill; empty: Esc
    const char* mark;   // then the second mark
  } cases[] = {{"", "К7-2"}, {"988", "К7-2988"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    TTabula& grid = GridAt(Marks(), 0, 1);
    Type("AAA");
    Key(Qt::Key_Return);
    ASSERT_EQ(Marks().Names[1], "К7-2AAA");
    grid.SetCurPos(0, 1);
    Type("7");
    ASSERT_EQ(Marks().Names[1], "К7-2AAA");  // not yet taken
    Marks().Window->Command(204);
    Pump();
    if (*c.after) Type(c.after);
    else Key(Qt::Key_Escape);
    Key(Qt::Key_Return);
    std::vector<std::string> want = filled;
    want[1] = c.mark;
    EXPECT_EQ(Marks().Names, want);
    EXPECT_EQ(Column(grid, 0), Marks().Names);
    SaveAndReopen();
    EXPECT_EQ(Marks().Names, want);
    EXPECT_EQ(Column(GridAt(Marks(), 0, 0), 0), want);
    Marks().FillAuto();
  }
}

// A direction being typed in radians when the angle format changes is taken
// as typed; the page then shows it in seconds, and neither Esc nor Enter
// afterwards reads the rounded seconds back.
void SampleEdit::TypeDirectionAndChangeTheFormat(int leaveKey) {
  TTabula& grid = GridAt(FirstPage(), 1, 1);
  // The column holds 8 characters: the old text goes first.
  EmptyCell();
  Type("1.5");
  ASSERT_STREQ(grid.GetData(1, 1), "1.5");
  const double typed = 1.5;  // 85°56'37.4"
  ChooseAngleFormat("Градусы, минуты и секунды ггг.ммсс");
  ASSERT_EQ(TAngle::Mode, 5);
  Key(leaveKey);
  EXPECT_EQ(double(FirstPage().Points[1].Direction), typed);
  EXPECT_EQ(Column(grid, 1), PageTexts(FirstPage(), 1));
  SaveAndReopen();
  EXPECT_EQ(double(FirstPage().Points[1].Direction), typed);
  EXPECT_EQ(Column(GridAt(FirstPage(), 1, 0), 1), PageTexts(FirstPage(), 1));
}

TEST_F(SampleEdit, AngleFormatThenEsc) { TypeDirectionAndChangeTheFormat(Qt::Key_Escape); }
TEST_F(SampleEdit, AngleFormatThenEnter) { TypeDirectionAndChangeTheFormat(Qt::Key_Return); }

// A distance being typed when the window font changes is taken, and Esc
// afterwards leaves it as the page holds it.
TEST_F(SampleEdit, WindowFontTakesTheTypedDistance) {
  TTabula& grid = GridAt(FirstPage(), 2, 0);
  const std::string before = grid.GetData(2, 0);
  Type("7");
  WindowFont("Liberation Serif", -19);
  Pump();
  TLinear typed(0.0);
  ASSERT_TRUE(typed.SetFromString((before + "7").c_str()));
  EXPECT_EQ(double(FirstPage().Points[0].Distance), double(typed));
  Key(Qt::Key_Escape);
  EXPECT_EQ(double(FirstPage().Points[0].Distance), double(typed));
  EXPECT_EQ(Column(grid, 2), PageTexts(FirstPage(), 2));
  SaveAndReopen();
  EXPECT_EQ(double(FirstPage().Points[0].Distance), double(typed));
  EXPECT_EQ(Column(GridAt(FirstPage(), 2, 0), 2), PageTexts(FirstPage(), 2));
}

}  // namespace
