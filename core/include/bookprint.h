// The field book's printed statements: what they share, and how the windows'
// print commands reach a print job. The program installs the job's start and
// end (its MDI client's print frame); until then the commands stay disabled.
#pragma once
#include <functional>
#include <string>
#include <vector>

class TDC;
class TOvMDIClient;
class TDataTable;
class THod;
class TPage;
struct TDataPoint;

struct TBookPrintJob {
  // Starts a job of this document name; null when there is none (the frame
  // has told the user).
  static std::function<TDC*(TOvMDIClient* client, const char* documentName)> Begin;
  // Ends it; `noPage` says why a job that printed no page printed none (null
  // when the user cancelled the print dialog).
  static std::function<void(TOvMDIClient* client, TDC& dc, const char* noPage)> End;
  // A part of the running job that cannot print (TPrintFrame::PartRefused).
  static std::function<void(TOvMDIClient* client, const std::string& line, bool inLog)> Refused;
};

// Tells the running job of `client` that a part cannot print, as `line`
// says; returns the line.
std::string RefusePart(TOvMDIClient* client, const std::string& line, bool inLog = false);

// The statements of these stations into a running job, from a page of their
// own started once the first of them has rows to print. "" when a page was
// printed, else the text that says why none was.
std::string PrintStationStatements(const std::vector<TPage*>& pages, TDC& dc);
// The traverse statement the same way.
std::string PrintTraverseStatement(THod& hod, TDC& dc);

// Turns on the print commands of the station page, traverse and field-book
// windows (command 119).
void InstallFieldBookPrinting();

// The titles of the measured-angle and direction-angle columns for an angle
// format.
std::string MeasuredAngleTitle(int mode);
std::string DirectionAngleTitle(int mode);

// Page set-up of a statement: MM_LOMETRIC, the main print font and a solid
// black pen 3 units wide, then the page header band.
void SetUpStatementPage(TDC& dc);

// The point of this number in the base; null when it is not there or there
// is no base.
const TDataPoint* FindBasePoint(const TDataTable* base, const char* name);

// The table of a station page's statement: a continuation page repeats the
// page header band and the two-line heading above the column titles.
#include "tableprint.h"

class TPageTablePrint : public TTablePrint {
 public:
  int PrintHeader(TDC& dc, int& y) override;
  std::string StationName;
  std::string OrientName;
  TOvMDIClient* Client = nullptr;
};

// The heading of a station's statement.
std::string StationHeading(const std::string& station, const std::string& orient);
