// The grid as a window, offscreen: layout and painting, real key events,
// the in-cell edit, the mouse, the popup menu, the clipboard, the find and
// replace dialogs and the messages its owner receives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "codepage.h"
#include "frame.h"
#include "owl.h"
#include "qtfixture.h"
#include "scripted.h"
#include "tabula.h"
#include "tempdir.h"
#include "vellwin.h"

namespace {

// Beside the shared application: the layer at once and a clipboard of our own.
class GridEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    orvtest::EnsureQtApplication();
    InstallWindowLayer();
    SetPrivateClipboard(true);
  }
};
const auto* env = ::testing::AddGlobalTestEnvironment(new GridEnv);

// The owner of a grid: logs the four messages as the hosts decode them.
class THost : public TWindow {
 public:
  THost() : TWindow(nullptr, "host") {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = 722;
    Attr.H = 400;
    for (uint msg : {WM_GRIDCELLCHANGED, WM_GRIDLINEINSERTED, WM_GRIDLINEDELETED, WM_GRIDREADONLYCELL})
      Message(msg, [this, msg](TParam1 w, TParam2 l) {
        TGridCell c = GridNotifyCell(msg, w, l);
        const char* name = msg == WM_GRIDCELLCHANGED    ? "cell"
                           : msg == WM_GRIDLINEINSERTED ? "ins"
                           : msg == WM_GRIDLINEDELETED  ? "del"
                                                        : "ro";
        std::string e = name;
        e += c.Col >= 0 ? " " + std::to_string(c.Col) + "," + std::to_string(c.Row) : " " + std::to_string(c.Row);
        // What the owner sees of the grid at that moment.
        if (msg != WM_GRIDREADONLYCELL) e += " /" + std::to_string(grid->GetLineNum());
        if (unsigned typed = GridTypedChar(msg, l)) e += std::string(" ") + char(typed);
        events.push_back(e);
        return TResult(0);
      });
  }
  TTabula* grid = nullptr;
  std::vector<std::string> events;
  std::vector<std::string> Take() {
    std::vector<std::string> e;
    e.swap(events);
    return e;
  }
};

TTBTableInfo Layout(std::vector<uint32_t> widths, int rows, std::vector<uint32_t> flags = {}) {
  TTBTableInfo info;
  info.ColNum = int(widths.size());
  info.RowNum = rows;
  for (size_t i = 0; i < widths.size(); ++i) {
    info.ColWidth.push_back(widths[i]);
    info.ColFlags.push_back(i < flags.size() ? flags[i] : 0);
    info.ColTitle.push_back(std::string("Колонка ") + char('A' + i));
  }
  return info;
}

void Pump() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// A host window with a grid that fills it, shown and focused.
struct Fixture {
  THost host;
  TTabula* grid;
  TVellWindow* body;
  explicit Fixture(const TTBTableInfo& info, int width = 722, int height = 400) {
    host.Attr.W = width;
    host.Attr.H = height;
    grid = new TTabula(&host);
    host.grid = grid;
    grid->ReInitTable(&info);
    grid->Attr.W = width;
    grid->Attr.H = height;
    host.Create();
    QWidget* top = Native(&host);
    top->activateWindow();
    QApplication::setActiveWindow(top);
    body = grid->Body();
    body->SetFocus();
    Pump();
  }
  ~Fixture() { host.Destroy(); Pump(); }
  // The widget that shows a window (the drawn surface for windows with bars).
  static QWidget* Native(TWindow* w) {
    QWidget* best = nullptr;
    for (QWidget* q : QApplication::allWidgets())
      if (TWindow::FromNative(q) == w && !q->inherits("QScrollBar") &&
          (!best || best->isAncestorOf(q)))
        best = q;
    return best;
  }
  QWidget* Focus() const { return QApplication::focusWidget(); }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = Focus() ? Focus() : Native(body);
    QTest::keyClick(target, Qt::Key(key), mods);
    Pump();
  }
  void Type(const char* text) {
    for (QChar ch : QString::fromStdString(Cp1251ToUtf8(text))) {
      QWidget* target = Focus() ? Focus() : Native(body);
      if (ch.unicode() < 128) {
        QTest::keyClick(target, char(ch.unicode()));
      } else {
        // A letter of another layout: the key event carries only its text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
      }
      Pump();
    }
  }
  void Fill(const std::vector<std::vector<std::string>>& rows) {
    grid->DisableRepaint();
    grid->SetRowNum(unsigned(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) grid->SetData(int(c), int(r), rows[r][c].c_str());
    grid->EnableRepaint();
    Pump();
  }
  TPoint CellCenter(int col, int row) const {
    TRect r = body->TextRect(col, row);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void Click(int col, int row, bool dbl = false) {
    TPoint p = CellCenter(col, row);
    QWidget* w = Native(body);
    if (dbl)
      QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y));
    else
      QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y));
    Pump();
  }
  void RightClick(int col, int row) {
    TPoint p = CellCenter(col, row);
    QTest::mouseClick(Native(body), Qt::RightButton, Qt::NoModifier, QPoint(p.x, p.y));
    Pump();
  }
  bool Editing() const { return body->Table().IsEditing(); }
  std::string Cell(int col, int row) { return grid->GetData(col, row) ? grid->GetData(col, row) : "<null>"; }
};

TTBTableInfo Six(int rows) { return Layout({20, 8, 8, 8, 10, 10}, rows); }

// ---------------------------------------------------------------- layout

