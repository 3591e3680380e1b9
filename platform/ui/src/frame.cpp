#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "frame.h"
#include "profile.h"
#include "resource.h"
#include "uiprivate.h"

// ------------------------------------------------------------ menus

static void FillFromTemplate(TMenu& m, const std::vector<TMenuItemTemplate>& items);

TMenu::TMenu() = default;
TMenu::TMenu(TResId id) {
  if (const TMenuTemplate* t = FindMenu(id)) FillFromTemplate(*this, t->Items);
}
TMenu::~TMenu() = default;

static void FillFromTemplate(TMenu& m, const std::vector<TMenuItemTemplate>& items) {
  for (const auto& it : items) {
    if (!it.Text) m.AppendMenu(MF_SEPARATOR);
    else if (!it.Popup.empty() || it.Id == -1) {
      auto p = std::make_shared<TPopupMenu>();
      FillFromTemplate(*p, it.Popup);
      m.AppendPopup(p, it.Text);
    } else m.AppendMenu(MF_STRING, it.Id, it.Text);
  }
}

static unsigned g_menuVersion = 0;
unsigned TMenu::Version() const { return version_; }
bool TMenu::AppendMenu(uint flags, int id, const char* text) {
  items_.push_back({text ? text : "", (flags & MF_SEPARATOR) ? 0 : id, flags, nullptr});
  version_ = ++g_menuVersion;
  return true;
}
bool TMenu::AppendPopup(std::shared_ptr<TPopupMenu> popup, const char* text) {
  items_.push_back({text ? text : "", 0, MF_POPUP, std::move(popup)});
  version_ = ++g_menuVersion;
  return true;
}
bool TMenu::InsertMenu(int pos, uint flags, int id, const char* text) {
  if (pos < 0 || pos > int(items_.size())) pos = int(items_.size());
  items_.insert(items_.begin() + pos, Item{text ? text : "", (flags & MF_SEPARATOR) ? 0 : id, flags, nullptr});
  version_ = ++g_menuVersion;
  return true;
}
bool TMenu::DeleteMenu(int idOrPos, uint flags) {
  if (flags & MF_BYPOSITION) {
    if (idOrPos < 0 || idOrPos >= int(items_.size())) return false;
    items_.erase(items_.begin() + idOrPos);
    version_ = ++g_menuVersion;
    return true;
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].Id == idOrPos && !(items_[i].Flags & MF_POPUP)) {
      items_.erase(items_.begin() + long(i));
      version_ = ++g_menuVersion;
      return true;
    }
    if (items_[i].Popup && items_[i].Popup->DeleteMenu(idOrPos, flags)) return true;
  }
  return false;
}
TMenu::Item* TMenu::FindItem(int id) {
  for (auto& it : items_) {
    if (it.Id == id && !(it.Flags & (MF_POPUP | MF_SEPARATOR))) return &it;
    if (it.Popup)
      if (Item* f = it.Popup->FindItem(id)) return f;
  }
  return nullptr;
}
bool TMenu::ModifyMenu(int id, uint flags, int newId, const char* text) {
  Item* it = FindItem(id);
  if (!it) return false;
  it->Id = newId;
  it->Flags = flags;
  it->Text = text ? text : "";
  version_ = ++g_menuVersion;
  return true;
}
bool TMenu::EnableMenuItem(int id, uint flags) {
  Item* it = FindItem(id);
  if (!it) return false;
  it->Flags = (it->Flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return true;
}
bool TMenu::CheckMenuItem(int id, uint flags) {
  Item* it = FindItem(id);
  if (!it) return false;
  it->Flags = (it->Flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return true;
}
int TMenu::GetMenuState(int id) const {
  Item* it = const_cast<TMenu*>(this)->FindItem(id);
  return it ? int(it->Flags) : -1;
}
int TMenu::GetMenuString(int id, char* buf, int size) const {
  Item* it = const_cast<TMenu*>(this)->FindItem(id);
  if (!it || !buf || size <= 0) return 0;
  std::strncpy(buf, it->Text.c_str(), size_t(size - 1));
  buf[size - 1] = 0;
  return int(std::strlen(buf));
}
int TMenu::GetMenuItemID(int pos) const {
  if (pos < 0 || pos >= int(items_.size())) return -1;
  return (items_[pos].Flags & MF_POPUP) ? -1 : items_[pos].Id;
}
std::shared_ptr<TPopupMenu> TMenu::GetSubMenu(int pos) const {
  if (pos < 0 || pos >= int(items_.size())) return nullptr;
  return items_[pos].Popup;
}

TMenuDescr::TMenuDescr() = default;
TMenuDescr::TMenuDescr(TResId id, int fg, int eg, int cg, int og, int wg, int hg) : TMenu(id) {
  groups_[0] = fg; groups_[1] = eg; groups_[2] = cg; groups_[3] = og; groups_[4] = wg; groups_[5] = hg;
}
std::shared_ptr<TMenu> TMenuDescr::Merge(const TMenuDescr* child) const {
  auto m = std::make_shared<TMenu>();
  int mine = 0, theirs = 0;
  for (int g = 0; g < NumGroups; ++g) {
    bool useChild = child && child->groups_[g] > 0;
    if (useChild) {
      for (int k = 0; k < child->groups_[g] && theirs + k < int(child->items_.size()); ++k)
        m->items_.push_back(child->items_[size_t(theirs + k)]);
    } else {
      for (int k = 0; k < groups_[g] && mine + k < int(items_.size()); ++k) m->items_.push_back(items_[size_t(mine + k)]);
    }
    mine += groups_[g];
    if (child) theirs += child->groups_[g];
  }
  m->version_ = ++g_menuVersion;
  return m;
}

// ------------------------------------------------------------ the Qt side of menus

static TDecoratedMDIFrame* MainFrame() {
  TApplication* app = TApplication::Current();
  return app ? dynamic_cast<TDecoratedMDIFrame*>(app->GetMainWindow()) : nullptr;
}

// Where a command of the main menu, a button or a key starts its road: the
// window with the keyboard focus when it lies in a child frame of the MDI
// client (or, in a plain frame, anywhere in the frame), else the active
// child, else the client. The main frame, its bars and the client itself
// hold the focus while the user is in the menu bar and after a menu is left
// with Esc; the commands of the work do not live there.
static TWindow* RouteStart(TFrameWindow* frame) {
  if (!frame) return nullptr;
  auto* mdi = dynamic_cast<TDecoratedMDIFrame*>(frame);
  TWindow* area = mdi && mdi->GetMDIClient() ? static_cast<TWindow*>(mdi->GetMDIClient()) : frame;
  TWindow* focus = TWindow::GetFocus();
  if (focus && frame->IsWindow() && (focus != area || area == frame)) {
    for (TWindow* w = focus; w; w = w->GetParent())
      if (w == area) return focus;
  }
  if (mdi) {
    if (TMDIClient* c = mdi->GetMDIClient()) {
      if (TMDIChild* ch = c->GetActiveMDIChild()) return ch->GetClientWindow() ? ch->GetClientWindow() : ch;
      return c;
    }
  }
  return frame;
}

static std::map<const TPopupMenu*, QMenu*>& NativeMenus() {
  static std::map<const TPopupMenu*, QMenu*> m;
  return m;
}

static void FillQMenu(QMenu* qm, TPopupMenu* pm, TWindow* routeOwner);
static void AddWindowList(QMenu* qm, TMDIClient& client);

// The status bar shows the hint of the command under the pointer while the
// pointer is over it; the text that was there comes back afterwards.
static void ShowHint(int id) {
  if (TDecoratedMDIFrame* f = MainFrame())
    if (TStatusBar* sb = f->GetStatusBar()) {
      const char* h = FindString(id);
      sb->SetHintText(h ? h : "");
    }
}
static void EndHint() {
  if (TDecoratedMDIFrame* f = MainFrame())
    if (TStatusBar* sb = f->GetStatusBar()) sb->SetHintText(nullptr);
}

class TEndHintOnLeave : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Leave) EndHint();
    return false;
  }
};

