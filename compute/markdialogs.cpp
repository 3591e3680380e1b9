// "Засечка" (linear and angular intersection) and "Пересечение направлений".
#include <cmath>
#include <numbers>

#include "calcdialogs.h"
#include "calcmath.h"
#include "calctext.h"
#include "datatable.h"
#include "trigon.h"

using namespace calc;

// Solves two constructions from typed fields and offers the result to the host's point base.
// "Засечка" finds the two points lying at given distances from two known ones, after turning
// angles into distances when its mode asks for it; "Пересечение направлений" crosses two lines
// given by four points. In both, a command handler reads the fields, a plain function does the
// arithmetic and reports refusal by its return value, and a separate transfer command stores the
// point. The static records are shared by every instance of their dialog.
TLineMarkDialogXfer TLineMarkDialog::Data{};
TCrossPointDialogXfer TCrossPointDialog::Data{};

// ------------------------------------------------------------ the arithmetic

bool IntersectDistances(double x1, double y1, double x2, double y2, double d1, double d2, double& sx1, double& sy1,
                        double& sx2, double& sy2) {
  double b = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
  // The cosine of the angle at point 2: beyond ±1 the circles do not meet;
  // coincident points or a zero distance leave it infinite or undefined.
  double c = (d2 * d2 + b * b - d1 * d1) * 0.5 / b / d2;
  if (!std::isfinite(c) || std::fabs(c) > 1) return false;
  double gamma = std::acos(c);
  double alpha = DirUgol(x2, y2, x1, y1);
  double ax = x2 + d2 * std::cos(alpha + gamma), ay = y2 + d2 * std::sin(alpha + gamma);
  double bx = x2 + d2 * std::cos(alpha - gamma), by = y2 + d2 * std::sin(alpha - gamma);
  if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return false;
  // The outputs are written only here, so a refusal leaves the caller's variables untouched.
  sx1 = ax, sy1 = ay, sx2 = bx, sy2 = by;
  return true;
}

// Law of sines, angles in radians: each distance lies opposite the angle at the other point, hence
// b2 for d1. With a base of 10 and both angles 45°, s is 1 and both distances are 7.07. Nothing is
// checked here: a zero s makes the distances infinite or undefined, and IntersectDistances refuses
// those.
void AnglesToDistances(double x1, double y1, double x2, double y2, double b1, double b2, double& d1, double& d2) {
  double b = Rasst(x1, y1, x2, y2);
  double s = std::sin(std::numbers::pi - b1 - b2);
  d1 = b * std::sin(b2) / s;
  d2 = b * std::sin(b1) / s;
}

// Points 0 and 1 give the first line, 2 and 3 the second; both are extended without limit, so the
// crossing may lie outside the segments. Returns null on success, otherwise a static text to show,
// with X and Y unchanged.
const char* CrossLines(const double x[4], const double y[4], double& X, double& Y) {
  static const char* const Same = "Точки совпадают";
  static const char* const Parallel = "Прямые параллельны";
  const double x1 = x[0], y1 = y[0], x2 = x[1], y2 = y[1], x3 = x[2], y3 = y[2], x4 = x[3], y4 = y[3];
  double rx, ry;
  // Lines of constant y come first because the slopes below divide by the difference in y.
  if (y1 == y2) {
    if (x1 == x2) return Same;
    if (y3 == y4) return Parallel;
    ry = y1;
    rx = (y1 - y4) * (x3 - x4) / (y3 - y4) + x4;
  } else if (y3 == y4) {
    if (x3 == x4) return Same;
    ry = y3;
    rx = (y3 - y1) * (x2 - x1) / (y2 - y1) + x1;
  } else if (x3 == x4) {
    if (x1 == x2) return Parallel;
    rx = x3;
    ry = (x3 - x1) * (y2 - y1) / (x2 - x1) + y1;
  } else if (x1 == x2) {
    rx = x1;
    ry = (x1 - x4) * (y3 - y4) / (x3 - x4) + y4;
  } else {
    // Slopes are x per y. For (0,0)-(2,2) and (0,4)-(4,0), k1 = 1 and k2 = -1, so ry = (0 + 0 + 4
    // - 0) / 2 = 2 and rx = 2.
    double k1 = (x2 - x1) / (y2 - y1), k2 = (x3 - x4) / (y3 - y4);
    if (k1 == k2) return Parallel;
    ry = (k1 * y1 - k2 * y4 + x4 - x1) / (k1 - k2);
    rx = (ry - y1) * k1 + x1;
  }
  // Lines so nearly parallel that they meet beyond any number.
  if (!std::isfinite(rx) || !std::isfinite(ry)) return Parallel;
  X = rx;
  Y = ry;
  return nullptr;
}

// ------------------------------------------------------------ "Засечка"

TLineMarkDialog::TLineMarkDialog(TWindow* parent, int mode, TResId resId, TModule* module)
    : TDialog(parent, resId, module), Mode(mode), Host(dynamic_cast<TCalcHost*>(parent)) {
  for (int id = 4101; id <= 4109; ++id) new TEdit(this, id, sizeof Data.Name1);
  list_ = new TListBox(this, IDC_SOLUTIONS);
  SetTransferBuffer(&Data);
  Command(5001, [this] { CmFind(); });
  Command(5002, [this] { CmCalc(); });
  Command(5003, [this] { CmTransfer(); });
  Command(998, [this] { CmHelp(); });
  Notify(IDC_SOLUTIONS, LBN_DBLCLK, [this] { EvSolutionDblClk(); });
}

