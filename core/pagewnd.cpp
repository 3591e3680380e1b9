#include "pagewnd.h"

#include <string>

#include "datatable.h"
#include "fieldbook.h"
#include "page.h"

std::function<void(TPage&)> TPageWnd::Print;

TTBTableInfo PageGridLayout() {
  TTBTableInfo info;
  info.ColNum = 6;
  info.RowNum = 1;
  // The coordinates show whole, the longest the base takes included.
  info.ColWidth = {20, 8, 8, 8, CoordinateWidth, CoordinateWidth};
  // A direction or distance is typed in any of its forms (123°45'06.7",
  // 123 45 06.7); it shows in 8 characters again once taken.
  info.ColTypeWidth = {0, 20, 20};
  info.ColFlags = {0, 0, 0, COL_READONLY, COL_READONLY, COL_READONLY};
  info.ColTitle = {"Номер точки", "Направление", "Расстояние", "Дир. угол", "X", "Y"};
  return info;
}

TPageWnd::TPageWnd(TMDIClient& mdiClient, TOvMDIClient* client, const char* title, TPage* page)
    : TGridItemWindow(mdiClient, client, title, page, PageGridLayout()), Page(page) {
  Command(129, [this] { CmCalculate(); });
  Command(125, [this] { CmHide(); });
  Command(124, [this] { CmDelete(); });
  Command(119, [this] { CmPrint(); });
  Enabler(119, [](TCommandEnabler& ce) { ce.Enable(static_cast<bool>(Print)); });
  Command(104, [this] { CmRename(); });
  Command(170, [this] { CmAddCode(); });
  Command(122, [this] { CmShowOnPlan(); });
  Command(235, [this] { CmHelp(); });
  if (TMDIChild* frame = Frame()) frame->SetMenuDescr(TMenuDescr(11001, 0, 1, 0, 0, 0, 0));
}

void TPageWnd::Close() {
  Page = nullptr;
  TGridItemWindow::Close();
}

int TPageWnd::ItemRows() const { return Page ? static_cast<int>(Page->Points.size()) : 0; }

bool TPageWnd::CellChanged(int column, int row) {
  const char* cell = Grid->GetData(column, row);
  if (!Page || !cell || column < 0 || column > 2) return true;
  std::string text = cell;  // the grid's buffer is shared
  std::string shown = Page->StoreCell(column, row, text.c_str());
  Grid->SetData(column, row, shown.c_str());
  Page->ShowRowChanged(row, false);
  return true;
}

bool TPageWnd::CellValue(int column, int row, TTabulaValue& value) {
  return Page && Page->CellValue(column, row, value);
}

bool TPageWnd::PutValue(int column, int row, const TTabulaValue& value) {
  std::string shown;
  if (!Page || !Page->PutCellValue(column, row, value, shown)) return false;
  Grid->SetData(column, row, shown.c_str());
  Page->ShowRowChanged(row, true);
  return true;
}

bool TPageWnd::EditText(int column, int row, std::string& text) {
  return Page && Page->EditText(column, row, text);
}

bool TPageWnd::TakesText(int column, int, const char* text, std::string& takes) {
  return TPage::TakesText(column, text, takes);
}

void TPageWnd::LineInserted(int row) {
  if (Page) Page->InsertRow(row);
}

void TPageWnd::LineDeleted(int row) {
  if (Page) Page->DeleteRow(row);
}

// F9 ends with one line in the status bar, as in every window: how the
// pickets came out. A reason that also went to the log has brought the log
// forward, and the line is the log's while it is the active window.
void TPageWnd::CmCalculate() {
  if (!Page) return;
  TFieldBook* book = Page->Jurnal;
  const std::string said = Page->ComputePicketsSaying();
  // The computation took what was being typed: the edit is over, whether
  // or not the pickets came out (the log may have come forward).
  if (Page) Grid->EndEdit();
  if (book && book->Host) book->Host->SetStatusText(said.c_str());
}

void TPageWnd::CmHide() {
  if (Page) Page->Hide();
}

// Deleting the page closes this window: nothing of it is used afterwards.
void TPageWnd::CmDelete() {
  if (Page) Page->CmDelete();
}

void TPageWnd::CmPrint() {
  if (!Page || !Print) return;
  Page->UpdateFromWindow();
  Print(*Page);
}

void TPageWnd::CmRename() {
  if (Page) Page->CmRename();
}

// The code goes after what the cell shows, a number being typed included.
void TPageWnd::CmAddCode() {
  if (Page) AddCodeToRow([this](int row, const char* shown) { Page->AddCode(row, shown); });
}

void TPageWnd::CmShowOnPlan() {
  if (Page) Page->CmShowOnPlan();
}

void TPageWnd::CmHelp() { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 6005); }
