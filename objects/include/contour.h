// The closed contour of a building explication or a land parcel: an ordered
// ring of point numbers whose coordinates are looked up in the base of points
// each time they are needed. A number written with "@" in front is the middle
// point of a circular arc through the points before and after it.
//
// The contour computes its table (turn and direction angles, sides,
// coordinates, perimeter, area with arcs), keeps its grid window in step,
// draws itself on the plan and on printed sheets, writes its DXF labels and
// stores itself in the work file in every version the readers accept.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "angle.h"
#include "tabinfo.h"
#include "windowsshell.h"

class TDataTable;
class TDC;
struct TRect;
class THouse;
class TCatalog;
class TCHBase;

// What contours need of the program around them. Every answer has a default
// for a program (or test) without windows.
class TContourHost {
 public:
  virtual ~TContourHost() = default;
  // The base of points of the open work, or null.
  virtual TDataTable* Base() { return nullptr; }
  // The message area of the main window's status bar.
  virtual void SetStatusText(const char* text) {}
  // A text of the contour's window (the layer's TWindow; null: the text is
  // the program's): it shows only while that window is the active one.
  virtual void SetWindowStatusText(const void* window, const char* text) { SetStatusText(text); }
  // The contour window's standing line: its area, or why it has none. It
  // shows whenever no text of an event (a refusal) stands in its place.
  virtual void SetWindowStandingText(const void* window, const char* text) { SetWindowStatusText(window, text); }
  // The work's boundary code.
  virtual std::string BoundaryCode() { return std::string(); }
  // The directory of the classifier files, ending with its separator.
  virtual std::string ClassifierDir() { return std::string(); }
  // The colour in which the plan draws the contour whose window is open.
  virtual unsigned long ActiveColor() { return 0xFFFFFF; }
  // Whether the work has a plan window; the plan fills these doors.
  virtual bool HasPlan() { return false; }
  // Fits the box (largest X, largest Y, smallest X, smallest Y) into the plan
  // window, shows the plan's frame normal and activates it.
  virtual void ZoomPlan(double x1, double y1, double x2, double y2) {}
  // The plan repaints everything (a contour changed).
  virtual void RepaintPlan() {}
  // The user changed the work outside the steps of a grid (a dialog's
  // choice kept, a part added or deleted, a document filled): what the
  // status bar said of earlier events no longer applies.
  virtual void MovedOn() {}
};

// The land object that owns buildings and parcels: their two lists in index
// order, the land user, and the two lists of its window. The land object of
// the work derives from it.
class TContourOwner {
 public:
  virtual ~TContourOwner() = default;

  // The object window's list boxes: 100 explications, 101 parcels. The
  // defaults are for an owner without a window.
  virtual void AppendListLine(int listId, const std::string& text) {}
  virtual void RemoveLastListLine(int listId) {}
  // The window that owns the contours' message boxes, or null.
  virtual const void* OwnerWindow() const { return nullptr; }
  // The header block of the object's reports from y down (y lowered); 0
  // when the owner prints none and the report prints what the work holds.
  virtual int PrintHeader(TDC& dc, int& y) { return 0; }
  // The short name of the object's land user, "" without one.
  virtual std::string LandUserName() const { return std::string(); }

  // What contours ask of the program; the owner keeps it. Never null.
  TContourHost* Host = &plain_;

  std::vector<THouse*> Houses;
  int HouseCount = 0;
  std::vector<TCatalog*> Catalogs;
  int CatalogCount = 0;
  int LandUserKind = 0;    // 0 none, 1 legal person, 2 natural person
  int LandUserIndex = -1;  // position in its register, -1 none

 private:
  TContourHost plain_;
};

// The list boxes of the object window.
enum : int { ListHouses = 100, ListCatalogs = 101 };

class TCHBase : public TWindowsShell {
 public:
  TCHBase(TOvMDIClient* client, int index, TContourOwner* owner);
  ~TCHBase() override;