void TLineMarkDialog::CmFind() { FindRows(*this, Host, {4101, 4105}); }

void TLineMarkDialog::CmCalc() {
  const bool angles = Mode == 2;
  double x1, y1, m1, x2, y2, m2;
  if (!ReadNumber(this, EditText(*this, 4102), "X пункта 1", x1, NumberPlaces) ||
      !ReadNumber(this, EditText(*this, 4103), "Y пункта 1", y1, NumberPlaces) ||
      !(angles ? ReadAngle : ReadNumber)(this, EditText(*this, 4104), "Измерения пункта 1", m1, NumberPlaces) ||
      !ReadNumber(this, EditText(*this, 4106), "X пункта 2", x2, NumberPlaces) ||
      !ReadNumber(this, EditText(*this, 4107), "Y пункта 2", y2, NumberPlaces) ||
      !(angles ? ReadAngle : ReadNumber)(this, EditText(*this, 4108), "Измерения пункта 2", m2, NumberPlaces))
    return;
  // Outside mode 2 the measurements already are distances.
  double d1 = m1, d2 = m2;
  if (angles) AnglesToDistances(x1, y1, x2, y2, m1, m2, d1, d2);
  double sx1, sy1, sx2, sy2;
  if (!IntersectDistances(x1, y1, x2, y2, d1, d2, sx1, sy1, sx2, sy2)) {
    ::MessageBox(this, "Неверное условие", nullptr, MB_OK);
    return;
  }
  // Stored only after success: a failed calculation keeps the previous solutions together with
  // their list lines.
  X1 = sx1, Y1 = sy1, X2 = sx2, Y2 = sy2;
  Solved = true;
  list_->ClearList();
  list_->AddString((Fixed(X1, 10) + "\t" + Fixed(Y1, 10)).c_str());
  list_->AddString((Fixed(X2, 10) + "\t" + Fixed(Y2, 10)).c_str());
}

bool TLineMarkDialog::TransferLine(int line) {
  // The lines shown on opening are texts only: nothing moves before "Считать".
  TDataTable* base = Host ? Host->CalcBase() : nullptr;
  // With no line selected the index is negative and is refused here.
  if (!base || !Solved || (line != 0 && line != 1)) return false;
  std::string name = EditText(*this, 4109);
  if (std::string text = LongNameText(name); !text.empty()) {
    ::MessageBox(this, text.c_str(), nullptr, MB_OK);
    return false;
  }
  // Takes the unrounded members, not the ten-place texts of the list.
  return AddUserPoint(*base, this, name, line == 0 ? X1 : X2, line == 0 ? Y1 : Y2);
}

void TLineMarkDialog::CmTransfer() { TransferLine(list_->GetSelIndex()); }

void TLineMarkDialog::EvSolutionDblClk() {
  TransferLine(list_->GetSelIndex());
  CmOk();
}

void TLineMarkDialog::CmHelp() { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5037); }

// ------------------------------------------------------------ "Пересечение направлений"

TCrossPointDialog::TCrossPointDialog(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module), Host(dynamic_cast<TCalcHost*>(parent)) {
  // Five rows of name, X and Y: four given points, then the result from 4113.
  for (int id = 4101; id <= 4115; ++id) new TEdit(this, id, sizeof Data.Text[0]);
  SetTransferBuffer(&Data);
  Command(5001, [this] { CmFind(); });
  Command(5002, [this] { CmCalc(); });
  Command(5003, [this] { CmTransfer(); });
  Command(998, [this] { CmHelp(); });
}

void TCrossPointDialog::CmFind() { FindRows(*this, Host, {4101, 4104, 4107, 4110}); }

void TCrossPointDialog::CmCalc() {
  double x[4], y[4];
  if (!ReadPointRows(*this, 4, x, y)) return;
  double X, Y;
  if (const char* refusal = CrossLines(x, y, X, Y)) {
    ::MessageBox(this, refusal, nullptr, MB_OK);
    return;
  }
  // The result lives only in these fields; CmTransfer reads it back as rounded here.
  SetEditText(*this, 4114, Fixed(X));
  SetEditText(*this, 4115, Fixed(Y));
}

void TCrossPointDialog::CmTransfer() {
  // Whatever the result row holds, computed or typed.
  TDataTable* base = Host ? Host->CalcBase() : nullptr;
  if (!base) return;
  std::string name = EditText(*this, 4113);
  if (std::string text = LongNameText(name); !text.empty()) {
    ::MessageBox(this, text.c_str(), nullptr, MB_OK);
    return;
  }
  double x, y;
  if (!ReadNumber(this, EditText(*this, 4114), "X результата", x) ||
      !ReadNumber(this, EditText(*this, 4115), "Y результата", y))
    return;
  AddUserPoint(*base, this, name, x, y);
}

void TCrossPointDialog::CmHelp() { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5021); }
