// The areas of a circular segment: by a chord and a radius, and by three
// points of the arc.
#include <cmath>
#include <numbers>

#include "calcdialogs.h"
#include "calcmath.h"
#include "calctext.h"
#include "datatable.h"
#include "trigon.h"

using namespace calc;

TCircleArea2PRXfer TCircleArea2PR::Data{};
TCircleArea3PXfer TCircleArea3P::Data{};

namespace {

// The area of the segment with central angle arccos c in a disc of r².
double SegmentArea(double c, double r2) { return (std::acos(c) - std::sqrt(1 - c * c)) * r2 * 0.5; }

void Refuse(TDialog& d) { ::MessageBox(&d, "Неверный ввод", nullptr, MB_OK); }

}  // namespace

// ------------------------------------------------------------ the arithmetic

bool SegmentByChord(double x1, double y1, double x2, double y2, double r, double& segment, double& rest) {
  if (r == 0) return false;
  // The cosine of the central angle over the chord; beyond -1 the chord is
  // longer than the diameter.
  double c = 1 - ((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2)) * 0.5 / r / r;
  if (!std::isfinite(c) || std::fabs(c) > 1) return false;
  double s = SegmentArea(c, r * r);
  double whole = std::numbers::pi * r * r;
  if (!std::isfinite(s) || !std::isfinite(whole)) return false;
  segment = s;
  rest = whole - s;
  return true;
}

bool SegmentByThreePoints(const double x[3], const double y[3], double& area, double& radius) {
  double xc, yc;
  // No circle through collinear points, or when two of them coincide.
  if (!ArcCenter(x[0], y[0], x[1], y[1], x[2], y[2], xc, yc)) return false;
  double r2 = (x[0] - xc) * (x[0] - xc) + (y[0] - yc) * (y[0] - yc);
  double c = 1 - ((x[0] - x[2]) * (x[0] - x[2]) + (y[0] - y[2]) * (y[0] - y[2])) * 0.5 / r2;
  if (!std::isfinite(c)) return false;
  // Rounding may carry the cosine of a half circle just past -1.
  if (std::fabs(c) > 1) {
    if (std::fabs(c) > 1 + 1e-9) return false;
    c = c > 0 ? 1 : -1;
  }
  double a = SegmentArea(c, r2), r = std::sqrt(r2);
  if (!std::isfinite(a) || !std::isfinite(r)) return false;
  area = a;
  radius = r;
  return true;
}

// ------------------------------------------------------------ by a chord and a radius

TCircleArea2PR::TCircleArea2PR(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module), Host(dynamic_cast<TCalcHost*>(parent)) {
  for (int id : {4101, 4102, 4103, 4104, 4105, 4106, 4107, 4110, 4111}) new TEdit(this, id, sizeof Data.Text[0]);
  SetTransferBuffer(&Data);
  Command(5001, [this] { CmFind(); });
  Command(5002, [this] { CmCalc(); });
  Command(998, [this] { CmHelp(); });
}

void TCircleArea2PR::CmFind() { FindRows(*this, Host, {4101, 4104}); }

void TCircleArea2PR::CmCalc() {
  double x[2], y[2], r;
  if (!ReadPointRows(*this, 2, x, y) || !ReadNumber(this, EditText(*this, 4107), "Радиус скругления", r)) return;
  double segment, rest;
  if (!SegmentByChord(x[0], y[0], x[1], y[1], r, segment, rest))
    return Refuse(*this);
  SetEditText(*this, 4110, Fixed(segment));
  SetEditText(*this, 4111, Fixed(rest));
}

void TCircleArea2PR::CmHelp() { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5014); }

// ------------------------------------------------------------ by three points

TCircleArea3P::TCircleArea3P(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module), Host(dynamic_cast<TCalcHost*>(parent)) {
  for (int id = 4101; id <= 4111; ++id) new TEdit(this, id, sizeof Data.Text[0]);
  SetTransferBuffer(&Data);
  Command(5001, [this] { CmFind(); });
  Command(5002, [this] { CmCalc(); });
  Command(998, [this] { CmHelp(); });
}

void TCircleArea3P::CmFind() { FindRows(*this, Host, {4101, 4104, 4107}); }

void TCircleArea3P::CmCalc() {
  double x[3], y[3];
  if (!ReadPointRows(*this, 3, x, y)) return;
  double area, radius;
  if (!SegmentByThreePoints(x, y, area, radius)) return Refuse(*this);
  SetEditText(*this, 4110, Fixed(area));
  SetEditText(*this, 4111, Fixed(radius));
}

void TCircleArea3P::CmHelp() { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5013); }

// ------------------------------------------------------------ the commands

const int CalcDialogCommands[7] = {127, 126, 185, 184, 189, 191, 190};

bool RunCalcDialog(TWindow* parent, int command) {
  std::unique_ptr<TDialog> dialog;
  switch (command) {
    case 127: dialog = std::make_unique<TReversDialog>(parent); break;
    case 126: dialog = std::make_unique<TPolarnDillog>(parent); break;
    case 185: dialog = std::make_unique<TLineMarkDialog>(parent, 1); break;
    case 184: dialog = std::make_unique<TLineMarkDialog>(parent, 2); break;
    case 189: dialog = std::make_unique<TCrossPointDialog>(parent); break;
    case 191: dialog = std::make_unique<TCircleArea3P>(parent); break;
    case 190: dialog = std::make_unique<TCircleArea2PR>(parent); break;
    default: return false;
  }
  dialog->Execute();
  return true;
}
