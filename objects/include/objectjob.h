// The object window's print command: the choice of reports and their
// printing into one job.
#pragma once
#include "contourprint.h"
#include "dialog.h"
#include "landobject.h"

// The choice of the object print dialog (10022), in the order of its
// controls: ten check states, then the lines of the parcels (6501) and of
// the explications (6502), all selected at first.
struct TObjectPrintDialogXfer {
  explicit TObjectPrintDialogXfer(const TObject& object);

  uint32 PrintCatalogs = 1, PrintHouses = 1, PrintTitlePage = 1, PrintAreaStatement = 1, PrintProtocol = 0,
         PrintDocumentList = 1, PrintAcceptAkt = 1, PrintMarksAkt = 1, PrintMarksDescription = 1,
         PrintLandsByKind = 1;
  TListBoxData CatalogLines, HouseLines;
};

// The chosen reports of the object into a job begun on `frame`: title page,
// parcels, explications, statement, inventory, acceptance act, mark act,
// mark description, lands by kind. Each chosen part that prints nothing is
// told to the frame as left out, with its reason (TPrintFrame::PartRefused),
// whatever else printed; the result is the job's reason when no page printed
// and no part was left out (contourprint.h).
std::string PrintObjectReports(TObject& object, TPrintFrame& frame, TDC& dc, const TObjectPrintDialogXfer& choice,
                               const TRunPrintDialog& parcelDialog, int fillAkt);
// The explications page of the chosen explications.
void PrintObjectExplications(TObject& object, TPrintFrame& frame, TDC& dc, const TListBoxData& lines);
// The command inside a begun job: asks with `objectDialog`, prints on OK.
// `fillAkt` is read from the settings file only when the act is printed.
std::string PrintObject(TObject& object, TPrintFrame& frame, TDC& dc, const TRunPrintDialog& objectDialog,
                        const TRunPrintDialog& parcelDialog, const std::function<int()>& fillAkt);
// Why a document's report printed no page: it has no rows.
std::string NothingInDocument(const TObjectDocument& document);
