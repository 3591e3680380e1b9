// The selection and the keyboard of the grid body.
#include <algorithm>

#include "vell.h"

// Turns presses on cells and titles, drags and keys into three pieces of shared state: the cursor
// (HPos, VPos), a block of selected cells, and a band of selected columns. The block is kept as an
// anchor and a moving end in either order, and SelRect sorts them; with no block, the cursor cell
// stands in. A press sets the anchor, and drags and shifted keys then move the end through
// SetSelEnd. The band is a pair of column numbers, both -1 when there is none, and a title press
// lays a full-height block under it.
void TVellTable::SelRect(int& c1, int& r1, int& c2, int& r2) const {
  if (!SelActive) {
    c1 = c2 = HPos;
    r1 = r2 = VPos;
    return;
  }
  c1 = std::min(SelStartCol, SelEndCol);
  c2 = std::max(SelStartCol, SelEndCol);
  r1 = std::min(SelStartRow, SelEndRow);
  r2 = std::max(SelStartRow, SelEndRow);
}

bool TVellTable::InSelection(int col, int row) const {
  if (!SelActive) return false;
  int c1, r1, c2, r2;
  SelRect(c1, r1, c2, r2);
  return col >= c1 && col <= c2 && row >= r1 && row <= r2;
}

void TVellTable::ClearSelection() {
  HideSelection();
  if (SelColFirst >= 0) {
    SelColFirst = SelColLast = -1;
    if (View) View->HeaderChanged();
  }
}

// Leaves the column band as it is, unlike ClearSelection, and tells the view only if a block was
// really active.
void TVellTable::HideSelection() {
  if (!SelActive) return;
  SelActive = 0;
  if (View) View->SelectionChanged();
}

// Changes nothing and returns 0 if either corner lies outside the table. The corners may come in
// any order; the cursor goes to the first.
int TVellTable::SelectSomeCell(int col1, int row1, int col2, int row2) {
  auto inside = [&](int c, int r) { return c >= 0 && c < ColNum && r >= 0 && r < RowNum; };
  if (!inside(col1, row1) || !inside(col2, row2)) return 0;
  ClearSelection();
  // EndEdit commits and restores the cell at HPos, VPos, so it has to run before these move to
  // another cell.
  if (Editing) EndEdit();
  HPos = SelStartCol = col1;
  VPos = SelStartRow = row1;
  SelEndCol = col2;
  SelEndRow = row2;
  SelActive = 1;
  if (View) {
    View->DrawCursor();
    View->SelectionChanged();
  }
  return 1;
}

void TVellTable::PressCell(int col, int row) {
  ClearSelection();
  if (Editing) EndEdit();
  // A point past the edge counts as the nearest cell: column 7 of a table with 5 columns becomes
  // 4.
  col = std::clamp(col, 0, ColNum - 1);
  row = std::clamp(row, 0, RowNum - 1);
  HPos = SelStartCol = SelEndCol = col;
  VPos = SelStartRow = SelEndRow = row;
  // SelActive stays 0 here, so a plain press marks nothing; DragToCell turns the anchor into a
  // block.
  MouseDown = 1;
  ScrollToCursor();
  if (View) View->DrawCursor();
}

void TVellTable::DragToCell(int col, int row) {
  if (!MouseDown) return;
  SelActive = 1;
  SetSelEnd(std::clamp(col, 0, ColNum - 1), std::clamp(row, 0, RowNum - 1));
}

void TVellTable::Release() { MouseDown = 0; }

void TVellTable::SetSelEnd(int col, int row) {
  SelEndCol = col;
  SelEndRow = row;
  if (View) View->SelectionChanged();
}