void* TPopupMenu::Native() const {
  auto& nm = NativeMenus();
  auto it = nm.find(this);
  if (it != nm.end()) return it->second;
  auto* qm = new QMenu();
  nm[this] = qm;
  auto* self = const_cast<TPopupMenu*>(this);
  QObject::connect(qm, &QMenu::aboutToShow, qm, [qm, self] { FillQMenu(qm, self, nullptr); });
  QObject::connect(qm, &QMenu::aboutToHide, qm, [] { EndHint(); });
  FillQMenu(qm, self, nullptr);
  return qm;
}

static void FillQMenu(QMenu* qm, TPopupMenu* pm, TWindow* routeOwner) {
  qm->clear();
  TDecoratedMDIFrame* frame = MainFrame();
  TWindow* start = routeOwner ? routeOwner : RouteStart(frame);
  for (int i = 0; i < pm->GetMenuItemCount(); ++i) {
    const TMenu::Item& it = pm->GetItem(i);
    if (it.Flags & MF_SEPARATOR) { qm->addSeparator(); continue; }
    if (it.Popup) {
      QMenu* sub = static_cast<QMenu*>(it.Popup->Native());
      sub->setTitle(MenuText(it.Text.c_str()));
      qm->addMenu(sub);
      continue;
    }
    // An item without a text (a recent-files entry not yet used) keeps its
    // place and command in the menu but is not shown: it would be an empty
    // band. A separator it leaves at the end goes with it (Qt hides it).
    if (it.Text.empty()) continue;
    QString text = MenuText(it.Text.c_str());
    QAction* a = qm->addAction(text);
    int id = it.Id;
    bool enabled = !(it.Flags & (MF_GRAYED | MF_DISABLED));
    if (start) {
      TCommandEnabler ce(id);
      start->RouteCommandEnable(ce);
      enabled = ce.IsEnabled();
      if (ce.GetCheck() >= 0) { a->setCheckable(true); a->setChecked(ce.GetCheck() == 1); }
      if (ce.HasText()) a->setText(MenuText(ce.GetText().c_str()));
    }
    if (it.Flags & MF_CHECKED) { a->setCheckable(true); a->setChecked(true); }
    a->setEnabled(enabled);
    QObject::connect(a, &QAction::hovered, a, [id] { ShowHint(id); });
    // A tracked popup names its choice (TrackPopupMenu routes it); a menu
    // of the bar routes its own.
    if (routeOwner) {
      a->setData(id);
      continue;
    }
    QObject::connect(a, &QAction::triggered, a, [id] {
      if (TWindow* s = RouteStart(MainFrame())) s->RouteCommand(id);
    });
  }
  if (!routeOwner && frame && frame->GetMDIClient() && pm->FindItem(24361)) AddWindowList(qm, *frame->GetMDIClient());
}