TEST(GridLayout, ColumnsFillTheWidth) {
  Fixture f(Six(3));
  TVellWindow* b = f.body;
  EXPECT_EQ(b->Table().ColX(), (std::vector<uint32_t>{0, 21, 30, 39, 48, 59, 70}));
  EXPECT_EQ(b->Table().RowSize(), 70);
  // A client 701 pixels wide makes 10 pixels of a width unit.
  b->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(701, 300));
  EXPECT_DOUBLE_EQ(b->PixPerUnit, 10.0);
  EXPECT_EQ(b->ColLeft(1), 210);
  EXPECT_EQ(b->ColLeft(2), 300);
  EXPECT_EQ(b->ColLeft(6), 700);
  // The real client: the last column ends one pixel before its right edge.
  TRect client = b->GetClientRect();
  b->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
  EXPECT_EQ(b->ColLeft(6), client.Width() - 1);
  EXPECT_EQ(b->Table().PageRows(), client.Height() / b->RowHeight);
}

TEST(GridLayout, RowHeightFromCharacterHeight) {
  struct Case { int chars, row; };
  for (Case c : {Case{16, 20}, Case{13, 16}, Case{15, 20}, Case{14, 18}})
    EXPECT_EQ(GridRowHeight(c.chars), c.row) << c.chars;
  // The grid takes the height its font reports, and the header is one row tall.
  Fixture f(Six(3));
  TFont font("Arial", -24);
  f.grid->SetFont(font);
  Pump();
  TMemoryDC dc;
  dc.SelectObject(font);
  TEXTMETRIC tm;
  dc.GetTextMetrics(tm);
  EXPECT_EQ(f.body->RowHeight, GridRowHeight(tm.tmHeight));
  EXPECT_EQ(f.body->GetWindowRect().top, f.body->RowHeight);
}

// The header and body drawn into a recording context: titles at the column
// origins, the half-row column's lines reaching half a row below the table.
TEST(GridPainting, TitlesLinesAndHalfRows) {
  TTBTableInfo info = Layout({20, 8, 8}, 3, {COL_RIGHT, COL_HALFROW | COL_CENTER, COL_LEFT | COL_CENTER | COL_RIGHT});
  Fixture f(info);
  TVellWindow* b = f.body;
  b->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(391, 300));  // 10 pixels a unit
  f.grid->SetData(1, 2, "12.5");
  const int H = b->RowHeight, h = H / 2;

  TRecordingDC head;
  TRect all(0, 0, 400, H);
  f.grid->Paint(head, true, all);
  auto texts = head.CallsOf("DrawText");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].Text, "Колонка A");
  EXPECT_EQ(texts[0].Args[0], 2);    // left of the title rectangle
  EXPECT_EQ(texts[1].Args[0], 212);  // column 1 starts at unit 21

  TRecordingDC dc;
  TRect area(0, 0, 391, 300);
  b->Paint(dc, true, area);
  // The half-row column's vertical lines run down to R * H + h.
  bool reaches = false;
  for (const auto& c : dc.CallsOf("LineTo"))
    if (c.Args[0] == 210 && c.Args[1] == 3 * H + h + 1) reaches = true;
  EXPECT_TRUE(reaches);
  // Its text of row 2 is drawn between the middles of rows 2 and 3.
  auto cell = dc.CallsOf("DrawText");
  ASSERT_EQ(cell.size(), 1u);
  EXPECT_EQ(cell[0].Text, "12.5");
  EXPECT_EQ(cell[0].Args[1], 2 * H + 3 + h);
}

TEST(GridPainting, AlignmentRule) {
  // The later test wins: left beats centre, which beats right; titles and
  // cells follow the same rule.
  TTBTableInfo info = Layout({10, 10, 10, 10}, 1, {0x1C, 0x0C, 0x04, 0});
  Fixture f(info);
  for (int c = 0; c < 4; ++c) f.grid->SetData(c, 0, "x");
  for (TWindow* w : {static_cast<TWindow*>(f.grid), static_cast<TWindow*>(f.body)}) {
    SCOPED_TRACE(w == f.grid ? "titles" : "cells");
    TRecordingDC dc;
    TRect area(0, 0, 600, 100);
    w->Paint(dc, true, area);
    auto calls = dc.CallsOf("DrawText");
    ASSERT_EQ(calls.size(), 4u);
    std::vector<int> formats;
    for (auto& c : calls) formats.push_back(c.Args.back() & (DT_CENTER | DT_RIGHT));
    EXPECT_EQ(formats, (std::vector<int>{DT_LEFT, DT_CENTER, DT_RIGHT, DT_LEFT}));
  }
}

// Painting does the visible rows only: a 10,000-row table draws about a
// page of texts, wherever it is scrolled to.
TEST(GridPainting, WorkFollowsTheVisibleRows) {
  Fixture f(Six(1));
  std::vector<std::vector<std::string>> rows(10000, std::vector<std::string>(6, "1234567"));
  f.Fill(rows);
  f.grid->SetCurPos(0, 9000);
  Pump();
  TRect client = f.body->GetClientRect();
  int page = f.body->Table().PageRows();
  ASSERT_GT(page, 3);
  TRecordingDC dc;
  TRect area = client;
  f.body->Paint(dc, true, area);
  size_t texts = dc.CallsOf("DrawText").size();
  EXPECT_GE(texts, size_t(6 * page));
  EXPECT_LE(texts, size_t(6 * (page + 3)));
  EXPECT_EQ(f.body->Table().TopRow(), 9000);
}