void TVellTable::HeaderPress(int col) {
  // ColumnAt gives -1 for a press right of the last column. With a band 2..4 such a press narrows
  // it to column 2; with no band the next test drops it.
  if (col < 0) col = SelColFirst;
  if (col < 0 || col >= ColNum) return;
  // Returns before HeaderCapture is set, so pressing the only selected column starts no drag.
  if (SelColFirst == col && SelColLast == col) return;
  HeaderCapture = 1;
  ClearSelection();
  if (Editing) EndEdit();
  SelColFirst = SelColLast = col;
  HPos = SelStartCol = SelEndCol = col;
  VPos = SelStartRow = 0;
  SelEndRow = RowNum - 1;
  ScrollTo(0);
  SelActive = 1;
  if (View) {
    View->DrawCursor();
    View->SelectionChanged();
    View->HeaderChanged();
  }
}

void TVellTable::HeaderDrag(int col) {
  if (!HeaderCapture) return;
  col = std::clamp(col, 0, ColNum - 1);
  if (col == SelColLast) return;
  // SelColFirst stays as the anchor, so the pair may run backwards: a press on 3 dragged to 1
  // leaves 3 and 1.
  SelColLast = col;
  SetSelEnd(col, SelEndRow);
  if (View) View->HeaderChanged();
}

void TVellTable::HeaderRelease() { HeaderCapture = 0; }

// ---------------------------------------------------------------- keys

void TVellTable::MoveCursor(int col, int row) {
  HPos = col;
  VPos = row;
  // ScrollToCursor shifts the view by one row at most, so the paging keys call ScrollTo before
  // they come here.
  ScrollToCursor();
  if (View) View->DrawCursor();
}

bool TVellTable::AppendRowByKey() {
  if (Info.Flags & TBL_NOINSERTROW) return false;
  int row = RowNum;
  int keepCol = HPos;
  if (!AddLineToEnd()) return false;
  HPos = keepCol;
  // The record is pushed before the host hears of the row, so whatever the host records in answer
  // lies above it and is undone first.
  SaveInsertLine(1, row);
  NotifyLineInserted(row);
  Modified = 1;
  return true;
}

void TVellTable::ExtendSelection(TVellKey key) {
  bool vertical = key == TVellKey::Up || key == TVellKey::Down || key == TVellKey::PageUp ||
                  key == TVellKey::PageDown;
  // A band stands for whole columns, which a vertical step of the block's end breaks; sideways
  // keys keep it and widen it below.
  if (vertical && SelColFirst >= 0) {
    SelColFirst = SelColLast = -1;
    if (View) View->HeaderChanged();
  }
  if (!SelActive) {
    SelStartCol = SelEndCol = HPos;
    SelStartRow = SelEndRow = VPos;
    SelActive = 1;
    if (View) View->SelectionChanged();
  }
  int col = SelEndCol, row = SelEndRow;
  int lastCol = ColNum - 1, lastRow = RowNum - 1;
  switch (key) {
    case TVellKey::Up:
      if (row == 0) return;
      --row;
      if (row < Top) ScrollTo(Top - 1);
      break;
    case TVellKey::Down:
      if (row == lastRow) return;
      ++row;
      // The page shows rows Top to Top + Page - 1: with Top 0 and Page 10, stepping to row 10
      // scrolls to 1.
      if (Page > 0 && row - Top > Page - 1) ScrollTo(Top + 1);
      break;
    case TVellKey::Left:
      if (col == 0) return;
      --col;
      break;
    case TVellKey::Right:
      if (col == lastCol) return;
      ++col;
      break;
    case TVellKey::Home:
      if (col == 0) return;
      col = 0;
      break;
    case TVellKey::End:
      if (col == lastCol) return;
      col = lastCol;
      break;
    case TVellKey::PageUp:
      if (row == 0) return;
      ScrollTo(Top - Page);
      row = std::max(row - Page, 0);
      break;
    case TVellKey::PageDown:
      if (row == lastRow) return;
      ScrollTo(Top + Page);
      row = std::min(row + Page, lastRow);
      break;
    default:
      return;
  }
  SetSelEnd(col, row);
  if (!vertical && SelColFirst >= 0) {
    SelColLast = col;
    if (View) View->HeaderChanged();
  }
}

