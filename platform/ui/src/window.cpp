#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QWindow>
#include <QPixmap>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTranslator>
#include <QVariant>
#include <QWheelEvent>
#include <algorithm>
#include <clocale>
#include <cstring>
#include <exception>

#include "codepage.h"
#include "dialog.h"
#include "frame.h"
#include "resource.h"
#include "uiprivate.h"

// ------------------------------------------------------------ tables

bool TEventHandler::EvCommand(int id) {
  auto it = commands_.find(id);
  if (it == commands_.end()) return false;
  auto fn = it->second;  // the handler may replace its own entry
  fn();
  return true;
}

bool TEventHandler::EvCommandEnable(TCommandEnabler& ce) {
  auto e = enablers_.find(ce.GetId());
  if (e != enablers_.end()) {
    auto fn = e->second;
    fn(ce);
    ce.MarkHandled();
    return true;
  }
  if (commands_.count(ce.GetId())) {
    ce.Enable(true);
    return true;
  }
  return false;
}

const TEventHandler::MessageFn* TEventHandler::FindMessage(uint msg) const {
  auto it = messages_.find(msg);
  return it == messages_.end() ? nullptr : &it->second;
}

// ------------------------------------------------------------ module

TModule::TModule(const char* name) : name_(name ? name : "") {}
TModule::~TModule() = default;
int TModule::LoadString(int id, char* buf, int size) const {
  if (!buf || size <= 0) return 0;
  const char* s = FindString(id);
  if (!s) { buf[0] = 0; return 0; }
  std::strncpy(buf, s, size_t(size - 1));
  buf[size - 1] = 0;
  return int(std::strlen(buf));
}
std::string TModule::LoadString(int id) const {
  const char* s = FindString(id);
  return s ? s : "";
}

QString MenuText(const char* cp1251) { return Q(cp1251); }

// ------------------------------------------------------------ key codes

static uint VirtualKey(const QKeyEvent* e) {
  int k = e->key();
  bool pad = e->modifiers() & Qt::KeypadModifier;
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return VK_F1 + uint(k - Qt::Key_F1);
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return uint(k);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return pad ? VK_NUMPAD0 + uint(k - Qt::Key_0) : uint(k);
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Plus: return pad ? uint(VK_ADD) : 0xBBu;
    case Qt::Key_Minus: return pad ? uint(VK_SUBTRACT) : 0xBDu;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Slash: return pad ? uint(VK_DIVIDE) : 0xBFu;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    default: return 0;
  }
}

static uint8 KeyModifiers(Qt::KeyboardModifiers m) {
  uint8 f = 0;
  if (m & Qt::ShiftModifier) f |= FSHIFT;
  if (m & Qt::ControlModifier) f |= FCONTROL;
  if (m & Qt::AltModifier) f |= FALT;
  return f;
}

short GetKeyState(int vk) {
  Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  switch (vk) {
    case VK_SHIFT: return (m & Qt::ShiftModifier) ? short(0x8000) : short(0);
    case VK_CONTROL: return (m & Qt::ControlModifier) ? short(0x8000) : short(0);
    case VK_MENU: return (m & Qt::AltModifier) ? short(0x8000) : short(0);
    default: return 0;
  }
}

static uint MouseKeys(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  uint k = 0;
  if (b & Qt::LeftButton) k |= MK_LBUTTON;
  if (b & Qt::RightButton) k |= MK_RBUTTON;
  if (b & Qt::MiddleButton) k |= MK_MBUTTON;
  if (m & Qt::ShiftModifier) k |= MK_SHIFT;
  if (m & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

// ------------------------------------------------------------ the painted surface

class TSurfaceWidget : public QWidget {
 public:
  TSurfaceWidget(TWindow* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
  }
  TWindow* owner_;

 protected:
  TWindowImpl* I() const { return owner_ ? owner_->GetImpl() : nullptr; }
  // A destroyed window's widget lives on until its deletion comes round, and
  // its window may be gone by then: once its window is destroyed (owner_
  // cleared) it hears nothing more of what its window would be told.
  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::Resize:
      case QEvent::Paint:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Enter:
      case QEvent::Leave:
      case QEvent::Wheel:
      case QEvent::FocusIn:
      case QEvent::FocusOut:
      case QEvent::Close:
        if (!owner_) return true;
        break;
      default:
        break;
    }
    return QWidget::event(e);
  }
  void paintEvent(QPaintEvent* e) override {
    if (!I()) return;
    I()->EnsureSurface(e->rect());
    I()->PaintDirty();
    QPainter p(this);
    p.drawImage(I()->surfaceAt, I()->surface);
  }
  // The retained picture exists only while the window is visible.
  void hideEvent(QHideEvent*) override {
    if (I()) I()->ReleaseSurface();
  }
  void resizeEvent(QResizeEvent* e) override {
    if (!I()) return;
    I()->dirty = QRegion(rect());
    I()->erase = true;
    // The client area is this surface, also inside a box with scroll bars.
    QWidget* own = I()->widget;
    if (!own || own == this || own == parentWidget())
      owner_->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(e->size().width(), e->size().height()));
  }
  void keyPressEvent(QKeyEvent* e) override {
    uint vk = VirtualKey(e);
    bool alt = e->modifiers() & Qt::AltModifier;
    if (vk) owner_->SendMessage(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1);
    if (!owner_ || !owner_->GetImpl()) return;  // the window went away
    int ch = -1;
    bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (ctrl && !alt && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) ch = e->key() - Qt::Key_A + 1;
    else if (vk == VK_RETURN) ch = 13;
    else if (vk == VK_TAB) ch = 9;
    else if (vk == VK_ESCAPE) ch = 27;
    else if (vk == VK_BACK) ch = 8;
    else if (!alt && !e->text().isEmpty() && e->text()[0].isPrint()) {
      std::string b = A(e->text().left(1));
      if (!b.empty()) ch = static_cast<unsigned char>(b[0]);
    }
    if (ch >= 0) owner_->SendMessage(alt ? WM_SYSCHAR : WM_CHAR, uint(ch), 1);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (uint vk = VirtualKey(e)) owner_->SendMessage(WM_KEYUP, vk, 1);
  }
  void Mouse(uint msg, QMouseEvent* e) {
    QPoint p = e->position().toPoint();
    owner_->SendMessage(msg, MouseKeys(e->buttons(), e->modifiers()), MAKELPARAM(p.x(), p.y()));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) Mouse(WM_LBUTTONDOWN, e);
    else if (e->button() == Qt::RightButton) Mouse(WM_RBUTTONDOWN, e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) Mouse(WM_LBUTTONUP, e);
    else if (e->button() == Qt::RightButton) Mouse(WM_RBUTTONUP, e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    Mouse(I() && I()->wantDblClk ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, e);
  }
  // The window hears once that the pointer left it: when Qt says so, or,
  // while a pressed button keeps the moves here, at the first move outside.
  void mouseMoveEvent(QMouseEvent* e) override {
    if (rect().contains(e->position().toPoint())) inside_ = true;
    else if (!Left()) return;
    Mouse(WM_MOUSEMOVE, e);
  }
  void enterEvent(QEnterEvent*) override { inside_ = true; }
  void leaveEvent(QEvent*) override { Left(); }
  // False when the window went away on hearing it.
  bool Left() {
    if (!inside_) return true;
    inside_ = false;
    QPointer<QWidget> self(this);
    owner_->SendMessage(WM_MOUSELEAVE);
    return self && I();
  }
  bool inside_ = false;
  void wheelEvent(QWheelEvent* e) override {
    int delta = e->angleDelta().y();
    if (delta == 0) { e->ignore(); return; }
    QPoint g = e->globalPosition().toPoint();
    owner_->SendMessage(WM_MOUSEWHEEL, TParam1(MakeWheelParam(MouseKeys(e->buttons(), e->modifiers()), delta)),
                        MAKELPARAM(g.x(), g.y()));
  }
  static uint32 MakeWheelParam(uint keys, int delta) {
    return uint32(uint16(keys)) | (uint32(uint16(std::clamp(delta, -32768, 32767))) << 16);
  }
  void focusInEvent(QFocusEvent*) override { owner_->SendMessage(WM_SETFOCUS, 0, 0); }
  void focusOutEvent(QFocusEvent*) override { owner_->SendMessage(WM_KILLFOCUS, 0, 0); }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    // The surface may sit in a box with scroll bars: the box is the window.
    if (TWindow::FromNative(this) == owner_) owner_->SendMessage(WM_CLOSE);
  }
  bool focusNextPrevChild(bool) override { return false; }  // Tab is a key for our windows
};