// The screenshot: a filled grid offscreen is not blank and shows its titles.
TEST(GridPainting, Screenshot) {
  Fixture f(Six(1));
  f.Fill({{"100", "12.50", "1", "", "Точка", "x"}, {"101", "7.25", "2", "", "Угол", "y"}, {"102", "3", "3", "", "", ""}});
  f.grid->SelectSomeCell({1, 1}, {2, 2});
  Pump();
  QWidget* top = Fixture::Native(&f.host);
  QPixmap shot = top->grab();
  const orvtest::TempDir own("tabula_grid");
  std::filesystem::path out = own.Path() / "tabula_grid.png";
  ASSERT_TRUE(shot.save(QString::fromStdString(out.string())));
  QImage img = shot.toImage();
  // Not blank: grid lines, texts and the inverted selection make many colours.
  int dark = 0;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2)
      if (qGray(img.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 200);
  // The titles are drawn: the header strip holds dark text pixels in every
  // column's title rectangle.
  TVellWindow* b = f.body;
  for (int c = 0; c < 6; ++c) {
    int found = 0;
    for (int y = 2; y < b->RowHeight - 2; ++y)
      for (int x = b->ColLeft(c) + 3; x < b->ColLeft(c) + 40 && x < b->ColLeft(c + 1) - 2; ++x)
        if (qGray(img.pixel(x, y)) < 80) ++found;
    EXPECT_GT(found, 5) << "title of column " << c;
  }
}

// ---------------------------------------------------------------- keys

