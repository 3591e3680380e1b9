// The window of a traverse: a grid whose first column holds the traverse's
// point numbers, one a row, and whose other columns show the results of the
// last computation (the angles and coordinates on the rows of the points, the
// distances and direction angles half a row lower, between two points). The
// traverse opens and closes it; the window keeps the point list in step with
// the grid rows and runs the traverse's commands.
#pragma once
#include <functional>

#include "griditemwnd.h"

class THod;

class THodWnd : public TGridItemWindow {
 public:
  THodWnd(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, THod* hod);

  void Close() override;
  // 10045, the characteristics, on a THodInfoDialogXfer.
  int ExecuteDialog(int resId, void* transfer) override;

  void CmCalculate();   // 129: the check computation, then the characteristics
  void CmHide();        // 125
  void CmDelete();      // 124: the traverse goes after a question
  void CmPrint();       // 119: the traverse sheet
  void CmHelp();        // 235
  void CmInfo();        // 215: the characteristics dialog
  void CmShowOnPlan();  // 122

  // The traverse shown; null once it has closed the window.
  THod* Hod;

  // Prints the traverse sheet as its own print job; the printing part of
  // the program installs it, and the command is offered only then.
  static std::function<void(THod& hod)> Print;

 protected:
  bool CellChanged(int column, int row) override;
  void LineInserted(int row) override;
  void LineDeleted(int row) override;
  int ItemRows() const override;
};

// The layout of the traverse grid.
TTBTableInfo HodGridLayout();
