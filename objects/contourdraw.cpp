// The contour on the plan window (pixels of the plan's view, clipped to the
// repainted rectangle) and on a printed plan sheet (device units of the
// page at the print scale).
#include <cmath>

#include "contour.h"
#include "datatable.h"
#include "gdi.h"
#include "planclip.h"
#include "trigon.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Device values far beyond any page or screen: nothing sensible is drawn
// there (an arc with such a point is its chord across the window).
constexpr double DeviceLimit = 1e9;
bool Fits(double v) { return std::isfinite(v) && std::fabs(v) < DeviceLimit; }

// The callers take only values that fit; anything else (no number among
// them) never reaches the conversion.
int Trunc(double v) { return Fits(v) ? static_cast<int>(v) : 0; }

// The plan's view of the plane.
struct TPlanView {
  double X0, Y0, Scale, DX, DY;
  double Xtop, Xbot, Yleft, Yright;
  double PixelX(double Y) const { return (Y - Y0 - DY) / Scale; }
  double PixelY(double X) const { return (X0 - DX - X) / Scale; }
  bool Fits(double X, double Y) const { return ::Fits(PixelX(Y)) && ::Fits(PixelY(X)); }
  TPoint Pixel(double X, double Y) const { return TPoint(Trunc(PixelX(Y)), Trunc(PixelY(X))); }
};

// A side clipped to the window in plane coordinates.
void PlanSide(TDC& dc, const TPlanView& v, double x1, double y1, double x2, double y2) {
  if (!TPlaneWindow{v.Xbot, v.Xtop, v.Yleft, v.Yright}.Clip(x1, y1, x2, y2)) return;
  dc.MoveTo(v.Pixel(x1, y1));
  dc.LineTo(v.Pixel(x2, y2));
}

// The circle's chord across the visible window, for an arc the device
// cannot draw.
void PlanChord(TDC& dc, const TPlanView& v, double Xc, double Yc, double R) {
  int count = 0;
  double cx = 0, cy = 0;
  auto edge = [&](bool vertical, double value) {
    if (vertical) {  // a west or east edge: Y = value
      double d = R * R - (value - Yc) * (value - Yc);
      if (d >= 0) {
        double a = Xc + std::sqrt(d), b = Xc - std::sqrt(d);
        cx = a > v.Xbot && a < v.Xtop ? a : b;
        cy = value;
        ++count;
      }
    } else {  // a north or south edge: X = value
      double d = R * R - (value - Xc) * (value - Xc);
      if (d >= 0) {
        double a = Yc + std::sqrt(d), b = Yc - std::sqrt(d);
        cy = a > v.Yleft && a < v.Yright ? a : b;
        cx = value;
        ++count;
      }
    }
    if (!v.Fits(cx, cy)) return;
    if (count == 1) dc.MoveTo(v.Pixel(cx, cy));
    else if (count == 2) dc.LineTo(v.Pixel(cx, cy));
  };
  edge(true, v.Yleft);
  edge(true, v.Yright);
  edge(false, v.Xtop);
  edge(false, v.Xbot);
}

// The arc s-m-e on the plan, from the pixels of its own points (not
// rounded), so that it ends on its corners at any radius; the two sides
// when the points define no circle, the chord across the window when the
// pixels are beyond any screen.
void PlanArc(TDC& dc, const TPlanView& v, const std::vector<TLinear>& X, const std::vector<TLinear>& Y, size_t s,
             size_t m, size_t e) {
  double Xc, Yc;
  if (!ArcCenter(X[s], Y[s], X[m], Y[m], X[e], Y[e], Xc, Yc)) {
    PlanSide(dc, v, X[s], Y[s], X[m], Y[m]);
    PlanSide(dc, v, X[m], Y[m], X[e], Y[e]);
    return;
  }
  bool drawn = false;
  if (v.Fits(X[s], Y[s]) && v.Fits(X[m], Y[m]) && v.Fits(X[e], Y[e]))
    drawn = dc.ArcThrough(v.PixelX(Y[s]), v.PixelY(X[s]), v.PixelX(Y[m]), v.PixelY(X[m]), v.PixelX(Y[e]),
                          v.PixelY(X[e]));
  if (!drawn) PlanChord(dc, v, Xc, Yc, ArcRadius(X[s], Y[s], X[m], Y[m], X[e], Y[e]));
}

// The coordinates of every corner from the base: false when one is missing
// or there are fewer than three (the lists are empty then).
bool Gather(const TCHBase& c, std::vector<TLinear>& X, std::vector<TLinear>& Y) {
  X.clear();
  Y.clear();
  const TDataTable* base = c.Base();
  if (!base) return false;
  for (size_t i = 0; i < c.CornerCount(); ++i) {
    const std::string& entry = c.Points[i];
    std::string name = IsArc(entry.c_str()) ? entry.substr(1) : entry;
    int k = base->FindPoint(name.c_str());
    if (k < 0) {
      X.clear();
      Y.clear();
      return false;
    }
    X.emplace_back(base->Points[k].X);
    Y.emplace_back(base->Points[k].Y);
  }
  if (X.size() < 3) {
    X.clear();
    Y.clear();
    return false;
  }
  return true;
}

}  // namespace

