#include "qtfixture.h"

#include <QApplication>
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
