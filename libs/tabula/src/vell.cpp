#include "vell.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "codepage.h"
#include "modal.h"

void TTBTableInfo::DestroyTableInfo() {
  ColWidth.clear();
  ColFlags.clear();
  ColTitle.clear();
  ColTypeWidth.clear();
  ColX.clear();
  ColOffset.clear();
}

TVellTable::TVellTable(TVellListener* listener, TVellView* view, const TTBTableInfo* info)
    : Listener(listener), View(view) {
  if (info) {
    ReInitTable(info);
  } else {
    TTBTableInfo def;
    def.ColNum = 1;
    def.RowNum = 1;
    def.ColTitle.push_back("Document");
    def.ColFlags.push_back(0);
    def.ColWidth.push_back(10);
    ReInitTable(&def);
  }
}

TVellTable::~TVellTable() { FreeTable(); }

void TVellTable::FreeTable() {
  Info.DestroyTableInfo();
  if (Mem) Mem->Clear();
  Mem.reset();
}

int TVellTable::ReInitTable(const TTBTableInfo* info) {
  CloseEdit();
  FreeTable();
  ColNum = std::max(info->ColNum, 1);
  RowNum = std::max(info->RowNum, 1);
  Info.ColNum = ColNum;
  Info.RowNum = RowNum;
  Info.Flags = info->Flags;
  Info.ColX.push_back(0);
  Info.ColOffset.push_back(0);
  uint32_t sum = 0, shown = 0;
  for (int i = 0; i < ColNum; ++i) {
    size_t k = size_t(i);
    uint32_t width = k < info->ColWidth.size() ? info->ColWidth[k] : 10;
    width = std::min<uint32_t>(width, TABULA_MAXCELL);
    Info.ColTitle.push_back(k < info->ColTitle.size() ? info->ColTitle[k] : std::string());
    Info.ColFlags.push_back(k < info->ColFlags.size() ? info->ColFlags[k] : 0);
    Info.ColWidth.push_back(width);
    uint32_t typed = k < info->ColTypeWidth.size() ? info->ColTypeWidth[k] : 0;
    typed = std::clamp<uint32_t>(typed, width, TABULA_MAXCELL);
    Info.ColTypeWidth.push_back(typed);
    shown += width + 1;
    sum += typed + 1;
    Info.ColX.push_back(shown);
    Info.ColOffset.push_back(sum);
  }
  Info.Reserve = DefaultReserve;
  // A first row count that needs more than the usual reservation gets a
  // reservation that holds it.
  size_t need = size_t(sum) * size_t(RowNum);
  size_t reserve = DefaultReserve;
  while (reserve < need) reserve *= 2;
  Mem = std::make_unique<T32Memory>(reserve, need);
  if (Mem->Used() != need) {
    MessageBox(Owner, "Error", "ReInitTable", MB_OK);
    RowNum = 1;
    Mem = std::make_unique<T32Memory>(DefaultReserve, sum);
  }
  for (int r = 0; r < RowNum; ++r)
    for (int c = 0; c < ColNum; ++c) SetCell(c, r, "");
  Modified = 0;
  // The layout changed: records of the old one would write into other rows.
  ClearUndo();
  HPos = std::min(HPos, ColNum - 1);
  VPos = std::min(VPos, RowNum - 1);
  PrevHPos = HPos;
  PrevVPos = VPos;
  SelActive = 0;
  SelStartCol = SelEndCol = HPos;
  SelStartRow = SelEndRow = VPos;
  SelColFirst = SelColLast = -1;
  Top = std::min(Top, RowNum - 1);
  if (View) View->RepaintAll();
  return 1;
}

void TVellTable::EnableColumn(int col, int enable) {
  if (col < 0 || col >= ColNum) return;
  if (enable)
    Info.ColFlags[size_t(col)] &= ~uint32_t(COL_READONLY);
  else
    Info.ColFlags[size_t(col)] |= COL_READONLY;
}

const char* TVellTable::Cell(int col, int row) const {
  if (col < 0 || col >= ColNum || row < 0 || row >= RowNum) return nullptr;
  return Mem->AddressAt(size_t(row) * size_t(RowSize()) + Info.ColOffset[size_t(col)]);
}

