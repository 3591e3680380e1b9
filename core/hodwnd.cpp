#include "hodwnd.h"

#include <string>

#include "datatable.h"
#include "fieldbook.h"
#include "hod.h"
#include "hoddlg.h"

std::function<void(THod&)> THodWnd::Print;

TTBTableInfo HodGridLayout() {
  TTBTableInfo info;
  info.ColNum = 6;
  info.RowNum = 1;
  // The coordinates show whole, the longest the base takes included.
  info.ColWidth = {20, 8, 8, 8, CoordinateWidth, CoordinateWidth};
  info.ColFlags = {0, COL_READONLY, COL_READONLY | COL_HALFROW, COL_READONLY | COL_HALFROW, COL_READONLY,
                   COL_READONLY};
  info.ColTitle = {"Номер точки", "Изм. угол", "Изм. расст", "Дир. угол", "X", "Y"};
  return info;
}

THodWnd::THodWnd(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, THod* hod)
    : TGridItemWindow(mdiClient, client, title, hod, HodGridLayout()), Hod(hod) {
  Command(129, [this] { CmCalculate(); });
  Command(125, [this] { CmHide(); });
  Command(124, [this] { CmDelete(); });
  Command(114, [] {});  // answered and ignored
  Command(119, [this] { CmPrint(); });
  Enabler(119, [](TCommandEnabler& ce) { ce.Enable(static_cast<bool>(Print)); });
  Command(235, [this] { CmHelp(); });
  Command(215, [this] { CmInfo(); });
  Command(122, [this] { CmShowOnPlan(); });
  if (TMDIChild* frame = Frame()) frame->SetMenuDescr(TMenuDescr(11009, 0, 1, 0, 0, 0, 0));
}

void THodWnd::Close() {
  Hod = nullptr;
  TGridItemWindow::Close();
}

int THodWnd::ItemRows() const { return Hod ? static_cast<int>(Hod->Points.size()) : 0; }

// Column 0 is the only editable one; the column is not looked at.
bool THodWnd::CellChanged(int column, int row) {
  const char* cell = Grid->GetData(column, row);
  if (!Hod || !cell) return true;
  std::string text = cell;  // the grid's buffer is shared
  std::string shown = Hod->StorePoint(row, text.c_str());
  Grid->SetData(column, row, shown.c_str());
  return true;
}

void THodWnd::LineInserted(int row) {
  if (Hod) Hod->InsertRow(row);
}

void THodWnd::LineDeleted(int row) {
  if (Hod) Hod->DeleteRow(row);
}

void THodWnd::CmCalculate() {
  if (!Hod) return;
  Hod->Compute();
  if (Hod && Hod->Computed) SendMessage(WM_COMMAND, 215, 0);
}

void THodWnd::CmHide() {
  if (Hod) Hod->Hide();
}

// Deleting the traverse closes this window: nothing of it is used afterwards.
void THodWnd::CmDelete() {
  if (Hod) Hod->CmDelete();
}

void THodWnd::CmPrint() {
  if (!Hod || !Print) return;
  Hod->UpdateFromWindow();
  Print(*Hod);
}

void THodWnd::CmHelp() { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 6006); }

// The values of the last computation; none is started here. A changed
// "Висячий" counts from the next computation.
void THodWnd::CmInfo() {
  if (Hod) Hod->CmInfo();
}

int THodWnd::ExecuteDialog(int resId, void* transfer) {
  if (resId != 10045 || !transfer) return TGridItemWindow::ExecuteDialog(resId, transfer);
  THodInfoDialog dialog(this, 10045);
  dialog.SetTransferBuffer(transfer);
  return dialog.Execute();
}

void THodWnd::CmShowOnPlan() {
  if (Hod) Hod->CmShowOnPlan();
}
