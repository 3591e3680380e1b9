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

void QtEnvironment::SetUp() { EnsureQtApplication(); }

}  // namespace orvtest
