// The base of points: the one table of the open work that maps a point number
// to plane coordinates and a kind. It is kept sorted by number (bytes compared
// as unsigned values, so 1 < 10 < 2 < Latin < Cyrillic), looked up by binary
// search, and holds at most 10000 points in one block obtained when it is made.
//
// The table knows nothing of windows. Its list window mirrors it line for line
// through TDataTableLines: line i always shows record i.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>


#include "codepage.h"
#include "memblock.h"
#include "novalue.h"
#include "records.h"

class opstream;
class ipstream;
class TOvMDIClient;

// Kinds of points.
enum : int {
  pkSource = 0,       // given coordinates, never rounded
  pkControl = 1,      // preliminary coordinates and the adjustment
  pkCoordinated = 2,  // pickets and polar rays from a station
  pkUser = 3,         // typed, imported or moved over from a calculation
};

// One point, a plain record: the block is moved with memmove.
struct TDataPoint {
  char Name[21];  // 1 to 20 characters and a zero
  double X;       // north, metres
  double Y;       // east, metres
  int32_t Kind;
};

struct TCoordinateEnterXfer;

// The list window of the base: told of every change of the table's lines, and
// the runner of the dialogs of its commands. Each dialog returns the button
// that ended it (IDOK 1 on "OK"). The window runs real dialogs; the defaults,
// for a view without dialogs of its own, put the buffer itself before the
// modal entry point as the request's object.
class TDataTableLines {
 public:
  virtual ~TDataTableLines() = default;
  virtual void LineInserted(int index, const std::string& line) = 0;
  virtual void LineReplaced(int index, const std::string& line) = 0;
  virtual void LineDeleted(int index) = 0;
  virtual void LinesCleared() = 0;
  // After a change of many points at once, every line in one go: line i
  // becomes lines[i].Text, or, when that is empty, keeps the text of the old
  // line lines[i].Was; Was is the old line of the same point (-1: a point
  // new to the list), so that a chosen line can follow its point.
  struct TLineAfter {
    int Was = -1;
    std::string Text;
  };
  virtual void LinesRebuilt(const std::vector<TLineAfter>& lines) = 0;
  // The coordinate-entry dialog (template 10048).
  virtual int RunCoordinateEntry(const void* owner, TCoordinateEnterXfer& xfer);
  // The input dialog of the number to delete; `buffer` holds `size` bytes.
  virtual int RunDeleteInput(const void* owner, char* buffer, int size);
};

// What reading a base repaired (files of version 9 and later keep their stored
// order, which is checked). The work-file reader tells the user through the
// message window; DroppedPointsMessage gives the line.
// The transfer record of the coordinate-entry dialog (template 10048).
struct TCoordinateEnterXfer {
  char Number[21];
  char X[11];
  char Y[12];
};

struct TBaseRepair {
  bool Resorted = false;  // the stored order was broken and has been sorted again
  int Dropped = 0;        // later records with the number of an earlier one
};

class TDataTable {
 public:
  explicit TDataTable(TOvMDIClient* client = nullptr);
  ~TDataTable();
  TDataTable(const TDataTable&) = delete;
  TDataTable& operator=(const TDataTable&) = delete;

