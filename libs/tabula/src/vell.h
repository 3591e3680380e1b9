// The grid body without its window: the table, the cursor cell, the cell
// edit, the selection, undo and redo, the row and cell commands, find and
// replace and the clipboard texts. The window turns its calls to the
// listener into the owner messages and its calls to the view into drawing.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "memory.h"
#include "tabinfo.h"

// Where the body reports the user's changes: the four owner messages.
class TVellListener {
 public:
  virtual ~TVellListener() = default;
  // False when the host took nothing of the change (GRID_CHANGEREFUSED).
  virtual bool CellChanged(int col, int row) = 0;
  virtual void LineInserted(int row) = 0;
  virtual void LineDeleted(int row) = 0;
  // `typed` is the character typed on the cell (0 for F2 or a double click).
  // True when the host answered the attempt (a choice of its own).
  virtual bool ReadOnlyCell(int col, int row, unsigned typed) = 0;
  // The host's own value behind a cell (TTabulaValues): false when it keeps
  // none, and the cell's text is all there is to give back.
  virtual bool CellValue(int col, int row, TTabulaValue& value) { return false; }
  // The same value taken for the clipboard: no change of the cell follows.
  virtual bool CopiedValue(int col, int row, TTabulaValue& value) { return CellValue(col, row, value); }
  // A kept value given back to the host, which shows it; false when it cannot.
  virtual bool PutValue(int col, int row, const TTabulaValue& value) { return false; }
  // Whether the cell reads the text; `takes` says what it takes when not.
  virtual bool TakesText(int col, int row, const char* text, std::string& takes) { return true; }
  // The host's value whole, for F2 or a double click to begin an edit of
  // the cell with; false: the cell's text.
  virtual bool EditText(int col, int row, std::string& text) { return false; }
  // The records of one step (a paste, a cut, a replace, the undo or redo of
  // a group) are made or run between these two calls.
  virtual void StepBegins() {}
  virtual void StepEnds() {}
};

// What a cut or copy put on the clipboard beside its text: the values behind
// the cells, so that a paste while the clipboard still holds it, into a table
// of the same columns, gives them back. Text from elsewhere is read as typed.
struct TVellClip {
  std::string Text;                             // the clipboard text as written
  std::vector<std::string> Titles;              // the columns of the table copied
  int FirstCol = 0;                             // where each line's first field came from
  std::vector<std::vector<TTabulaValue>> Rows;  // per line, per field
};

// What the body asks of its window; a body without a window draws nothing.
class TVellView {
 public:
  virtual ~TVellView() = default;
  virtual void RepaintFrom(int row) {}       // rows from `row` to the bottom
  virtual void RepaintAll() {}
  virtual void DrawCell(int col, int row) {}
  virtual void DrawCursor() {}
  virtual void Scrolled() {}                 // the first visible row changed
  virtual void SelectionChanged() {}         // the highlight must follow the fields
  virtual void HeaderChanged() {}            // the header band changed
  virtual void EditOpened() {}               // place the edit over the cursor cell
  virtual void EditClosed() {}
  virtual void EditRefill() {}               // the edit takes the cell text again
  virtual void Refused(int col) {}           // a text too long for the column was not taken
  virtual void ControlRefused(int col) {}    // a text with a control character was not taken
  // A text the cell cannot read was not taken; `takes` says what it takes.
  virtual void RefusedText(int col, const std::string& text, const std::string& takes) {}
  // A read-only column, which the program fills, was typed on or opened and
  // its host did not answer: the user is told where typing goes.
  virtual void ReadOnlyRefused(int col) {}
  // A cut with no selection emptied the cursor cell and left the clipboard
  // as it was.
  virtual void CutCellOnly() {}
  // What the three above said belongs to the typing: it goes once an edit
  // has ended well or was cancelled.
  virtual void TakeBackSaid() {}
  // The user changed the cells (an edit, a paste, a cut, an undo or redo, a
  // row put in or taken out; not the empty row Enter leaves below the
  // last): what the status bar said of earlier events no longer applies.
  // Told before the host hears of the change.
  virtual void MovedOn() {}
  // The host refilled the rows (SetRowNum).
  virtual void Refilled() {}
  // The one-line input dialog; false when cancelled.
  virtual bool InputText(const char* caption, const char* prompt, std::string& text, int maxLen) {
    return false;
  }
};

