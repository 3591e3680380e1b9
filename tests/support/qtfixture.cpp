#include "qtfixture.h"

#include <QApplication>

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

void QtEnvironment::SetUp() { EnsureQtApplication(); }

}  // namespace orvtest
