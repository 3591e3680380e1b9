// Labels: texts written only into free cells, and the searches for a place.
// A routine that turns or underlines the caller's font selects its copy and
// puts it back with RestoreFont, never by selecting the caller's font again:
// what the caller's own restore gives back then stays as it was.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cellwalk.h"
#include "failedsearches.h"
#include "goodtextdc.h"
#include "marks.h"

namespace {

constexpr double kTenthDegree = M_PI / 1800;

// A leader's direction: its angle in degrees from up, clockwise, with its
// sine and cosine.
struct TWay {
  int theta;
  double s, c;
};

// The directions from angFrom to angTo in steps of kTurnStep degrees, the
// first at or past angTo the last.
std::vector<TWay> Directions(int angFrom, int angTo) {
  std::vector<TWay> ways;
  for (int theta = angFrom;; theta += TGoodTextDC::kTurnStep) {
    const double phi = theta * M_PI / 180;
    ways.push_back({theta, std::sin(phi), std::cos(phi)});
    if (theta >= angTo) break;
  }
  return ways;
}

}  // namespace

TSize TGoodTextDC::Extent(const char* text) {
  // The sizes are kept for each font (and mapping mode) apart; the font of
  // the last call is looked up first, as the searches ask again and again.
  const LOGFONT& f = CurrentFont();
  const TExtentFont font{f.lfHeight,    f.lfWidth,   f.lfWeight,  f.lfItalic,
                         f.lfUnderline, f.lfStrikeOut, f.lfCharSet, GetMapMode(),
                         std::string(f.lfFaceName, strnlen(f.lfFaceName, LF_FACESIZE))};
  if (!lastExtents_ || !(lastFont_ == font)) {
    auto it = std::find_if(extents_.begin(), extents_.end(), [&](const auto& e) { return e.first == font; });
    if (it == extents_.end()) {
      extents_.emplace_back(font, std::make_unique<std::unordered_map<std::string, TSize>>());
      it = extents_.end() - 1;
    }
    lastFont_ = font;
    lastExtents_ = it->second.get();
  }
  std::string key(text);
  auto it = lastExtents_->find(key);
  if (it != lastExtents_->end()) return it->second;
  // The page measures in the font selected here, which a trial has kept
  // from it.
  TSize s;
  if (trialFonts_ > 0) {
    LOGFONT lf = f;
    lf.lfEscapement = -lf.lfEscapement;
    Target().SelectObject(TFont(lf));
    s = GetTextExtent(text, -1);
    Target().RestoreFont();
  } else {
    s = GetTextExtent(text, -1);
  }
  lastExtents_->emplace(std::move(key), s);
  return s;
}

bool TGoodTextDC::Free(int x1, int y1, int x2, int y2, int32_t allowed, int64_t* takenPass,
                       int64_t* takenCell) const {
  if (!Grid) return true;
  int64_t col = (int64_t(x1) - OrgX) / 10, row = (int64_t(y1) + OrgY) / 10;
  const int64_t dc = (int64_t(x2) - x1) / 10, dr = (int64_t(y2) - y1) / 10;
  const auto free = [&](int64_t c, int64_t r) {
    if (!Usable(c, r) || Grid[Index(c, r)] <= allowed) return true;
    if (takenCell) *takenCell = Index(c, r);
    return false;
  };
  if (!takenPass) return WalkCells(col, row, dc, dr, free);
  // The pass on which the last segment met a taken cell is looked at first:
  // a segment from the same start the same way likely meets it there too.
  if (*takenPass >= 0 && *takenPass <= std::max(std::llabs(dc), std::llabs(dr)) + 1) {
    int64_t c = col, r = row;
    CellOnPass(c, r, dc, dr, *takenPass);
    if (!free(c, r)) return false;
  }
  int64_t pass = 0;
  return WalkCells(col, row, dc, dr, [&](int64_t c, int64_t r) {
    if (free(c, r)) return ++pass, true;
    *takenPass = pass;
    return false;
  });
}

int TGoodTextDC::CheckLine(int x1, int y1, int x2, int y2) const { return Free(x1, y1, x2, y2, 0) ? 1 : 0; }

int TGoodTextDC::CheckRectangle(int x, int y, int w, int h, double a) const {
  return RectangleFree(x, y, w, h, a, nullptr) ? 1 : 0;
}