  // The contour record after its type word: the head and the point numbers,
  // in the current form (version 10 and later) or the old one. 0, or -1
  // when the record is damaged (the stream is failed then): a count or block
  // length beyond what is left, a block longer than 9 999 bytes, a point
  // number longer than 255 characters.
  int Read(ipstream& is, int version) override;
  // The head and the point numbers; 1.
  int Write(opstream& os) override;
  // The placement and the cell being typed; 0.
  int UpdateFromWindow() override;
  // The placement restored, the grid refilled and the table computed; 0.
  int RefreshWindow() override;

  // Fills X and Y from the base of points: 1, or 0 with fewer than 3 points
  // (X and Y untouched) or a point missing (X and Y empty); Computed is 0
  // after a failure.
  int LoadCoordinates();
  int ClearCoordinates();

  // The table: 1 when computed (Area, Perimeter, Computed 1), else 0 with
  // Area and Perimeter as they were. Writes the grid and the status bar
  // only while the window is open.
  int Compute();
  // Why Compute cannot compute the table now ("в контуре меньше трех точек",
  // "нет координат точки 12", "нет номера точки в строке 3"), or "" when it
  // can.
  std::string ComputeProblem() const;
  // The table again after an edit in the window: computed when every point
  // has coordinates, else the result columns emptied, the coordinates of the
  // points the base holds shown, the status bar saying why, the cursor left
  // where the user is typing.
  void ComputeAsTyped();
  // The corners: the entries up to the last one that holds a number. The
  // empty rows a window keeps below them (Enter on the last row adds one)
  // are no corners.
  size_t CornerCount() const;

  // Draws the contour on the plan: the plan's reference corner (x0 the
  // largest X, y0 the smallest Y), metres per pixel, the offsets and the
  // pixel rectangle being repainted.
  void DrawOnPlan(TDC& dc, double x0, double y0, double scale, double dX, double dY, const TRect& clip);
  // Draws the contour on a printed sheet whose north edge is xn and west
  // edge yw, at `scale` metres per device unit.
  void DrawOnSheet(TDC& dc, double xn, double yw, double scale);
  // The device arc of centre (x, y), radius r, from angle a1 to a2.
  static void DrawArc(TDC& dc, double x, double y, double r, double a1, double a2);
  // The device arc from point 1 through point 2 to point 3; two straight
  // sides when the three points define no circle.
  static void DrawArc3(TDC& dc, double x1, double y1, double x2, double y2, double x3, double y3);

  // Appends the DXF TEXT entities of the turn angles and side lengths; 1, or
  // 0 with nothing written when the coordinates cannot be loaded. A side
  // with an end whose coordinates no export writes (CoordinatesFit) gets no
  // label, nor do the turn angles at its ends.
  // The export's file stream takes the CR LF line ends unchanged.
  int WriteDXFLabels(std::ostream& out);

