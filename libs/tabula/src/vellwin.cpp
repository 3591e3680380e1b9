#include "vellwin.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <utility>

#include "finddlg.h"
#include "frame.h"
#include "tabula.h"

int GridRowHeight(int charHeight) {
  int h = int(charHeight * 1.3);
  return (h & 1) ? h + 1 : h;
}

// ---------------------------------------------------------------- the edit

TTrueValidEdit::TTrueValidEdit(TWindow* parent, int id, uint textLimit)
    : TEdit(parent, id, "", 0, 0, 0, 0, textLimit, false) {
  Attr.Style &= ~(WS_BORDER | WS_HSCROLL | WS_VSCROLL | WS_VISIBLE);
  DisableTransfer();
}

void TTrueValidEdit::SetupWindow() {
  TEdit::SetupWindow();
  ShowWindow(SW_HIDE);
  if (GetParent()) GetParent()->SetFocus();
}

void TTrueValidEdit::EvLButtonDown(uint modKeys, const TPoint& point) {
  auto* body = dynamic_cast<TVellWindow*>(GetParent());
  if (body && !body->Table().EditPressed()) return;
  TEdit::EvLButtonDown(modKeys, point);
}

// ---------------------------------------------------------------- the body

// The grid's WM_GRIDSAYAGAIN: its last line said again (after a refill), said
// again after a commit the host refused, or the end of the turn of the
// command that took the text.
enum : unsigned { SayAgainPlain = 0, SayAgainAfterCommit = 1, SayAgainTurnOver = 2 };

TVellWindow::TVellWindow(TTabula* header, const TTBTableInfo* info)
    : TWindow(header), HeaderWnd(header) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_VSCROLL;
  WantDoubleClicks();
  Model = std::make_unique<TVellTable>(this, this, info);
  Model->Owner = this;
  Edit = new TTrueValidEdit(this, kGridEditId, TABULA_MAXCELL + 1);
  DefaultFont = std::make_unique<TFont>("System", 0, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, DEFAULT_CHARSET);
  SetFontHandle(DefaultFont->GetHandle());

  // Each command of the grid holds the program while it runs: its boxes and
  // dialogs (a replace's question, the numbers asked) turn the loop, and a
  // close of the work or of this window that comes meanwhile waits until the
  // command is over.
  auto held = [this](int id, std::function<void()> run) {
    TWindow::Command(id, [run = std::move(run)] {
      TCommandHold hold;
      run();
    });
  };
  held(CM_INSERTLINE, [this] { Model->CmInsertLine(); });
  held(CM_DELETELINE, [this] { Model->CmDeleteLine(); });
  held(CM_INSERTCELL, [this] { Model->CmInsertCell(); });
  held(CM_DELETECELL, [this] { Model->CmDeleteCell(); });
  held(CM_EDITAUTONUMBERS, [this] { Model->CmEditAutoNumbers(); });
  held(CM_EDITUNDO, [this] { Model->CmUndo(); });
  held(CM_EDITREDO, [this] { Model->CmRedo(); });
  held(CM_EDITIGNORE, [] {});
  held(CM_EDITCUT, [this] { CmCut(); });
  held(CM_EDITCOPY, [this] { CmCopy(); });
  held(CM_EDITPASTE, [this] { CmPaste(); });
  held(CM_EDITCLEAR, [this] {
    if (!EditClipboard(CM_EDITCLEAR)) Model->CmClear();
  });
  held(CM_EDITDELETE, [this] { CmDelete(); });
  held(CM_EDITFIND, [this] { CmFind(); });
  held(CM_EDITFINDNEXT, [this] { CmFindNext(); });
  held(CM_EDITREPLACE, [this] { CmReplace(); });
  Notify(kGridEditId, EN_CHANGE, [this] { EnChangeEdit(); });
  Message(WM_GRIDINVERTSELECTION, [this](TParam1, TParam2) {
    SelectionChanged();
    return TResult(0);
  });
  Message(WM_GRIDSAYAGAIN, [this](TParam1 turn, TParam2) {
    if (turn == SayAgainTurnOver) {
      SayAfterRefill = false;
      return TResult(0);
    }
    if (!Said.empty()) Say(std::string(Said));
    // What the command that took the text posted meanwhile (the refill a
    // change of the base brings) comes before this: a refill after it is
    // another command's, which does not say the refusal again.
    if (turn == SayAgainAfterCommit && IsWindow()) PostMessage(WM_GRIDSAYAGAIN, SayAgainTurnOver);
    return TResult(0);
  });
}

TVellWindow::~TVellWindow() {
  // The edit's notifications must not reach a half-destroyed body.
  Edit = nullptr;
}