// Kept settings of the find dialog.
struct TVellSearchDialogXfer {
  char Text[255] = "";
  int32_t Down = 1;
  int32_t Up = 0;
  int32_t WholeTable = 1;
  int32_t InSelection = 0;
  int32_t WholeCells = 0;
};

// Kept settings of the replace dialog.
struct TVellReplaceDialogXfer {
  char FindText[255] = "";
  char NewText[255] = "";
  int32_t WholeTable = 1;
  int32_t InSelection = 0;
  int32_t Down = 1;
  int32_t Up = 0;
  int32_t ReplaceAll = 1;
  int32_t Confirm = 1;
  int32_t WholeCells = 0;
};

// Replaces the first occurrence of `what` in `text`; 1, or -1 when `what` is
// empty or not found.
int ReplaceSubstring(std::string& text, std::string_view what, std::string_view with);

// Keys the body answers.
enum class TVellKey { Up, Down, Left, Right, Tab, Enter, Home, End, PageUp, PageDown, F2, Insert, Delete, Back };

class TVellTable;

class TVellUndoObject {
 public:
  explicit TVellUndoObject(TVellTable* table) : Window(table) {}
  virtual ~TVellUndoObject() = default;
  // `undo` 1 when run from the undo stack, 0 from the redo stack. 0 when
  // the record changed nothing and recorded no inverse (it is dropped);
  // a group marker gives -1.
  virtual int Execute(int undo) = 0;

 protected:
  TVellTable* Window;
};

class TVellTable {
 public:
  static constexpr int UndoLimit = 1000;
  static constexpr int DefaultReserve = 102400;

  TVellTable(TVellListener* listener, TVellView* view, const TTBTableInfo* info);
  ~TVellTable();
  TVellTable(const TVellTable&) = delete;
  TVellTable& operator=(const TVellTable&) = delete;

  // ---- the table
  int ReInitTable(const TTBTableInfo* info);
  int GetColNum() const { return ColNum; }
  int GetLineNum() const { return RowNum; }
  // The characters a cell shows (the column's width).
  int ShownWidth(int col) const { return int(Info.ColWidth[col]); }
  // The characters a cell holds and takes while it is typed: its shown
  // width, or more where the column takes a longer typed form.
  int TypedWidth(int col) const { return int(Info.ColTypeWidth[col]); }
  unsigned ColFlags(int col) const { return Info.ColFlags[col]; }
  const std::string& ColTitle(int col) const { return Info.ColTitle[col]; }
  const std::vector<uint32_t>& ColX() const { return Info.ColX; }
  int RowSize() const { return int(Info.ColOffset[ColNum]); }
  int TableFlags() const { return Info.Flags; }
  void SetTableFlags(int flags) { Info.Flags = flags; }
  void EnableColumn(int col, int enable);
  bool IsReadOnly(int col) const { return (Info.ColFlags[col] & COL_READONLY) != 0; }
  const T32Memory* Memory() const { return Mem.get(); }

  // The cell text, or null outside the table. Valid until the next change.
  const char* Cell(int col, int row) const;
  // Stores the first TypedWidth characters; 0 outside the table. No report.
  // Written into the cell under edit, the text is also the edit's and the
  // one it starts from.
  int SetData(int col, int row, std::string_view text);

  // ---- core row and cell operations: no report, no undo
  int InsertLine(int row);
  int InsertSomeLine(int row, int count);
  int AddLineToEnd();
  int DeleteLine(int row);
  int DeleteSomeLine(int first, int count);
  void InsertCell(int col, int row);
  void DeleteCell(int col, int row);
  // Moving to another cell ends a running edit (EndEdit).
  int SetCurPos(int col, int row);
  // Closes a running edit first (CloseEdit): the host refills the rows.
  int SetRowNum(unsigned n);

