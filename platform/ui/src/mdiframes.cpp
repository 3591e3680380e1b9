// The MDI client's area and its child frames: their places inside the area,
// their stacking and activation.
#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <map>
#include <string>

#include "frame.h"
#include "uiprivate.h"

static void PassFocusIn(QMdiSubWindow* sub);

class TSubWindow : public QMdiSubWindow {
 public:
  // The widget inside the frame that had the keys last. The frame takes the
  // focus itself for a moment when it is activated by its title bar (and Qt
  // then forgets which widget inside it had it): this one keeps it.
  QPointer<QWidget> lastKeys;
  explicit TSubWindow(TWindow* owner) : owner_(owner) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The keys written in the system menu (Ctrl+F4 and the like) do nothing
    // while the menu is closed, yet each is one more entry that the shortcut
    // table searches whenever any frame changes state: with hundreds of
    // frames open, a large part of the time of opening a work.
    if (QMenu* menu = systemMenu())
      for (QAction* a : menu->actions()) a->setShortcuts({});
  }
  TWindow* owner_;
 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (TWindow* w = LiveOwner(this, owner_)) w->SendMessage(WM_CLOSE);
  }
  void focusInEvent(QFocusEvent* e) override {
    QMdiSubWindow::focusInEvent(e);
    PassFocusIn(this);
  }
  // The active frame made an icon hands the activation, and with it the
  // menu and the keys, to the frame used before it that is shown whole; an
  // icon stays active only when no such frame is left.
  void changeEvent(QEvent* e) override {
    QMdiSubWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange && isMinimized() &&
        !(static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMinimized))
      PassActivationOn();
  }
  // The frame's own window object, none once it is gone (the area lays its
  // icons out again while the frames are being destroyed).
  static TMDIChild* ChildOf(QMdiSubWindow* sub) {
    const QVariant v = sub->property("orvwin");
    return v.isValid() ? dynamic_cast<TMDIChild*>(static_cast<TWindow*>(v.value<void*>())) : nullptr;
  }
  void PassActivationOn() {
    TMDIChild* self = ChildOf(this);
    QMdiArea* area = mdiArea();
    if (!self || !area || !area->isVisible() || !self->IsWindow()) return;
    TMDIClient* client = dynamic_cast<TMDIClient*>(self->GetParent());
    if (!client || client->GetActiveMDIChild() != self) return;
    const QList<QMdiSubWindow*> used = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto s = used.rbegin(); s != used.rend(); ++s) {
      if (*s == this || !(*s)->isVisible() || (*s)->isMinimized()) continue;
      if (TMDIChild* next = ChildOf(*s)) {
        next->Activate();
        return;
      }
    }
  }
  void moveEvent(QMoveEvent* e) override {
    QMdiSubWindow::moveEvent(e);
    Keep();
  }
  void resizeEvent(QResizeEvent* e) override {
    QMdiSubWindow::resizeEvent(e);
    Keep();
  }
  void Keep() {
    if (!owner_ || isMinimized() || isMaximized() || !isVisible()) return;
    TWindowImpl* i = owner_->GetImpl();
    QRect g = geometry();
    // Where the program put the frame, the placement it asked for stays.
    if (i->placing || (i->placed && g == i->placedAt)) return;
    i->placed = false;
    owner_->Attr.X = g.x(); owner_->Attr.Y = g.y(); owner_->Attr.W = g.width(); owner_->Attr.H = g.height();
  }
};

// A child frame does not keep the focus: it passes it to the widget inside
// it that had it last, else to its client window, as the frames of the
// program's windows do.
static void PassFocusIn(QMdiSubWindow* sub) {
  if (!sub->isVisible() || sub->isMinimized() || !sub->isEnabled()) return;
  const auto takes = [sub](QWidget* w) {
    return w && w != sub && sub->isAncestorOf(w) && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
  };
  auto* own = dynamic_cast<TSubWindow*>(sub);
  for (QWidget* last : {own ? own->lastKeys.data() : nullptr, sub->focusWidget()})
    if (takes(last)) {
      last->setFocus(Qt::OtherFocusReason);
      return;
    }
  auto* child = dynamic_cast<TMDIChild*>(TWindow::FromNative(sub));
  if (TWindow* client = child ? child->GetClientWindow() : nullptr) client->SetFocus();
}