bool TGoodTextDC::RectangleFree(int x, int y, int w, int h, double a, int64_t* takenCell) const {
  // An unturned box, the leader labels' own, needs no sine.
  const double s = a == 0 ? 0 : std::sin(a), c = a == 0 ? 1 : std::cos(a);
  const int64_t dc = (int64_t(x + Trunc(w * c)) - x) / 10;
  if (a == 0 && Grid && dc >= 0) {
    // Its lines are level: the walk over each (its first cell twice,
    // then the next one each pass) takes the cells from the line's first
    // column to dc past it, looked at here in that order, those off the
    // grid left out.
    const int64_t first = std::max<int64_t>((int64_t(x) - OrgX) / 10, 1);
    const int64_t last = std::min<int64_t>((int64_t(x) - OrgX) / 10 + dc, int64_t(GridCols) - 1);
    for (int k = 0; k <= h; k += 10) {
      const int64_t row = (int64_t(y - Trunc(k * c)) + OrgY) / 10;
      if (row >= 0 || row <= -int64_t(GridRows)) continue;
      for (int64_t col = first; col <= last; ++col)
        if (Grid[Index(col, row)] > 0) {
          if (takenCell) *takenCell = Index(col, row);
          return false;
        }
    }
    return true;
  }
  for (int k = 0; k <= h; k += 10) {
    int x1 = x - Trunc(k * s), y1 = y - Trunc(k * c);
    if (!Free(x1, y1, x + Trunc(w * c) - Trunc(k * s), y - Trunc(w * s) - Trunc(k * c), 0, nullptr, takenCell))
      return false;
  }
  return true;
}

int TGoodTextDC::PaintRectangle(int x, int y, int w, int h, double a) {
  TMarking word(*this);
  double s = std::sin(a), c = std::cos(a);
  for (int k = 0; k <= h; k += 10) {
    MoveTo(x - Trunc(k * s), y - Trunc(k * c));
    LineTo(x + Trunc(w * c) - Trunc(k * s), y - Trunc(w * s) - Trunc(k * c), 0);
  }
  return 1;
}

bool TGoodTextDC::Fits(int x, int y, const char* text, int64_t* takenCell, uint32_t* inTheWay) {
  if (!text) return false;
  const double a = CurrentFont().lfEscapement * kTenthDegree;
  const TSize e = Extent(text);
  return RectangleFree(x, y, e.cx, e.cy, a, takenCell) && marks_->BoxClear(x, y, e.cx, e.cy, a, inTheWay);
}

bool TGoodTextDC::TextOut(int x, int y, const char* text, int count) {
  if (gaveUp_ || !Fits(x, y, text)) return false;
  if (LabelTag == needed_) needed_ = 0;
  double a = CurrentFont().lfEscapement * kTenthDegree;
  TSize e = Extent(text);
  if (!trial_) TSharedDC::TextOut(x, y, text, count);
  TPoint pen = GetCurrentPosition();
  PaintRectangle(x, y, e.cx + 10, e.cy + 10, a);
  marks_->Word(x, y, e.cx, e.cy, a);
  MoveTo(pen.x, pen.y);
  return true;
}

int TGoodTextDC::FootNote(int x, int y, const char* text, int angFrom, int angTo) {
  return Leader({TPoint(x, y)}, text, angFrom, angTo, false);
}

namespace {

// The key of a leader search, for what is known of it on a trial's start:
// which search (its first character), the label's size and font, the side
// it gives the length of (when it does), then after a semicolon its points,
// and its text.
std::string SearchKey(bool moved, bool shortestFirst, int angFrom, int angTo, TSize size, const LOGFONT& f,
                      int mapMode, const TMarks::TSideOf* side, const std::vector<TPoint>& at, const char* text) {
  std::string key = std::to_string(moved) + ',' + std::to_string(shortestFirst) + ',' + std::to_string(angFrom) +
                    ',' + std::to_string(angTo) + ',' + std::to_string(size.cx) + ',' + std::to_string(size.cy) +
                    ',' + std::to_string(f.lfHeight) + ',' + std::to_string(f.lfWidth) + ',' +
                    std::to_string(f.lfWeight) + ',' + std::to_string(f.lfItalic) + ',' +
                    std::to_string(f.lfUnderline) + ',' + std::to_string(f.lfStrikeOut) + ',' +
                    std::to_string(f.lfCharSet) + ',' + std::to_string(f.lfEscapement) + ',' +
                    std::to_string(mapMode) + ',' + std::string(f.lfFaceName, strnlen(f.lfFaceName, LF_FACESIZE)) +
                    ',';
  if (side)
    key += std::to_string(side->x1) + ',' + std::to_string(side->y1) + ',' + std::to_string(side->x2) + ',' +
           std::to_string(side->y2) + ',';
  key += ';';
  for (const TPoint& p : at) key += std::to_string(p.x) + ',' + std::to_string(p.y) + ',';
  key += '\n';
  key += text;
  return key;
}

}  // namespace

