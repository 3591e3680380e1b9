// The base of every document item that can be shown in a content window of
// its own: station pages, traverses, land objects, contours, object documents.
//
// An item exists whether its window is open or not. It makes the window on
// demand, remembers the placement of the window's frame and whether it was
// open, and stores both at the head of its record in the work file.
//
// The item sees its window only through TItemWindow, and has one made through
// the TItemWindowMaker that the window layer installs; without a maker (a
// program or test without windows) an item is still marked open and closed,
// and everything that would go to the window is skipped.
//
// An item is a TMessageTarget: the message responses that lead to it go inert
// when it is destroyed.
#pragma once
#include <string>

#include "messages.h"
#include "modal.h"
#include "records.h"

class opstream;
class ipstream;
class TOvMDIClient;
class TWindowsShell;

// What an item asks of its content window. The grid calls are those of the
// station page and traverse windows; other windows leave them empty.
class TItemWindow {
 public:
  virtual ~TItemWindow() = default;
  // The frame's position in the MDI client area, width and height, as last
  // recorded while it was neither minimised nor maximised.
  virtual void GetPlacement(int& x, int& y, int& w, int& h) const = 0;
  // Moves and sizes the frame without changing its place in the Z order.
  virtual void SetPlacement(int x, int y, int w, int h) = 0;
  // Shows the frame in its normal state and makes it the active MDI child.
  virtual void ShowNormal() = 0;
  virtual void SetCaption(const char* text) = 0;
  // The caption the frame shows now.
  virtual std::string FrameCaption() const { return std::string(); }
  // Closes the frame as the program's own close (not the user's, which only
  // hides it). The window object is gone afterwards.
  virtual void Close() = 0;
  // A command sent to the window (for example 215, the traverse's
  // characteristics).
  virtual void Command(int id) {}
  // The window that owns the item's message boxes and dialogs, as the window
  // layer knows it (its TWindow object), or null.
  virtual const void* OwnerWindow() const { return nullptr; }
  // Runs the item's dialog `resId` modally on its transfer record; IDOK when
  // confirmed (the record holds the answers then). A window without that
  // dialog answers IDCANCEL and leaves the record alone.
  virtual int ExecuteDialog(int resId, void* transfer) { return IDCANCEL; }

  // When the grid has a cell under edit whose text changed, the window stores
  // it into the item (as its own cell-changed handler does) before returning.
  virtual void CommitEdit() {}
  // Ends the grid's edit as Enter ends it, after a CommitEdit.
  virtual void EndEdit() {}
  virtual void DisableRepaint() {}
  virtual void EnableRepaint() {}
  virtual void SetRowNum(int rows) {}
  virtual void SetData(int column, int row, const char* text) {}
  virtual void SetCurPos(int column, int row) {}
  virtual int CurrentRow() const { return 0; }
};

// Makes the content window of an item: the window layer installs one.
class TItemWindowMaker {
 public:
  virtual ~TItemWindowMaker() = default;
  // A new window for `item` with its caption and its frame created; null when
  // none could be made.
  virtual TItemWindow* MakeWindow(TWindowsShell& item, const char* caption) = 0;
};

class TWindowsShell : public TMessageTarget {
 public:
  TWindowsShell(TOvMDIClient* client, int index);
  // Closes the window when there is one.
  ~TWindowsShell() override;

  // Virtual operations in slot order.
  virtual int Show() = 0;
  // Closes the item's window; it can be opened again from its owner's list.
  virtual int Hide() {
    CloseWindow();
    return 0;
  }
  // Reads words 2 to 7 of the head (the owner has read the type word). 0, or
  // -1 when the stream ran out (it is failed then).
  virtual int Read(ipstream& is, int version);
  // UpdateFromWindow, then the seven words of the head.
  virtual int Write(opstream& os);
  // Copies the frame placement into X, Y, W, H and commits a cell still being
  // typed, when there is a window.
  virtual int UpdateFromWindow();
  // Moves the frame to X, Y, W, H when there is a window.
  virtual int RefreshWindow();
  virtual int GetTypeId() = 0;

  // The message responses lead here.
  void ShowTarget() override { Show(); }
  void ShowTargetCell(int column, int row) override;
  void TargetCommand(int id) override;

  // The maker of content windows; null while there are no windows.
  static TItemWindowMaker* Maker;

  TOvMDIClient* Client;
  TItemWindow* Window = nullptr;
  int IsOpen = 0;
  int Index;
  int X = 0, Y = 0, W = 0, H = 0;

  // The owner of the item's message boxes and dialogs: its window's, or
  // `fallback` while it has none.
  const void* MessageOwner(const void* fallback = nullptr) const {
    const void* owner = Window ? Window->OwnerWindow() : nullptr;
    return owner ? owner : fallback;
  }

 protected:
  // The common part of Show: an open window is shown normal and activated;
  // otherwise a window is made with the caption, RefreshWindow runs and the
  // item is open. True when a new window was made.
  bool OpenWindow(const char* caption);
  // The common part of Hide: IsOpen 0, UpdateFromWindow, the frame closed.
  void CloseWindow();
};