// Each frame keeps the widget inside it that takes the keys, whichever way
// they came there.
static void KeepLastKeys(QWidget* now) {
  for (QWidget* w = now; w; w = w->parentWidget())
    if (auto* sub = dynamic_cast<TSubWindow*>(w)) {
      if (sub != now) sub->lastKeys = now;
      return;
    }
}

// The client area of the MDI client in the coordinates of its frames; before
// the client is laid out on the screen, the screen itself.
static QRect ChildArea(QMdiSubWindow* sub) {
  QMdiArea* area = sub->mdiArea();
  if (area && area->isVisible() && !area->viewport()->size().isEmpty())
    return QRect(QPoint(0, 0), area->viewport()->size());
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? QRect(QPoint(0, 0), screen->availableSize()) : QRect();
}

QRect KeepInside(const QRect& want, const QRect& area, QSize least) {
  if (area.isEmpty()) return want;
  least = least.boundedTo(area.size());
  int w = std::clamp(want.width(), least.width(), area.width());
  int h = std::clamp(want.height(), least.height(), area.height());
  int x = std::clamp(want.x(), area.left(), area.left() + area.width() - w);
  int y = std::clamp(want.y(), area.top(), area.top() + area.height() - h);
  return QRect(x, y, w, h);
}

void PlaceMDIChild(TWindow* frame) {
  TWindowImpl* i = frame->GetImpl();
  auto* sub = qobject_cast<QMdiSubWindow*>(i->widget.data());
  if (!sub) return;
  const TWindowAttr& a = frame->Attr;
  QRect at = KeepInside(QRect(a.X, a.Y, a.W, a.H), ChildArea(sub), sub->minimumSizeHint());
  i->placing = true;
  sub->setGeometry(at);
  i->placing = false;
  i->placedAt = sub->geometry();
  i->placed = true;
}

// When the client area changes its size (the main window is laid out,
// maximised or resized), every frame still at the place the program gave it
// is placed there again, inside the new area: a work laid out in a larger
// window keeps its frames in sight, and they go back to their places when
// the area grows again.
class TPlaceAgainOnResize : public QObject {
 public:
  explicit TPlaceAgainOnResize(QMdiArea* area) : QObject(area), area_(area) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Resize) return false;
    for (QMdiSubWindow* sub : area_->subWindowList()) {
      TWindow* frame = TWindow::FromNative(sub);
      if (!frame || sub->isMinimized() || sub->isMaximized() || !sub->isVisible()) continue;
      if (frame->GetImpl()->placed) PlaceMDIChild(frame);
    }
    return false;
  }
 private:
  QMdiArea* area_;
};

// The area lights a frame only while it is enabled and shown: a child made
// active while the main window is disabled (as it is while a work is read)
// or before it is shown stays dark, and the frame lit before stays lit, with
// the menu and the keys of the active child. When the area can light frames
// again, the active child's frame is lit and put on top.
class TLightActiveChild : public QObject {
 public:
  TLightActiveChild(TMDIClient* client, QMdiArea* area) : QObject(area), client_(client) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)
      Light(static_cast<QMdiArea*>(o));
    return false;
  }
 private:
  void Light(QMdiArea* area) {
    TMDIChild* active = client_->GetActiveMDIChild();
    if (!active || !area->isEnabled() || !area->isVisible()) return;
    auto* sub = qobject_cast<QMdiSubWindow*>(active->GetImpl()->widget.data());
    if (!sub || !sub->isVisible() || area->activeSubWindow() == sub) return;
    area->setActiveSubWindow(sub);
    sub->raise();
  }
  TMDIClient* client_;
};

void KeepMDIChildInside(TWindow* frame) {
  TWindowImpl* i = frame->GetImpl();
  auto* sub = qobject_cast<QMdiSubWindow*>(i->widget.data());
  if (!sub || sub->isMinimized() || sub->isMaximized()) return;
  if (i->placed) {
    PlaceMDIChild(frame);
    return;
  }
  // Placed by the window system: moved inside, and that is its placement.
  QRect g = sub->geometry();
  QRect inside = KeepInside(g, ChildArea(sub), sub->minimumSizeHint());
  if (inside != g) sub->setGeometry(inside);
}

