// Windows, commands and messages.
//
// Commands travel by id from the focused window up through its parents
// (grid -> content window -> MDI child frame -> MDI client -> main frame ->
// application); the first window whose table holds the id handles it. A
// command enabler travels the same road: the first enabler found decides, a
// handler without an enabler means enabled, no handler anywhere means
// disabled.
//
// A window registers its tables in its constructor:
//   Command(24331, [this] { CmNew(); });
//   Enabler(24331, [this](TCommandEnabler& ce) { ce.Enable(!Jurnal); });
//   Message(WM_SIZE, [this](TParam1 w, TParam2 l) { ...; return TResult(0); });
// A derived class that registers the same id replaces the base's entry.
// Window messages are delivered synchronously through WindowProc: first the
// message table, then the virtual Ev... handlers below (DefWindowProc).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gdi.h"
#include "modal.h"
#include "wintypes.h"

class TApplication;
class TModule;
class TScroller;
class TFrameWindow;

// Collects the verdict on one command (menu item, control-bar button).
class TCommandEnabler {
 public:
  explicit TCommandEnabler(int id) : id_(id) {}
  virtual ~TCommandEnabler() = default;
  int GetId() const { return id_; }
  virtual void Enable(bool enable = true) { enabled_ = enable; handled_ = true; }
  enum { Unchecked = 0, Checked = 1, Indeterminate = 2 };
  virtual void SetCheck(int state) { check_ = state; }
  virtual void SetText(const char* text) { text_ = text ? text : ""; hasText_ = true; }
  bool GetHandled() const { return handled_; }
  bool IsEnabled() const { return enabled_; }
  int GetCheck() const { return check_; }
  bool HasText() const { return hasText_; }
  const std::string& GetText() const { return text_; }
  void MarkHandled() { handled_ = true; }

 private:
  int id_;
  bool enabled_ = false;
  bool handled_ = false;
  int check_ = -1;  // -1: not set
  bool hasText_ = false;
  std::string text_;
};

// The tables of commands, enablers and messages; the base of windows and of
// the application.
class TEventHandler {
 public:
  using CommandFn = std::function<void()>;
  using EnablerFn = std::function<void(TCommandEnabler&)>;
  using MessageFn = std::function<TResult(TParam1, TParam2)>;
  virtual ~TEventHandler() = default;

  bool HasCommand(int id) const { return commands_.count(id) != 0; }
  // Runs this handler's entry for `id`; false when it has none.
  virtual bool EvCommand(int id);
  // Asks this handler about `id`: true when it decided (enabler found, or a
  // handler without enabler, which enables).
  virtual bool EvCommandEnable(TCommandEnabler& ce);

 protected:
  void Command(int id, CommandFn fn) { commands_[id] = std::move(fn); }
  void Enabler(int id, EnablerFn fn) { enablers_[id] = std::move(fn); }
  void Message(uint msg, MessageFn fn) { messages_[msg] = std::move(fn); }
  void RemoveCommand(int id) { commands_.erase(id); enablers_.erase(id); }
  const MessageFn* FindMessage(uint msg) const;

 private:
  std::map<int, CommandFn> commands_;
  std::map<int, EnablerFn> enablers_;
  std::map<uint, MessageFn> messages_;
};

// A resource module. The program's resources are registered with the layer
// (resource.h); a module names where they come from.
class TModule {
 public:
  explicit TModule(const char* name = nullptr);
  virtual ~TModule();
  const char* GetName() const { return name_.c_str(); }
  // A string of the string table ("" when missing); returns the length copied.
  int LoadString(int id, char* buf, int size) const;
  std::string LoadString(int id) const;
 private:
  std::string name_;
};

// Creation attributes; the layer keeps X, Y, W, H current for frames while
// they are neither minimised nor maximised.
struct TWindowAttr {
  uint32 Style = WS_CHILD | WS_VISIBLE;
  uint32 ExStyle = 0;
  int X = 0, Y = 0, W = 0, H = 0;
  int Id = 0;
  TResId AccelTable = 0;
  TResId Menu = 0;
};

struct TWindowImpl;