// ---------------------------------------------------------------- geometry

int TVellWindow::ColLeft(int col) const { return int(Model->ColX()[size_t(col)] * PixPerUnit); }

int TVellWindow::CellTop(int col, int row) const {
  int y = row * RowHeight - ScrollY();
  if (Model->ColFlags(col) & COL_HALFROW) y += RowHeight / 2;
  return y;
}

TRect TVellWindow::TextRect(int col, int row) const {
  const auto& x = Model->ColX();
  int top = CellTop(col, row);
  return {int(x[size_t(col)] * PixPerUnit + 3), top + 3, int(x[size_t(col) + 1] * PixPerUnit - 1), top + RowHeight - 1};
}

TRect TVellWindow::FrameRect(int col, int row) const {
  const auto& x = Model->ColX();
  int top = CellTop(col, row);
  return {int(x[size_t(col)] * PixPerUnit + 1), top + 1, int(x[size_t(col) + 1] * PixPerUnit), top + RowHeight};
}

void TVellWindow::CellFromPoint(TPoint client, int& col, int& row) const {
  int n = Model->GetColNum();
  col = 0;
  for (int c = n - 1; c >= 0; --c)
    if (ColLeft(c) <= client.x) {
      col = c;
      break;
    }
  int y = client.y + ScrollY();
  if (Model->ColFlags(col) & COL_HALFROW) y -= RowHeight / 2;
  row = std::clamp(y / RowHeight, 0, Model->GetLineNum() - 1);
}

void TVellWindow::SetFontHandle(TParam1 font) {
  Font = TFont::FromHandle(font);
  SetRowHeight();
}

void TVellWindow::SetRowHeight() {
  TMemoryDC dc;
  dc.SelectObject(*Font);
  TEXTMETRIC tm;
  dc.GetTextMetrics(tm);
  RowHeight = std::max(GridRowHeight(tm.tmHeight), 2);
}

void TVellWindow::Relayout() {
  if (!Model) return;  // the table reports while it is being made
  double units = Model->ColX().back();
  PixPerUnit = units > 0 ? (LastWidth - 1) / units : 1.0;
  Model->SetPageRows(LastHeight / RowHeight);
  SyncScrollBar();
}

void TVellWindow::SyncScrollBar() {
  if (!Model) return;  // the table reports while it is being made
  SetScrollRange(SB_VERT, 0, std::max(Model->GetLineNum() - 1, 0));
  SetScrollPage(SB_VERT, std::max(Model->PageRows(), 1));
  SetScrollPos(SB_VERT, Model->TopRow());
}

// ---------------------------------------------------------------- set-up and size

void TVellWindow::SetupWindow() {
  TWindow::SetupWindow();
  SendMessage(WM_SETFONT, Font->GetHandle(), 1);
  TRect r = GetClientRect();
  EvSize(SIZE_RESTORED, r.Size());
}

void TVellWindow::EvSize(uint sizeType, const TSize& size) {
  if (Model->IsEditing()) Model->EndEdit();
  bool wider = size.cx != LastWidth;
  bool taller = size.cy > LastHeight;
  int oldHeight = LastHeight;
  LastWidth = size.cx;
  LastHeight = size.cy;
  Relayout();
  Model->ScrollToCursor();
  if (wider) {
    HeaderWnd->Invalidate();
    Invalidate();
  } else if (taller) {
    InvalidateRect(TRect(0, oldHeight, size.cx, size.cy));
  }
}

void TVellWindow::EvSetFont(TParam1 font, bool redraw) {
  TWindow::EvSetFont(font, redraw);
  if (!font) return;
  SetFontHandle(font);
  Relayout();
  HeaderWnd->SendMessage(WM_SETFONT, font, 1);
  if (Edit && Edit->IsWindow()) Edit->SendMessage(WM_SETFONT, font, 1);
  Model->ScrollToCursor();
  if (Model->IsEditing()) {
    // A changed text is committed, and the edit goes on over its cell at the
    // new row height, keeping the focus where it is.
    Model->CommitEdit();
    PlaceEdit();
  }
  Invalidate();
}

// ---------------------------------------------------------------- painting

void DrawColumnText(TDC& dc, unsigned colFlags, const TRect& r, const char* text) {
  uint align = DT_LEFT;
  if (colFlags & COL_RIGHT) align = DT_RIGHT;
  if (colFlags & COL_CENTER) align = DT_CENTER;
  if (colFlags & COL_LEFT) align = DT_LEFT;
  TRect t = r;
  dc.DrawText(text, -1, t, align | DT_SINGLELINE | DT_NOPREFIX);
}