void TVellTable::SetCell(int col, int row, std::string_view text) {
  char* p = Mem->AddressAt(size_t(row) * size_t(RowSize()) + Info.ColOffset[size_t(col)]);
  if (!p) return;
  size_t n = std::min(text.size(), size_t(TypedWidth(col)));
  n = std::min(n, std::string_view(text.data(), n).find('\0'));
  std::memcpy(p, text.data(), n);
  p[n] = '\0';
}

int TVellTable::SetData(int col, int row, std::string_view text) {
  if (col < 0 || col >= ColNum || row < 0 || row >= RowNum) return 0;
  if (Editing && col == HPos && row == VPos) {
    // The cell under edit: the edit goes on from what the host wrote (its
    // value whole for an edit begun whole), so that Esc comes back to the host's text and the next
    // key does not bring the old one back. The host may write before it
    // holds the value: what the cell holds is asked when a record needs it.
    const std::string typed = Cell(col, row);
    SetCell(col, row, text);
    TakeEditStart(col, row);
    StartBackTaken = false;
    if (Cell(col, row) != typed && View) View->EditRefill();
  } else {
    SetCell(col, row, text);
  }
  if (RepaintOn && View) {
    ScrollToCursor();
    View->DrawCell(col, row);
  } else if (StepDepth > 0 && View) {
    // What the host writes during a step shows as soon as the loop turns:
    // a question it asks meanwhile sees the table as it stands.
    View->DrawCell(col, row);
  }
  return 1;
}

std::vector<std::string> TVellTable::RowTexts(int row) const {
  std::vector<std::string> texts;
  for (int c = 0; c < ColNum; ++c) texts.emplace_back(Cell(c, row));
  return texts;
}

TTabulaValue TVellTable::CellBack(int col, int row, std::string_view text, bool copied) const {
  TTabulaValue back;
  if (!Listener || !(copied ? Listener->CopiedValue(col, row, back) : Listener->CellValue(col, row, back)))
    back = TTabulaValue();
  back.Shown = std::string(text.substr(0, TABULA_MAXCELL));
  return back;
}

std::vector<TTabulaValue> TVellTable::RowBack(int row, const std::vector<std::string>& texts) const {
  std::vector<TTabulaValue> back;
  for (size_t c = 0; c < texts.size(); ++c) back.push_back(CellBack(int(c), row, texts[c]));
  return back;
}

bool TVellTable::PutBack(int col, int row, const TTabulaValue& back) {
  if (!back.HasValue()) {
    SetData(col, row, back.Shown);
    NotifyCellChanged(col, row);
    return true;
  }
  // The value goes back as the host held it and shows in the host's form of
  // now: the text it was shown in then may read otherwise today.
  return Listener && Listener->PutValue(col, row, back);
}

// ---------------------------------------------------------------- rows

int TVellTable::InsertSomeLine(int row, int count) {
  if (row < 0 || row > RowNum || count < 1) return 0;
  size_t size = size_t(RowSize());
  if (!Mem->InsertMemory(size_t(row) * size, size * size_t(count))) {
    MessageBox(Owner, "Error in InsertLine", nullptr, MB_OK);
    return 0;
  }
  RowNum += count;
  for (int r = row; r < row + count; ++r)
    for (int c = 0; c < ColNum; ++c) SetCell(c, r, "");
  if (RepaintOn && View) {
    if (!ScrollToCursor()) View->RepaintFrom(row);
    View->DrawCursor();
  }
  return 1;
}

int TVellTable::InsertLine(int row) { return InsertSomeLine(row, 1); }

int TVellTable::AddLineToEnd() {
  size_t size = size_t(RowSize());
  if (!Mem->InsertMemory(size_t(RowNum) * size, size)) {
    MessageBox(Owner, "Error in AddLineToEnd", nullptr, MB_OK);
    return 0;
  }
  RowNum += 1;
  for (int c = 0; c < ColNum; ++c) SetCell(c, RowNum - 1, "");
  VPos = std::min(VPos + 1, RowNum - 1);
  if (RepaintOn && View) {
    ScrollToCursor();
    View->RepaintFrom(VPos);
    View->DrawCursor();
  }
  return 1;
}

