// TTabula: the strip of column titles, the owner of the body, and the door
// through which hosts reach the table.
#include "tabula.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "vellwin.h"

// Paints the column titles above the grid and lets the mouse select columns on them, while host
// calls are handed on to the table inside the child window Grid. The constructor creates Grid, and
// nearly everything here reads through it, including the scale, row height and font, so that
// titles and cells line up. PlaceBody keeps the child one row height below the top edge. A press
// on a title starts a band in the table, moves extend it while HeaderCapture is set, and the
// button's release ends the drag but keeps the band.
TTabula::TTabula(TWindow* parent, const TTBTableInfo* info, TModule* module)
    : TWindow(parent, nullptr, module), Grid(new TVellWindow(this, info)) {
  SetBkgndColor(TColor(192, 192, 192));
}

// The body is a child window and goes with the header.
TTabula::~TTabula() = default;

int TTabula::ReInitTable(const TTBTableInfo* info) {
  if (!info) return 0;
  return Grid->Table().ReInitTable(info);
}

// The result lies in one static buffer shared by all tables: the next call overwrites it, so a
// caller comparing two cells must copy the first. Texts are cut to 255 characters, and a cell
// outside the table gives nullptr.
const char* TTabula::GetData(int col, int row) {
  static char buffer[256];
  const char* cell = Grid->Table().Cell(col, row);
  if (!cell) return nullptr;
  std::strncpy(buffer, cell, sizeof buffer - 1);
  buffer[sizeof buffer - 1] = '\0';
  return buffer;
}

int TTabula::SetData(int col, int row, const char* text) {
  return Grid->Table().SetData(col, row, text ? text : "");
}

int TTabula::GetLineNum() const { return Grid->Table().GetLineNum(); }
int TTabula::GetColNum() const { return Grid->Table().GetColNum(); }
void TTabula::DisableRepaint() { Grid->Table().RepaintOn = 0; }
// Row changes made while RepaintOn was 0 were not drawn, hence the full repaint. It is a flag, not
// a counter: one call here ends several DisableRepaint calls.
void TTabula::EnableRepaint() {
  Grid->Table().RepaintOn = 1;
  Grid->RepaintAll();
}
int TTabula::GetX() const { return Grid->Table().HPos; }
int TTabula::GetY() const { return Grid->Table().VPos; }
int TTabula::IsModifyCurrentCell() const { return Grid->Table().IsModifyCurrentCell() ? 1 : 0; }
std::string TTabula::EditStartText() const {
  return Grid->Table().IsEditing() ? Grid->Table().EditStartText() : std::string();
}
const TTabulaChange* TTabula::StepChange(int col, int row) const { return Grid->Table().StepChange(col, row); }
bool TTabula::GivingBack() const { return Grid->Table().GivingBack; }
void TTabula::CommitEdit() { Grid->HostCommit(); }
void TTabula::EndEdit() { Grid->Table().EndEdit(); }
void TTabula::Retype(int col, int row, const char* text) { Grid->Table().Retype(col, row, text ? text : ""); }
void TTabula::RecordChange(int col, int row) { Grid->Table().RecordChange(col, row); }
void TTabula::DeleteLine(int row) { Grid->Table().DeleteLine(row); }
void TTabula::AddLineToEnd() { Grid->Table().AddLineToEnd(); }
void TTabula::InsertLine(int row) { Grid->Table().InsertLine(row); }
int TTabula::InsertSomeLine(int row, int count) { return Grid->Table().InsertSomeLine(row, count); }
int TTabula::DeleteSomeLine(int first, int count) { return Grid->Table().DeleteSomeLine(first, count); }
void TTabula::InsertCell(int col, int row) { Grid->Table().InsertCell(col, row); }
void TTabula::DeleteCell(int col, int row) { Grid->Table().DeleteCell(col, row); }
// Returns 0 on success and -1 for a cell outside the table, unlike the neighbours that return 1
// for success.
int TTabula::SetCurPos(int col, int row) { return Grid->Table().SetCurPos(col, row); }
int TTabula::SetRowNum(unsigned n) { return Grid->Table().SetRowNum(n); }
// In both points x is the column and y the row.
int TTabula::SelectSomeCell(TPoint from, TPoint to) { return Grid->Table().SelectSomeCell(from.x, from.y, to.x, to.y); }
void TTabula::SetFont(const TFont& font) { Grid->SendMessage(WM_SETFONT, font.GetHandle(), 1); }
int TTabula::IsGridModified() const { return Grid->Table().Modified ? 1 : 0; }
void TTabula::ClearGridModify() { Grid->Table().Modified = 0; }
// The flag also stops the user's row deletion and automatic numbering; the host's own InsertLine
// and DeleteLine still work.
void TTabula::EnableInsertRow(int enable) { Grid->Table().SetTableFlags(enable ? 0 : TBL_NOINSERTROW); }
void TTabula::EnableColumn(int col, int enable) { Grid->Table().EnableColumn(col, enable); }
// Read-only is a flag of each column, and ReInitTable fills the flags anew, so the setting must be
// repeated after it. SetData from the host ignores it.
void TTabula::EnableTable(int enable) {
  for (int c = 0; c < GetColNum(); ++c) EnableColumn(c, enable);
}
void TTabula::ClearInvert(int, int) { Invalidate(); }
int TTabula::SelColFirst() const { return Grid->Table().SelColFirst; }
int TTabula::SelColLast() const { return Grid->Table().SelColLast; }
int TTabula::HeaderCapture() const { return Grid->Table().HeaderCapture; }

