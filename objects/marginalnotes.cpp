// Callouts of a contour plan: the groups of sides too short to label at the
// plan's scale, their frames and numbers on the plan, and their enlarged
// drawings six to a page.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "angle.h"
#include "config.h"
#include "contourprint.h"
#include "goodtextdc.h"
#include "printframe.h"
#include "sheetkit.h"
#include "trigon.h"


namespace {

bool Same(const THousePoint* a, const THousePoint* b) { return a->X == b->X && a->Y == b->Y; }
double Dist(const THousePoint* a, const THousePoint* b) { return Rasst(a->X, a->Y, b->X, b->Y); }

// Callout page layout, device units.
constexpr int Cell = 700, Frame = 50, ColumnStep = Cell + 220, RowGap = 150;
constexpr int FirstX = 200, FirstY = 250, RightLimit = 2000, BottomLimit = 2800, Stub = 40;
// Room between the whole contour and its frame for the labels of its sides.
constexpr int LabelRoom = 100;

}  // namespace

int TMIArrayAsVectorMargNote::Find(const THousePoint* p) const {
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i] && Same(Items[i], p)) return int(i);
  return -1;
}

double TMIArrayAsVectorMargNote::Minimum() const {
  double m = HugeValue;
  for (size_t i = 0; i + 1 < Items.size(); ++i)
    if (Items[i] && Items[i + 1]) m = std::min(m, Dist(Items[i], Items[i + 1]));
  return m;
}

void TMIArrayAsVectorMargNote::Annection(const TMIArrayAsVectorMargNote* other, int separate) {
  if (separate) Items.push_back(nullptr);
  std::vector<THousePoint*> copy = other->Items;  // other may be this group
  Items.insert(Items.end(), copy.begin(), copy.end());
}

int TMIArrayAsVectorMargNote::GetGabarites(double& maxX, double& minX, double& maxY, double& minY) const {
  bool first = true;
  for (const THousePoint* p : Items) {
    if (!p) continue;
    if (first) {
      maxX = minX = p->X;
      maxY = minY = p->Y;
      first = false;
      continue;
    }
    maxX = std::max(maxX, p->X);
    minX = std::min(minX, p->X);
    maxY = std::max(maxY, p->Y);
    minY = std::min(minY, p->Y);
  }
  return first ? 0 : 1;
}

int TMIArrayAsVectorMargNote::IsInAreaOf(double maxX, double minX, double maxY, double minY) const {
  for (const THousePoint* p : Items)
    if (p && minX < p->X && p->X < maxX && minY < p->Y && p->Y < maxY) return 1;
  return 0;
}

TMarginalNotes::TMarginalNotes(THousePoint** p, int n, double s, int minimum, int margin) : Scale(s) {
  if (n < 2) return;
  auto next = [n](int i) { return i == n - 1 ? 0 : i + 1; };
  auto prev = [n](int i) { return i == 0 ? n - 1 : i - 1; };
  for (int i = 0; i < n; ++i) {
    THousePoint* a = p[prev(i)];
    THousePoint* b = p[i];
    THousePoint* c = p[next(i)];
    b->Angle = TurnAngle(a->X, a->Y, b->X, b->Y, c->X, c->Y);
    b->Length = Dist(b, c);
    b->Direction = DirUgol(b->X, b->Y, c->X, c->Y);
  }
  auto shortSide = [&](int i) { return Dist(p[i], p[next(i)]) / s < double(minimum); };
  const double m = std::trunc(margin * s);

  for (int k = 0; k < n - 1; ++k) {
    if (!shortSide(k)) continue;
    auto g = std::make_unique<TMIArrayAsVectorMargNote>();
    while (k < n - 1 && shortSide(k)) g->Items.push_back(p[k++]);
    g->Items.push_back(p[k]);
    Groups.push_back(std::move(g));
    if (Groups.size() >= 2) Merge(m);
  }

  if (shortSide(n - 1)) {
    THousePoint* last = p[n - 1];
    THousePoint* first = p[0];
    auto pair = [&] {
      auto g = std::make_unique<TMIArrayAsVectorMargNote>();
      g->Items = {last, first};
      Groups.push_back(std::move(g));
    };
    if (Groups.empty()) {
      pair();
    } else if (Groups.back()->Has(last)) {
      if (Groups.front()->Has(first)) {
        if (Groups.size() > 1) {
          Groups.back()->Annection(Groups.front().get(), 0);
          Groups.erase(Groups.begin());
        }
      } else {
        Groups.back()->Items.push_back(first);
      }
    } else if (Groups.front()->Has(first)) {
      auto& items = Groups.front()->Items;
      items.insert(items.begin(), last);
    } else {
      pair();
    }
  }

  // The vertices just outside each group join it.
  const double J = std::trunc(20 * s);
  for (auto& gp : Groups) {
    TMIArrayAsVectorMargNote& g = *gp;
    double maxX = 0, minX = 0, maxY = 0, minY = 0;
    g.GetGabarites(maxX, minX, maxY, minY);
    for (int i = n - 1; i >= 0; --i) {
      THousePoint* q = p[i];
      if (g.Has(q)) continue;
      if (!(minX - J < q->X && q->X < maxX + J && minY - J < q->Y && q->Y < maxY + J)) continue;
      int at = g.Find(p[next(i)]);
      if (at >= 0) {
        g.Items.insert(g.Items.begin() + at, q);
        continue;
      }
      at = g.Find(p[prev(i)]);
      if (at >= 0) {
        g.Items.insert(g.Items.begin() + at + 1, q);
        continue;
      }
      g.Items.push_back(nullptr);
      g.Items.push_back(q);
    }
    for (int i = n - 1; i >= 0; --i) {
      int a = g.Find(p[i]);
      if (a < 0 || !g.Has(p[next(i)])) continue;
      if (size_t(a + 1) < g.Items.size() && !g.Items[size_t(a + 1)]) g.Items.erase(g.Items.begin() + a + 1);
    }
  }
  Current = 1;
  Scale = s;
}

