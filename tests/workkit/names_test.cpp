// Point names as the user gives them: a paste into a name being typed takes
// one line of the clipboard, up to its first tab or line break, whichever
// key or menu pastes; a name with any other control character is refused
// aloud and the name before it stays. The sample work, typed into with real
// keys, saved and opened again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <stdexcept>
#include <string>
#include <vector>

#include "codepage.h"
#include "page.h"
#include "samplekeys.h"

namespace {

class Names : public SampleKeys {
 protected:
  void Prepare() override { PrepareMainWindow(); }
  TPage& Page() {
    for (TPage* p : Work().Book.Pages)
      if (p->StationName == "1") return *p;
    throw std::runtime_error("no station 1");
  }
  std::string Name(int row) { return Page().Points.at(size_t(row)).Name; }
  void ExpectShown(TTabula& grid) { EXPECT_EQ(grid.GetData(0, 1), Name(1)); }
  static void Copy(const char* text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(Cp1251ToUtf8(text)));
  }
};

// Two rows copied from a table, pasted into the name of station 1's second
// row while it is typed: the name takes the first cell only, by the edit's
// keys and by the menu's paste alike, and so it is kept and saved.
TEST_F(Names, APasteIntoATypedNameTakesTheClipboardUpToItsFirstTabOrLineBreak) {
  const std::string before = Name(1);
  const struct {
    const char* clip;
    int key;  // 0: the menu's "Вставить"
    Qt::KeyboardModifiers mods;
    const char* added;
  } cases[] = {
      {"P1\t1.2345\t10.00\r\nP2\t2.3456\t20.00\r\n", Qt::Key_V, Qt::ControlModifier, "P1"},
      {"P1\t1.2345\t10.00\r\nP2\t2.3456\t20.00\r\n", Qt::Key_Insert, Qt::ShiftModifier, "P1"},
      {"P1\t1.2345\t10.00\r\nP2\t2.3456\t20.00\r\n", 0, Qt::NoModifier, "P1"},
      {"К7-3\r\n", Qt::Key_V, Qt::ControlModifier, "К7-3"},
      {"К7\n3", 0, Qt::NoModifier, "К7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " " + std::to_string(c.key));
    GridAt(Page(), 0, 1);
    Type("Q");
    Copy(c.clip);
    if (c.key) Key(c.key, c.mods);
    else TWindow::GetFocus()->RouteCommand(24324);  // Правка → "Вставить"
    ASSERT_TRUE(Editing());
    EXPECT_EQ(EditText(), before + "Q" + c.added);
    Key(Qt::Key_Escape);
    ASSERT_EQ(Name(1), before);
  }
  TTabula& grid = GridAt(Page(), 0, 1);
  Type("Q");
  Copy("P1\t1.2345\t10.00\r\nP2\t2.3456\t20.00\r\n");
  Key(Qt::Key_V, Qt::ControlModifier);
  Key(Qt::Key_Return);
  EXPECT_EQ(Name(1), before + "QP1");
  ExpectShown(grid);
  SaveAndReopen();
  EXPECT_EQ(Name(1), before + "QP1");
}

// A paste that would bring another control character into a name, by key,
// by menu or as a row of cells, is refused aloud: the name stays as it was.
TEST_F(Names, ANameWithAControlCharacterIsRefusedAloud) {
  const std::string before = Name(1);
  const std::string said =
      "не может быть управляющих символов (табуляции, перевода строки и других): текст не принят";
  for (int key : {int(Qt::Key_V), 0}) {
    SCOPED_TRACE(key);
    TTabula& grid = GridAt(Page(), 0, 1);
    Type("Q");
    statusBar->SetText("");
    Copy("P\x01" "1");
    if (key) Key(key, Qt::ControlModifier);
    else TWindow::GetFocus()->RouteCommand(24324);  // Правка → "Вставить"
    EXPECT_EQ(EditText(), before + "Q") << statusBar->GetText();
    EXPECT_NE(std::string(statusBar->GetText()).find(said), std::string::npos) << statusBar->GetText();
    Key(Qt::Key_Escape);
    EXPECT_EQ(Name(1), before);
    ExpectShown(grid);
  }
  // Cells pasted whole: the name with the control character stays out, the
  // direction beside it is taken.
  TTabula& grid = GridAt(Page(), 0, 1);
  Copy("P\x02" "1\t1.2345\r\n");
  statusBar->SetText("");
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Name(1), before);
  EXPECT_NE(std::string(statusBar->GetText()).find(said), std::string::npos) << statusBar->GetText();
  EXPECT_STREQ(grid.GetData(1, 1), "1.234500");
  ExpectShown(grid);
}

}  // namespace
