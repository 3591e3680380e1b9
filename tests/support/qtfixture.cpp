#include "qtfixture.h"

#include <QApplication>
#include <QMainWindow>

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

}  // namespace orvtest