// The new (last) group joins every earlier group with a point inside its
// box widened by m; each join takes whatever group is last at that moment.
void TMarginalNotes::Merge(double m) {
  double maxX = 0, minX = 0, maxY = 0, minY = 0;
  Groups.back()->GetGabarites(maxX, minX, maxY, minY);
  for (int l = int(Groups.size()) - 1; l >= 1; --l) {
    if (l > int(Groups.size()) - 1) continue;
    TMIArrayAsVectorMargNote& earlier = *Groups[size_t(l - 1)];
    if (!earlier.IsInAreaOf(maxX + m, minX - m, maxY + m, minY - m)) continue;
    if (&earlier == Groups.back().get()) continue;
    earlier.Annection(Groups.back().get(), 1);
    Groups.pop_back();
  }
}

double TMarginalNotes::DistantionBetween(int a, int b) const {
  if (a < 1 || b < 1 || a > GroupCount() || b > GroupCount()) return HugeValue;
  double d = HugeValue;
  for (const THousePoint* p : Groups[size_t(a - 1)]->Items)
    for (const THousePoint* q : Groups[size_t(b - 1)]->Items)
      if (p && q) d = std::min(d, Dist(p, q));
  return d;
}

std::vector<std::pair<double, double>> TMarginalNotes::FrameCorners(int number, double scale) {
  double maxX = 0, minX = 0, maxY = 0, minY = 0;
  Group(number).GetGabarites(maxX, minX, maxY, minY);
  const double d = 10 * scale;
  return {{maxX + d, maxY + d}, {maxX + d, minY - d}, {minX - d, minY - d}, {minX - d, maxY + d}};
}

int TMarginalNotes::DrawAreas(TGoodTextDC& dc) {
  DrawFrames(dc);
  NumberFrames(dc);
  return 1;
}

void TMarginalNotes::DrawFrames(TGoodTextDC& dc) {
  dc.SelectObject(TPen(TColor(COLORREF(0x01000000)), 1, PS_DOT));
  for (int i = 1; i <= GroupCount(); ++i) {
    const auto corners = FrameCorners(i, dc.Scale);
    dc.MoveTo(corners[0].first, corners[0].second);
    for (int c = 1; c <= 4; ++c) {
      const TPoint p = dc.ToDevice(corners[c % 4].first, corners[c % 4].second);
      dc.FrameTo(p.x, p.y);
    }
  }
  dc.RestorePen();
}

namespace {

// A frame or a text on the page, y upwards.
struct TPageBox {
  int l, b, r, t;
};

double Apart(const TPageBox& a, const TPageBox& b) {
  const int dx = std::max({b.l - a.r, 0, a.l - b.r}), dy = std::max({b.b - a.t, 0, a.b - b.t});
  // Page units are far from overflowing a square: no hypot, which the
  // numbers' searches would wait on.
  return std::sqrt(double(dx) * dx + double(dy) * dy);
}

// Whether two boxes come nearer than d: Apart(a, b) < d, in whole units.
inline bool Within(const TPageBox& a, const TPageBox& b, int d) {
  const int64_t dx = std::max({b.l - a.r, 0, a.l - b.r}), dy = std::max({b.b - a.t, 0, a.b - b.t});
  return dx * dx + dy * dy < int64_t(d) * d;
}

double PointToSegment(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((px - x1) * dx + (py - y1) * dy) / len2, 0.0, 1.0) : 0;
  const double ex = x1 + t * dx - px, ey = y1 + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

// How near the segment comes to the box: 0 when it enters it.
double SegmentApart(int x1, int y1, int x2, int y2, const TPageBox& b) {
  // The part of the segment inside the box's x and then y range (a clip).
  double t0 = 0, t1 = 1;
  auto clip = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    return t0 <= t1;
  };
  const double dx = x2 - x1, dy = y2 - y1;
  if (clip(-dx, x1 - b.l) && clip(dx, b.r - x1) && clip(-dy, y1 - b.b) && clip(dy, b.t - y1)) return 0;
  const TPageBox p1{x1, y1, x1, y1}, p2{x2, y2, x2, y2};
  double d = std::min(Apart(p1, b), Apart(p2, b));
  for (int cx : {b.l, b.r})
    for (int cy : {b.b, b.t}) d = std::min(d, PointToSegment(cx, cy, x1, y1, x2, y2));
  return d;
}

