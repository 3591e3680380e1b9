#include "goodtextdc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "cellwalk.h"
#include "failedsearches.h"
#include "marks.h"
#include "profile.h"
#include "trigon.h"

namespace {

// A grid larger than this (a drawing area of 64 m x 64 m) is not made.
constexpr int64_t kMaxCells = int64_t(6400) * 6400;

}  // namespace

TGoodTextDC::TGoodTextDC(TDC& dc)
    : TSharedDC(dc), marks_(std::make_unique<TMarks>()), failed_(std::make_unique<TFailedSearches>()) {
  RotateText = GetPrivateProfileInt("config", "RotateText", 0, "orvena.ini");
  // The page takes the selected font in its own sense of turning.
  TSharedDC::Target().SelectObject(Turned(CurrentFont().lfEscapement, CurrentFont().lfUnderline != 0));
}

// The cells and the marks a trial began with are the start's (startCells_,
// startMarks_); the marks go back by dropping the trial's own.
struct TGoodTextDC::TTrial {
  size_t marks, clears;
  std::vector<TWaiting> waiting;
  int col, row;
  TPoint pen;
};

TGoodTextDC::~TGoodTextDC() {
  if (trial_) EndTrial();
  PlaceWaitingLabels();
}

void TGoodTextDC::BeginTrial() {
  if (trial_) return;
  // The searches known to find no place hold for trials from this start.
  const std::vector<int> geometry{GridCols, GridRows, OrgX, OrgY};
  if (!startMarks_ || startGeometry_ != geometry || startCells_ != cells_ || !startMarks_->Same(*marks_)) {
    startGeometry_ = geometry;
    startCells_ = cells_;
    startMarks_ = std::make_unique<TMarks>(*marks_);
    failed_->Clear();
    // A number no other start of any device has, so that what a caller
    // kept from one device's start is never taken for another's.
    static int starts = 0;
    startId_ = ++starts;
  }
  trial_ = std::make_unique<TTrial>(
      TTrial{marks_->Count(), marks_->Clears(), waiting_, GridCol, GridRow, GetCurrentPosition()});
  trialLog_.clear();
  state_.clear();
  stateLog_ = 0;
  stateMarks_ = marks_->Count();
  needed_ = 0;
  gaveUp_ = false;
}

int TGoodTextDC::TrialsStart() const {
  const std::vector<int> geometry{GridCols, GridRows, OrgX, OrgY};
  if (gaveUp_ || !startMarks_ || startGeometry_ != geometry || startCells_ != cells_ || !startMarks_->Same(*marks_))
    return 0;
  return startId_;
}

const std::vector<uint64_t>& TGoodTextDC::TrialState() {
  // The strokes and marks since the last call are sorted and merged in;
  // a log or marks shorter than then (a new trial) start the state afresh.
  const size_t since = trial_ ? trial_->marks : marks_->Count();
  if (stateLog_ > trialLog_.size() || stateMarks_ > marks_->Count() || stateMarks_ < since) {
    state_.clear();
    stateLog_ = 0;
    stateMarks_ = since;
  }
  if (stateLog_ == trialLog_.size() && stateMarks_ == marks_->Count()) return state_;
  const size_t old = state_.size();
  state_.insert(state_.end(), trialLog_.begin() + std::ptrdiff_t(stateLog_), trialLog_.end());
  for (size_t i = stateMarks_; i < marks_->Count(); ++i) state_.push_back(marks_->Id(i));
  stateLog_ = trialLog_.size();
  stateMarks_ = marks_->Count();
  std::sort(state_.begin() + std::ptrdiff_t(old), state_.end());
  std::inplace_merge(state_.begin(), state_.begin() + std::ptrdiff_t(old), state_.end());
  state_.erase(std::unique(state_.begin(), state_.end()), state_.end());
  return state_;
}

void TGoodTextDC::EndTrial() {
  if (!trial_) return;
  std::unique_ptr<TTrial> t = std::move(trial_);
  // A font or pen the trial selected and left selected reaches the page now,
  // so that the page's restores match this device's.
  for (; trialFonts_ > 0; --trialFonts_) {
    LOGFONT lf = CurrentFont();
    lf.lfEscapement = -lf.lfEscapement;
    Target().SelectObject(TFont(lf));
  }
  for (; trialPens_ > 0; --trialPens_) Target().SelectObject(TPen(CurrentPen()));
  Rewind(*t);
  waiting_ = std::move(t->waiting);
  TSharedDC::MoveTo(t->pen.x, t->pen.y);
  GridCol = t->col;
  GridRow = t->row;
  needed_ = 0;
  gaveUp_ = false;
}

void TGoodTextDC::RewindTrial() {
  if (trial_) Rewind(*trial_);
}

