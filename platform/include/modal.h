// Every place where the program waits for the user (message boxes, dialogs,
// common dialogs, help, popup menus) goes through one entry point. The window
// layer puts the real windows behind it; a test puts a scripted answerer in
// front of it.
#pragma once
#include <functional>
#include <string>

// Message-box styles and answers, with the values the program stores and compares.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_ICONSTOP = 0x10,
  MB_ICONHAND = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100,  // the second button, not the first, is the default
  MB_TYPEMASK = 0xF,
  MB_ICONMASK = 0xF0,
  MB_DEFMASK = 0xF00,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

enum class ModalKind {
  MessageBox,
  Dialog,       // a dialog from a template, run modally
  InputDialog,  // the one-line input dialog
  FileOpen,
  FileSave,
  Print,
  PrintSetup,
  Color,
  Font,
  Help,
  PopupMenu,    // a popup menu: the answer is the chosen command, 0 for none
};

// One wait for the user. Texts are Windows-1251. `object` is the live object
// behind the request (a dialog, a buffer), for an answerer that fills it.
struct ModalRequest {
  ModalKind kind = ModalKind::MessageBox;
  int resId = 0;
  std::string caption;
  std::string text;
  unsigned flags = 0;
  void* object = nullptr;
  const void* owner = nullptr;  // the window it belongs to, or null
  std::string accept;  // a file dialog's confirming button, when not its own
};

using ModalAnswer = std::function<int(ModalRequest&)>;

// The window layer installs the real windows here once, at start.
void SetModalBackend(ModalAnswer backend);
// A test installs its answerer here; returns the previous one.
ModalAnswer SetModalScript(ModalAnswer script);
// Asks the script if one is installed, else the backend; with neither (a
// program without windows) a message box is written to standard error and
// answered with its default button, and every other request is cancelled.
int RunModal(ModalRequest& request);
// Called as each wait for the user begins (false) and once it has been
// answered (true: the dialog or box is gone), while set; returns what was
// set before.
using ModalWatch = std::function<void(bool answered)>;
ModalWatch SetModalWatch(ModalWatch watch);
// How many questions (message boxes) wait for the user's answer now: one
// may open over another.
int QuestionsOpen();
// Runs `then` as the last of the questions now open is answered, or at
// once when none is open.
void AfterQuestions(std::function<void()> then);
// True when a script or the window layer answers: a program without windows
// has neither, and its dialogs are cancelled before they build anything.
bool ModalAnswered();

// The application's name, the caption of a message box given none.
void SetApplicationName(const std::string& name);
const std::string& ApplicationName();

// A message box: `owner` is the window it belongs to (may be null). A null
// caption gives the application's name; "" gives an empty caption.
int MessageBox(const void* owner, const char* text, const char* caption, unsigned type);