void TVellWindow::Paint(TDC& dc, bool erase, TRect& rect) {
  const int H = RowHeight, h = H / 2, R = Model->GetLineNum(), n = Model->GetColNum();
  const int Y = ScrollY();
  // Drawing goes in table coordinates: row r starts at r * H.
  dc.SetWindowOrg(TPoint(0, Y));
  TRect area = rect;
  area.Offset(0, Y);
  dc.SelectObject(TPen(TColor(192, 192, 192), 1));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(TColor::Black);
  dc.SelectObject(*Font);
  int first = std::max(area.top / H - 1, 0);
  int last = std::min(area.bottom / H + 1, R);
  const auto& X = Model->ColX();
  auto x = [&](int i) { return int(X[size_t(i)] * PixPerUnit); };
  for (int i = 0; i < n; ++i) {
    int off = (Model->ColFlags(i) & COL_HALFROW) ? h : 0;
    int top = std::max(area.top, off);
    int bottom = R * H + off;
    if (top <= bottom) {
      for (int xx : {x(i), x(i + 1)}) {
        dc.MoveTo(xx, top);
        dc.LineTo(xx, bottom + 1);
      }
    }
    for (int j = first; j < last; ++j) {
      dc.MoveTo(x(i), j * H + off);
      dc.LineTo(x(i + 1), j * H + off);
    }
    if (bottom >= area.top && bottom < area.bottom) {
      dc.MoveTo(x(i), bottom);
      dc.LineTo(x(i + 1), bottom);
    }
  }
  int top = Model->TopRow(), page = Model->PageRows();
  for (int j = first; j < last; ++j) {
    for (int c = 0; c < n; ++c) {
      bool half = Model->ColFlags(c) & COL_HALFROW;
      int lastRow = half ? j + 1 : j;
      if (lastRow < top || j > top + page + 1) continue;
      TRect t(int(X[size_t(c)] * PixPerUnit + 3), j * H + 3 + (half ? h : 0), int(X[size_t(c) + 1] * PixPerUnit - 1),
              (j + 1) * H - 1 + (half ? h : 0));
      if (t.bottom <= area.top || t.top >= area.bottom) continue;
      const char* text = Model->Cell(c, j);
      if (text && *text) DrawColumnText(dc, Model->ColFlags(c), t, text);
    }
  }
  PaintSelection(dc, area);
  SelShown = Model->SelActive != 0;
  if (SelShown) Model->SelRect(SelC1, SelR1, SelC2, SelR2);
  // The cursor frame.
  if (Model->VPos < R) {
    TRect f = FrameRect(Model->HPos, Model->VPos);
    f.Offset(0, Y);
    dc.SelectObject(TPen(TColor::Black, 1));
    dc.SelectObject(TBrush::Null());
    dc.Rectangle(f);
  }
  CurCol = Model->HPos;
  CurRow = Model->VPos;
  dc.SetWindowOrg(TPoint(0, 0));
}

void TVellWindow::PaintSelection(TDC& dc, const TRect& area) {
  if (!Model->SelActive) return;
  int c1, r1, c2, r2;
  Model->SelRect(c1, r1, c2, r2);
  const int H = RowHeight, h = H / 2;
  auto invert = [&](TRect r) {
    r.left = std::max(r.left, area.left);
    r.right = std::min(r.right, area.right);
    r.top = std::max(r.top, area.top);
    r.bottom = std::min(r.bottom, area.bottom);
    if (!r.IsEmpty()) dc.InvertRect(r);
  };
  // Each column's band; a half-row column's band sits half a row lower.
  for (int c = c1; c <= c2; ++c) {
    int off = (Model->ColFlags(c) & COL_HALFROW) ? h : 0;
    invert(TRect(ColLeft(c), r1 * H + off, ColLeft(c + 1), (r2 + 1) * H + off));
  }
  // The anchor shows plainly: it carries the cursor frame.
  int ac = Model->SelStartCol, ar = Model->SelStartRow;
  if (ac >= c1 && ac <= c2 && ar >= r1 && ar <= r2) {
    int off = (Model->ColFlags(ac) & COL_HALFROW) ? h : 0;
    invert(TRect(ColLeft(ac), ar * H + off, ColLeft(ac + 1), (ar + 1) * H + off));
  }
}

void TVellWindow::InvalidateRows(int firstRow, int lastRow) {
  if (!Model) return;  // the table reports while it is being made
  TRect client(0, 0, LastWidth, LastHeight);
  long long y1 = (long long)firstRow * RowHeight - ScrollY();
  long long y2 = ((long long)lastRow + 1) * RowHeight + RowHeight / 2 + 1 - ScrollY();
  int a = int(std::clamp<long long>(y1, 0, client.bottom));
  int b = int(std::clamp<long long>(y2, 0, client.bottom));
  if (a < b) InvalidateRect(TRect(0, a, client.right, b));
}