  // Index of the point with this number, or -1.
  int FindPoint(const char* name) const;
  // Index at which a point of this number keeps the order, or -1 when present.
  int FindInsertPos(const char* name) const;
  // Inserts or replaces a point; 1 when the table changed, else 0. Refused:
  // an empty number or one longer than 20 characters, a coordinate that does
  // not fit (CoordinateFits), a full table, and a replacement by a user point
  // that the user declines. The number is stored as given: the doors that
  // take numbers from outside ask PointProblem first. A user point at the coordinates the base holds
  // (SameCoordinates) is asked nothing and leaves the point as it is, with 1.
  int AddPoint(const char* name, double X, double Y, int kind);
  // A point the user gives by hand (the add-point dialog, a coordinate typed
  // in a contour): AddPoint of a user point, except that a computed point at
  // the same coordinates becomes the user's without a question.
  int AddGivenPoint(const char* name, double X, double Y);
  // Asks the user whether point i may take the coordinates X, Y in place of
  // its own ("Внимание, подтвердите изменение координат точки ..."); true on
  // Yes.
  bool ReplacementConfirmed(int i, double X, double Y);
  // A point put back exactly as a record of it held it (an undo): the
  // coordinates unrounded, the kind as held, nothing asked; 1 when the
  // table holds it so, else 0 (a bad number, a full table).
  int PutAsHeld(const char* name, double X, double Y, int kind);
  // Removes the point of any kind; its former index, or -1.
  int DeletePoint(const char* name);
  // Removes every point of kind pkControl or pkCoordinated; returns 1.
  int DeleteCalculated();
  // The table holds as many points as it can: a point of a number it lacks
  // is refused. NoRoomText says so as every message that names a refused
  // point does: "в базе точек нет места (10000 точек)".
  bool Full() const { return Count >= Capacity; }
  std::string NoRoomText() const;
  // The bounding box from all records but those that are not Drawable; a
  // table without another gives 0, 0, 0, 0.
  void RecalcBounds();
  // The points as they stand, and the whole table put back from such a copy:
  // a computation that ends without its result leaves the base as it found
  // it. The lines, the box and the followers are told once.
  std::vector<TDataPoint> Copy() const;
  void PutBack(const std::vector<TDataPoint>& points);
  // The coordinates of these records were changed in place (the adjustment
  // moves the points it solves for, without re-sorting): their lines show
  // them again, and the box and the followers follow.
  void CoordinatesMoved(const std::vector<int>& indices);

  // A change of many points at once (a computation, an import, a deletion
  // of many): while one is open the window and the followers are told
  // nothing; when the last one closes the window's lines follow the base in
  // one go (lines replaced in place one by one, anything else in one
  // rebuild) and the followers are told once, unless the points and the box
  // are then as the first one found them (an import that failed and put
  // back what it read). A question asked meanwhile (the replacement of a
  // user point) finds the window up to date.
  class TChanges {
   public:
    explicit TChanges(TDataTable& table) : table_(table) { table_.BeginChanges(); }
    ~TChanges() { table_.EndChanges(); }
    TChanges(const TChanges&) = delete;
    TChanges& operator=(const TChanges&) = delete;

   private:
    TDataTable& table_;
  };
  void BeginChanges();
  void EndChanges();

  // The records and the box as they stand, and the table put back to them
  // with its lines: what an import that fails takes back. A line whose
  // point comes back as the window last listed it stays as it was.
  struct TState {
    std::vector<TDataPoint> Points;
    double MaxX, MaxY, MinX, MinY;
    std::vector<std::string> Put;  // points put since the window last listed them
  };
  TState State() const;
  void PutBack(const TState& state);

  // The record in the work file: the window head, the count and the points.
  int Write(opstream& os);
  // Reads the record after its type word. 0 on success; -1 when the record is
  // damaged (a count outside 0..10000, a number longer than 20 characters, a
  // truncated record): the stream is failed and the table left empty, so the
  // work-file reader refuses the whole file.
  int Read(ipstream& is, int version);
  int GetTypeId() const { return 10; }
  // The same without the window head, for a window that writes its own head.
  int WritePoints(opstream& os);
  int ReadPoints(ipstream& is, int version);

  // The window's commands "Добавить точку..." and "Удалить точку...": the
  // typed number loses its spaces; `selected` is the selected line or -1.
  // Without a window (SetLines) they do nothing.
  void CmAddPoint();
  void CmDeletePoint(int selected);

  // The list line of record i: numbers padded to 20 places when a point is
  // added or replaced, to 15 when the base is loaded from a work file.
  std::string LineText(int index, bool loaded = false) const;
  void SetLines(TDataTableLines* lines) { lines_ = lines; }

  // Called after every change of the points (one added, replaced or
  // removed, the table cleared or read), and after "Удалить точку..." with
  // the number the user deleted: the work's other windows follow the base
  // through them.
  std::function<void()> Changed;
  std::function<void(const std::string&)> UserDeleted;

  double MaxX = NoValue, MaxY = NoValue;
  double MinX = HugeValue, MinY = HugeValue;
  int Capacity = 0;  // 10000 once the block is there; 0 when it could not be had
  int Count = 0;
  TDataPoint* Points = nullptr;