// One search for a label's leader from its points: the first search, or
// (`second`) the search of a waiting label. The first wants the leader free
// from just outside the point's sign. The second, for a point boxed in by
// its sides, an arc's marks or a grid cross on it, goes further out: the
// leader may cross those lines near the point, never a word, a sign or
// another leader, and is free of everything past the point's sign and a
// grid cross's arm; the text stays on the drawing by the side it stands on.
//
// Nothing is drawn while the search goes on but the label it finds, so what
// does not depend on the leader's length is settled once for each point and
// direction: a leader whose first cell is taken, or (in the second search)
// whose way past the point's sign is not free, is no leader at any length.
class TGoodTextDC::TLeaderSearch {
 public:
  // `size` is the text's size in the caller's font, `box` its box in the
  // underlined font selected for the search. `side`: the side whose length
  // the label gives. `way`, when given, notes what stood in the way of each
  // leader weighed.
  TLeaderSearch(TGoodTextDC& dc, const std::vector<TPoint>& at, const std::vector<TWay>& ways, const char* text,
                TSize size, TSize box, const TMarks::TSideOf* side, bool second, TFailedSearches::TWay* way);

  // Whether a place is found; unless `dry`, the label and its leader are
  // drawn there. With `shortestFirst`, the shortest leader from any of the
  // points first; else every leader from the first point before the
  // second.
  bool Run(bool dry, bool shortestFirst);

 private:
  // What the search knows of one point's leaders in one direction, kept
  // from one length to the next as the lengths grow.
  struct TDirection {
    // Where its leaders are tested from (past the sign, or in the second
    // search past the lines near the point), and that place's cell. Set
    // once.
    int fx = 0, fy = 0;
    int64_t col = 0, row = 0;
    // The marks in the way of its last leader, which likely stand in the
    // way of the next one too.
    TMarks::TInTheWay marks;
    // The pass of the walk from (fx, fy) on which its last leader met a
    // taken cell (see Free); -1 while none has.
    int64_t pass = -1;
    // The taken cell noted last: a leader that meets it again adds nothing
    // to what stood in the way.
    int64_t cell = -1;
    // 0 until a leader's end is on the drawing; then the longest leader
    // whose end is. The lengths whose ends are on the drawing run without
    // a gap from the first such to this one (see LeaderEndInside), so no
    // longer leader is weighed.
    int longest = 0;
  };

  // Whether the leader from point i in direction j of length L places the
  // label (drawn unless `dry`).
  bool Places(size_t i, size_t j, int L, bool dry);
  // Whether the end of a leader from p of length L in the direction stays
  // on the drawing.
  bool Inside(TPoint p, const TWay& way, int L) const;
  // The longest leader from p in the direction whose end is on the drawing,
  // that of length L being so: the lengths from L to past the longest are
  // halved between one on it and one past it.
  int Longest(TPoint p, const TWay& way, int L) const;
  void CellInTheWay(int64_t cell, int32_t allowed) {
    if (way_) way_->Cell(cell, allowed);
  }
  void MarkInTheWay(uint32_t mark) {
    if (way_) way_->Mark(mark);
  }

  TGoodTextDC& dc_;
  const std::vector<TPoint>& at_;
  const std::vector<TWay>& ways_;
  const char* const text_;
  const TSize size_, box_;
  const TMarks::TSideOf* const side_;
  const bool second_;
  TFailedSearches::TWay* const way_;
  // The open directions of each point, in their order (indices into
  // ways_), and what is known of each point's leaders in each direction
  // (point i, direction j at i * ways_.size() + j).
  std::vector<std::vector<size_t>> open_;
  std::vector<TDirection> directions_;
};