TEST(GridKeys, EnterOnTheLastRowAppendsARow) {
  Fixture f(Layout({8, 8, 8}, 3));
  f.grid->SetCurPos(1, 2);
  f.host.Take();
  f.Key(Qt::Key_Return);
  EXPECT_EQ(f.grid->GetLineNum(), 4);
  EXPECT_EQ(f.grid->GetX(), 1);
  EXPECT_EQ(f.grid->GetY(), 3);
  // The owner hears of the row once it exists.
  EXPECT_EQ(f.host.Take(), (std::vector<std::string>{"ins 3 /4"}));
  f.Key(Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(f.grid->GetLineNum(), 3);
  EXPECT_EQ(f.host.Take(), (std::vector<std::string>{"del 3 /3"}));
}

TEST(GridKeys, TabAndShiftTabWalkTheRows) {
  Fixture f(Layout({8, 8, 8, 8}, 5));
  struct Step { int key; Qt::KeyboardModifiers mods; int col, row; };
  f.grid->SetCurPos(3, 0);
  for (Step s : {Step{Qt::Key_Tab, Qt::NoModifier, 0, 1},          // last column: next row
                 Step{Qt::Key_Tab, Qt::ShiftModifier, 3, 0},       // column 0: previous row's last
                 Step{Qt::Key_Left, Qt::NoModifier, 2, 0},
                 Step{Qt::Key_Home, Qt::NoModifier, 0, 0},
                 Step{Qt::Key_Tab, Qt::ShiftModifier, 3, 0},       // (0, 0): last column of row 0
                 Step{Qt::Key_Down, Qt::NoModifier, 3, 1},
                 Step{Qt::Key_End, Qt::NoModifier, 3, 1}}) {
    f.Key(s.key, s.mods);
    EXPECT_EQ(f.grid->GetX(), s.col);
    EXPECT_EQ(f.grid->GetY(), s.row);
  }
  // Tab from the last cell of the table appends a row and goes to its column 0;
  // with rows refused it goes to column 0 of the same row.
  f.grid->SetCurPos(3, 4);
  f.Key(Qt::Key_Tab);
  EXPECT_EQ(f.grid->GetLineNum(), 6);
  EXPECT_EQ(f.grid->GetX(), 0);
  EXPECT_EQ(f.grid->GetY(), 5);
  f.grid->EnableInsertRow(0);
  f.grid->SetCurPos(3, 5);
  f.Key(Qt::Key_Tab);
  f.Key(Qt::Key_Return);
  EXPECT_EQ(f.grid->GetLineNum(), 6);
  EXPECT_EQ(f.grid->GetX(), 0);
  EXPECT_EQ(f.grid->GetY(), 5);
}

TEST(GridKeys, TypingEditsAndEnterCommitsOnce) {
  Fixture f(Layout({5, 8}, 3));
  f.grid->SetData(0, 0, "12");
  f.host.Take();
  f.Type("7");
  ASSERT_TRUE(f.Editing());
  EXPECT_EQ(f.Cell(0, 0), "127");  // the cell follows the edit at once
  auto* line = qobject_cast<QLineEdit*>(f.Focus());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text().toStdString(), "127");
  EXPECT_TRUE(f.grid->IsModifyCurrentCell());
  // A fourth and fifth character fit, the sixth is refused.
  f.Type("89x");
  EXPECT_EQ(f.Cell(0, 0), "12789");
  f.Key(Qt::Key_Return);
  EXPECT_FALSE(f.Editing());
  EXPECT_EQ(f.grid->GetY(), 1);
  EXPECT_EQ(f.host.Take(), (std::vector<std::string>{"cell 0,0 /3"}));
  EXPECT_TRUE(f.grid->IsGridModified());
  f.Key(Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(f.Cell(0, 0), "12");
}

// A host's refill or font change ends or commits an edit of a grid that no
// longer has the focus, and leaves the focus where it is.
TEST(GridKeys, HostEndsAnEditWithoutTakingTheFocus) {
  Fixture f(Layout({5, 8}, 3));
  auto* other = new TEdit(&f.host, 300, "", 0, 380, 100, 20);
  other->Create();
  f.grid->SetData(0, 0, "12");
  f.Type("7");
  ASSERT_TRUE(f.Editing());
  other->SetFocus();
  Pump();
  ASSERT_EQ(TWindow::GetFocus(), other);
  TFont font("Arial", -20);
  f.grid->SetFont(font);
  Pump();
  EXPECT_EQ(f.host.Take(), (std::vector<std::string>{"cell 0,0 /3"}));
  EXPECT_EQ(TWindow::GetFocus(), other);
  f.grid->SetRowNum(3);
  EXPECT_FALSE(f.Editing());
  EXPECT_EQ(TWindow::GetFocus(), other);
  EXPECT_TRUE(f.host.Take().empty());
}

TEST(GridKeys, CaseChangeIsAChangeAndEscCancels) {
  Fixture f(Layout({8, 8}, 2));
  f.grid->SetData(0, 0, "abc");
  f.grid->SetData(1, 0, "keep");
  f.host.Take();
  // F2 opens the edit with the text; Cyrillic typed goes in as Windows-1251.
  f.Key(Qt::Key_F2);
  ASSERT_TRUE(f.Editing());
  auto* line = qobject_cast<QLineEdit*>(f.Focus());
  ASSERT_NE(line, nullptr);
  line->selectAll();
  f.Type("ABC");
  f.Key(Qt::Key_Tab);
  EXPECT_EQ(f.Cell(0, 0), "ABC");
  EXPECT_EQ(f.host.Take(), (std::vector<std::string>{"cell 0,0 /2"}));
  // Esc after changes gives the starting text back and tells nobody.
  f.Type("Ж");
  EXPECT_EQ(f.Cell(1, 0), "keepЖ");
  f.Key(Qt::Key_Escape);
  EXPECT_FALSE(f.Editing());
  EXPECT_EQ(f.Cell(1, 0), "keep");
  EXPECT_TRUE(f.host.Take().empty());
  // Focus is back on the body: the next key moves the cursor.
  f.Key(Qt::Key_Down);
  EXPECT_EQ(f.grid->GetY(), 1);
}

TEST(GridKeys, ReadOnlyColumnTellsTheOwner) {
  TTBTableInfo info = Layout({8, 8, 8, 8}, 310, {0, 0, 0, COL_READONLY});
  Fixture f(info);
  f.grid->SetCurPos(3, 300);
  f.host.Take();
  f.Key(Qt::Key_F2);
  f.Type("x");
  f.Key(Qt::Key_Escape);  // Esc on the body is typed like any character
  EXPECT_FALSE(f.Editing());
  // The row comes whole, not cut to a byte.
  // The character typed goes with its report.
  EXPECT_EQ(f.host.Take(), (std::vector<std::string>{"ro 3,300", "ro 3,300 x", "ro 3,300"}));
  // On an editable column Esc ends a shown selection and changes nothing.
  f.grid->SelectSomeCell({0, 0}, {1, 1});
  ASSERT_TRUE(f.body->Table().SelActive);
  f.Key(Qt::Key_Escape);
  EXPECT_FALSE(f.body->Table().SelActive);
  EXPECT_FALSE(f.Editing());
  EXPECT_TRUE(f.host.Take().empty());
}

TEST(GridKeys, CommandKeys) {
  Fixture f(Layout({8, 8}, 5));
  f.Fill({{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}, {"i", "j"}});
  f.grid->SetCurPos(0, 2);
  f.host.Take();
  f.Key(Qt::Key_Insert);  // Ins on row 3 of 5
  EXPECT_EQ(f.grid->GetLineNum(), 6);
  EXPECT_EQ(f.host.Take(), (std::vector<std::string>{"ins 2 /6"}));
  f.Key(Qt::Key_Delete, Qt::AltModifier);
  EXPECT_EQ(f.grid->GetLineNum(), 5);
  EXPECT_EQ(f.host.Take(), (std::vector<std::string>{"del 2 /5"}));
  f.Key(Qt::Key_Backspace, Qt::ControlModifier);
  f.Key(Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(f.grid->GetLineNum(), 5);
  EXPECT_EQ(f.Cell(0, 2), "e");
  f.Key(Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.grid->GetLineNum(), 6);
  // Shift+Down twice from (0, 0), Shift+Right: a 2 x 3 selection; Ctrl+Ins copies it.
  f.grid->SetCurPos(0, 0);
  f.Key(Qt::Key_Down, Qt::ShiftModifier);
  f.Key(Qt::Key_Right, Qt::ShiftModifier);
  f.Key(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(ClipboardGetText(), "a\tb\r\nc\td\r\n");
  EXPECT_EQ(f.grid->GetX(), 0);
  EXPECT_EQ(f.grid->GetY(), 0);
}

// ---------------------------------------------------------------- clipboard

TEST(GridClipboard, CutPasteAndTheSystemClipboard) {
  Fixture f(Layout({8, 8, 4}, 3));
  f.Fill({{"a", "b", "z"}, {"c", "d", "z"}, {"e", "f", "z"}});
  f.grid->SelectSomeCell({0, 0}, {1, 1});
  f.host.Take();
  f.Key(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(ClipboardGetText(), "a\tb\r\nc\td\r\n");
  EXPECT_EQ(f.Cell(0, 0), "");
  EXPECT_EQ(f.host.Take().size(), 4u);
  // Paste past the last row appends rows; one undo takes the whole paste back.
  ClipboardSetText("1\t2\t345678\r\n3\t4\r\n5\t6\r\n");
  f.grid->SetCurPos(0, 1);
  f.Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(f.grid->GetLineNum(), 4);
  EXPECT_EQ(f.Cell(2, 1), "z");  // too long for its column: refused, the cell keeps its text
  EXPECT_EQ(f.Cell(1, 3), "6");
  f.host.Take();
  f.Key(Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_EQ(f.grid->GetLineNum(), 3);
  EXPECT_EQ(f.Cell(2, 1), "z");
  EXPECT_EQ(f.Cell(1, 2), "f");

  // The system clipboard holds Unicode; the grid sees Windows-1251.
  SetPrivateClipboard(false);
  f.grid->SetData(0, 0, "Пункт");
  f.grid->SetCurPos(0, 0);
  f.Key(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), Cp1251ToUtf8("Пункт\r\n"));
  // And back: Unicode on the system clipboard pastes as Windows-1251.
  QApplication::clipboard()->setText(QString::fromStdString(Cp1251ToUtf8("Ж1\tЯ2\r\n")));
  f.grid->SetCurPos(0, 2);
  f.Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(f.Cell(0, 2), "Ж1");
  EXPECT_EQ(f.Cell(1, 2), "Я2");
  SetPrivateClipboard(true);

  // An announced but empty text shows the box and changes nothing.
  ClipboardSetText("");
  ASSERT_TRUE(ClipboardHasText());
  f.host.Take();
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  f.Key(Qt::Key_Insert, Qt::ShiftModifier);
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].text, "Clipboard emty");
  EXPECT_EQ(f.Cell(0, 2), "Ж1");
  EXPECT_TRUE(f.host.Take().empty());
  // With nothing announced a paste asks nothing and changes nothing.
  SetPrivateClipboard(true);
  f.Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(user.Asked().size(), 1u);
  EXPECT_TRUE(f.host.Take().empty());
}

// ---------------------------------------------------------------- mouse and menu

TEST(GridMouse, DragSelectsAndDoubleClickEdits) {
  Fixture f(Layout({8, 8, 8, 8, 8}, 8, {0, 0, 0, COL_READONLY}));
  QWidget* w = Fixture::Native(f.body);
  TPoint a = f.CellCenter(2, 3), b = f.CellCenter(4, 5), c = f.CellCenter(1, 2);
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(a.x, a.y));
  QTest::mouseMove(w, QPoint(a.x + 1, a.y));  // the first move only captures
  EXPECT_FALSE(f.body->Table().SelActive);
  QTest::mouseMove(w, QPoint(b.x, b.y));
  auto& t = f.body->Table();
  EXPECT_TRUE(t.SelActive);
  EXPECT_EQ(std::vector<int>({t.SelStartCol, t.SelStartRow, t.SelEndCol, t.SelEndRow}), std::vector<int>({2, 3, 4, 5}));
  QTest::mouseMove(w, QPoint(c.x, c.y));
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, c.y));
  Pump();
  int c1, r1, c2, r2;
  t.SelRect(c1, r1, c2, r2);
  EXPECT_EQ(std::vector<int>({c1, r1, c2, r2}), std::vector<int>({1, 2, 2, 3}));
  EXPECT_EQ(f.grid->GetX(), 2);
  EXPECT_EQ(f.grid->GetY(), 3);
  EXPECT_FALSE(t.MouseDown);

  // A double click on a read-only cell tells the owner; elsewhere it edits.
  f.host.Take();
  f.Click(3, 5, true);
  EXPECT_FALSE(f.Editing());
  EXPECT_EQ(f.host.Take(), (std::vector<std::string>{"ro 3,5"}));
  f.Click(1, 6, true);
  EXPECT_TRUE(f.Editing());
  EXPECT_EQ(f.grid->GetX(), 1);
  EXPECT_EQ(f.grid->GetY(), 6);
  // A click elsewhere commits the edit.
  f.Type("q");
  f.Click(0, 0);
  EXPECT_FALSE(f.Editing());
  EXPECT_EQ(f.host.Take(), (std::vector<std::string>{"cell 1,6 /8"}));
}