  // What the grid window passes on. A point number typed into row `row`:
  // stored without blanks, its coordinates shown, the arc rule applied
  // unless `arcRule` is false (a number given back as the row held it).
  void PointTyped(int row, const char* text, bool arcRule = true);
  // A coordinate typed into column 4 (X) or 5 (Y) of `row`; the texts of
  // both coordinate cells of the row. A point of the user's is added or
  // replaced in the base when both are set; a point of the network keeps
  // its coordinates and the edited cell is set back; the status bar says
  // so, and that text is returned ("" when nothing was said). `pairing`
  // says what the step did to the row's other coordinate: nothing; changed
  // it too, not yet reported (the point takes both texts, one question);
  // or changed it and reported it first, this one pending (the point took
  // both then, and this cell only shows it).
  enum class TPairing { Alone, WithTheOther, PutWithTheOther };
  std::string CoordinateTyped(int column, int row, const char* xText, const char* yText,
                              TPairing pairing = TPairing::Alone);
  // What the contour holds behind cell (column, row) of columns 0, 4 and 5,
  // exactly, for the grid's undo: the point number; the coordinate the base
  // holds for the point, or, for a point the base lacks, `cellText`, the
  // text the cell showed before the change. A coordinate's value carries the
  // record of the step that follows (StepDone): what that step does to the
  // point in the base. False for another cell.
  bool CellValue(int column, int row, const char* cellText, TTabulaValue& value);
  // The same value taken for the clipboard: no change of the cell follows,
  // so it carries no record, and pasted it goes to the point of the row it
  // is pasted into.
  bool CopiedValue(int column, int row, const char* cellText, TTabulaValue& value);
  // The change of cell (column, row) that followed its CellValue is over:
  // its record learns what the change did to the row's point in the base.
  // False when the change left the point and what waits for it as they
  // were (refused, or declined by the user).
  bool StepDone(int column, int row);
  // Gives such a value back and shows it. The number as typed. A coordinate
  // whose step changed the base's point (made it, moved it, made a computed
  // point the user's) has the point as the step found it and as it left it;
  // its undo takes the point from the one to the other, its redo back,
  // decided from the point as it is now: a point where the undo (redo)
  // takes it stays; one where it takes it from goes there (a user's point
  // after the base's own question); a point changed since (by another
  // window, the base's window, an import, a run, a paste) is never moved
  // silently: one question names it with its state now and the one it goes
  // to, Да puts it there, Нет leaves it, and the status bar names the
  // points left. Whatever the answers, the undo (redo) is done: its record
  // on the other stack keeps the step's two states. A coordinate taken with
  // its row's deletion is only shown; a step that left the base alone
  // leaves it alone again. A value of no step (pasted) goes into the base
  // as a typed one does. A number given back by undo or redo (`givenBack`)
  // is what the row held: the arc rule, which judges what is typed or
  // pasted, passes it.
  struct TPutResult {
    bool Own = false;      // the cell is one of the contour's; else nothing was done
    bool Took = false;     // an undo or redo gave it back, or a paste changed the row's point or what waits for it
    std::string Refusal;   // a paste refused aloud, or a point an undo or redo left as it is: the window says it after the table
    explicit operator bool() const { return Own; }
  };
  TPutResult PutCellValue(int column, int row, const TTabulaValue& value, bool givenBack = false);
  // The grid makes or gives back the records of one step (a paste, a cut,
  // a replace, an undo or redo) between these two calls: the step of a
  // point is the whole of it, whatever the number of the point's cells it
  // wrote. The point's records share the point as the step found it and
  // as it left it, and the first of them given back decides for them all:
  // one question, one answer. The end of an undo or redo names the points
  // it left as they were.
  void StepBegins();
  void StepEnds();
  // Whether a coordinate cell (column 4 or 5) can read `text`: a number of
  // metres, or nothing; when not, `takes` says what the cell takes.
  static bool TakesText(int column, const char* text, std::string& takes);
  // Whether the base holds the point of `row`.
  bool HasCoordinates(int row) const;
  // "Добавить шифр": the cell text of `row` with "/" and the boundary code.
  void AddCode(int row, const char* cellText);
  // "Показать на плане": the plan fitted to the contour's points.
  void CmShowOnPlan();

  // The grid window's edits of the point list.
  // Stores a typed number (blanks removed) at `row`, the list lengthened
  // with empty numbers up to it; returns what was stored.
  std::string StorePoint(int row, const char* text);
  void InsertRow(int row);
  void DeleteRow(int row);

  // The host of the owner (a plain one without an owner).
  TContourHost& Host() const;
  TDataTable* Base() const { return Host().Base(); }

  std::vector<std::string> Points;
  std::vector<TLinear> X;
  std::vector<TLinear> Y;
  int Computed = 0;
  TContourOwner* Owner;
  double Area = 0;
  double Perimeter = 0;

