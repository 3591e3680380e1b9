// The hand calculations of the "Считать" menu: the inverse problem and polar
// rays from a station, the linear and angular intersection, the intersection
// of two lines and the areas of a circular segment. Each is a modal dialog
// that keeps its texts in a transfer record of its own for the whole run of
// the program: "Закрыть" stores the fields there and the next opening shows
// them again; Esc and the close box store nothing.
//
// The dialogs look points up in the base of points of the open work and move
// computed points into it as user points; with no work open "Найти" leaves
// the fields as they are and "Перенести" adds nothing. Numbers are typed as
// decimal numbers with "." or "," (a text that is not a number reads as 0),
// angles in the angle format in force; shown numbers always use ".".
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "dialog.h"
#include "housepoint.h"

class TDataTable;
class TDC;

// What the dialogs need of the program; the dialogs find it as their parent.
class TCalcHost {
 public:
  virtual ~TCalcHost();
  // The base of points of the open work; null while no work is open.
  virtual TDataTable* CalcBase() = 0;
  // Starts a print job of this name: its printer context, or null when none
  // could be had (the print frame has told the user).
  virtual TDC* CalcBeginPrint(const char* name) = 0;
  // Ends the job that CalcBeginPrint started.
  virtual void CalcEndPrint(TDC& dc) = 0;
};

// The menu commands that open the dialogs: 127 inverse problem, 126 polar
// rays, 185 linear and 184 angular intersection, 189 intersection of lines,
// 191 segment by three points, 190 segment by two points and a radius.
extern const int CalcDialogCommands[7];
// Runs the dialog of `command` modally over `parent`; false for another command.
bool RunCalcDialog(TWindow* parent, int command);

// ------------------------------------------------------------ rays

// The texts of a ray dialog, in the order of its edits.
struct TRayDialogXfer {
  char ObservationName[255];  // 4101
  char StationName[255];      // 4102
  char Names[255];            // 4108, one point number a line
  char ObservationX[255];     // 4106
  char StationX[255];         // 4107
  char ObservationY[255];     // 4104
  char StationY[255];         // 4105
  char Xs[255];               // 4111
  char Ys[255];               // 4112
  char Lengths[255];          // 4109
  char Angles[255];           // 4113, from the start direction
  char Directions[255];       // 4110
  char StartDirection[255];   // 4103, from the observation point to the station
};
struct TReversDialogXfer : TRayDialogXfer {};
struct TPolarnDillogXfer : TRayDialogXfer {};

// The two dialogs of rays from one station; they differ in what the list
// holds, in "Найти" and in "Считать".
class TRayDialog : public TDialog {
 public:
  enum : int {
    IDC_OBSNAME = 4101, IDC_STNAME = 4102, IDC_START = 4103, IDC_OBSY = 4104, IDC_STY = 4105, IDC_OBSX = 4106,
    IDC_STX = 4107, IDC_NAMES = 4108, IDC_LENGTHS = 4109, IDC_DIRECTIONS = 4110, IDC_XS = 4111, IDC_YS = 4112,
    IDC_ANGLES = 4113
  };
  // The most points of one computation.
  static constexpr int MaxPoints = 50;

  ~TRayDialog() override;
  void CmFind();
  void CmCalc();
  void CmPrint();
  void CmTransfer();
  void CmHelp();
  // The report "Рассчет лучей" of the last "Считать".
  void PrintReport(TDC& dc);

  // The points of the last "Считать" of this opening.
  int Count() const { return int(points_.size()); }
  const THousePoint& Point(int i) const { return *points_[size_t(i)]; }
  double StartDirection = 0;
  double ObservationX = 0, ObservationY = 0, StationX = 0, StationY = 0;
  TCalcHost* Host = nullptr;

 protected:
  TRayDialog(TWindow* parent, TResId resId, TModule* module, TRayDialogXfer& xfer, int helpContext);
  // Reads the fields into the data; false (after a message) when the names
  // cannot be taken or a value is no number, and nothing has changed.
  bool ReadInput();
  virtual void FindList() {}
  // The start direction from the typed coordinates; false (after a message)
  // when it cannot be read. `computed` when it comes from the points rather
  // than from its field, which then shows it once the whole input is taken.
  virtual bool ReadStartDirection(double obsX, double obsY, double stX, double stY, double& direction,
                                  bool& computed) = 0;
  // The first and the second value lists and where their values go; false
  // (after a message naming the point) when a value is no number.
  virtual bool ReadValues(size_t list, THousePoint& p, const std::string& text) = 0;
  virtual int ValueList(size_t list) const = 0;
  virtual void Compute() = 0;

  std::string Text(int id) const;
  void SetText(int id, const std::string& text);