void TCHBase::DrawOnPlan(TDC& dc, double x0, double y0, double scale, double dX, double dY, const TRect& clip) {
  if (!Gather(*this, X, Y)) return;
  if (!(scale > 0)) {
    ClearCoordinates();
    return;
  }
  TPlanView v{x0, y0, scale, dX, dY, 0, 0, 0, 0};
  v.Xtop = x0 - dX - clip.top * scale;
  v.Xbot = x0 - (clip.bottom * scale + dX);
  v.Yleft = y0 + dY + clip.left * scale;
  v.Yright = clip.right * scale + dY + y0;

  // An open item is drawn with a pen of its own, put back afterwards so that
  // the caller's pen and what its restore gives back stay as they were.
  const bool active = Window != nullptr;
  if (active) dc.SelectObject(TPen(TColor(COLORREF(Host().ActiveColor())), 2));

  const size_t n = X.size();
  bool pending = false, leading = false;
  size_t s = 0, m = 0, e = 0;
  for (size_t j = 0; j < n;) {
    if (!pending) {
      if (j == 0 && IsArc(Points[0].c_str())) {
        s = n - 1;
        m = 0;
        e = 1;
        pending = leading = true;
      } else if (j + 1 < n && IsArc(Points[j + 1].c_str())) {
        s = j;
        m = j + 1;
        e = j == n - 2 ? 0 : j + 2;
        pending = true;
      }
    }
    if (pending) {
      PlanArc(dc, v, X, Y, s, m, e);
      pending = false;
      j += (leading && m == 0) ? 1 : 2;
      continue;
    }
    if (j == n - 1) {
      if (!leading) PlanSide(dc, v, X[j], Y[j], X[0], Y[0]);
      break;
    }
    PlanSide(dc, v, X[j], Y[j], X[j + 1], Y[j + 1]);
    ++j;
  }

  if (active) dc.RestorePen();
  ClearCoordinates();
}

void TCHBase::DrawOnSheet(TDC& dc, double xn, double yw, double scale) {
  if (!Gather(*this, X, Y)) return;
  if (!(scale > 0)) {
    ClearCoordinates();
    return;
  }
  auto dx = [&](size_t i) { return (Y[i] - yw) / scale + 100; };
  auto dy = [&](size_t i) { return -((xn - X[i]) / scale + 100); };
  auto fits = [&](size_t i) { return Fits(dx(i)) && Fits(dy(i)); };
  for (size_t i = 0; i < X.size(); ++i)
    if (!fits(i)) {  // a point far off the sheet: nothing sensible to draw
      ClearCoordinates();
      return;
    }
  auto moveTo = [&](size_t i) { dc.MoveTo(Trunc(dx(i)), Trunc(dy(i))); };
  auto lineTo = [&](size_t i) { dc.LineTo(Trunc(dx(i)), Trunc(dy(i))); };
  auto arc3 = [&](size_t a, size_t b, size_t c) { DrawArc3(dc, dx(a), dy(a), dx(b), dy(b), dx(c), dy(c)); };

  const size_t n = X.size();
  const bool leading = IsArc(Points[0].c_str());
  size_t k;
  if (leading) {
    arc3(n - 1, 0, 1);
    moveTo(1);
    k = 2;
  } else {
    moveTo(0);
    k = 1;
  }
  while (k < n) {
    if (IsArc(Points[k].c_str())) {
      if (k + 1 < n) {
        arc3(k - 1, k, k + 1);
        moveTo(k + 1);
        k += 2;
      } else {
        arc3(k - 1, k, 0);
        moveTo(0);
        break;
      }
    } else {
      lineTo(k);
      ++k;
    }
  }
  if (!leading) lineTo(0);
  ClearCoordinates();
}

void TCHBase::DrawArc(TDC& dc, double x, double y, double r, double a1, double a2) {
  // Counter-clockwise on the page from a1 to a2; the ends where the circle
  // meets those angles, not rounded.
  double span = std::fmod(a2 - a1, 2 * Pi);
  if (span < 0) span += 2 * Pi;
  if (!(span > 0)) {
    TPoint start(Trunc(x + r * std::sin(a1)), Trunc(y - r * std::cos(a1)));
    dc.Arc(TRect(Trunc(x - r), Trunc(y + r), Trunc(x + r), Trunc(y - r)), start, start);
    return;
  }
  const double mid = a1 + span / 2;
  dc.ArcThrough(x + r * std::sin(a1), y - r * std::cos(a1), x + r * std::sin(mid), y - r * std::cos(mid),
                x + r * std::sin(a2), y - r * std::cos(a2));
}

void TCHBase::DrawArc3(TDC& dc, double x1, double y1, double x2, double y2, double x3, double y3) {
  double xc, yc;
  if (!ArcCenter(x1, y1, x2, y2, x3, y3, xc, yc)) {
    // No circle through the three points: the two straight sides.
    dc.MoveTo(Trunc(x1), Trunc(y1));
    dc.LineTo(Trunc(x2), Trunc(y2));
    dc.LineTo(Trunc(x3), Trunc(y3));
    return;
  }
  // The arc through the corners' own places on the page, whatever its
  // radius (the device draws one too flat to show as its chord).
  dc.ArcThrough(x1, y1, x2, y2, x3, y3);
}