void TVellWindow::InvalidateCell(int col, int row) {
  if (!Model) return;  // the table reports while it is being made
  if (col < 0 || col >= Model->GetColNum() || row < 0) return;
  int top = CellTop(col, row);
  if (top + RowHeight < 0 || top > LastHeight) return;
  InvalidateRect(TRect(ColLeft(col), top, ColLeft(col + 1) + 1, top + RowHeight + 1));
}

// ---------------------------------------------------------------- drawing hooks

void TVellWindow::RepaintFrom(int row) {
  if (!Model) return;  // the table reports while it is being made
  SyncScrollBar();
  InvalidateRows(std::max(row - 1, 0), INT_MAX / 2);
}

void TVellWindow::RepaintAll() {
  if (!Model) return;  // the table reports while it is being made
  Relayout();
  Invalidate();
  if (HeaderWnd) HeaderWnd->Invalidate();
  if (Model->IsEditing()) PlaceEdit();
}

void TVellWindow::DrawCell(int col, int row) { InvalidateCell(col, row); }

void TVellWindow::DrawCursor() {
  if (!Model) return;  // the table reports while it is being made
  if (CurRow < Model->GetLineNum()) InvalidateCell(CurCol, CurRow);
  CurCol = Model->HPos;
  CurRow = Model->VPos;
  InvalidateCell(CurCol, CurRow);
}

void TVellWindow::Scrolled() {
  if (!Model) return;  // the table reports while it is being made
  int delta = Model->TopRow() - ShownTop;
  ShownTop = Model->TopRow();
  SyncScrollBar();
  if (!IsWindow()) return;
  long long dy = (long long)delta * RowHeight;
  if (dy != 0 && (dy < 0 ? -dy : dy) < LastHeight)
    ScrollWindow(0, int(-dy));
  else
    Invalidate();
  if (Model->IsEditing()) PlaceEdit();
}

void TVellWindow::SelectionChanged() {
  if (!Model) return;  // the table reports while it is being made
  if (SelShown) InvalidateRows(SelR1, SelR2);
  SelShown = Model->SelActive != 0;
  if (SelShown) {
    Model->SelRect(SelC1, SelR1, SelC2, SelR2);
    InvalidateRows(SelR1, SelR2);
  }
}

void TVellWindow::HeaderChanged() {
  if (HeaderWnd) HeaderWnd->Invalidate();
}

void TVellWindow::PlaceEdit() {
  if (!Edit) return;
  const auto& x = Model->ColX();
  int col = Model->HPos;
  int left = int(x[size_t(col)] * PixPerUnit + 3);
  int width = int((x[size_t(col) + 1] - x[size_t(col)]) * PixPerUnit - 4);
  int top = CellTop(col, Model->VPos) + 3;
  Edit->MoveWindow(left, top, std::max(width, 1), std::max(RowHeight - 4, 1));
}

void TVellWindow::EditOpened() {
  if (!Model) return;  // the table reports while it is being made
  if (!Edit) return;
  // A new edit: a refusal of the last one is not said again after a refill.
  SayAfterRefill = false;
  PlaceEdit();
  // The copy is taken before the edit changes: its notifications write the
  // cell.
  std::string text = Model->Cell(Model->HPos, Model->VPos);
  Edit->SetText(text.c_str());
  Edit->SetSelection(int(text.size()), int(text.size()));
  Edit->ShowWindow(SW_SHOW);
  Edit->SetFocus();
  DrawCursor();
}

void TVellWindow::EditClosed() {
  if (!Model) return;  // the table reports while it is being made
  if (!Edit) return;
  // The focus the edit had goes to the body; a grid in a window behind,
  // whose edit a command ends, takes none.
  const bool focused = TWindow::GetFocus() == Edit;
  Edit->ShowWindow(SW_HIDE);
  Edit->MoveWindow(0, 0, 0, 0);
  if (focused) SetFocus();
  InvalidateCell(Model->HPos, Model->VPos);
}

void TVellWindow::EditRefill() {
  if (!Model) return;  // the table reports while it is being made
  if (!Edit) return;
  std::string text = Model->Cell(Model->HPos, Model->VPos);
  Edit->SetText(text.c_str());
  Edit->SetSelection(int(text.size()), int(text.size()));
}