int TVellTable::DeleteSomeLine(int first, int count) {
  if (first < 0 || count < 1 || RowNum <= 1 || first + count > RowNum || count >= RowNum) return 0;
  size_t size = size_t(RowSize());
  if (!Mem->DeleteMemory(size_t(first) * size, size * size_t(count))) return 0;
  RowNum -= count;
  if (VPos >= RowNum) VPos = RowNum - 1;
  if (SelActive) {
    SelStartRow = std::min(SelStartRow, RowNum - 1);
    SelEndRow = std::min(SelEndRow, RowNum - 1);
  }
  if (Top >= RowNum) Top = RowNum - 1;
  if (RepaintOn && View) {
    ScrollToCursor();
    View->RepaintFrom(std::max(VPos - 1, 0));
  }
  return 1;
}

int TVellTable::DeleteLine(int row) { return DeleteSomeLine(row, 1); }

void TVellTable::InsertCell(int col, int row) {
  if (col < 0 || col >= ColNum || row < 0 || row >= RowNum || IsReadOnly(col)) return;
  for (int i = RowNum - 2; i >= row; --i) SetCell(col, i + 1, Cell(col, i));
  SetCell(col, row, "");
  if (RepaintOn && View) {
    ScrollToCursor();
    View->RepaintFrom(row);
  }
}

void TVellTable::DeleteCell(int col, int row) {
  if (col < 0 || col >= ColNum || row < 0 || row >= RowNum || IsReadOnly(col)) return;
  for (int i = row; i <= RowNum - 2; ++i) SetCell(col, i, Cell(col, i + 1));
  SetCell(col, RowNum - 1, "");
  if (RepaintOn && View) {
    ScrollToCursor();
    View->RepaintFrom(row);
  }
}

int TVellTable::SetCurPos(int col, int row) {
  if (col < 0 || col >= ColNum || row < 0 || row >= RowNum) return -1;
  // The edit belongs to the cursor cell: it ends, committed, before the
  // cursor leaves it.
  if (col != HPos || row != VPos) EndEdit();
  HPos = col;
  VPos = row;
  if (!CursorRowVisible()) ScrollTo(row);
  if (View) View->DrawCursor();
  return 0;
}

int TVellTable::SetRowNum(unsigned n) {
  // The host refills the rows: what the edit held is the host's to take
  // before (CommitEdit); the refill's texts are what the cells show.
  CloseEdit();
  if (View) View->Refilled();
  if (n == unsigned(RowNum)) return 1;
  int result;
  if (n > unsigned(RowNum)) {
    if (n - unsigned(RowNum) > unsigned(INT32_MAX / 2)) return 0;
    result = InsertSomeLine(RowNum, int(n - unsigned(RowNum)));
  } else {
    int m = std::max(int(n), 1);
    result = DeleteSomeLine(m, RowNum - m);
  }
  // A changed row count makes the records of the old rows meaningless.
  if (result == 1) ClearUndo();
  return result;
}

// ---------------------------------------------------------------- view rows

void TVellTable::SetPageRows(int rows) { Page = std::max(rows, 0); }

void TVellTable::ScrollTo(int top) {
  top = std::clamp(top, 0, std::max(RowNum - 1, 0));
  if (top == Top) return;
  Top = top;
  if (View) View->Scrolled();
}

int TVellTable::ScrollToCursor() {
  if (Page <= 0) return 0;
  int c = VPos - Top;
  if (c >= 0 && c <= Page - 1) return 0;
  ScrollTo(c < 0 ? Top - 1 : Top + 1);
  return 1;
}

bool TVellTable::CursorRowVisible() const { return VPos >= Top && VPos <= Top + Page + 1; }

void TVellTable::BringCursorIntoView() {
  if (!CursorRowVisible()) ScrollTo(VPos);
}

// ---------------------------------------------------------------- reports

bool TVellTable::NotifyCellChanged(int col, int row) { return !Listener || Listener->CellChanged(col, row); }
void TVellTable::NotifyLineInserted(int row) {
  if (Listener) Listener->LineInserted(row);
}
void TVellTable::NotifyLineDeleted(int row) {
  if (Listener) Listener->LineDeleted(row);
}
// A step tells it once, as it begins: what its host says while it runs
// belongs to it.
void TVellTable::MovedOn() {
  if (StepDepth == 0 && View) View->MovedOn();
}