void TGoodTextDC::Rewind(const TTrial& t) {
  cells_ = startCells_;
  Grid = cells_.empty() ? nullptr : cells_.data();
  if (marks_->Clears() != t.clears || !marks_->Truncate(t.marks)) *marks_ = *startMarks_;
  trialLog_.clear();
  state_.clear();
  stateLog_ = stateMarks_ = 0;
}

int TGoodTextDC::EndPage() {
  PlaceWaitingLabels();
  return TSharedDC::EndPage();
}

void TGoodTextDC::SelectObject(const TFont& font) {
  TDC::SelectObject(font);
  if (trial_) {
    ++trialFonts_;
    return;
  }
  LOGFONT lf = font.GetObject();
  lf.lfEscapement = -lf.lfEscapement;
  Target().SelectObject(TFont(lf));
}

void TGoodTextDC::SelectObject(const TPen& pen) {
  if (!trial_) return TSharedDC::SelectObject(pen);
  TDC::SelectObject(pen);
  ++trialPens_;
}

void TGoodTextDC::RestoreFont() {
  if (trialFonts_ == 0) return TSharedDC::RestoreFont();
  TDC::RestoreFont();
  --trialFonts_;
}

void TGoodTextDC::RestorePen() {
  if (trialPens_ == 0) return TSharedDC::RestorePen();
  TDC::RestorePen();
  --trialPens_;
}

TFont TGoodTextDC::Turned(int escapement, bool underline) const {
  LOGFONT lf = CurrentFont();
  lf.lfEscapement = escapement;
  if (underline) lf.lfUnderline = 1;
  return TFont(lf);
}

int TGoodTextDC::Init(int w, int h, int orgX, int orgY, double xmax, double ymax, double xmin, double ymin,
                      double scale) {
  PlaceWaitingLabels();
  if (scale != 0 && std::isfinite(scale)) {
    Scale = scale;
  } else {
    Scale = std::max((ymax - ymin) / w, (xmax - xmin) / h);
    // A world window of no extent (or an area of none) has no fitting
    // scale; any one centres the window, so take one metre per unit.
    if (!(Scale > 0) || !std::isfinite(Scale)) Scale = 1;
  }
  OffX = (w - (ymax - ymin) / Scale) * 0.5 + orgX;
  OffY = (h - (xmax - xmin) / Scale) * 0.5 + orgY;
  GridCols = w / 10;
  GridRows = h / 10;
  OrgX = orgX;
  OrgY = orgY;
  Xmax = xmax;
  Ymax = ymax;
  Xmin = xmin;
  Ymin = ymin;
  cells_.clear();
  cells_.shrink_to_fit();
  marks_->Clear();
  Grid = nullptr;
  if (GridCols <= 0 || GridRows <= 0 || int64_t(GridCols) * GridRows > kMaxCells) {
    GridCols = GridRows = 0;
    return 0;
  }
  try {
    cells_.assign(size_t(GridCols) * size_t(GridRows), 0);
  } catch (const std::bad_alloc&) {
    GridCols = GridRows = 0;
    return 0;
  }
  Grid = cells_.data();
  return 1;
}

TPoint TGoodTextDC::ToDevice(double X, double Y) const {
  return {Trunc((Y - Ymin) / Scale + OffX), Trunc(-((Xmax - X) / Scale + OffY))};
}

void TGoodTextDC::CursorTo(int x, int y) {
  GridCol = int((int64_t(x) - OrgX) / 10);
  GridRow = int((int64_t(y) + OrgY) / 10);
}

TPoint TGoodTextDC::MoveTo(int x, int y) {
  CursorTo(x, y);
  return TSharedDC::MoveTo(x, y);
}

int TGoodTextDC::MoveTo(double X, double Y) {
  TPoint p = ToDevice(X, Y);
  MoveTo(p.x, p.y);
  return 1;
}

int TGoodTextDC::LineTo(int x, int y, int draw) {
  TPoint pen = GetCurrentPosition();
  int64_t col = GridCol, row = GridRow;
  if (trial_ && Grid)
    trialLog_.push_back(Mix(Mix(Mix(Mix(Mix(uint64_t(col)) ^ uint64_t(row)) ^ uint64_t((int64_t(x) - pen.x) / 10)) ^
                                uint64_t((int64_t(y) - pen.y) / 10)) ^
                            uint64_t(marking_)));
  WalkCells(col, row, (int64_t(x) - pen.x) / 10, (int64_t(y) - pen.y) / 10, [this](int64_t c, int64_t r) {
    if (Grid && Usable(c, r)) Grid[Index(c, r)] = std::max(Grid[Index(c, r)], marking_);
    return true;
  });
  GridCol = int(col);
  GridRow = int(row);
  if (draw && trial_) TSharedDC::MoveTo(x, y);
  else if (draw) TSharedDC::LineTo(x, y);
  return 1;
}