  // ---- the user's commands
  void CmInsertLine();
  void CmDeleteLine();
  void CmInsertCell();
  void CmDeleteCell();
  void CmEditAutoNumbers();
  void CmUndo();
  void CmRedo();
  void CmFind(const TVellSearchDialogXfer& settings);  // after the dialog's OK
  void CmFindNext();
  void CmReplace(const TVellReplaceDialogXfer& settings);  // after the dialog's OK
  // The clipboard text of the selection; with `clip`, also the values behind
  // its cells.
  std::string CmCopy(TVellClip* clip = nullptr) const;
  // Cut: true and the clipboard text (and values) when a selection was
  // shown; false when only the cursor cell was emptied and the clipboard
  // stays as it is.
  bool CmCut(std::string& clipText, TVellClip* clip = nullptr);
  // `carried`: this program's own cut or copy, whose text the clipboard
  // still holds (null for text from elsewhere); a field pasted into the
  // column it came from takes its value.
  void CmPaste(std::string_view clipText, const TVellClip* carried = nullptr);
  void CmClear();

  static TVellSearchDialogXfer LastSearch;
  static TVellReplaceDialogXfer LastReplace;

  // ---- editing in the cursor cell
  bool IsEditing() const { return Editing; }
  // Opens the edit on (col, row). A key typed on the cell goes on after the
  // text the cell shows; F2 and the double click (`whole`) begin with the
  // host's whole text of the value, whose digits the column does not show.
  void BeginEdit(int col, int row, bool whole = false);
  // The edit's text changed; false when it is longer than the cell takes
  // (the edit is then refilled from the cell and the view told).
  bool EditChanged(std::string_view text);
  // Ends the edit, committing a changed text (CommitEdit); a text the host
  // cannot read is refused aloud and the cell gets its text back.
  void EndEdit();
  // A key that moves on from the cell ends the edit as EndEdit does; a text
  // the host cannot read is refused aloud and the edit stays open with it,
  // for Esc or another try: false.
  bool LeaveEdit();
  // A changed text of the running edit is committed as ending the edit
  // commits it (undo record, owner's report, modified flag), and the edit
  // goes on from it: Esc then comes back to the committed text. False, with
  // nothing committed, when the host cannot read the text (said aloud).
  // What became of the text: nothing to commit, taken by the host, refused
  // by it (no step), or unreadable.
  enum class TCommit { None, Taken, Refused, Unreadable };
  TCommit CommitEdit();
  // A command of the host is about to write cell (col, row) for the user
  // (the boundary code after a number): what the cell holds, or what its
  // running edit began with, becomes one undo step, and the grid counts as
  // modified. The host then writes the cell (SetData).
  void RecordChange(int col, int row);
  // Ends the edit without a report; the cell keeps its text.
  void CloseEdit();
  // Esc: the cell shows what it showed before the edit; no report.
  void CancelEdit();
  // What the grid said of a refused text no longer applies.
  void TakeBackSaid();
  // The user changed the cells: the view hears of it (outside a step, or as
  // one begins).
  void MovedOn();
  // The same, keeping what the grid said about the edit.
  void CancelKeepingSaid() { Cancel(false); }
  bool IsModifyCurrentCell() const;
  // The running edit of (col, row) shows `text` as typed (TTabula::Retype).
  void Retype(int col, int row, std::string_view text);
  const std::string& EditStartText() const { return StartText; }
  // A character typed on the body (not in the edit): true when an edit was
  // begun and the character must go on to it.
  bool CharTyped(unsigned ch);
  // F2, or a double click on (col, row) when col >= 0.
  void StartEditKey();
  void DoubleClick(int col, int row);
  // A left press on the open edit: false when it is to be swallowed (the
  // cursor column is read-only); else the shown selection goes and the edit
  // places its caret.
  bool EditPressed();

  // ---- keyboard
  void KeyDown(TVellKey key, bool shift, bool ctrl);