// ---------------------------------------------------------------- commands

void TVellTable::CmInsertLine() {
  if (Info.Flags & TBL_NOINSERTROW) return;
  if (Editing) EndEdit();
  // A refusal said of an earlier text no longer applies.
  if (View) View->TakeBackSaid();
  ClearSelection();
  int row = VPos;
  if (!InsertLine(row)) return;
  MovedOn();
  SaveInsertLine(1, row);
  NotifyLineInserted(row);
  Modified = 1;
}

void TVellTable::CmDeleteLine() {
  if (Info.Flags & TBL_NOINSERTROW) return;
  if (Editing) EndEdit();
  if (RowNum < 2) return;
  ClearSelection();
  int row = VPos;
  // The row as it is before it goes: its texts and what the host holds.
  std::vector<TTabulaValue> back = RowBack(row, RowTexts(row));
  if (!DeleteLine(row)) return;
  MovedOn();
  SaveDeletedLine(row, std::move(back));
  NotifyLineDeleted(row);
  Modified = 1;
}

static void ShiftColumn(TVellTable& t, bool insert) {
  if (t.IsEditing()) t.EndEdit();
  if (t.IsReadOnly(t.HPos)) return;
  t.ClearSelection();
  const int col = t.HPos, first = t.VPos;
  const TVellTable::TStep step(t);
  // What the host holds behind each cell moves with the cell, not a reading
  // of its shown text.
  std::vector<TTabulaValue> held;
  for (int i = first; i < t.GetLineNum(); ++i) held.push_back(t.CellBack(col, i, t.Cell(col, i)));
  for (size_t k = 0; k < held.size(); ++k) t.SaveChangeCell(1, held[k], col, first + int(k));
  if (held.size() > 1) t.SaveCount(1, int(held.size()));
  if (insert)
    t.InsertCell(col, first);
  else
    t.DeleteCell(col, first);
  for (size_t k = 0; k < held.size(); ++k) {
    const TTabulaValue* from =
        insert ? (k > 0 ? &held[k - 1] : nullptr) : (k + 1 < held.size() ? &held[k + 1] : nullptr);
    if (from && from->HasValue() && t.PutBack(col, first + int(k), *from)) continue;
    t.NotifyCellChanged(col, first + int(k));
  }
  t.Modified = 1;
}

void TVellTable::CmInsertCell() { ShiftColumn(*this, true); }
void TVellTable::CmDeleteCell() { ShiftColumn(*this, false); }

// A number as typed: leading blanks, a sign, digits up to the first other
// character; no digits give 0.
static long ReadNumber(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 100000000000L; ++i) v = v * 10 + (s[i] - '0');
  return neg ? -v : v;
}

void TVellTable::CmEditAutoNumbers() {
  if (IsReadOnly(0) || (Info.Flags & TBL_NOINSERTROW)) return;
  if (Editing) EndEdit();
  ClearSelection();
  std::string first, last;
  if (!View || !View->InputText("Автонумераця точек", "Введите начальный номер", first, 9)) return;
  if (!View->InputText("Автонумераця точек", "Введите конечный номер", last, 9)) return;
  long start = ReadNumber(first.substr(0, 9));
  long end = ReadNumber(last.substr(0, 9));
  if (std::labs(end - start) >= 100) {
    MessageBox(Owner, "Разница д.б. меньше 100", nullptr, MB_OKCANCEL);
    return;
  }
  int k = int(std::labs(end - start)) + 1;
  bool saved = RepaintOn;
  RepaintOn = 0;
  size_t size = size_t(RowSize());
  bool opened = Mem->InsertMemory(size_t(VPos) * size, size * size_t(k)) != 0;
  RepaintOn = saved;
  if (!opened) {
    MessageBox(Owner, start <= end ? "Error in InsertMemory" : "Error2 In CmEditAutoNumbers", nullptr, MB_OK);
    return;
  }
  RowNum += k;
  for (int i = 0; i < k; ++i)
    for (int c = 0; c < ColNum; ++c) SetCell(c, VPos + i, "");
  long step = start <= end ? 1 : -1;
  const TStep records(*this);
  for (int i = 0; i < k; ++i) {
    int row = VPos + i;
    SaveInsertLine(1, row);
    NotifyLineInserted(row);
    Modified = 1;
    TTabulaValue empty = CellBack(0, row, "");
    SetCell(0, row, std::to_string(start + step * i));
    SaveChangeCell(1, std::move(empty), 0, row);
    NotifyCellChanged(0, row);
  }
  SaveCount(1, 2 * k);
  ScrollToCursor();
  if (View) View->RepaintAll();
}

