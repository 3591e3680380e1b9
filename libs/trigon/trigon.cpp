#include "trigon.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2.0 * std::numbers::pi;

// The normalising loops below step by whole turns. An angle many turns away
// (or an infinite one) would make them run for ever or not move at all, so it
// is first brought near by the remainder; ordinary angles never take this path
// and keep the step-by-step results, both ends of the ranges included.
double NearZero(double x) {
  if (std::fabs(x) > 64.0 * TwoPi) return std::fmod(x, TwoPi);
  return x;
}

}  // namespace

double Rasst(double X1, double Y1, double X2, double Y2) {
  const double dx = X2 - X1, dy = Y2 - Y1;
  return std::sqrt(dx * dx + dy * dy);
}

double DirUgol(double X1, double Y1, double X2, double Y2) {
  if (X1 == X2 && Y1 == Y2) return 0.0;
  const double d = Rasst(X1, Y1, X2, Y2);
  double c = (X2 - X1) / d;
  if (c > 1.0) c = 1.0;  // rounding may carry the cosine just past ±1
  if (c < -1.0) c = -1.0;
  const double a = std::acos(c);
  if (Y2 >= Y1) return a;
  // A point a hair west of due north: the angle is 0, never a full turn.
  const double r = TwoPi - a;
  return r >= TwoPi ? 0.0 : r;
}

double NormUgol(double x) {
  if (!std::isfinite(x)) return x;
  if (std::fabs(x) > 1e6) x = std::fmod(x, 360.0);
  if (x < 0) x += 360.0;
  double r = x - 360.0 * std::floor(x / 360.0);
  if (r < 0) r += 360.0;
  if (r >= 360.0) r = 0.0;
  return r;
}

double NormUgolRad(double x) {
  if (!std::isfinite(x)) return x;
  x = NearZero(x);
  while (x < 0) x += TwoPi;
  double r = x - TwoPi * std::floor(x / TwoPi);
  if (r < 0) r += TwoPi;
  if (r >= TwoPi) r = 0.0;
  return r;
}

double PositiveAngle(double x) {
  if (!std::isfinite(x)) return x;
  x = NearZero(x);
  while (x < 0) x += TwoPi;
  while (x > TwoPi) x -= TwoPi;
  return x;
}

double AngleInMinusPIPI(double x) {
  if (!std::isfinite(x)) return x;
  x = NearZero(x);
  while (x < -Pi) x += TwoPi;
  while (x > Pi) x -= TwoPi;
  return x;
}

void SpacesNoPasaran(char* s) {
  if (!s) return;
  char* out = s;
  for (const char* in = s; *in; ++in)
    if (*in != ' ') *out++ = *in;
  *out = '\0';
}

int strcpy_forFOD(char* dst, const char* src) {
  int count = 0;
  for (;; ++src) {
    *dst++ = *src;
    ++count;
    if (*src == '"') {
      *dst++ = '"';
      count += 2;
    }
    if (*src == '\0') return count;
  }
}

int ArcCenter(double X1, double Y1, double X2, double Y2, double X3, double Y3,
              double& Xc, double& Yc) {
  // Work relative to the second point: survey coordinates run to millions of
  // metres and their squares would swallow the centimetres.
  const double ux = X1 - X2, uy = Y1 - Y2;  // point 1 seen from point 2
  const double vx = X2 - X3, vy = Y2 - Y3;  // point 2 seen from point 3
  const double t = ux * vy - vx * uy;
  if (t == 0.0) return 0;  // collinear, or two points coincide
  const double a = ux * ux + uy * uy;
  const double b = -(vx * vx + vy * vy);
  const double cx = X2 + 0.5 * (a * vy - b * uy) / t;
  const double cy = Y2 + 0.5 * (b * ux - a * vx) / t;
  // Nearly collinear points far apart may overflow: no circle worth drawing.
  if (!std::isfinite(cx) || !std::isfinite(cy)) return 0;
  Xc = cx;
  Yc = cy;
  return 1;
}

double ArcRadius(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  double xc = 0.0, yc = 0.0;
  if (!ArcCenter(X1, Y1, X2, Y2, X3, Y3, xc, yc)) return 0.0;
  return Rasst(X1, Y1, xc, yc);
}

double SegmentArea(double theta, double r) {
  // θ − sin θ loses its digits as θ shrinks (a flat arc of a large circle):
  // below 1 it is summed from its series, θ³/3! − θ⁵/5! + ...
  double d;
  if (std::fabs(theta) < 1.0) {
    const double t2 = theta * theta;
    double term = theta * t2 / 6.0;
    d = 0.0;
    for (int k = 4; term != 0.0 && std::fabs(term) > 1e-18 * std::fabs(d); k += 2) {
      d += term;
      term *= -t2 / (k * (k + 1));
    }
  } else {
    d = theta - std::sin(theta);
  }
  return 0.5 * r * r * d;
}

double ArcSegmentArea(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  // The sides seen from the arc's point 2; the angle at 2 over the chord is
  // π − α, and the arc spans 2α (α = π/2 for a half circle).
  const double ax = X1 - X2, ay = Y1 - Y2, bx = X3 - X2, by = Y3 - Y2;
  const double cross = ax * by - ay * bx;
  if (cross == 0.0) return 0.0;
  const double alpha = std::atan2(std::fabs(cross), -(ax * bx + ay * by));
  const double half = 0.5 * Rasst(X1, Y1, X3, Y3);
  const double area = SegmentArea(2.0 * alpha, half / std::sin(alpha));
  return std::isfinite(area) ? area : 0.0;
}

double TurnAngle(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  return NormUgolRad(DirUgol(X1, Y1, X2, Y2) - DirUgol(X2, Y2, X3, Y3) + Pi);
}

int IsArc(const char* s) { return s && s[0] == '@' ? 1 : 0; }

int GetPointNumber(const char* src, char* dst) {
  const int arc = IsArc(src);
  const char* from = src + arc;
  while ((*dst++ = *from++) != '\0') {
  }
  return arc;
}

namespace {
int CheckNumber(const char* s, bool allowPoint) {
  if (!s) return 1;
  bool point = false;
  for (const char* p = s; *p; ++p) {
    if (*p >= '0' && *p <= '9') continue;
    if (*p == '-' && p == s) continue;
    if (*p == '.' && allowPoint && !point) {
      point = true;
      continue;
    }
    return 0;
  }
  return 1;
}
}  // namespace

int IsInt(const char* s) { return CheckNumber(s, false); }
int IsDouble(const char* s) { return CheckNumber(s, true); }
