// The grid editor: a table of text cells under a strip of column titles.
//
// A host makes a TTabula as a child of its window, describes the table with
// a TTBTableInfo, loads it with ReInitTable and fills the cells (refill:
// DisableRepaint, SetRowNum, SetData for every cell, EnableRepaint). The
// grid tells the host about the user's changes by four messages sent to the
// TTabula's parent window after each change was made; their parameters carry
// the column and the row whole, and a host reads them only through
// GridNotifyCell (tabinfo.h); a cell's change it takes nothing of it answers
// with GRID_CHANGEREFUSED (no undo step). Of the operations below only CommitEdit and SetCurPos send one.
//
// A refill ends a running edit without a report (SetRowNum, ReInitTable), so
// a host that refills first takes what is being typed with CommitEdit; a
// text the host writes into the cell under edit becomes the edit's text.
#pragma once
#include <string>

#include "tabinfo.h"
#include "window.h"

class TVellWindow;

// What a host holds behind its cells, for undo and redo and for the
// clipboard. A cell's text may be only a rounded showing of the host's value
// (a distance of 45.149 shows as 45.15) or a form that changes with the
// settings (an angle): a record of a changed or deleted cell keeps the host's
// value beside the text, and gives that value back, shown as the host shows
// it then. Without it a record gives the text back, reported as the user's
// change.
class TTabulaValues {
 public:
  virtual ~TTabulaValues() = default;
  // The value the host holds for cell (col, row) now (SetNumber or SetText),
  // so that PutValue takes it back exactly; false when the cell's text is
  // all there is.
  virtual bool CellValue(int col, int row, TTabulaValue& value) = 0;
  // The same value taken for the clipboard by a copy: no change of the cell
  // follows it, and a host that records its steps records none.
  virtual bool CopiedValue(int col, int row, TTabulaValue& value) { return CellValue(col, row, value); }
  // Stores the value as the host held it and shows it in the cell
  // (SetData); false when it cannot be given back (nothing changes then).
  virtual bool PutValue(int col, int row, const TTabulaValue& value) = 0;
  // The text F2 or a double click begins an edit of cell (col, row) with
  // where the cell shows the value rounded: the value whole, as it is typed
  // (27.659 where the cell shows 27.66), so that an edit inside it keeps
  // the digits the cell does not show. A key typed on the cell goes on after
  // the cell's text instead. False: the cell's text is the value's.
  virtual bool EditText(int col, int row, std::string& text) { return false; }
  // Whether the cell can read a text typed or pasted into it; when not,
  // `takes` says what the cell takes, and the text is refused aloud.
  virtual bool TakesText(int col, int row, const char* text, std::string& takes) { return true; }
  // The values of one step's records (a paste, a cut, a replace, the undo
  // or redo of one of them) are taken and given back between these two
  // calls: a host that records what a step did to its own data beyond the
  // cells (TTabulaValue::Step) records it once for the whole step. An undo
  // or redo runs every record of its step, whatever the host asks of its
  // own data meanwhile, and passes the step whole to the other stack.
  virtual void StepBegins() {}
  virtual void StepEnds() {}
};

class TTabula : public TWindow {
 public:
  // A null description gives one column "Document" of width 10 and one row.
  TTabula(TWindow* parent, const TTBTableInfo* info = nullptr, TModule* module = nullptr);
  ~TTabula() override;

