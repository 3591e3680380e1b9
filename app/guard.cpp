// The program's outermost guard: an exception that escapes a handler while
// the message loop runs ends the loop and reaches OrvenaMain, which saves the
// open work beside its file and tells the user.
#include <QApplication>
#include <cfenv>
#include <exception>
#include <memory>

#include "codepage.h"
#include "ovapp.h"
#include "ovclient.h"
#include "window.h"

namespace {

class TGuardedApplication : public QApplication {
 public:
  TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      if (!Pending) Pending = std::current_exception();
      QCoreApplication::exit(0);
      return false;
    }
  }
  std::exception_ptr Pending;
};

}  // namespace

std::string FatalErrorText(const std::string& recoveryFile) {
  std::string text = "Неизвестная ошибка";
  if (!recoveryFile.empty()) {
    text += "\r\n\r\nОткрытая работа сохранена в файле\r\n";
    text += Utf8ToCp1251(recoveryFile);
  }
  return text;
}

int OrvenaMain(int argc, char** argv, TOvApp* (*make)(int, char**)) {
  // Qt sees the program's name only: the arguments are the program's own.
  static char name[] = "orvena";
  int qargc = 1;
  char* qargv[] = {argc > 0 ? argv[0] : name, nullptr};
  TGuardedApplication qapp(qargc, qargv);
  std::unique_ptr<TOvApp> app;
  try {
    app.reset(make ? make(argc, argv) : new TOvApp(argc, argv));
    int result = app->Run();
    if (qapp.Pending) std::rethrow_exception(qapp.Pending);
    app.reset();
    return result;
  } catch (...) {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::string copy;
    try {
      if (app && app->Client) copy = app->Client->WriteRecoveryCopy();
    } catch (...) {
      copy.clear();
    }
    TWindow* owner = TWindow::GetFocus();
    MessageBox(owner, FatalErrorText(copy).c_str(), "Ошибка", MB_OK);
    try {
      app.reset();
    } catch (...) {
    }
    return 0;
  }
}
