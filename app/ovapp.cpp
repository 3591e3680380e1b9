/*
 * Builds the application: the constructor records the program directory and the work named on the
 * command line and installs the printing, adjustment and help hooks. InitMainWindow then creates
 * the splash, the MDI client, the frame and its bars, and InitInstance finishes what needs a
 * complete main window. The order matters, because the client's constructor copies StartPath into
 * the configuration and shows the splash through Logo, so both must be set before it runs.
 */
#include "ovapp.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "codepage.h"
#include "adjustdriver.h"
#include "bookprint.h"
#include "config.h"
#include "contourprintcmd.h"
#include "objectprintcmd.h"
#include "contourwnd.h"
#include "cwindow.h"
#include "exchangecmds.h"
#include "fieldbookwindows.h"
#include "orvresources.h"
#include "ovclient.h"
#include "ovdialogs.h"
#include "ovhelp.h"
#include "screen.h"
#include "workinfo.h"
#include "workkit.h"

// Holds the program directory with its trailing slash, at most 254 characters, or an empty string
// when the directory is longer.
char StartPath[255] = "";
std::string CmdLineWork;

std::string ProgramDirectory(const char* argv0) {
  // The running executable as the system knows it: argument 0 is whatever
  // the caller chose to pass.
  std::string path;
  char buf[PATH_MAX];
  // readlink writes no terminator, so the path is taken by the returned length. A result of zero
  // or less falls back to argument 0.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) path.assign(buf, size_t(n));
  else if (argv0) path = argv0;
  // The slash is kept so that a file name can be appended directly: "/opt/orvena/app" gives
  // "/opt/orvena/", and a bare "app" gives "./".
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// ------------------------------------------------------------ splash

TLogoWindows::TLogoWindows() : TFrameWindow(nullptr, nullptr, nullptr) {
  Attr.Style = WS_POPUP | WS_VISIBLE | WS_BORDER;
  Attr.ExStyle |= WS_EX_TOPMOST;
  Attr.W = 400;
  Attr.H = 250;
}

TLogoWindows::~TLogoWindows() { Destroy(); }

void TLogoWindows::SetupWindow() {
  TFrameWindow::SetupWindow();
  TSize screen = ScreenSize();
  // Centres the splash: on a 1024 by 768 screen the corner lands at (312, 259).
  MoveWindow((screen.cx - 400) / 2, (screen.cy - 250) / 2, 400, 250);
  Invalidate();
}

void TLogoWindows::Paint(TDC& dc, bool, TRect&) {
  TBitmap picture(IDB_SPLASH);
  if (picture.IsNull()) return;
  TMemoryDC mem(dc);
  mem.SelectObject(picture);
  dc.BitBlt(0, 0, 400, 250, mem, 0, 0, SRCCOPY);
}

// ------------------------------------------------------------ main window

namespace {

class TOvMainFrame : public TDecoratedMDIFrame {
 public:
  TOvMainFrame(TMDIClient& client) : TDecoratedMDIFrame("Orvena", IDM_MAIN, client, true) {}
  // Destroying the main window ends the message loop with exit code 0; the base class does its own
  // cleanup first.
  void EvDestroy() override {
    TDecoratedMDIFrame::EvDestroy();
    TApplication::Quit(0);
  }
};

}  // namespace

TOvApp::TOvApp(int count, char** args) : TApplication("Orvena", count, args) {
  RegisterProgramResources();
  std::string dir = ProgramDirectory(count > 0 ? args[0] : nullptr);
  // A directory that does not fit the field would name another one: leave it empty.
  if (dir.size() < sizeof StartPath) CopyField(StartPath, dir.c_str());
  else StartPath[0] = 0;
  // Only the first argument is kept. It is opened at the end of InitInstance, once the client and
  // its kit exist.
  CmdLineWork = count >= 2 && args[1] ? args[1] : "";
  InstallNetworkAdjustment();
  InstallContourPrinting();
  InstallReportPrinting();
  InstallObjectPrinting();
  SetHelpViewer(ShowHelpTopic);
  Command(24389, [this] { CmAbout(); });
  Command(229, [this] { CmHelpContents(); });
}

TOvApp::~TOvApp() {
  delete Frame;
  // The windows that closed with the work are deleted last.
  delete ContourWindows;
  delete ItemWindows;
  delete Logo;
}

void TOvApp::InitMainWindow() {
  // TOvMDIClient's constructor looks for Logo on the application and holds the splash until the
  // clock has moved two whole seconds on, so between one and two seconds pass here. Created later,
  // the splash would be skipped.
  Logo = new TLogoWindows;
  Logo->Create();
  Client = new TOvMDIClient;
  // The client refuses to make or open a work until it has a kit, so this must come before any
  // such command.
  Client->SetWorkKit(std::make_unique<TOvWorkKit>(*Client));
  InstallExchangeCommands(*Client);
  RegisterWorkTemplates();
  Frame = new TOvMainFrame(*Client);
  // The main window comes back where the user left it.
  Frame->RememberPlacementAs("main");
  Frame->SetMenuDescr(TMenuDescr(IDM_MAIN, 4, 0, 4, 0, 0, 0));
  Frame->SetAccelTable(IDM_MAIN);
  ItemWindows = new TFieldBookWindows(Client);
  ContourWindows = new TContourWindows(Client);

  ControlBar = new TControlBar(Frame, TControlBar::Horizontal, new TFont("MS Sans Serif", -13));
  for (int i = 0; i < ControlBarButtonCount; ++i) {
    const TBarButton& b = ControlBarButtons[i];
    // A zero command in the button table stands for a gap, not a button.
    if (!b.Command) ControlBar->Insert(*new TSeparatorGadget(6));
    else if (b.Exclusive)
      ControlBar->Insert(*new TButtonGadget(b.Command, b.Command, TButtonGadget::Exclusive, true));
    else ControlBar->Insert(*new TButtonGadget(b.Command, b.Command, TButtonGadget::Command, false));
  }
  ControlBar->SetHintMode(TControlBar::EnterHints);
  Frame->Insert(*ControlBar, TDecoratedMDIFrame::Top);

  StatusBar = new TStatusBar(Frame, TGadget::Recessed, TStatusBar::CapsLock | TStatusBar::NumLock,
                             new TFont("MS Sans Serif", -13));
  Frame->Insert(*StatusBar, TDecoratedMDIFrame::Bottom);
  SetMainWindow(Frame);
}

void TOvApp::InitInstance() {
  TApplication::InitInstance();
  Frame->SetIcon(this, IDI_ORVENA);
  Frame->UpdateCommandStates();
  // Command 187 refreshes the recent files in the frame's menu, which is why it waits until the
  // frame has been set up.
  Client->RouteCommand(187);
  if (!CmdLineWork.empty()) Client->OpenWork(CmdLineWork, TWorkSession::TOpenedFrom::CommandLine);
}

void TOvApp::CmAbout() {
  OrvenaAboutDlg dlg(GetMainWindow(), IDD_ABOUT);
  dlg.Execute();
}

void TOvApp::CmHelpContents() { WinHelp(GetMainWindow(), "ovhelp.hlp", HELP_CONTENTS, 0); }
