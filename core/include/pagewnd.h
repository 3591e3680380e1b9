// The window of a station page: a grid of six columns in which the user types
// the observations of the station (target number, direction, distance) and
// sees the direction angle and the coordinates of every target in the base.
// The page opens and closes it; the window keeps the page's observations in
// step with the grid rows and runs the page's commands.
#pragma once
#include <functional>

#include "griditemwnd.h"

class TPage;

class TPageWnd : public TGridItemWindow {
 public:
  TPageWnd(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, TPage* page);

  int GetTypeId() override { return 3; }
  void Close() override;

  void CmCalculate();   // 129: the pickets of the page
  void CmHide();        // 125: the page closes its window
  void CmDelete();      // 124: the page goes after a question
  void CmPrint();       // 119: the printed statement of the station
  void CmRename();      // 104: a new station number
  void CmAddCode();     // 170: the boundary code after the current row's number
  void CmShowOnPlan();  // 122
  void CmHelp();        // 235

  // The page shown; null once the page has closed the window.
  TPage* Page;

  // Prints the station's table as its own document; the printing part of
  // the program installs it, and the command is offered only then.
  static std::function<void(TPage& page)> Print;

 protected:
  bool CellChanged(int column, int row) override;
  void LineInserted(int row) override;
  void LineDeleted(int row) override;
  int ItemRows() const override;
  bool CellValue(int column, int row, TTabulaValue& value) override;
  bool PutValue(int column, int row, const TTabulaValue& value) override;
  bool EditText(int column, int row, std::string& text) override;
  bool TakesText(int column, int row, const char* text, std::string& takes) override;
};

// The layout of the station page grid.
TTBTableInfo PageGridLayout();
