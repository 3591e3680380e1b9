// A theodolite traverse of the field book: the ordered point numbers (the
// back-sight, the start point, the stations, the end point and the forward
// orientation point; a hanging traverse ends with its last station) and the
// results of its last check computation. The measurements stay on the station
// pages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "windowsshell.h"

class TFieldBook;
class TDC;
struct TRect;

// One result row of the computation; fields the computation does not reach
// for a row are 0.
struct THodPoint {
  double X = 0;
  double Y = 0;
  double Angle = 0;     // measured angle at a station
  double DirAngle = 0;  // direction angle of the leg from this point
  double Distance = 0;  // measured distance to the next point
};

// The characteristics dialog's record (template 10045), each text at most 24
// characters.
struct THodInfoDialogXfer {
  char Angles[25];
  char AngleMisclosure[25];
  char AngleTolerance[25];
  char Length[25];
  char Fx[25];
  char Fy[25];
  char Absolute[25];
  char Relative[25];
  uint16_t Hanging;
};

class THod : public TWindowsShell {
 public:
  // The traverse appends its line to the traverse list; the caller appends
  // it to the field book's traverses. With `show` its window opens at once.
  THod(TOvMDIClient* client, int index, TFieldBook* jurnal, int show);
  ~THod() override;

  int Show() override;  // 1
  // The record after its type word: head, point numbers and, from version
  // 11, the hanging flag; version 9 and below a counted block of numbers
  // separated by line breaks and the flag of the last computation. -1 when
  // the record is damaged: the stream is failed then.
  int Read(ipstream& is, int version) override;
  int Write(opstream& os) override;
  // The placement restored, the grid refilled and the traverse computed.
  int RefreshWindow() override;
  int GetTypeId() override { return 11; }

  // The check computation against the base of points and the station pages,
  // with the tolerance tests. 1 when it ran to its end, 0 after a failure
  // (shown on the status bar, the grid cursor on the cell).
  int Compute();
  // The point numbers in order, the rows without a number (the window's
  // input row, a row left empty) passed over: the points of the traverse.
  std::vector<std::string> Stations() const;
  // Renumbers the traverse one place down (an earlier one was deleted).
  int ShiftDown();

  // The data side of the grid window: a typed number loses its spaces and is
  // returned for the cell.
  std::string StorePoint(int row, const char* text);
  void InsertRow(int row);
  void DeleteRow(int row);
  // "Удалить...": deletes the traverse after the question (it is gone when
  // this returns 1).
  int CmDelete();
  // The characteristics dialog: its record from the last computation, and
  // the hanging flag taken back on OK. The window runs the dialog; without a
  // window nothing is shown and the answer is IDCANCEL.
  void FillInfo(THodInfoDialogXfer& xfer) const;
  int CmInfo();
  // Frames the traverse on the plan when all its points are in the base.
  void CmShowOnPlan();

  std::string Caption() const;

  // The traverse statement on a page of a running print job (its own pages;
  // nothing when the computation fails). "" when it printed, else the
  // computation's reason.
  std::string Print(TDC& dc);
  // The broken line of the traverse on the plan (pixels, clipped to `clip`)
  // and on a sheet of the printed plan; on the sheet, without
  // `betweenSourcePoints`, only the legs with at least one end that is not
  // a source point (the measured sides, the first and last included, and
  // not the orientation directions). 1 when a point is not in the base
  // (nothing drawn), else 0.
  int DrawOnPlan(TDC& dc, double originX, double originY, double scale, double offsetX, double offsetY,
                 const TRect& clip);
  int DrawOnSheet(TDC& dc, double originX, double originY, double k, bool betweenSourcePoints = true);

  int Computed = 0;
  TFieldBook* Jurnal;
  double Fx = 0;
  double Fy = 0;
  double AngleMisclosure = 0;  // degrees plus minutes / 100, never positive
  double Length = 0;
  int Hanging = 0;
  std::vector<std::string> Points;
  std::vector<THodPoint> Results;

 private:
  // The rows of `Points` that hold a number, in order.
  std::vector<int> NumberedRows() const;
  int Fail(const std::string& text, int column, int row);
  // The status bar shows this traverse's failure: a computation that then
  // succeeds takes it away.
  bool failureShown_ = false;
  std::string failure_;  // what the last computation failed on
};

// The line and caption text of a traverse with this index.
std::string HodLine(int index);
// An angle in radians in the degrees-and-minutes form: whole degrees plus
// minutes divided by 100 (0°05.4′ is 0.054), of the magnitude.
double DegreesMinutes(double radians);