// A press in the open edit places its caret and ends a shown selection;
// over a column made read-only meanwhile it is ignored and tells nobody.
TEST(GridMouse, PressInTheEdit) {
  Fixture f(Layout({20, 20}, 4));
  f.Fill({{"abcdefghij", "x"}, {"c", "d"}, {"e", "f"}, {"g", "h"}});
  f.grid->SetCurPos(0, 0);
  f.host.Take();
  f.Key(Qt::Key_F2);
  auto* line = qobject_cast<QLineEdit*>(f.Focus());
  ASSERT_NE(line, nullptr);
  auto& t = f.body->Table();
  auto press = [&] {
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(2, line->height() / 2));
    Pump();
  };
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "editable");
    line->end(false);
    f.Key(Qt::Key_Down, Qt::ShiftModifier);  // a selection while the edit stays open
    ASSERT_TRUE(f.Editing());
    ASSERT_TRUE(t.SelActive);
    f.grid->EnableColumn(0, !readOnly);
    press();
    EXPECT_TRUE(f.Editing());
    EXPECT_EQ(bool(t.SelActive), readOnly);
    EXPECT_EQ(line->cursorPosition(), readOnly ? 10 : 0);
    EXPECT_TRUE(f.host.Take().empty());
  }
}

// Holding the button below the body scrolls one row per move, never by
// itself; the scroll bar moves the rows by lines and pages.
TEST(GridMouse, DragBelowTheEdgeAndTheScrollBar) {
  Fixture f(Layout({8, 8}, 100));
  QWidget* w = Fixture::Native(f.body);
  int height = f.body->GetClientRect().Height();
  TPoint a = f.CellCenter(0, 1);
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(a.x, a.y));
  QTest::mouseMove(w, QPoint(a.x, a.y + 2));
  for (int i = 0; i < 3; ++i) QTest::mouseMove(w, QPoint(a.x + i, height + 30));
  Pump();
  auto& t = f.body->Table();
  EXPECT_EQ(t.TopRow(), 3);
  EXPECT_EQ(f.body->GetScrollPos(SB_VERT), 3);
  // The end cell is taken at the bottom pixel before the move scrolls.
  EXPECT_EQ(t.SelEndRow, (height - 1) / f.body->RowHeight + 2);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(a.x, height + 30));
  f.body->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(t.TopRow(), 3 + t.PageRows());
  f.body->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(t.TopRow(), 2 + t.PageRows());
  f.body->SendMessage(WM_VSCROLL, MAKELPARAM(SB_THUMBPOSITION, 40), 0);
  EXPECT_EQ(t.TopRow(), 40);
  // The rows shown are the rows painted: row 40 is at the top of the client.
  EXPECT_EQ(f.body->CellTop(0, 40), 0);
}