// Every MDI frame's system menu asks the style for the same few title-bar
// icons, and the style reads them from their pictures each time: a work
// with thousands of open windows spent a good part of its opening there.
// This style keeps them once read and leaves all else to the style it wraps.
class TFrameIconsStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap sp, const QStyleOption* option, const QWidget* widget) const override {
    if (option || (sp != SP_TitleBarMenuButton && sp != SP_TitleBarMinButton && sp != SP_TitleBarMaxButton &&
                   sp != SP_TitleBarCloseButton && sp != SP_TitleBarNormalButton))
      return QProxyStyle::standardIcon(sp, option, widget);
    QIcon& icon = kept_[sp];
    if (icon.isNull()) icon = QProxyStyle::standardIcon(sp, nullptr, widget);
    return icon;
  }
 private:
  mutable std::map<StandardPixmap, QIcon> kept_;
};

// What this relies on in Qt: QMdiArea::addSubWindow raises the frame it is
// given, and a frame of the area raised without Qt::WindowStaysOnTopHint is
// put under the frames that carry the hint, which the area finds by looking
// every frame up in its list of frames: the square of the frames open for
// each frame added, most of the time of opening a work with hundreds of
// windows. A frame that carries the hint itself is put on top without that
// search. While no frame of the area stays on top the order comes out the
// same, so a new frame carries the hint for the moment it is added and leaves
// it at once; its system menu's item for it goes back unchecked. Should Qt
// stack frames otherwise, the test of the stacking
// (MDIFrames.StackInTheOrderMadeUnderTheFramesKeptOnTop) says so.
static void AddToArea(QMdiArea* area, QMdiSubWindow* sub) {
  for (QObject* o : area->viewport()->children())
    if (auto* s = qobject_cast<QMdiSubWindow*>(o); s && (s->windowFlags() & Qt::WindowStaysOnTopHint)) {
      area->addSubWindow(sub);
      return;
    }
  sub->overrideWindowFlags(sub->windowFlags() | Qt::WindowStaysOnTopHint);
  area->addSubWindow(sub);
  sub->overrideWindowFlags(sub->windowFlags() & ~Qt::WindowStaysOnTopHint);
  if (QMenu* menu = sub->systemMenu())
    for (QAction* a : menu->actions())
      if (a->isCheckable()) a->setChecked(false);
}

// ------------------------------------------------------------ MDI

