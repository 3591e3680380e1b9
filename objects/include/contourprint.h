// The printed documents of buildings and parcels: the boundary plan and the
// building outline at a standard scale with their callout pages, the parcel's
// boundary scheme, its coordinate catalogues and print choice, the building
// explication, and the acceptance act of the field work.
//
// Every document runs inside a print job that its caller has begun on the
// frame (TPrintFrame::BeginPrint) and ends. Pages are in MM_LOMETRIC: 0.1 mm,
// y negative below the top of the printable area.
#pragma once

#include "housepoint.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contouritems.h"
#include "novalue.h"

class TDC;
class TGoodTextDC;
class TPrintFrame;

// The option word of the plan sheets and callouts.
enum : int { sfNumbers = 1, sfAngles = 2, sfDistances = 4, sfArea = 8, sfGrid = 16, sfCallouts = 32 };

// The callout parameters of the boundary plan, set by every OK of the parcel
// print dialog: the shortest side drawn without a callout and the margin
// within which callout groups merge, both in 0.1 mm of paper.
extern int MarginalNotesMinimum;
extern int MarginalNotesMargin;

// ---- Callouts ------------------------------------------------------------


// One callout group: points of the caller and null separators (a break with
// no side between the points on either side). Never owns its points.
class TMIArrayAsVectorMargNote {
 public:
  std::vector<THousePoint*> Items;

  int GetItemsInContainer() const { return int(Items.size()); }
  // Index of the first entry at the same place (X and Y equal), or -1.
  int Find(const THousePoint* p) const;
  bool Has(const THousePoint* p) const { return Find(p) >= 0; }
  // Smallest distance between two neighbouring points; HugeValue without.
  double Minimum() const;
  // Appends a separator (when separate != 0) and every entry of other.
  void Annection(const TMIArrayAsVectorMargNote* other, int separate);
  // Box of the points: 1, or 0 for a group without points (untouched).
  int GetGabarites(double& maxX, double& minX, double& maxY, double& minY) const;
  // 1 when a point lies strictly inside the box.
  int IsInAreaOf(double maxX, double minX, double maxY, double minY) const;
};


// The groups of short sides of one contour, numbered from 1.
class TMarginalNotes {
 public:
  // points: count vertices of the closed contour in order; scale in metres
  // per page unit; minimum and margin in page units.
  TMarginalNotes(THousePoint** points, int count, double scale, int minimum, int margin);

  int GroupCount() const { return int(Groups.size()); }
  TMIArrayAsVectorMargNote& Group(int number) { return *Groups[size_t(number - 1)]; }
  double DistantionBetween(int a, int b) const;

  // Frames and numbers the groups on the plan page; 1. A plan page draws
  // the frames before its labels and numbers them with its labels.
  int DrawAreas(TGoodTextDC& dc);
  void DrawFrames(TGoodTextDC& dc);
  // The frames' numbers, each beside its own frame; how many were placed.
  int NumberFrames(TGoodTextDC& dc);
  // Draws the callouts from Current on, six to a page: 1 all drawn, 0 the
  // page is full (call again on a new page), -1 the whole contour was drawn
  // on this page instead.
  int Paint(TGoodTextDC& dc, int flags, THousePoint** points, int count);

  std::vector<std::unique_ptr<TMIArrayAsVectorMargNote>> Groups;
  int Current = 1;
  double Scale = 0;

  // A frame's number as written: the frame's index, the leader's start on
  // the frame, its direction and length, and whether it was a second search.
  struct TNumberPlace {
    size_t frame;
    int x, y, theta, L;
    bool moved;
  };

 private:
  void Merge(double margin);
  void WholeContour(TGoodTextDC& dc, int flags, THousePoint** points, int count);
  // The corners of a group's frame, 10 units out from its points.
  std::vector<std::pair<double, double>> FrameCorners(int number, double scale);
  // A corner's name (and angle), and the length of the side from p to next:
  // at the side's middle (`along` 0), along the whole side (1), or along it
  // and then on a leader (2). Whether the label was placed at once (a
  // leader label may find its place later, when the waiting ones are
  // placed).
  bool Name(TGoodTextDC& dc, int flags, const THousePoint& p);
  bool Length(TGoodTextDC& dc, int flags, const THousePoint& p, const THousePoint& next, int along);
  // The names and lengths of a callout's entries (a side between each two
  // neighbouring points), by the best of several ways, what the plan did
  // not give among them; `backwards` from the last entry.
  void Labels(TGoodTextDC& dc, int flags, const std::vector<THousePoint*>& entries, bool backwards);
  // Where the numbers went when the device was last at the start of its
  // trials (its number in numbersStart), in the order they were written.
  int numbersStart = 0;
  std::vector<TNumberPlace> numbersFound;
};

