// Undo and redo: every change of the user is a record on the undo stack that
// puts back what was there and records its own inverse on the other stack.
#include <algorithm>

#include "modal.h"
#include "vell.h"

namespace {

class TVellUndoInsertLine : public TVellUndoObject {
 public:
  TVellUndoInsertLine(TVellTable* t, int line) : TVellUndoObject(t), Line(line) {}
  int Execute(int undo) override {
    TVellTable& t = *Window;
    if (Line < 0 || Line >= t.GetLineNum()) return 1;
    std::vector<std::string> texts = t.RowTexts(Line);
    t.VPos = Line;
    // The row goes first; the owner hears of it only when it is gone (a
    // one-row table keeps its row).
    if (!t.DeleteLine(Line)) return 1;
    if (undo)
      t.SaveDeleteLineToRedo(Line, std::move(texts));
    else
      t.SaveDeleteLineKeepRedoTexts(Line, texts);
    t.NotifyLineDeleted(Line);
    return 1;
  }

 private:
  int Line;
};

class TVellUndoDeleteLine : public TVellUndoObject {
 public:
  TVellUndoDeleteLine(TVellTable* t, int line, std::vector<std::string> cells)
      : TVellUndoObject(t), Cells(std::move(cells)), Line(line) {}
  int Execute(int undo) override {
    TVellTable& t = *Window;
    if (Line < 0 || Line > t.GetLineNum()) return 1;
    if (!t.InsertLine(Line)) return 1;
    if (undo)
      t.SaveDeleteLine(0, Line, nullptr);
    else
      t.SaveInsertLineKeepRedo(Line);
    t.NotifyLineInserted(Line);
    for (int i = 0; i < t.GetColNum(); ++i) {
      if (t.IsReadOnly(i)) continue;
      if (size_t(i) < Cells.size()) t.SetData(i, Line, Cells[size_t(i)]);
      t.NotifyCellChanged(i, Line);
    }
    t.VPos = Line;
    return 1;
  }

 private:
  std::vector<std::string> Cells;
  int Line;
};

class TVellUndoChangeCell : public TVellUndoObject {
 public:
  TVellUndoChangeCell(TVellTable* t, std::string_view text, int col, int row)
      : TVellUndoObject(t), Text(text.substr(0, TABULA_MAXCELL)), HPos(col), VPos(row) {}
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
      return 1;
    }
    std::string current = t.Cell(HPos, VPos);
    if (undo)
      t.SaveChangeCell(0, current, HPos, VPos);
    else
      t.SaveChangeCellKeepRedo(current, HPos, VPos);
    int saved = t.RepaintOn;
    t.RepaintOn = 0;
    t.SetData(HPos, VPos, Text);
    t.NotifyCellChanged(HPos, VPos);
    t.RepaintOn = saved;
    t.HPos = HPos;
    t.VPos = VPos;
    return 1;
  }

 private:
  std::string Text;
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
    for (int i = 0; i < Count && !stack.empty(); ++i) {
      std::unique_ptr<TVellUndoObject> record = std::move(stack.front());
      stack.pop_front();
      if (record->Execute(undo) < 0) MessageBox(t.Owner, "Error in VellUndoCount::Execute", "", MB_OK);
    }
    t.RepaintOn = saved;
    if (undo)
      t.SaveCount(0, Count);
    else
      t.SaveCountKeepRedo(Count);
    return -1;
  }

 private:
  int Count;
};

}  // namespace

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
  auto r = std::make_unique<TVellUndoChangeCell>(this, oldText, col, row);
  if (toUndo)
    PushUndo(std::move(r), false);
  else
    PushRedo(std::move(r));
}

void TVellTable::SaveInsertLine(int toUndo, int row) {
  if (toUndo)
    PushUndo(std::make_unique<TVellUndoInsertLine>(this, row), false);
  else
    PushRedo(std::make_unique<TVellUndoDeleteLine>(this, row, RowTexts(row)));
}

void TVellTable::SaveDeleteLine(int toUndo, int row, const std::vector<std::string>* cells) {
  if (toUndo)
    PushUndo(std::make_unique<TVellUndoDeleteLine>(this, row, cells ? *cells : std::vector<std::string>()), false);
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

void TVellTable::SaveChangeCellKeepRedo(std::string_view text, int col, int row) {
  PushUndo(std::make_unique<TVellUndoChangeCell>(this, text, col, row), true);
}

void TVellTable::SaveInsertLineKeepRedo(int row) {
  PushUndo(std::make_unique<TVellUndoInsertLine>(this, row), true);
}


void TVellTable::SaveDeleteLineKeepRedoTexts(int row, std::vector<std::string> texts) {
  PushUndo(std::make_unique<TVellUndoDeleteLine>(this, row, std::move(texts)), true);
}

void TVellTable::SaveDeleteLineToRedo(int row, std::vector<std::string> texts) {
  PushRedo(std::make_unique<TVellUndoDeleteLine>(this, row, std::move(texts)));
}

void TVellTable::SaveCountKeepRedo(int count) { PushUndo(std::make_unique<TVellUndoCount>(this, count), true); }

static void RunStack(TVellTable& t, int undo) {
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
  record->Execute(undo);
  t.BringCursorIntoView();
  t.RepaintAllIfOn();
}

void TVellTable::CmUndo() { RunStack(*this, 1); }
void TVellTable::CmRedo() { RunStack(*this, 0); }