// ---------------------------------------------------------------- the window

void TTabula::SetupWindow() {
  TWindow::SetupWindow();
  if (Grid->Table().IsEditing()) Grid->Table().EndEdit();
  PlaceBody();
  Grid->SetFocus();
}

void TTabula::PlaceBody() {
  TRect r = GetClientRect();
  int h = Grid->RowHeight;
  // A client area lower than the strip gives the body height 0 instead of a negative one: height
  // 15 with rows of 20 yields 0, not -5.
  Grid->MoveWindow(0, h, r.Width(), std::max(r.Height() - h, 0));
}

void TTabula::EvSize(uint sizeType, const TSize& size) {
  TWindow::EvSize(sizeType, size);
  PlaceBody();
}

void TTabula::EvSetFont(TParam1 font, bool redraw) {
  TWindow::EvSetFont(font, redraw);
  PlaceBody();
  Invalidate();
}

void TTabula::EvSetFocus(HWND) {
  if (Grid->IsWindow()) Grid->SetFocus();
}

void TTabula::Paint(TDC& dc, bool, TRect&) {
  const TVellTable& t = Grid->Table();
  const double P = Grid->PixPerUnit;
  const int H = Grid->RowHeight, n = t.GetColNum();
  const auto& X = t.ColX();
  // Edges are scaled from the running sums and only then cut to pixels, so rounding does not add
  // up: sums 0, 11, 22, 33 at 1.5 give 0, 16, 33, 49.
  auto x = [&](int i) { return int(X[size_t(i)] * P); };
  if (const TFont* f = Grid->GetWindowFont()) dc.SelectObject(*f);
  dc.SelectObject(TPen(TColor::Black, 1));
  dc.MoveTo(0, H - 1);
  // X holds one entry more than there are columns, so X[n] is the right edge. LineTo leaves out
  // its end point; the extra 1 covers the corner pixel.
  dc.LineTo(int(X[size_t(n)] * P + 1), H - 1);
  for (int i = 0; i < n; ++i) {
    dc.SelectObject(TPen(TColor::Black, 1));
    dc.MoveTo(x(i), 0);
    dc.LineTo(x(i), H - 1);
    dc.SelectObject(TPen(TColor::White, 1));
    int inner = int(X[size_t(i)] * P + 1);
    dc.MoveTo(inner, H - 2);
    dc.LineTo(inner, 0);
    dc.LineTo(x(i + 1), 0);
  }
  dc.SelectObject(TPen(TColor::Black, 1));
  dc.MoveTo(x(n), 0);
  dc.LineTo(x(n), H - 1);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(TColor::Black);
  for (int j = 0; j < n; ++j) {
    TRect r(int(X[size_t(j)] * P + 2), 1, int(X[size_t(j) + 1] * P - 1), H - 1);
    DrawColumnText(dc, t.ColFlags(j), r, t.ColTitle(j).c_str());
  }
  if (t.SelColFirst >= 0) {
    int a = std::min(t.SelColFirst, t.SelColLast), b = std::max(t.SelColFirst, t.SelColLast);
    // Each rectangle includes the line at its right edge, where the next one begins. Inside a
    // wider band that line is inverted twice and so looks unchanged.
    for (int j = std::max(a, 0); j <= b && j < n; ++j) dc.InvertRect(TRect(x(j), 0, int(X[size_t(j) + 1] * P + 1), H - 1));
  }
}

