#include "marks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Points this close count as the same place on the page.
constexpr double kSamePlace = 1.5;
// Leaders closer than this touch.
constexpr double kTouch = 1;
// No point's sign reaches further than this from its point.
constexpr double kSignReach = 40;

struct P {
  double x, y;
};

}  // namespace

uint64_t Mix(uint64_t v) {
  v += 0x9e3779b97f4a7c15ull;
  v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9ull;
  v = (v ^ (v >> 27)) * 0x94d049bb133111ebull;
  return v ^ (v >> 31);
}

namespace {

double Cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

double PointToSegment(P p, P a, P b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// Whether hypot(dx, dy) >= r: the sum of squares settles all but the
// nearest cases, which hypot itself decides, so that the answer is always
// hypot's.
bool AtLeast(double dx, double dy, double r) {
  if (!(r > 0)) return r <= 0 || std::hypot(dx, dy) >= r;
  const double d2 = dx * dx + dy * dy, hi = r * (1 + 1e-9), lo = r * (1 - 1e-9);
  if (d2 > hi * hi) return true;
  if (d2 < lo * lo) return false;
  return std::hypot(dx, dy) >= r;
}

// Whether PointToSegment(p, a, b) >= r.
bool FromSegmentAtLeast(P p, P a, P b, double r) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return AtLeast(a.x + t * dx - p.x, a.y + t * dy - p.y, r);
}

// Whether the segments share a point (touching ends and overlaps included).
bool SegmentsMeet(P a, P b, P c, P d) {
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  auto on = [](P p, P q, P r) {  // r on the segment p-q, given collinear
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (d1 == 0 && on(c, d, a)) || (d2 == 0 && on(c, d, b)) || (d3 == 0 && on(a, b, c)) ||
         (d4 == 0 && on(a, b, d));
}

// Whether the segments stay at least r apart.
bool SegmentsApart(P a, P b, P c, P d, double r) {
  if (SegmentsMeet(a, b, c, d)) return !(r > 0);
  return FromSegmentAtLeast(a, c, d, r) && FromSegmentAtLeast(b, c, d, r) && FromSegmentAtLeast(c, a, b, r) &&
         FromSegmentAtLeast(d, a, b, r);
}

bool InsideQuad(P p, const P* q) {
  bool pos = false, neg = false;
  for (int i = 0; i < 4; ++i) {
    const double c = Cross(q[i], q[(i + 1) % 4], p);
    pos |= c > 0;
    neg |= c < 0;
  }
  return !(pos && neg);
}

bool SegmentMeetsQuad(P a, P b, const P* q) {
  if (InsideQuad(a, q) || InsideQuad(b, q)) return true;
  for (int i = 0; i < 4; ++i)
    if (SegmentsMeet(a, b, q[i], q[(i + 1) % 4])) return true;
  return false;
}

double QuadToPoint(const P* q, P p) {
  if (InsideQuad(p, q)) return 0;
  double d = PointToSegment(p, q[0], q[1]);
  for (int i = 1; i < 4; ++i) d = std::min(d, PointToSegment(p, q[i], q[(i + 1) % 4]));
  return d;
}

}  // namespace

void TMarks::Clear() {
  shapes_.clear();
  near_.clear();
  buckets_.clear();
  wide_.clear();
  seen_.clear();
  stamp_ = 0;
  ownValid_ = false;
  signs_ = 0;
  ++clears_;
}

uint64_t TMarks::Id(size_t i) const {
  const TShape& s = shapes_[i];
  uint64_t h = Mix(uint64_t(s.kind) + 1);
  auto add = [&](double v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    h = Mix(h ^ b);
  };
  for (int k = 0; k < 4; ++k) {
    add(s.p[k].x);
    add(s.p[k].y);
  }
  add(s.r);
  return h;
}

bool TMarks::Same(const TMarks& o) const {
  if (shapes_.size() != o.shapes_.size()) return false;
  for (size_t i = 0; i < shapes_.size(); ++i) {
    const TShape &a = shapes_[i], &b = o.shapes_[i];
    if (a.kind != b.kind || a.r != b.r) return false;
    for (int k = 0; k < 4; ++k)
      if (a.p[k].x != b.p[k].x || a.p[k].y != b.p[k].y) return false;
  }
  return true;
}

TMarks::TBounds TMarks::BoundsOf(const TShape& s) {
  if (s.kind == TShape::kSign) return {s.p[0].x - s.r, s.p[0].y - s.r, s.p[0].x + s.r, s.p[0].y + s.r};
  const int n = s.kind == TShape::kWord ? 4 : 2;
  TBounds b{s.p[0].x, s.p[0].y, s.p[0].x, s.p[0].y};
  for (int i = 1; i < n; ++i) {
    b.l = std::min(b.l, s.p[i].x);
    b.r = std::max(b.r, s.p[i].x);
    b.b = std::min(b.b, s.p[i].y);
    b.t = std::max(b.t, s.p[i].y);
  }
  return b;
}

const std::vector<uint32_t>* TMarks::Bucket(int64_t bx, int64_t by) const {
  if (Near(bx, by)) {
    if (near_.empty()) return nullptr;
    const std::vector<uint32_t>& b = near_[size_t((by - kNearY0) * kNearW + (bx - kNearX0))];
    return b.empty() ? nullptr : &b;
  }
  auto it = buckets_.find(Key(bx, by));
  return it == buckets_.end() ? nullptr : &it->second;
}

template <class Visit>
bool TMarks::Each(const TBounds& b, Visit visit) const {
  if (shapes_.empty()) return true;
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  seen_.resize(shapes_.size(), 0);
  for (uint32_t i : wide_) {
    const TBounds w = BoundsOf(shapes_[i]);
    if (w.l > b.r || w.r < b.l || w.b > b.t || w.t < b.b) continue;
    seen_[i] = stamp_;
    if (!visit(shapes_[i])) return false;
  }
  const auto bucket = [](double v) { return int64_t(std::floor(v / kBucket)); };
  for (int64_t bx = bucket(b.l); bx <= bucket(b.r); ++bx)
    for (int64_t by = bucket(b.b); by <= bucket(b.t); ++by) {
      const std::vector<uint32_t>* in = Bucket(bx, by);
      if (!in) continue;
      for (uint32_t i : *in) {
        if (seen_[i] == stamp_) continue;
        seen_[i] = stamp_;
        if (!visit(shapes_[i])) return false;
      }
    }
  return true;
}

template <class Visit>
bool TMarks::EachBucket(const TBounds& b, Visit visit) {
  const auto bucket = [](double v) { return int64_t(std::floor(v / kBucket)); };
  // A shape over more buckets than this (a side to a point far off the
  // drawing) is looked at by every query instead.
  constexpr int64_t kManyBuckets = 4096;
  if ((bucket(b.r) - bucket(b.l) + 1) * (bucket(b.t) - bucket(b.b) + 1) > kManyBuckets) return false;
  for (int64_t bx = bucket(b.l); bx <= bucket(b.r); ++bx)
    for (int64_t by = bucket(b.b); by <= bucket(b.t); ++by) visit(bx, by);
  return true;
}

void TMarks::Add(const TShape& s) {
  const TBounds b = BoundsOf(s);
  // Nothing of any use lies this far out; a shape that does is not kept.
  constexpr double kFar = 1e7;
  if (!(std::fabs(b.l) < kFar && std::fabs(b.r) < kFar && std::fabs(b.b) < kFar && std::fabs(b.t) < kFar)) return;
  const auto i = uint32_t(shapes_.size());
  shapes_.push_back(s);
  ownValid_ = false;
  if (s.kind == TShape::kSign) ++signs_;
  if (!EachBucket(b, [&](int64_t bx, int64_t by) {
        if (!Near(bx, by)) {
          buckets_[Key(bx, by)].push_back(i);
          return;
        }
        if (near_.empty()) near_.resize(size_t(kNearW * kNearH));
        near_[size_t((by - kNearY0) * kNearW + (bx - kNearX0))].push_back(i);
      }))
    wide_.push_back(i);
}

bool TMarks::Truncate(size_t n) {
  if (n > shapes_.size()) return false;
  // Each shape's index was the last one put into its buckets when it came:
  // the later shapes leave them from the last on.
  while (shapes_.size() > n) {
    const auto i = uint32_t(shapes_.size() - 1);
    const TShape& s = shapes_.back();
    if (s.kind == TShape::kSign) --signs_;
    if (!EachBucket(BoundsOf(s), [&](int64_t bx, int64_t by) {
          std::vector<uint32_t>& in = Near(bx, by) ? near_[size_t((by - kNearY0) * kNearW + (bx - kNearX0))]
                                                   : buckets_.find(Key(bx, by))->second;
          if (!in.empty() && in.back() == i) in.pop_back();
        }))
      if (!wide_.empty() && wide_.back() == i) wide_.pop_back();
    shapes_.pop_back();
  }
  if (seen_.size() > n) seen_.resize(n);
  ownValid_ = false;
  return true;
}

void TMarks::Sign(int x, int y, int radius) {
  TShape s{TShape::kSign, {}, double(radius)};
  s.p[0] = {double(x), double(y)};
  Add(s);
}

void TMarks::Word(int x, int y, int w, int h, double a) {
  const double c = std::cos(a), s = std::sin(a);
  TShape t{TShape::kWord, {}, 0};
  t.p[0] = {double(x), double(y)};
  t.p[1] = {x + w * c, y - w * s};
  t.p[2] = {x + w * c - h * s, y - w * s - h * c};
  t.p[3] = {x - h * s, y - h * c};
  Add(t);
}

void TMarks::Segment(TShape::Kind kind, int x1, int y1, int x2, int y2) {
  TShape s{kind, {}, 0};
  s.p[0] = {double(x1), double(y1)};
  s.p[1] = {double(x2), double(y2)};
  Add(s);
}

void TMarks::Leader(int x1, int y1, int x2, int y2) { Segment(TShape::kLeader, x1, y1, x2, y2); }

void TMarks::Side(int x1, int y1, int x2, int y2) {
  if (x1 != x2 || y1 != y2) Segment(TShape::kSide, x1, y1, x2, y2);
}

void TMarks::Frame(int x1, int y1, int x2, int y2) { Segment(TShape::kFrame, x1, y1, x2, y2); }

bool TMarks::LeaderClear(int x, int y, int ex, int ey, const TSideOf* side, TInTheWay* inTheWay,
                         uint32_t* blocker) const {
  return ClearOf(x, y, ex, ey, side, inTheWay, false, blocker);
}

bool TMarks::ClearOf(int x, int y, int ex, int ey, const TSideOf* side, TInTheWay* inTheWay, bool lastOnly,
                     uint32_t* blocker) const {
  const auto blocked = [&](uint32_t i) {
    if (blocker) *blocker = i;
    return false;
  };
  const P a{double(x), double(y)}, e{double(ex), double(ey)};
  // Places further apart than kSamePlace along either axis are no nearer
  // in the plane.
  auto same = [](P p, P q) {
    return std::fabs(p.x - q.x) <= kSamePlace && std::fabs(p.y - q.y) <= kSamePlace &&
           std::hypot(p.x - q.x, p.y - q.y) <= kSamePlace;
  };
  // The point's own sign: the leader is tested against other signs from
  // its edge out, so that a sign overlapping it leaves a way out on the
  // far side. A search asks from one point again and again: the answer
  // stands until a mark comes.
  double own = -1;
  if (ownValid_ && ownX_ == x && ownY_ == y) {
    own = own_;
  } else {
    Each({a.x - kSamePlace, a.y - kSamePlace, a.x + kSamePlace, a.y + kSamePlace}, [&](const TShape& s) {
      if (s.kind == TShape::kSign && same({s.p[0].x, s.p[0].y}, a)) own = std::max(own, s.r);
      return true;
    });
    ownValid_ = true;
    ownX_ = x;
    ownY_ = y;
    own_ = own;
    inSign_ = -1;
  }
  // The leader's length counts only from the edge of the point's own sign
  // and for the signs its end might lie nearer: a side's length from a
  // point with no sign of its own asks for it nowhere.
  const double reach = own > 0 || (!side && own >= 0) ? std::hypot(e.x - a.x, e.y - a.y) : 0;
  const double out = reach > 0 ? std::min(std::max(own, 0.0), reach) / reach : 0;
  const P from{a.x + (e.x - a.x) * out, a.y + (e.y - a.y) * out};
  const TBounds b{std::min(a.x, e.x) - kTouch, std::min(a.y, e.y) - kTouch, std::max(a.x, e.x) + kTouch,
                  std::max(a.y, e.y) + kTouch};
  const auto apart = [&](const TShape& s) {
    const P s0{s.p[0].x, s.p[0].y};
    switch (s.kind) {
      case TShape::kSign:
        return same(s0, a) || FromSegmentAtLeast(s0, from, e, s.r);
      case TShape::kWord: {
        const P q[4] = {{s.p[0].x, s.p[0].y}, {s.p[1].x, s.p[1].y}, {s.p[2].x, s.p[2].y}, {s.p[3].x, s.p[3].y}};
        return !SegmentMeetsQuad(a, e, q);
      }
      case TShape::kLeader:
        return same(s0, a) || SegmentsApart(a, e, s0, {s.p[1].x, s.p[1].y}, kTouch);
      case TShape::kSide:
      case TShape::kFrame:
        return true;
    }
    return true;
  };
  // Signs stand at whole units, as the leader's ends do: their distances
  // compare as whole squares.
  const int64_t reach2 = (int64_t(ex) - x) * (int64_t(ex) - x) + (int64_t(ey) - y) * (int64_t(ey) - y);
  const auto farther = [&](const TShape& s) {
    if (s.kind != TShape::kSign) return true;
    const P q{s.p[0].x, s.p[0].y};
    if (same(q, a) || std::fabs(e.x - q.x) >= reach || std::fabs(e.y - q.y) >= reach) return true;
    const int64_t dx = ex - int64_t(q.x), dy = ey - int64_t(q.y);
    return dx * dx + dy * dy >= reach2;
  };
  // A side's length: its own side's ends are nearer the leader's end than
  // any point of that side, and no other side or sign is as near.
  const P s1 = side ? P{double(side->x1), double(side->y1)} : P{}, s2 = side ? P{double(side->x2), double(side->y2)} : P{};
  // How far the end lies from its own side, worked out when first asked.
  double d = -1;
  const auto sideDistance = [&] {
    if (!(d >= 0)) d = PointToSegment(e, s1, s2);
    return d;
  };
  const auto sideNearest = [&](const TShape& s) {
    sideDistance();
    const P q{s.p[0].x, s.p[0].y}, r{s.p[1].x, s.p[1].y};
    if (s.kind == TShape::kSign) return AtLeast(e.x - q.x, e.y - q.y, d);
    if (s.kind != TShape::kSide) return true;
    const bool itself = (same(q, s1) && same(r, s2)) || (same(q, s2) && same(r, s1));
    return itself || FromSegmentAtLeast(e, q, r, d);
  };
  // The shapes that stood in the way of the last leader asked the same
  // way are asked first: each is among those the bounds below reach
  // whenever it stands in the way.
  if (inTheWay) {
    if (inTheWay->leader < shapes_.size() && !apart(shapes_[inTheWay->leader])) return blocked(inTheWay->leader);
    if (!side && own >= 0 && inTheWay->nearer < shapes_.size() && !farther(shapes_[inTheWay->nearer]))
      return blocked(inTheWay->nearer);
    if (side && inTheWay->side < shapes_.size() && !sideNearest(shapes_[inTheWay->side]))
      return blocked(inTheWay->side);
    if (lastOnly) return true;
  }
  const bool clear = Each(b, [&](const TShape& s) {
    if (apart(s)) return true;
    if (inTheWay) inTheWay->leader = uint32_t(&s - shapes_.data());
    return blocked(uint32_t(&s - shapes_.data()));
  });
  if (!clear) return false;
  if (side) {
    // It leaves its side clear of every corner's sign, or it would read as
    // that corner's.
    // It does not depend on the leader's end: asked once for the point.
    if (inSign_ < 0)
      inSign_ = !Each({a.x - kSignReach, a.y - kSignReach, a.x + kSignReach, a.y + kSignReach}, [&](const TShape& s) {
        return s.kind != TShape::kSign || AtLeast(a.x - s.p[0].x, a.y - s.p[0].y, s.r);
      });
    if (inSign_) return false;
    sideDistance();
    return Each({e.x - d, e.y - d, e.x + d, e.y + d}, [&](const TShape& s) {
      if (sideNearest(s)) return true;
      if (inTheWay) inTheWay->side = uint32_t(&s - shapes_.data());
      return blocked(uint32_t(&s - shapes_.data()));
    });
  }
  if (own < 0) return true;
  return Each({e.x - reach, e.y - reach, e.x + reach, e.y + reach}, [&](const TShape& s) {
    if (farther(s)) return true;
    if (inTheWay) inTheWay->nearer = uint32_t(&s - shapes_.data());
    return blocked(uint32_t(&s - shapes_.data()));
  });
}

bool TMarks::BoxClear(int x, int y, int w, int h, double a, uint32_t* blocker) const {
  const double c = std::cos(a), s = std::sin(a);
  const P q[4] = {{double(x), double(y)},
                  {x + w * c, y - w * s},
                  {x + w * c - h * s, y - w * s - h * c},
                  {x - h * s, y - h * c}};
  TBounds b{q[0].x, q[0].y, q[0].x, q[0].y};
  for (const P& p : q) {
    b.l = std::min(b.l, p.x);
    b.r = std::max(b.r, p.x);
    b.b = std::min(b.b, p.y);
    b.t = std::max(b.t, p.y);
  }
  return Each(b, [&](const TShape& m) {
    bool clear = true;
    switch (m.kind) {
      case TShape::kSign:
        clear = QuadToPoint(q, {m.p[0].x, m.p[0].y}) >= m.r;
        break;
      case TShape::kLeader:
      case TShape::kFrame:
        clear = !SegmentMeetsQuad({m.p[0].x, m.p[0].y}, {m.p[1].x, m.p[1].y}, q);
        break;
      case TShape::kWord:
      case TShape::kSide:
        break;
    }
    if (!clear && blocker) *blocker = uint32_t(&m - shapes_.data());
    return clear;
  });
}
