/*
 * Prints a table on a device context, splitting it over pages when the rows run out of room. Going
 * down the page makes y smaller, so a row fits only while its lower edge stays above Bottom. Print
 * first works out the row height, gaps, margin and column edges, which the titles, the row
 * measuring and the vertical rules then read. When a row does not fit, the rules of the open block
 * are closed, BreakPage turns the page and the titles are repeated before the row is drawn.
 */
#include "tableprint.h"

#include <algorithm>

#include "gdi.h"

TTablePrint::~TTablePrint() = default;

// Width is the column's own width here; Print later turns it into the x of the column's right
// edge.
TTablePrintColData& TTablePrint::AddColumn(const std::string& title, int width, int format) {
  TTablePrintColData c;
  c.Title = title;
  c.Width = width;
  c.Format = format;
  Columns.push_back(std::move(c));
  return Columns.back();
}

const char* TTablePrint::Cell(size_t column, size_t row) const {
  // A column shorter than the first prints empty cells.
  const auto& cells = Columns[column].Cells;
  return row < cells.size() ? cells[row].c_str() : "";
}

void TTablePrint::Rule(TDC& dc, int y) {
  dc.MoveTo(Left, y);
  dc.LineTo(RightX, y);
}

// Needs the right edges that Print stores in Width. Left gets its own line because no column ends
// there.
void TTablePrint::VerticalRules(TDC& dc, int from, int to) {
  dc.MoveTo(Left, from);
  dc.LineTo(Left, to);
  for (const auto& c : Columns) {
    dc.MoveTo(c.Width, from);
    dc.LineTo(c.Width, to);
  }
}

// DT_CALCRECT draws nothing and only fits the rectangle to the wrapped text, so the tallest cell
// sets the row's lower edge. Starting one RowHeight down keeps a row of empty cells from
// collapsing.
int TTablePrint::MeasureRow(TDC& dc, size_t row, int y) {
  int bottom = y - RowHeight;
  int left = Left;
  for (size_t j = 0; j < Columns.size(); ++j) {
    TRect r(left + Margin, y, Columns[j].Width - Margin, y - RowHeight);
    dc.DrawText(Cell(j, row), -1, r, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOCLIP | DT_EXTERNALLEADING);
    bottom = std::min(bottom, r.bottom);
    left = Columns[j].Width;
  }
  return bottom;
}

// A title whose widest word overflows its column (less the cell margins) gets
// a smaller font, selected here; true when one was (the caller restores it).
bool TTablePrint::FitTitle(TDC& dc, const std::string& title, int width) const {
  if (!(Flags & tpFitTitles)) return false;
  const int room = width - 2 * Margin;
  // Words are measured singly because wrapping breaks a line between them; runs of separators hold
  // no word and are skipped.
  auto widest = [&] {
    int w = 0;
    size_t start = 0;
    while (start < title.size()) {
      size_t end = title.find_first_of(" \r\n", start);
      if (end == std::string::npos) end = title.size();
      if (end > start) w = std::max(w, dc.GetTextExtent(title.c_str() + start, int(end - start)).cx);
      start = end + 1;
    }
    return w;
  };
  int w = widest();
  if (room <= 0 || w <= room) return false;
  LOGFONT lf = dc.CurrentFont();
  const LOGFONT given = lf;
  bool selected = false;
  // A few steps at most: the first from the measured ratio, the others a
  // tenth smaller each while the face's own widths still overflow.
  for (int tries = 0; tries < 6 && w > room; ++tries) {
    // With room 200 and a widest word of 250 the first factor is 0.8, so a height of 40 becomes
    // 32, and 28 if another step is needed.
    const double k = tries == 0 ? double(room) / w : 0.9;
    lf.lfHeight = int(lf.lfHeight * k);
    lf.lfWidth = int(lf.lfWidth * k);
    // A height of 0 would ask the system for its default size, so the shrinking stops at one unit
    // of the given sign.
    if (lf.lfHeight == 0) lf.lfHeight = given.lfHeight < 0 ? -1 : 1;
    // Undoing the previous trial leaves just one selection for the caller to restore.
    if (selected) dc.RestoreFont();
    dc.SelectObject(TFont(lf));
    selected = true;
    w = widest();
  }
  return selected;
}

int TTablePrint::NeedNewPage(TDC&, int y, int h) { return y - h <= Bottom ? 1 : 0; }