void TGoodTextDC::DoubleLine(int x, int y) {
  TPoint p = GetCurrentPosition();
  double a = x == p.x ? -M_PI / 2 : -std::atan(double(y - p.y) / double(x - p.x));
  int ox = Trunc(5 * std::sin(a)), oy = Trunc(5 * std::cos(a));
  MoveTo(p.x + ox, p.y + oy);
  LineTo(x + ox, y + oy, 1);
  MoveTo(p.x - ox, p.y - oy);
  LineTo(x - ox, y - oy, 1);
  MoveTo(x, y);
}

void TGoodTextDC::LineTo(double X, double Y, int twin) {
  const TPoint from = GetCurrentPosition(), p = ToDevice(X, Y);
  if (twin) DoubleLine(p.x, p.y);
  else LineTo(p.x, p.y, 1);
  marks_->Side(from.x, from.y, p.x, p.y);
}

void TGoodTextDC::FrameTo(int x, int y) {
  const TPoint from = GetCurrentPosition();
  TSharedDC::LineTo(x, y);
  CursorTo(x, y);
  marks_->Frame(from.x, from.y, x, y);
}

int TGoodTextDC::TwiceLineTo(int x, int y, int type) {
  switch (type) {
    case 2:
      DoubleLine(x, y);
      return 1;
    case 3: {
      SelectObject(TPen(TColor(0, 0, 0), 1, PS_DASH));
      DoubleLine(x, y);
      RestorePen();
      return 1;
    }
    case 1: {
      TPoint p = GetCurrentPosition();
      int mx = int((int64_t(p.x) + x) / 2), my = int((int64_t(p.y) + y) / 2);
      TwiceLineTo(mx, my, 2);
      TwiceLineTo(x, y, 3);
      return 1;
    }
    default:
      return 0;
  }
}

int TGoodTextDC::PointSign(double X, double Y, int type) {
  TPoint p = ToDevice(X, Y);
  return PointSign(p.x, p.y, type);
}

int TGoodTextDC::PointSign(int x, int y, int type) {
  // A point's sign is a mark; the plain cross of the coordinate grid (6) is
  // a line, as the sides are.
  const int32_t before = marking_;
  if (type != 6) marking_ = kMark;
  const int drawn = Sign(x, y, type);
  marking_ = before;
  // How far each sign reaches from its point.
  static constexpr int kReach[6] = {9, 9, 15, 6, 19, 26};
  if (type >= 0 && type < 6) marks_->Sign(x, y, kReach[type]);
  return drawn;
}

int TGoodTextDC::Sign(int x, int y, int type) {
  switch (type) {
    case 0:
      MoveTo(x, y - 8);
      LineTo(x - 7, y + 5, 1);
      LineTo(x + 7, y + 5, 1);
      LineTo(x, y - 8, 1);
      MoveTo(x, y);
      return 1;
    case 1:
      MoveTo(x, y + 5);
      LineTo(x - 7, y - 8, 1);
      LineTo(x + 7, y - 8, 1);
      LineTo(x, y + 5, 1);
      MoveTo(x, y);
      return 1;
    case 2:
      MoveTo(x - 10, y - 10);
      LineTo(x - 10, y + 10, 1);
      LineTo(x + 10, y + 10, 1);
      LineTo(x + 10, y - 10, 1);
      LineTo(x - 10, y - 10, 1);
      return Ellipse(x - 5, y - 5, x + 5, y + 5) ? 1 : 0;
    case 3:
      MoveTo(x - 5, y);
      LineTo(x + 5, y, 0);
      LineTo(x, y - 5, 0);
      LineTo(x, y + 5, 0);
      MoveTo(x, y);
      return Ellipse(x - 5, y - 5, x + 5, y + 5) ? 1 : 0;
    case 4:
      MoveTo(x - 10, y);
      LineTo(x + 10, y, 0);
      LineTo(x, y - 10, 0);
      LineTo(x, y + 10, 0);
      MoveTo(x, y);
      Ellipse(x - 10, y - 10, x + 10, y + 10);
      MoveTo(x, y - 10);
      LineTo(x, y - 18, 1);
      MoveTo(x, y + 10);
      LineTo(x, y + 18, 1);
      MoveTo(x - 10, y);
      LineTo(x - 18, y, 1);
      MoveTo(x + 10, y);
      LineTo(x + 18, y, 1);
      return Ellipse(x - 5, y - 5, x + 5, y + 5) ? 1 : 0;
    case 5:
      MoveTo(x - 25, y);
      LineTo(x + 25, y, 1);
      MoveTo(x, y - 25);
      LineTo(x, y + 25, 1);
      MoveTo(x, y);
      Ellipse(x - 5, y - 5, x + 5, y + 5);
      return 1;
    case 6:
      MoveTo(x - 50, y);
      LineTo(x + 50, y, 1);
      MoveTo(x, y - 50);
      LineTo(x, y + 50, 1);
      MoveTo(x, y);
      return 1;
    default:
      return -1;
  }
}