// ---- Sheets --------------------------------------------------------------

// The standard scale of a sheet for the contour's extent (the larger of its
// north-south and east-west spans, metres): 100 ... 10000, or up to 25000
// with `upTo25000`; 0 when it is too large.
int SheetScale(double extent, bool upTo25000);

// The header block of the object's reports: the owner's own, or, while the
// work's land object prints none, the lines that exist.
void PrintObjectHeader(TCHBase& contour, TDC& dc, int& y);

// The prints below that can end with no page return why they did ("" when
// they printed, or the user cancelled their dialog), in the words the print
// frame says at the job's end (TPrintFrame::EndPrint).

// The building outline ("Абрис"), flags bits 0 to 4; its own drawing device.
std::string PrintAbris(THouse& house, TPrintFrame& frame, TDC& dc, int flags);
// The boundary plan on the caller's drawing device; the caller computed.
std::string PrintPlan(TCatalog& parcel, TPrintFrame& frame, TGoodTextDC& dc, int flags);
// The boundary scheme on the caller's drawing device.
std::string PrintScheme(TCatalog& parcel, TPrintFrame& frame, TGoodTextDC& dc);
// Why the contour of this caption cannot be printed (`problem`, or its
// computation's), told to the frame as a part of the job that did not print.
std::string CannotPrint(const TCHBase& contour, const std::string& caption, const std::string& problem,
                        TPrintFrame& frame);
std::string CannotPrint(const TCHBase& contour, const std::string& caption, TPrintFrame& frame);

// ---- Parcel documents ----------------------------------------------------

struct TCatalogPrintDialogXfer {
  int32_t Catalog = 1, Plan = 1, Special = 0, Scheme = 0;
  int32_t Numbers = 1, Angles = 1, Distances = 1, Area = 1, Grid = 1, Callouts = 1;
  char Minimum[10] = "20";
  char Margin[10] = "50";
};

// Runs the parcel's print dialog (10023) on `transfer`; IDOK when confirmed.
using TRunPrintDialog = std::function<int(void* transfer)>;

// The whole print choice: computes, asks, prints the chosen documents in the
// order catalogue, plan, special-regime catalogue, scheme.
std::string PrintParcel(TCatalog& parcel, TPrintFrame& frame, TDC& dc, const TRunPrintDialog& dialog);
std::string PrintCatalog(TCatalog& parcel, TPrintFrame& frame, TDC& dc);
std::string PrintSpecialCatalog(TCatalog& parcel, TPrintFrame& frame, TDC& dc);

// The acceptance act of the field work (two pages). fillAkt != 0 fills the
// obtained lengths of the sides; the control measurements are the
// surveyor's. `traverseLength` recomputes the work's traverses and gives
// their total length in metres (asked only when the parcel computes);
// `marks`: the number of boundary marks described.
std::string PrintAcceptAkt(TCatalog& parcel, TPrintFrame& frame, TDC& dc, int fillAkt,
                           const std::function<double()>& traverseLength, int marks);
// The names of the map sheets the parcel touches, "%2.0f%2.0f-%.0f-%.0f, ".
std::vector<std::string> MapSheetNames(const std::vector<double>& X, const std::vector<double>& Y);

// ---- Building documents --------------------------------------------------

struct THousePrintDialogXfer {
  int32_t Explication = 1, Abris = 0;
  int32_t Numbers = 1, Angles = 0, Distances = 0, Area = 0, Grid = 1;
};

// The explication of the building from y on a page the caller has begun;
// y ends one step below the outline's frame. Unchanged when not computable.
void PrintExplication(THouse& house, TPrintFrame& frame, TDC& dc, int& y);
// The frame of the explication's sketch for n points below y: on this page,
// or (NewPage) on the next one under its continuation title.
struct TSketchFrame {
  bool NewPage;
  int Top, Bottom;
};
TSketchFrame SketchFrame(int y, int n, int step);
// The building print command: the dialog (10030), the explication page and
// the outline.
std::string PrintBuilding(THouse& house, TPrintFrame& frame, TDC& dc, const TRunPrintDialog& dialog);
