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

QWidget* NativeWidget(TWindow* w, const char* className) {
  for (QWidget* q : QApplication::allWidgets())
    if (TWindow::FromNative(q) == w && q->inherits(className)) return q;
  return nullptr;
}

}  // namespace orvtest
