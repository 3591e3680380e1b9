#include "qtfixture.h"

#include <dlfcn.h>

#include <QApplication>
#include <QMainWindow>
#include <QThread>
#include <QThreadPool>
#include <QWidget>

#include "window.h"

// Qt's raster engine hands a fill of more than a hundred lines or so (a
// scroll bar, the picture of a window) to the threads of the global pool, in
// pieces, unless the thread that paints is one of the pool's own. The fills
// of the tests' windows are small, and handing them over costs more than
// doing them: on two cores a window test spent a fifth of its processor time
// waking the pool's threads and waiting for them. So the tests paint on the
// thread that paints, as if it were one of the pool's; what is painted is
// the same. Any other thread is asked of the pool itself.
bool QThreadPool::contains(const QThread* thread) const {
  if (QCoreApplication* app = QCoreApplication::instance(); app && thread == app->thread()) return true;
  using Contains = bool (*)(const QThreadPool*, const QThread*);
  static const auto pools = reinterpret_cast<Contains>(dlsym(RTLD_NEXT, "_ZNK11QThreadPool8containsEPK7QThread"));
  return pools && pools(this, thread);
}

namespace orvtest {

void EnsureQtApplication() {
  static int argc = 1;
  static char name[] = "orvena_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance()) return;
  new QApplication(argc, argv);
  KeepCNumberFormat();
}

void DeleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

bool SaveMainWindowPicture(int width, int height, const std::string& path) {
  QApplication::processEvents();
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(top); m && m->isVisible()) {
      m->resize(width, height);
      QApplication::processEvents();
      return m->grab().save(QString::fromStdString(path));
    }
  return false;
}

void QtEnvironment::SetUp() { EnsureQtApplication(); }

void Pump() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

namespace {

int unpainted = 0;

// A window is painted when its update request comes: while a test wants no
// painting, the requests are dropped. Qt sends a window no further request
// until the one it sent has come, so the marks wait for the one that
// Unpainted::End sends.
class DropUpdates : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    return unpainted > 0 && e->type() == QEvent::UpdateRequest && o->isWidgetType() &&
           static_cast<QWidget*>(o)->isWindow();
  }
};

}  // namespace

Unpainted::Unpainted() {
  static DropUpdates* drop = nullptr;
  if (!drop) {
    drop = new DropUpdates;
    QApplication::instance()->installEventFilter(drop);
  }
  ++unpainted;
}

void Unpainted::End() {
  if (!on_) return;
  on_ = false;
  if (--unpainted > 0) return;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible()) QCoreApplication::postEvent(top, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

QWidget* NativeWidget(TWindow* w, const char* className) {
  for (QWidget* q : QApplication::allWidgets())
    if (TWindow::FromNative(q) == w && q->inherits(className)) return q;
  return nullptr;
}

}  // namespace orvtest
