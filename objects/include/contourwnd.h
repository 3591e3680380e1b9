// The grid windows of buildings and parcels. A row per vertex of the item's
// contour: the point number (an arc's middle point marked "@"), the turn
// angle, the direction and length of the side to the next vertex (half a row
// lower), X and Y. The window keeps the item's point list in step with its
// rows, writes typed coordinates of the user's points into the base, adds
// the boundary code to a number, computes, shows the contour on the plan,
// and runs the item's commands: characteristics, deletion, hiding, help.
#pragma once
#include <functional>
#include <set>
#include <vector>

#include "griditemwnd.h"

class TCHBase;
class THouse;
class TCatalog;
class TGridItemWindow;

class TCHBaseWnd : public TGridItemWindow {
 public:
  TCHBaseWnd(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, TCHBase* contour);

  void Close() override;

  void CmCalculate();   // 129: the table
  void CmAddCode();     // 170: the boundary code added to the current row's number
  void CmShowOnPlan();  // 122

  // The item shown; null once it has closed the window.
  TCHBase* Contour;

 protected:
  bool CellChanged(int column, int row) override;
  void LineInserted(int row) override;
  void LineDeleted(int row) override;
  int ItemRows() const override;
  bool CellValue(int column, int row, TTabulaValue& value) override;
  bool CopiedValue(int column, int row, TTabulaValue& value) override;
  bool PutValue(int column, int row, const TTabulaValue& value) override;
  bool TakesText(int column, int row, const char* text, std::string& takes) override;
  void StepBegins() override;
  void StepEnds() override;

 private:
  // What a step of the grid refused aloud: the status bar says it, not the
  // area, whatever the step's later cells compute.
  bool inStep_ = false;
  std::string refused_;
  void SayRefused(const std::string& said);
  // The table computed as typed, or at the end of the step under way
  // (computeDue_).
  void Recompute();
  bool computeDue_ = false;
  // Rows of the step under way whose X and Y the point takes one by one:
  // the point entered the base with one of them and a coordinate that
  // waited beside it.
  std::set<int> apart_;
};

// What the windows of parcels and buildings share: the item's commands and
// its print job. `ItemT` is TCatalog or THouse.
template <class ItemT>
class TContourItemWnd : public TCHBaseWnd {
 public:
  // The item's characteristics dialog on its transfer buffer.
  int ExecuteDialog(int resId, void* transfer) override;

  void CmCharacteristics();  // 215
  void CmPrint();            // 119
  void CmDelete();           // 124
  void CmHide();             // 125
  void CmHelp();             // 235

  // Prints the item's documents as one print job; the printing part of the
  // program installs it, and the command is offered only then.
  static std::function<void(ItemT& item, TWindow* parent)> Print;

 protected:
  TContourItemWnd(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, ItemT* item, int menuId,
                  int infoResId, int helpContext);
  ItemT* ItemShown() const;

 private:
  int infoResId_, helpContext_;
};

// A parcel: menu 11005, characteristics 10042 on a TCatalogInfoDialogXfer.
class TCatalogWnd : public TContourItemWnd<TCatalog> {
 public:
  TCatalogWnd(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, TCatalog* parcel);
  TCatalog* Parcel() const { return ItemShown(); }
};

// A building: menu 11006, characteristics 10043 on a THouseInfoDialogXfer.
class THouseWnd : public TContourItemWnd<THouse> {
 public:
  THouseWnd(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, THouse* building);
  THouse* Building() const { return ItemShown(); }
};

extern template class TContourItemWnd<TCatalog>;
extern template class TContourItemWnd<THouse>;

// The layout of the contour grid.
TTBTableInfo ContourGridLayout();
// Registers the popup menus 11005 "Участок" and 11006 "Экспликация" unless
// they are there.
void RegisterContourMenus();

// Makes the windows of land objects, their buildings, parcels and documents
// in the MDI client; items of other kinds go to the maker installed before.
// Closed grid windows are deleted by the grid windows' disposer of the
// program; closed object windows once the command that closed them has
// returned to the message loop (or when this maker goes).
class TContourWindows : public TItemWindowMaker {
 public:
  // The frames go into `mdiClient`, or, when it is null, into the MDI client
  // window of each item's TOvMDIClient.
  explicit TContourWindows(TMDIClient* mdiClient = nullptr);
  // Deletes the object windows closed so far and puts the previous maker back.
  ~TContourWindows() override;
  TContourWindows(const TContourWindows&) = delete;
  TContourWindows& operator=(const TContourWindows&) = delete;

  TItemWindow* MakeWindow(TWindowsShell& item, const char* caption) override;
  void DeleteClosed();

 private:
  TMDIClient* mdi_;
  TItemWindowMaker* previous_;
  std::vector<class TObjectWindow*> closed_;
  TWindow* reaper_ = nullptr;
};