// The four sides of a frame, each a box of no width.
std::array<TPageBox, 4> Sides(const TPageBox& f) {
  return {TPageBox{f.l, f.t, f.r, f.t}, TPageBox{f.r, f.b, f.r, f.t}, TPageBox{f.l, f.b, f.r, f.b},
          TPageBox{f.l, f.b, f.l, f.t}};
}

// A number and its leader keep this far from every other frame, so that
// it reads as its own frame's.
constexpr int kOtherFrame = 15;

// Whether the point keeps kOtherFrame off the sides of every frame but k.
bool ClearOfOthers(const std::vector<TPageBox>& frames, size_t k, TPoint p) {
  const TPageBox at{p.x, p.y, p.x, p.y};
  for (size_t j = 0; j < frames.size(); ++j) {
    if (j == k || !Within(at, frames[j], kOtherFrame)) continue;
    for (const TPageBox& side : Sides(frames[j]))
      if (Within(at, side, kOtherFrame)) return false;
  }
  return true;
}

// A point of a frame's outline, with the outward normal of its side.
struct TOutlineStart {
  TPoint p;
  int nx, ny;
};

// Where a number's leader may start on the outline of frame k when no
// corner serves, as between frames that touch: on each side (north, east,
// south, west), the middle of every stretch that keeps clear of the other
// frames, then every 50 units from it towards the stretch's ends.

std::vector<TOutlineStart> OutlineStarts(const std::vector<TPageBox>& frames, size_t k) {
  const TPageBox& f = frames[k];
  struct {
    TPoint a, b;
    int nx, ny;
  } const sides[] = {{{f.l, f.t}, {f.r, f.t}, 0, 1},
                     {{f.r, f.t}, {f.r, f.b}, 1, 0},
                     {{f.r, f.b}, {f.l, f.b}, 0, -1},
                     {{f.l, f.b}, {f.l, f.t}, -1, 0}};
  constexpr int kProbe = 5, kApart = 50;
  std::vector<TOutlineStart> starts;
  for (const auto& s : sides) {
    const int length = std::abs(s.b.x - s.a.x) + std::abs(s.b.y - s.a.y);
    const int dx = s.b.x > s.a.x ? 1 : s.b.x < s.a.x ? -1 : 0, dy = s.b.y > s.a.y ? 1 : s.b.y < s.a.y ? -1 : 0;
    auto at = [&](int t) { return TPoint(s.a.x + dx * t, s.a.y + dy * t); };
    // The free stretches, probed every few units short of the corners.
    for (int t = kProbe; t < length;) {
      if (!ClearOfOthers(frames, k, at(t))) {
        t += kProbe;
        continue;
      }
      int end = t;
      while (end + kProbe < length && ClearOfOthers(frames, k, at(end + kProbe))) end += kProbe;
      const int middle = (t + end) / 2;
      starts.push_back({at(middle), s.nx, s.ny});
      for (int d = kApart; middle - d >= t || middle + d <= end; d += kApart)
        for (int u : {middle + d, middle - d})
          if (u >= t && u <= end) starts.push_back({at(u), s.nx, s.ny});
      t = end + kProbe;
    }
  }
  return starts;
}

// A leader's direction, its sine and cosine reckoned once.
struct TDirection {
  int theta;
  double sine, cosine;
};

std::vector<TDirection> Directions(const std::vector<int>& thetas) {
  std::vector<TDirection> directions;
  directions.reserve(thetas.size());
  for (int theta : thetas) {
    TDirection d{theta, 0, 0};
    TGoodTextDC::SineCosine(theta, d.sine, d.cosine);
    directions.push_back(d);
  }
  return directions;
}

// The number of frame k on a leader from its frame, as a label near a
// point searches (its directions and lengths, and with `moved` as a waiting
// label's second search), but only where the leader and the number keep off
// the sides of every other frame near: those within the longest leader and
// the number's size of the frame. Each search says whether it wrote the
// number, and where.
class TNumberBeside {
 public:
  TNumberBeside(TGoodTextDC& dc, const std::vector<TPageBox>& frames, const std::vector<bool>& done, size_t k,
                const char* text, bool moved)
      : dc_(dc), frames_(frames), done_(done), k_(k), text_(text), moved_(moved) {
    const TPageBox& f = frames[k];
    const TSize size = dc.TextSize(text);
    w_ = size.cx;
    h_ = size.cy;
    const int far = TGoodTextDC::kLongestLeader + w_ + h_ + kOtherFrame;
    const TPageBox around{f.l - far, f.b - far, f.r + far, f.t + far};
    for (size_t j = 0; j < frames.size(); ++j)
      if (j != k && Apart(around, frames[j]) == 0) near_.push_back(j);
  }

  // From a corner (north-east, north-west, south-west, south-east), every
  // leader from one corner before the next, the shortest first.
  bool FromCorners(TMarginalNotes::TNumberPlace& place) const;
  // From the free stretches of the frame's outline, each leader leaving
  // the frame, the shortest from any of them first, and first where the
  // number stands over no frame still without its number: in a row of
  // frames that touch, the numbers then go above and below by turns, each
  // over a neighbour already numbered.
  bool FromOutline(TMarginalNotes::TNumberPlace& place) const;