int TTabula::NaturalWidth() const {
  const TVellTable& t = Grid->Table();
  const auto& X = t.ColX();
  const int n = t.GetColNum();
  if (n == 0 || X.back() == 0) return 1;
  TMemoryDC dc;
  if (const TFont* f = Grid->GetWindowFont()) dc.SelectObject(*f);
  // Pixels per width unit that each column needs. A title is drawn from 2
  // pixels inside its column, a cell's text from 3, and both end a pixel
  // before the next column; one more pixel covers the cut of the edges to
  // whole pixels.
  double unit = 0;
  for (int c = 0; c < n; ++c) {
    const double units = double(X[size_t(c) + 1] - X[size_t(c)]);
    const std::string digits(size_t(std::max(t.ShownWidth(c), 0)), '0');
    const int title = dc.GetTextExtent(t.ColTitle(c).c_str()).cx + 4;
    const int cell = dc.GetTextExtent(digits.c_str()).cx + 5;
    // The neediest column sets the scale for all: 64 pixels over 8 units need 8 per unit, 55 over
    // 11 need 5, so 8 is kept and the 19 units take 152 pixels.
    unit = std::max(unit, std::max(title, cell) / units);
  }
  // The body's scroll bar takes its share of the width.
  const int bar = IsWindow() && Grid->IsWindow() ? GetClientRect().Width() - Grid->GetClientRect().Width() : 0;
  return int(std::ceil(X.back() * unit)) + 1 + std::max(bar, 0);
}

// Searches from the right for the first column whose left edge is not past px. Beyond the last
// column a press gets -1, while a drag gets the last column; left of the table, where a captured
// mouse can go, the answer is 0.
int TTabula::ColumnAt(int px, bool beyondGivesBand) const {
  const TVellTable& t = Grid->Table();
  int n = t.GetColNum();
  if (beyondGivesBand && px > Grid->ColLeft(n)) return -1;
  for (int c = n - 1; c >= 0; --c)
    if (Grid->ColLeft(c) <= px) return c;
  return 0;
}

void TTabula::EvLButtonDown(uint, const TPoint& point) {
  TTrueValidEdit* edit = Grid->EditControl();
  // While the edit control has the focus, a press on the titles is ignored, so it neither ends the
  // edit nor selects.
  if (edit && TWindow::GetFocus() == edit) return;
  TVellTable& t = Grid->Table();
  t.HeaderPress(ColumnAt(point.x, true));
  // HeaderPress may decline the press, so the mouse is captured only if a drag really began;
  // EvLButtonUp tests the same flag before it releases.
  if (t.HeaderCapture) SetCapture();
}

void TTabula::EvMouseMove(uint, const TPoint& point) {
  TVellTable& t = Grid->Table();
  if (!t.HeaderCapture) return;
  t.HeaderDrag(ColumnAt(point.x, false));
}

void TTabula::EvLButtonUp(uint, const TPoint&) {
  TVellTable& t = Grid->Table();
  if (!t.HeaderCapture) return;
  t.HeaderRelease();
  ReleaseCapture();
}