// ---------------------------------------------------------------- editing

void TVellTable::TakeEditStart(int col, int row) {
  StartShown = Cell(col, row);
  // What the cell holds is taken as it shows, before the whole text is in
  // it, as a copy takes it: no change follows yet, and an edit that changes
  // nothing leaves nothing behind with the host (EditStartBack).
  StartBack = CellBack(col, row, StartShown, true);
  StartBackTaken = true;
  std::string whole;
  if (StartWhole && Listener && Listener->EditText(col, row, whole) && whole.size() <= size_t(TypedWidth(col)) &&
      whole.find('\0') == std::string::npos)
    SetCell(col, row, whole);
  StartText = Cell(col, row);
}

TTabulaValue TVellTable::EditStartBack() {
  // The change is recorded now: the host's value as the cell held it when
  // the edit began, with what the host records of the change that follows.
  TTabulaValue back = CellBack(HPos, VPos, StartShown);
  if (StartBackTaken && StartBack.HasValue()) {
    StartBack.Step = back.Step;
    back = StartBack;
  }
  return back;
}

void TVellTable::BeginEdit(int col, int row, bool whole) {
  // An edit left open (the body took the focus back from a popup menu) goes
  // on from where it began: what was typed in it is not the cell's start.
  const bool open = Editing && col == HPos && row == VPos;
  HPos = col;
  VPos = row;
  if (!open) {
    StartWhole = whole;
    TakeEditStart(col, row);
  }
  Editing = true;
  if (View) View->EditOpened();
}

bool TVellTable::Holds(int col, int row, std::string_view text, bool refill) {
  const bool fits = text.size() <= size_t(TypedWidth(col));
  const char* held = Cell(col, row);
  // The control characters the cell held may stay; none may come (NewControl).
  if (fits && NewControl(text, held ? held : "") == std::string_view::npos) return true;
  if (View) {
    if (refill) View->EditRefill();
    if (fits) View->ControlRefused(col);
    else View->Refused(col);
  }
  return false;
}

bool TVellTable::EditChanged(std::string_view text) {
  if (!Holds(HPos, VPos, text, true)) return false;
  SetCell(HPos, VPos, text);
  return true;
}

void TVellTable::Retype(int col, int row, std::string_view text) {
  if (!Editing || col != HPos || row != VPos) return;
  SetCell(col, row, text);
  if (View) {
    View->EditRefill();
    View->DrawCell(col, row);
  }
}

bool TVellTable::IsModifyCurrentCell() const { return Editing && StartText != Cell(HPos, VPos); }

bool TVellTable::Accepts(int col, int row, std::string_view text) {
  return Holds(col, row, text, false) && Takes(col, row, text);
}

bool TVellTable::Takes(int col, int row, std::string_view text) {
  std::string takes;
  const std::string typed(text);
  if (!Listener || Listener->TakesText(col, row, typed.c_str(), takes)) return true;
  if (View) View->RefusedText(col, typed, takes);
  return false;
}

TVellTable::TCommit TVellTable::CommitEdit() {
  // Texts compare exactly: "abc" and "ABC" are different point numbers.
  if (!Editing || StartText == Cell(HPos, VPos)) return TCommit::None;
  // A text the cell cannot read never reaches the host: the value it holds
  // stays.
  if (!Accepts(HPos, VPos, Cell(HPos, VPos))) return TCommit::Unreadable;
  // The step keeps what the cell held when the edit began. The edit goes on
  // from the committed text; the owner may rewrite the cell while it takes
  // the change (SetData above).
  TTabulaValue back = EditStartBack();
  AddChange(HPos, VPos, StartShown, Cell(HPos, VPos));
  StartText = StartShown = Cell(HPos, VPos);
  StartBackTaken = false;
  const bool taken = ReportChange(std::move(back), HPos, VPos);
  if (taken) Modified = 1;
  return taken ? TCommit::Taken : TCommit::Refused;
}