static TStatusBar* MainStatusBar() {
  TApplication* app = TApplication::Current();
  auto* frame = dynamic_cast<TDecoratedMDIFrame*>(app ? app->GetMainWindow() : nullptr);
  return frame ? frame->GetStatusBar() : nullptr;
}

void TVellWindow::Say(const std::string& text) {
  TStatusBar* bar = MainStatusBar();
  if (!bar) return;
  bar->SetText(text.c_str());
  Said = text;
  if (InStep) SaidInStep = text;
}

void TVellWindow::HostCommit() {
  if (Model->CommitEdit() != TVellTable::TCommit::Unreadable) return;
  // The refusal was said; the cell goes back to what the host holds, and
  // the refusal is said again after what the host's refill says.
  Model->CancelKeepingSaid();
  SayAfterRefill = true;
  if (IsWindow()) PostMessage(WM_GRIDSAYAGAIN, SayAgainAfterCommit);
}

void TVellWindow::Refilled() {
  // A command that takes the open edits before it changes the base has its
  // refill come after the refusal was said: the refusal is said after it.
  if (!std::exchange(SayAfterRefill, false) || Said.empty()) return;
  if (IsWindow()) PostMessage(WM_GRIDSAYAGAIN, SayAgainPlain);
}

void TVellWindow::TakeBackSaid() {
  SayAfterRefill = false;
  if (Said.empty()) return;
  // A line said since by someone else stays.
  if (TStatusBar* bar = MainStatusBar(); bar && bar->GetText() == Said) bar->SetText("");
  Said.clear();
}

void TVellWindow::MovedOn() {
  if (TStatusBar* bar = MainStatusBar()) bar->MovedOn();
}

void TVellWindow::CutCellOnly() { Say("Ничего не выделено: ячейка очищена, буфер обмена не изменён"); }

void TVellWindow::Refused(int col) {
  const int n = Model->TypedWidth(col);
  const char* signs = n % 10 == 1 && n % 100 != 11 ? " знака" : " знаков";
  Say("Столбец \"" + Model->ColTitle(col) + "\" вмещает не более " + std::to_string(n) + signs + ": лишнее не принято");
}

void TVellWindow::ControlRefused(int col) {
  Say("В столбце \"" + Model->ColTitle(col) +
      "\" не может быть управляющих символов (табуляции, перевода строки и других): текст не принят");
}

void TVellWindow::RefusedText(int col, const std::string& text, const std::string& takes) {
  Say("Столбец \"" + Model->ColTitle(col) + "\" принимает " + takes + ": \"" + text + "\" не принято");
}

void TVellWindow::ReadOnlyRefused(int col) {
  // Where typing goes: the columns the user fills.
  std::string typed;
  int n = 0;
  for (int c = 0; c < Model->GetColNum(); ++c) {
    if (Model->IsReadOnly(c)) continue;
    typed += (n++ ? ", \"" : "\"") + Model->ColTitle(c) + "\"";
  }
  std::string text = "Столбец \"" + Model->ColTitle(col) + "\" вычисляется программой";
  if (n) text += n == 1 ? ": вводите в столбец " + typed : ": вводите в столбцы " + typed;
  Say(text);
}

void TVellWindow::EnChangeEdit() {
  if (!Edit || !Model->IsEditing()) return;
  if (Model->EditChanged(Edit->GetText())) InvalidateCell(Model->HPos, Model->VPos);
}

bool TVellWindow::InputText(const char* caption, const char* prompt, std::string& text, int maxLen) {
  std::vector<char> buf(size_t(maxLen) + 1, '\0');
  std::strncpy(buf.data(), text.c_str(), size_t(maxLen));
  TInputDialog dlg(this, caption, prompt, buf.data(), maxLen + 1);
  if (dlg.Execute() != IDOK) return false;
  text = buf.data();
  return true;
}

// ---------------------------------------------------------------- owner messages

// The owner takes each change as an edit of its own, which may ask (a
// question, a refusal): what comes from the loop meanwhile waits for it.
TResult TVellWindow::Send(const TGridMessage& m) {
  TCommandHold hold;
  TWindow* owner = HeaderWnd ? HeaderWnd->GetParent() : nullptr;
  return owner ? owner->SendMessage(m.Msg, m.WParam, m.LParam) : TResult(0);
}

bool TVellWindow::CellChanged(int col, int row) {
  InvalidateCell(col, row);
  return Send(GridPackNotify(WM_GRIDCELLCHANGED, col, row)) != GRID_CHANGEREFUSED;
}
void TVellWindow::LineInserted(int row) { Send(GridPackNotify(WM_GRIDLINEINSERTED, -1, row)); }
void TVellWindow::LineDeleted(int row) { Send(GridPackNotify(WM_GRIDLINEDELETED, -1, row)); }
bool TVellWindow::ReadOnlyCell(int col, int row, unsigned typed) {
  return Send(GridPackNotify(WM_GRIDREADONLYCELL, col, row, typed)) != 0;
}

