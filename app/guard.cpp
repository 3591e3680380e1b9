// The program's outermost guard: an exception that escapes a handler while
// the message loop runs ends the loop and reaches OrvenaMain, which saves the
// open work beside its file and tells the user.
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "codepage.h"
#include "ovapp.h"
#include "ovclient.h"
#include "process.h"
#include "window.h"

std::string FatalErrorText(const std::string& recoveryFile) {
  std::string text = "Неизвестная ошибка";
  if (!recoveryFile.empty()) {
    text += "\r\n\r\nОткрытая работа сохранена в файле\r\n";
    text += Utf8ToCp1251(recoveryFile);
  }
  return text;
}

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Qt would end the program with a message of its own when it finds no screen.
bool HaveScreen() { return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

}  // namespace

int OrvenaMain(int argc, char** argv, TOvApp* (*make)(int, char**)) {
  PrepareProcess();
  if (!HaveScreen()) {
    std::fprintf(stderr, "%s\n",
                 Cp1251ToUtf8("Orvena: нет экрана для окон программы (не задана переменная DISPLAY).").c_str());
    return 1;
  }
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