class TWindow : public TEventHandler {
 public:
  TWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);
  ~TWindow() override;
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  TWindowAttr Attr;

  // --- life
  // Makes the window on the screen (its children with it) and runs SetupWindow.
  virtual bool Create();
  virtual void Destroy(int retVal = 0);
  bool IsWindow() const;
  HWND GetHandle() const { return IsWindow() ? const_cast<TWindow*>(this) : nullptr; }
  virtual bool CanClose();
  // Asks CanClose (and that of the children), then destroys.
  virtual void CloseWindow(int retVal = 0);

  // --- family
  TWindow* GetParent() const { return parent_; }
  void SetParent(TWindow* parent);
  const std::vector<TWindow*>& Children() const { return children_; }
  TWindow* ChildWithId(int id) const;
  int GetId() const { return Attr.Id; }
  TModule* GetModule() const { return module_; }
  TApplication* GetApplication() const;
  void EnableTransfer() { transfer_ = true; }
  void DisableTransfer() { transfer_ = false; }
  bool IsTransferEnabled() const { return transfer_; }
  void SetTransferBuffer(void* buffer) { transferBuffer_ = buffer; }
  void* GetTransferBuffer() const { return transferBuffer_; }
  enum TTransferDirection { tdGetData, tdSetData, tdSizeData };
  // Fills the children from the transfer buffer or reads them back into it,
  // in the order the children were constructed.
  virtual void TransferData(TTransferDirection direction);
  // A control's part of the transfer; returns the bytes it takes.
  virtual uint Transfer(void* /*buffer*/, TTransferDirection /*direction*/) { return 0; }

  // --- messages
  TResult SendMessage(uint msg, TParam1 wp = 0, TParam2 lp = 0) { return WindowProc(msg, wp, lp); }
  // Delivered later by the message loop.
  void PostMessage(uint msg, TParam1 wp = 0, TParam2 lp = 0);
  virtual TResult WindowProc(uint msg, TParam1 wp, TParam2 lp);
  TResult DefWindowProc(uint msg, TParam1 wp, TParam2 lp);
  // Sends a command along the route, starting at this window.
  bool RouteCommand(int id);
  // Asks the route about a command, starting at this window.
  void RouteCommandEnable(TCommandEnabler& ce);
  // Inside a handler of a control's message: the control's own handling
  // follows the handler (see EvLButtonDown).
  void DefaultProcessing();

  // --- set-up and the handlers the message loop calls
  virtual void SetupWindow();
  virtual void CleanupWindow();
  virtual void Paint(TDC& dc, bool erase, TRect& rect);
  virtual void EvSize(uint sizeType, const TSize& size);
  virtual void EvMove(const TPoint& clientOrigin);
  virtual void EvSetFocus(HWND lostFocus);
  virtual void EvKillFocus(HWND getFocus);
  virtual void EvClose();
  virtual void EvDestroy();
  virtual void EvKeyDown(uint key, uint repeatCount, uint flags);
  virtual void EvKeyUp(uint key, uint repeatCount, uint flags);
  virtual void EvSysKeyDown(uint key, uint repeatCount, uint flags);
  virtual void EvChar(uint key, uint repeatCount, uint flags);  // key: a Windows-1251 byte or control code
  // A left press on a one-line edit reaches the edit's window here before
  // the edit handles it: this base handler lets the edit's own handling
  // follow (DefaultProcessing); an override that does not call it swallows
  // the press.
  virtual void EvLButtonDown(uint modKeys, const TPoint& point);
  virtual void EvLButtonUp(uint modKeys, const TPoint& point);
  virtual void EvLButtonDblClk(uint modKeys, const TPoint& point);
  virtual void EvRButtonDown(uint modKeys, const TPoint& point);
  virtual void EvRButtonUp(uint modKeys, const TPoint& point);
  virtual void EvMouseMove(uint modKeys, const TPoint& point);
  // The pointer left the window's client area (once per leaving; moves held
  // by a pressed button still follow it as WM_MOUSEMOVE).
  virtual void EvMouseLeave();
  // The wheel turned over this window: zDelta in 120ths of a notch (positive
  // away from the user), point in screen coordinates.
  virtual void EvMouseWheel(uint modKeys, int zDelta, const TPoint& point);
  virtual void EvHScroll(uint scrollCode, uint thumbPos, HWND ctl);
  virtual void EvVScroll(uint scrollCode, uint thumbPos, HWND ctl);
  virtual void EvSetFont(TParam1 font, bool redraw);
  // WM_COMMAND from a control (id, notification); the default looks the id up
  // as a command when the code is 0 (a button), else in the notify table.
  virtual void EvChildNotify(int id, uint code, HWND ctl);
  // A window asks for double clicks (the layer delivers WM_LBUTTONDBLCLK only then).
  void WantDoubleClicks(bool want = true);

  // --- notification table: (control id, code) -> handler
  void Notify(int ctlId, uint code, std::function<void()> fn);

  // --- appearance and place
  void SetCaption(const char* title);
  std::string GetCaption() const { return title_; }
  const char* Title() const { return title_.c_str(); }
  void SetWindowText(const char* text);
  int GetWindowText(char* buf, int size) const;
  int GetWindowTextLength() const;
  TRect GetClientRect() const;
  TRect GetWindowRect() const;  // in the parent's client coordinates for children
  void MoveWindow(int x, int y, int w, int h, bool repaint = true);
  void MoveWindow(const TRect& r, bool repaint = true) { MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint); }
  bool ShowWindow(int cmd);
  bool IsWindowVisible() const;
  bool IsIconic() const;
  bool IsZoomed() const;
  bool EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  void SetFocus();
  static TWindow* GetFocus();
  void SetCapture();
  static void ReleaseCapture();
  static TWindow* GetCapture();
  void BringWindowToTop();
  void SetWindowFont(const TFont& font, bool redraw = true);
  const TFont* GetWindowFont() const { return font_; }
  TPoint ScreenToClient(TPoint p) const;
  TPoint ClientToScreen(TPoint p) const;
  void SetBkgndColor(TColor c);
  enum TCursorKind { ArrowCursor, CrossCursor, WaitCursor, IBeamCursor, SizeAllCursor };
  // A kind above, or the resource id of one of the program's pictures.
  void SetCursor(int cursorKindOrResId);
  int GetCursor() const;  // the kind or id last set

  // --- painting: each window keeps a retained surface
  void Invalidate(bool erase = true);
  void InvalidateRect(const TRect& r, bool erase = true);
  void Validate();
  void UpdateWindow();  // paints what is invalid, now
  // Pumps the messages until the window is on the screen, then paints it
  // whole, its controls too; false when it did not come within `limitMs`.
  bool ShowPainted(int limitMs = 2000);
  // The memory of the window's retained picture: it covers only the part of
  // the window that can be seen, and none while the window is hidden.
  size_t RetainedBytes() const;
  void ScrollWindow(int dx, int dy, const TRect* scroll = nullptr, const TRect* clip = nullptr);
  void SetRedraw(bool redraw);

  // --- scroll bars of the window itself (WS_HSCROLL / WS_VSCROLL)
  void SetScrollRange(int bar, int minPos, int maxPos, bool redraw = true);
  void GetScrollRange(int bar, int& minPos, int& maxPos) const;
  int SetScrollPos(int bar, int pos, bool redraw = true);
  int GetScrollPos(int bar) const;
  // Range, page, position and the dragged thumb's place (nTrackPos), in full.
  bool GetScrollInfo(int bar, SCROLLINFO& info) const;
  void SetScrollPage(int bar, int page);
  TScroller* Scroller = nullptr;  // owned

  // --- timers (the idle and blink needs of controls)
  bool SetTimer(uint id, uint milliseconds);
  bool KillTimer(uint id);
  virtual void EvTimer(uint id);

  // --- message boxes owned by this window (caption null: application name)
  int MessageBox(const char* text, const char* caption = nullptr, uint type = MB_OK);

  TWindowImpl* GetImpl() const { return impl_.get(); }
  // The window of a Qt widget, for the layer itself.
  static TWindow* FromNative(void* widget);

 protected:
  enum class Kind { Plain, Frame, DecoratedMDIFrame, MDIClient, MDIChild, Dialog, Control, Bar };
  TWindow(TWindow* parent, const char* title, TModule* module, Kind kind);
  Kind kind_;
  std::string title_;
  const TFont* font_ = nullptr;

 private:
  friend struct TWindowImpl;
  friend class TDialog;
  TWindow* parent_;
  TModule* module_;
  std::vector<TWindow*> children_;
  bool transfer_ = false;
  void* transferBuffer_ = nullptr;
  std::map<std::pair<int, uint>, std::function<void()>> notify_;
  std::unique_ptr<TWindowImpl> impl_;
};