void TTablePrint::BreakPage(TDC& dc, int& y) {
  PrintFooter(dc, y);
  dc.EndPage();
  dc.StartPage();
  y = Top;
  PrintHeader(dc, y);
}

int TTablePrint::NewPageIfNeeded(TDC& dc, int& y, int h) {
  if (!NeedNewPage(dc, y, h)) return 0;
  BreakPage(dc, y);
  PrintTitles(dc, y);
  return 1;
}

int TTablePrint::PrintTitles(TDC& dc, int& y) {
  int lowest = 0;
  // A title row too tall for any page goes to a new page once and is
  // printed there, running past the bottom.
  for (int breaks = 0;; ++breaks) {
    y -= RuleGap;
    lowest = y;
    int left = Left;
    for (const auto& c : Columns) {
      TRect r(left, y, c.Width, y - RowHeight);
      const bool smaller = FitTitle(dc, c.Title, c.Width - left);
      dc.DrawText(c.Title.c_str(), -1, r, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOCLIP | DT_EXTERNALLEADING);
      if (smaller) dc.RestoreFont();
      lowest = std::min(lowest, r.bottom);
      left = c.Width;
    }
    // The titles stay on this page only if two more row heights fit beneath them.
    if (lowest - 2 * RowHeight > Bottom || breaks > 0) break;
    BreakPage(dc, y);
  }
  Rule(dc, y + RuleGap);
  int left = Left;
  for (const auto& c : Columns) {
    TRect r(left, y, c.Width, lowest);
    const bool smaller = FitTitle(dc, c.Title, c.Width - left);
    dc.DrawText(c.Title.c_str(), -1, r, DT_CENTER | DT_WORDBREAK | DT_NOCLIP | DT_EXTERNALLEADING);
    if (smaller) dc.RestoreFont();
    left = c.Width;
  }
  Rule(dc, lowest - RuleGap);
  VerticalRules(dc, y + RuleGap, lowest - RuleGap);
  y = lowest - RuleGap;
  return 0;
}

int TTablePrint::Print(TDC& dc, int& y, int withHeader) {
  if (Columns.empty()) return 0;
  TEXTMETRIC tm;
  dc.GetTextMetrics(tm);
  RowHeight = tm.tmHeight + tm.tmExternalLeading;
  RuleGap = RowHeight / 8;
  Margin = tm.tmMaxCharWidth / 3;
  int p = Left;
  // Widths become running right edges: with Left 100, widths of 200 and 300 turn into 300 and 600.
  for (auto& c : Columns) {
    c.Width += p;
    p = c.Width;
  }
  RightX = p;
  if (withHeader) {
    y = Top;
    PrintHeader(dc, y);
  }
  PrintTitles(dc, y);
  int blockTop = y;
  const bool ruled = Flags & tpRuledRows, wrapped = Flags & tpWrappedRows;
  const size_t rows = Columns[0].Cells.size();
  for (size_t i = 0; i < rows; ++i) {
    if (ruled || i == 0) y -= RuleGap;
    int bottom = wrapped ? MeasureRow(dc, i, y) : y - RowHeight;
    if (bottom <= Bottom) {
      // A ruled block already ends on a rule, so y goes back to it; an unruled one still needs its
      // closing rule.
      if (ruled) y += RuleGap;
      VerticalRules(dc, blockTop, y);
      if (!ruled) Rule(dc, y);
      // The row has been found not to fit: the page breaks whatever the
      // rule gap just given back.
      BreakPage(dc, y);
      PrintTitles(dc, y);
      blockTop = y;
      y -= RuleGap;
      // Measured afresh from the new y and printed without a second check, so a row taller than a
      // page cannot break pages forever.
      bottom = wrapped ? MeasureRow(dc, i, y) : y - RowHeight;
    }
    int left = Left;
    for (size_t j = 0; j < Columns.size(); ++j) {
      int align = Columns[j].Format == 4 ? DT_LEFT : (Columns[j].Format == 1 ? DT_RIGHT : DT_CENTER);
      TRect r(left + Margin, y, Columns[j].Width - Margin, bottom);
      dc.DrawText(Cell(j, i), -1, r, uint(align) | DT_WORDBREAK | DT_NOCLIP | DT_EXTERNALLEADING);
      left = Columns[j].Width;
    }
    y = bottom;
    if (ruled) {
      Rule(dc, y - RuleGap);
      y -= RuleGap;
    }
  }
  if (!ruled) y -= RuleGap;
  VerticalRules(dc, blockTop, y);
  if (!ruled) Rule(dc, y);
  return 0;
}