// A window with its own scroll bars: the surface sits beside them.
class TScrolledBox : public QWidget {
 public:
  TScrolledBox(TWindow* owner, QWidget* parent, bool h, bool v) : QWidget(parent) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(0);
    surface = new TSurfaceWidget(owner, this);
    g->addWidget(surface, 0, 0);
    for (int bar = 0; bar < 2; ++bar) {
      if (!(bar == 0 ? h : v)) continue;
      auto* sb = new QScrollBar(bar == 0 ? Qt::Horizontal : Qt::Vertical, this);
      (bar == 0 ? hbar : vbar) = sb;
      g->addWidget(sb, bar == 0 ? 1 : 0, bar == 0 ? 0 : 1);
      uint msg = bar == 0 ? WM_HSCROLL : WM_VSCROLL;
      QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [owner, sb, msg, bar](int action) {
        uint code = SB_ENDSCROLL;
        switch (action) {
          case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
          case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
          case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
          case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
          case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
          case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
          case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
          default: return;
        }
        // The message carries 16 bits of the thumb's place; the window reads
        // the whole of it with GetScrollInfo (nTrackPos).
        int pos = sb->sliderPosition();
        owner->GetImpl()->scrollTrack[bar] = pos;
        owner->SendMessage(msg, MAKELPARAM(int(code), pos), 0);
        // The window decides where the bar stands (SetScrollPos).
        if (code != SB_THUMBTRACK && owner->GetImpl()->widget)
          sb->setSliderPosition(owner->GetScrollPos(bar == 0 ? SB_HORZ : SB_VERT));
      });
      QObject::connect(sb, &QAbstractSlider::sliderReleased, sb, [owner, sb, msg, bar] {
        owner->GetImpl()->scrollTrack[bar] = sb->sliderPosition();
        owner->SendMessage(msg, MAKELPARAM(SB_THUMBPOSITION, sb->sliderPosition()), 0);
      });
    }
  }
  TSurfaceWidget* surface;
  QScrollBar* hbar = nullptr;
  QScrollBar* vbar = nullptr;
};

static QWidget* SurfaceOf(TWindowImpl* i) {
  if (!i || !i->widget) return nullptr;
  if (auto* box = dynamic_cast<TScrolledBox*>(i->widget.data())) return box->surface;
  return i->widget;
}

QRect TWindowImpl::SurfaceRect() const {
  return surface.isNull() ? QRect() : QRect(surfaceAt, surface.size());
}

// The retained picture covers the part of the window that can be seen: the
// window clipped by its parents and less what covers it. Painting a part that
// was not retained (it was covered, or outside the client area) asks the
// window to paint it anew.
void TWindowImpl::EnsureSurface(const QRect& also) {
  QWidget* s = SurfaceOf(this);
  QRect want;
  if (s && s->isVisible()) want = (s->visibleRegion().boundingRect() | also) & s->rect();
  const QRect have = SurfaceRect();
  if (want == have) return;
  if (want.isEmpty()) {
    ReleaseSurface();
    return;
  }
  QImage n(want.size(), QImage::Format_RGB32);
  n.fill(QC(background));
  if (!surface.isNull()) {
    QPainter p(&n);
    p.drawImage(have.topLeft() - want.topLeft(), surface);
  }
  dirty += QRegion(want).subtracted(QRegion(have));
  surface = n;
  surfaceAt = want.topLeft();
}

void TWindowImpl::ReleaseSurface() {
  surface = QImage();
  surfaceAt = QPoint();
}

void TWindowImpl::PaintDirty() {
  if (dirty.isEmpty() || !redraw) return;
  EnsureSurface();
  // What is not retained is painted when it comes into view.
  QRect b = dirty.boundingRect() & SurfaceRect();
  bool er = erase;
  dirty = QRegion();
  erase = false;
  if (b.isEmpty()) return;
  TPaintDC dc(*owner);
  dc.GetImpl()->baseClip = b;
  dc.GetImpl()->hasBaseClip = true;
  if (er) {
    QPainter p(&surface);
    p.fillRect(b.translated(-surfaceAt), QC(background));
  }
  TRect r(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
  if (owner->Scroller) owner->Scroller->BeginView(dc, r);
  owner->Paint(dc, er, r);
}

QWidget* TWindowImpl::ContainerOf(TWindow* w) {
  if (!w || !w->GetImpl()) return nullptr;
  TWindowImpl* i = w->GetImpl();
  if (i->container) return i->container;
  if (auto* s = SurfaceOf(i)) return s;
  return i->widget;
}

// ------------------------------------------------------------ TWindow

TWindow::TWindow(TWindow* parent, const char* title, TModule* module)
    : TWindow(parent, title, module, Kind::Plain) {}

TWindow::TWindow(TWindow* parent, const char* title, TModule* module, Kind kind)
    : kind_(kind), title_(title ? title : ""), parent_(nullptr), module_(module),
      impl_(std::make_unique<TWindowImpl>()) {
  impl_->owner = this;
  SetParent(parent);
}

TWindow::~TWindow() {
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    parent_ = nullptr;
  }
  for (auto& [id, t] : impl_->timers) delete t;
  impl_->timers.clear();
  // Children objects go with their parent.
  while (!children_.empty()) delete children_.back();
  if (impl_->widget) {
    impl_->widget->setProperty("orvwin", QVariant());
    QWidget* w = impl_->widget;
    impl_->widget = nullptr;
    delete w;
  }
  delete Scroller;
}

void TWindow::SetParent(TWindow* parent) {
  if (parent_ == parent) return;
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (impl_->widget && parent_ && kind_ != Kind::MDIChild && kind_ != Kind::Dialog && kind_ != Kind::DecoratedMDIFrame) {
    if (QWidget* c = TWindowImpl::ContainerOf(parent_)) impl_->widget->setParent(c);
  }
}

TWindow* TWindow::ChildWithId(int id) const {
  for (TWindow* c : children_)
    if (c->Attr.Id == id) return c;
  return nullptr;
}

TApplication* TWindow::GetApplication() const { return TApplication::Current(); }

bool TWindow::IsWindow() const { return impl_ && impl_->widget; }

