// The grid body on the screen: the table below the header strip. The table
// itself (cells, cursor, edit state, selection, undo, commands) is the
// TVellTable; this window turns its reports into owner messages and its
// drawing hooks into invalidated pixels, and turns keys, the mouse and the
// in-cell edit into calls on the table.
#pragma once
#include <memory>
#include <string>

#include "dialog.h"
#include "gdi.h"
#include "vell.h"
#include "window.h"

class TTabula;

// Command ids the body answers.
enum : int {
  CM_EDITAUTONUMBERS = 1502,
  CM_DELETECELL = 1503,
  CM_INSERTCELL = 1504,
  CM_DELETELINE = 1505,
  CM_INSERTLINE = 1506,
  CM_EDITREDO = 24300,
  CM_EDITIGNORE = 24301,
  CM_EDITUNDO = 24321,
  CM_EDITCUT = 24322,
  CM_EDITCOPY = 24323,
  CM_EDITPASTE = 24324,
  CM_EDITDELETE = 24325,
  CM_EDITCLEAR = 24326,
  CM_EDITFIND = 24351,
  CM_EDITREPLACE = 24352,
  CM_EDITFINDNEXT = 24353,
};

constexpr int kGridEditId = 111;

// Row height for a character height: 1.3 times it, made even.
int GridRowHeight(int charHeight);

// The one-line edit laid over the cursor cell while a cell is edited. Enter,
// Tab, Esc and the vertical keys are not its own: they reach the body. A
// press on it places the caret and ends a shown selection of the grid; over
// a read-only column it is ignored.
class TTrueValidEdit : public TEdit {
 public:
  TTrueValidEdit(TWindow* parent, int id, uint textLimit);
  void SetupWindow() override;
  void EvLButtonDown(uint modKeys, const TPoint& point) override;
};

// Draws a cell text or a column title in its column's alignment: COL_LEFT
// wins over COL_CENTER, which wins over COL_RIGHT; left when none is set.
void DrawColumnText(TDC& dc, unsigned colFlags, const TRect& r, const char* text);

class TVellWindow : public TWindow, public TVellListener, public TVellView {
 public:
  TVellWindow(TTabula* header, const TTBTableInfo* info);
  ~TVellWindow() override;

  TVellTable& Table() { return *Model; }
  const TVellTable& Table() const { return *Model; }
  TTabula* Header() const { return HeaderWnd; }
  TTrueValidEdit* EditControl() const { return Edit; }

  int RowHeight = 16;
  double PixPerUnit = 1.0;

  // Geometry in client coordinates.
  int ColLeft(int col) const;              // x(col): ColX * P truncated
  int CellTop(int col, int row) const;     // half-row aware, after the scroll
  TRect TextRect(int col, int row) const;  // where a cell's text goes
  TRect FrameRect(int col, int row) const; // the cursor frame
  // The cell under a client point (clamped to the table).
  void CellFromPoint(TPoint client, int& col, int& row) const;
  int ScrollY() const { return Model->TopRow() * RowHeight; }

  void SetFontHandle(TParam1 font);
  void SetRowHeight();
  // Places the body's columns for its client width and its rows for its height.
  void Relayout();

  // ---- the window
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvSize(uint sizeType, const TSize& size) override;
  void EvSetFont(TParam1 font, bool redraw) override;
  void EvKeyDown(uint key, uint repeatCount, uint flags) override;
  void EvSysKeyDown(uint key, uint repeatCount, uint flags) override;
  void EvChar(uint key, uint repeatCount, uint flags) override;
  void EvLButtonDown(uint modKeys, const TPoint& point) override;
  void EvMouseMove(uint modKeys, const TPoint& point) override;
  void EvLButtonUp(uint modKeys, const TPoint& point) override;
  void EvLButtonDblClk(uint modKeys, const TPoint& point) override;
  void EvRButtonDown(uint modKeys, const TPoint& point) override;
  void EvVScroll(uint scrollCode, uint thumbPos, HWND ctl) override;
  void EvMouseWheel(uint modKeys, int zDelta, const TPoint& point) override;

  // ---- commands that need the window (dialogs, clipboard)
  void CmFind();
  void CmFindNext();
  void CmReplace();
  void CmCopy();
  void CmCut();
  void CmDelete();
  void CmPaste();
  void EnChangeEdit();

  // ---- the table's reports: the owner messages
  bool CellChanged(int col, int row) override;
  void LineInserted(int row) override;
  void LineDeleted(int row) override;
  bool ReadOnlyCell(int col, int row, unsigned typed) override;
  bool CellValue(int col, int row, TTabulaValue& value) override;
  bool CopiedValue(int col, int row, TTabulaValue& value) override;
  bool PutValue(int col, int row, const TTabulaValue& value) override;
  bool TakesText(int col, int row, const char* text, std::string& takes) override;
  bool EditText(int col, int row, std::string& text) override;
  void StepBegins() override;
  void StepEnds() override;

  // ---- the table's drawing hooks
  void RepaintFrom(int row) override;
  void RepaintAll() override;
  void DrawCell(int col, int row) override;
  void DrawCursor() override;
  void Scrolled() override;
  void SelectionChanged() override;
  void HeaderChanged() override;
  void EditOpened() override;
  void EditClosed() override;
  void EditRefill() override;
  void Refused(int col) override;
  void ControlRefused(int col) override;
  void RefusedText(int col, const std::string& text, const std::string& takes) override;
  void ReadOnlyRefused(int col) override;
  void TakeBackSaid() override;
  void MovedOn() override;
  void CutCellOnly() override;
  void Refilled() override;
  bool InputText(const char* caption, const char* prompt, std::string& text, int maxLen) override;

  // The popup menu of the right button, built anew each time.
  static void BuildPopup(class TPopupMenu& menu);

  // The host's commit of the running edit (TTabula::CommitEdit).
  void HostCommit();

 private:
  TResult Send(const TGridMessage& m);
  // Said in the main window's status bar, where the user looks while typing.
  void Say(const std::string& text);

  bool EditClipboard(int command);
  void SyncScrollBar();
  void InvalidateRows(int firstRow, int lastRow);  // table rows, half-row reach included
  void InvalidateCell(int col, int row);
  void PaintSelection(TDC& dc, const TRect& rect);
  void PlaceEdit();

  TTabula* HeaderWnd;
  std::unique_ptr<TVellTable> Model;
  TTrueValidEdit* Edit = nullptr;
  const TFont* Font = nullptr;
  std::unique_ptr<TFont> DefaultFont;
  int CapturePending = 0;
  int LastWidth = 0, LastHeight = 0;
  int WheelRest = 0;  // part of a notch not yet scrolled (fine-grained wheels)
  std::string Said;   // the grid's last line in the status bar
  // A step under way, and what the grid refused aloud in it: said again at
  // its end, over what the host said of the step's other cells.
  bool InStep = false;
  std::string SaidInStep;
  // A refusal of the host's commit, said again after the refill that
  // follows it within the command that took the text, unless an edit began
  // before that refill.
  bool SayAfterRefill = false;
  int ShownTop = 0;                // the first row the pixels show
  int CurCol = 0, CurRow = 0;      // where the cursor frame was drawn
  bool SelShown = false;           // the highlight the pixels show
  int SelC1 = 0, SelR1 = 0, SelC2 = 0, SelR2 = 0;
};
