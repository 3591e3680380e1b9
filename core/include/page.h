// A station page of the field book: one set-up of the instrument, the number
// of the station point and, in row order, the observations taken from it
// (target number, measured direction, measured distance; either measurement
// may be missing). Row i of the page's grid window shows observation i.
#pragma once
#include <string>
#include <vector>

#include "angle.h"
#include "tabinfo.h"
#include "windowsshell.h"

class TFieldBook;
class TIntList;
class TDC;
struct TDataPoint;

// One observation: a plain record, copied by value.
struct TJournalPagePoint {
  char Name[21] = {};  // target number, 0 to 20 characters
  TAngle Direction;    // radians; NoValue when not observed
  TLinear Distance;    // metres; NoValue when not observed, never <= 0

  void SetName(const char* text);  // cut to 20 characters
};

// A row with no number and no measurement (the empty row a grid keeps for
// typing) is no observation: the computations, prints and exports pass over
// it.
bool IsBlankRow(const TJournalPagePoint& p);

class TPage : public TWindowsShell {
 public:
  // `index` is the position the page takes in the field book's pages; the
  // caller appends it there right after. The page appends its line to the
  // station list and, with `show`, opens its window at once.
  TPage(TOvMDIClient* client, int index, TFieldBook* jurnal, int show, const char* station);
  ~TPage() override;

  int Show() override;
  // The record: head, station number, reserved word, observations (versions
  // 10 and up), or head and four counted blocks (older versions, whose
  // observations the field book reads from its own old block). Reading
  // renames the page's line, takes the station's coordinates from the base
  // and opens the window when the record says so. -1 when the record is
  // damaged: the stream is failed then.
  int Read(ipstream& is, int version) override;
  int Write(opstream& os) override;
  // The placement, and the cell being edited stored into the page.
  // The placement restored and the grid refilled.
  int RefreshWindow() override;
  int GetTypeId() override { return 3; }
  // Pickets by the polar method: 1 when computed, 0 otherwise (with a
  // message in the log where something is wrong). `said`, when given, gets
  // the line that says how it ended (the pickets computed, or why none were).
  virtual int ComputePickets(std::string* said = nullptr);
  // The same, as F9 in the page's window runs it: that line.
  std::string ComputePicketsSaying();
  // Whether a row names a point that is neither source nor control (or has
  // no name): something for ComputePickets to compute.
  bool HasPickets() const;

  // What the adjustment reads of the page.
  double DistanceWeight(int i) const;
  double DirectionWeight(int i) const;
  double DirectionFreeTerm(int i, TIntList* adjusted) const;
  // The same with the points already looked up in the base: `station` the
  // base index of the station, targets[j] that of observation j's target
  // (-1 for a name the base does not hold).
  double DirectionFreeTerm(int i, TIntList* adjusted, int station, const int* targets) const;

  // The data side of the grid window. A typed cell is stored into the page
  // and the text the cell shows afterwards is returned (a name without its
  // spaces, a value in the current format).
  std::string StoreCell(int column, int row, const char* text);
  void InsertRow(int row);
  void DeleteRow(int row);
  // Whether a direction (column 1) or distance (column 2) cell reads the
  // text typed; when not, `takes` says what it takes. A blank text clears
  // the cell and is read.
  static bool TakesText(int column, const char* text, std::string& takes);
  // What the page holds behind a cell of columns 0 to 2, exactly (for the
  // grid's undo and clipboard): the name, or the measurement as stored,
  // whatever the angle format. False for another cell.
  bool CellValue(int column, int row, TTabulaValue& value) const;
  // The text F2 or a double click begins an edit of a measurement cell
  // with: the value whole, in the current format (the cell shows it
  // rounded). False for a name.
  bool EditText(int column, int row, std::string& text) const;
  // Gives such a value back into the page; `shown` is the cell's text for
  // it in the current format. False when it is not one of the page's.
  bool PutCellValue(int column, int row, const TTabulaValue& value, std::string& shown);
  // Columns 3 to 5 of a row after its cells changed: emptied with the row;
  // shown from the base when the row's values were given back.
  void ShowRowChanged(int row, bool givenBack);
  // "Изменить номер...": the input dialog, then Rename. 1 when renamed.
  int CmRename();
  // A new station number (spaces removed). Refused with the message box
  // "Такая точка уже существует" when another page bears it: 0.
  int Rename(const char* text);
  // "Добавить шифр": the work's boundary code appended to the number of the
  // grid's current row (or of `row`) as its cell shows it, a number being
  // typed included (`cellText`; null: the stored number).
  void CmAddCode();
  void AddCode(int row, const char* cellText = nullptr);
  // "Удалить...": deletes the page after the question (the page is gone
  // when this returns 1).
  int CmDelete();
  // Shows the station on the plan when it is in the base.
  void CmShowOnPlan();
  // The station's statement at y on the current page of a print job (the
  // pickets computed first; nothing when they cannot be); y ends below it.
  // With `pageOpen` false the page is started (set up as a statement's) only
  // once there is something to print on it, and `pageOpen` turns true.
  // "" when it printed, else why not: the computation's line.
  std::string Print(TDC& dc, int& y, bool* pageOpen = nullptr);
  // The station's orientation, what turns its directions into direction
  // angles: from the first observation of a known point with a direction;
  // NoValue when there is none or the base lacks the station.
  double Orientation() const;
  // The direction angle of observation `row` to its target `t`, in [0, 2π),
  // as the page shows it and its statement prints it: a picket's is its
  // direction turned by `omega`, the angle its coordinates were computed
  // along (their rounding to 0.01 m would turn it); a known point's, or any
  // while `omega` is NoValue, the angle from the station to its coordinates.
  double DirectionAngle(int row, const TDataPoint& t, double omega) const;

  std::string Caption() const;

  std::string StationName;
  int Reserved = 0;
  std::vector<TJournalPagePoint> Points;
  double StationX = NoValue, StationY = NoValue;
  TFieldBook* Jurnal;

 private:
  void FillComputedColumns(bool stationKnown);
  void FillComputedRow(int row, bool stationKnown, double omega);
};

// The line and caption text of a station page.
std::string PageLine(const char* station);