TWindow* TWindow::FromNative(void* widget) {
  for (auto* w = static_cast<QWidget*>(widget); w; w = w->parentWidget()) {
    QVariant v = w->property("orvwin");
    if (v.isValid()) return static_cast<TWindow*>(v.value<void*>());
  }
  return nullptr;
}

QWidget* MakeNativeWidget(TWindow* w, QWidget* parent);  // controls, frames: frame.cpp / dialog.cpp
void FinishFrameNative(TWindow* w);
int QtModalBackend(ModalRequest& r);

bool TWindow::Create() {
  if (IsWindow()) return true;
  EnsureLayerInstalled();
  QWidget* pw = parent_ ? TWindowImpl::ContainerOf(parent_) : nullptr;
  QWidget* w = MakeNativeWidget(this, pw);
  if (!w) {
    bool h = Attr.Style & WS_HSCROLL, v = Attr.Style & WS_VSCROLL;
    if (h || v) w = new TScrolledBox(this, pw, h, v);
    else w = new TSurfaceWidget(this, pw);
    if (!pw) {
      // A top-level window of its own (a popup like the splash).
      if (Attr.Style & WS_POPUP) w->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
      if (Attr.ExStyle & WS_EX_TOPMOST) w->setWindowFlag(Qt::WindowStaysOnTopHint);
    }
  }
  impl_->widget = w;
  w->setProperty("orvwin", QVariant::fromValue<void*>(this));
  if (!title_.empty() && kind_ != Kind::MDIChild) w->setWindowTitle(Q(title_));
  if (font_) w->setFont(FontFromLogFont(font_->GetObject(), 1.0));
  if (Attr.W > 0 && Attr.H > 0 && kind_ != Kind::MDIChild) w->setGeometry(Attr.X, Attr.Y, Attr.W, Attr.H);
  if (Attr.Style & WS_DISABLED) w->setEnabled(false);
  impl_->dirty = QRegion(SurfaceOf(impl_.get())->rect());
  impl_->erase = true;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(pw); sub && parent_ && parent_->kind_ == Kind::MDIChild) sub->setWidget(w);
  SetupWindow();
  if (!IsWindow()) return false;
  FinishFrameNative(this);
  if (kind_ == Kind::MDIChild) {
    if (Attr.Style & WS_VISIBLE) {
      w->show();
      KeepMDIChildInside(this);
      static_cast<TMDIChild*>(this)->Activate();
    }
    // A frame's title bar measures its title anew at every change of the
    // frame's parent, size and state, and a frame goes through dozens of them
    // while it is made and shown: most of the time of making one. It gets
    // its title when it stands.
    if (!title_.empty()) w->setWindowTitle(Q(title_));
  } else if ((Attr.Style & WS_VISIBLE) && kind_ != Kind::Dialog) {
    w->show();
  }
  return true;
}

void TWindow::SetupWindow() {
  // Children not yet on the screen are made now, in their order.
  auto kids = children_;
  for (TWindow* c : kids)
    if (!c->IsWindow() && kind_ != Kind::Dialog) c->Create();
}

void TWindow::CleanupWindow() {}

// A window that has gone takes no input. Its widget (and those of its
// children) stays, hidden, until the event loop deletes it, and may still
// hold the keyboard focus or have a key or a click queued for it: from now
// on none of its widgets tells its window anything (their signals are
// blocked, also those a widget sends of its own accord, as a button's click
// that a mnemonic set off comes a moment after its key), and the
// application's filter drops every key and click meant for one of them
// (Forsaken). The mark lies on the window's widget and on every window
// (a dialog, a list's popup) inside it at that moment; a box raised later,
// while the window goes (from its WM_DESTROY), is a window of its own and
// takes its keys. Every way a window goes passes here, or deletes its
// widget at once.
static const char* const kForsaken = "orvgone";
static void Forsake(QWidget* w) {
  w->setProperty(kForsaken, true);
  w->blockSignals(true);
  for (QWidget* c : w->findChildren<QWidget*>()) {
    c->blockSignals(true);
    if (c->isWindow()) c->setProperty(kForsaken, true);
  }
}
static bool Forsaken(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (w->property(kForsaken).toBool()) return true;
    if (w->isWindow()) return false;
  }
  return false;
}

void TWindow::Destroy(int) {
  if (!IsWindow() || impl_->destroying) return;
  impl_->destroying = true;
  for (TWindow* c : children_) c->CleanupWindow();
  CleanupWindow();
  if (GetCapture() == this) ReleaseCapture();
  WriteRememberedPlacement(this);
  QWidget* w = impl_->widget;
  impl_->widget = nullptr;
  impl_->container = nullptr;
  w->setProperty("orvwin", QVariant());
  // Children's widgets die with ours; forget them first.
  std::function<void(TWindow*)> forget = [&](TWindow* t) {
    for (TWindow* c : t->children_) {
      if (c->impl_->widget) c->impl_->widget->setProperty("orvwin", QVariant());
      c->impl_->widget = nullptr;
      c->impl_->container = nullptr;
      forget(c);
    }
  };
  forget(this);
  Forsake(w);
  SendMessage(WM_DESTROY);
  w->hide();
  if (auto* own = dynamic_cast<TSurfaceWidget*>(w)) own->owner_ = nullptr;
  for (QWidget* c : w->findChildren<QWidget*>())
    if (auto* s = dynamic_cast<TSurfaceWidget*>(c)) s->owner_ = nullptr;
  w->deleteLater();
  impl_->ReleaseSurface();
  impl_->destroying = false;
}

bool TWindow::CanClose() {
  for (TWindow* c : children_)
    if (c->IsWindow() && !c->CanClose()) return false;
  return true;
}

void TWindow::CloseWindow(int retVal) {
  if (CanClose()) Destroy(retVal);
}

void TWindow::TransferData(TTransferDirection dir) {
  if (!transferBuffer_) return;
  auto* p = static_cast<char*>(transferBuffer_);
  for (TWindow* c : children_) {
    if (!c->IsTransferEnabled()) continue;
    p += c->Transfer(p, dir);
  }
}

void TWindow::PostMessage(uint msg, TParam1 wp, TParam2 lp) {
  QPointer<QWidget> guard = impl_->widget;
  TWindow* self = this;
  QTimer::singleShot(0, QCoreApplication::instance(), [guard, self, msg, wp, lp] {
    if (LiveOwner(guard, self)) self->SendMessage(msg, wp, lp);
  });
}

TWindow* LiveOwner(QWidget* widget, TWindow* owner) {
  if (!widget || !owner || widget->property("orvwin").value<void*>() != owner) return nullptr;
  return owner;
}

// ------------------------------------------------------------ commands held

namespace {

struct THolds {
  struct Holder {
    const TCommandHold* hold;
    int depth;  // the turns of the loop the holder itself runs in
    std::function<void()> onClose;
  };
  std::vector<Holder> holders;
  // What came meanwhile, in its order, and the closes among it (a close
  // asked twice is kept once).
  std::vector<std::function<void()>> kept;
  std::vector<std::pair<const void*, TParam1>> closes;
  std::vector<int> closeCommands{CM_EXIT};
  int depth = 0;
};

THolds& Holds() {
  static THolds holds;
  return holds;
}

// Whether the present turn of the loop was entered from inside the
// outermost holder: what arrives now did not come from the holder itself.
bool FromLoopOfHold() {
  const THolds& h = Holds();
  return !h.holders.empty() && h.depth > h.holders.front().depth;
}

void Keep(bool close, const void* who, TParam1 wp, std::function<void()> again) {
  THolds& h = Holds();
  if (close) {
    const auto holders = h.holders;
    for (auto it = holders.rbegin(); it != holders.rend(); ++it)
      if (it->onClose) it->onClose();
    const std::pair<const void*, TParam1> key{who, wp};
    if (std::find(h.closes.begin(), h.closes.end(), key) != h.closes.end()) return;
    h.closes.push_back(key);
  }
  h.kept.push_back(std::move(again));
}

bool IsCloseCommand(int id) {
  const std::vector<int>& c = Holds().closeCommands;
  return std::find(c.begin(), c.end(), id) != c.end();
}

}  // namespace

