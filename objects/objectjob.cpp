#include "objectjob.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "gdi.h"
#include "objectprint.h"
#include "printframe.h"

namespace {

bool Selected(const TListBoxData& lines, int i) {
  return std::find(lines.SelIndices.begin(), lines.SelIndices.end(), i) != lines.SelIndices.end();
}

void Lines(TListBoxData& lines, const char* format, int count) {
  char text[64];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(text, sizeof text, format, i);
    lines.AddString(text, true);
  }
}

}  // namespace

TObjectPrintDialogXfer::TObjectPrintDialogXfer(const TObject& object) {
  Lines(CatalogLines, "Участок - %d", object.CatalogCount);
  Lines(HouseLines, "Экспликация - %d", object.HouseCount);
}

void PrintObjectExplications(TObject& object, TPrintFrame& frame, TDC& dc, const TListBoxData& lines) {
  const int step = PrintLineStep();
  int y = -100;
  dc.StartPage();
  dc.SetMapMode(MM_LOMETRIC);
  dc.SelectObject(PrintFontOf(3));
  const char* title = "Экспликация зданий и сооружений";
  TRect r(250, y, 1850, y - 2 * step);
  dc.DrawText(title, -1, r, DT_CALCRECT | DT_CENTER);
  r.right = 1850;
  dc.DrawText(title, -1, r, DT_CENTER);
  y = r.bottom;
  frame.PrintPageHeader(dc, 1);
  object.PrintHeader(dc, y);
  PrintHeaderLine(dc, y, "Принадлежность : ", object.LandUserShortName());
  dc.SelectObject(PrintFontOf(0));
  double total = 0;
  const int belowHeader = y;
  for (int i = 0; i < object.HouseCount; ++i) {
    if (!Selected(lines, i)) continue;
    THouse& house = *object.Houses[size_t(i)];
    if (!house.Computed) house.Compute();
    PrintExplication(house, frame, dc, y);
    total += WholeSquareMetres(std::fabs(house.Area));
  }
  // An explication leaves a free step below its sketch, into which the total
  // moves up; with none printed, the line above is the ownership line, and
  // the total keeps its own line below it.
  if (y != belowHeader) y = int(y + 0.9 * step);
  const std::string text = "Общая площадь под зданиями и сооружениями составляет " + SquareMetresText(total) + " кв.м.";
  dc.SelectObject(PrintFontOf(0));
  dc.TextOut(250, y, text.c_str());
  y -= step;
  frame.PrintSignatures(dc, y);
  dc.EndPage();
}

std::string NothingInDocument(const TObjectDocument& document) {
  return std::string("Нечего печатать: в документе \"") + document.Caption() + "\" нет строк.";
}

std::string PrintObjectReports(TObject& object, TPrintFrame& frame, TDC& dc, const TObjectPrintDialogXfer& choice,
                               const TRunPrintDialog& parcelDialog, int fillAkt) {
  // Every chosen part that prints nothing is named at the job's end with its
  // reason, beside whatever else printed (TPrintFrame::PartRefused): the
  // parcels and the acceptance act of an object without parcels are one
  // such line. What is returned is said only when no page printed and no
  // part was named: no report was chosen, or a parcel's own choice was empty.
  std::string why;
  auto keep = [&why](const std::string& reason) {
    if (why.empty()) why = reason;
  };
  auto leftOut = [&frame](const std::string& line) { frame.PartRefused(line); };
  auto missing = [&](const char* caption) {
    leftOut(std::string("Нечего печатать: в объекте нет документа \"") + caption + "\".");
  };
  auto document = [&](TObjectDocument* d, const char* caption, const std::function<int(TObjectDocument&)>& print) {
    if (!d) missing(caption);
    else if (!print(*d)) leftOut(NothingInDocument(*d));
  };
  if (choice.PrintTitlePage) object.PrintTitle(dc);
  if (choice.PrintCatalogs) {
    // A parcel that cannot print names itself; one whose own dialog was
    // cancelled gives no reason: it was chosen, and the user cancelled.
    bool chosen = false;
    for (int i = 0; i < object.CatalogCount; ++i)
      if (Selected(choice.CatalogLines, i)) {
        chosen = true;
        keep(PrintParcel(*object.Catalogs[size_t(i)], frame, dc, parcelDialog));
      }
    if (object.CatalogCount == 0) leftOut("Нечего печатать: в объекте нет участков.");
    else if (!chosen) leftOut("Нечего печатать: не выбрано ни одного участка.");
  }
  if (choice.PrintHouses) {
    if (object.HouseCount > 0) PrintObjectExplications(object, frame, dc, choice.HouseLines);
    else leftOut("Нечего печатать: в объекте нет экспликаций.");
  }
  if (choice.PrintAreaStatement)
    document(object.AreaDescription, "Ведомость площадей", [&](TObjectDocument& d) { return d.Print(frame, dc); });
  if (choice.PrintDocumentList)
    document(object.DocumentList, "Опись документов", [&](TObjectDocument& d) { return d.Print(frame, dc); });
  if (choice.PrintAcceptAkt) {
    if (object.CatalogCount > 0) {
      const int marks = object.MZDescription ? int(object.MZDescription->Marks().size()) : 0;
      TObjectHost* host = object.ObjectHost;
      keep(PrintAcceptAkt(*object.Catalogs[0], frame, dc, fillAkt,
                          [host] { return host ? host->TraverseLength() : 0.0; }, marks));
    } else {
      leftOut("Нечего печатать: в объекте нет участков.");
    }
  }
  if (choice.PrintMarksAkt) {
    // An act that cannot be made names itself with its own reason.
    if (!object.MZDescription) missing("Межевые знаки");
    else object.MZDescription->PrintAkt(dc, &frame);
  }
  if (choice.PrintMarksDescription)
    document(object.MZDescription, "Межевые знаки",
             [&](TObjectDocument&) { return object.MZDescription->PrintDescription(frame, dc); });
  if (choice.PrintLandsByKind)
    document(object.AreaByType, "Экспликация земель", [&](TObjectDocument& d) { return d.Print(frame, dc); });
  const bool any = choice.PrintTitlePage || choice.PrintCatalogs || choice.PrintHouses || choice.PrintAreaStatement ||
                   choice.PrintDocumentList || choice.PrintAcceptAkt || choice.PrintMarksAkt ||
                   choice.PrintMarksDescription || choice.PrintLandsByKind;
  if (!any) keep("Нечего печатать: не выбрано ни одного документа.");
  return why;
}

std::string PrintObject(TObject& object, TPrintFrame& frame, TDC& dc, const TRunPrintDialog& objectDialog,
                        const TRunPrintDialog& parcelDialog, const std::function<int()>& fillAkt) {
  TObjectPrintDialogXfer choice(object);
  if (objectDialog(&choice) != IDOK) return std::string();
  const int fill = choice.PrintAcceptAkt && object.CatalogCount > 0 && fillAkt ? fillAkt() : 0;
  return PrintObjectReports(object, frame, dc, choice, parcelDialog, fill);
}
