// The marks of a drawing as the shapes they are: the signs of its points,
// the boxes of its words, the leaders of its labels, the sides of its
// contours and the frames drawn on it. The cells of the grid say roughly where something stands; these
// say exactly whether a leader or a word would meet it, and which point or
// side a leader's label reads as belonging to.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

// A 64-bit number well stirred from `v`.
uint64_t Mix(uint64_t v);

class TMarks {
 public:
  void Clear();
  // Back to the first n shapes, as they were before the later ones came:
  // the same answers as a copy kept then. False (and nothing changed) when
  // fewer are left (the marks were cleared since).
  bool Truncate(size_t n);
  // How many times the marks were cleared: a count of shapes holds only
  // while this stays.
  size_t Clears() const { return clears_; }
  // Whether the two hold the same shapes, in the same order.
  bool Same(const TMarks& o) const;
  // How many points' signs there are.
  size_t Signs() const { return signs_; }
  // How many shapes there are, and a number for the i-th of them that
  // another shape has only by the rarest chance.
  size_t Count() const { return shapes_.size(); }
  uint64_t Id(size_t i) const;
  // A point's sign about (x, y) that stays within `radius`.
  void Sign(int x, int y, int radius);
  // The box of a text written at (x, y), w wide and h high, turned by a
  // radians (the device's text-box geometry).
  void Word(int x, int y, int w, int h, double a);
  // A label's leader from its point (x1, y1) to its label (x2, y2).
  void Leader(int x1, int y1, int x2, int y2);
  // A side of a contour from (x1, y1) to (x2, y2). Only a side length's
  // leader asks about the sides: nothing else keeps clear of them here.
  void Side(int x1, int y1, int x2, int y2);
  // A frame's side from (x1, y1) to (x2, y2): no word meets it.
  void Frame(int x1, int y1, int x2, int y2);

  // The side whose length a label gives, from (x1, y1) to (x2, y2).
  struct TSideOf {
    int x1, y1, x2, y2;
  };

  // Whether a leader from the point (x, y) to (ex, ey) meets no word, no
  // sign but those at the point itself and no leader but those that leave
  // the same point; and, when a sign stands at the point, whether its end
  // lies nearer that point than any other sign, so that the label reads as
  // this point's and no other's. The leader of a side's length (`side`,
  // its point on the side) reads as that side's: its end lies no nearer
  // any sign or any other side than that side.
  // `inTheWay`, kept by a search from one leader to the next, holds the
  // shapes that failed the last ones, which are asked first.
  // When it says no, `blocker` is set to the index of the shape in the
  // way; it is left as it was when only the signs are (the point lies
  // within another's sign).
  struct TInTheWay {
    uint32_t leader = UINT32_MAX, nearer = UINT32_MAX, side = UINT32_MAX;
  };
  bool LeaderClear(int x, int y, int ex, int ey, const TSideOf* side = nullptr, TInTheWay* inTheWay = nullptr,
                   uint32_t* blocker = nullptr) const;
  // Whether a shape in `last` stands in this leader's way: LeaderClear
  // then says no, and this asks much less.
  bool StillInTheWay(int x, int y, int ex, int ey, const TSideOf* side, const TInTheWay& last,
                     uint32_t* blocker = nullptr) const {
    // Asked for every leader a search weighs, most of them with nothing
    // kept yet.
    if (last.leader >= shapes_.size() && last.nearer >= shapes_.size() && last.side >= shapes_.size()) return false;
    TInTheWay kept = last;
    return !ClearOf(x, y, ex, ey, side, &kept, true, blocker);
  }
  // Whether a text box (as for Word) meets no leader, no sign and no
  // frame; if not, `blocker` is set to the shape it meets.
  bool BoxClear(int x, int y, int w, int h, double a, uint32_t* blocker = nullptr) const;

 private:
  struct TPt {
    double x, y;
  };
  struct TShape {
    enum Kind { kSign, kWord, kLeader, kSide, kFrame } kind;
    TPt p[4];  // sign: centre; word: corners; leader, side, frame: start, end
    double r;  // sign: radius
  };
  struct TBounds {
    double l, b, r, t;
  };
  static constexpr int kBucket = 64;
  static TBounds BoundsOf(const TShape& s);
  // LeaderClear; with `lastOnly`, of the shapes in `inTheWay` alone.
  bool ClearOf(int x, int y, int ex, int ey, const TSideOf* side, TInTheWay* inTheWay, bool lastOnly,
               uint32_t* blocker) const;
  void Add(const TShape& s);
  // The buckets a shape's bounds reach, with `visit` for each; false for a
  // shape over so many that it is kept in wide_ instead.
  template <class Visit>
  static bool EachBucket(const TBounds& b, Visit visit);
  void Segment(TShape::Kind kind, int x1, int y1, int x2, int y2);
  // The shapes of the buckets that the bounds reach, each once.
  template <class Visit>
  bool Each(const TBounds& b, Visit visit) const;
  static int64_t Key(int64_t bx, int64_t by) { return (bx << 32) ^ (by & 0xffffffff); }
  // The buckets over the page and a page's width around it are kept in a
  // plain array, looked up at once; those further out in a map.
  static constexpr int64_t kNearX0 = -16, kNearY0 = -80, kNearW = 96, kNearH = 96;
  static bool Near(int64_t bx, int64_t by) {
    return bx >= kNearX0 && bx < kNearX0 + kNearW && by >= kNearY0 && by < kNearY0 + kNearH;
  }
  const std::vector<uint32_t>* Bucket(int64_t bx, int64_t by) const;

  std::vector<TShape> shapes_;
  std::vector<std::vector<uint32_t>> near_;
  std::unordered_map<int64_t, std::vector<uint32_t>> buckets_;
  std::vector<uint32_t> wide_;
  mutable std::vector<uint32_t> seen_;
  mutable uint32_t stamp_ = 0;
  size_t signs_ = 0;
  size_t clears_ = 0;
  // The own sign's radius that LeaderClear found last, for its point.
  mutable bool ownValid_ = false;
  mutable int ownX_ = 0, ownY_ = 0;
  mutable double own_ = -1;
  // Whether that point lies within another sign (-1: not asked yet).
  mutable int inSign_ = -1;
};
