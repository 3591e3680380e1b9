// The print commands of the field book's windows.
#include "bookprint.h"

#include "datatable.h"
#include "gdi.h"
#include "hod.h"
#include "hodwnd.h"
#include "page.h"
#include "pagewnd.h"
#include "printframe.h"

// Prints a traverse or a station page as a job: Begin supplies the device context, the statement
// is drawn on it, and End receives the context with the reason for failure, empty on success.
// These hooks are shared by all jobs, and without Begin a print command does nothing.
std::function<TDC*(TOvMDIClient*, const char*)> TBookPrintJob::Begin;
std::function<void(TOvMDIClient*, TDC&, const char*)> TBookPrintJob::End;
std::function<void(TOvMDIClient*, const std::string&, bool)> TBookPrintJob::Refused;

// Hands the line back unchanged, so a caller can report and return it in one expression.
std::string RefusePart(TOvMDIClient* client, const std::string& line, bool inLog) {
  if (TBookPrintJob::Refused) TBookPrintJob::Refused(client, line, inLog);
  return line;
}

const TDataPoint* FindBasePoint(const TDataTable* base, const char* name) {
  const int i = base ? base->FindPoint(name) : -1;
  // The pointer goes into the table's own array, where inserting or deleting a point shifts
  // records; use it before the base changes.
  return i < 0 ? nullptr : &base->Points[i];
}

std::string PrintStationStatements(const std::vector<TPage*>& pages, TDC& dc) {
  bool open = false;
  int y = -100;
  std::string why;
  for (TPage* page : pages) {
    // All pages share one open flag, so a later page can tell whether a sheet is already begun.
    const std::string problem = page->Print(dc, y, &open);
    // Keeps the first reason given; later ones are ignored.
    if (why.empty()) why = problem;
  }
  // A sheet still open counts as success, even if some page gave a reason.
  if (open) {
    dc.EndPage();
    return std::string();
  }
  if (pages.empty()) return "Нечего печатать: не выбрано ни одной точки стояния.";
  return "Не могу печатать: " + why;
}

std::string PrintTraverseStatement(THod& hod, TDC& dc) {
  const std::string why = hod.Print(dc);
  return why.empty() ? why : RefusePart(hod.Client, TPrintFrame::RefusalLine(HodLine(hod.Index), why));
}

namespace {

void PrintHodJob(THod& hod) {
  if (!TBookPrintJob::Begin) return;
  TDC* dc = TBookPrintJob::Begin(hod.Client, "Теодолитный ход");
  // Without a context the job stops here and End is not called.
  if (!dc) return;
  const std::string why = PrintTraverseStatement(hod, *dc);
  if (TBookPrintJob::End) TBookPrintJob::End(hod.Client, *dc, why.c_str());
}

void PrintPageJob(TPage& page) {
  if (!TBookPrintJob::Begin) return;
  TDC* dc = TBookPrintJob::Begin(page.Client, "Расчет лучей");
  if (!dc) return;
  const std::string why = PrintStationStatements({&page}, *dc);
  if (TBookPrintJob::End) TBookPrintJob::End(page.Client, *dc, why.c_str());
}

}  // namespace

void InstallFieldBookPrinting() {
  THodWnd::Print = PrintHodJob;
  TPageWnd::Print = PrintPageJob;
}
