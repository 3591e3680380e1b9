// Frame windows and the decorated MDI frame, and the making of the Qt
// widgets of frames and bars.
#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>

#include "frame.h"
#include "resource.h"
#include "uiprivate.h"

// ------------------------------------------------------------ frames

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* clientWnd, bool, TModule* module)
    : TFrameWindow(parent, title, clientWnd, module, Kind::Frame) {}
// The public constructor delegates here with its own kind. The style is set before the client is
// attached, and a null client means SetClientWindow is not called at all.
TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* clientWnd, TModule* module, Kind kind)
    : TWindow(parent, title, module, kind) {
  Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  if (clientWnd) SetClientWindow(clientWnd);
}
TFrameWindow::~TFrameWindow() = default;
// Gives back the client that was there before, which is neither destroyed nor given another parent
// here; that is left to the caller. A null c just detaches the current client.
TWindow* TFrameWindow::SetClientWindow(TWindow* c) {
  TWindow* old = client_;
  client_ = c;
  if (c) c->SetParent(this);
  return old;
}
bool TFrameWindow::AssignMenu(TResId id) {
  Attr.Menu = id;
  if (!menuDescr_) menuDescr_ = std::make_unique<TMenuDescr>(id, 0, 0, 0, 0, 0, 0);
  // The active child goes into the merge, so that its menus stay in the bar when the frame's own
  // menu changes.
  if (auto* d = dynamic_cast<TDecoratedMDIFrame*>(this)) d->MergeChildMenu(d->GetMDIClient() ? d->GetMDIClient()->GetActiveMDIChild() : nullptr);
  return true;
}
// Keeps a copy of descr. A decorated frame merges again at once; an MDI child has the bar rebuilt
// only while it is the active child, because the bar shows the menus of that one alone.
void TFrameWindow::SetMenuDescr(const TMenuDescr& descr) {
  menuDescr_ = std::make_unique<TMenuDescr>(descr);
  if (auto* d = dynamic_cast<TDecoratedMDIFrame*>(this)) d->MergeChildMenu(d->GetMDIClient() ? d->GetMDIClient()->GetActiveMDIChild() : nullptr);
  else if (auto* ch = dynamic_cast<TMDIChild*>(this)) {
    if (TDecoratedMDIFrame* f = MainFrame())
      if (f->GetMDIClient() && f->GetMDIClient()->GetActiveMDIChild() == ch) f->MergeChildMenu(ch);
  }
}
// Needs an existing window: before that the call does nothing and the icon is not remembered. An
// id that gives a null bitmap leaves the old icon in place.
void TFrameWindow::SetIcon(TModule*, TResId iconId) {
  if (!IsWindow()) return;
  TBitmap b(iconId);
  if (b.IsNull()) return;
  QIcon icon(QPixmap::fromImage(b.GetImpl()->image));
  GetImpl()->widget->setWindowIcon(icon);
  // The main window's icon is the program's: its MDI children and dialogs
  // show it too.
  if (TApplication* app = TApplication::Current(); app && app->GetMainWindow() == this) QApplication::setWindowIcon(icon);
}
// Merges and builds the bar again from the descriptors instead of just repainting it; for a frame
// that is not decorated nothing happens.
void TFrameWindow::DrawMenuBar() {
  if (auto* d = dynamic_cast<TDecoratedMDIFrame*>(this)) d->MergeChildMenu(d->GetMDIClient() ? d->GetMDIClient()->GetActiveMDIChild() : nullptr);
}

// ------------------------------------------------------------ the decorated frame

TDecoratedMDIFrame::TDecoratedMDIFrame(const char* title, TResId menuResId, TMDIClient& client, bool track, TModule* module)
    : TFrameWindow(nullptr, title, nullptr, module, Kind::DecoratedMDIFrame), trackMenu_(track) {
  // The command handlers below use GetMDIClient() without a null test, so they rely on the client
  // attached here.
  SetClientWindow(&client);
  if (menuResId) {
    Attr.Menu = menuResId;
    // This first descriptor serves only to count the menu's items. With five items the next
    // statement makes one whose first group is 5 and the rest 0; the count is read before the old
    // descriptor is replaced.
    menuDescr_ = std::make_unique<TMenuDescr>(menuResId, 1, 0, 0, 0, 0, 0);
    // Without a descriptor every popup belongs to the frame.
    menuDescr_ = std::make_unique<TMenuDescr>(menuResId, menuDescr_->GetMenuItemCount(), 0, 0, 0, 0, 0);
  }
  Command(CM_EXIT, [this] { SendMessage(WM_CLOSE); });
  Command(CM_CASCADECHILDREN, [this] { GetMDIClient()->CascadeChildren(); });
  Command(CM_TILECHILDREN, [this] { GetMDIClient()->TileChildren(); });
  Command(CM_TILECHILDRENHORIZ, [this] { GetMDIClient()->TileChildren(true); });
  Command(CM_ARRANGEICONS, [this] { GetMDIClient()->ArrangeIcons(); });
}
// Destroy() runs here, while the object is still a TDecoratedMDIFrame: in a base destructor the
// dynamic casts to this type would fail.
TDecoratedMDIFrame::~TDecoratedMDIFrame() { Destroy(); }

// The location is not used. The frame remembers the last status bar and the last control bar
// inserted, as plain pointers.
void TDecoratedMDIFrame::Insert(TWindow& decoration, TLocation) {
  decoration.SetParent(this);
  if (auto* sb = dynamic_cast<TStatusBar*>(&decoration)) status_ = sb;
  if (auto* cb = dynamic_cast<TControlBar*>(&decoration)) control_ = cb;
}

void TDecoratedMDIFrame::MergeChildMenu(TMDIChild* child) {
  // Without a descriptor of its own the frame keeps its bar as it is, even if the child has one.
  // The result is stored in merged_ before the window test, so a merge made early is not lost.
  if (!menuDescr_) return;
  merged_ = menuDescr_->Merge(child ? child->GetMenuDescr() : nullptr);
  if (IsWindow())
    if (auto* mw = qobject_cast<QMainWindow*>(GetImpl()->widget.data())) BuildMenuBar(mw->menuBar(), *merged_);
}

void TDecoratedMDIFrame::UpdateCommandStates() {
  if (control_) control_->IdleAction();
}

// The casts pick the maker by the window's real type; null tells the caller that w is none of
// these five. The main window and the MDI child are made without the given parent.
QWidget* MakeFrameNative(TWindow* w, QWidget* parent) {
  if (auto* f = dynamic_cast<TDecoratedMDIFrame*>(w)) return MakeMainWindowNative(f);
  if (auto* c = dynamic_cast<TMDIClient*>(w)) return MakeMDIClientNative(c, parent);
  if (auto* ch = dynamic_cast<TMDIChild*>(w)) return MakeMDIChildNative(ch);
  if (auto* sb = dynamic_cast<TStatusBar*>(w)) return MakeStatusBarNative(sb, parent);
  if (auto* cb = dynamic_cast<TControlBar*>(w)) return MakeControlBarNative(cb, parent);
  return nullptr;
}

// After a frame's widget exists: the menu of a decorated frame, the client of an MDI child.
void FinishFrameNative(TWindow* w) {
  if (auto* f = dynamic_cast<TDecoratedMDIFrame*>(w)) {
    // A merge made before the widget existed could only fill merged_; this one can build the bar.
    f->MergeChildMenu(f->GetMDIClient() ? f->GetMDIClient()->GetActiveMDIChild() : nullptr);
  }
}
