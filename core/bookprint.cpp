// The print commands of the field book's windows.
#include "bookprint.h"

#include "datatable.h"
#include "gdi.h"
#include "hod.h"
#include "hodwnd.h"
#include "page.h"
#include "pagewnd.h"
#include "printframe.h"

std::function<TDC*(TOvMDIClient*, const char*)> TBookPrintJob::Begin;
std::function<void(TOvMDIClient*, TDC&)> TBookPrintJob::End;

const TDataPoint* FindBasePoint(const TDataTable* base, const char* name) {
  const int i = base ? base->FindPoint(name) : -1;
  return i < 0 ? nullptr : &base->Points[i];
}

namespace {

void PrintHodJob(THod& hod) {
  if (!TBookPrintJob::Begin) return;
  TDC* dc = TBookPrintJob::Begin(hod.Client, "Теодолитный ход");
  if (!dc) return;
  hod.Print(*dc);
  if (TBookPrintJob::End) TBookPrintJob::End(hod.Client, *dc);
}

void PrintPageJob(TPage& page) {
  if (!TBookPrintJob::Begin) return;
  TDC* dc = TBookPrintJob::Begin(page.Client, "Расчет лучей");
  if (!dc) return;
  dc->StartPage();
  SetUpStatementPage(*dc);
  int y = -100;
  page.Print(*dc, y);
  dc->EndPage();
  if (TBookPrintJob::End) TBookPrintJob::End(page.Client, *dc);
}

}  // namespace

void InstallFieldBookPrinting() {
  THodWnd::Print = PrintHodJob;
  TPageWnd::Print = PrintPageJob;
}