 private:
  int ReadOld(ipstream& is);
  // The value behind a cell; with `stepFollows` it carries the record of
  // the change that follows.
  bool Value(int column, int row, const char* cellText, TTabulaValue& value, bool stepFollows);
  // A message box of the contour. The box runs the loop, and what comes
  // meanwhile (a close of the work, the parcel deleted) may destroy the
  // contour or close its window: false when the contour is gone, and the
  // caller touches nothing of it then.
  bool Say(const char* text);
  // The coordinate texts (X, Y) typed for points the base lacks, by point
  // number: what their cells show until the point is whole and enters the
  // base.
  std::map<std::string, std::array<std::string, 2>> waiting_;
  // Cell (column, row) waits for its point with `text`; an empty text
  // waits for nothing.
  void Wait(int column, int row, const char* text);
  // Columns 4 and 5 of every row as the base holds the row's point; a row
  // whose point the base lacks shows what waits for it, or nothing.
  void ShowCoordinates();
  // Cell (column, row) shows the base's coordinate of the row's point, or
  // what waits for it, or nothing.
  void ShowCoordinate(int column, int row);
  // A pasted coordinate (a value of no step of this contour); what was
  // refused aloud, or "".
  std::string PutPasted(int column, int row, const TTabulaValue& value);
  // The records of the steps under way, by cell: the value taken for the
  // cell carries it until the change that follows is over.
  struct TPointStep;
  std::map<std::pair<int, int>, std::shared_ptr<TPointStep>> steps_;
  // Within a step of the grid, by point: the point as the step found it,
  // the records made for it, and what the first record given back did.
  struct TStepPoint;
  bool inStep_ = false;
  std::map<std::string, std::shared_ptr<TStepPoint>> stepPoints_;
  TStepPoint& StepPoint(const std::string& name);
  // The point taken where the undo or redo of `step` takes it, by the rule
  // of PutCellValue. Gone when the contour went while the base asked;
  // Declined when the user kept the point at the base's question; Left
  // when the user kept a point changed since. While the base asks, `row`
  // shows the coordinates it names.
  enum class TBack { Done, Declined, Left, Gone };
  TBack TakeBack(const TPointStep& step, int row);
  // The points the undo or redo under way left as they were, and whether
  // it is a redo; the status bar names them at its end (SayLeft).
  struct TLeft {
    std::string Name;
    bool ChangedSince = false;  // else kept at the base's question
    bool LeftBefore = false;    // where the last undo (redo) of the step left it too
  };
  std::vector<TLeft> left_;
  bool leftByRedo_ = false;
  // The points the undo or redo under way found already where it takes
  // them: said at its end when it left none.
  std::vector<std::string> already_;
  bool alreadyByRedo_ = false;
  void SayLeft();
  // Whether the undo or redo under way moved a point: the windows are then
  // refilled once it has returned, and the refill says again what SayLeft
  // said (sayAgain_), which the table's state would hide.
  bool movedInStep_ = false;
  std::string sayAgain_;
  // PutCellValue's two paths: a value of no step (pasted, or given back
  // with none), and what an undo or redo gives back with its step.
  TPutResult PutPastedValue(int column, int row, const TTabulaValue& value, bool givenBack);
  TPutResult PutGivenBack(int column, int row, const TPointStep& step);
  // CoordinateTyped's work, for a typing or a paste. `together`: both
  // texts are the user's (a line pasted into X and Y), else the one not in
  // `column` is the base's coordinate of a point it holds.
  std::string PutCoordinates(int column, int row, const char* xText, const char* yText, bool together = false);
};

// "%.2f" of a value into a field of `size` bytes, never past it.
void FormatFixed2(char* field, size_t size, double value);

// An area in whole square metres, as every document shows and adds it:
// halves away from zero (12.5 is 13, -12.5 is -13). An area short of a half
// by less than a millionth of a square metre is the half: a computed 12.5
// comes out as 12.4999999999 as often as not, and coordinates held to the
// millimetre carry nothing that fine.
double WholeSquareMetres(double area);
// Its text: digits, a minus sign before a negative whole.
std::string SquareMetresText(double area);
