/*
 * Shows the field book as two lists, stations above traverses, and passes menu commands and double
 * clicks on to the book. The book holds the data and calls back through the line methods when a
 * line is added or removed, so a list position must equal the book's position. The window
 * registers with the book when built and withdraws when destroyed.
 */
#include "jurnalwnd.h"

#include "bookprint.h"
#include "hod.h"
#include "page.h"

namespace {

TListBox* MakeList(TWindow* parent, int id) {
  auto* list = new TListBox(parent, id, 0, 0, 0, 0);
  // Sorting is switched off because positions carry meaning: a double click passes the selected
  // index to the book. LBS_NOINTEGRALHEIGHT lets each list fill its half instead of shrinking to
  // whole lines.
  list->Attr.Style = (list->Attr.Style & ~uint32(LBS_SORT)) | LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT;
  return list;
}

}  // namespace

TJurnalWindow::TJurnalWindow(TOvMDIClient* client, TFieldBook& book) : TCWindow(client, "Журнал"), Book(book) {
  Init();
}

TJurnalWindow::TJurnalWindow(TMDIClient& mdiClient, TOvMDIClient* client, TFieldBook& book)
    : TCWindow(mdiClient, client, "Журнал"), Book(book) {
  Init();
}

void TJurnalWindow::Init() {
  StationList = MakeList(this, 300);
  HodList = MakeList(this, 301);
  Command(116, [this] { Book.CmNewStation(); });
  Command(115, [this] { Book.CmNewHod(); });
  Command(129, [this] { CmCalculate(); });
  Command(119, [this] { CmPrint(); });
  // CmPrint tests the same pointer and returns at once without it.
  Enabler(119, [](TCommandEnabler& ce) { ce.Enable(static_cast<bool>(TBookPrintJob::Begin)); });
  Command(214, [this] {
    // The stage may ask the user to choose a point's coordinates: what is
    // asked of the work meanwhile comes after it.
    TCommandHold hold;
    Book.CmPredvXY();
  });
  Command(212, [this] { Book.CmRecompute(); });
  Command(233, [this] { Book.CmSplitIntoHods(); });
  Command(235, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 6002); });
  Notify(300, LBN_DBLCLK, [this] { Book.OpenStation(StationList->GetSelIndex()); });
  Notify(301, LBN_DBLCLK, [this] { Book.OpenHod(HodList->GetSelIndex()); });
  if (TMDIChild* frame = Frame()) frame->SetMenuDescr(TMenuDescr(11010, 0, 1, 0, 0, 0, 0));
  // Lines already in the book are copied before the window registers for changes; later ones
  // arrive through the insert and delete methods.
  for (const auto& line : Book.StationList) StationList->AddString(line.c_str());
  for (const auto& line : Book.HodList) HodList->AddString(line.c_str());
  Book.SetLines(this);
  Book.Owner = this;
}

void (*TJurnalWindow::Calculate)(TJurnalWindow& window) = nullptr;

void TJurnalWindow::CmCalculate() {
  if (Calculate) Calculate(*this);
}

TJurnalWindow::~TJurnalWindow() {
  // The book is only referenced and may live on, so it must not keep pointers to this window.
  Book.SetLines(nullptr);
  Book.Owner = nullptr;
}

int TJurnalWindow::Write(opstream& os) {
  Book.Placement = Head();
  return Book.Write(os);
}

int TJurnalWindow::Read(ipstream& is, int version) {
  // On failure the frame stays where it is; the placement is applied only after a complete read.
  if (Book.Read(is, version) != 0) return -1;
  ApplyHead(Book.Placement);
  return 0;
}

void TJurnalWindow::SetupWindow() {
  // The base class goes first, as the lists need their windows before they can be moved.
  TCWindow::SetupWindow();
  TRect r = GetClientRect();
  Layout(r.Width(), r.Height());
}

// Stations in the upper half, traverses in the lower, the borders just
// outside the visible area on the left and at the top.
void TJurnalWindow::Layout(int w, int h) {
  // For a height of 300 the upper list covers -1 to 149 and the lower one 150 to 300.
  StationList->MoveWindow(-1, -1, w, h / 2);
  HodList->MoveWindow(-1, h / 2, w, h / 2);
}

void TJurnalWindow::EvSize(uint sizeType, const TSize& size) {
  TCWindow::EvSize(sizeType, size);
  Layout(size.cx, size.cy);
}

void TJurnalWindow::EvSetFocus(HWND lostFocus) {
  TCWindow::EvSetFocus(lostFocus);
  // Hands the keyboard to the station list whenever the window gets the focus.
  StationList->SetFocus();
}

void TJurnalWindow::EvSetFont(TParam1 font, bool redraw) {
  TCWindow::EvSetFont(font, redraw);
  HodList->SendMessage(WM_SETFONT, font, redraw ? 1 : 0);
  StationList->SendMessage(WM_SETFONT, font, redraw ? 1 : 0);
  // Then the open windows of the pages and of the traverses, in order.
  auto pass = [&](TItemWindow* item) {
    // The cast crosses from the item interface to the window class. It gives null for an item with
    // no open window, and a window without a handle is skipped.
    if (auto* w = dynamic_cast<TWindow*>(item); w && w->IsWindow()) w->SendMessage(WM_SETFONT, font, redraw ? 1 : 0);
  };
  for (TPage* page : Book.Pages) pass(page->Window);
  for (THod* hod : Book.Hods) pass(hod->Window);
}

void TJurnalWindow::StationLineInserted(int index, const std::string& text) {
  StationList->InsertString(text.c_str(), index);
}

void TJurnalWindow::StationLineDeleted(int index) { StationList->DeleteString(index); }

void TJurnalWindow::HodLineInserted(int index, const std::string& text) { HodList->InsertString(text.c_str(), index); }

void TJurnalWindow::HodLineDeleted(int index) { HodList->DeleteString(index); }
