// The work window "База": one line per point of the work's base of points, in
// the base's order, with the commands to add a point by its coordinates and
// to delete one. Adding is offered once the coordinate-entry dialog (template
// 10048) is registered with the program's resources. The window only shows the base; the base belongs to the open
// work. Its record is the base's: the window head, then the points.
#pragma once
#include <functional>
#include <memory>

#include "cwindow.h"
#include "datatable.h"
#include "dialog.h"

class TDataTableWindow : public TCWindow, public TDataTableLines {
 public:
  TDataTableWindow(TOvMDIClient* client, TDataTable& base);
  // With the MDI client window given.
  TDataTableWindow(TMDIClient& mdiClient, TOvMDIClient* client, TDataTable& base);
  ~TDataTableWindow() override;

  int Write(opstream& os) override;
  // The head is applied to the frame; -1 when the record is damaged.
  int Read(ipstream& is, int version) override;
  int GetTypeId() override { return 10; }

  TDataTable& Base;
  TListBox* List;

  // "Показать на плане" (122) for the point of a base index; the program
  // sets it once it has a plan. Without it the command is not offered.
  static std::function<void(TDataTableWindow& window, int index)> ShowOnPlan;
  // "Информация" (217): the card of the selected point (index -1 when none
  // is selected); set by the program, not offered without it.
  static std::function<void(TDataTableWindow& window, int index)> ShowInfo;
  // Run before "Добавить точку..." and "Удалить точку..." act: the program
  // takes what its other windows are typing, as a click on another
  // window's menu ends an edit, so that the command acts on the base as
  // that typing left it.
  static std::function<void(TDataTableWindow& window)> BeforeChange;

 protected:
  void SetupWindow() override;
  void EvSize(uint sizeType, const TSize& size) override;
  void EvSetFocus(HWND lostFocus) override;
  void EvSetFont(TParam1 font, bool redraw) override;

 private:
  void Init();
  void LineInserted(int index, const std::string& line) override;
  void LineReplaced(int index, const std::string& line) override;
  void LineDeleted(int index) override;
  void LinesCleared() override;
  void LinesRebuilt(const std::vector<TLineAfter>& lines) override;
  int RunDeleteInput(const void* owner, char* buffer, int size) override;
  int RunCoordinateEntry(const void* owner, TCoordinateEnterXfer& xfer) override;
};
