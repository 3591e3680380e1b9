#include "cwindow.h"

#include "pstream.h"

int IfWindowsClosable = 0;

std::function<const TFont*()> TOvMDIChild::DesktopFont;
TMDIClient* (*TCWindow::MDIClientOf)(TOvMDIClient*) = nullptr;

// ------------------------------------------------------------ the frame

TOvMDIChild::TOvMDIChild(TMDIClient& parent, const char* title, TWindow* clientWnd, bool shrinkToClient,
                         TModule* module)
    : TMDIChild(parent, title, clientWnd, shrinkToClient, module) {}

TOvMDIChild::~TOvMDIChild() { Destroy(); }

void TOvMDIChild::SetupWindow() {
  TMDIChild::SetupWindow();
  const TFont* font = DesktopFont ? DesktopFont() : nullptr;
  if (font && GetClientWindow()) GetClientWindow()->SendMessage(WM_SETFONT, font->GetHandle(), 1);
}

void TOvMDIChild::EvClose() {
  if (IfWindowsClosable) {
    TMDIChild::EvClose();
    return;
  }
  if (TWindow* client = GetClientWindow()) client->SendMessage(WM_COMMAND, 125, 0);
}

// ------------------------------------------------------------ the content window

TCWindow::TCWindow(TOvMDIClient* client, const char* title) : TWindow(nullptr), Client(client) {
  MakeFrame(MDIClientOf ? MDIClientOf(client) : nullptr, title);
}

TCWindow::TCWindow(TMDIClient& mdiClient, TOvMDIClient* client, const char* title)
    : TWindow(nullptr), Client(client) {
  MakeFrame(&mdiClient, title);
}

void TCWindow::MakeFrame(TMDIClient* mdi, const char* title) {
  Command(125, [this] { CmHide(); });
  // The frame makes itself this window's parent.
  if (mdi) new TOvMDIChild(*mdi, title, this);
  else SetCaption(title);
}

TCWindow::~TCWindow() {
  if (auto* frame = dynamic_cast<TFrameWindow*>(GetParent())) {
    // The frame would delete its client window with itself: let go first.
    frame->SetClientWindow(nullptr);
    SetParent(nullptr);
    delete frame;
  }
}

void TCWindow::CmHide() {
  if (TMDIChild* f = Frame()) f->Minimize();
}

void TCWindow::NormalPlacement(int& x, int& y, int& w, int& h) const {
  const TWindow* f = GetParent() ? GetParent() : this;
  if (f->IsWindow() && !f->IsIconic() && !f->IsZoomed()) {
    // Where the frame stands, whoever placed it: the MDI area, the program,
    // or the program's placement pulled inside the client area.
    const TRect r = f->GetWindowRect();
    x = r.left;
    y = r.top;
    w = r.Width();
    h = r.Height();
    return;
  }
  // The creation attributes follow the frame while it is neither minimised
  // nor maximised: they hold its normal placement.
  x = f->Attr.X;
  y = f->Attr.Y;
  w = f->Attr.W;
  h = f->Attr.H;
}

TWindowHead TCWindow::Head() {
  TWindowHead h;
  h.TypeId = GetTypeId();
  NormalPlacement(h.X, h.Y, h.W, h.H);
  TWindow* f = GetParent() ? GetParent() : this;
  h.Shown = Shown;
  h.State = f->IsIconic() ? fsMinimized : f->IsZoomed() ? fsMaximized : fsNormal;
  return h;
}

void TCWindow::ApplyHead(const TWindowHead& h) {
  Shown = h.Shown;
  TMDIChild* f = Frame();
  if (!f) {
    Attr.X = h.X, Attr.Y = h.Y, Attr.W = h.W, Attr.H = h.H;
    return;
  }
  // A maximised frame is not restored as such: it comes back normal at its place.
  if (f->IsIconic() || f->IsZoomed()) f->Restore();
  f->MoveWindow(h.X, h.Y, h.W, h.H);
  if (h.State == fsMinimized) f->Minimize();
}

int TCWindow::Write(opstream& stream) {
  WriteWindowHead(stream, Head());
  return 0;
}

int TCWindow::Read(ipstream& stream, int /*version*/) {
  TWindowHead h;
  h.TypeId = GetTypeId();
  if (!ReadWindowHead(stream, h)) return -1;
  ApplyHead(h);
  return 0;
}