TGoodTextDC::TLeaderSearch::TLeaderSearch(TGoodTextDC& dc, const std::vector<TPoint>& at,
                                          const std::vector<TWay>& ways, const char* text, TSize size, TSize box,
                                          const TMarks::TSideOf* side, bool second, TFailedSearches::TWay* way)
    : dc_(dc), at_(at), ways_(ways), text_(text), size_(size), box_(box), side_(side), second_(second), way_(way),
      open_(at.size()), directions_(at.size() * ways.size()) {
  for (size_t i = 0; i < at.size(); ++i)
    for (size_t j = 0; j < ways.size(); ++j) {
      int64_t cell = -1;
      int32_t allowed = 0;
      if (dc.WayOut(at[i].x, at[i].y, ways[j].s, ways[j].c, second, &cell, &allowed)) open_[i].push_back(j);
      else CellInTheWay(cell, allowed);
    }
  const int from = second ? kPastSign : kNear;
  for (size_t i = 0; i < at.size(); ++i)
    for (size_t j = 0; j < ways.size(); ++j) {
      TDirection& d = directions_[i * ways.size() + j];
      d.fx = at[i].x + Trunc(from * ways[j].s);
      d.fy = at[i].y + Trunc(from * ways[j].c);
      d.col = (int64_t(d.fx) - dc.OrgX) / 10;
      d.row = (int64_t(d.fy) + dc.OrgY) / 10;
    }
}

bool TGoodTextDC::TLeaderSearch::Run(bool dry, bool shortestFirst) {
  const int first = FirstLeader(second_);
  if (shortestFirst) {
    for (int L = first; L <= kLongestLeader; L += kLeaderStep)
      for (size_t i = 0; i < at_.size(); ++i)
        for (size_t j : open_[i])
          if (Places(i, j, L, dry)) return true;
  } else {
    for (size_t i = 0; i < at_.size(); ++i)
      for (int L = first; L <= kLongestLeader; L += kLeaderStep)
        for (size_t j : open_[i])
          if (Places(i, j, L, dry)) return true;
  }
  return false;
}

bool TGoodTextDC::TLeaderSearch::Inside(TPoint p, const TWay& way, int L) const {
  return dc_.LeaderEndInside({p.x + Trunc(L * way.s), p.y + Trunc(L * way.c)}, size_.cx, size_.cy, way.theta,
                             second_);
}

int TGoodTextDC::TLeaderSearch::Longest(TPoint p, const TWay& way, int L) const {
  // The ends on the drawing being one unbroken run of lengths, the halving
  // keeps `in` on the drawing and `out` past it (or past the longest
  // leader) until they are one step apart.
  int in = L, out = kLongestLeader - (kLongestLeader - L) % kLeaderStep + kLeaderStep;
  while (out - in > kLeaderStep) {
    const int mid = in + (out - in) / kLeaderStep / 2 * kLeaderStep;
    (Inside(p, way, mid) ? in : out) = mid;
  }
  return in;
}

bool TGoodTextDC::TLeaderSearch::Places(size_t i, size_t j, int L, bool dry) {
  const TPoint p = at_[i];
  const TWay& way = ways_[j];
  TDirection& d = directions_[i * ways_.size() + j];
  if (d.longest > 0 && L > d.longest) return false;
  if (d.longest == 0) {
    if (!Inside(p, way, L)) return false;
    d.longest = Longest(p, way, L);
  }
  const int ex = p.x + Trunc(L * way.s), ey = p.y + Trunc(L * way.c);
  int64_t cell = -1;
  uint32_t mark = UINT32_MAX;
  if (dc_.marks_->StillInTheWay(p.x, p.y, ex, ey, side_, d.marks, &mark)) return MarkInTheWay(mark), false;
  const auto taken = [&](int64_t blocked) {
    if (blocked != d.cell) CellInTheWay(blocked, 0);
    d.cell = blocked;
    return false;
  };
  // The cell on which the walk of the last leader met a taken one is looked
  // at first, as Free does, without working out the walk's start again:
  // most leaders stop there.
  if (dc_.Grid && d.pass >= 0) {
    const int64_t dcol = (int64_t(ex) - d.fx) / 10, drow = (int64_t(ey) - d.fy) / 10;
    if (d.pass <= std::max(std::llabs(dcol), std::llabs(drow)) + 1) {
      int64_t col = d.col, row = d.row;
      CellOnPass(col, row, dcol, drow, d.pass);
      if (dc_.Usable(col, row) && dc_.Grid[dc_.Index(col, row)] > 0) return taken(dc_.Index(col, row));
    }
  }
  if (!dc_.Free(d.fx, d.fy, ex, ey, 0, &d.pass, &cell)) return taken(cell);
  // The label's cells are the cheaper test, and the one that a crowded
  // drawing fails most; the exact shapes come after.
  const int tx = way.theta <= 180 ? ex : ex - size_.cx;
  if (!dc_.RectangleFree(tx, ey + size_.cy, box_.cx, box_.cy, 0, &cell)) return CellInTheWay(cell, 0), false;
  if (!dc_.marks_->LeaderClear(p.x, p.y, ex, ey, side_, &d.marks, &mark)) return MarkInTheWay(mark), false;
  if (!dc_.Fits(tx, ey + size_.cy, text_, &cell, &mark)) {
    CellInTheWay(cell, 0);
    MarkInTheWay(mark);
    return false;
  }
  if (dry) return true;
  if (!dc_.TextOut(tx, ey + size_.cy, text_, -1)) return false;
  dc_.RestoreFont();
  dc_.DrawLeader(p.x, p.y, ex, ey);
  return true;
}

