// The main window's place: kept from one run to the next, and its whole
// frame on the screen.
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <cerrno>
#include <string>

#include "frame.h"
#include "codepage.h"
#include "modal.h"
#include "profile.h"
#include "syserror.h"
#include "uiprivate.h"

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
    if (TWindow* w = LiveOwner(this, owner_)) w->SendMessage(WM_CLOSE);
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

QRect FrameOnScreen(const QRect& inner, const QMargins& decorations, const QRect& free) {
  if (free.isEmpty()) return inner;
  const QRect outer = inner.marginsAdded(decorations);
  const QRect fitted = KeepInside(outer, free, QSize(0, 0));
  return fitted.marginsRemoved(decorations);
}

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
  const char* section = f->PlacementSection().c_str();
  auto read = [section](const char* key) { return GetPrivateProfileInt(section, key, 0, PlacementFile); };
  const QRect kept(read("X"), read("Y"), read("Width"), read("Height"));
  if (kept.width() <= 0 || kept.height() <= 0) return false;
  mw->setGeometry(OnScreen(kept));
  if (read("Maximized")) mw->setWindowState(Qt::WindowMaximized);
  return true;
}

void WriteRememberedPlacement(TWindow* w) {
  auto* f = dynamic_cast<TDecoratedMDIFrame*>(w);
  if (!f || f->PlacementSection().empty() || !f->IsWindow()) return;
  const QWidget* mw = f->GetImpl()->widget;
  // A frame closed while minimised comes back as it stood before.
  const QRect normal = mw->normalGeometry().isValid() ? mw->normalGeometry() : mw->geometry();
  const char* section = f->PlacementSection().c_str();
  int error = 0;  // of the first write that failed, or -1 when it gave no reason
  auto write = [section, &error](const char* key, int value) {
    errno = 0;
    if (!WritePrivateProfileString(section, key, std::to_string(value).c_str(), PlacementFile) && !error)
      error = errno ? errno : -1;
  };
  write("X", normal.x());
  write("Y", normal.y());
  write("Width", normal.width());
  write("Height", normal.height());
  write("Maximized", (mw->windowState() & Qt::WindowMaximized) ? 1 : 0);
  if (!error) return;
  // Said while the window is still there: the user learns why it will not
  // come back where it was left.
  std::string text = "Место и размер окна не сохранены: не удалось записать файл настроек " +
                     Utf8ToCp1251(ProfilePath(PlacementFile));
  if (error > 0) text += ": " + SystemErrorText(error);
  text += ".";
  MessageBox(w, text.c_str(), "Orvena", MB_OK | MB_ICONEXCLAMATION);
}

QWidget* MakeMainWindowNative(TDecoratedMDIFrame* f) {
  auto* mw = new TMainWindowWidget(f);
  const bool given = f->Attr.W > 0 && f->Attr.H > 0;
  mw->resize(given ? f->Attr.W : 1024, given ? f->Attr.H : 720);
  mw->fitsScreen = !given;
  if (!f->PlacementSection().empty() && RestorePlacement(f, mw)) mw->fitsScreen = true;
  return mw;
}
