// The windows of the field book's items: while one of these exists, a station
// page opens in a TPageWnd and a traverse in a THodWnd, each in its own frame
// in the MDI client. Items of other kinds go to the maker that was installed
// before. Closed windows are deleted once the command that closed them has
// returned to the message loop (or when this maker goes). The program makes
// one after its main window, while the window layer is up. While it exists,
// the field book's default text input runs the layer's input dialog.
#pragma once
#include <vector>

#include "fieldbook.h"
#include "windowsshell.h"

class TMDIClient;
class TGridItemWindow;
class TWindow;

class TFieldBookWindows : public TItemWindowMaker {
 public:
  // The frames go into `mdiClient`, or, when it is null, into the MDI client
  // window of each item's TOvMDIClient (TCWindow::MDIClientOf).
  explicit TFieldBookWindows(TMDIClient* mdiClient = nullptr);
  // Deletes the windows closed so far and puts the previous maker back.
  ~TFieldBookWindows() override;
  TFieldBookWindows(const TFieldBookWindows&) = delete;
  TFieldBookWindows& operator=(const TFieldBookWindows&) = delete;

  TItemWindow* MakeWindow(TWindowsShell& item, const char* caption) override;
  // Deletes the windows that their items have closed.
  void DeleteClosed();

 private:
  TMDIClient* mdi_;
  TItemWindowMaker* previous_;
  TFieldBookHost::TTextInput previousInput_;
  std::vector<TGridItemWindow*> closed_;
  TWindow* reaper_ = nullptr;
};