static void AddWindowList(QMenu* qm, TMDIClient& client) {
  const std::vector<TMDIChild*> children = client.ListedChildren();
  if (children.empty()) return;
  qm->addSeparator();
  TMDIChild* active = client.GetActiveMDIChild();
  for (size_t i = 0; i < children.size(); ++i) {
    QAction* a = qm->addAction(MenuText(TMDIClient::ListedText(int(i), children[i]->GetCaption()).c_str()));
    a->setCheckable(true);
    a->setChecked(children[i] == active);
    // The child is looked up again when chosen: it may be gone by then.
    QPointer<QWidget> native = children[i]->GetImpl()->widget;
    QObject::connect(a, &QAction::triggered, a, [native] {
      TDecoratedMDIFrame* f = MainFrame();
      TMDIClient* c = f ? f->GetMDIClient() : nullptr;
      if (!c || !native) return;
      for (TMDIChild* ch : c->ListedChildren())
        if (ch->GetImpl()->widget == native) c->ActivateListed(ch);
    });
  }
}

int TPopupMenu::TrackPopupMenu(uint, TPoint screen, int, TWindow& owner, const TRect*) {
  TPopupMenuRequest what{this, screen, &owner};
  ModalRequest r;
  r.kind = ModalKind::PopupMenu;
  r.object = &what;
  r.owner = &owner;
  int id = RunModal(r);
  if (id == 0) return 0;
  Item* it = FindItem(id);
  if (!it || it->Popup || (it->Flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) return 0;
  owner.RouteCommand(id);
  return id;
}

int RunQtPopupMenu(ModalRequest& r) {
  auto* what = static_cast<TPopupMenuRequest*>(r.object);
  if (!what || !what->Menu || !what->Owner) return 0;
  QMenu qm;
  FillQMenu(&qm, what->Menu, what->Owner);
  QAction* chosen = qm.exec(QPoint(what->Screen.x, what->Screen.y));
  EndHint();
  return chosen && chosen->isEnabled() ? chosen->data().toInt() : 0;
}

// ------------------------------------------------------------ frames

class TMainWindowWidget : public QMainWindow {
 public:
  explicit TMainWindowWidget(TWindow* owner) : owner_(owner) {}
  TWindow* owner_;
  // The window takes the place it was left at, or the size of a first
  // start; a place the program gives it is its own business.
  bool fitsScreen = false;
  void PlacedByProgram() {
    fitsScreen = false;
    fitClock_.invalidate();
  }
 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    owner_->SendMessage(WM_CLOSE);
  }
  // The whole frame, the window system's decorations included, goes on the
  // screen: when the window is shown, and when it comes back from being
  // maximised. The decorations are known only once the window manager has
  // put its frame around the window, and the place it restores a window to
  // comes after the window hears that it is no longer maximised; nothing
  // tells the window when. So for a short while the window keeps itself on
  // the screen, looking a few times a second and after each move.
  void showEvent(QShowEvent* e) override {
    QMainWindow::showEvent(e);
    StartFitting();
  }
  void changeEvent(QEvent* e) override {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(e);
    if ((change->oldState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
      StartFitting();
  }
  void moveEvent(QMoveEvent* e) override {
    QMainWindow::moveEvent(e);
    FitOnScreen();
  }
  void resizeEvent(QResizeEvent* e) override {
    QMainWindow::resizeEvent(e);
    FitOnScreen();
  }

 private:
  static constexpr int FittingMillis = 2000, LookEvery = 100;
  void StartFitting() {
    if (!fitsScreen) return;
    fitClock_.start();
    const int chain = ++chain_;
    Look(chain);
  }
  void Look(int chain) {
    if (chain != chain_ || !fitClock_.isValid() || fitClock_.elapsed() > FittingMillis) return;
    FitOnScreen();
    QTimer::singleShot(LookEvery, this, [this, chain] { Look(chain); });
  }
  void FitOnScreen() {
    if (!fitClock_.isValid() || fitClock_.elapsed() > FittingMillis || !isVisible() ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
      return;
    QScreen* where = screen();
    if (!where) return;
    const QRect outer = frameGeometry(), inner = geometry();
    const QMargins decorations(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                               outer.bottom() - inner.bottom());
    const QRect want = FrameOnScreen(inner, decorations, where->availableGeometry());
    if (want == inner) return;
    resize(want.size());
    move(want.topLeft() - QPoint(decorations.left(), decorations.top()));
  }
  QElapsedTimer fitClock_;
  int chain_ = 0;
};

void PlacedByProgram(TWindow* frame) {
  if (auto* mw = dynamic_cast<TMainWindowWidget*>(frame->GetImpl()->widget.data())) mw->PlacedByProgram();
}

class TSubWindow : public QMdiSubWindow {
 public:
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
    if (owner_ && owner_->IsWindow()) owner_->SendMessage(WM_CLOSE);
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

// The client area of the MDI client in the coordinates of its frames; before
// the client is laid out on the screen, the screen itself.
static QRect ChildArea(QMdiSubWindow* sub) {
  QMdiArea* area = sub->mdiArea();
  if (area && area->isVisible() && !area->viewport()->size().isEmpty())
    return QRect(QPoint(0, 0), area->viewport()->size());
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? QRect(QPoint(0, 0), screen->availableSize()) : QRect();
}

static QRect KeepInside(const QRect& want, const QRect& area, QSize least) {
  if (area.isEmpty()) return want;
  least = least.boundedTo(area.size());
  int w = std::clamp(want.width(), least.width(), area.width());
  int h = std::clamp(want.height(), least.height(), area.height());
  int x = std::clamp(want.x(), area.left(), area.left() + area.width() - w);
  int y = std::clamp(want.y(), area.top(), area.top() + area.height() - h);
  return QRect(x, y, w, h);
}

QRect FrameOnScreen(const QRect& inner, const QMargins& decorations, const QRect& free) {
  if (free.isEmpty()) return inner;
  const QRect outer = inner.marginsAdded(decorations);
  const QRect fitted = KeepInside(outer, free, QSize(0, 0));
  return fitted.marginsRemoved(decorations);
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
  explicit TLightActiveChild(TMDIClient* client) : client_(client) {}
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

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* clientWnd, bool, TModule* module)
    : TFrameWindow(parent, title, clientWnd, module, Kind::Frame) {}
TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* clientWnd, TModule* module, Kind kind)
    : TWindow(parent, title, module, kind) {
  Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  if (clientWnd) SetClientWindow(clientWnd);
}
TFrameWindow::~TFrameWindow() = default;
TWindow* TFrameWindow::SetClientWindow(TWindow* c) {
  TWindow* old = client_;
  client_ = c;
  if (c) c->SetParent(this);
  return old;
}
bool TFrameWindow::AssignMenu(TResId id) {
  Attr.Menu = id;
  if (!menuDescr_) menuDescr_ = std::make_unique<TMenuDescr>(id, 0, 0, 0, 0, 0, 0);
  if (auto* d = dynamic_cast<TDecoratedMDIFrame*>(this)) d->MergeChildMenu(d->GetMDIClient() ? d->GetMDIClient()->GetActiveMDIChild() : nullptr);
  return true;
}
void TFrameWindow::SetMenuDescr(const TMenuDescr& descr) {
  menuDescr_ = std::make_unique<TMenuDescr>(descr);
  if (auto* d = dynamic_cast<TDecoratedMDIFrame*>(this)) d->MergeChildMenu(d->GetMDIClient() ? d->GetMDIClient()->GetActiveMDIChild() : nullptr);
  else if (auto* ch = dynamic_cast<TMDIChild*>(this)) {
    if (TDecoratedMDIFrame* f = MainFrame())
      if (f->GetMDIClient() && f->GetMDIClient()->GetActiveMDIChild() == ch) f->MergeChildMenu(ch);
  }
}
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
void TFrameWindow::DrawMenuBar() {
  if (auto* d = dynamic_cast<TDecoratedMDIFrame*>(this)) d->MergeChildMenu(d->GetMDIClient() ? d->GetMDIClient()->GetActiveMDIChild() : nullptr);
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
static QMdiArea* AreaOf(const TMDIClient* c) { return c->GetImpl() ? qobject_cast<QMdiArea*>(c->GetImpl()->widget.data()) : nullptr; }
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

// ------------------------------------------------------------ gadgets and bars

TButtonGadget::TButtonGadget(TResId bitmapId, int commandId, TType type, bool enabled, TState state, bool)
    : TGadget(commandId), bitmap_(bitmapId), type_(type), enabled_(enabled), state_(state) {}
TButtonGadget::~TButtonGadget() = default;
TButtonGadget::TState TButtonGadget::GetButtonState() const {
  if (auto* a = static_cast<QAction*>(native_)) return a->isChecked() ? Down : Up;
  return state_;
}
void TButtonGadget::SetButtonState(TState s) {
  state_ = s;
  if (auto* a = static_cast<QAction*>(native_)) {
    if (!a->isCheckable()) return;
    if (QActionGroup* g = a->actionGroup(); g && s == Up) {
      g->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
      a->setChecked(false);
    } else a->setChecked(s == Down);
  }
}
bool TButtonGadget::IsEnabled() const {
  if (auto* a = static_cast<QAction*>(native_)) return a->isEnabled();
  return enabled_;
}
void TButtonGadget::SetEnabled(bool e) {
  enabled_ = e;
  if (auto* a = static_cast<QAction*>(native_)) a->setEnabled(e);
}
TTextGadget::TTextGadget(int id, TBorderStyle, int, const char* text) : TGadget(id), text_(text ? text : "") {}
void TTextGadget::SetText(const char* t) {
  text_ = t ? t : "";
  if (auto* l = static_cast<QLabel*>(native_)) l->setText(Q(text_));
}

TGadgetWindow::TGadgetWindow(TWindow* parent, TFont* font, TModule* module)
    : TWindow(parent, nullptr, module, Kind::Bar) {
  if (font) gadgetFont_.reset(font);
}
TGadgetWindow::~TGadgetWindow() = default;
void TGadgetWindow::Insert(TGadget& g) { gadgets_.emplace_back(&g); }
TGadget* TGadgetWindow::GadgetWithId(int id) const {
  for (auto& g : gadgets_)
    if (g->GetId() == id && !dynamic_cast<TSeparatorGadget*>(g.get())) return g.get();
  return nullptr;
}
void TGadgetWindow::IdleAction() {
  if (!IsWindow()) {
    // The bar's widget went with its frame: its actions and labels with it.
    for (auto& g : gadgets_) {
      if (auto* b = dynamic_cast<TButtonGadget*>(g.get())) b->SetNative(nullptr);
      if (auto* t = dynamic_cast<TTextGadget*>(g.get())) t->SetNative(nullptr);
    }
  }
  TWindow* start = RouteStart(MainFrame());
  if (!start) return;
  for (auto& g : gadgets_) {
    auto* b = dynamic_cast<TButtonGadget*>(g.get());
    if (!b || b->GetType() != TButtonGadget::Command) continue;
    TCommandEnabler ce(b->GetId());
    start->RouteCommandEnable(ce);
    b->SetEnabled(ce.IsEnabled());
  }
}
TControlBar::TControlBar(TWindow* parent, TTileDirection, TFont* font, TModule* module)
    : TGadgetWindow(parent, font, module) {}
TStatusBar::TStatusBar(TWindow* parent, TGadget::TBorderStyle, uint modes, TFont* font, TModule* module)
    : TGadgetWindow(parent, font, module), modes_(modes) {}
void TStatusBar::SetText(const char* t) {
  text_ = t ? t : "";
  hinting_ = false;
  auto* frame = dynamic_cast<TDecoratedMDIFrame*>(GetParent());
  textOwner_ = frame && frame->GetMDIClient() ? frame->GetMDIClient()->GetActiveMDIChild() : nullptr;
  Show();
}
void TStatusBar::ActiveChildChanged(const TWindow* active) {
  if (!textOwner_ || active == textOwner_) return;
  text_.clear();
  textOwner_ = nullptr;
  Show();
}
void TStatusBar::ChildGone(const TWindow* child) {
  if (child != textOwner_) return;
  text_.clear();
  textOwner_ = nullptr;
  Show();
}
void TStatusBar::SetHintText(const char* hint) {
  hinting_ = hint != nullptr;
  hint_ = hint ? hint : "";
  Show();
}
void TStatusBar::Show() {
  if (IsWindow())
    if (auto* sb = qobject_cast<QStatusBar*>(GetImpl()->widget.data())) {
      if (auto* l = sb->findChild<QLabel*>("message")) l->setText(Q(GetShownText()));
    }
}
std::string TStatusBar::GetText() const { return text_; }

// ------------------------------------------------------------ the decorated frame

TDecoratedMDIFrame::TDecoratedMDIFrame(const char* title, TResId menuResId, TMDIClient& client, bool track, TModule* module)
    : TFrameWindow(nullptr, title, nullptr, module, Kind::DecoratedMDIFrame), trackMenu_(track) {
  SetClientWindow(&client);
  if (menuResId) {
    Attr.Menu = menuResId;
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
TDecoratedMDIFrame::~TDecoratedMDIFrame() { Destroy(); }

void TDecoratedMDIFrame::Insert(TWindow& decoration, TLocation) {
  decoration.SetParent(this);
  if (auto* sb = dynamic_cast<TStatusBar*>(&decoration)) status_ = sb;
  if (auto* cb = dynamic_cast<TControlBar*>(&decoration)) control_ = cb;
}

static void BuildMenuBar(QMenuBar* bar, const TMenu& m) {
  bar->clear();
  for (int i = 0; i < m.GetMenuItemCount(); ++i) {
    const TMenu::Item& it = m.GetItem(i);
    if (it.Popup) {
      auto* qm = static_cast<QMenu*>(it.Popup->Native());
      qm->setTitle(MenuText(it.Text.c_str()));
      bar->addMenu(qm);
    } else if (!(it.Flags & MF_SEPARATOR)) {
      int id = it.Id;
      QAction* a = bar->addAction(MenuText(it.Text.c_str()));
      QObject::connect(a, &QAction::triggered, a, [id] {
        if (TWindow* s = RouteStart(MainFrame())) s->RouteCommand(id);
      });
    }
  }
}

void TDecoratedMDIFrame::MergeChildMenu(TMDIChild* child) {
  if (!menuDescr_) return;
  merged_ = menuDescr_->Merge(child ? child->GetMenuDescr() : nullptr);
  if (IsWindow())
    if (auto* mw = qobject_cast<QMainWindow*>(GetImpl()->widget.data())) BuildMenuBar(mw->menuBar(), *merged_);
}

void TDecoratedMDIFrame::UpdateCommandStates() {
  if (control_) control_->IdleAction();
}

bool TDecoratedMDIFrame::TranslateAccelerator(uint vk, uint mods) {
  const TAccelTable* t = FindAccelerators(Attr.AccelTable);
  if (!t) return false;
  for (const auto& e : t->Entries) {
    if (e.Key == vk && (e.Flags & (FSHIFT | FCONTROL | FALT)) == (mods & (FSHIFT | FCONTROL | FALT))) {
      TWindow* s = RouteStart(this);
      TCommandEnabler ce(e.Command);
      if (s) s->RouteCommandEnable(ce);
      if (s && ce.IsEnabled()) s->RouteCommand(e.Command);
      return true;
    }
  }
  return false;
}

// ------------------------------------------------------------ native widgets of frames and bars

static QPixmap ButtonPixmap(int id) {
  TBitmap b(id);
  if (b.IsNull()) {
    QPixmap p(20, 20);
    p.fill(Qt::lightGray);
    return p;
  }
  return QPixmap::fromImage(b.GetImpl()->image);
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

// The layer's own settings: the kept placements of frames.
static const char* const PlacementFile = "windows.ini";

// A kept rectangle on the screen it lies on (else the main screen): no
// larger than the screen's free area, and inside it.
static QRect OnScreen(const QRect& kept) {
  QScreen* screen = QGuiApplication::screenAt(kept.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return kept;
  return KeepInside(kept, screen->availableGeometry(), QSize(0, 0));
}

// False when nothing was kept.
static bool RestorePlacement(TDecoratedMDIFrame* f, QMainWindow* mw) {
  const char* section = f->KeptPlacement().c_str();
  auto read = [section](const char* key) { return GetPrivateProfileInt(section, key, 0, PlacementFile); };
  const QRect kept(read("X"), read("Y"), read("Width"), read("Height"));
  if (kept.width() <= 0 || kept.height() <= 0) return false;
  mw->setGeometry(OnScreen(kept));
  if (read("Maximized")) mw->setWindowState(Qt::WindowMaximized);
  return true;
}

void KeepFramePlacement(TWindow* w) {
  auto* f = dynamic_cast<TDecoratedMDIFrame*>(w);
  if (!f || f->KeptPlacement().empty() || !f->IsWindow()) return;
  const QWidget* mw = f->GetImpl()->widget;
  // A frame closed while minimised comes back as it stood before.
  const QRect normal = mw->normalGeometry().isValid() ? mw->normalGeometry() : mw->geometry();
  const char* section = f->KeptPlacement().c_str();
  auto write = [section](const char* key, int value) {
    WritePrivateProfileString(section, key, std::to_string(value).c_str(), PlacementFile);
  };
  write("X", normal.x());
  write("Y", normal.y());
  write("Width", normal.width());
  write("Height", normal.height());
  write("Maximized", (mw->windowState() & Qt::WindowMaximized) ? 1 : 0);
}

// The area puts a frame it is given on top of the others, under those that
// stay on top, and finds these by looking every frame up in its list of
// frames: the square of the frames open for each frame added, most of the
// time of opening a work with hundreds of windows. A frame that stays on top
// itself is put on top without that search. While no frame of the area stays
// on top the order comes out the same, so a new frame carries the mark for
// the moment it is added and leaves it at once; its system menu's item for
// it goes back unchecked.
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

QWidget* MakeFrameNative(TWindow* w, QWidget* parent) {
  if (auto* f = dynamic_cast<TDecoratedMDIFrame*>(w)) {
    auto* mw = new TMainWindowWidget(f);
    const bool given = f->Attr.W > 0 && f->Attr.H > 0;
    mw->resize(given ? f->Attr.W : 1024, given ? f->Attr.H : 720);
    mw->fitsScreen = !given;
    if (!f->KeptPlacement().empty() && RestorePlacement(f, mw)) mw->fitsScreen = true;
    return mw;
  }
  if (auto* c = dynamic_cast<TMDIClient*>(w)) {
    if (!dynamic_cast<TFrameIconsStyle*>(QApplication::style())) QApplication::setStyle(new TFrameIconsStyle);
    auto* area = new QMdiArea(parent);
    area->setBackground(QColor(128, 128, 128));
    area->viewport()->installEventFilter(new TPlaceAgainOnResize(area));
    area->installEventFilter(new TLightActiveChild(c));
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [c](QMdiSubWindow* s) {
      if (!s) return;
      if (auto* ch = dynamic_cast<TMDIChild*>(TWindow::FromNative(s))) {
        if (c->GetActiveMDIChild() != ch) ch->Activate();
      }
    });
    if (auto* mw = qobject_cast<QMainWindow*>(parent)) mw->setCentralWidget(area);
    return area;
  }
  if (auto* ch = dynamic_cast<TMDIChild*>(w)) {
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
  if (auto* sb = dynamic_cast<TStatusBar*>(w)) {
    auto* mw = qobject_cast<QMainWindow*>(parent ? parent->window() : nullptr);
    auto* bar = new QStatusBar(parent);
    auto* msg = new QLabel(bar);
    msg->setObjectName("message");
    msg->setText(Q(sb->GetText()));
    bar->addWidget(msg, 1);
    for (uint mode : {uint(TStatusBar::CapsLock), uint(TStatusBar::NumLock)}) {
      if (!(sb->ModeIndicators() & mode)) continue;
      auto* l = new QLabel(mode == TStatusBar::CapsLock ? "CAPS" : "NUM", bar);
      l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      l->setEnabled(false);
      bar->addPermanentWidget(l);
    }
    QFont f = bar->font();
    f.setPointSize(10);
    bar->setFont(f);
    if (mw) mw->setStatusBar(bar);
    return bar;
  }
  if (auto* cb = dynamic_cast<TControlBar*>(w)) {
    auto* mw = qobject_cast<QMainWindow*>(parent ? parent->window() : nullptr);
    auto* tb = new QToolBar(parent);
    // The main window's context menu names the bar it shows or hides.
    tb->setWindowTitle(Q("Панель инструментов"));
    tb->setMovable(false);
    tb->installEventFilter(new TEndHintOnLeave(tb));
    tb->setIconSize(QSize(20, 20));
    QActionGroup* group = nullptr;
    for (auto& g : cb->Gadgets()) {
      if (auto* sep = dynamic_cast<TSeparatorGadget*>(g.get())) {
        auto* spacer = new QWidget(tb);
        spacer->setFixedWidth(sep->Size());
        tb->addWidget(spacer);
        group = nullptr;
        continue;
      }
      auto* b = dynamic_cast<TButtonGadget*>(g.get());
      if (!b) continue;
      int id = b->GetId();
      QAction* a = tb->addAction(QIcon(ButtonPixmap(b->BitmapId())), QString());
      const char* hint = FindString(id);
      a->setToolTip(Q(hint ? hint : ""));
      a->setEnabled(b->IsEnabled());
      if (b->GetType() == TButtonGadget::Exclusive) {
        a->setCheckable(true);
        a->setEnabled(true);
        if (!group) { group = new QActionGroup(tb); group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional); }
        group->addAction(a);
      }
      b->SetNative(a);
      QObject::connect(a, &QAction::hovered, a, [id] { ShowHint(id); });
      // The hint ends as the command starts: a dialog it opens takes the
      // pointer, and the bar would not hear the pointer leave.
      QObject::connect(a, &QAction::triggered, a, [id] {
        EndHint();
        if (TWindow* s = RouteStart(MainFrame())) s->RouteCommand(id);
      });
    }
    if (mw) mw->addToolBar(Qt::TopToolBarArea, tb);
    // Idle time: the command buttons follow their enablers. The timer goes
    // with the tool bar; the bar object may go first (its widget is then
    // released and deleted later), so each tick asks whether the widget
    // still belongs to the bar.
    auto* t = new QTimer(tb);
    QObject::connect(t, &QTimer::timeout, tb, [cb, tb, t] {
      if (tb->property("orvwin").value<void*>() != static_cast<TWindow*>(cb)) { t->stop(); return; }
      cb->IdleAction();
    });
    t->start(250);
    return tb;
  }
  return nullptr;
}

// After a frame's widget exists: the menu of a decorated frame, the client of an MDI child.
void FinishFrameNative(TWindow* w) {
  if (auto* f = dynamic_cast<TDecoratedMDIFrame*>(w)) {
    f->MergeChildMenu(f->GetMDIClient() ? f->GetMDIClient()->GetActiveMDIChild() : nullptr);
  }
}