// No key or click reaches a grid whose window has gone: keys (a letter,
// Return, Space, Esc, an Alt+letter) and clicks queued for each of its
// widgets, its body, its scroll bar and the edit of the cell being typed in
// (which holds the focus), as the host window goes; the grid then kept, or
// deleted at once. The pump after it changes no cell, scrolls nothing and
// tells the owner nothing.
TEST(GridGone, TakesNoKeyOrClickOnceItsWindowHasGone) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* text;
  } inputs[] = {{"5", Qt::Key_5, Qt::NoModifier, "5"},         {"Return", Qt::Key_Return, Qt::NoModifier, "\r"},
                {"Space", Qt::Key_Space, Qt::NoModifier, " "},   {"Esc", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
                {"Alt+S", Qt::Key_S, Qt::AltModifier, "s"},      {"click", Qt::Key_unknown, Qt::NoModifier, ""}};
  for (const auto& input : inputs)
    for (bool keep : {true, false}) {
      SCOPED_TRACE(std::string(input.name) + (keep ? ", the grid kept" : ", the grid deleted"));
      Fixture f(Layout({8, 8}, 100));
      f.grid->SetData(0, 0, "12");
      f.Type("7");
      ASSERT_TRUE(f.Editing());
      std::vector<QPointer<QWidget>> widgets;
      for (QWidget* w : Fixture::Native(&f.host)->findChildren<QWidget*>()) widgets.emplace_back(w);
      for (const QPointer<QWidget>& w : widgets) {
        const QString text = QString::fromLatin1(input.text);
        if (input.key != Qt::Key_unknown) {
          QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, input.key, input.mods, text));
          QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, input.key, input.mods, text));
          continue;
        }
        const QPointF at = QRectF(w->rect()).center(), global = w->mapToGlobal(at);
        QCoreApplication::postEvent(
            w, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            w, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
      }
      f.host.Destroy();
      if (!keep) delete f.grid;
      // What the grid told its owner as it went is no input.
      f.host.Take();
      const std::string cell = keep ? f.Cell(0, 0) : "";
      const int top = keep ? f.body->Table().TopRow() : 0;
      TApplication::PumpWaitingMessages();
      EXPECT_TRUE(f.host.Take().empty());
      if (keep) {
        EXPECT_EQ(f.Cell(0, 0), cell);
        EXPECT_EQ(f.body->Table().TopRow(), top);
      }
      orvtest::DeleteClosedWindows();
    }
}

// The wheel over the body: three rows a notch, parts of notches add up. The
// thumb dragged past row 65535 reaches its row.
TEST(GridMouse, WheelAndThumbOfALongTable) {
  Fixture f(Layout({8, 8}, 70000));
  QWidget* w = Fixture::Native(f.body);
  auto& t = f.body->Table();
  auto wheel = [&](int delta) {
    QPointF at(20, 20);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
  };
  struct Turn { int delta, top; } turns[] = {{-240, 6}, {120, 3}, {-60, 3}, {-60, 6}, {480, 0}};
  for (const Turn& turn : turns) {
    wheel(turn.delta);
    EXPECT_EQ(t.TopRow(), turn.top) << turn.delta;
  }
  auto* bar = w->parentWidget()->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  bar->setSliderDown(true);
  bar->setSliderPosition(66000);
  EXPECT_EQ(t.TopRow(), 66000);
  bar->setSliderDown(false);
  EXPECT_EQ(t.TopRow(), 66000);
  EXPECT_EQ(f.body->GetScrollPos(SB_VERT), 66000);
}