TLoopTurn::TLoopTurn() { ++Holds().depth; }
TLoopTurn::~TLoopTurn() { --Holds().depth; }

TCommandHold::TCommandHold(std::function<void()> onClose) {
  Holds().holders.push_back({this, Holds().depth, std::move(onClose)});
}

TCommandHold::~TCommandHold() {
  THolds& h = Holds();
  for (auto it = h.holders.end(); it != h.holders.begin();)
    if ((--it)->hold == this) {
      h.holders.erase(it);
      break;
    }
  if (!h.holders.empty()) return;
  std::vector<std::function<void()>> kept = std::move(h.kept);
  h.kept.clear();
  h.closes.clear();
  // Each comes at a turn of the loop after the holder has returned to it.
  if (QCoreApplication* app = QCoreApplication::instance())
    for (std::function<void()>& again : kept) QTimer::singleShot(0, app, std::move(again));
}

void TCommandHold::CountsAsClose(int command) {
  if (!IsCloseCommand(command)) Holds().closeCommands.push_back(command);
}

bool KeepCommandForLater(int id, std::function<void()> again) {
  if (!FromLoopOfHold()) return false;
  Keep(IsCloseCommand(id), nullptr, TParam1(id), std::move(again));
  return true;
}

bool TWindowImpl::KeepForLater(TWindow* w, uint msg, TParam1 wp, TParam2 lp) {
  if (!FromLoopOfHold()) return false;
  if (msg == WM_CLOSE) {
    // Only the main window's close waits: a dialog's close is its answer
    // (the progress box's is "Стоп"), a child frame's only hides it.
    TApplication* app = TApplication::Current();
    if (!app || static_cast<TWindow*>(app->GetMainWindow()) != w) return false;
  } else {
    const HWND ctl = reinterpret_cast<HWND>(lp);
    if (ctl && ctl != w) return false;  // a control's notification
    for (const TWindow* p = w; p; p = p->parent_)
      if (p->kind_ == TWindow::Kind::Dialog) return false;  // a dialog's own command
  }
  const bool close = msg == WM_CLOSE || IsCloseCommand(int(wp & 0xFFFF));
  QPointer<QWidget> alive = w->impl_->widget;
  Keep(close, msg == WM_CLOSE ? static_cast<const void*>(w) : nullptr, msg == WM_CLOSE ? 0 : wp,
       [alive, w, msg, wp, lp] {
         if (LiveOwner(alive, w)) w->SendMessage(msg, wp, lp);
       });
  return true;
}

TResult TWindow::WindowProc(uint msg, TParam1 wp, TParam2 lp) {
  if ((msg == WM_COMMAND || msg == WM_CLOSE) && TWindowImpl::KeepForLater(this, msg, wp, lp)) return 0;
  if (const MessageFn* fn = FindMessage(msg)) {
    auto f = *fn;
    return f(wp, lp);
  }
  return DefWindowProc(msg, wp, lp);
}

static TPoint PointOf(TParam2 lp) { return {short(LOWORD(lp)), short(HIWORD(lp))}; }

TResult TWindow::DefWindowProc(uint msg, TParam1 wp, TParam2 lp) {
  switch (msg) {
    case WM_COMMAND: {
      int id = int(wp & 0xFFFF);
      uint code = uint((wp >> 16) & 0xFFFF);
      HWND ctl = reinterpret_cast<HWND>(lp);
      if (ctl && ctl != this) EvChildNotify(id, code, ctl);
      else RouteCommand(id);
      return 0;
    }
    case WM_PAINT:
      if (IsWindow()) {
        if (impl_->dirty.isEmpty()) Invalidate(true);
        UpdateWindow();
      }
      return 0;
    case WM_CLOSE: EvClose(); return 0;
    case WM_DESTROY: EvDestroy(); return 0;
    case WM_SIZE: EvSize(uint(wp), TSize(LOWORD(lp), HIWORD(lp))); return 0;
    case WM_MOVE: EvMove(PointOf(lp)); return 0;
    case WM_SETFOCUS: EvSetFocus(reinterpret_cast<HWND>(wp)); return 0;
    case WM_KILLFOCUS: EvKillFocus(reinterpret_cast<HWND>(wp)); return 0;
    case WM_KEYDOWN: EvKeyDown(uint(wp), uint(lp & 0xFFFF), uint(lp >> 16)); return 0;
    case WM_KEYUP: EvKeyUp(uint(wp), uint(lp & 0xFFFF), uint(lp >> 16)); return 0;
    case WM_SYSKEYDOWN: EvSysKeyDown(uint(wp), uint(lp & 0xFFFF), uint(lp >> 16)); return 0;
    case WM_CHAR: EvChar(uint(wp), uint(lp & 0xFFFF), uint(lp >> 16)); return 0;
    case WM_LBUTTONDOWN: EvLButtonDown(uint(wp), PointOf(lp)); return 0;
    case WM_LBUTTONUP: EvLButtonUp(uint(wp), PointOf(lp)); return 0;
    case WM_LBUTTONDBLCLK: EvLButtonDblClk(uint(wp), PointOf(lp)); return 0;
    case WM_RBUTTONDOWN: EvRButtonDown(uint(wp), PointOf(lp)); return 0;
    case WM_RBUTTONUP: EvRButtonUp(uint(wp), PointOf(lp)); return 0;
    case WM_MOUSEMOVE: EvMouseMove(uint(wp), PointOf(lp)); return 0;
    case WM_MOUSELEAVE: EvMouseLeave(); return 0;
    case WM_MOUSEWHEEL: EvMouseWheel(LOWORD(TParam2(wp)), short(HIWORD(TParam2(wp))), PointOf(lp)); return 0;
    case WM_HSCROLL: EvHScroll(LOWORD(TParam2(wp)), short(HIWORD(TParam2(wp))), reinterpret_cast<HWND>(lp)); return 0;
    case WM_VSCROLL: EvVScroll(LOWORD(TParam2(wp)), short(HIWORD(TParam2(wp))), reinterpret_cast<HWND>(lp)); return 0;
    case WM_SETFONT: EvSetFont(wp, lp != 0); return 0;
    case WM_GETFONT: return TResult(font_ ? font_->GetHandle() : 0);
    case WM_TIMER: EvTimer(uint(wp)); return 0;
    default: return 0;
  }
}

bool TWindow::RouteCommand(int id) {
  for (TWindow* w = this; w; w = w->parent_)
    if (w->EvCommand(id)) return true;
  if (TApplication* app = TApplication::Current()) return app->EvCommand(id);
  return false;
}

void TWindow::RouteCommandEnable(TCommandEnabler& ce) {
  for (TWindow* w = this; w; w = w->parent_)
    if (w->EvCommandEnable(ce)) return;
  if (TApplication* app = TApplication::Current())
    if (app->EvCommandEnable(ce)) return;
  ce.Enable(false);
}