  TOvMDIClient* Client;
  // The placement of the base's window as stored with the record; the window
  // keeps it current.
  TWindowHead Placement;
  // What the last Read repaired.
  TBaseRepair Repair;
  // Reading a base of version 8 and below keeps every point whatever its
  // coordinates, as a later version does, and asks nothing: a user point stored
  // under the number of an earlier one is kept back, and its replacement
  // question is asked here, once the whole work has been read and accepted
  // (in file order, as the points were stored). Returns how many were asked.
  int AskDeferredReplacements();
  // The points kept back by the last Read.
  int DeferredReplacements() const { return static_cast<int>(deferred_.size()); }
  // The window that owns the replacement question (null: none yet).
  const void* Owner = nullptr;

  static constexpr int MaxPoints = 10000;

 private:
  void Grow(double x, double y);
  bool OnEdge(const TDataPoint& p) const;
  void SetRecord(int i, const char* name, double x, double y, int kind);
  // AddPoint without the bound on the coordinates: a stored point is kept.
  // With `asHeld` the coordinates are not rounded and nothing is asked.
  int Put(const char* name, double X, double Y, int kind, bool asHeld = false);
  void RemoveAt(int i);
  void Clear();
  bool Repair9();
  // A point of an old base as AddPoint takes it, with its question kept back.
  void AddStoredPoint(const char* name, double x, double y, int kind);

  // What the window and the followers are told, now or at the end of the
  // changes under way.
  void TellInserted(int i);
  void TellReplaced(int i);
  void TellDeleted(int i);
  void TellCleared();
  void TellChanged();
  // The window brought up to date with the changes so far.
  void FlushChanges();

  TMemBlock block_;
  TDataTableLines* lines_ = nullptr;
  // The changes under way: how many are open, the records when the window
  // was last brought up to date, whether lines came or went (or all are
  // new), the lines replaced in place, the numbers put since.
  int changes_ = 0;
  bool changed_ = false, linesMoved_ = false, allNew_ = false;
  std::vector<TDataPoint> shown_;
  std::vector<int> replaced_;
  std::vector<std::string> put_;
  // The points and the box as the changes under way found them.
  std::vector<TDataPoint> begun_;
  double begunBox_[4] = {};
  std::vector<TDataPoint> deferred_;
};

// A point whose coordinates are both numbers and finite; only such points
// have a place in the bounding box, on the plan and on paper.
bool Drawable(double x, double y);
// The message-window line that names every point of the base that the bound
// of the imports and dialogs (CoordinatesProblem) would refuse, with the
// coordinate; "" when there is none. Reading a work keeps such points.
std::string OutOfBoundsPointsMessage(const TDataTable& base);

// The message-window line that says how many points a read dropped.
std::string DroppedPointsMessage(int dropped);

// The centimetre rounding of computed and user points: halves go up.
double RoundToCm(double v);
// A coordinate as the base's lines, its question and every export write it:
// to the centimetre.
std::string CoordinateText(double v);
// Whether a point given at x, y leaves `p` where it is: the very values, or
// the same texts (CoordinateText) once rounded as the base rounds them. A
// point written out and read back is the same point.
bool SameCoordinates(const TDataPoint& p, double x, double y);

// The farthest a coordinate of a point may lie from the origin, in metres:
// far beyond any survey, and within what the base's lines and files show.
inline constexpr double MaxCoordinate = 1e9;
// The characters of the longest coordinate text within that bound, nine
// whole digits below zero with the centimetres ("-999999999.99"): what a
// column of coordinates holds.
inline constexpr int CoordinateWidth = 13;
// A finite number within MaxCoordinate either way.
bool CoordinateFits(double v);
// Whether both coordinates of a point fit: what every export writes and
// draws; a point that does not fit is left out with the sides it ends.
bool CoordinatesFit(double x, double y);
// Why a point cannot have these coordinates, naming the point and the
// coordinate, or "" when it can.
std::string CoordinatesProblem(const char* name, double x, double y);
// Why a point given from outside cannot have this name and these
// coordinates (NameProblem of codepage.h, then CoordinatesProblem), or "":
// every reader and dialog that brings points into the base asks this first
// and takes none that it refuses. `held`: the number the work holds for the
// point, where it gives new coordinates to one of its own.
std::string PointProblem(const char* name, double x, double y, const char* held = "");