bool TVellWindow::CellValue(int col, int row, TTabulaValue& value) {
  TTabulaValues* values = HeaderWnd ? HeaderWnd->GetValues() : nullptr;
  return values && values->CellValue(col, row, value);
}

bool TVellWindow::CopiedValue(int col, int row, TTabulaValue& value) {
  TTabulaValues* values = HeaderWnd ? HeaderWnd->GetValues() : nullptr;
  return values && values->CopiedValue(col, row, value);
}

bool TVellWindow::TakesText(int col, int row, const char* text, std::string& takes) {
  TTabulaValues* values = HeaderWnd ? HeaderWnd->GetValues() : nullptr;
  return !values || values->TakesText(col, row, text, takes);
}

bool TVellWindow::EditText(int col, int row, std::string& text) {
  TTabulaValues* values = HeaderWnd ? HeaderWnd->GetValues() : nullptr;
  return values && values->EditText(col, row, text);
}

void TVellWindow::StepBegins() {
  InStep = true;
  SaidInStep.clear();
  if (TTabulaValues* values = HeaderWnd ? HeaderWnd->GetValues() : nullptr) values->StepBegins();
}

void TVellWindow::StepEnds() {
  if (TTabulaValues* values = HeaderWnd ? HeaderWnd->GetValues() : nullptr) values->StepEnds();
  InStep = false;
  const std::string refused = std::exchange(SaidInStep, std::string());
  if (refused.empty()) return;
  Say(refused);
  // The refill that a change of the base brings comes once the command has
  // returned: the refusal is said after it too.
  SayAfterRefill = true;
  if (IsWindow()) PostMessage(WM_GRIDSAYAGAIN, SayAgainAfterCommit);
}

bool TVellWindow::PutValue(int col, int row, const TTabulaValue& value) {
  TCommandHold hold;  // as a typed change
  TTabulaValues* values = HeaderWnd ? HeaderWnd->GetValues() : nullptr;
  if (!values || !values->PutValue(col, row, value)) return false;
  InvalidateCell(col, row);
  return true;
}

// ---------------------------------------------------------------- keys

static bool Down(int vk) { return GetKeyState(vk) < 0; }

// A key's command holds the program as a menu's does.
void TVellWindow::EvKeyDown(uint key, uint, uint) {
  TCommandHold hold;
  bool shift = Down(VK_SHIFT), ctrl = Down(VK_CONTROL);
  TVellKey k;
  switch (key) {
    case VK_UP: k = TVellKey::Up; break;
    case VK_DOWN: k = TVellKey::Down; break;
    case VK_LEFT: k = TVellKey::Left; break;
    case VK_RIGHT: k = TVellKey::Right; break;
    case VK_TAB: k = TVellKey::Tab; break;
    case VK_RETURN: k = TVellKey::Enter; break;
    case VK_HOME: k = TVellKey::Home; break;
    case VK_END: k = TVellKey::End; break;
    case VK_PRIOR: k = TVellKey::PageUp; break;
    case VK_NEXT: k = TVellKey::PageDown; break;
    case VK_F2: k = TVellKey::F2; break;
    case VK_BACK: k = TVellKey::Back; break;
    case VK_INSERT:
      if (ctrl) { CmCopy(); return; }
      if (shift) { CmPaste(); return; }
      k = TVellKey::Insert;
      break;
    case VK_DELETE:
      if (shift) { CmCut(); return; }
      // Del is the key the menu shows beside "Удалить".
      if (!ctrl) { CmDelete(); return; }
      k = TVellKey::Delete;
      break;
    default: return;
  }
  Model->KeyDown(k, shift, ctrl);
}

void TVellWindow::EvSysKeyDown(uint key, uint, uint) {
  TCommandHold hold;
  if (key == VK_DELETE) Model->CmDeleteLine();
}

void TVellWindow::EvChar(uint key, uint, uint) {
  TCommandHold hold;  // Ctrl+A asks for its numbers
  if (key == 27 && Model->IsEditing()) {
    Model->CancelEdit();
    return;
  }
  if (key == 27) {
    // Typed on the body like any character: the selection goes and a
    // read-only column is reported; an edit it would begin ends at once.
    if (Model->CharTyped(key)) Model->CancelEdit();
    return;
  }
  if (key == 8 && Down(VK_CONTROL)) return;  // Ctrl+Backspace is undo, not a character
  if (!Model->CharTyped(key)) return;
  // The character goes on to the edit as if typed there.
  std::string text = Model->Cell(Model->HPos, Model->VPos);
  if (key == 8) {
    if (!text.empty()) text.pop_back();
  } else {
    text += char(key);
  }
  if (Edit) {
    Edit->SetText(text.c_str());
    int end = int(Edit->GetText().size());  // a refused text was refilled
    Edit->SetSelection(end, end);
  }
}