void TWindow::Paint(TDC&, bool, TRect&) {}
void TWindow::EvSize(uint, const TSize&) {
  if (Scroller) Scroller->SetRange(Scroller->XRange, Scroller->YRange);
}
void TWindow::EvMove(const TPoint&) {}
void TWindow::EvSetFocus(HWND) {}
void TWindow::EvKillFocus(HWND) {}
void TWindow::EvClose() { CloseWindow(); }
void TWindow::EvDestroy() {}
void TWindow::EvKeyDown(uint, uint, uint) {}
void TWindow::EvKeyUp(uint, uint, uint) {}
void TWindow::EvSysKeyDown(uint, uint, uint) {}
void TWindow::EvChar(uint, uint, uint) {}
void TWindow::EvLButtonDown(uint, const TPoint&) { DefaultProcessing(); }
void TWindow::DefaultProcessing() {
  if (impl_) impl_->defaultProcessing = true;
}
void TWindow::EvLButtonUp(uint, const TPoint&) {}
void TWindow::EvLButtonDblClk(uint, const TPoint&) {}
void TWindow::EvRButtonDown(uint, const TPoint&) {}
void TWindow::EvRButtonUp(uint, const TPoint&) {}
void TWindow::EvMouseMove(uint, const TPoint&) {}
void TWindow::EvMouseLeave() {}
// As a window without a handler of its own: the wheel goes to the parent.
void TWindow::EvMouseWheel(uint keys, int delta, const TPoint& p) {
  if (parent_ && kind_ != Kind::MDIChild && kind_ != Kind::Dialog)
    parent_->SendMessage(WM_MOUSEWHEEL, TParam1(uint32(uint16(keys)) | (uint32(uint16(delta)) << 16)),
                         MAKELPARAM(p.x, p.y));
}
// A dragged thumb's place is taken whole, not from the message's 16 bits
// (unless the message, sent by the program, says another place).
static int ThumbOf(const TWindowImpl* i, int bar, uint code, uint pos) {
  if ((code == SB_THUMBTRACK || code == SB_THUMBPOSITION) && (uint(i->scrollTrack[bar]) & 0xFFFF) == (pos & 0xFFFF))
    return i->scrollTrack[bar];
  return int(short(pos));
}
void TWindow::EvHScroll(uint code, uint pos, HWND) { if (Scroller) Scroller->HScroll(code, ThumbOf(impl_.get(), SB_HORZ, code, pos)); }
void TWindow::EvVScroll(uint code, uint pos, HWND) { if (Scroller) Scroller->VScroll(code, ThumbOf(impl_.get(), SB_VERT, code, pos)); }
void TWindow::EvSetFont(TParam1 font, bool redraw) {
  font_ = TFont::FromHandle(font);
  if (IsWindow() && font_) impl_->widget->setFont(FontFromLogFont(font_->GetObject(), 1.0));
  if (redraw) Invalidate();
}
void TWindow::EvTimer(uint) {}
void TWindow::EvChildNotify(int id, uint code, HWND) {
  auto it = notify_.find({id, code});
  if (it != notify_.end()) { auto fn = it->second; fn(); return; }
  if (code == BN_CLICKED) RouteCommand(id);
}
void TWindow::Notify(int ctlId, uint code, std::function<void()> fn) { notify_[{ctlId, code}] = std::move(fn); }
void TWindow::WantDoubleClicks(bool want) { impl_->wantDblClk = want; }

void TWindow::SetCaption(const char* title) {
  title_ = title ? title : "";
  if (IsWindow()) {
    impl_->widget->setWindowTitle(Q(title_));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(impl_->widget.data())) sub->setWindowTitle(Q(title_));
  }
}
void TWindow::SetWindowText(const char* text) { SetCaption(text); }
int TWindow::GetWindowText(char* buf, int size) const {
  if (!buf || size <= 0) return 0;
  std::string t = title_;
  std::strncpy(buf, t.c_str(), size_t(size - 1));
  buf[size - 1] = 0;
  return int(std::strlen(buf));
}
int TWindow::GetWindowTextLength() const { return int(title_.size()); }

TRect TWindow::GetClientRect() const {
  QWidget* s = SurfaceOf(impl_.get());
  if (!s) return {};
  return {0, 0, s->width(), s->height()};
}
TRect TWindow::GetWindowRect() const {
  if (!IsWindow()) return {Attr.X, Attr.Y, Attr.X + Attr.W, Attr.Y + Attr.H};
  QRect g = impl_->widget->geometry();
  return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}
void TWindow::MoveWindow(int x, int y, int w, int h, bool) {
  Attr.X = x; Attr.Y = y; Attr.W = w; Attr.H = h;
  if (!IsWindow()) return;
  if (kind_ == Kind::MDIChild) {
    PlaceMDIChild(this);
    return;
  }
  if (kind_ == Kind::DecoratedMDIFrame) PlacedByProgram(this);
  impl_->widget->setGeometry(x, y, w, h);
}
bool TWindow::ShowWindow(int cmd) {
  if (!IsWindow()) return false;
  bool was = impl_->widget->isVisible();
  QWidget* w = impl_->widget;
  switch (cmd) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMINIMIZED: case SW_MINIMIZE: case SW_SHOWMINNOACTIVE: w->showMinimized(); break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      // A window shown as it is already shown stays as it is.
      if (!w->isVisible() || (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        w->showNormal();
      break;
    default: w->show(); break;
  }
  return was;
}
bool TWindow::IsWindowVisible() const { return IsWindow() && impl_->widget->isVisible(); }
bool TWindow::IsIconic() const { return IsWindow() && impl_->widget->isMinimized(); }
bool TWindow::IsZoomed() const { return IsWindow() && impl_->widget->isMaximized(); }
// A disabled top-level window takes no input, and its windows look as they
// did: the window system greys no child of it, nor repaints one. The
// application's filter drops the input meant for it.
static std::vector<QPointer<QWidget>>& BlockedTops() {
  static std::vector<QPointer<QWidget>> tops;
  return tops;
}
static bool InputBlocked(const QWidget* w) {
  auto& tops = BlockedTops();
  if (tops.empty()) return false;
  const QWidget* top = w->window();
  return std::find(tops.begin(), tops.end(), top) != tops.end();
}
bool TWindow::EnableWindow(bool enable) {
  if (!IsWindow()) return false;
  QWidget* w = impl_->widget;
  if (!w->isWindow()) {
    bool was = !w->isEnabled();
    w->setEnabled(enable);
    return was;
  }
  auto& tops = BlockedTops();
  tops.erase(std::remove(tops.begin(), tops.end(), nullptr), tops.end());
  const auto at = std::find(tops.begin(), tops.end(), w);
  const bool was = at != tops.end();
  if (enable && was) tops.erase(at);
  if (!enable && !was) tops.push_back(w);
  return was;
}
bool TWindow::IsWindowEnabled() const {
  if (!IsWindow()) return false;
  const QWidget* w = impl_->widget;
  return w->isWindow() ? !InputBlocked(w) && w->isEnabled() : w->isEnabled();
}
void TWindow::SetFocus() {
  if (QWidget* s = SurfaceOf(impl_.get())) s->setFocus(Qt::OtherFocusReason);
}
TWindow* TWindow::GetFocus() { return FromNative(QApplication::focusWidget()); }
static TWindow* g_capture = nullptr;
void TWindow::SetCapture() {
  if (QWidget* s = SurfaceOf(impl_.get())) { s->grabMouse(); g_capture = this; }
}
void TWindow::ReleaseCapture() {
  if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
  g_capture = nullptr;
}
TWindow* TWindow::GetCapture() { return g_capture; }
void TWindow::BringWindowToTop() { if (IsWindow()) impl_->widget->raise(); }
void TWindow::SetWindowFont(const TFont& font, bool redraw) { SendMessage(WM_SETFONT, font.GetHandle(), redraw); }
TPoint TWindow::ScreenToClient(TPoint p) const {
  QWidget* s = SurfaceOf(impl_.get());
  if (!s) return p;
  QPoint q = s->mapFromGlobal(QPoint(p.x, p.y));
  return {q.x(), q.y()};
}
TPoint TWindow::ClientToScreen(TPoint p) const {
  QWidget* s = SurfaceOf(impl_.get());
  if (!s) return p;
  QPoint q = s->mapToGlobal(QPoint(p.x, p.y));
  return {q.x(), q.y()};
}
void TWindow::SetBkgndColor(TColor c) { impl_->background = c; }
// A cursor of the program's own pictures: white is see-through, the hot
// spot is the picture's centre. The cross when there is no such picture.
static QCursor ResourceCursor(int id) {
  TBitmap picture{TResId(id)};
  if (picture.IsNull()) return QCursor(Qt::CrossCursor);
  QImage image = picture.GetImpl()->image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) image.setPixel(x, y, 0);
  return QCursor(QPixmap::fromImage(image), image.width() / 2, image.height() / 2);
}

