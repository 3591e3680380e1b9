/*
 * Shows the points of a TDataTable as lines of a list box that fills an MDI window, and turns menu
 * commands into calls on that table. The table holds the data; while the window lives it is
 * registered as the table's line listener and as its Owner, so changes made in the table come back
 * through the line methods and alter the list. A list position and a point index are the same
 * number, which lets the selection go straight to the table.
 */
#include "datatablewnd.h"

#include <algorithm>

#include "ovdialogs.h"
#include "resource.h"

std::function<void(TDataTableWindow&, int)> TDataTableWindow::ShowOnPlan;
std::function<void(TDataTableWindow&, int)> TDataTableWindow::ShowInfo;
std::function<void(TDataTableWindow&)> TDataTableWindow::BeforeChange;

TDataTableWindow::TDataTableWindow(TOvMDIClient* client, TDataTable& base)
    : TCWindow(client, "База"), Base(base) {
  Init();
}

TDataTableWindow::TDataTableWindow(TMDIClient& mdiClient, TOvMDIClient* client, TDataTable& base)
    : TCWindow(mdiClient, client, "База"), Base(base) {
  Init();
}

void TDataTableWindow::Init() {
  // Its lines are wider than the window as it is first placed: it scrolls
  // sideways to the end of the widest.
  List = new TListBox(this, 100, 0, 0, 0, 0);
  // LBS_SORT has to go: a sorted list would place added strings alphabetically, and a line's
  // position would no longer be its point's index. LBS_NOINTEGRALHEIGHT lets the list take the
  // exact height asked for instead of shrinking to whole lines.
  List->Attr.Style = (List->Attr.Style & ~uint32(LBS_SORT)) | LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL |
                     WS_HSCROLL | LBS_NOINTEGRALHEIGHT;
  Command(113, [this] {
    // The hook runs before the table is touched, so it still sees the points as they were.
    if (BeforeChange) BeforeChange(*this);
    Base.CmAddPoint();
  });
  Enabler(113, [](TCommandEnabler& ce) { ce.Enable(FindDialog(10048) != nullptr); });
  Command(112, [this] {
    if (BeforeChange) BeforeChange(*this);
    Base.CmDeletePoint(List->GetSelIndex());
  });
  Command(235, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 6004); });
  Command(122, [this] {
    int index = List->GetSelIndex();
    if (ShowOnPlan && index >= 0 && index < Base.Count) ShowOnPlan(*this, index);
  });
  Enabler(122, [](TCommandEnabler& ce) { ce.Enable(ShowOnPlan != nullptr); });
  Command(217, [this] {
    int index = List->GetSelIndex();
    // Unlike command 122, this one calls its hook without a chosen line too, passing -1.
    if (ShowInfo) ShowInfo(*this, index >= 0 && index < Base.Count ? index : -1);
  });
  Enabler(217, [](TCommandEnabler& ce) { ce.Enable(ShowInfo != nullptr); });
  if (TMDIChild* frame = Frame()) frame->SetMenuDescr(TMenuDescr(11008, 0, 1, 0, 0, 0, 0));
  for (int i = 0; i < Base.Count; ++i) List->AddString(Base.LineText(i).c_str());
  Base.SetLines(this);
  Base.Owner = this;
}

TDataTableWindow::~TDataTableWindow() {
  // The table is only referenced and must still exist here; unhooking keeps it from calling a
  // window that is gone.
  Base.SetLines(nullptr);
  Base.Owner = nullptr;
}

int TDataTableWindow::Write(opstream& os) {
  TCWindow::Write(os);
  return Base.WritePoints(os);
}

int TDataTableWindow::Read(ipstream& is, int version) {
  if (TCWindow::Read(is, version) != 0) return -1;
  return Base.ReadPoints(is, version);
}

void TDataTableWindow::SetupWindow() {
  TCWindow::SetupWindow();
  TRect r = GetClientRect();
  // The list was constructed with zero size. A client area of 300 by 200 gives it 302 by 202,
  // placed at -1, -1.
  List->MoveWindow(-1, -1, r.Width() + 2, r.Height() + 2);
}

void TDataTableWindow::LineInserted(int index, const std::string& line) { List->InsertString(line.c_str(), index); }

void TDataTableWindow::LineReplaced(int index, const std::string& line) { List->ReplaceString(index, line.c_str()); }

void TDataTableWindow::LineDeleted(int index) { List->DeleteString(index); }

void TDataTableWindow::LinesCleared() { List->ClearList(); }

// The chosen line follows its point, and the list stays scrolled where it was.
void TDataTableWindow::LinesRebuilt(const std::vector<TLineAfter>& lines) {
  // Both must be read before ClearList, which loses them.
  const int chosen = List->GetSelIndex(), top = List->GetTopIndex();
  std::vector<std::string> old(size_t(List->GetCount()));
  for (size_t j = 0; j < old.size(); ++j) old[j] = List->GetString(int(j));
  List->ClearList();
  int choose = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const TLineAfter& line = lines[i];
    const bool keep = line.Text.empty() && line.Was >= 0 && size_t(line.Was) < old.size();
    List->InsertString(keep ? old[size_t(line.Was)].c_str() : line.Text.c_str(), int(i));
    if (chosen >= 0 && line.Was == chosen) choose = int(i);
  }
  if (choose >= 0) List->SetSelIndex(choose);
  if (!lines.empty()) List->SetTopIndex(std::min(top, int(lines.size()) - 1));
}

// "Ввод координат пункта" over the transfer record.
int TDataTableWindow::RunCoordinateEntry(const void*, TCoordinateEnterXfer& xfer) {
  static_assert(sizeof xfer.Number == TCoordinateEnterDiallog::NumberSize &&
                sizeof xfer.X == TCoordinateEnterDiallog::XSize && sizeof xfer.Y == TCoordinateEnterDiallog::YSize);
  TCoordinateEnterDiallog dlg(this, 10048);
  dlg.SetTransferBuffer(&xfer);
  return dlg.Execute();
}

int TDataTableWindow::RunDeleteInput(const void*, char* buffer, int size) {
  TInputDialog dlg(this, "База", "Введите номер удаляемой точки", buffer, size);
  return dlg.Execute();
}

// The list box's border lies just outside the visible area.
void TDataTableWindow::EvSize(uint sizeType, const TSize& size) {
  TCWindow::EvSize(sizeType, size);
  TRect r = GetClientRect();
  List->MoveWindow(-1, -1, r.Width() + 2, r.Height() + 2);
}

void TDataTableWindow::EvSetFocus(HWND lostFocus) {
  TCWindow::EvSetFocus(lostFocus);
  List->SetFocus();
}

// The list draws in the window's font: the settings' font of the windows.
void TDataTableWindow::EvSetFont(TParam1 font, bool redraw) {
  TCWindow::EvSetFont(font, redraw);
  List->SendMessage(WM_SETFONT, font, redraw ? 1 : 0);
}