TMDIClient::TMDIClient(TModule* module) : TWindow(nullptr, nullptr, module, Kind::MDIClient) {}
TMDIClient::~TMDIClient() = default;
TMDIChild* TMDIClient::GetActiveMDIChild() const {
  if (active_ && active_->IsWindow()) return active_;
  return nullptr;
}
std::vector<TMDIChild*> TMDIClient::GetChildren() const {
  std::vector<TMDIChild*> r;
  for (TWindow* c : Children())
    if (auto* m = dynamic_cast<TMDIChild*>(c)) r.push_back(m);
  return r;
}
std::vector<TMDIChild*> TMDIClient::ListedChildren() const {
  std::vector<TMDIChild*> r;
  for (TMDIChild* c : GetChildren())
    if (c->IsWindow() && c->IsWindowVisible()) r.push_back(c);
  return r;
}
std::string TMDIClient::ListedText(int index, const std::string& title) {
  std::string text = (index < 9 ? "&" : "") + std::to_string(index + 1) + " ";
  for (char ch : title) {
    if (ch == '&') text += '&';  // shown as it stands, not as a mnemonic
    text += ch;
  }
  return text;
}
void TMDIClient::ActivateListed(TMDIChild* child) {
  if (!child || !child->IsWindow()) return;
  if (child->IsIconic()) child->Restore();
  child->Activate();
  child->BringWindowToTop();
}
void TMDIClient::ActivateNext(bool forward) {
  const std::vector<TMDIChild*> listed = ListedChildren();
  if (listed.empty()) return;
  const auto at = std::find(listed.begin(), listed.end(), GetActiveMDIChild());
  const size_t n = listed.size();
  size_t next = 0;
  if (at != listed.end()) next = (size_t(at - listed.begin()) + (forward ? 1 : n - 1)) % n;
  listed[next]->Activate();
  listed[next]->BringWindowToTop();
}
QMdiArea* AreaOf(const TMDIClient* c) { return c->GetImpl() ? qobject_cast<QMdiArea*>(c->GetImpl()->widget.data()) : nullptr; }
// Cascade: every frame shown and not an icon gets one size, each one a
// title bar lower and further right than the frame under it, the one used
// last on top. The size is three quarters of the client area, less where
// that lets every frame into one run, but not below half of it; a frame that
// would leave the area then starts a new run from the top.
void TMDIClient::CascadeChildren() {
  auto* a = AreaOf(this);
  if (!a) return;
  const QSize area = a->viewport()->size();
  std::vector<QMdiSubWindow*> frames;
  for (QMdiSubWindow* s : a->subWindowList(QMdiArea::ActivationHistoryOrder))
    if (s->isVisible() && !s->isMinimized()) frames.push_back(s);
  if (frames.empty() || area.isEmpty()) return;
  QStyleOptionTitleBar bar;
  bar.initFrom(frames.front());
  const int step = std::max(frames.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frames.front()), 16);
  const int spread = step * int(frames.size() - 1);
  const QSize common(std::max(std::min(area.width() * 3 / 4, area.width() - spread), area.width() / 2),
                     std::max(std::min(area.height() * 3 / 4, area.height() - spread), area.height() / 2));
  int run = 0, x = 0, y = 0;
  for (QMdiSubWindow* s : frames) {
    if (s->isMaximized()) s->showNormal();
    const QSize size = common.expandedTo(s->minimumSizeHint()).boundedTo(area);
    if (y + size.height() > area.height()) {
      run = (run + 1) * step + size.width() > area.width() ? 0 : run + 1;
      x = run * step;
      y = 0;
    }
    if (x + size.width() > area.width()) x = 0;
    s->setGeometry(x, y, size.width(), size.height());
    s->raise();
    x += step;
    y += step;
  }
}
void TMDIClient::TileChildren(bool) { if (auto* a = AreaOf(this)) a->tileSubWindows(); }
void TMDIClient::ArrangeIcons() {
  auto* a = AreaOf(this);
  if (!a) return;
  int x = 0;
  for (QMdiSubWindow* s : a->subWindowList())
    if (s->isMinimized()) { s->move(x, a->height() - s->height()); x += s->width(); }
}
bool TMDIClient::CloseChildren() {
  for (TMDIChild* c : GetChildren())
    if (c->IsWindow() && !c->CanClose()) return false;
  for (TMDIChild* c : GetChildren()) c->Destroy();
  return true;
}
TFrameWindow* TMDIClient::GetFrame() const { return dynamic_cast<TFrameWindow*>(GetParent()); }
TResult TMDIClient::WindowProc(uint msg, TParam1 wp, TParam2 lp) {
  if (msg == WM_MDIACTIVATE) {
    if (auto* ch = dynamic_cast<TMDIChild*>(reinterpret_cast<TWindow*>(wp))) ch->Activate();
    return 0;
  }
  if (msg == WM_MDIGETACTIVE) return TResult(GetActiveMDIChild());
  if (msg == WM_MDICASCADE) { CascadeChildren(); return 0; }
  if (msg == WM_MDITILE) { TileChildren(); return 0; }
  if (msg == WM_MDIICONARRANGE) { ArrangeIcons(); return 0; }
  return TWindow::WindowProc(msg, wp, lp);
}

TMDIChild::TMDIChild(TMDIClient& parent, const char* title, TWindow* clientWnd, bool, TModule* module)
    : TFrameWindow(&parent, title, nullptr, module, Kind::MDIChild) {
  Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  if (!clientWnd) clientWnd = new TWindow(nullptr);
  SetClientWindow(clientWnd);
}
TMDIChild::~TMDIChild() {
  if (TMDIClient* c = dynamic_cast<TMDIClient*>(GetParent())) {
    auto* f = dynamic_cast<TDecoratedMDIFrame*>(c->GetParent());
    if (c->active_ == this) {
      c->active_ = nullptr;
      if (f) f->MergeChildMenu(nullptr);
    }
    if (f && f->GetStatusBar()) f->GetStatusBar()->ChildGone(this);
  }
  Destroy();
}
// The keys go to the active child, whichever way it became active: a focus
// left in another child of the area or in the area itself goes into this
// child. A focus outside the area (a dialog, the menu bar) stays where it is.
static void TakeFocusInto(QMdiSubWindow* sub) {
  QMdiArea* area = sub->mdiArea();
  QWidget* focus = QApplication::focusWidget();
  if (!area || (focus && sub->isAncestorOf(focus))) return;
  if (focus && focus != sub && focus != area && !area->isAncestorOf(focus)) return;
  PassFocusIn(sub);
}