void TWindow::SetCursor(int kind) {
  impl_->cursor = kind;
  QWidget* s = SurfaceOf(impl_.get());
  if (!s) return;
  switch (kind) {
    case CrossCursor: s->setCursor(Qt::CrossCursor); break;
    case WaitCursor: s->setCursor(Qt::WaitCursor); break;
    case IBeamCursor: s->setCursor(Qt::IBeamCursor); break;
    case SizeAllCursor: s->setCursor(Qt::SizeAllCursor); break;
    case ArrowCursor: s->setCursor(Qt::ArrowCursor); break;
    default: s->setCursor(ResourceCursor(kind)); break;
  }
}
int TWindow::GetCursor() const { return impl_->cursor; }

void TWindow::Invalidate(bool erase) {
  if (!IsWindow()) return;
  if (QWidget* s = SurfaceOf(impl_.get())) impl_->dirty = QRegion(s->rect());
  impl_->erase = impl_->erase || erase;
  if (QWidget* s = SurfaceOf(impl_.get())) s->update();
}
void TWindow::InvalidateRect(const TRect& r, bool erase) {
  if (!IsWindow()) return;
  TRect n = r.Normalized();
  impl_->dirty += QRect(n.left, n.top, n.Width(), n.Height());
  impl_->erase = impl_->erase || erase;
  if (QWidget* s = SurfaceOf(impl_.get())) s->update();
}
void TWindow::Validate() { impl_->dirty = QRegion(); }
void TWindow::UpdateWindow() {
  if (!IsWindow()) return;
  impl_->PaintDirty();
  if (QWidget* s = SurfaceOf(impl_.get())) s->repaint();
}
bool TWindow::ShowPainted(int limitMs) {
  if (!IsWindow() || !impl_->widget) return false;
  QWidget* top = impl_->widget->window();
  QElapsedTimer since;
  since.start();
  // Waiting for the window to be shown turns the message loop like a pump:
  // what arrives meanwhile is kept while a command holds the work.
  TLoopTurn turn;
  // A window the loop has painted once it was shown is not painted again.
  struct TPaintSeen : QObject {
    bool seen = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) seen = true;
      return false;
    }
  } painted;
  top->installEventFilter(&painted);
  for (;;) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QWindow* handle = top->windowHandle();
    if (top->isVisible() && handle && handle->isExposed()) {
      UpdateWindow();
      if (!painted.seen) top->repaint();
      top->removeEventFilter(&painted);
      return true;
    }
    if (since.elapsed() >= limitMs) {
      top->removeEventFilter(&painted);
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
}
void TWindow::SetRedraw(bool redraw) {
  impl_->redraw = redraw;
  if (redraw) Invalidate();
}
void TWindow::ScrollWindow(int dx, int dy, const TRect* scroll, const TRect* clip) {
  if (!IsWindow()) return;
  QWidget* s = SurfaceOf(impl_.get());
  if (!s) return;
  impl_->EnsureSurface();
  QRect area = scroll ? QRect(scroll->left, scroll->top, scroll->Width(), scroll->Height()) : s->rect();
  if (clip) area = area.intersected(QRect(clip->left, clip->top, clip->Width(), clip->Height()));
  // Only the retained part moves; whatever comes from outside it is painted.
  const QRect have = impl_->SurfaceRect();
  const QRect from = area & have;
  if (!from.isEmpty()) {
    QImage part = impl_->surface.copy(from.translated(-impl_->surfaceAt));
    QPainter p(&impl_->surface);
    p.translate(-impl_->surfaceAt);
    p.setClipRect(from);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(from.topLeft() + QPoint(dx, dy), part);
  }
  QRegion valid = QRegion(from.translated(dx, dy)).intersected(QRegion(area));
  impl_->dirty = impl_->dirty.translated(dx, dy);
  impl_->dirty += QRegion(area).subtracted(valid);
  impl_->erase = true;
  s->update();
}

size_t TWindow::RetainedBytes() const { return impl_ ? size_t(impl_->surface.sizeInBytes()) : 0; }

static QScrollBar* BarOf(TWindowImpl* i, int bar) {
  if (!i->widget) return nullptr;
  auto* box = dynamic_cast<TScrolledBox*>(i->widget.data());
  return box ? (bar == SB_HORZ ? box->hbar : box->vbar) : nullptr;
}
void TWindow::SetScrollRange(int bar, int minPos, int maxPos, bool) {
  impl_->scrollMin[bar & 1] = minPos;
  impl_->scrollMax[bar & 1] = maxPos;
  if (auto* sb = BarOf(impl_.get(), bar)) {
    QSignalBlocker b(sb);
    sb->setRange(minPos, maxPos);
  }
}
void TWindow::GetScrollRange(int bar, int& minPos, int& maxPos) const {
  minPos = impl_->scrollMin[bar & 1];
  maxPos = impl_->scrollMax[bar & 1];
}
int TWindow::SetScrollPos(int bar, int pos, bool) {
  int old = impl_->scrollPos[bar & 1];
  pos = std::clamp(pos, impl_->scrollMin[bar & 1], std::max(impl_->scrollMin[bar & 1], impl_->scrollMax[bar & 1]));
  impl_->scrollPos[bar & 1] = pos;
  impl_->scrollTrack[bar & 1] = pos;  // no thumb dragged: it stands at the position
  if (auto* sb = BarOf(impl_.get(), bar)) {
    QSignalBlocker b(sb);
    sb->setValue(pos);
  }
  return old;
}
int TWindow::GetScrollPos(int bar) const { return impl_->scrollPos[bar & 1]; }
bool TWindow::GetScrollInfo(int bar, SCROLLINFO& si) const {
  if (bar != SB_HORZ && bar != SB_VERT) return false;
  if (si.fMask & SIF_RANGE) { si.nMin = impl_->scrollMin[bar]; si.nMax = impl_->scrollMax[bar]; }
  if (si.fMask & SIF_PAGE) si.nPage = uint(std::max(0, impl_->scrollPage[bar]));
  if (si.fMask & SIF_POS) si.nPos = impl_->scrollPos[bar];
  if (si.fMask & SIF_TRACKPOS) si.nTrackPos = impl_->scrollTrack[bar];
  return true;
}
void TWindow::SetScrollPage(int bar, int page) {
  impl_->scrollPage[bar & 1] = page;
  if (auto* sb = BarOf(impl_.get(), bar)) sb->setPageStep(std::max(1, page));
}

