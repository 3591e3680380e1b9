// The plan's print job, dialog and sheet drawing, reached through the work.
#include "contouritems.h"
#include "hod.h"
#include "landobject.h"
#include "paintprint.h"
#include "workkit.h"

TDC* TWorkPlanHost::BeginPrint(const char* name) { return client_.BeginPrint(name); }

void TWorkPlanHost::EndPrint(TDC& dc, const char* noPage) { client_.EndPrint(dc, noPage); }

// The caller's options serve as the transfer buffer, so the dialog works on them directly; the
// result of Execute tells how it ended.
int TWorkPlanHost::RunPrintDialog(TWindow* parent, TPlanPrintOptions& options) {
  TPaintPrintDialog dialog(parent);
  dialog.SetTransferBuffer(&options);
  return dialog.Execute();
}

void TWorkPlanHost::DrawParcelsOnSheet(int object, TDC& dc, double x0, double y0, double l) {
  // The index counts from zero: with three objects, 0 to 2 draw and 3 returns, as does a negative
  // index or a missing list.
  if (!Objects || object < 0 || object >= Objects->Count()) return;
  for (TCatalog* parcel : Objects->Items[size_t(object)]->Catalogs) parcel->DrawOnSheet(dc, x0, y0, l);
}

void TWorkPlanHost::DrawHousesOnSheet(int object, TDC& dc, double x0, double y0, double l) {
  if (!Objects || object < 0 || object >= Objects->Count()) return;
  for (THouse* house : Objects->Items[size_t(object)]->Houses) house->DrawOnSheet(dc, x0, y0, l);
}

void TWorkPlanHost::DrawHodsOnSheet(TDC& dc, double x0, double y0, double l, bool betweenSourcePoints) {
  // Without a field book there are no traverses to draw. The betweenSourcePoints choice is left to
  // each traverse's own drawing.
  if (!Book) return;
  for (THod* hod : Book->Hods) hod->DrawOnSheet(dc, x0, y0, l, betweenSourcePoints);
}