 private:
  // The number's box at the end of a leader in the direction theta.
  TPageBox BoxAt(TPoint end, int theta) const {
    const bool toRight = theta <= 180;
    return TPageBox{toRight ? end.x : end.x - w_, end.y, toRight ? end.x + w_ : end.x, end.y + h_};
  }
  // Whether the number's box stands over a frame without its number,
  // across from it and near.
  bool OverAnother(const TPageBox& box) const {
    for (size_t j : near_) {
      const TPageBox& o = frames_[j];
      const bool across = (box.l < o.r && o.l < box.r) || (box.b < o.t && o.b < box.t);
      if (!done_[j] && across && Within(box, o, h_ + 2 * kOtherFrame)) return true;
    }
    return false;
  }
  // Whether the number keeps off the other frames.
  bool BoxOff(const TPageBox& box) const {
    for (size_t j : near_) {
      if (!Within(box, frames_[j], kOtherFrame)) continue;
      for (const TPageBox& side : Sides(frames_[j]))
        if (Within(box, side, kOtherFrame)) return false;
    }
    return true;
  }
  // Whether its leader from p keeps off them.
  bool LeaderOff(TPoint p, TPoint end) const {
    const TPageBox reach{std::min(p.x, end.x), std::min(p.y, end.y), std::max(p.x, end.x), std::max(p.y, end.y)};
    for (size_t j : near_) {
      if (!Within(reach, frames_[j], kOtherFrame)) continue;
      // The leader lies in `reach`: a side that keeps off it keeps off
      // the leader.
      for (const TPageBox& side : Sides(frames_[j]))
        if (Within(reach, side, kOtherFrame) && SegmentApart(p.x, p.y, end.x, end.y, side) < kOtherFrame)
          return false;
    }
    return true;
  }
  bool Write(TPoint p, int theta, int L, TMarginalNotes::TNumberPlace& place, bool* blocked = nullptr) const {
    if (!dc_.TextOnLeader(p.x, p.y, theta, L, text_, moved_, blocked)) return false;
    place = {k_, p.x, p.y, theta, L, moved_};
    return true;
  }

  TGoodTextDC& dc_;
  const std::vector<TPageBox>& frames_;
  const std::vector<bool>& done_;
  const size_t k_;
  const char* const text_;
  const bool moved_;
  int w_ = 0, h_ = 0;
  std::vector<size_t> near_;
};

bool TNumberBeside::FromCorners(TMarginalNotes::TNumberPlace& place) const {
  const TPageBox& f = frames_[k_];
  const int first = TGoodTextDC::FirstLeader(moved_);
  for (const TPoint p : {TPoint(f.r, f.t), TPoint(f.l, f.t), TPoint(f.l, f.b), TPoint(f.r, f.b)}) {
    const std::vector<TDirection> open = Directions(dc_.WaysOut(p.x, p.y, moved_));
    // A leader that comes near another frame, or meets anything on its
    // way, does so at every greater length too, and is weighed no more.
    std::vector<bool> closed(open.size(), false);
    for (int L = first; L <= TGoodTextDC::kLongestLeader; L += TGoodTextDC::kLeaderStep)
      for (size_t i = 0; i < open.size(); ++i) {
        const int theta = open[i].theta;
        if (closed[i]) continue;
        const TPoint end = TGoodTextDC::LeaderEnd(p.x, p.y, open[i].sine, open[i].cosine, L);
        if (!dc_.LeaderEndInside(end, w_, h_, theta, moved_)) continue;
        if (!BoxOff(BoxAt(end, theta))) continue;
        if (!LeaderOff(p, end)) {
          closed[i] = true;
          continue;
        }
        bool blocked = false;
        if (Write(p, theta, L, place, &blocked)) return true;
        closed[i] = blocked;
      }
  }
  return false;
}

bool TNumberBeside::FromOutline(TMarginalNotes::TNumberPlace& place) const {
  // Each leader from the outline, at each length; a leader that leaves the
  // drawing, comes near another frame or meets anything on its way does so
  // at every greater length too, and is weighed no more.
  struct TWayOut {
    TPoint p;
    TDirection d;
    bool open = true;
  };
  std::vector<TWayOut> ways;
  for (const TOutlineStart& s : OutlineStarts(frames_, k_))
    for (const TDirection& d : Directions(dc_.WaysOut(s.p.x, s.p.y, moved_))) {
      const double phi = d.theta * sheet::Pi / 180;
      if (s.nx * std::sin(phi) + s.ny * std::cos(phi) > 0) ways.push_back({s.p, d});
    }
  // The places over a frame still without its number are tried only when
  // no other serves, in the order they came.
  struct TOver {
    const TWayOut* way;
    int L;
    TPageBox box;
  };
  std::vector<TOver> overs;
  const int first = TGoodTextDC::FirstLeader(moved_);
  for (int L = first; L <= TGoodTextDC::kLongestLeader; L += TGoodTextDC::kLeaderStep)
    for (TWayOut& way : ways) {
      if (!way.open) continue;
      const int theta = way.d.theta;
      const TPoint end = TGoodTextDC::LeaderEnd(way.p.x, way.p.y, way.d.sine, way.d.cosine, L);
      if (!dc_.LeaderEndInside(end, w_, h_, theta, moved_) || !LeaderOff(way.p, end) ||
          !dc_.LeaderOpen(way.p.x, way.p.y, theta, L, moved_)) {
        way.open = false;
        continue;
      }
      const TPageBox box = BoxAt(end, theta);
      if (OverAnother(box)) overs.push_back({&way, L, box});
      else if (BoxOff(box) && Write(way.p, theta, L, place)) return true;
    }
  for (const TOver& o : overs)
    if (BoxOff(o.box) && Write(o.way->p, o.way->d.theta, o.L, place)) return true;
  return false;
}