bool TWindow::SetTimer(uint id, uint ms) {
  KillTimer(id);
  auto* t = new QTimer();
  t->setInterval(int(ms));
  TWindow* self = this;
  QObject::connect(t, &QTimer::timeout, t, [self, id] { self->SendMessage(WM_TIMER, id, 0); });
  t->start();
  impl_->timers[id] = t;
  return true;
}
bool TWindow::KillTimer(uint id) {
  auto it = impl_->timers.find(id);
  if (it == impl_->timers.end()) return false;
  delete it->second;
  impl_->timers.erase(it);
  return true;
}

int TWindow::MessageBox(const char* text, const char* caption, uint type) {
  return ::MessageBox(this, text, caption, type);
}

// ------------------------------------------------------------ contexts of windows

static void BindToWindow(TDC::Impl& i, TWindow& w) {
  TWindowImpl* wi = w.GetImpl();
  if (!wi || !wi->widget) return;
  wi->EnsureSurface();
  i.image = &wi->surface;
  i.imageAt = wi->surfaceAt;
  if (const TFont* f = w.GetWindowFont()) i.font = f->GetObject();
}

TClientDC::TClientDC(TWindow& window) : window_(window) {
  BindToWindow(*impl_, window);
  QPointer<QWidget> s = SurfaceOf(window.GetImpl());
  impl_->afterDraw = [s] { if (s) s->update(); };
}
TClientDC::~TClientDC() = default;
TPaintDC::TPaintDC(TWindow& window) { BindToWindow(*impl_, window); }
TPaintDC::~TPaintDC() = default;

// ------------------------------------------------------------ scroller

TScroller::TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange)
    : Window(window), XUnit(xUnit), YUnit(yUnit), XRange(xRange), YRange(yRange) {}
void TScroller::SetUnits(int x, int y) { XUnit = x; YUnit = y; }
void TScroller::SetRange(long x, long y) {
  XRange = x; YRange = y;
  if (Window) {
    Window->SetScrollRange(SB_HORZ, 0, int(XRange));
    Window->SetScrollRange(SB_VERT, 0, int(YRange));
  }
  ScrollTo(XPos, YPos);
}
void TScroller::ScrollTo(long x, long y) {
  x = std::clamp(x, 0L, std::max(0L, XRange));
  y = std::clamp(y, 0L, std::max(0L, YRange));
  if (x == XPos && y == YPos) return;
  long dx = x - XPos, dy = y - YPos;
  XPos = x; YPos = y;
  if (Window) {
    Window->SetScrollPos(SB_HORZ, int(XPos));
    Window->SetScrollPos(SB_VERT, int(YPos));
    Window->ScrollWindow(int(-dx * XUnit), int(-dy * YUnit));
  }
}
static long ScrollStep(uint code, long pos, int thumb, int line, int page, long range) {
  switch (code) {
    case SB_LINEUP: return pos - line;
    case SB_LINEDOWN: return pos + line;
    case SB_PAGEUP: return pos - page;
    case SB_PAGEDOWN: return pos + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return range;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: return thumb;
    default: return pos;
  }
}
void TScroller::HScroll(uint code, int thumb) { ScrollTo(ScrollStep(code, XPos, thumb, XLine, XPage, XRange), YPos); }
void TScroller::VScroll(uint code, int thumb) { ScrollTo(XPos, ScrollStep(code, YPos, thumb, YLine, YPage, YRange)); }
void TScroller::BeginView(TDC& dc, TRect& rect) const {
  TPoint o(int(XPos * XUnit), int(YPos * YUnit));
  dc.SetWindowOrg(o);
  rect.Offset(o.x, o.y);
}

// ------------------------------------------------------------ application

void KeepCNumberFormat() { std::setlocale(LC_NUMERIC, "C"); }

namespace {
// Our users read Russian: Qt's own dialogs (open, save, font, colour) and
// buttons speak it whatever the locale.
// Every catalogue Qt ships for the pieces we use: the meta catalogue and
// qtbase (dialogs, buttons, the file system model).
void SpeakRussian(QCoreApplication* app) {
  for (const char* name : {"qt_ru", "qtbase_ru"}) {
    auto* qt = new QTranslator(app);
    if (qt->load(QString::fromLatin1(name), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(qt);
    else
      delete qt;
  }
}
}  // namespace

namespace {
// Catches what escapes a handler: the loop ends and Run throws it on.
class TGuardedQApplication : public QApplication {
 public:
  TGuardedQApplication(int& argc, char** argv) : QApplication(argc, argv) {
    KeepCNumberFormat();
    SpeakRussian(this);
  }
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      if (!Pending) Pending = std::current_exception();
      QCoreApplication::exit(0);
      return false;
    }
  }
  std::exception_ptr Pending;
};

void ThrowPending() {
  auto* app = dynamic_cast<TGuardedQApplication*>(QCoreApplication::instance());
  if (!app || !app->Pending) return;
  std::exception_ptr e = app->Pending;
  app->Pending = nullptr;
  std::rethrow_exception(e);
}
}  // namespace

struct TQtApplicationImpl {
  int argc = 1;
  char* argv[2] = {nullptr, nullptr};
  std::string name;
  std::unique_ptr<QApplication> qapp;
};

TQtApplication::TQtApplication(const char* programName) : impl_(std::make_unique<TQtApplicationImpl>()) {
  impl_->name = programName && *programName ? programName : "orvena";
  impl_->argv[0] = impl_->name.data();
  if (!QApplication::instance()) impl_->qapp = std::make_unique<TGuardedQApplication>(impl_->argc, impl_->argv);
  else KeepCNumberFormat();
}
// What was left for the event loop to delete (the widgets of destroyed
// windows, the menus of their popups) goes before the application: a program
// that ends without returning to its loop leaves nothing behind.
TQtApplication::~TQtApplication() {
  if (impl_->qapp) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct TAppImpl {
  std::unique_ptr<QApplication> qapp;
  int argc = 1;
  char* argv[2] = {const_cast<char*>("orvena"), nullptr};
};

static TApplication* g_app = nullptr;

TApplication::TApplication(const char* name, int ac, char** av)
    : TModule(name), argc(ac), argv(av), impl_(std::make_unique<TAppImpl>()) {
  g_app = this;
  SetApplicationName(name ? name : "");
}
TApplication::~TApplication() {
  if (g_app == this) g_app = nullptr;
}
TApplication* TApplication::Current() { return g_app; }
void TApplication::InitMainWindow() {}
void TApplication::InitInstance() {
  if (mainWindow_) {
    mainWindow_->Create();
    // A frame made maximised from its kept placement stays so.
    if (nCmdShow != SW_SHOWNORMAL || !mainWindow_->IsZoomed()) mainWindow_->ShowWindow(nCmdShow);
  }
}
bool TApplication::CanClose() { return true; }
void TApplication::SetMainWindow(TFrameWindow* w) { mainWindow_ = w; }
int TApplication::Run() {
  if (!QApplication::instance()) {
    if (argc > 0 && argv) impl_->qapp = std::make_unique<QApplication>(argc, argv);
    else impl_->qapp = std::make_unique<QApplication>(impl_->argc, impl_->argv);
    KeepCNumberFormat();
    SpeakRussian(impl_->qapp.get());
  }
  EnsureLayerInstalled();
  InitMainWindow();
  InitInstance();
  if (!mainWindow_ || !mainWindow_->IsWindow()) return 0;
  int result = QApplication::exec();
  ThrowPending();
  return result;
}
bool TApplication::PumpWaitingMessages() {
  TLoopTurn turn;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return true;
}
void TApplication::PaintWithoutInput() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  struct TDropInput : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
      if (!dynamic_cast<QInputEvent*>(e)) return false;
      // A shortcut's key taken as handled goes no further: no command runs.
      if (e->type() == QEvent::ShortcutOverride) e->accept();
      return true;
    }
  } drop;
  app->installEventFilter(&drop);
  TLoopTurn turn;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  app->removeEventFilter(&drop);
}
void TApplication::Quit(int code) { QCoreApplication::exit(code); }