  // Loads a table layout: every cell empty, the modified flag and the undo
  // records cleared; 1.
  int ReInitTable(const TTBTableInfo* info);
  // A copy of the cell text in one buffer shared by every grid, overwritten
  // by the next call; null outside the table.
  const char* GetData(int col, int row);
  // Stores as many characters as the cell takes (ColWidth, or the column's
  // typed width); 1, or 0 outside the table.
  int SetData(int col, int row, const char* text);
  int GetLineNum() const;
  int GetColNum() const;
  void DisableRepaint();
  void EnableRepaint();
  int GetX() const;
  int GetY() const;
  // 1 while a cell is edited and its text differs from the one the edit began with.
  int IsModifyCurrentCell() const;
  // The text the running edit began with (or went on from after a commit);
  // "" with no edit.
  std::string EditStartText() const;
  // Whether an undo or redo is putting back what the cells held (a host's
  // PutValue then restores; otherwise it takes a paste).
  bool GivingBack() const;
  // While the host hears of a change: the change of cell (col, row) in the
  // step being reported, or null when the step leaves that cell as it was.
  // A step's changes are all of its cells the user's input changes: a
  // typing its one cell, a pasted line all its fields, written before the
  // first of them is reported; a cell only opened, or given its own text,
  // is none.
  const TTabulaChange* StepChange(int col, int row) const;
  // A changed text of the running edit goes to the host as Enter sends it
  // (WM_GRIDCELLCHANGED, an undo step), and the edit stays open, going on
  // from the text the host then holds. A text the host cannot read is
  // refused aloud as Enter refuses it, and the edit ends with the cell
  // showing what it showed before, what the host holds: the host commits
  // before it refills or saves, and what it says meanwhile comes before
  // the refusal, which is said again once the running command has
  // returned.
  void CommitEdit();
  // Ends the running edit as Enter ends it: a changed text goes to the host
  // (refused aloud when the host cannot read it), and the cell shows the
  // host's text of its value.
  void EndEdit();
  // The running edit of cell (col, row) shows `text` as if it had been typed
  // there: it still goes on from the text it began with (or the host wrote
  // since), so Enter reports it as a change. Nothing without such an edit.
  void Retype(int col, int row, const char* text);
  // A command of the host is about to write cell (col, row) for the user:
  // what the cell holds, or what its running edit began with, becomes one
  // undo step, the grid counts as modified, and what the status bar said of
  // earlier events no longer applies. The host then writes it.
  void RecordChange(int col, int row);
  void DeleteLine(int row);
  void AddLineToEnd();
  void InsertLine(int row);
  int InsertSomeLine(int row, int count);
  int DeleteSomeLine(int first, int count);
  void InsertCell(int col, int row);
  void DeleteCell(int col, int row);
  // 0, or -1 outside the table. Leaving the cell under edit ends the edit
  // as Enter does (its change is reported).
  int SetCurPos(int col, int row);
  int SetRowNum(unsigned n);
  // x is the column, y the row; 1 made, 0 outside the table.
  int SelectSomeCell(TPoint from, TPoint to);
  // The host's values behind the cells; not owned, null for none.
  void SetValues(TTabulaValues* values) { Values = values; }
  TTabulaValues* GetValues() const { return Values; }
  // A cut or copy carries the values behind its cells with the clipboard's
  // text; they belong to the work they came from. When it closes the copy is
  // forgotten: its text, still on the clipboard, is then text as typed, as
  // another program's is (its empty lines leave their rows as they are).
  static void ForgetLastCopy();
  // The grid does not own the font: the host keeps it alive.
  void SetFont(const TFont& font);
  int IsGridModified() const;
  void ClearGridModify();
  void EnableInsertRow(int enable);
  void EnableColumn(int col, int enable);
  void EnableTable(int enable);
  // Repaints the header's band of selected columns.
  void ClearInvert(int firstCol, int lastCol);

  // The header's column band (-1 when none) and its mouse capture.
  int SelColFirst() const;
  int SelColLast() const;
  int HeaderCapture() const;

  // The client width (the body's scroll bar included) at which, in the
  // grid's font, every column title and every cell full of digits (as many
  // as the column holds) show whole: the width unit is then just wide enough
  // for the most demanding column. A window that shows the grid and was
  // given no size of its own takes it.
  int NaturalWidth() const;

  // The body, for the grid's own tests.
  TVellWindow* Body() const { return Grid; }

  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvSize(uint sizeType, const TSize& size) override;
  void EvSetFont(TParam1 font, bool redraw) override;
  void EvSetFocus(HWND lost) override;
  void EvLButtonDown(uint modKeys, const TPoint& point) override;
  void EvMouseMove(uint modKeys, const TPoint& point) override;
  void EvLButtonUp(uint modKeys, const TPoint& point) override;

 private:
  int ColumnAt(int x, bool beyondGivesBand) const;
  void PlaceBody();
  TVellWindow* Grid;
  TTabulaValues* Values = nullptr;
};