// ---------------------------------------------------------------- mouse

void TVellWindow::EvLButtonDown(uint, const TPoint& point) {
  int col, row;
  CellFromPoint(point, col, row);
  Model->PressCell(col, row);
  CapturePending = 1;
  SetFocus();
}

void TVellWindow::EvMouseMove(uint, const TPoint& point) {
  if (!Model->MouseDown) return;
  if (CapturePending) {
    CapturePending = 0;
    SetCapture();
    return;
  }
  int rawY = point.y;
  TPoint p = point;
  int n = Model->GetColNum();
  if (p.x < 0) p.x = 0;
  if (p.x >= LastWidth) p.x = LastWidth - int(Model->ShownWidth(n - 1) * PixPerUnit);
  if (p.y < 0) p.y = 0;
  if (p.y >= LastHeight) p.y = LastHeight - 1;
  int col, row;
  CellFromPoint(p, col, row);
  if ((Model->ColFlags(col) & COL_HALFROW) && p.y <= RowHeight / 2) {
    p.y = RowHeight / 2;
    CellFromPoint(p, col, row);
  }
  Model->DragToCell(col, row);
  bool half = Model->ColFlags(Model->SelEndCol) & COL_HALFROW;
  if (rawY < (half ? RowHeight / 2 : 0))
    Model->ScrollTo(Model->TopRow() - 1);
  else if (rawY >= LastHeight)
    Model->ScrollTo(Model->TopRow() + 1);
}

void TVellWindow::EvLButtonUp(uint, const TPoint&) {
  if (!Model->MouseDown) return;
  Model->Release();
  ReleaseCapture();
}

void TVellWindow::EvLButtonDblClk(uint, const TPoint& point) {
  int col, row;
  CellFromPoint(point, col, row);
  Model->DoubleClick(col, row);
}

void TVellWindow::BuildPopup(TPopupMenu& menu) {
  menu.AppendMenu(MF_STRING, CM_INSERTLINE, "Вставить строку\tIns");
  menu.AppendMenu(MF_STRING, CM_DELETELINE, "Удалить строку\tAlt+Del");
  menu.AppendMenu(MF_STRING, CM_INSERTCELL, "Вставить ячейку");
  menu.AppendMenu(MF_STRING, CM_DELETECELL, "Удалить ячейку");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, CM_EDITAUTONUMBERS, "Автонумерация\tCtrl+A");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, CM_EDITCUT, "Очистить\tShift+Del");
  menu.AppendMenu(MF_STRING, CM_EDITCOPY, "Копировать\tCtrl+Ins");
  menu.AppendMenu(MF_STRING, CM_EDITPASTE, "Вставить\tShift+Ins");
  menu.AppendMenu(MF_STRING, CM_EDITCLEAR, "Удалить\tCtrl+Del");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, CM_EDITFIND, "Найти...");
  menu.AppendMenu(MF_STRING, CM_EDITFINDNEXT, "Найти далее...");
  menu.AppendMenu(MF_STRING, CM_EDITREPLACE, "Заменить...");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, CM_EDITUNDO, "Отменить\tCtrl+Back");
  menu.AppendMenu(MF_STRING, CM_EDITREDO, "Повторить\tCtrl+Shift+Back");
}

void TVellWindow::EvRButtonDown(uint, const TPoint& point) {
  if (Model->MouseDown) return;
  TPopupMenu menu;
  BuildPopup(menu);
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ClientToScreen(point), 0, *this);
  // An edit still open goes on where it was: the keys typed next are its.
  if (!IsWindow()) return;
  if (Model->IsEditing() && Edit)
    Edit->SetFocus();
  else
    SetFocus();
}

void TVellWindow::EvVScroll(uint code, uint thumb, HWND) {
  int top = Model->TopRow(), page = std::max(Model->PageRows(), 1);
  switch (code) {
    case SB_LINEUP: top -= 1; break;
    case SB_LINEDOWN: top += 1; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = Model->GetLineNum() - 1; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The message holds 16 bits of the thumb; the bar knows the whole row
      // (a message sent by the program itself holds the row alone).
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(SB_VERT, si);
      top = (uint(si.nTrackPos) & 0xFFFF) == (thumb & 0xFFFF) ? si.nTrackPos : int(thumb & 0xFFFF);
      break;
    }
    default: return;
  }
  Model->ScrollTo(top);
}