// ------------------------------------------------------------ help

static std::vector<THelpCall>& Calls() { static std::vector<THelpCall> c; return c; }
static HelpViewer& Viewer() { static HelpViewer v; return v; }
const std::vector<THelpCall>& HelpCalls() { return Calls(); }
void SetHelpViewer(HelpViewer viewer) { Viewer() = std::move(viewer); }
bool WinHelp(TWindow* owner, const char* file, uint command, unsigned long data) {
  Calls().push_back({file ? file : "", command, data});
  if (command == HELP_QUIT) return true;
  ModalRequest r;
  r.kind = ModalKind::Help;
  r.text = file ? file : "";
  r.resId = command == HELP_CONTEXT ? int(data) : 0;
  r.flags = command;
  r.owner = owner;
  return RunModal(r) == IDOK;
}
bool RunHelpViewer(ModalRequest& r) {
  if (!Viewer()) return false;
  return Viewer()(static_cast<TWindow*>(const_cast<void*>(r.owner)), r.text.c_str(), r.flags, (unsigned long)r.resId);
}

// ------------------------------------------------------------ clipboard

static bool g_private = false;
static std::string& PrivateClip() { static std::string s; return s; }
static bool& PrivateHas() { static bool b = false; return b; }
// The clipboard's last change was this program's own write. A window system
// that tells who owns the clipboard says so after that write (`g_tellsOwner`)
// and is asked; one that cannot tell (the offscreen platform) has every
// change of the clipboard heard, and one the program did not make takes the
// text from it.
static bool g_ours = false, g_writing = false, g_tellsOwner = false;
static void HearChanges(QClipboard* clipboard) {
  static QPointer<QClipboard> heard;
  if (heard == clipboard) return;
  heard = clipboard;
  QObject::connect(clipboard, &QClipboard::changed, clipboard, [](QClipboard::Mode mode) {
    if (mode == QClipboard::Clipboard && !g_writing) g_ours = false;
  });
}
void SetPrivateClipboard(bool priv) {
  g_private = priv;
  PrivateClip().clear();
  PrivateHas() = false;
  g_ours = false;
}
bool ClipboardSetText(const char* text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (g_private || !clipboard) {
    PrivateClip() = text ? text : "";
    PrivateHas() = true;
    g_ours = true;
    return true;
  }
  HearChanges(clipboard);
  g_writing = true;
  clipboard->setText(Q(text ? text : ""));
  g_writing = false;
  g_ours = true;
  g_tellsOwner = clipboard->ownsClipboard();
  return true;
}
bool ClipboardHasText() {
  if (g_private || !QGuiApplication::clipboard()) return PrivateHas();
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  return m && m->hasText();
}
std::string ClipboardGetText() {
  if (g_private || !QGuiApplication::clipboard()) return PrivateClip();
  return A(QGuiApplication::clipboard()->text());
}
std::string ClipboardGetLine() { return std::string(FirstLine(ClipboardGetText())); }
bool ClipboardOwned() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (g_private || !clipboard) return g_ours;
  return g_ours && (!g_tellsOwner || clipboard->ownsClipboard());
}

// ------------------------------------------------------------ presses on controls

bool PressGoesOn(QWidget* control, QMouseEvent* e) {
  auto* w = static_cast<TWindow*>(control->property("orvwin").value<void*>());
  if (!w || !w->GetImpl()) return true;
  QPointer<QWidget> alive(control);
  w->GetImpl()->defaultProcessing = false;
  QPoint p = e->position().toPoint();
  w->SendMessage(WM_LBUTTONDOWN, MouseKeys(e->buttons(), e->modifiers()), MAKELPARAM(p.x(), p.y()));
  // A control that went away meanwhile has nothing more to do.
  if (!LiveOwner(alive, w)) return false;
  return w->GetImpl()->defaultProcessing;
}

// ------------------------------------------------------------ installation

namespace {
// What a disabled window does not get: the keys and the pointer.
bool TakesInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

class TAccelFilter : public QObject {
 public:
  explicit TAccelFilter(QObject* parent) : QObject(parent) {}
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (obj->isWidgetType() && TakesInput(e->type()) &&
        (InputBlocked(static_cast<QWidget*>(obj)) || Forsaken(static_cast<QWidget*>(obj)))) {
      // No shortcut of the window goes off either.
      if (e->type() == QEvent::ShortcutOverride) e->accept();
      return true;
    }
    if (e->type() != QEvent::KeyPress || !obj->isWidgetType()) return false;
    if (QApplication::activeModalWidget()) return false;
    TApplication* app = TApplication::Current();
    auto* frame = app ? dynamic_cast<TDecoratedMDIFrame*>(app->GetMainWindow()) : nullptr;
    if (!frame || !frame->IsWindow()) return false;
    auto* w = static_cast<QWidget*>(obj);
    if (w->window() != frame->GetImpl()->widget) return false;
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != w) return false;  // seen once, at the first receiver
    auto* k = static_cast<QKeyEvent*>(e);
    uint vk = VirtualKey(k);
    if (!vk) return false;
    // Esc and Ins move on from what the status bar said of earlier events,
    // before the key does what it does (and may say something new).
    const uint mods = KeyModifiers(k->modifiers());
    if ((vk == VK_ESCAPE || vk == VK_INSERT) && !(mods & (FSHIFT | FCONTROL | FALT)))
      if (TStatusBar* bar = frame->GetStatusBar()) bar->MovedOn();
    return frame->TranslateAccelerator(vk, mods);
  }
};
}  // namespace

void FinishFrameNative(TWindow* w);

void EnsureLayerInstalled() {
  // The key filter belongs to the application object and goes with it; a
  // later application gets a filter of its own.
  static QPointer<QObject> filter;
  if (filter || !QApplication::instance()) return;
  SetModalBackend(QtModalBackend);
  filter = new TAccelFilter(qApp);
  qApp->installEventFilter(filter);
}

void InstallWindowLayer() { EnsureLayerInstalled(); }

int GetSystemMetrics(int index) {
  if (index != SM_CXSCREEN && index != SM_CYSCREEN) return 0;
  QScreen* s = QGuiApplication::primaryScreen();
  QSize z = s ? s->geometry().size() : QSize(1024, 768);
  return index == SM_CXSCREEN ? z.width() : z.height();
}