int TGoodTextDC::Leader(const std::vector<TPoint>& at, const char* text, int angFrom, int angTo, bool moved,
                        const TOfSide* side, bool shortestFirst) {
  if (gaveUp_) return 0;
  const TMarks::TSideOf of = side ? TMarks::TSideOf{side->x1, side->y1, side->x2, side->y2} : TMarks::TSideOf{};
  const TMarks::TSideOf* const ofSide = side ? &of : nullptr;
  const TSize size = Extent(text);
  // The directions of the search, each with its sine and cosine, worked
  // out once: the search weighs every length in every direction. Those of
  // the whole turn, which nearly every search takes, once for all.
  static const std::vector<TWay> wholeTurn = Directions(0, 360);
  std::vector<TWay> own;
  if (angFrom != 0 || angTo != 360) own = Directions(angFrom, angTo);
  const std::vector<TWay>& ways = angFrom == 0 && angTo == 360 ? wholeTurn : own;
  const std::string key =
      trial_ ? SearchKey(moved, shortestFirst, angFrom, angTo, size, CurrentFont(), GetMapMode(), ofSide, at, text)
             : std::string();
  SelectObject(Turned(0, true));
  // The label's box as the text output measures it, in the underlined font.
  const TSize box = Extent(text);
  const auto search = [&](bool second, bool dry, TFailedSearches::TWay* way) {
    return TLeaderSearch(*this, at, ways, text, size, box, ofSide, second, way).Run(dry, shortestFirst);
  };
  // In a trial whose points' signs are those of its start, what is known
  // of the searches that found no place (see TFailedSearches) holds. The
  // cells and the marks only gain on what the trial began with, and no
  // search is helped by more of them: one that finds no place at the
  // start finds none in the trial either. The first and the second search
  // ask the same whichever way they are called.
  const bool tracked = trial_ && marks_->Signs() == startMarks_->Signs() && cells_.size() == startCells_.size();
  const auto atStart = [&] {
    std::swap(cells_, startCells_);
    std::swap(*marks_, *startMarks_);
    Grid = cells_.empty() ? nullptr : cells_.data();
    const bool fails = !search(moved, true, nullptr);
    std::swap(cells_, startCells_);
    std::swap(*marks_, *startMarks_);
    Grid = cells_.empty() ? nullptr : cells_.data();
    return fails;
  };
  const auto searchKey = [&](bool second) { return std::string(second ? "2" : "1") + key.substr(1); };
  const auto knownToFail = [&](bool second) {
    return failed_->KnownToFail(searchKey(second), Grid,
                                [this]() -> const std::vector<uint64_t>& { return TrialState(); });
  };
  // The search; in a trial, what stood in its way is kept when it found no
  // place.
  const auto searchKept = [&](bool second, bool dry) {
    if (!tracked) return search(second, dry, nullptr);
    TFailedSearches::TWay way(startCells_, startMarks_->Count());
    if (search(second, dry, &way)) return true;
    failed_->Keep(searchKey(second), way, *marks_);
    return false;
  };
  const bool hopeless = tracked && (failed_->FailsAtStart(key, atStart) || knownToFail(moved));
  if (!hopeless && searchKept(moved, false)) return 1;
  // The label a trial needs gives the trial up when its second search,
  // made later on a drawing that has only gained, could not place it
  // either: this ask leaves no trace, and the trial draws what it would
  // have drawn without it. Else the trial goes on, needing nothing more.
  if (!moved && trial_ && needed_ != 0 && LabelTag == needed_) {
    if ((tracked && knownToFail(true)) || !searchKept(true, true)) Missed();
    else needed_ = 0;
  }
  RestoreFont();
  if (!moved && Grid)
    waiting_.push_back({at, text, angFrom, angTo, CurrentFont(), CurrentPen(), side != nullptr, side ? *side : TOfSide{},
                        shortestFirst, LabelTag});
  return 0;
}