std::string NumberText(size_t k) {
  char text[16];
  std::snprintf(text, sizeof text, "%3u", unsigned(k + 1));
  return std::string(text);
}

// The search for the numbers of the frames not done, the frames in a given
// order: first from a corner, then further out (as a waiting label
// searches); then, for a frame that no corner serves, as between frames
// that touch, from a free stretch of its outline, near and further out.
// Each search knows where the first numbers from a corner went in the one
// before it, from the same start: as far as the two orders are the same,
// they go there again without a search.
class TNumberSearch {
 public:
  using TPlace = TMarginalNotes::TNumberPlace;
  TNumberSearch(TGoodTextDC& dc, const std::vector<TPageBox>& frames) : dc_(dc), frames_(frames) {}

  // Where each went, in the order they were written.
  std::vector<TPlace> Run(const std::vector<size_t>& order, std::vector<bool>& done) {
    size_t same = 0;
    while (same < order.size() && same < lastOrder_.size() && order[same] == lastOrder_[same]) ++same;
    std::vector<std::optional<TPlace>> firstRound(order.size());
    std::vector<TPlace> found;
    for (bool fromOutline : {false, true})
      for (bool moved : {false, true})
        for (size_t i = 0; i < order.size(); ++i) {
          const size_t k = order[i];
          if (done[k]) continue;
          const std::string text = NumberText(k);
          TPlace place{};
          if (!fromOutline && !moved && i < same) {
            const std::optional<TPlace>& before = lastFirstRound_[i];
            done[k] = before && dc_.TextOnLeader(before->x, before->y, before->theta, before->L, text.c_str(), false);
            if (done[k]) place = *before;
          } else {
            const TNumberBeside beside(dc_, frames_, done, k, text.c_str(), moved);
            done[k] = fromOutline ? beside.FromOutline(place) : beside.FromCorners(place);
          }
          if (!done[k]) continue;
          found.push_back(place);
          if (!fromOutline && !moved) firstRound[i] = place;
        }
    lastOrder_ = order;
    lastFirstRound_ = std::move(firstRound);
    return found;
  }

 private:
  TGoodTextDC& dc_;
  const std::vector<TPageBox>& frames_;
  std::vector<size_t> lastOrder_;
  std::vector<std::optional<TPlace>> lastFirstRound_;
};

}  // namespace

