/*
 * Holds a graph of points joined by lines and scales it into a given rectangle. Layout drives the
 * work: on request it first pushes points away from nearby lines, with a strength taken from the
 * mean and spread of the point-to-line distances, and then maps the result into the rectangle with
 * one scale for both axes. Lines refer to points by index, so the order of Points must not change
 * once lines exist.
 */
#include "themes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <new>

double Sign(double v) { return v == 0 ? 0.0 : (v > 0 ? 1.0 : -1.0); }

// Only exactly equal coordinates count as the same point, and a repeated one gives back the index
// it already has.
int TThemesInfo::AddPoint(double X, double Y) {
  for (size_t i = 0; i < Points.size(); ++i)
    if (Points[i].X == X && Points[i].Y == Y) return int(i);
  Points.push_back({X, Y});
  return int(Points.size() - 1);
}

// A line has no direction: adding (2, 5) after (5, 2) returns the first one's index. The indices
// are not checked here; Nearest rejects those out of range.
int TThemesInfo::AddLine(int a, int b) {
  for (size_t i = 0; i < Lines.size(); ++i)
    if ((Lines[i].First == a && Lines[i].Second == b) || (Lines[i].First == b && Lines[i].Second == a))
      return int(i);
  Lines.push_back({a, b});
  return int(Lines.size() - 1);
}

namespace {

// The nearest point N of edge (A, B) to Q; false for a degenerate edge or
// ends that are not nodes.
bool Nearest(const std::vector<TThemesPointInfo>& p, const TThemesLineInfo& e, const TThemesPointInfo& q,
             TThemesPointInfo& n) {
  if (e.First < 0 || e.Second < 0 || size_t(e.First) >= p.size() || size_t(e.Second) >= p.size()) return false;
  const TThemesPointInfo& a = p[size_t(e.First)];
  const TThemesPointInfo& b = p[size_t(e.Second)];
  double dx = a.X - b.X, dy = a.Y - b.Y;
  double dd = dx * dx + dy * dy;
  if (dd == 0) return false;
  // The foot of the perpendicular from Q to the line through A and B. For A (0, 0), B (10, 0) and
  // Q (4, 3) it is (4, 0).
  double fx = (b.X * dy * dy + (q.Y - b.Y) * dx * dy + q.X * dx * dx) / dd;
  double fy = (q.Y * dy * dy + (q.X - b.X) * dx * dy + b.Y * dx * dx) / dd;
  if ((fx > a.X && fx < b.X) || (fx < a.X && fx > b.X)) {
    n = {fx, fy};
  } else {
    double qb = (q.X - b.X) * (q.X - b.X) + (q.Y - b.Y) * (q.Y - b.Y);
    double qa = (q.X - a.X) * (q.X - a.X) + (q.Y - a.Y) * (q.Y - a.Y);
    n = qb <= qa ? b : a;
  }
  return true;
}

// A sum held in whole numbers: each addition truncated toward zero, within
// the range of a 64-bit integer. False when the value is no number or out
// of that range (the pair is then skipped).
bool AddTruncated(int64_t& sum, double v) {
  double t = std::trunc(double(sum) + v);
  // The limit lies just inside the 64-bit range, so the cast below is always defined; on failure
  // the sum keeps its old value.
  if (!std::isfinite(t) || t >= 9.2e18 || t <= -9.2e18) return false;
  sum = int64_t(t);
  return true;
}

struct Box {
  double minX, maxX, minY, maxY;
};

// Reads the first point unconditionally, so the list must not be empty; Layout checks that
// beforehand.
Box Bounds(const std::vector<TThemesPointInfo>& p) {
  Box b{p[0].X, p[0].X, p[0].Y, p[0].Y};
  for (const auto& q : p) {
    b.minX = std::min(b.minX, q.X);
    b.maxX = std::max(b.maxX, q.X);
    b.minY = std::min(b.minY, q.Y);
    b.maxY = std::max(b.maxY, q.Y);
  }
  return b;
}

// One scale for both axes; X0 and Y0 moved to centre the slacker axis.
bool Fit(const Box& b, double& X0, double& Y0, double X1, double Y1, double& sx, double& sy) {
  double ex = b.maxX - b.minX, ey = b.maxY - b.minY;
  if (ex == 0 && ey == 0) return false;
  // With no extent in x there is nothing to divide by, so x borrows the scale of y and the points
  // go to the middle of the width.
  if (ex == 0) {
    sy = (Y1 - Y0) / ey;
    sx = Sign(X1 - X0) * std::fabs(sy);
    X0 = X0 + (X1 - X0) * 0.5;
  } else if (ey == 0) {
    sx = (X1 - X0) / ex;
    sy = Sign(Y1 - Y0) * std::fabs(sx);
    Y0 = Y0 + (Y1 - Y0) * 0.5;
  } else {
    double ax = std::fabs((X1 - X0) / ex), ay = std::fabs((Y1 - Y0) / ey);
    // The smaller scale wins so that both extents fit. A 10 by 20 drawing in a 100 by 100 area
    // gets scale 5, and X0 moves by 25 to centre it. Sign keeps an axis that runs backwards, such
    // as Y1 below Y0, reversed.
    if (ay <= ax) {
      sy = (Y1 - Y0) / ey;
      sx = Sign(X1 - X0) * std::fabs(sy);
      X0 = X0 + ((X1 - X0) - ex * sx) * 0.5;
    } else {
      sx = (X1 - X0) / ex;
      sy = Sign(Y1 - Y0) * std::fabs(sx);
      Y0 = Y0 + ((Y1 - Y0) - ey * sy) * 0.5;
    }
  }
  return std::isfinite(sx) && std::isfinite(sy);
}

}  // namespace

