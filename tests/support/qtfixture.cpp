#include "qtfixture.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

#include "window.h"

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