void TVellTable::KeyDown(TVellKey key, bool shift, bool ctrl) {
  // Extending a block scrolls the view but leaves the cursor behind, so its row is brought back
  // first.
  if (SelActive && !CursorRowVisible()) ScrollTo(VPos);
  bool nav = key == TVellKey::Up || key == TVellKey::Down || key == TVellKey::Left || key == TVellKey::Right ||
             key == TVellKey::Home || key == TVellKey::End || key == TVellKey::PageUp ||
             key == TVellKey::PageDown;
  if (shift && nav) {
    ExtendSelection(key);
    return;
  }
  auto dropBand = [&] {
    if (SelColFirst >= 0) {
      SelColFirst = SelColLast = -1;
      if (View) View->HeaderChanged();
    }
  };
  int lastCol = ColNum - 1, lastRow = RowNum - 1;
  switch (key) {
    case TVellKey::Up:
      dropBand();
      if (VPos == 0) return;
      // LeaveEdit fails on a text that cannot be accepted; the edit then stays open and the cursor
      // stays with it.
      if (!LeaveEdit()) return;
      ClearSelection();
      MoveCursor(HPos, VPos - 1);
      return;
    case TVellKey::Down:
      dropBand();
      if (!LeaveEdit()) return;
      ClearSelection();
      if (VPos < lastRow) MoveCursor(HPos, VPos + 1);
      return;
    case TVellKey::Left:
    left:
      if (!LeaveEdit()) return;
      ClearSelection();
      // Column 0 wraps to the last column of the row above, or of the same row when that is row 0.
      if (HPos > 0)
        MoveCursor(HPos - 1, VPos);
      else
        MoveCursor(lastCol, VPos > 0 ? VPos - 1 : 0);
      return;
    case TVellKey::Tab:
      if (shift) goto left;
      [[fallthrough]];
    case TVellKey::Right:
      if (!LeaveEdit()) return;
      ClearSelection();
      if (HPos < lastCol) {
        MoveCursor(HPos + 1, VPos);
      } else if (VPos < lastRow) {
        MoveCursor(0, VPos + 1);
      } else {
        // AddLineToEnd has already moved VPos to the new row. If no row could be added, the cursor
        // returns to column 0 of the last row.
        AppendRowByKey();
        MoveCursor(0, VPos);
      }
      return;
    case TVellKey::Enter:
      ClearSelection();
      if (!LeaveEdit()) return;
      if (VPos < lastRow)
        MoveCursor(HPos, VPos + 1);
      else if (AppendRowByKey())
        MoveCursor(HPos, VPos);
      return;
    case TVellKey::Home:
      HPos = 0;
      if (View) View->DrawCursor();
      return;
    case TVellKey::End:
      HPos = lastCol;
      if (View) View->DrawCursor();
      return;
    case TVellKey::PageUp:
      dropBand();
      if (!LeaveEdit()) return;
      ClearSelection();
      ScrollTo(Top - Page);
      MoveCursor(HPos, std::max(VPos - Page, 0));
      return;
    case TVellKey::PageDown:
      dropBand();
      if (!LeaveEdit()) return;
      ClearSelection();
      if (VPos < lastRow) {
        ScrollTo(Top + Page);
        MoveCursor(HPos, std::min(VPos + Page, lastRow));
      }
      return;
    case TVellKey::F2:
      StartEditKey();
      return;
    case TVellKey::Insert:
      if (!ctrl && !shift) CmInsertLine();
      return;
    case TVellKey::Back:
      // Both modifiers are tested first, as Ctrl alone would match too: Ctrl+Backspace undoes,
      // Ctrl+Shift+Backspace redoes.
      if (ctrl && shift)
        CmRedo();
      else if (ctrl)
        CmUndo();
      return;
    case TVellKey::Delete:
      if (ctrl && !shift) CmClear();
      return;
  }
}