TThemesPush TThemesInfo::Repulsion(int i, int j, double k) const {
  if (i < 0 || j < 0 || size_t(i) >= Points.size() || size_t(j) >= Lines.size()) return {};
  const TThemesPointInfo& q = Points[size_t(i)];
  TThemesPointInfo n;
  if (!Nearest(Points, Lines[size_t(j)], q, n)) return {};
  double d = std::hypot(q.X - n.X, q.Y - n.Y);
  if (d == 0 || k == 0) return {};
  // The push has length k * exp(-d / k), fading with distance; dividing by d turns the offset from
  // the line into a direction. For k and d both 10 it is about 3.7 long.
  double f = k * std::exp(-d / k) / d;
  TThemesPush r{(q.X - n.X) * f, (q.Y - n.Y) * f};
  if (!std::isfinite(r.dX) || !std::isfinite(r.dY)) return {};
  return r;
}

int TThemesInfo::DistanceStats(double& m, double& s) const {
  std::vector<double> d;
  try {
    d.reserve(Lines.size() * Points.size());
  } catch (const std::exception&) {
    return 0;
  }
  for (const auto& e : Lines) {
    for (const auto& q : Points) {
      TThemesPointInfo n;
      if (!Nearest(Points, e, q, n)) continue;
      double v = std::hypot(q.X - n.X, q.Y - n.Y);
      if (v != 0 && std::isfinite(v)) d.push_back(v);
    }
  }
  if (d.empty()) return 0;
  const double c = double(d.size());
  int64_t S = 0;
  for (double v : d) AddTruncated(S, v);
  m = double(S) / c;
  int64_t V = 0;
  // Each share of the variance is truncated as it is added. Distances 3.5 and 4.5 sum to 7, giving
  // a mean of 3.5, and the only share, 0.5, is dropped, so s is 0.
  for (double v : d) AddTruncated(V, (v - m) * (v - m) / c);
  s = std::sqrt(double(V));
  return 1;
}

int TThemesInfo::Layout(int iX0, int iY0, int iX1, int iY1, int relax) {
  if (Points.empty()) return 0;
  if (relax) {
    double X0 = iX0, Y0 = iY0, sx = 0, sy = 0;
    // This fit only tests that a scale exists before any point moves; its results are discarded.
    if (!Fit(Bounds(Points), X0, Y0, iX1, iY1, sx, sy)) return 0;
    if (sx == 0 || sy == 0) return 0;
    double m = 0, s = 0;
    if (!DistanceStats(m, s)) return 0;
    // A mean of 100 and a spread of 20 give 70 * 20 / 130, about 10.8. With no spread k is 0 and
    // Repulsion pushes nothing.
    double k = std::fabs(m - 1.5 * s) * s / (1.5 * s + m);
    if (!std::isfinite(k)) k = 0;
    // Pushes gather in a copy, so each one is computed from the original positions and the order
    // of the loops does not steer the result.
    std::vector<TThemesPointInfo> moved = Points;
    for (size_t j = 0; j < Lines.size(); ++j) {
      for (size_t i = 0; i < Points.size(); ++i) {
        TThemesPush p = Repulsion(int(i), int(j), k);
        moved[i].X += p.dX;
        moved[i].Y += p.dY;
      }
    }
    Points = std::move(moved);
  }
  double X0 = iX0, Y0 = iY0, sx = 0, sy = 0;
  // The pushes may have changed the extent, so the bounds are taken anew.
  Box b = Bounds(Points);
  if (!Fit(b, X0, Y0, iX1, iY1, sx, sy)) return 0;
  for (auto& p : Points) {
    p.X = (p.X - b.minX) * sx + X0;
    p.Y = (p.Y - b.minY) * sy + Y0;
  }
  return 1;
}
