// The print commands of the field book's windows.
#include "bookprint.h"

#include "gdi.h"
#include "hod.h"
#include "hodwnd.h"
#include "page.h"
#include "pagewnd.h"
#include "printframe.h"

std::function<TDC*(TOvMDIClient*, const char*)> TBookPrintJob::Begin;
std::function<void(TOvMDIClient*, TDC&)> TBookPrintJob::End;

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
  TPrintFrame::PrintPageHeader(*dc, 1);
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