int TGoodTextDC::PlaceWaitingLabels(std::vector<int>* placedTags) {
  int placed = 0;
  std::vector<TWaiting> waiting;
  waiting.swap(waiting_);
  for (const TWaiting& l : waiting) {
    SelectObject(TFont(l.font));
    SelectObject(TPen(l.pen));
    const int done = Leader(l.at, l.text.c_str(), l.angFrom, l.angTo, true, l.ofSide ? &l.side : nullptr,
                            l.shortestFirst);
    placed += done;
    if (done && placedTags) placedTags->push_back(l.tag);
    RestorePen();
    RestoreFont();
  }
  return placed;
}

int TGoodTextDC::TextNearOneOf(const std::vector<std::pair<double, double>>& points, const char* text) {
  std::vector<TPoint> at;
  for (const auto& [X, Y] : points) at.push_back(ToDevice(X, Y));
  return Leader(at, text, 0, 360, false);
}

bool TGoodTextDC::WayOut(int x, int y, double s, double c, bool moved, int64_t* takenCell, int32_t* allowed) const {
  // The first units from the point, where its sign stands, are not tested.
  const int nx = x + Trunc(kNear * s), ny = y + Trunc(kNear * c);
  const int px = x + Trunc(kPastSign * s), py = y + Trunc(kPastSign * c);
  const auto cellFree = [&](int cx, int cy) {
    if (!Grid) return true;
    const int64_t col = (int64_t(cx) - OrgX) / 10, row = (int64_t(cy) + OrgY) / 10;
    if (!Usable(col, row) || Grid[Index(col, row)] <= 0) return true;
    *takenCell = Index(col, row);
    return false;
  };
  *allowed = 0;
  if (!moved) return cellFree(nx, ny);
  if (!Free(nx, ny, px, py, kLine, nullptr, takenCell)) {
    *allowed = kLine;
    return false;
  }
  return cellFree(px, py);
}

std::vector<int> TGoodTextDC::WaysOut(int x, int y, bool moved) const {
  static const std::vector<TWay> wholeTurn = Directions(0, 360);
  std::vector<int> open;
  for (const TWay& way : wholeTurn) {
    int64_t cell = -1;
    int32_t allowed = 0;
    if (WayOut(x, y, way.s, way.c, moved, &cell, &allowed)) open.push_back(way.theta);
  }
  return open;
}

TPoint TGoodTextDC::LeaderEnd(int x, int y, int theta, int L) {
  const double phi = theta * M_PI / 180;
  return TPoint(x + Trunc(L * std::sin(phi)), y + Trunc(L * std::cos(phi)));
}

void TGoodTextDC::SineCosine(int theta, double& sine, double& cosine) {
  const double phi = theta * M_PI / 180;
  sine = std::sin(phi);
  cosine = std::cos(phi);
}

TPoint TGoodTextDC::LeaderEnd(int x, int y, double sine, double cosine, int L) {
  return TPoint(x + Trunc(L * sine), y + Trunc(L * cosine));
}

bool TGoodTextDC::LeaderEndInside(TPoint end, int w, int h, int theta, bool moved) const {
  const int64_t top = -int64_t(OrgY), bottom = -int64_t(OrgY) - 10 * int64_t(GridRows);
  const int64_t left = OrgX, right = int64_t(OrgX) + 10 * int64_t(GridCols);
  const int ex = end.x, ey = end.y;
  const bool inside = !moved      ? int64_t(ex) + w < right && int64_t(ex) - w > left
                      : theta <= 180 ? int64_t(ex) + w < right && ex > left
                                     : int64_t(ex) - w > left && ex < right;
  return int64_t(ey) + h < top && ey > bottom && inside;
}

void TGoodTextDC::DrawLeader(int x, int y, int ex, int ey) {
  const TPoint pen = GetCurrentPosition();
  {
    TMarking leader(*this);
    MoveTo(x, y);
    LineTo(ex, ey, 1);
  }
  marks_->Leader(x, y, ex, ey);
  MoveTo(pen.x, pen.y);
}

bool TGoodTextDC::LeaderOpen(int x, int y, int theta, int L, bool moved) const {
  const double phi = theta * M_PI / 180, s = std::sin(phi), c = std::cos(phi);
  const TPoint end = LeaderEnd(x, y, theta, L);
  const int from = moved ? kPastSign : kNear;
  int64_t cell = -1;
  int32_t allowed = 0;
  return WayOut(x, y, s, c, moved, &cell, &allowed) && Free(x + Trunc(from * s), y + Trunc(from * c), end.x, end.y, 0) &&
         marks_->LeaderClear(x, y, end.x, end.y);
}

