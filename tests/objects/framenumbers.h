// Whether a plan's callout frames each have their own number beside them,
// as a reader pairs them: the number touches its frame and stands clearly
// nearer it than any other frame, or it stands on a leader that starts on
// its frame and, with its text, keeps off the sides of every other frame.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

namespace framenumbers {

// A box on the page, y upwards.
struct TBox {
  double l, b, r, t;
};

// A frame's number as printed: its box, and the leader it stands on.
struct TNumber {
  int number = 0;
  TBox box{};
  bool onLeader = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the leader, from its start
};

// Nearer than this, a number touches a frame; a leader or a number this
// near another frame reads as that frame's too.
constexpr double kTouch = 15, kClear = 5, kNearer = 10;

inline double PointToBox(double x, double y, const TBox& b) {
  const double dx = std::max({b.l - x, 0.0, x - b.r}), dy = std::max({b.b - y, 0.0, y - b.t});
  return std::hypot(dx, dy);
}

inline double BoxToBox(const TBox& a, const TBox& b) {
  const double dx = std::max({b.l - a.r, 0.0, a.l - b.r}), dy = std::max({b.b - a.t, 0.0, a.b - b.t});
  return std::hypot(dx, dy);
}

// From a point inside or outside the box to its outline.
inline double PointToOutline(double x, double y, const TBox& b) {
  const double out = PointToBox(x, y, b);
  if (out > 0) return out;
  return std::min({x - b.l, b.r - x, y - b.b, b.t - y});
}

inline double SegmentToBox(double x1, double y1, double x2, double y2, const TBox& b) {
  // Sampled finely enough for page units.
  const double length = std::hypot(x2 - x1, y2 - y1);
  const int steps = std::max(1, int(length));
  double d = PointToBox(x1, y1, b);
  for (int i = 1; i <= steps; ++i) {
    const double t = double(i) / steps;
    d = std::min(d, PointToBox(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, b));
  }
  return d;
}

// The nearest a box comes to the dotted sides of a frame: a number inside
// a large frame, away from its sides, does not read as that frame's.
inline double BoxToOutline(const TBox& a, const TBox& f) {
  const TBox sides[] = {{f.l, f.t, f.r, f.t}, {f.r, f.b, f.r, f.t}, {f.l, f.b, f.r, f.b}, {f.l, f.b, f.l, f.t}};
  double d = BoxToBox(a, sides[0]);
  for (const TBox& s : sides) d = std::min(d, BoxToBox(a, s));
  return d;
}

inline double SegmentToOutline(double x1, double y1, double x2, double y2, const TBox& f) {
  const TBox sides[] = {{f.l, f.t, f.r, f.t}, {f.r, f.b, f.r, f.t}, {f.l, f.b, f.r, f.b}, {f.l, f.b, f.l, f.t}};
  double d = SegmentToBox(x1, y1, x2, y2, sides[0]);
  for (const TBox& s : sides) d = std::min(d, SegmentToBox(x1, y1, x2, y2, s));
  return d;
}

// Whether number k (1-based, frames in their order) stands beside frame k.
inline bool Beside(const TNumber& n, const std::vector<TBox>& frames) {
  if (n.number < 1 || n.number > int(frames.size())) return false;
  const TBox& own = frames[size_t(n.number - 1)];
  if (n.onLeader) {
    if (PointToOutline(n.x1, n.y1, own) > 3) return false;
    for (size_t j = 0; j < frames.size(); ++j) {
      if (int(j) == n.number - 1) continue;
      if (SegmentToOutline(n.x1, n.y1, n.x2, n.y2, frames[j]) < kClear || BoxToOutline(n.box, frames[j]) < kClear)
        return false;
    }
    return true;
  }
  const double d = BoxToOutline(n.box, own);
  if (d > kTouch) return false;
  for (size_t j = 0; j < frames.size(); ++j)
    if (int(j) != n.number - 1 && BoxToOutline(n.box, frames[j]) < d + kNearer) return false;
  return true;
}

// The frames that no number of theirs stands beside.
inline int Unnumbered(const std::vector<TBox>& frames, const std::vector<TNumber>& numbers) {
  std::vector<bool> numbered(frames.size(), false);
  for (const TNumber& n : numbers)
    if (Beside(n, frames)) numbered[size_t(n.number - 1)] = true;
  return int(std::count(numbered.begin(), numbered.end(), false));
}

}  // namespace framenumbers