int TMarginalNotes::NumberFrames(TGoodTextDC& dc) {
  // A trial that gave up writes nothing more.
  if (dc.GaveUp()) return 0;
  dc.SelectObject(TPen(TColor(COLORREF(0x01000000)), 1, PS_DOT));
  dc.SelectObject(PrintFontOf(0));
  std::vector<TPageBox> frames;
  for (int i = 1; i <= GroupCount(); ++i) {
    const auto corners = FrameCorners(i, dc.Scale);
    const TPoint ne = dc.ToDevice(corners[0].first, corners[0].second);
    const TPoint sw = dc.ToDevice(corners[2].first, corners[2].second);
    frames.push_back({std::min(sw.x, ne.x), std::min(sw.y, ne.y), std::max(sw.x, ne.x), std::max(sw.y, ne.y)});
  }
  // Written again where they went: each goes, as nothing else has been
  // written since, or the first that does not ends it.
  auto writeAgain = [&](const std::vector<TNumberPlace>& places, std::vector<bool>& done) {
    int placed = 0;
    for (const TNumberPlace& n : places) {
      if (!dc.TextOnLeader(n.x, n.y, n.theta, n.L, NumberText(n.frame).c_str(), n.moved)) break;
      done[n.frame] = true;
      ++placed;
    }
    return placed;
  };
  // From the start of the device's trials the numbers go where they went
  // from there before: every trial of a plan begins with them.
  const int start = dc.TrialsStart();
  std::vector<bool> done(frames.size(), false);
  int placed = 0;
  if (start != 0 && start == numbersStart) {
    placed = writeAgain(numbersFound, done);
    if (placed == int(numbersFound.size())) {
      dc.RestoreFont();
      dc.RestorePen();
      return placed;
    }
    // Never so; but should a number not go where it went, the others
    // search from what is written.
  }
  const bool fromStart = start != 0 && placed == 0;
  std::vector<size_t> order(frames.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  TNumberSearch search(dc, frames);
  std::vector<TNumberPlace> found = search.Run(order, done);
  // From the start of a trial, a frame left without its number searches
  // again just before the frame ahead of it, while that numbers more: in a
  // row of frames that touch, the number of a neighbour may take the one
  // room such a frame has, and the neighbour then finds room elsewhere.
  while (fromStart && dc.InTrial() && found.size() < frames.size()) {
    bool moved = false;
    for (size_t i = 1; i < order.size(); ++i)
      if (!done[order[i]] && done[order[i - 1]]) {
        std::swap(order[i], order[i - 1]);
        moved = true;
      }
    if (!moved) break;
    std::vector<bool> again(frames.size(), false);
    dc.RewindTrial();
    std::vector<TNumberPlace> more = search.Run(order, again);
    if (more.size() > found.size()) {
      found = std::move(more);
      done = std::move(again);
      continue;
    }
    dc.RewindTrial();
    std::fill(done.begin(), done.end(), false);
    writeAgain(found, done);
    break;
  }
  placed += int(found.size());
  if (fromStart) {
    numbersStart = start;
    numbersFound = std::move(found);
  }
  dc.RestoreFont();
  dc.RestorePen();
  return placed;
}

bool TMarginalNotes::Length(TGoodTextDC& dc, int flags, const THousePoint& p, const THousePoint& next, int along) {
  if (!(flags & sfDistances)) return false;
  const std::string text = FixedText(p.Length, 2);
  return (along == 0 ? dc.TextBetweenPoint(p.X, p.Y, next.X, next.Y, text.c_str(), 0)
                     : dc.TextAlongSide(p.X, p.Y, next.X, next.Y, text.c_str(), along == 2)) != 0;
}

bool TMarginalNotes::Name(TGoodTextDC& dc, int flags, const THousePoint& p) {
  char text[128];
  const int which = flags & (sfNumbers | sfAngles);
  if (!which) return false;
  std::string angle = (which & sfAngles) ? TAngle(p.Angle).AsString() : "";
  if (which == (sfNumbers | sfAngles))
    std::snprintf(text, sizeof text, "%s     %s", p.Number, angle.c_str());
  else
    std::snprintf(text, sizeof text, "%s", which == sfNumbers ? p.Number : angle.c_str());
  return dc.TextNearPoint(p.X, p.Y, text) != 0;
}

namespace {

void GroupNumber(TGoodTextDC& dc, int number, int x, int y) {
  char text[16];
  std::snprintf(text, sizeof text, "%2u", unsigned(number));
  dc.SelectObject(PrintFontOf(0));
  dc.TextOutA(x - 123, -y - 50, text, -1);
  dc.RestoreFont();
}

void DeviceBox(TGoodTextDC& dc, int l, int t, int r, int b) {
  dc.MoveTo(l, t);
  dc.LineTo(r, t, 1);
  dc.LineTo(r, b, 1);
  dc.LineTo(l, b, 1);
  dc.LineTo(l, t, 1);
}

// A stub of the side that leaves the callout, from the point along angle a.
void StubAt(TGoodTextDC& dc, const THousePoint& p, double a) {
  dc.MoveTo(p.X, p.Y);
  TPoint at = dc.GetCurrentPosition();
  dc.LineTo(at.x + int(Stub * std::sin(a)), at.y + int(Stub * std::cos(a)), 1);
}

}  // namespace

int TMarginalNotes::Paint(TGoodTextDC& dc, int flags, THousePoint** points, int count) {
  int x = FirstX, y = FirstY, rowHeight = 0;
  while (Current <= GroupCount()) {
    TMIArrayAsVectorMargNote& g = Group(Current);
    double maxX = 0, minX = 0, maxY = 0, minY = 0;
    g.GetGabarites(maxX, minX, maxY, minY);
    if (x + Cell + Frame > RightLimit) {
      x = FirstX;
      y += rowHeight + RowGap;
      rowHeight = 0;
    }
    if (y + Cell > BottomLimit) return 0;
    const int made = dc.Init(Cell, Cell, x, y, maxX, maxY, minX, minY, 0);
    if (dc.Scale > Scale) {
      if (x != FirstX || y != FirstY) return 0;
      WholeContour(dc, flags, points, count);
      return -1;
    }
    GroupNumber(dc, Current, x, y);
    DeviceBox(dc, x - Frame, -(y - Frame), x + Cell + Frame, -(y + Cell + Frame));
    x += Cell + 220;
    rowHeight = std::max(rowHeight, Cell);
    const std::vector<THousePoint*>& e = g.Items;
    if (made && !e.empty()) {
      dc.SelectObject(TPen(TColor(COLORREF(0x01000000)), 2, PS_SOLID));
      const size_t E = e.size();
      for (size_t k = 0; k + 1 < E; ++k) {
        if (e[k]) {
          dc.PointSign(e[k]->X, e[k]->Y, 0);
          if (e[k + 1]) dc.LineTo(e[k + 1]->X, e[k + 1]->Y, 0);
        } else if (k > 0) {
          StubAt(dc, *e[k - 1], e[k - 1]->Direction);
          StubAt(dc, *e[k + 1], e[k + 1]->Direction + e[k + 1]->Angle);
        }
      }
      dc.PointSign(e[E - 1]->X, e[E - 1]->Y, 0);
      StubAt(dc, *e[E - 1], e[E - 1]->Direction);
      StubAt(dc, *e[0], e[0]->Direction + e[0]->Angle);
      dc.RestorePen();
      Labels(dc, flags, e, false);
    }
    ++Current;
  }
  return 1;
}

// The whole contour on one page, fitted to the contour's own box whichever
// page it falls on. Its frame keeps the page's left margin on the right and
// at the bottom of the printable area too, and the contour is drawn a label's
// room inside the frame, so that the labels of its outer sides stay on the
// page; the labels have the whole frame to find their places in.
void TMarginalNotes::WholeContour(TGoodTextDC& dc, int flags, THousePoint** p, int n) {
  if (n < 1) return;
  auto edge = [&](int caps, int limit) {
    const int printable = dc.GetDeviceCaps(caps) * 10;
    return printable > 0 ? std::min(limit, printable - FirstX) : limit;
  };
  const int right = edge(HORZSIZE, RightLimit), bottom = edge(VERTSIZE, FirstY + 2400);
  double maxX = p[0]->X, minX = p[0]->X, maxY = p[0]->Y, minY = p[0]->Y;
  for (int i = 1; i < n; ++i) {
    maxX = std::max(maxX, p[i]->X);
    minX = std::min(minX, p[i]->X);
    maxY = std::max(maxY, p[i]->Y);
    minY = std::min(minY, p[i]->Y);
  }
  const int w = right - FirstX, h = bottom - FirstY;
  const double scale = std::max((maxY - minY) / (w - 2 * LabelRoom), (maxX - minX) / (h - 2 * LabelRoom));
  const int made = dc.Init(w, h, FirstX, FirstY, maxX, maxY, minX, minY, scale > 0 ? scale : 0);
  GroupNumber(dc, Current, FirstX, FirstY);
  DeviceBox(dc, FirstX, -FirstY, right, -bottom);
  if (!made) return;
  dc.SelectObject(TPen(TColor(COLORREF(0x01000000)), 2, PS_SOLID));
  for (int i = n - 1; i >= 0; --i) {
    const THousePoint* q = p[i == n - 1 ? 0 : i + 1];
    dc.PointSign(p[i]->X, p[i]->Y, 0);
    dc.LineTo(q->X, q->Y, 0);
  }
  dc.RestorePen();
  // Each side from a corner to the next, the last corner's first.
  std::vector<THousePoint*> ring(p, p + n);
  ring.push_back(p[0]);
  Labels(dc, flags, ring, true);
}

// A callout's labels by the best of several ways: the names before the
// lengths at their sides' middles; each side's length and then its first
// corner's name; either of them with the lengths that found no place at
// their middles searched along their whole sides; what only the callout
// gives first; or every length beside its side before any name. A cell
// need not keep the names-first way's names: it counts the names that the
// plan did not give by themselves, and gives up no name for lengths that
// only repeat their row's in a row of equal sides. Names carry the
// tag of their first entry i + 1, lengths of the side from entry k -(k + 1).
void TMarginalNotes::Labels(TGoodTextDC& dc, int flags, const std::vector<THousePoint*>& e, bool backwards) {
  const size_t E = e.size();
  // The first entry of each point: a point a callout shows twice is named
  // once.
  std::vector<bool> first(E, false);
  for (size_t i = 0; i < E; ++i)
    first[i] = e[i] && std::find(e.begin(), e.begin() + std::ptrdiff_t(i), e[i]) == e.begin() + std::ptrdiff_t(i);
  std::vector<bool> named(E, false), given(E, false);
  auto at = [&](size_t i) { return backwards ? E - 1 - i : i; };
  auto name = [&](size_t i) {
    if (!first[i] || named[i]) return;
    dc.LabelTag = int(i) + 1;
    named[i] = Name(dc, flags, *e[i]);
  };
  auto length = [&](size_t k, int along) {
    if (k + 1 >= E || !e[k] || !e[k + 1] || given[k]) return;
    dc.LabelTag = -int(k) - 1;
    given[k] = Length(dc, flags, *e[k], *e[k + 1], along);
  };
  auto waiting = [&] {
    std::vector<int> placed;
    dc.PlaceWaitingLabels(&placed);
    for (int t : placed) (t > 0 ? named[size_t(t - 1)] : given[size_t(-t - 1)]) = true;
  };
  auto names = [&](int again) {
    for (size_t i = 0; i < E; ++i)
      if (again < 0 || (first[at(i)] && e[at(i)]->NameOnPlan == bool(again))) name(at(i));
    waiting();
  };
  auto lengths = [&](int again, int along) {
    for (size_t i = 0; i + 1 < E; ++i) {
      const size_t k = backwards ? E - 2 - i : i;
      if (again < 0 || (e[k] && e[k]->LengthOnPlan == bool(again))) length(k, along);
    }
    waiting();
  };
  // Each side's length as printed: a row of equal sides gives one text.
  // The one side of a row whose length differs from the row's reads as
  // the row's when it has none: it is given before the row's repeats, and
  // the row runs on past it. Its row runs on either side of it, of sides
  // next to each other or (teeth of two sizes) every other side.
  std::vector<std::string> sideText(E);
  for (size_t k = 0; k + 1 < E; ++k)
    if (e[k] && e[k + 1] && (flags & sfDistances)) sideText[k] = FixedText(e[k]->Length, 2);
  auto textOf = [&](ptrdiff_t k) { return k >= 0 && k < ptrdiff_t(E) ? sideText[size_t(k)] : std::string(); };
  // The text of the row of each such side, empty for the others.
  std::vector<std::string> unequal(E);
  for (ptrdiff_t k = 0; k < ptrdiff_t(E); ++k)
    for (ptrdiff_t p : {2, 1}) {
      const std::string row = textOf(k - p);
      if (!sideText[size_t(k)].empty() && !row.empty() && row != sideText[size_t(k)] && textOf(k + p) == row &&
          (textOf(k - 2 * p) == row || textOf(k + 2 * p) == row))
        unequal[size_t(k)] = row;
    }
  // The first side of each side's row: the row runs through the sides of
  // its length next to it or, where neither neighbour has it (notches not
  // as deep as they are wide), through every other side, past a side whose
  // length differs from the row's; -1 for a side of no length and for one
  // whose length differs from its row's.
  std::vector<ptrdiff_t> rowOf(E, -1);
  for (ptrdiff_t k = 0; k < ptrdiff_t(E); ++k) {
    const std::string& t = sideText[size_t(k)];
    if (t.empty() || !unequal[size_t(k)].empty()) continue;
    const ptrdiff_t p = textOf(k - 1) == t || textOf(k + 1) == t ? 1 : 2;
    auto inRow = [&](ptrdiff_t j) { return textOf(j) == t || (j >= 0 && unequal[size_t(j)] == t); };
    ptrdiff_t j = k;
    while (inRow(j - p) && rowOf[size_t(j)] < 0) j -= p;
    rowOf[size_t(k)] = rowOf[size_t(j)] >= 0 ? rowOf[size_t(j)] : j;
  }
  // What the placed labels give.
  auto tally = [&] {
    sheet::TLabelCount count;
    for (size_t i = 0; i + 1 < E; ++i) count.wanted += (flags & sfDistances) && e[i] && e[i + 1];
    for (size_t i = 0; i < E; ++i) {
      count.wanted += (flags & (sfNumbers | sfAngles)) && first[i];
      count.names += named[i];
      count.lengths += given[i];
      count.ownNames += named[i] && !e[i]->NameOnPlan;
      count.ownLengths += given[i] && !e[i]->LengthOnPlan;
      if (named[i]) count.placed.push_back(int(i) + 1);
      if (given[i]) count.placed.push_back(-int(i) - 1);
      if (!backwards && !named[i] && first[i] && (flags & (sfNumbers | sfAngles))) {
        count.unnamed.push_back(int(i) + 1);
        if (!e[i]->NameOnPlan) count.ownUnnamed.push_back(int(i) + 1);
      }
    }
    // A side whose length differs from its row's, left out where a length
    // of its row is given, is to be tried first.
    auto rowGiven = [&](const std::string& row) {
      for (size_t i = 0; i < E; ++i)
        if (given[i] && sideText[i] == row) return true;
      return false;
    };
    // In each row of equal sides the first length given is the row's; the
    // others repeat it.
    std::vector<int> inRow(E, 0);
    for (size_t i = 0; i < E; ++i) {
      if (!unequal[i].empty()) {
        count.unequal += given[i];
        if (!given[i] && rowGiven(unequal[i])) count.unequalLeft.push_back(-int(i) - 1);
        continue;
      }
      if (rowOf[i] >= 0 && given[i]) count.repeats += inRow[size_t(rowOf[i])]++ > 0;
    }
    return count;
  };
  std::optional<sheet::TLabelCount> thenLengthsLeft[2];
  sheet::PlaceTheBestWay(dc, 7, [&](int way, const std::vector<int>& firstOnes) {
    if (dc.InTrial() && firstOnes.empty() && (way == 2 || way == 3) && thenLengthsLeft[way - 2])
      return *thenLengthsLeft[way - 2];
    named.assign(E, false);
    given.assign(E, false);
    // A length put first goes beside its side; one that differs from its
    // row's may take a leader.
    for (int t : firstOnes) {
      if (t > 0) name(size_t(t - 1));
      else length(size_t(-t - 1), unequal[size_t(-t - 1)].empty() ? 1 : 2);
    }
    switch (way) {
      case 0:
      case 2:
        names(-1);
        lengths(-1, 0);
        break;
      case 1:
      case 3:
      case 4: {
        // Each name with its side's length: at the side's middle, or (4)
        // along the whole side.
        const int along = way == 4 ? 1 : 0;
        for (size_t i = 0; i < E; ++i) {
          const size_t k = at(i);
          if (!backwards) length(k, along);
          else if (k > 0) length(k - 1, along);
          name(k);
        }
        waiting();
        break;
      }
      case 5:
        names(0);
        lengths(0, 1);
        lengths(1, 1);
        break;
      default:  // the lengths beside their sides (no leader), then the names
        lengths(-1, 1);
        names(-1);
        break;
    }
    // From way 2 on, and on the page after any way, the lengths left
    // search their whole sides.
    if (way >= 2 || !dc.InTrial()) {
      lengths(-1, 1);
      lengths(-1, 2);
    }
    if (way == 5) names(1);
    // The ways 2 and 3 are the ways 0 and 1 with the lengths left searched
    // on: a trial of 0 or 1 with nothing put first goes on to give theirs.
    if (dc.InTrial() && firstOnes.empty() && way < 2) {
      const sheet::TLabelCount count = tally();
      // A way that places every label ends the trials.
      if (count.names + count.lengths >= count.wanted) return count;
      lengths(-1, 1);
      lengths(-1, 2);
      thenLengthsLeft[size_t(way)] = tally();
      return count;
    }
    return tally();
  }, false);
  dc.LabelTag = 0;
}