void TGoodTextDC::MarkArc(double xc, double yc, double r, double from, double span) {
  if (!Grid || !std::isfinite(xc) || !std::isfinite(yc) || !std::isfinite(r) || !std::isfinite(from) ||
      !std::isfinite(span))
    return;
  if (trial_) {
    uint64_t h = Mix(uint64_t(marking_));
    for (double v : {xc, yc, r, from, span}) {
      uint64_t b = 0;
      std::memcpy(&b, &v, sizeof b);
      h = Mix(h ^ b);
    }
    trialLog_.push_back(h);
  }
  // A mark every half cell or closer along the arc, so that a long arc
  // leaves no free cell between its marks.
  const double steps = std::clamp(std::ceil(std::fabs(r * span) / 5), 100.0, 20000.0);
  const int n = int(steps);
  for (int k = 0; k <= n; ++k) {
    const double t = from + k * span / n;
    const double col = std::trunc((xc + r * std::sin(t) - OrgX) / 10);
    const double row = std::trunc((yc - r * std::cos(t) + OrgY) / 10);
    if (col > 0 && col < GridCols && row < 0 && row > -GridRows) {
      int32_t& cell = Grid[Index(int64_t(col), int64_t(row))];
      cell = std::max(cell, marking_);
    }
  }
}

int TGoodTextDC::DrawArc(double Xc, double Yc, double R, double a1, double a2) {
  const double xc = (Yc - Ymin) / Scale + OffX, yc = -((Xmax - Xc) / Scale + OffY), r = R / Scale;
  // The page turns counter-clockwise from a1 to a2, towards larger angles.
  double span = std::fmod(a2 - a1, 2 * M_PI);
  if (span < 0) span += 2 * M_PI;
  if (!(span > 0)) {
    // Equal radials: the whole circle, as the device draws them.
    MarkArc(xc, yc, r, a1, 2 * M_PI);
    TPoint c = ToDevice(Xc, Yc);
    int ri = Trunc(r);
    TPoint s(Trunc(xc + r * std::sin(a1)), Trunc(yc - r * std::cos(a1)));
    return Arc(TRect(c.x - ri, c.y + ri, c.x + ri, c.y - ri), s, s) ? 1 : 0;
  }
  MarkArc(xc, yc, r, a1, span);
  auto x = [&](double t) { return xc + r * std::sin(t); };
  auto y = [&](double t) { return yc - r * std::cos(t); };
  const double mid = a1 + span / 2;
  return ArcThrough(x(a1), y(a1), x(mid), y(mid), x(a2), y(a2)) ? 1 : 0;
}

int TGoodTextDC::DrawArc1(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  double Xc = 0, Yc = 0;
  if (!ArcCenter(X1, Y1, X2, Y2, X3, Y3, Xc, Yc)) {
    // No circle through the three points: the two sides instead.
    MoveTo(X1, Y1);
    LineTo(X2, Y2, 0);
    LineTo(X3, Y3, 0);
    return 1;
  }
  double R = ArcRadius(X1, Y1, X2, Y2, X3, Y3);
  double d1 = DirUgol(Xc, Yc, X1, Y1);
  double t1 = M_PI - AngleInMinusPIPI(d1);
  double t3 = M_PI - AngleInMinusPIPI(DirUgol(Xc, Yc, X3, Y3));
  double d2 = NormUgolRad(DirUgol(Xc, Yc, X2, Y2) - d1);
  double d3 = NormUgolRad(DirUgol(Xc, Yc, X3, Y3) - d1);
  // The cells of the arc that runs through the middle point; the arc itself
  // from the three points' own places on the page, so that it ends on them
  // however large its radius.
  const double from = d3 >= d2 ? t3 : t1, to = d3 >= d2 ? t1 : t3;
  double span = std::fmod(to - from, 2 * M_PI);
  if (span < 0) span += 2 * M_PI;
  MarkArc((Yc - Ymin) / Scale + OffX, -((Xmax - Xc) / Scale + OffY), R / Scale, from, span);
  auto x = [&](double Y) { return (Y - Ymin) / Scale + OffX; };
  auto y = [&](double X) { return -((Xmax - X) / Scale + OffY); };
  return ArcThrough(x(Y1), y(X1), x(Y2), y(X2), x(Y3), y(X3)) ? 1 : 0;
}
