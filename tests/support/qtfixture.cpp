#include "qtfixture.h"

#include <QApplication>

namespace orvtest {

void EnsureQtApplication() {
  static int argc = 1;
  static char name[] = "orvena_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

void QtEnvironment::SetUp() { EnsureQtApplication(); }

}  // namespace orvtest
