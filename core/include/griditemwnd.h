// The common part of the grid windows of document items (station page,
// traverse): a content window in its own MDI frame with a TTabula filling its
// client area, and the item's view of it (TItemWindow): placement, caption,
// grid cells and cursor, the commit of a cell under edit, and the close.
//
// A window that its item closes loses its frame at once, but the C++ objects
// go only once the command that closed it has returned: the close often
// starts inside one of the window's own handlers (the close box, "Скрыть",
// "Удалить...").
#pragma once
#include <functional>

#include "cwindow.h"
#include "tabula.h"
#include "windowsshell.h"

// A content window of a document item in its own MDI frame: the frame's
// placement, its normal state and caption as the item asks for them.
class TFramedItemWindow : public TCWindow, public TItemWindow {
 public:
  using TCWindow::TCWindow;
  void GetPlacement(int& x, int& y, int& w, int& h) const override;
  void SetPlacement(int x, int y, int w, int h) override;
  std::string FrameCaption() const override;
  void ShowNormal() override;
  void SetCaption(const char* text) override;

 protected:
  // Closes the frame for good (the focus leaves with it) and takes it out of
  // the MDI client's children, so that only its owner deletes it.
  void CloseFrame();
};

class TGridItemWindow : public TFramedItemWindow, public TTabulaValues {
 public:
  // The frame's parent is `mdiClient`; the grid takes the columns of
  // `layout`. The creator creates the frame next.
  TGridItemWindow(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, TWindowsShell* item,
                  const TTBTableInfo& layout);
  // Clears the item's Window when it still points here.
  ~TGridItemWindow() override;

  // TItemWindow.
  void Close() override;
  void Command(int id) override;
  // This window object: the owner the layer reads as a TWindow.
  const void* OwnerWindow() const override { return static_cast<const TWindow*>(this); }
  void CommitEdit() override;
  void EndEdit() override;
  void DisableRepaint() override { Grid->DisableRepaint(); }
  void EnableRepaint() override { Grid->EnableRepaint(); }
  void SetRowNum(int rows) override { Grid->SetRowNum(rows > 0 ? unsigned(rows) : 0u); }
  void SetData(int column, int row, const char* text) override { Grid->SetData(column, row, text); }
  void SetCurPos(int column, int row) override { Grid->SetCurPos(column, row); }
  int CurrentRow() const override { return Grid->GetY(); }

  // The grid control, a child window filling the client area; owned.
  TTabula* Grid;
  // The item shown; null once it has closed the window.
  TWindowsShell* Item;

  // Where closed windows go to be deleted once the running command has
  // returned; without one they are deleted at once.
  static std::function<void(TGridItemWindow*)> Dispose;

 protected:
  using TEventHandler::Command;
  // The font of the settings for the grid; a window of an item without
  // rows sends itself WM_GRIDLINEINSERTED for row 0 (the grid's first row).
  void SetupWindow() override;
  void EvSize(uint sizeType, const TSize& size) override;
  void EvSetFont(TParam1 font, bool redraw) override;
  // The three row and cell messages of the grid, decoded. A cell's change
  // is false when the window took nothing of it and left the item as it
  // was: the grid makes no undo step of it (GRID_CHANGEREFUSED).
  virtual bool CellChanged(int column, int row) = 0;
  virtual void LineInserted(int row) = 0;
  virtual void LineDeleted(int row) = 0;
  // The number of rows the item holds.
  virtual int ItemRows() const = 0;
  // The item's values behind the cells, for the grid's undo and clipboard:
  // none unless a window says (the cell texts are then the item's values).
  bool CellValue(int, int, TTabulaValue&) override { return false; }
  bool PutValue(int, int, const TTabulaValue&) override { return false; }
  // "Добавить шифр" (Ctrl+Q): `add` puts the boundary code after the number
  // of the grid's current row as its cell shows it, a number being typed
  // included, and shows the row for the new number. The number as it was
  // before the typing and the code is one undo step. A value being typed in
  // another column of the row stays in its edit as typed.
  void AddCodeToRow(const std::function<void(int row, const char* shown)>& add);
};
