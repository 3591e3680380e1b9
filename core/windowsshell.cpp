/*
 * Ties a work item to a window that may or may not exist. The item keeps placement and open state
 * itself, so they can be stored without a window; a live window's values are fetched before
 * writing or closing.
 */
#include "windowsshell.h"

#include "pstream.h"

TItemWindowMaker* TWindowsShell::Maker = nullptr;

TWindowsShell::TWindowsShell(TOvMDIClient* client, int index) : Client(client), Index(index) {}

TWindowsShell::~TWindowsShell() {
  if (TItemWindow* w = Window) {
    // Detached before closing, so any call back into the item during Close finds no window.
    Window = nullptr;
    w->Close();
  }
}

int TWindowsShell::Read(ipstream& is, int version) {
  TItemHead head;
  if (!ReadItemHead(is, head)) return -1;
  X = head.X;
  Y = head.Y;
  W = head.W;
  H = head.H;
  IsOpen = head.IsOpen;
  return 0;
}

int TWindowsShell::Write(opstream& os) {
  // Must come first, or the record would carry the placement from before the window was moved.
  UpdateFromWindow();
  TItemHead head;
  head.TypeId = GetTypeId();
  head.X = X;
  head.Y = Y;
  head.W = W;
  head.H = H;
  head.IsOpen = IsOpen;
  WriteItemHead(os, head);
  return 0;
}

int TWindowsShell::UpdateFromWindow() {
  if (!Window) return 0;
  Window->GetPlacement(X, Y, W, H);
  // A cell still being typed belongs to the item too.
  Window->CommitEdit();
  return 0;
}

int TWindowsShell::RefreshWindow() {
  if (Window) Window->SetPlacement(X, Y, W, H);
  return 0;
}

void TWindowsShell::ShowTargetCell(int column, int row) {
  Show();
  if (Window) Window->SetCurPos(column, row);
}

void TWindowsShell::TargetCommand(int id) {
  if (Window) Window->Command(id);
}

// True only when a new window was made; an existing one is just brought back to normal.
bool TWindowsShell::OpenWindow(const char* caption) {
  if (Window) {
    Window->ShowNormal();
    return false;
  }
  if (Maker) Window = Maker->MakeWindow(*this, caption);
  if (Window) RefreshWindow();
  IsOpen = 1;
  return Window != nullptr;
}

void TWindowsShell::CloseWindow() {
  IsOpen = 0;
  UpdateFromWindow();
  if (TItemWindow* w = Window) {
    Window = nullptr;
    w->Close();
  }
}