  // ---- the view's rows
  int TopRow() const { return Top; }
  int PageRows() const { return Page; }
  void SetPageRows(int rows);          // rows that fit the client area
  void ScrollTo(int top);
  int ScrollToCursor();                // by one row at most; 1 when it scrolled
  bool CursorRowVisible() const;       // first visible row to one page and one row below
  void BringCursorIntoView();          // the cursor row on top when not visible

  // ---- the cursor and the selection
  int HPos = 0, VPos = 0;
  int PrevHPos = 0, PrevVPos = 0;
  int SelStartCol = 0, SelStartRow = 0, SelEndCol = 0, SelEndRow = 0;
  int SelActive = 0;
  int SelColFirst = -1, SelColLast = -1;  // the header's column band
  int MouseDown = 0;
  int HeaderCapture = 0;
  int Modified = 0;
  // While an undo or redo record runs: what it puts into the cells is what
  // they held, not the user's new input.
  bool GivingBack = false;
  // The records of the running undo or redo that could do nothing: the
  // step says so when it ends.
  int NotDone = 0;
  int RepaintOn = 1;
  // The records of one step are made or run while one of these lives: the
  // host hears where the outermost begins and ends.
  class TStep {
   public:
    explicit TStep(TVellTable& t);
    ~TStep();
    TStep(const TStep&) = delete;
    TStep& operator=(const TStep&) = delete;

   private:
    TVellTable& Table;
  };
  const void* Owner = nullptr;  // the window that message boxes belong to

  void ClearSelection();
  // The shown cell selection goes; the header's column band stays.
  void HideSelection();
  int SelectSomeCell(int col1, int row1, int col2, int row2);
  void PressCell(int col, int row);     // left button down on a cell
  void DragToCell(int col, int row);    // moved with the button held
  void Release();
  void HeaderPress(int col);            // left button on a column title
  void HeaderDrag(int col);
  void HeaderRelease();
  // The normalised selection rectangle (the cursor cell when none is shown).
  void SelRect(int& c1, int& r1, int& c2, int& r2) const;
  bool InSelection(int col, int row) const;

  // ---- undo records
  void SaveChangeCell(int toUndo, std::string_view oldText, int col, int row);
  void SaveInsertLine(int toUndo, int row);
  void SaveDeleteLine(int toUndo, int row, const std::vector<std::string>* cells);
  void SaveCount(int toUndo, int count);
  void SaveChangeCell(int toUndo, TTabulaValue back, int col, int row);
  void SaveChangeCellKeepRedo(TTabulaValue back, int col, int row);
  void SaveInsertLineKeepRedo(int row);
  void SaveCountKeepRedo(int count);
  // Row `row` was deleted, holding `cells` (taken before it went): by the
  // user, or by a redo, which keeps what is left to redo.
  void SaveDeletedLine(int row, std::vector<TTabulaValue> cells, bool keepRedo = false);
  void SaveDeleteLineToRedo(int row, std::vector<TTabulaValue> cells);
  void RepaintAllIfOn() {
    if (RepaintOn && View) View->RepaintAll();
  }
  size_t UndoCount() const { return UndoStack.size(); }
  size_t RedoCount() const { return RedoStack.size(); }
  std::deque<std::unique_ptr<TVellUndoObject>>& Stack(int undo) { return undo ? UndoStack : RedoStack; }
  std::vector<std::string> RowTexts(int row) const;
  // The cell as an undo record keeps it: its text (cut to 254 characters)
  // and the host's value; `copied`: as a copy carries it on the clipboard,
  // with no change of the cell to follow.
  TTabulaValue CellBack(int col, int row, std::string_view text, bool copied = false) const;
  std::vector<TTabulaValue> RowBack(int row, const std::vector<std::string>& texts) const;
  // Writes what a record keeps into a cell and tells the host: the host's
  // value when there is one, else the text as typed. False when the host
  // could not take its value back: the cell is then as it was.
  bool PutBack(int col, int row, const TTabulaValue& back);