// Scrolling of a window's content in units; the window's Paint draws in
// logical coordinates that the scroller shifts by (XPos * XUnit, YPos * YUnit).
class TScroller {
 public:
  TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange);
  virtual ~TScroller() = default;
  void SetUnits(int xUnit, int yUnit);
  void SetRange(long xRange, long yRange);
  virtual void ScrollTo(long x, long y);
  void ScrollBy(long dx, long dy) { ScrollTo(XPos + dx, YPos + dy); }
  void SetWindow(TWindow* w) { Window = w; }
  TWindow* Window;
  int XUnit, YUnit;
  long XRange, YRange, XPos = 0, YPos = 0;
  int XLine = 1, YLine = 1, XPage = 1, YPage = 1;
  bool AutoMode = true;
  bool TrackMode = true;
  // Called by the layer when the window's scroll bars move.
  void HScroll(uint code, int thumb);
  void VScroll(uint code, int thumb);
  // Moves the window origin of a paint context by the scroll position.
  void BeginView(TDC& dc, TRect& rect) const;
};

// The application: names the program, builds the main window, runs the loop.
class TApplication : public TModule, public TEventHandler {
 public:
  explicit TApplication(const char* name, int argc = 0, char** argv = nullptr);
  ~TApplication() override;
  static TApplication* Current();
  // Builds the Qt application when none exists yet (a program that made its
  // own with TQtApplication, and the tests, already have one). An exception
  // that escaped a handler of the loop of a TQtApplication is thrown on here.
  int Run();
  virtual void InitMainWindow();
  virtual void InitInstance();
  virtual bool CanClose();
  void SetMainWindow(TFrameWindow* w);
  TFrameWindow* GetMainWindow() const { return mainWindow_; }
  // Handles every pending event and returns (the pumps inside long commands).
  static bool PumpWaitingMessages();
  // Handles every pending event without taking the user's input, so that
  // the windows paint what waits (what a closed dialog uncovered, a new
  // status text) inside a command that keeps the loop waiting: a key, a
  // click or a wheel turn that came since the last turn is dropped, never
  // taken later. Commands that come meanwhile are kept by the command's
  // hold (TCommandHold).
  static void PaintWithoutInput();
  // Ends the message loop.
  static void Quit(int code = 0);
  int nCmdShow = SW_SHOWNORMAL;
  int argc;
  char** argv;