// Three rows a notch; the wheel turned away from the user goes up.
void TVellWindow::EvMouseWheel(uint, int delta, const TPoint&) {
  WheelRest += delta;
  int notches = WheelRest / WHEEL_DELTA;
  if (notches == 0) return;
  WheelRest -= notches * WHEEL_DELTA;
  Model->ScrollTo(Model->TopRow() - 3 * notches);
}

// ---------------------------------------------------------------- clipboard

// "Удалить": the text selected in the cell being edited; otherwise the rows
// of a shown selection, or the cursor's row (an empty row left for typing
// goes this way).
void TVellWindow::CmDelete() {
  if (EditClipboard(CM_EDITCLEAR)) return;
  if (Model->SelActive)
    Model->CmClear();
  else
    Model->CmDeleteLine();
}

// While a cell is edited the clipboard commands are the edit's, as in any
// text field: they take and replace its selected text, and the cell follows
// the edit as it does for typed keys (a text too long is refused). The cell
// and the work change only when the edit ends. True when the edit took it.
bool TVellWindow::EditClipboard(int command) {
  if (!Edit || !Model->IsEditing()) return false;
  std::string text = Edit->GetText();
  int start = 0, end = 0;
  Edit->GetSelection(start, end);
  start = std::clamp(start, 0, int(text.size()));
  end = std::clamp(end, start, int(text.size()));
  const std::string selected = text.substr(size_t(start), size_t(end - start));
  std::string with;
  switch (command) {
    case CM_EDITCOPY:
      if (!selected.empty()) ClipboardSetText(selected.c_str());
      return true;
    case CM_EDITCUT:
      if (selected.empty()) return true;
      ClipboardSetText(selected.c_str());
      break;
    case CM_EDITCLEAR:
      if (selected.empty()) return true;
      break;
    case CM_EDITPASTE: {
      if (!ClipboardHasText()) return true;
      // A cell holds one line: the clipboard's up to its first tab or
      // line break, as the edit's own paste keys take it.
      with = ClipboardGetLine();
      break;
    }
    default:
      return false;
  }
  std::string changed = text.substr(0, size_t(start)) + with + text.substr(size_t(end));
  Edit->SetText(changed.c_str());
  // A text the cell refused leaves the edit as it was, caret at its end.
  if (Edit->GetText() == changed) Edit->SetSelection(start + int(with.size()), start + int(with.size()));
  return true;
}

// What the program's last cut or copy of cells put on the clipboard, with
// the values behind them; any grid's paste takes them while the program
// still owns the clipboard and it holds that copy. Another program's text,
// equal or not, is text as typed.
static TVellClip& LastClip() {
  static TVellClip clip;
  return clip;
}

void TTabula::ForgetLastCopy() { LastClip() = TVellClip(); }

void TVellWindow::CmCopy() {
  if (EditClipboard(CM_EDITCOPY)) return;
  ClipboardSetText(Model->CmCopy(&LastClip()).c_str());
}

void TVellWindow::CmCut() {
  if (EditClipboard(CM_EDITCUT)) return;
  std::string text;
  TVellClip clip;
  if (!Model->CmCut(text, &clip)) return;
  LastClip() = std::move(clip);
  ClipboardSetText(text.c_str());
}

void TVellWindow::CmPaste() {
  if (EditClipboard(CM_EDITPASTE)) return;
  if (!ClipboardHasText()) return;
  std::string text = ClipboardGetText();
  if (text.empty()) {
    MessageBox("Clipboard emty", "CMPaste", MB_OK);
    return;
  }
  // The program's own copy: it still owns the clipboard, which holds what
  // its last cut or copy of cells wrote.
  const bool own = ClipboardOwned() && !LastClip().Text.empty() && LastClip().Text == text;
  Model->CmPaste(text, own ? &LastClip() : nullptr);
}

// ---------------------------------------------------------------- find and replace

void TVellWindow::CmFind() {
  TVellSearchDialogXfer local = TVellTable::LastSearch;
  int result;
  {
    TVellSearchDialog dlg(this, local);
    result = dlg.Execute();
  }
  if (result == IDOK) Model->CmFind(local);
}

void TVellWindow::CmFindNext() { Model->CmFindNext(); }

void TVellWindow::CmReplace() {
  TVellReplaceDialogXfer local = TVellTable::LastReplace;
  int result;
  {
    TVellReplaceDialog dlg(this, local);
    result = dlg.Execute();
  }
  if (result == IDOK) Model->CmReplace(local);
}
