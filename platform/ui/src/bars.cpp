// The control bar and the status bar: gadgets, hints, their Qt widgets.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include "frame.h"
#include "resource.h"
#include "uiprivate.h"

namespace {
// The control bar whose button's hint is shown; none for a menu's hint.
QPointer<QToolBar> HintingBar;

// The status bar's text area: it takes the width the bar leaves it and shows
// as much of its text as fits, the rest elided; its text never asks the main
// window for more width.
class TStatusText : public QLabel {
 public:
  using QLabel::QLabel;
  QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    p.drawText(r, int(alignment()) | Qt::TextSingleLine, fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
  }
};
}  // namespace

// The status bar shows the hint of the command under the pointer while the
// pointer is over it; the text that was there comes back afterwards.
void ShowHint(int id) {
  HintingBar = nullptr;
  if (TDecoratedMDIFrame* f = MainFrame())
    if (TStatusBar* sb = f->GetStatusBar()) {
      const char* h = FindString(id);
      sb->SetHintText(h ? h : "");
    }
}
void EndHint() {
  HintingBar = nullptr;
  if (TDecoratedMDIFrame* f = MainFrame())
    if (TStatusBar* sb = f->GetStatusBar()) sb->SetHintText(nullptr);
}

// A button's hint ends when the pointer is no longer over its bar, or when a
// dialog takes the pointer: the bar does not hear the pointer leave while a
// dialog holds the program, nor afterwards.
static void EndBarHintWithoutPointer(QToolBar* bar) {
  if (!HintingBar || HintingBar != bar) return;
  const bool blocked = QApplication::activeModalWidget() && QApplication::activeModalWidget() != bar->window();
  if (blocked || !bar->isVisible() || !bar->rect().contains(bar->mapFromGlobal(QCursor::pos()))) EndHint();
}

class TEndHintOnLeave : public QObject {
 public:
  explicit TEndHintOnLeave(QToolBar* bar) : QObject(bar), bar_(bar) {}
  // Installed on the bar and on its main window, which hears of a dialog.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == bar_ && e->type() == QEvent::Leave) EndHint();
    if (e->type() == QEvent::WindowBlocked || (o == bar_ && e->type() == QEvent::Hide)) EndBarHintWithoutPointer(bar_);
    return false;
  }

 private:
  QToolBar* bar_;
};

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
const TWindow* TStatusBar::ActiveChild() const {
  auto* frame = dynamic_cast<TDecoratedMDIFrame*>(GetParent());
  return frame && frame->GetMDIClient() ? frame->GetMDIClient()->GetActiveMDIChild() : nullptr;
}
const TWindow* TStatusBar::ChildOf(const TWindow* owner) const {
  auto* frame = dynamic_cast<TDecoratedMDIFrame*>(GetParent());
  TMDIClient* client = frame ? frame->GetMDIClient() : nullptr;
  const TWindow* child = owner;
  while (child && child->GetParent() != client) child = child->GetParent();
  return client ? child : nullptr;
}
void TStatusBar::SetText(const char* t) {
  hinting_ = false;
  // The newest event is the one that stands.
  lines_[nullptr].event.clear();
  TLine& line = lines_[ActiveChild()];
  line.event = t ? t : "";
  line.kept = false;
  Show();
}
void TStatusBar::SetText(const char* t, const TWindow* owner) {
  const TWindow* child = ChildOf(owner);
  if (!child) return;
  TLine& line = lines_[child];
  line.event = t ? t : "";
  line.kept = true;
  if (child != ActiveChild()) return;
  hinting_ = false;
  lines_[nullptr].event.clear();
  Show();
}
void TStatusBar::SetStandingText(const char* t, const TWindow* owner) {
  const TWindow* child = ChildOf(owner);
  if (!child) return;
  lines_[child].standing = t ? t : "";
  if (child == ActiveChild()) Show();
}
void TStatusBar::MovedOn() {
  for (auto& [child, line] : lines_) line.event.clear();
  Show();
}
void TStatusBar::ActiveChildChanged(const TWindow* active) {
  // An event said while no child was active stays; one said in another
  // child goes unless that child keeps it.
  for (auto& [child, line] : lines_)
    if (child && child != active && !line.kept) line.event.clear();
  Show();
}
void TStatusBar::ChildGone(const TWindow* child) {
  lines_.erase(child);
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
std::string TStatusBar::GetText() const {
  const TWindow* active = ActiveChild();
  if (auto own = lines_.find(active); own != lines_.end()) {
    if (!own->second.event.empty()) return own->second.event;
    if (!own->second.standing.empty()) return own->second.standing;
  }
  auto none = lines_.find(nullptr);
  return none != lines_.end() ? none->second.event : std::string();
}

static QPixmap ButtonPixmap(int id) {
  TBitmap b(id);
  if (b.IsNull()) {
    QPixmap p(20, 20);
    p.fill(Qt::lightGray);
    return p;
  }
  return QPixmap::fromImage(b.GetImpl()->image);
}

QWidget* MakeStatusBarNative(TStatusBar* sb, QWidget* parent) {
  auto* mw = qobject_cast<QMainWindow*>(parent ? parent->window() : nullptr);
  auto* bar = new QStatusBar(parent);
  auto* msg = new TStatusText(bar);
  msg->setObjectName("message");
  msg->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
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

QWidget* MakeControlBarNative(TControlBar* cb, QWidget* parent) {
  auto* mw = qobject_cast<QMainWindow*>(parent ? parent->window() : nullptr);
  auto* tb = new QToolBar(parent);
  // The main window's context menu names the bar it shows or hides.
  tb->setWindowTitle(Q("Панель инструментов"));
  tb->setMovable(false);
  auto* endHint = new TEndHintOnLeave(tb);
  tb->installEventFilter(endHint);
  if (mw) mw->installEventFilter(endHint);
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
    QObject::connect(a, &QAction::hovered, tb, [id, tb] {
      ShowHint(id);
      HintingBar = tb;
    });
    // The hint ends as the command starts: a dialog it opens takes the
    // pointer, and the bar would not hear the pointer leave.
    QObject::connect(a, &QAction::triggered, a, [id] {
      EndHint();
      RouteMainCommand(id);
    });
  }
  if (mw) mw->addToolBar(Qt::TopToolBarArea, tb);
  // Idle time: the command buttons follow their enablers. The timer goes
  // with the tool bar; the bar object may go first (its widget is then
  // released and deleted later), so each tick asks whether the widget
  // still belongs to the bar.
  auto* t = new QTimer(tb);
  QObject::connect(t, &QTimer::timeout, tb, [cb, tb, t] {
    if (!LiveOwner(tb, cb)) { t->stop(); return; }
    cb->IdleAction();
    EndBarHintWithoutPointer(tb);
  });
  t->start(250);
  return tb;
}