TEST(GridMouse, HeaderSelectsColumns) {
  Fixture f(Layout({8, 8, 8, 8}, 4));
  QWidget* head = Fixture::Native(f.grid);
  int y = f.body->RowHeight / 2;
  auto x = [&](int col) { return f.body->ColLeft(col) + 5; };
  QTest::mousePress(head, Qt::LeftButton, Qt::NoModifier, QPoint(x(1), y));
  QTest::mouseMove(head, QPoint(x(3), y));
  QTest::mouseRelease(head, Qt::LeftButton, Qt::NoModifier, QPoint(x(3), y));
  Pump();
  auto& t = f.body->Table();
  EXPECT_EQ(f.grid->SelColFirst(), 1);
  EXPECT_EQ(f.grid->SelColLast(), 3);
  int c1, r1, c2, r2;
  t.SelRect(c1, r1, c2, r2);
  EXPECT_EQ(std::vector<int>({c1, r1, c2, r2}), std::vector<int>({1, 0, 3, 3}));
  EXPECT_EQ(f.grid->GetX(), 1);
  EXPECT_EQ(f.grid->GetY(), 0);
  EXPECT_FALSE(f.grid->HeaderCapture());
}

TEST(GridMenu, EntriesInOrder) {
  TPopupMenu menu;
  TVellWindow::BuildPopup(menu);
  std::vector<std::pair<int, std::string>> items;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) items.push_back({menu.GetItem(i).Id, menu.GetItem(i).Text});
  std::vector<std::pair<int, std::string>> want = {
      {1506, "Вставить строку\tIns"}, {1505, "Удалить строку\tAlt+Del"}, {1504, "Вставить ячейку"},
      {1503, "Удалить ячейку"}, {0, ""}, {1502, "Автонумерация\tCtrl+A"}, {0, ""},
      {24322, "Очистить\tShift+Del"}, {24323, "Копировать\tCtrl+Ins"}, {24324, "Вставить\tShift+Ins"},
      {24326, "Удалить\tCtrl+Del"}, {0, ""}, {24351, "Найти..."}, {24353, "Найти далее..."},
      {24352, "Заменить..."}, {0, ""}, {24321, "Отменить\tCtrl+Back"}, {24300, "Повторить\tCtrl+Shift+Back"}};
  EXPECT_EQ(items, want);
}

// The scripted user picks the entry with this text from the popup menu and
// notes what the menu was opened for.
ModalAnswer Choose(std::string text, TPopupMenuRequest* seen) {
  return [text, seen](ModalRequest& r) {
    auto* what = static_cast<TPopupMenuRequest*>(r.object);
    *seen = *what;
    for (int i = 0; i < what->Menu->GetMenuItemCount(); ++i)
      if (what->Menu->GetItem(i).Text == text) return what->Menu->GetItem(i).Id;
    ADD_FAILURE() << "no entry " << Cp1251ToUtf8(text);
    return 0;
  };
}

// A right press opens the menu where it was pressed, for the body; the chosen
// entry runs its command there. The press itself moves no cursor and keeps
// the selection.
TEST(GridMenu, RightClickRunsTheChosenEntry) {
  Fixture f(Layout({8, 8}, 3));
  f.Fill({{"a", "b"}, {"c", "d"}, {"e", "f"}});
  f.grid->SelectSomeCell({0, 0}, {1, 1});
  f.host.Take();
  ScriptedAnswerer user;
  TPopupMenuRequest seen;
  user.Answer(ModalKind::PopupMenu, Choose("Копировать\tCtrl+Ins", &seen));
  f.RightClick(1, 2);
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(seen.Owner, f.body);
  TPoint at = f.body->ClientToScreen(f.CellCenter(1, 2));
  EXPECT_EQ(std::make_pair(seen.Screen.x, seen.Screen.y), std::make_pair(at.x, at.y));
  EXPECT_EQ(ClipboardGetText(), "a\tb\r\nc\td\r\n");
  EXPECT_EQ(f.grid->GetX(), 0);
  EXPECT_EQ(f.grid->GetY(), 0);

  f.grid->SetCurPos(0, 1);
  user.Answer(ModalKind::PopupMenu, Choose("Вставить строку\tIns", &seen));
  f.RightClick(1, 2);
  EXPECT_EQ(f.grid->GetLineNum(), 4);
  EXPECT_EQ(f.Cell(0, 2), "c");
  EXPECT_EQ(f.host.Take(), (std::vector<std::string>{"ins 1 /4"}));

  // While editing the menu opens and the edit stays; a cancelled menu runs nothing.
  f.Key(Qt::Key_F2);
  f.Type("z");
  user.Answer(ModalKind::PopupMenu, IDCANCEL);
  f.RightClick(1, 3);
  EXPECT_EQ(user.Asked().size(), 3u);
  EXPECT_TRUE(f.Editing());
  EXPECT_EQ(f.Cell(0, 1), "z");
  EXPECT_EQ(f.grid->GetLineNum(), 4);
  EXPECT_TRUE(f.host.Take().empty());
  f.Key(Qt::Key_Escape);

  // During a drag of the left button no menu opens.
  QWidget* w = Fixture::Native(f.body);
  TPoint a = f.CellCenter(0, 0), b = f.CellCenter(1, 1);
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(a.x, a.y));
  QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, QPoint(b.x, b.y));
  QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, QPoint(b.x, b.y));
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(b.x, b.y));
  Pump();
  EXPECT_EQ(user.Asked().size(), 3u);
}

// ---------------------------------------------------------------- dialogs

