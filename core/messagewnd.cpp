/*
 * Shows the message log in a list box that fills the window. Init copies the lines the log already
 * holds and then attaches the window to it; from there the log pushes new lines and clearing,
 * until the destructor detaches. A double click goes back to the log as a line index.
 */
#include "messagewnd.h"

TMessageWindow::TMessageWindow(TOvMDIClient* client, TMessageLog& log)
    : TCWindow(client, "Сообщения"), Log(log) {
  Init();
}

TMessageWindow::TMessageWindow(TMDIClient& mdiClient, TOvMDIClient* client, TMessageLog& log)
    : TCWindow(mdiClient, client, "Сообщения"), Log(log) {
  Init();
}

void TMessageWindow::Init() {
  List = new TListBox(this, 100, 0, 0, 0, 0);
  // LBS_SORT must stay off: the list position is used as the log index, and sorted lines would run
  // another message's response.
  List->Attr.Style = (List->Attr.Style & ~uint32(LBS_SORT)) | LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
  Command(105, [this] { ClearList(); });
  Command(235, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 6001); });
  Notify(100, LBN_DBLCLK, [this] { EvListDblClk(); });
  if (TMDIChild* frame = Frame()) frame->SetMenuDescr(TMenuDescr(11002, 0, 1, 0, 0, 0, 0));
  for (int i = 0; i < Log.Count(); ++i) List->AddString(Log.Text(i).c_str());
  Log.SetLines(this);
}

TMessageWindow::~TMessageWindow() { Log.SetLines(nullptr); }

void TMessageWindow::SetupWindow() {
  TCWindow::SetupWindow();
  TRect r = GetClientRect();
  // A client area 200 wide gets a list box 202 wide starting at -1, which clips the border on both
  // sides.
  List->MoveWindow(-1, -1, r.Width() + 2, r.Height() + 2);
}

int TMessageWindow::Activate() {
  if (TMDIChild* frame = Frame()) {
    if (frame->IsIconic()) frame->Restore();
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->Activate();
  }
  return 0;
}

// With no line selected the index is -1, which the log's range check ignores.
void TMessageWindow::EvListDblClk() { Log.Execute(List->GetSelIndex()); }

void TMessageWindow::LineAdded(int index, const std::string& text) {
  List->AddString(text.c_str());
  List->SetSelIndex(index);
}

void TMessageWindow::LinesCleared() { List->ClearList(); }

// The list box's border lies just outside the visible area.
void TMessageWindow::EvSize(uint sizeType, const TSize& size) {
  TCWindow::EvSize(sizeType, size);
  TRect r = GetClientRect();
  List->MoveWindow(-1, -1, r.Width() + 2, r.Height() + 2);
}

void TMessageWindow::EvSetFocus(HWND lostFocus) {
  TCWindow::EvSetFocus(lostFocus);
  List->SetFocus();
}

void TMessageWindow::EvSetFont(TParam1 font, bool redraw) {
  TCWindow::EvSetFont(font, redraw);
  List->SendMessage(WM_SETFONT, font, redraw ? 1 : 0);
}
