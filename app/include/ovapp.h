// The application: start-up, the splash, the main window with its menu,
// accelerators, control bar and status bar, and the program's outermost
// guard.
#pragma once
#include <string>

#include "frame.h"

class TFieldBookWindows;
class TContourWindows;
class TOvMDIClient;

// The directory of the program, ending with '/'; data files are looked up by
// appending their names to it.
extern char StartPath[255];
// The work named on the command line ("" when none), whole however long.
extern std::string CmdLineWork;

// The directory of the running executable as the system reports it, with
// its trailing '/'; `argv0` only when the system tells nothing.
std::string ProgramDirectory(const char* argv0);

// The splash: 400 x 250, centred, topmost, no caption.
class TLogoWindows : public TFrameWindow {
 public:
  TLogoWindows();
  ~TLogoWindows() override;
  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
};

class TOvApp : public TApplication {
 public:
  // argv: the program, then the work to open (further arguments are
  // ignored).
  TOvApp(int argc, char** argv);
  ~TOvApp() override;
  void InitMainWindow() override;
  void InitInstance() override;

  void CmAbout();
  void CmHelpContents();

  TLogoWindows* Logo = nullptr;
  TStatusBar* StatusBar = nullptr;
  TControlBar* ControlBar = nullptr;
  TOvMDIClient* Client = nullptr;
  TDecoratedMDIFrame* Frame = nullptr;
  // The maker of the windows of station pages and traverses, made with the
  // main window and kept until it is gone.
  TFieldBookWindows* ItemWindows = nullptr;
  // The windows of buildings and parcels; made after ItemWindows, gone before it.
  TContourWindows* ContourWindows = nullptr;
};

// Runs the program; an exception that escapes the application is shown as
// "Неизвестная ошибка" (caption "Ошибка") after the open work was saved
// beside its file, and the program ends with 0.
// `make` builds the application (null: a TOvApp).
int OrvenaMain(int argc, char** argv, TOvApp* (*make)(int, char**) = nullptr);
// The text of that message: the recovery copy named when there is one.
std::string FatalErrorText(const std::string& recoveryFile);
