/*
 * Windows that show one item as an editable grid inside an MDI child frame. The grid reports
 * changes by notification messages, which the constructor's handler unpacks into a cell and passes
 * to CellChanged, LineInserted or LineDeleted, so a derived class keeps its item in step with the
 * grid. Item links the window to what it shows; Close clears it before the frame goes. Placement,
 * caption and activation act on the frame, since that is the window the user moves.
 */
#include "griditemwnd.h"

std::function<void(TGridItemWindow*)> TGridItemWindow::Dispose;

TGridItemWindow::TGridItemWindow(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, TWindowsShell* item,
                                 const TTBTableInfo& layout)
    : TFramedItemWindow(mdiClient, client, title),
      Grid(new TTabula(this, nullptr, nullptr)),
      Item(item) {
  Grid->ReInitTable(&layout);
  Grid->SetValues(this);
  for (uint msg : {WM_GRIDCELLCHANGED, WM_GRIDLINEINSERTED, WM_GRIDLINEDELETED}) {
    // Once Close has cleared Item, a late notification is answered with 1 and goes no further. A
    // change that CellChanged turns down is answered with GRID_CHANGEREFUSED instead.
    Message(msg, [this, msg](TParam1 w, TParam2 l) {
      if (!Item) return TResult(1);
      TGridCell c = GridNotifyCell(msg, w, l);
      if (msg == WM_GRIDCELLCHANGED) return CellChanged(c.Col, c.Row) ? TResult(1) : GRID_CHANGEREFUSED;
      if (msg == WM_GRIDLINEINSERTED) LineInserted(c.Row);
      else LineDeleted(c.Row);
      return TResult(1);
    });
  }
}

TGridItemWindow::~TGridItemWindow() {
  // The item's pointer is cleared only while it still names this window, so one that already names
  // another window survives.
  if (Item && Item->Window == static_cast<TItemWindow*>(this)) Item->Window = nullptr;
}

void TGridItemWindow::SetupWindow() {
  TCWindow::SetupWindow();
  if (const TFont* font = TOvMDIChild::DesktopFont ? TOvMDIChild::DesktopFont() : nullptr) Grid->SetFont(*font);
  TRect r = GetClientRect();
  // A window the system placed is made wide enough for the grid's texts.
  if (TMDIChild* f = Frame(); f && Item && Item->W <= 0 && r.Width() > 0) {
    // The frame grows by what the client area lacks, which leaves the border width alone: texts of
    // 500 in a client of 400 turn a frame of 420 into 520.
    const int want = Grid->NaturalWidth();
    if (want > r.Width()) {
      const TRect frame = f->GetWindowRect();
      f->MoveWindow(frame.left, frame.top, frame.Width() + want - r.Width(), frame.Height());
      r = GetClientRect();
    }
  }
  Grid->MoveWindow(0, 0, r.Width(), r.Height());
  // An item without rows gets its first one through the handler set in the constructor, so
  // LineInserted adds it to the item as well.
  if (Item && ItemRows() == 0) {
    TGridMessage m = GridPackNotify(WM_GRIDLINEINSERTED, -1, 0);
    SendMessage(m.Msg, m.WParam, m.LParam);
  }
}

void TGridItemWindow::EvSize(uint sizeType, const TSize& size) {
  TCWindow::EvSize(sizeType, size);
  Grid->MoveWindow(0, 0, size.cx, size.cy);
}

void TGridItemWindow::EvSetFont(TParam1 font, bool redraw) {
  TCWindow::EvSetFont(font, redraw);
  if (const TFont* f = TFont::FromHandle(font)) Grid->SetFont(*f);
}

void TFramedItemWindow::CloseFrame() {
  TMDIChild* f = Frame();
  // The focus leaves with the window, not after it.
  for (TWindow* w = TWindow::GetFocus(); w && f; w = w->GetParent()) {
    if (w == f) {
      if (TMDIClient* mdi = f->GetMDIClient()) mdi->SetFocus();
      break;
    }
  }
  if (f && f->IsWindow()) {
    // The flag is raised just for this WM_CLOSE and then put back to its former value, not to
    // zero, so an outer caller that raised it keeps its setting.
    int was = IfWindowsClosable;
    IfWindowsClosable = 1;
    f->SendMessage(WM_CLOSE);
    IfWindowsClosable = was;
  }
  if (f) f->SetParent(nullptr);
}

void TFramedItemWindow::GetPlacement(int& x, int& y, int& w, int& h) const { NormalPlacement(x, y, w, h); }

void TFramedItemWindow::SetPlacement(int x, int y, int w, int h) {
  // An item that never had a window keeps the window system's placement.
  if (w <= 0 && h <= 0) return;
  if (TMDIChild* f = Frame()) f->MoveWindow(x, y, w, h);
}

std::string TFramedItemWindow::FrameCaption() const {
  const TMDIChild* f = Frame();
  return f ? f->GetCaption() : GetCaption();
}

void TFramedItemWindow::ShowNormal() {
  TMDIChild* f = Frame();
  if (!f) return;
  if (f->IsIconic() || f->IsZoomed()) f->Restore();
  if (TMDIClient* mdi = f->GetMDIClient()) mdi->SendMessage(WM_MDIACTIVATE, TParam1(f->GetHandle()), 0);
}

void TFramedItemWindow::SetCaption(const char* text) {
  if (TMDIChild* f = Frame()) f->SetCaption(text);
  else TCWindow::SetCaption(text);
}

void TGridItemWindow::Command(int id) { SendMessage(WM_COMMAND, TParam1(id), 0); }

void TGridItemWindow::CommitEdit() { Grid->CommitEdit(); }

void TGridItemWindow::EndEdit() { Grid->EndEdit(); }

void TGridItemWindow::AddCodeToRow(const std::function<void(int row, const char* shown)>& add) {
  const int row = Grid->GetY();
  const char* cell = Grid->GetData(0, row);
  if (!cell) return;
  const std::string text = cell;  // the grid's buffer is shared
  // A coordinate or measurement being typed in the row stays as typed: the
  // refill the new number brings does not take it, and Enter gives it to
  // the new number.
  const int col = Grid->GetX();
  const bool typing = col != 0 && Grid->IsModifyCurrentCell();
  const std::string typed = typing ? Grid->GetData(col, row) : "";
  Grid->RecordChange(0, row);
  add(row, text.c_str());
  if (typing) Grid->Retype(col, row, typed.c_str());
}

void TGridItemWindow::Close() {
  // Item goes first, so messages sent while the frame closes no longer reach the item and the
  // destructor leaves it alone. Dispose, when set, takes the window over; otherwise it deletes
  // itself, so a caller must not use it after Close.
  Item = nullptr;
  CloseFrame();
  if (Dispose) Dispose(this);
  else delete this;
}