int TGoodTextDC::TextOnLeader(int x, int y, int theta, int L, const char* text, bool moved, bool* blocked) {
  const bool open = LeaderOpen(x, y, theta, L, moved);
  if (blocked) *blocked = !open;
  if (!open) return 0;
  const TPoint end = LeaderEnd(x, y, theta, L);
  const int ex = end.x, ey = end.y;
  const bool left = theta > 180;
  SelectObject(Turned(0, true));
  const TSize e = Extent(text);
  if (!TextOut(left ? ex - e.cx : ex, ey + e.cy, text, -1)) {
    RestoreFont();
    return 0;
  }
  RestoreFont();
  DrawLeader(x, y, ex, ey);
  return 1;
}

int TGoodTextDC::TextNearPoint(int x, int y, const char* text) { return FootNote(x, y, text, 0, 360); }

int TGoodTextDC::TextNearPoint(double X, double Y, const char* text) {
  TPoint p = ToDevice(X, Y);
  return FootNote(p.x, p.y, text, 0, 360);
}

int TGoodTextDC::TextBetweenPoint(double X1, double Y1, double X2, double Y2, const char* text, int type) {
  TPoint p1 = ToDevice(X1, Y1), p2 = ToDevice(X2, Y2);
  int x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  double r = x1 == x2 ? -M_PI / 2 : -std::atan(double(y1 - y2) / double(x1 - x2));
  int esc = Trunc(r * 1800 / M_PI);
  SelectObject(Turned(RotateText ? -esc : esc, false));
  TSize e = Extent(text);
  int w = e.cx;
  double c = std::cos(r), s = std::sin(r);
  int tx, ty, fx, fy;
  auto outside = [](int v, int a, int b) { return (int64_t(v) - a) * (int64_t(v) - b) > 0; };
  if (type == 1 || type == 2) {
    int ax = type == 1 ? x2 : x1, ay = type == 1 ? y2 : y1;
    // Near the right end the text ends short of it; near the left end it
    // starts past it.
    bool atRight = type == 1 ? x2 > x1 : !(x2 > x1);
    if (atRight) {
      tx = ax - Trunc(c * (w + 15));
      ty = ay + Trunc(s * (w + 15));
      int k = type == 1 ? 30 : 15;
      fx = ax - Trunc(k * c);
      fy = ay + Trunc(k * s);
    } else {
      tx = ax + Trunc(15 * c);
      ty = ay - Trunc(15 * s);
      fx = ax + Trunc(30 * c);
      fy = ay - Trunc(30 * s);
    }
    if (outside(fx, x1, x2)) fx = ax;
    if (outside(fy, y1, y2)) fy = ay;
  } else {
    int mx = int((int64_t(x1) + x2) / 2), my = int((int64_t(y1) + y2) / 2);
    tx = mx - Trunc(c * w * 0.5);
    ty = my + Trunc(s * w * 0.5);
    fx = mx;
    fy = my;
  }
  double length = std::hypot(double(x1) - x2, double(y1) - y2);
  if (w < length) {
    if (TextOut(tx - Trunc(20 * s), ty - Trunc(20 * c), text, -1) || TextOut(tx + Trunc(30 * s), ty + Trunc(30 * c), text, -1)) {
      RestoreFont();
      return 1;
    }
  }
  RestoreFont();
  // Too long for its side, or no room beside it: on a leader from the side
  // that reads as this side's.
  const TOfSide side{x1, y1, x2, y2};
  return Leader({TPoint(fx, fy)}, text, 0, 360, false, &side);
}

