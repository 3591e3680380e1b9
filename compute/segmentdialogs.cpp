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

// Computes the area of a circular segment either from a chord and a radius or from three points on
// the arc, and opens the calculation dialogs by command number. Each segment dialog can fill its
// point rows from the host's table, reads them as numbers, passes them to a plain arithmetic
// function and shows the two results. The arithmetic functions return false for impossible figures
// and set their results only on success, so a refused calculation leaves the result fields
// unchanged.
TCircleArea2PRXfer TCircleArea2PR::Data{};
TCircleArea3PXfer TCircleArea3P::Data{};

namespace {

void Refuse(TDialog& d) { ::MessageBox(&d, "Неверный ввод", nullptr, MB_OK); }

}  // namespace

// ------------------------------------------------------------ the arithmetic

bool SegmentByChord(double x1, double y1, double x2, double y2, double r, double& segment, double& rest) {
  // A zero radius is refused before the division, while a negative one is taken by its absolute
  // value.
  if (r == 0) return false;
  // Half the chord over the radius is the sine of half the central angle;
  // beyond 1 the chord is longer than the diameter.
  const double radius = std::fabs(r), q = 0.5 * Rasst(x1, y1, x2, y2) / radius;
  // Written as a negation so that a NaN, for which every comparison is false, is refused too.
  if (!(q <= 1)) return false;
  // A chord of 6 with a radius of 5 gives q = 0.6 and a central angle of about 1.287 radians. The
  // arc sine ends at a quarter turn, so the central angle never exceeds half a turn.
  double s = SegmentArea(2 * std::asin(q), radius);
  double whole = std::numbers::pi * radius * radius;
  if (!std::isfinite(s) || !std::isfinite(whole)) return false;
  segment = s;
  rest = whole - s;
  return true;
}

bool SegmentByThreePoints(const double x[3], const double y[3], double& area, double& radius) {
  double xc, yc;
  // No circle through collinear points, or when two of them coincide.
  if (!ArcCenter(x[0], y[0], x[1], y[1], x[2], y[2], xc, yc)) return false;
  const double r = Rasst(x[0], y[0], xc, yc);
  // The chord joins the first and third points, so the order in which the points are entered
  // matters.
  double q = 0.5 * Rasst(x[0], y[0], x[2], y[2]) / r;
  if (!std::isfinite(q)) return false;
  // Rounding may carry the chord of a half circle just past the diameter.
  if (q > 1) {
    // A ratio of 1.0000000005 is within the tolerance and becomes 1, a half circle; left as it
    // was, the arc sine would give NaN.
    if (q > 1 + 1e-9) return false;
    q = 1;
  }
  const double a = SegmentArea(2 * std::asin(q), r);
  if (!std::isfinite(a) || !std::isfinite(r)) return false;
  area = a;
  radius = r;
  return true;
}

// ------------------------------------------------------------ by a chord and a radius

TCircleArea2PR::TCircleArea2PR(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module), Host(dynamic_cast<TCalcHost*>(parent)) {
  // The edits are created in the order in which the transfer record holds their texts, so this
  // list and the record must change together.
  for (int id : {4101, 4102, 4103, 4104, 4105, 4106, 4107, 4110, 4111}) new TEdit(this, id, sizeof Data.Text[0]);
  SetTransferBuffer(&Data);
  Command(5001, [this] { CmFind(); });
  Command(5002, [this] { CmCalc(); });
  Command(998, [this] { CmHelp(); });
}

// Each number is the first control of a point row, and the rows are three controls apart.
void TCircleArea2PR::CmFind() { FindRows(*this, Host, {4101, 4104}); }

void TCircleArea2PR::CmCalc() {
  double x[2], y[2], r;
  // The radius is read only once both points have been accepted.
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
  // Nine controls for the three point rows, then the area and the radius.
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

// True means that the command belongs to a dialog here, whatever the user did in it; any other
// number returns false and opens nothing.
bool RunCalcDialog(TWindow* parent, int command) {
  std::unique_ptr<TDialog> dialog;
  switch (command) {
    case 127: dialog = std::make_unique<TReversDialog>(parent); break;
    case 126: dialog = std::make_unique<TPolarnDillog>(parent); break;
    // Both line mark commands open the same class and differ only in the number passed to it.
    case 185: dialog = std::make_unique<TLineMarkDialog>(parent, 1); break;
    case 184: dialog = std::make_unique<TLineMarkDialog>(parent, 2); break;
    case 189: dialog = std::make_unique<TCrossPointDialog>(parent); break;
    case 191: dialog = std::make_unique<TCircleArea3P>(parent); break;
    case 190: dialog = std::make_unique<TCircleArea2PR>(parent); break;
    default: return false;
  }
  // Runs the dialog modally, so the object lives until it is closed and is destroyed on return.
  dialog->Execute();
  return true;
}