  // Reports, which the undo records send too. False when the host took
  // nothing of the change.
  bool NotifyCellChanged(int col, int row);
  // Records the user's change of cell (col, row), which held `back`, as one
  // undo step and reports it to the host. False when the host took nothing
  // of it: the step is gone, and redo holds what it held.
  bool ReportChange(TTabulaValue back, int col, int row);
  // Writes `text` into cell (col, row) as the user's change, recorded and
  // reported as ReportChange does.
  bool WriteAsTyped(int col, int row, std::string_view text);
  void NotifyLineInserted(int row);
  void NotifyLineDeleted(int row);
  // The step's changes (TTabula::StepChange): a change is taken into the
  // step when the cell gets its new text, before the host hears of it. A
  // report outside a step is a step of its own.
  const TTabulaChange* StepChange(int col, int row) const;
  void AddChange(int col, int row, std::string_view before, std::string_view after);

 private:
  void FreeTable();
  void PushUndo(std::unique_ptr<TVellUndoObject> record, bool keepRedo);
  void PushRedo(std::unique_ptr<TVellUndoObject> record);
  void ClearUndo();
  bool AppendRowByKey();
  // The cell as the edit begins from it: what it shows, what it holds and,
  // for an edit begun whole, the host's whole text of its value, which the
  // cell then holds.
  void TakeEditStart(int col, int row);
  // The record of a change of the cell under edit: what it held when the
  // edit began.
  TTabulaValue EditStartBack();
  void Cancel(bool takeBackSaid);
  // A read-only cell was typed on or opened.
  void ReadOnlyTried(int col, int row, unsigned typed);
  // The one way in for a text the user gives a cell, by typing, a paste
  // or a replacement: the cell holds it (Holds) and the host reads it
  // (Takes). Refused aloud when not; nothing is written then.
  bool Accepts(int col, int row, std::string_view text);
  // Whether the cell reads `text`; refused aloud when not.
  bool Takes(int col, int row, std::string_view text);
  // Whether the cell holds `text` as typed: one line of characters, no
  // longer than the column takes, and no control character the cell did not
  // hold already. Refused aloud when not, the edit given back the cell's
  // text where `refill`.
  bool Holds(int col, int row, std::string_view text, bool refill);
  void ExtendSelection(TVellKey key);
  void SetSelEnd(int col, int row);
  void SetCell(int col, int row, std::string_view text);
  void MoveCursor(int col, int row);
  void AdjustOneRow();
  // Find and replace.
  bool Matches(int col, int row, std::string_view pattern, bool wholeCells) const;
  void ScanOrder(bool down, bool inSel, int c1, int r1, int c2, int r2, bool corners, bool byColumn,
                 std::vector<std::pair<int, int>>& order) const;
  bool TakeSelection(int& c1, int& r1, int& c2, int& r2, unsigned icon);
  void Search(const TVellSearchDialogXfer& s, bool findNext);
  // False when the cell refused the text (said aloud): nothing changed.
  bool ReplaceOne(int col, int row, const std::string& newText, int& counter, bool confirmed);
  // An unasked replacement of cell order[at] by `first`, with the cells of
  // its row after it that the scan replaces too, as one set; `written` gets
  // the cells reported.
  void ReplaceRow(size_t at, const std::vector<std::pair<int, int>>& order, const std::string& find,
                  const std::string& with, bool whole, const std::string& first, int& counter,
                  std::set<std::pair<int, int>>& written);

  TVellListener* Listener;
  TVellView* View;
  int StepDepth = 0;
  std::vector<TTabulaChange> Changes;  // of the step under way
  int ChangeSeq = 0;
  TTBTableInfo Info;
  int ColNum = 0;
  int RowNum = 0;
  std::unique_ptr<T32Memory> Mem;
  std::deque<std::unique_ptr<TVellUndoObject>> UndoStack;  // newest first
  std::deque<std::unique_ptr<TVellUndoObject>> RedoStack;
  bool Editing = false;
  std::string StartText;   // the edit's text when it began
  bool StartWhole = false;  // the edit began with the value whole (F2)
  std::string StartShown;  // what the cell showed then
  TTabulaValue StartBack;  // what the cell held then, as an undo record keeps it
  bool StartBackTaken = false;
  int Top = 0;
  int Page = 0;
};
