// Content windows and their frames. Every window of a work that shows
// content lives in an MDI child frame of its own (TOvMDIChild) as the frame's
// client window. The frame merges the window's popup menu into the main menu
// while it is active, gives the window the desktop font, and turns the user's
// close into command 125 "Скрыть" unless the program itself is closing
// windows (IfWindowsClosable). The window stores the placement and state of
// its frame in the work file.
#pragma once
#include <functional>

#include "frame.h"
#include "records.h"

class opstream;
class ipstream;
class TOvMDIClient;

// While 0, a user's close of a content window's frame only hides the
// content; the program sets it to 1 around its own closing of frames.
extern int IfWindowsClosable;

class TOvMDIChild : public TMDIChild {
 public:
  // Without a client window an empty plain window becomes the client.
  TOvMDIChild(TMDIClient& parent, const char* title = nullptr, TWindow* clientWnd = nullptr,
              bool shrinkToClient = false, TModule* module = nullptr);
  ~TOvMDIChild() override;
  // The frame's own set-up, then the desktop font is sent to the client
  // window (WM_SETFONT with redraw).
  void SetupWindow() override;
  // The close box: closes the frame while IfWindowsClosable is set; otherwise
  // the frame stays and its client window gets command 125.
  void EvClose() override;
  const char* GetClassName() const override { return "TOvMDIChild"; }

  // The font of all content windows (the settings' desktop font); the
  // program sets it, null sends none.
  static std::function<const TFont*()> DesktopFont;
};

class TCWindow : public TWindow {
 public:
  // The frame's parent is the MDI client window of `client` (see MDIClientOf).
  TCWindow(TOvMDIClient* client, const char* title);
  // The same with the MDI client window given.
  TCWindow(TMDIClient& mdiClient, TOvMDIClient* client, const char* title);
  // Destroys the frame with the window.
  ~TCWindow() override;

  // Words 2 to 7 of the window's head: the frame is moved and sized to the
  // stored placement without changing its place in the Z order, and
  // minimised when it was stored so; a frame stored maximised comes back in
  // its normal state. 0, or -1 when the stream ran out (nothing applied).
  virtual int Read(ipstream& stream, int version);
  // The seven words of the head; returns 0.
  virtual int Write(opstream& stream);
  virtual int GetTypeId() { return 0; }

  // Command 125: minimises the frame. Windows of document items answer 125
  // in their own tables.
  void CmHide();

  TMDIChild* Frame() const { return dynamic_cast<TMDIChild*>(GetParent()); }
  // The head as it would be written now, and its application to the frame.
  TWindowHead Head();
  // The frame's place and size in its normal state: where it stands while it
  // is neither minimised nor maximised, else where it stood last.
  void NormalPlacement(int& x, int& y, int& w, int& h) const;
  void ApplyHead(const TWindowHead& head);

  int Shown = 1;
  TOvMDIClient* Client;

  // How the program finds the MDI client window of its TOvMDIClient.
  static TMDIClient* (*MDIClientOf)(TOvMDIClient* client);

 private:
  void MakeFrame(TMDIClient* mdi, const char* title);
};