 private:
  TFrameWindow* mainWindow_ = nullptr;
  std::unique_ptr<struct TAppImpl> impl_;
};

// A command that enters the message loop before it returns (a pump, a modal
// box) holds the program while it lives: what reaches the program from the
// loop meanwhile (a close of the main window; a command of its menu, bar or
// keys, or one sent or posted to a window that is no dialog) is kept, and
// taken in its order once the outermost holder has returned to the loop.
// Each close kept so (CM_EXIT and the commands named by CountsAsClose among
// them) first calls every holder's `onClose`, so that a long run may stop.
class TCommandHold {
 public:
  explicit TCommandHold(std::function<void()> onClose = nullptr);
  ~TCommandHold();
  TCommandHold(const TCommandHold&) = delete;
  TCommandHold& operator=(const TCommandHold&) = delete;
  static void CountsAsClose(int command);
};

// The Qt application of a program, made before the program's own objects and
// kept while it lives. Qt sets the C library's locale from the environment:
// numbers in texts, files and settings use a point whatever the user's
// locale, so the number format is "C" again as soon as Qt is up. An exception
// that escapes a handler while the loop runs ends the loop and is thrown on
// by TApplication::Run. Qt sees the program's name only.
class TQtApplication {
 public:
  explicit TQtApplication(const char* programName);
  ~TQtApplication();
  TQtApplication(const TQtApplication&) = delete;
  TQtApplication& operator=(const TQtApplication&) = delete;

 private:
  std::unique_ptr<struct TQtApplicationImpl> impl_;
};

// Sets the C library's number format back to "C" (for a test program that
// makes a Qt application of its own).
void KeepCNumberFormat();

// Puts the real windows behind RunModal (done by the first window made;
// a program or test may call it earlier). Needs the Qt application.
void InstallWindowLayer();

// SM_CXSCREEN, SM_CYSCREEN: the primary screen's width and height in pixels
// (1024 × 768 when no screen is known); 0 for anything else.
int GetSystemMetrics(int index);

// Help: no viewer for the old help files exists here. Every call is recorded;
// the program installs a viewer (SetHelpViewer) that answers it. Returns true
// when a viewer took the call.
bool WinHelp(TWindow* owner, const char* file, uint command, unsigned long data);
struct THelpCall {
  std::string File;
  uint Command;
  unsigned long Data;
};
const std::vector<THelpCall>& HelpCalls();
using HelpViewer = std::function<bool(TWindow* owner, const char* file, uint command, unsigned long data)>;
void SetHelpViewer(HelpViewer viewer);
// The window of a viewer: the HTML page at `path` (the file system's bytes),
// its links followed inside it, in a modal window with `caption`
// (Windows-1251) over `owner` (or the active window); returns when it closes.
void ShowHelpPage(TWindow* owner, const char* caption, const std::string& path);

// The clipboard, Windows-1251 text only. A test may replace the system's
// clipboard by a private one (SetPrivateClipboard(true)).
bool ClipboardSetText(const char* text);
bool ClipboardHasText();
std::string ClipboardGetText();
// What a paste into one line takes: the clipboard's text up to its first
// tab or line break (a row of cells copied comes as its first cell).
std::string ClipboardGetLine();
void SetPrivateClipboard(bool priv);
// Whether the clipboard still holds the text this program put there last:
// no other program (nor anything beside this program's own writes) has
// changed it since.
bool ClipboardOwned();