int TGoodTextDC::TextAlongSide(double X1, double Y1, double X2, double Y2, const char* text, bool leader) {
  TPoint p1 = ToDevice(X1, Y1), p2 = ToDevice(X2, Y2);
  const int x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  double r = x1 == x2 ? -M_PI / 2 : -std::atan(double(y1 - y2) / double(x1 - x2));
  int esc = Trunc(r * 1800 / M_PI);
  SelectObject(Turned(RotateText ? -esc : esc, false));
  const int w = Extent(text).cx;
  const double c = std::cos(r), s = std::sin(r);
  const double length = std::hypot(double(x1) - x2, double(y1) - y2);
  const int mx = int((int64_t(x1) + x2) / 2), my = int((int64_t(y1) + y2) / 2);
  // Along the side: centred on its middle first, then further along either
  // way in steps of 20 units while the text stays 15 units clear of the
  // corners; below the line, then above it. A text as long as its side
  // has the middle alone.
  constexpr int kStep = 20, kCorner = 15;
  const double room = length / 2 - w / 2.0 - kCorner;
  for (int k = 0; w < length && (k == 0 || k * kStep <= room); ++k)
    for (int way : {1, -1}) {
      if (k == 0 && way < 0) continue;
      const int along = way * k * kStep;
      const int tx = mx + Trunc(c * along) - Trunc(c * w * 0.5), ty = my - Trunc(s * along) + Trunc(s * w * 0.5);
      if (TextOut(tx - Trunc(20 * s), ty - Trunc(20 * c), text, -1) ||
          TextOut(tx + Trunc(30 * s), ty + Trunc(30 * c), text, -1)) {
        RestoreFont();
        return 1;
      }
    }
  RestoreFont();
  if (!leader) {
    Missed();
    return 0;
  }
  // On a leader from a point of the side, the middle and then further out
  // towards the corners, that reads as this side's: the shortest leader
  // from any of them first.
  std::vector<TPoint> from{TPoint(mx, my)};
  const int points = std::min(8, int(length / 30));
  for (int k = 1; k <= points / 2; ++k)
    for (int way : {1, -1}) {
      const double t = 0.5 + way * k / double(points + 1);
      from.push_back(TPoint(x1 + Trunc((x2 - x1) * t), y1 + Trunc((y2 - y1) * t)));
    }
  const TOfSide side{x1, y1, x2, y2};
  return Leader(from, text, 0, 360, false, &side, true);
}

int TGoodTextDC::TextOutAnyWay(double X, double Y, const char* text) {
  TPoint p = ToDevice(X, Y);
  int e = CurrentFont().lfEscapement;
  TSize ext = Extent(text);
  int w = ext.cx, d = 25;
  int written = 0;
  for (;;) {
    if (std::abs(e) > 900) break;
    double a = e * kTenthDegree;
    SelectObject(Turned(e, false));
    written = TextOut(p.x - Trunc(w * std::cos(a)), p.y + Trunc(w * std::sin(a)), text, -1) ? 1 : 0;
    RestoreFont();
    if (written) break;
    e = -e;
    d = -d;
    e += d;
  }
  return written;
}

int TGoodTextDC::TextAlongBissectrisse(double X1, double Y1, double X2, double Y2, double X3, double Y3,
                                       const char* text) {
  TPoint p1 = ToDevice(X1, Y1), p2 = ToDevice(X2, Y2), p3 = ToDevice(X3, Y3);
  int x2 = p2.x, y2 = p2.y;
  double a1 = p1.x == x2 ? M_PI / 2 : -std::atan2(double(p1.y - y2), double(p1.x - x2));
  double a3 = p3.x == x2 ? M_PI / 2 : -std::atan2(double(p3.y - y2), double(p3.x - x2));
  double b = (a1 + a3) / 2;
  if (b > M_PI / 2) b -= M_PI;
  if (b < -M_PI / 2) b += M_PI;
  SelectObject(Turned(Trunc(b * 1800 / M_PI), true));
  TSize e = Extent(text);
  int w = e.cx, h = e.cy;
  double s = std::sin(b), c = std::cos(b);
  const int64_t top = -int64_t(OrgY), bottom = -int64_t(OrgY) - 10 * int64_t(GridRows);
  const int64_t left = OrgX, right = int64_t(OrgX) + 10 * int64_t(GridCols);
  for (int L = 50, G = 1; L <= 500; L += 10, G = -G) {
    int lx = x2 - Trunc(G * L * c), ly = y2 + Trunc(G * L * s);
    if (!CheckLine(x2 - Trunc(21 * G * c), y2 + Trunc(21 * G * s), lx, ly) || !marks_->LeaderClear(x2, y2, lx, ly))
      continue;
    double M = G * double(w + L);
    if (!(int64_t(y2) - Trunc(M * c) < top && int64_t(y2) + Trunc(M * c) > bottom && int64_t(x2) + Trunc(M * s) < right &&
          int64_t(x2) + Trunc(M * s) > left))
      continue;
    bool ok = G == 1 ? TextOut(x2 - Trunc((w + L) * c - h * s), y2 + Trunc((w + L) * s + h * c), text, -1)
                     : TextOut(x2 + Trunc(L * c + h * s), y2 - Trunc(L * s - h * c), text, -1);
    if (ok) {
      TPoint pen = GetCurrentPosition();
      MoveTo(x2, y2);
      LineTo(lx, ly, 1);
      MoveTo(pen.x, pen.y);
      marks_->Leader(x2, y2, lx, ly);
      RestoreFont();
      return 1;
    }
  }
  RestoreFont();
  return 0;
}
