// Undo and redo: every change of the user is a record on the undo stack that
// puts back what was there and records its own inverse on the other stack.
#include <algorithm>
#include <utility>

#include "modal.h"
#include "vell.h"

namespace {

class TVellUndoInsertLine : public TVellUndoObject {
 public:
  TVellUndoInsertLine(TVellTable* t, int line) : TVellUndoObject(t), Line(line) {}
  int Execute(int undo) override {
    TVellTable& t = *Window;
    if (Line < 0 || Line >= t.GetLineNum()) return 0;
    // The host still holds the row: what it holds goes into the inverse.
    std::vector<TTabulaValue> back = t.RowBack(Line, t.RowTexts(Line));
    t.VPos = Line;
    // The row goes first; the owner hears of it only when it is gone (a
    // one-row table keeps its row).
    if (!t.DeleteLine(Line)) return 0;
    if (undo)
      t.SaveDeleteLineToRedo(Line, std::move(back));
    else
      t.SaveDeletedLine(Line, std::move(back), true);
    t.NotifyLineDeleted(Line);
    return 1;
  }

 private:
  int Line;
};

class TVellUndoDeleteLine : public TVellUndoObject {
 public:
  TVellUndoDeleteLine(TVellTable* t, int line, std::vector<TTabulaValue> cells)
      : TVellUndoObject(t), Cells(std::move(cells)), Line(line) {}
  int Execute(int undo) override {
    TVellTable& t = *Window;
    if (Line < 0 || Line > t.GetLineNum()) return 0;
    if (!t.InsertLine(Line)) return 0;
    if (undo)
      t.SaveDeleteLine(0, Line, nullptr);
    else
      t.SaveInsertLineKeepRedo(Line);
    t.NotifyLineInserted(Line);
    for (int i = 0; i < t.GetColNum(); ++i) {
      // A read-only cell stays empty unless the host takes back its own
      // value (a key chosen in a dialog, say).
      if (t.IsReadOnly(i) && !(size_t(i) < Cells.size() && Cells[size_t(i)].HasValue())) continue;
      TTabulaValue empty;
      const TTabulaValue& back = size_t(i) < Cells.size() ? Cells[size_t(i)] : empty;
      // A value the host cannot take back leaves the cell as a new row has it.
      if (!t.PutBack(i, Line, back) && !t.IsReadOnly(i)) t.NotifyCellChanged(i, Line);
    }
    t.VPos = Line;
    return 1;
  }
 private:
  std::vector<TTabulaValue> Cells;
  int Line;
};

class TVellUndoChangeCell : public TVellUndoObject {
 public:
  TVellUndoChangeCell(TVellTable* t, TTabulaValue back, int col, int row)
      : TVellUndoObject(t), Back(std::move(back)), HPos(col), VPos(row) {}
  int Execute(int undo) override {
    TVellTable& t = *Window;
    const char* where = nullptr;
    if (HPos < 0)
      where = "HPos<0";
    else if (HPos > t.GetColNum() - 1)
      where = "HPos>Qunt";
    else if (VPos < 0)
      where = "VPos<0";
    else if (VPos > t.GetLineNum() - 1)
      where = "VPos>Qunt";
    if (where) {
      MessageBox(t.Owner, where, "TVellUndoChangeCell::Execute", MB_OK);
      return 0;
    }
    TTabulaValue current = t.CellBack(HPos, VPos, t.Cell(HPos, VPos));
    int saved = t.RepaintOn;
    t.RepaintOn = 0;
    const bool done = t.PutBack(HPos, VPos, Back);
    t.RepaintOn = saved;
    // A record whose value the host cannot take back is dropped: nothing
    // changed, and there is nothing to take back in turn.
    if (!done) return 0;
    if (undo)
      t.SaveChangeCell(0, std::move(current), HPos, VPos);
    else
      t.SaveChangeCellKeepRedo(std::move(current), HPos, VPos);
    t.HPos = HPos;
    t.VPos = VPos;
    return 1;
  }
 private:
  TTabulaValue Back;
  int HPos, VPos;
};

class TVellUndoCount : public TVellUndoObject {
 public:
  TVellUndoCount(TVellTable* t, int count) : TVellUndoObject(t), Count(count) {}
  int Execute(int undo) override {
    TVellTable& t = *Window;
    auto& stack = t.Stack(undo);
    int saved = t.RepaintOn;
    t.RepaintOn = 0;
    // The marker on the other stack counts the inverses made there: a record
    // that changed nothing made none.
    int made = 0;
    for (int i = 0; i < Count && !stack.empty(); ++i) {
      std::unique_ptr<TVellUndoObject> record = std::move(stack.front());
      stack.pop_front();
      const int result = record->Execute(undo);
      if (result < 0) MessageBox(t.Owner, "Error in VellUndoCount::Execute", "", MB_OK);
      if (result != 0) ++made;
      else ++t.NotDone;
    }
    t.RepaintOn = saved;
    if (undo)
      t.SaveCount(0, made);
    else
      t.SaveCountKeepRedo(made);
    return -1;
  }
 private:
  int Count;
};

}  // namespace