  std::vector<std::unique_ptr<THousePoint>> points_;
  int helpContext_;
};

// "Обратные засечки": distance, direction and angle to listed known points.
class TReversDialog : public TRayDialog {
 public:
  enum : int { IDD_REVERS = 10014 };
  TReversDialog(TWindow* parent, TResId resId = IDD_REVERS, TModule* module = nullptr);
  static TReversDialogXfer Data;

 protected:
  void FindList() override;
  bool ReadStartDirection(double obsX, double obsY, double stX, double stY, double& direction,
                          bool& computed) override;
  bool ReadValues(size_t list, THousePoint& p, const std::string& text) override;
  int ValueList(size_t list) const override { return list == 0 ? IDC_XS : IDC_YS; }
  void Compute() override;
};

// "Полярные засечки": direction and coordinates of points by angle and distance.
class TPolarnDillog : public TRayDialog {
 public:
  enum : int { IDD_POLAR = 10013 };
  TPolarnDillog(TWindow* parent, TResId resId = IDD_POLAR, TModule* module = nullptr);
  static TPolarnDillogXfer Data;

 protected:
  bool ReadStartDirection(double obsX, double obsY, double stX, double stY, double& direction,
                          bool& computed) override;
  bool ReadValues(size_t list, THousePoint& p, const std::string& text) override;
  int ValueList(size_t list) const override { return list == 0 ? IDC_LENGTHS : IDC_ANGLES; }
  void Compute() override;
};

// ------------------------------------------------------------ intersections

struct TLineMarkDialogXfer {
  char Name1[255], X1[255], Y1[255], Measure1[255];  // 4101 to 4104
  char Name2[255], X2[255], Y2[255], Measure2[255];  // 4105 to 4108
  char NewName[255];                                 // 4109
  TListBoxData Solutions;                            // 6501
};

// "Засечка": a new point from two known points by the distances from both
// (mode 1) or the angles at both (mode 2); both solutions are listed and the
// chosen one moves into the base under the name in 4109.
class TLineMarkDialog : public TDialog {
 public:
  enum : int { IDD_LINEMARK = 10032, IDC_SOLUTIONS = 6501 };
  TLineMarkDialog(TWindow* parent, int mode, TResId resId = IDD_LINEMARK, TModule* module = nullptr);
  void CmFind();
  void CmCalc();
  void CmTransfer();
  void EvSolutionDblClk();
  void CmHelp();

  static TLineMarkDialogXfer Data;
  int Mode;
  TCalcHost* Host = nullptr;
  // The solutions of the last "Считать" of this opening.
  bool Solved = false;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;

 private:
  // Moves the solution of list line `line` into the base; false when nothing moved.
  bool TransferLine(int line);
  TListBox* list_;
};

struct TCrossPointDialogXfer {
  char Text[15][255];  // 4101 to 4115: name, X, Y of points 1 to 4 and of the result
};

// "Пересечение направлений": where the line through points 1 and 2 meets the
// line through points 3 and 4.
class TCrossPointDialog : public TDialog {
 public:
  enum : int { IDD_CROSSPOINT = 10034 };
  TCrossPointDialog(TWindow* parent, TResId resId = IDD_CROSSPOINT, TModule* module = nullptr);
  void CmFind();
  void CmCalc();
  void CmTransfer();
  void CmHelp();

  static TCrossPointDialogXfer Data;
  TCalcHost* Host = nullptr;
};

// ------------------------------------------------------------ segments

struct TCircleArea2PRXfer {
  char Text[9][255];  // 4101 to 4107, 4110, 4111
};
struct TCircleArea3PXfer {
  char Text[11][255];  // 4101 to 4111
};

// "Подсчет площади сегмента по двум точкам и радиусу": both parts of the disc
// cut by a chord, the smaller first.
class TCircleArea2PR : public TDialog {
 public:
  enum : int { IDD_AREA2PR = 10039 };
  TCircleArea2PR(TWindow* parent, TResId resId = IDD_AREA2PR, TModule* module = nullptr);
  void CmFind();
  void CmCalc();
  void CmHelp();

  static TCircleArea2PRXfer Data;
  TCalcHost* Host = nullptr;
};

// "Подсчет площади сегмента по трем точкам": the smaller segment cut off by
// the chord from point 1 to point 3 of the circle through the three points,
// and its radius.
class TCircleArea3P : public TDialog {
 public:
  enum : int { IDD_AREA3P = 10040 };
  TCircleArea3P(TWindow* parent, TResId resId = IDD_AREA3P, TModule* module = nullptr);
  void CmFind();
  void CmCalc();
  void CmHelp();

  static TCircleArea3PXfer Data;
  TCalcHost* Host = nullptr;
};
