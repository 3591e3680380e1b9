// The program's outermost guard: an exception that escapes a handler while
// the message loop runs ends the loop and reaches OrvenaMain, which saves the
// open work beside its file and tells the user.
#include <cfenv>
#include <exception>
#include <memory>

#include "codepage.h"
#include "ovapp.h"
#include "ovclient.h"
#include "window.h"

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
  TQtApplication qt(argc > 0 ? argv[0] : "orvena");
  std::unique_ptr<TOvApp> app;
  try {
    app.reset(make ? make(argc, argv) : new TOvApp(argc, argv));
    int result = app->Run();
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