void TMDIChild::Activate() {
  if (!IsWindow()) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(GetImpl()->widget.data());
  TMDIClient* c = GetMDIClient();
  if (sub && c) {
    if (!sub->isVisible()) sub->show();
    if (auto* a = AreaOf(c)) a->setActiveSubWindow(sub);
    if (c->active_ != this) {
      TMDIChild* before = c->active_;
      c->active_ = this;
      if (auto* f = dynamic_cast<TDecoratedMDIFrame*>(c->GetParent())) {
        f->MergeChildMenu(this);
        if (TStatusBar* sb = f->GetStatusBar()) sb->ActiveChildChanged(this);
      }
      // The child that was active learns that it is no longer, then this one
      // that it is: wParam the child left, lParam the child activated.
      const TParam1 left = reinterpret_cast<TParam1>(static_cast<TWindow*>(before));
      const TParam2 activated = reinterpret_cast<TParam2>(static_cast<TWindow*>(this));
      if (before && before->IsWindow()) before->SendMessage(WM_MDIACTIVATE, left, activated);
      if (c->active_ == this) SendMessage(WM_MDIACTIVATE, left, activated);
    }
    if (c->active_ == this && IsWindow()) TakeFocusInto(sub);
  }
}
TResult TMDIChild::WindowProc(uint msg, TParam1 wp, TParam2 lp) {
  TResult r = TFrameWindow::WindowProc(msg, wp, lp);
  if (msg == WM_MDIACTIVATE && GetClientWindow()) GetClientWindow()->SendMessage(msg, wp, lp);
  return r;
}
void TMDIChild::Minimize() { if (IsWindow()) GetImpl()->widget->showMinimized(); }
void TMDIChild::Maximize() { if (IsWindow()) GetImpl()->widget->showMaximized(); }
void TMDIChild::Restore() { if (IsWindow()) GetImpl()->widget->showNormal(); }
void TMDIChild::EvClose() {
  TMDIClient* c = GetMDIClient();
  if (!CanClose()) return;
  Destroy();
  if (auto* f = c ? dynamic_cast<TDecoratedMDIFrame*>(c->GetParent()) : nullptr)
    if (TStatusBar* sb = f->GetStatusBar()) sb->ChildGone(this);
  if (c && c->active_ == this) {
    c->active_ = nullptr;
    if (auto* a = AreaOf(c)) {
      if (QMdiSubWindow* s = a->currentSubWindow())
        if (auto* ch = dynamic_cast<TMDIChild*>(TWindow::FromNative(s))) { ch->Activate(); return; }
    }
    if (auto* f = dynamic_cast<TDecoratedMDIFrame*>(c->GetParent())) f->MergeChildMenu(nullptr);
  }
}

QWidget* MakeMDIClientNative(TMDIClient* c, QWidget* parent) {
  if (!dynamic_cast<TFrameIconsStyle*>(QApplication::style())) QApplication::setStyle(new TFrameIconsStyle);
  auto* area = new QMdiArea(parent);
  area->setBackground(QColor(128, 128, 128));
  area->viewport()->installEventFilter(new TPlaceAgainOnResize(area));
  area->installEventFilter(new TLightActiveChild(c, area));
  QObject::connect(area, &QMdiArea::subWindowActivated, area, [c](QMdiSubWindow* s) {
    if (!s) return;
    if (auto* ch = dynamic_cast<TMDIChild*>(TWindow::FromNative(s))) {
      if (c->GetActiveMDIChild() != ch) ch->Activate();
    }
  });
  QObject::connect(qApp, &QApplication::focusChanged, area, [](QWidget*, QWidget* now) { KeepLastKeys(now); });
  if (auto* mw = qobject_cast<QMainWindow*>(parent)) mw->setCentralWidget(area);
  return area;
}

QWidget* MakeMDIChildNative(TMDIChild* ch) {
  auto* client = dynamic_cast<TMDIClient*>(ch->GetParent());
  QMdiArea* area = client ? AreaOf(client) : nullptr;
  auto* sub = new TSubWindow(ch);
  // A frame whose place the program gives is added at no size: the area's
  // own placer, which weighs the new frame against every frame already
  // shown, has nothing to place then. It is placed right after.
  const bool given = ch->Attr.W > 0 && ch->Attr.H > 0;
  if (given) sub->resize(0, 0);
  if (area) AddToArea(area, sub);
  ch->GetImpl()->widget = sub;  // for the placement; Create sets it again
  if (given) PlaceMDIChild(ch);
  else sub->resize(400, 300);
  ch->GetImpl()->container = sub;
  // The client window's widget becomes the frame's inside when it is made.
  QObject::connect(sub, &QObject::destroyed, sub, [] {});
  return sub;
}