TEST(GridDialogs, AutoNumberingAsksThroughTheInputDialog) {
  Fixture f(Layout({8, 8}, 5));
  f.grid->SetCurPos(0, 2);
  f.host.Take();
  ScriptedAnswerer user;
  std::vector<std::string> prompts;
  auto answer = [&prompts](const char* text) {
    return [text, &prompts](ModalRequest& r) {
      auto* dlg = static_cast<TInputDialog*>(r.object);
      prompts.push_back(dlg->GetPrompt());
      if (auto* e = dlg->ControlAs<TEdit>(4090)) e->SetText(text);
      return IDOK;
    };
  };
  user.Answer(ModalKind::InputDialog, answer("5")).Answer(ModalKind::InputDialog, answer("3"));
  f.Key(Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(user.Asked().size(), 2u);
  EXPECT_EQ(prompts, (std::vector<std::string>{"Введите начальный номер", "Введите конечный номер"}));
  EXPECT_EQ(f.grid->GetLineNum(), 8);
  EXPECT_EQ(f.Cell(0, 2) + f.Cell(0, 3) + f.Cell(0, 4), "543");
  EXPECT_EQ(f.host.Take(), (std::vector<std::string>{"ins 2 /8", "cell 0,2 /8", "ins 3 /8", "cell 0,3 /8", "ins 4 /8",
                                                     "cell 0,4 /8"}));
}

TEST(GridDialogs, FindAndReplaceThroughTheirDialogs) {
  Fixture f(Layout({8, 8}, 3));
  f.Fill({{"x", "a-a-a"}, {"y", "AB"}, {"ab", "z"}});
  f.grid->SetCurPos(0, 0);
  ScriptedAnswerer user;
  // Find "ab" in whole cells: "AB" matches, the Latin case aside.
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* dlg = static_cast<TDialog*>(r.object);
    EXPECT_EQ(r.resId, 2000);
    dlg->ControlAs<TEdit>(3007)->SetText("ab");
    dlg->ControlAs<TCheckBox>(10)->Check();
    return IDOK;
  });
  f.body->SendMessage(WM_COMMAND, 24351, 0);
  EXPECT_EQ(f.grid->GetX(), 1);
  EXPECT_EQ(f.grid->GetY(), 1);
  EXPECT_STREQ(TVellTable::LastSearch.Text, "ab");
  // Replace all a -> b without questions; one undo reverts it.
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* dlg = static_cast<TDialog*>(r.object);
    EXPECT_EQ(r.resId, 2001);
    dlg->ControlAs<TEdit>(3008)->SetText("a");
    dlg->ControlAs<TEdit>(3009)->SetText("b");
    dlg->ControlAs<TCheckBox>(3017)->Uncheck();
    dlg->ControlAs<TRadioButton>(3012)->Click();
    return IDOK;
  });
  f.grid->SetCurPos(0, 0);
  f.host.Take();
  f.body->SendMessage(WM_COMMAND, 24352, 0);
  EXPECT_EQ(f.Cell(1, 0), "b-b-b");
  EXPECT_EQ(f.Cell(0, 2), "bb");
  EXPECT_EQ(f.host.Take().size(), 4u);
  f.body->SendMessage(WM_COMMAND, 24321, 0);
  EXPECT_EQ(f.Cell(1, 0), "a-a-a");
  EXPECT_EQ(f.Cell(0, 2), "ab");
  // Cancel keeps the kept settings; nothing is searched.
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    static_cast<TDialog*>(r.object)->ControlAs<TEdit>(3007)->SetText("zzz");
    return IDCANCEL;
  });
  f.body->SendMessage(WM_COMMAND, 24351, 0);
  EXPECT_STREQ(TVellTable::LastSearch.Text, "ab");
  // Find next with nothing more to find.
  user.Answer(ModalKind::MessageBox, IDOK);
  f.grid->SetCurPos(1, 2);
  f.body->SendMessage(WM_COMMAND, 24353, 0);
  EXPECT_EQ(user.Asked().back().text, "Техт не найден.");
  EXPECT_EQ(user.Pending(), 0u);
}

// ---------------------------------------------------------------- messages

TEST(GridMessages, PackedWholeAndDecodedByTheOneHelper) {
  struct Case { unsigned msg; int col, row; };
  for (Case c : {Case{WM_GRIDCELLCHANGED, 3, 70000}, Case{WM_GRIDREADONLYCELL, 2, 300},
                 Case{WM_GRIDLINEINSERTED, -1, 65536}, Case{WM_GRIDLINEDELETED, -1, 5}}) {
    TGridMessage m = GridPackNotify(c.msg, c.col, c.row);
    TGridCell cell = GridNotifyCell(m.Msg, m.WParam, m.LParam);
    EXPECT_EQ(cell.Col, c.col);
    EXPECT_EQ(cell.Row, c.row);
  }
  EXPECT_EQ(GridNotifyCell(WM_USER, 1, 1).Row, -1);
}

TEST(GridHost, DefaultTableAndSharedBuffer) {
  THost host;
  auto* grid = new TTabula(&host);
  host.grid = grid;
  EXPECT_EQ(grid->GetColNum(), 1);
  EXPECT_EQ(grid->GetLineNum(), 1);
  EXPECT_EQ(grid->Body()->Table().ColTitle(0), "Document");
  grid->SetRowNum(2);
  grid->SetData(0, 0, "first");
  grid->SetData(0, 1, "second-long-text");
  const char* a = grid->GetData(0, 0);
  const char* b = grid->GetData(0, 1);
  EXPECT_EQ(a, b);
  EXPECT_STREQ(b, "second-lon");
  EXPECT_EQ(grid->GetData(1, 0), nullptr);
  EXPECT_EQ(grid->SetData(0, 2, "x"), 0);
  EXPECT_FALSE(grid->IsGridModified());
  EXPECT_TRUE(host.events.empty());
}

}  // namespace