TVellTable::TStep::TStep(TVellTable& t) : Table(t) {
  Table.MovedOn();
  if (Table.StepDepth++ > 0) return;
  Table.Changes.clear();
  if (Table.Listener) Table.Listener->StepBegins();
}

TVellTable::TStep::~TStep() {
  if (--Table.StepDepth > 0) return;
  if (Table.Listener) Table.Listener->StepEnds();
  // Nothing of a step decides what the next one does.
  Table.Changes.clear();
}

void TVellTable::AddChange(int col, int row, std::string_view before, std::string_view after) {
  if (StepDepth == 0) Changes.clear();
  if (before == after) return;
  for (TTabulaChange& c : Changes)
    if (c.Col == col && c.Row == row) {
      c.After = std::string(after);
      return;
    }
  Changes.push_back({col, row, std::string(before), std::string(after), ++ChangeSeq, 0});
}

const TTabulaChange* TVellTable::StepChange(int col, int row) const {
  for (const TTabulaChange& c : Changes)
    if (c.Col == col && c.Row == row) return &c;
  return nullptr;
}

void TVellTable::ClearUndo() {
  UndoStack.clear();
  RedoStack.clear();
}

void TVellTable::PushUndo(std::unique_ptr<TVellUndoObject> record, bool keepRedo) {
  if (UndoStack.size() >= size_t(UndoLimit)) UndoStack.pop_back();
  UndoStack.push_front(std::move(record));
  if (!keepRedo) RedoStack.clear();
}

void TVellTable::PushRedo(std::unique_ptr<TVellUndoObject> record) { RedoStack.push_front(std::move(record)); }

void TVellTable::SaveChangeCell(int toUndo, std::string_view oldText, int col, int row) {
  SaveChangeCell(toUndo, CellBack(col, row, oldText), col, row);
}

void TVellTable::SaveChangeCell(int toUndo, TTabulaValue back, int col, int row) {
  auto r = std::make_unique<TVellUndoChangeCell>(this, std::move(back), col, row);
  if (toUndo)
    PushUndo(std::move(r), false);
  else
    PushRedo(std::move(r));
}

void TVellTable::SaveInsertLine(int toUndo, int row) {
  if (toUndo)
    PushUndo(std::make_unique<TVellUndoInsertLine>(this, row), false);
  else
    PushRedo(std::make_unique<TVellUndoDeleteLine>(this, row, RowBack(row, RowTexts(row))));
}

void TVellTable::SaveDeleteLine(int toUndo, int row, const std::vector<std::string>* cells) {
  if (toUndo)
    PushUndo(std::make_unique<TVellUndoDeleteLine>(this, row, RowBack(row, cells ? *cells : std::vector<std::string>())),
             false);
  else
    PushRedo(std::make_unique<TVellUndoInsertLine>(this, row));
}

void TVellTable::SaveCount(int toUndo, int count) {
  auto r = std::make_unique<TVellUndoCount>(this, count);
  if (toUndo)
    PushUndo(std::move(r), false);
  else
    PushRedo(std::move(r));
}