void TVellTable::EndEdit() {
  if (!Editing) return;
  // A text the host cannot read was refused aloud: the cell gets back what
  // it showed, and what was said stays.
  if (CommitEdit() == TCommit::Unreadable) {
    Cancel(false);
    return;
  }
  // The cell shows its value as the host shows it, no longer the whole text.
  SetCell(HPos, VPos, StartShown);
  Editing = false;
  if (View) {
    View->EditClosed();
    View->TakeBackSaid();
  }
}

bool TVellTable::LeaveEdit() {
  if (!Editing) return true;
  if (CommitEdit() == TCommit::Unreadable) return false;
  EndEdit();
  return true;
}

void TVellTable::RecordChange(int col, int row) {
  const char* text = Cell(col, row);
  if (!text) return;
  // The host changes the cell as the user asked: a change of the cells.
  MovedOn();
  const bool edited = Editing && col == HPos && row == VPos;
  SaveChangeCell(1, edited ? EditStartBack() : CellBack(col, row, text), col, row);
  Modified = 1;
}

void TVellTable::CloseEdit() {
  if (!Editing) return;
  Editing = false;
  if (View) View->EditClosed();
}

void TVellTable::CancelEdit() { Cancel(true); }

void TVellTable::TakeBackSaid() {
  if (View) View->TakeBackSaid();
}

void TVellTable::Cancel(bool takeBackSaid) {
  if (!Editing) return;
  SetCell(HPos, VPos, StartShown);
  Editing = false;
  if (View) {
    View->EditClosed();
    View->DrawCursor();
    if (takeBackSaid) View->TakeBackSaid();
  }
}

void TVellTable::ReadOnlyTried(int col, int row, unsigned typed) {
  // The character goes with the report: a host that opens a choice
  // instead lets it choose. Unanswered, the user learns where typing goes.
  const bool answered = Listener && Listener->ReadOnlyCell(col, row, typed);
  if (!answered && View) View->ReadOnlyRefused(col);
}

bool TVellTable::CharTyped(unsigned ch) {
  if (MouseDown || HeaderCapture) return false;
  ClearSelection();
  if (ch == 1) {  // Ctrl+A
    CmEditAutoNumbers();
    return false;
  }
  // Backspace and Esc go on to the edit like letters; Tab and Enter are keys,
  // and the other control characters do nothing.
  if (ch < 32 && ch != 8 && ch != 27) return false;
  if (IsReadOnly(HPos)) {
    // Esc typed on the body asks for nothing to be said.
    if (ch == 27) {
      if (Listener) Listener->ReadOnlyCell(HPos, VPos, 0);
    } else {
      ReadOnlyTried(HPos, VPos, ch >= 32 ? ch : 0);
    }
    return false;
  }
  BeginEdit(HPos, VPos);
  return true;
}

void TVellTable::StartEditKey() {
  if (MouseDown || HeaderCapture) return;
  ClearSelection();
  if (IsReadOnly(HPos)) {
    ReadOnlyTried(HPos, VPos, 0);
    return;
  }
  BeginEdit(HPos, VPos, true);
}

void TVellTable::DoubleClick(int col, int row) {
  HideSelection();
  if (Editing) EndEdit();
  col = std::clamp(col, 0, ColNum - 1);
  row = std::clamp(row, 0, RowNum - 1);
  HPos = col;
  VPos = row;
  if (IsReadOnly(col)) {
    ReadOnlyTried(col, row, 0);
    return;
  }
  ScrollToCursor();
  if (View) View->DrawCursor();
  BeginEdit(col, row, true);
}

bool TVellTable::EditPressed() {
  if (IsReadOnly(HPos)) return false;
  HideSelection();
  return true;
}
