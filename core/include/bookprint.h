// The field book's printed statements: what they share, and how the windows'
// print commands reach a print job. The program installs the job's start and
// end (its MDI client's print frame); until then the commands stay disabled.
#pragma once
#include <functional>
#include <string>

class TDC;
class TOvMDIClient;
class TDataTable;
struct TDataPoint;

struct TBookPrintJob {
  // Starts a job of this document name; null when there is none (the frame
  // has told the user).
  static std::function<TDC*(TOvMDIClient* client, const char* documentName)> Begin;
  static std::function<void(TOvMDIClient* client, TDC& dc)> End;
};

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