bool TVellTable::ReportChange(TTabulaValue back, int col, int row) {
  // What redo holds stays should the host take nothing of the change.
  auto redo = std::move(RedoStack);
  RedoStack.clear();
  SaveChangeCell(1, std::move(back), col, row);
  const TVellUndoObject* const step = UndoStack.front().get();
  for (TTabulaChange& c : Changes)
    if (c.Col == col && c.Row == row) c.Heard = ++ChangeSeq;
  MovedOn();
  const bool taken = NotifyCellChanged(col, row);
  if (StepDepth == 0) Changes.clear();
  if (taken) return true;
  // Only the step's own record goes: the host may have recorded others
  // meanwhile, or cleared the records (the step is only compared).
  if (!UndoStack.empty() && UndoStack.front().get() == step) {
    UndoStack.pop_front();
    if (RedoStack.empty()) RedoStack = std::move(redo);
  }
  return false;
}

bool TVellTable::WriteAsTyped(int col, int row, std::string_view text) {
  // A cell given its own text again changes nothing: no step, and what
  // redo holds stays.
  text = text.substr(0, size_t(TypedWidth(col)));
  if (text == std::string_view(Cell(col, row))) return false;
  TTabulaValue back = CellBack(col, row, Cell(col, row));
  AddChange(col, row, Cell(col, row), text.substr(0, size_t(TypedWidth(col))));
  SetCell(col, row, text);
  return ReportChange(std::move(back), col, row);
}

void TVellTable::SaveChangeCellKeepRedo(TTabulaValue back, int col, int row) {
  PushUndo(std::make_unique<TVellUndoChangeCell>(this, std::move(back), col, row), true);
}

void TVellTable::SaveInsertLineKeepRedo(int row) {
  PushUndo(std::make_unique<TVellUndoInsertLine>(this, row), true);
}

void TVellTable::SaveDeletedLine(int row, std::vector<TTabulaValue> cells, bool keepRedo) {
  PushUndo(std::make_unique<TVellUndoDeleteLine>(this, row, std::move(cells)), keepRedo);
}

void TVellTable::SaveDeleteLineToRedo(int row, std::vector<TTabulaValue> cells) {
  PushRedo(std::make_unique<TVellUndoDeleteLine>(this, row, std::move(cells)));
}

void TVellTable::SaveCountKeepRedo(int count) { PushUndo(std::make_unique<TVellUndoCount>(this, count), true); }

static void RunStack(TVellTable& t, int undo) {
  t.MovedOn();
  // An edit under way ends as Esc ends it: what is being typed reaches the
  // host only when the user commits it. Typing is what an undo takes back
  // first: an edit that changed its cell is the whole step then.
  if (t.IsEditing()) {
    const bool typed = t.IsModifyCurrentCell();
    t.CancelEdit();
    if (typed && undo) return;
  }
  // What the grid said of a refused text no longer applies.
  t.TakeBackSaid();
  t.ClearSelection();
  auto& stack = t.Stack(undo);
  if (stack.empty()) {
    MessageBox(t.Owner, undo ? "Вы не можете оменить действие" : "Вы не можете повторить действие", nullptr, MB_OK);
    return;
  }
  // The record leaves its stack before it runs: what it records goes onto
  // the other stack, or, for a group, its own records come off this one.
  std::unique_ptr<TVellUndoObject> record = std::move(stack.front());
  stack.pop_front();
  t.GivingBack = true;
  t.NotDone = 0;
  {
    const TVellTable::TStep step(t);
    if (record->Execute(undo) == 0) ++t.NotDone;
  }
  t.GivingBack = false;
  t.BringCursorIntoView();
  t.RepaintAllIfOn();
  // What could not be given back is not counted as done, and the user is
  // told: the cells show what they showed.
  if (t.NotDone > 0)
    MessageBox(t.Owner, undo ? "Вы не можете оменить действие" : "Вы не можете повторить действие", nullptr, MB_OK);
}

void TVellTable::CmUndo() { RunStack(*this, 1); }
void TVellTable::CmRedo() { RunStack(*this, 0); }
