// A ruled table on the printed page: a framed row of centred, word-broken
// column titles, then the rows of cell texts, breaking to a new page before
// a row that would reach the bottom line and repeating the titles there.
// Page units of MM_LOMETRIC (0.1 mm, y negative and falling down the page).
//
// Before Print: MM_LOMETRIC on the page, the table's font and the rules' pen
// selected, at least one column. Print once per table: the widths become the
// columns' right edges.
#pragma once
#include <string>
#include <vector>

class TDC;

struct TTablePrintColData {
  std::string Title;  // may hold line breaks "\r\n"
  int Width = 0;      // 0.1 mm; Print turns it into the x of the right edge
  int Format = 0;     // cells: 4 left, 1 right, any other value centred
  std::vector<std::string> Cells;  // row 0 first
};

// tpFitTitles: a column title with a word wider than its column is set in a
// font made smaller until the word fits.
enum { tpRuledRows = 1, tpWrappedRows = 2, tpFitTitles = 4 };

class TTablePrint {
 public:
  virtual ~TTablePrint();

  // Prints the whole table from y down; y ends below it. With withHeader
  // set, starts at Top after PrintHeader. Returns 0.
  int Print(TDC& dc, int& y, int withHeader);
  int PrintTitles(TDC& dc, int& y);
  int NeedNewPage(TDC& dc, int y, int h);
  // On NeedNewPage: PrintFooter, a new page, y = Top, PrintHeader, titles.
  int NewPageIfNeeded(TDC& dc, int& y, int h);
  // Called on every continuation page with y = Top, before the titles; a
  // derived table restores the page's mapping, pen and font here.
  virtual int PrintHeader(TDC& dc, int& y) { return 0; }
  virtual int PrintFooter(TDC& dc, int& y) { return 0; }

  // Adds a column.
  TTablePrintColData& AddColumn(const std::string& title, int width, int format);

  std::vector<TTablePrintColData> Columns;
  int RowHeight = 0;
  int RightX = 0;
  int RuleGap = 0;
  int Margin = 0;
  int Left = 250;
  int Top = -100;
  int Bottom = -2550;
  int Flags = 0;

 private:
  void BreakPage(TDC& dc, int& y);
  void VerticalRules(TDC& dc, int from, int to);
  void Rule(TDC& dc, int y);
  int MeasureRow(TDC& dc, size_t row, int y);
  bool FitTitle(TDC& dc, const std::string& title, int width) const;
  const char* Cell(size_t column, size_t row) const;
};
