// The plan printed at a scale: the area cut into sheets of five sixths of the
// printable area, each with a 10 mm margin at the left and the top, corner
// crosses, crosses of a 10 cm grid, the order code, the scale and the plane
// coordinates and map-sheet number of its top-left corner. The plan is drawn
// inside the frame of the corner crosses only; the sheet's texts stand
// outside it (the order code and the corner in the top margin). A sheet is
// printed when a point other than a source point counts for it (in its
// frame or its margins) or a line of the survey crosses its frame where no
// other printed sheet shows that part of it, so that every side of a parcel
// or building and every measured traverse side lies on a printed sheet: a
// traverse's first and last sides, from and to its source stations,
// included. A leg between two source points (an
// orientation direction, perhaps kilometres long) makes no sheet of its
// own: it is drawn on the sheets printed anyway.
//
// Page positions: u to the right of the printable area's left edge and v
// below its top edge, in 0.1 mm; a plane point (X, Y) of a sheet whose
// top-left corner is (X0, Y0) lies at u = trunc((Y - Y0) / l + 100),
// v = trunc((X0 - X) / l + 100) and is drawn at (u, -v).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "config.h"
#include "angle.h"
#include "datatable.h"
#include "paintwnd.h"
#include "printframe.h"
#include "sheetchoice.h"
#include "trigon.h"
#include "workinfo.h"

namespace {

// Plane coordinates of a print area are held within this many metres of the
// origin, so that every integer of the sheet arithmetic is defined.
constexpr double kAreaLimit = 1e9;
// The scales "Авто" can reach.
constexpr int kMinScale = 10;
constexpr int kMaxScale = 100000000;

// An edge of the print area in whole metres, rounded outwards (`up` for the
// northern and eastern edges), so that the points on the area's edges lie
// inside the frames of its sheets.
int AreaValue(double v, bool up) {
  if (std::isnan(v)) return 0;
  v = std::clamp(v, -kAreaLimit, kAreaLimit);
  return static_cast<int>(up ? std::ceil(v) : std::floor(v));
}

// Five sixths of a printable size in millimetres, in 0.1 mm.
double FiveSixths(int millimetres) { return millimetres * 10 * 0.8333333333333334; }

// The sheet arithmetic of one print.
struct TSheets {
  long long W = 0, H = 0;   // right and bottom edges of the map area
  double l = 0;             // metres of the plane per 0.1 mm of paper
  long long m = 0;          // grid step, metres
  long long Ylo = 0, Yhi = 0, Xlo = 0, Xhi = 0;
  long long Ncol = 0, Nrow = 0;
  long long A = 0, B = 0;   // the shift from one column, one row to the next
  long long Xtop = 0, Yleft = 0;

  long long X0(long long row) const { return Xtop - row * B; }
  long long Y0(long long column) const { return Yleft + column * A; }
  // The page position of a plane value when it passes the sheet's bounds
  // test (0 < u < W + 100, 0 < v < H + 100).
  bool U(double y, long long y0, int& u) const { return Fit((y - double(y0)) / l + 100, W, u); }
  bool V(double x, long long x0, int& v) const { return Fit((double(x0) - x) / l + 100, H, v); }

  // The columns (rows) whose bounds test a position may pass: the shifts
  // are whole metres, so column c begins at Yleft + c × A and row r at
  // Xtop - r × B.
  std::pair<long long, long long> Columns(double y) const {
    double d = y - double(Yleft);
    return Candidates(d - double(W) * l, d + 99 * l, 0, double(A), Ncol);
  }
  std::pair<long long, long long> Rows(double x) const {
    double d = double(Xtop) - x;
    return Candidates(d - double(H) * l, d + 99 * l, 0, double(B), Nrow);
  }

  // Whether a page position lies inside the sheet's frame (the map area
  // from 100 to W and from 100 to H), where alone the plan is drawn.
  bool InFrame(int u, int v) const { return u >= 100 && u <= W && v >= 100 && v <= H; }

  // Indexes k of origin + k × step that may lie in [from, to] (one more on
  // each side), within [0, count); empty when first > second.
  static std::pair<long long, long long> Candidates(double from, double to, double origin, double step,
                                                    long long count) {
    double lo = std::floor((from - origin) / step) - 1, hi = std::floor((to - origin) / step) + 1;
    if (!(hi >= 0) || !(lo <= double(count - 1))) return {1, 0};
    return {static_cast<long long>(std::max(lo, 0.0)), static_cast<long long>(std::min(hi, double(count - 1)))};
  }

 private:
  static bool Fit(double t, long long edge, int& out) {
    if (!(t >= 1 && t < double(edge + 100))) return false;
    out = static_cast<int>(t);
    return true;
  }
};

// The number of steps of `step` metres whose last one starts at least
// `distance` metres from the first.
long long Reach(double distance, long long step) {
  return distance > 0 ? static_cast<long long>(std::ceil(distance / double(step))) + 1 : 1;
}

void Cross(TDC& dc, int u, int v, int arm) {
  dc.MoveTo(u - arm, -v);
  dc.LineTo(u + arm, -v);
  dc.MoveTo(u, -v - arm);
  dc.LineTo(u, -v + arm);
}

void CentredText(TDC& dc, const char* text, int top, int bottom) {
  TRect box(TPrintFrame::LeftEdge, top, TPrintFrame::RightEdge, bottom);
  dc.DrawText(text, -1, box, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
}

// A page that draws nothing and keeps the lines drawn on it (arcs as short
// chords along them), in page positions (u, v) with v down.
class TLineCollector : public TDC {
 public:
  struct Segment {
    double u1, v1, u2, v2;
  };
  std::vector<Segment> Segments;

  bool LineTo(int x, int y) override {
    const TPoint from = TDC::MoveTo(x, y);
    Segments.push_back({double(from.x), -double(from.y), double(x), -double(y)});
    return true;
  }
  bool Polyline(const TPoint* points, int count) override {
    for (int i = 1; i < count; ++i)
      Segments.push_back({double(points[i - 1].x), -double(points[i - 1].y), double(points[i].x), -double(points[i].y)});
    return true;
  }
  bool ArcThrough(double x1, double y1, double x2, double y2, double x3, double y3) override {
    double xc = 0, yc = 0;
    if (!ArcCenter(x1, y1, x2, y2, x3, y3, xc, yc)) {
      Segments.push_back({x1, -y1, x2, -y2});
      Segments.push_back({x2, -y2, x3, -y3});
      return true;
    }
    // Angles about the centre, the sweep from the first point through the
    // second to the third.
    const double r = std::hypot(x1 - xc, y1 - yc), a1 = std::atan2(y1 - yc, x1 - xc);
    auto turn = [](double a) { return a - 2 * M_PI * std::floor(a / (2 * M_PI)); };
    const double to3 = turn(std::atan2(y3 - yc, x3 - xc) - a1), to2 = turn(std::atan2(y2 - yc, x2 - xc) - a1);
    const double sweep = to2 <= to3 ? to3 : to3 - 2 * M_PI;
    constexpr int kPieces = 64;
    double pu = x1, pv = -y1;
    for (int k = 1; k <= kPieces; ++k) {
      const double a = a1 + sweep * k / kPieces;
      const double u = k == kPieces ? x3 : xc + r * std::cos(a), v = k == kPieces ? -y3 : -(yc + r * std::sin(a));
      Segments.push_back({pu, pv, u, v});
      pu = u;
      pv = v;
    }
    return true;
  }
  bool TextOut(int, int, const char*, int) override { return true; }
  int DrawText(const char*, int, TRect&, uint) override { return 0; }
};

// The share of a line from p along d (page units) between two values of
// one page coordinate, narrowing [t0, t1]; whether any is left.
bool Clip(double p, double d, double lo, double hi, double& t0, double& t1) {
  if (d == 0) return p >= lo && p <= hi;
  double ta = (lo - p) / d, tb = (hi - p) / d;
  if (ta > tb) std::swap(ta, tb);
  t0 = std::max(t0, ta);
  t1 = std::min(t1, tb);
  return t0 <= t1;
}

// Each line's stretches over the sheets' frames, as shares of the line.
std::vector<TPlanLine> LinePieces(const std::vector<TLineCollector::Segment>& segments, const TSheets& s) {
  const double a = double(s.A) / s.l, b = double(s.B) / s.l;  // one column, one row on the page
  std::vector<TPlanLine> lines;
  for (const TLineCollector::Segment& g : segments) {
    if (!std::isfinite(g.u1) || !std::isfinite(g.v1) || !std::isfinite(g.u2) || !std::isfinite(g.v2)) continue;
    const double du = g.u2 - g.u1, dv = g.v2 - g.v1, length = std::hypot(du, dv);
    if (!(length > 0)) continue;
    TPlanLine line{{}, 0.01 / length};  // a thousandth of a millimetre
    auto [c0, c1] = TSheets::Candidates(std::min(g.u1, g.u2) - double(s.W), std::max(g.u1, g.u2) - 100, 0, a, s.Ncol);
    for (long long c = c0; c <= c1; ++c) {
      double t0 = 0, t1 = 1;
      if (!Clip(g.u1, du, 100 + double(c) * a, double(s.W) + double(c) * a, t0, t1)) continue;
      const double va = g.v1 + t0 * dv, vb = g.v1 + t1 * dv;
      auto [r0, r1] = TSheets::Candidates(std::min(va, vb) - double(s.H), std::max(va, vb) - 100, 0, b, s.Nrow);
      for (long long r = r0; r <= r1; ++r) {
        double r0t = t0, r1t = t1;
        if (Clip(g.v1, dv, 100 + double(r) * b, double(s.H) + double(r) * b, r0t, r1t))
          line.pieces.push_back({{c, r}, r0t, r1t});
      }
    }
    if (!line.pieces.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

// Whether an axis-parallel arm from (u1, v1) to (u2, v2) crosses the box.
bool Crosses(int u1, int v1, int u2, int v2, const TRect& box) {
  return std::max(u1, u2) >= box.left && std::min(u1, u2) <= box.right && std::max(v1, v2) >= box.top &&
         std::min(v1, v2) <= box.bottom;
}

}  // namespace

int TPlanPrintOptions::Denominator() const {
  const uint32 on[6] = {Scale200, Scale500, Scale1000, Scale2000, Scale5000, Scale10000};
  const int scale[6] = {200, 500, 1000, 2000, 5000, 10000};
  for (int i = 0; i < 6; ++i)
    if (on[i]) return scale[i];
  return 500;
}

void TPaintWindow::CmPrint() {
  TDC* dc = Host.BeginPrint("План");
  if (!dc) return;
  // A work without points has no plan: nothing to choose.
  if (IsEmptyBase()) {
    Host.EndPrint(*dc, "Нечего печатать: в работе нет точек.");
    return;
  }
  PrintOptions = TPlanPrintOptions{};
  if (Host.RunPrintDialog(this, PrintOptions) != IDOK) {
    Host.EndPrint(*dc, nullptr);
    return;
  }
  int xTop = 0, xBottom = 0, yLeft = 0, yRight = 0;
  if (PrintOptions.Screen) {
    TRect c = GetClientRect();
    TPlanView v = View();
    xTop = AreaValue(v.X0 - v.OffsetX, true);
    xBottom = AreaValue(v.X0 - v.OffsetX - c.Height() * v.Scale, false);
    yLeft = AreaValue(v.Y0 + v.OffsetY, false);
    yRight = AreaValue(v.Y0 + v.OffsetY + c.Width() * v.Scale, true);
  } else {
    xTop = AreaValue(Base.MaxX, true);
    xBottom = AreaValue(Base.MinX, false);
    yLeft = AreaValue(Base.MinY, false);
    yRight = AreaValue(Base.MaxY, true);
  }
  int scale = PrintOptions.Denominator();
  if (PrintOptions.Auto) {
    // The area on one sheet, never closer than 1 : 10 (an area of a few
    // metres, or of none, would leave no grid step).
    double fit = std::max((double(yRight) - yLeft) / FiveSixths(dc->GetDeviceCaps(HORZSIZE)),
                          (double(xTop) - xBottom) / FiveSixths(dc->GetDeviceCaps(VERTSIZE))) *
                 10000;
    scale = fit >= kMaxScale ? kMaxScale : fit >= kMinScale ? static_cast<int>(fit) : kMinScale;
  }
  PrintPlan(*dc, scale, xTop, xBottom, yRight, yLeft);
  // Source points are not printed: an area with no other point has no sheet.
  Host.EndPrint(*dc, "Нечего печатать: в области печати нет точек, кроме исходных пунктов.");
}

void TPaintWindow::DrawLinesOnSheet(TDC& dc, double x0, double y0, double l, bool betweenSourcePoints) {
  if (PrintOptions.Contours) {
    int objects = Host.ObjectCount();
    for (int i = 0; i < objects; ++i) {
      if (PlanLayerShown(6)) Host.DrawParcelsOnSheet(i, dc, x0, y0, l);
      if (PlanLayerShown(5)) Host.DrawHousesOnSheet(i, dc, x0, y0, l);
    }
  }
  if (PrintOptions.Hods && PlanLayerShown(4)) Host.DrawHodsOnSheet(dc, x0, y0, l, betweenSourcePoints);
}

void TPaintWindow::PrintPlan(TDC& dc, int scale, int xTop, int xBottom, int yRight, int yLeft) {
  if (IsEmptyBase() || scale < kMinScale) return;
  TSheets s;
  s.W = static_cast<long long>(FiveSixths(dc.GetDeviceCaps(HORZSIZE)));
  s.H = static_cast<long long>(FiveSixths(dc.GetDeviceCaps(VERTSIZE)));
  if (s.W <= 100 || s.H <= 100) return;  // no room for a map
  s.l = scale * 0.0001;
  s.m = scale / 10;
  s.Xtop = xTop;
  s.Yleft = yLeft;
  s.Ylo = (yLeft / s.m) * s.m;
  s.Yhi = (yRight / s.m + 1) * s.m;
  s.Xlo = (xBottom / s.m) * s.m;
  s.Xhi = (xTop / s.m + 1) * s.m;
  s.Ncol = static_cast<long long>(std::floor(double(s.Yhi - s.Ylo) / double(s.W - 100) / s.l)) + 1;
  s.Nrow = static_cast<long long>(std::floor(double(s.Xhi - s.Xlo) / double(s.H - 100) / s.l)) + 1;
  s.A = static_cast<long long>((s.W - 100) * s.l);
  s.B = static_cast<long long>((s.H - 100) * s.l);
  // A map area narrower than a metre of the plane would never move on.
  if (s.A < 1 || s.B < 1 || s.Ncol < 1 || s.Nrow < 1) return;
  // The sheets move on by whole metres, a little less than a map area: over
  // many sheets the count above falls short of the area's far edges, so
  // columns and rows are added until the last ones reach them.
  s.Ncol = std::max(s.Ncol, Reach(double(s.Yhi - yLeft) - double(s.W - 100) * s.l, s.A));
  s.Nrow = std::max(s.Nrow, Reach(double(xTop - s.Xlo) - double(s.H - 100) * s.l, s.B));

  // The sheets that points fall on, in the order of printing (column by
  // column from the west, each from the north), with their points in the
  // base's order; sheets without one make no page.
  std::map<std::pair<long long, long long>, std::vector<int>> sheets;
  for (int i = 0; i < Base.Count; ++i) {
    const TDataPoint& p = Base.Points[i];
    if (p.Kind == pkSource || !std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
    auto [c0, c1] = s.Columns(p.Y);
    auto [r0, r1] = s.Rows(p.X);
    int u, v;
    for (long long c = c0; c <= c1; ++c)
      if (s.U(p.Y, s.Y0(c), u))
        for (long long r = r0; r <= r1; ++r)
          if (s.V(p.X, s.X0(r), v)) sheets[{c, r}].push_back(i);
  }
  // A sheet is printed for a line of the survey too, even with no point on
  // it, where some part of the line lies on no other printed sheet: no part
  // of a parcel, building or traverse leg inside the area is left off the
  // paper, and no sheet shows only what its neighbours show already (the
  // frames overlap by the part of a metre that the whole-metre steps leave).
  // The legs between two source points are not asked for here.
  {
    TLineCollector lines;
    lines.SetMapMode(MM_LOMETRIC);
    DrawLinesOnSheet(lines, double(s.Xtop), double(s.Yleft), s.l, false);
    std::set<TSheetKey> withPoints;
    for (const auto& sheet : sheets) withPoints.insert(sheet.first);
    for (const TSheetKey& k : SheetsForLines(LinePieces(lines.Segments, s), withPoints)) sheets[k];
  }

  const int W = static_cast<int>(s.W), H = static_cast<int>(s.H);
  TFont font = PrintFontOf(4);
  TPen pen(TColor(0, 0, 0), 3);
  for (const auto& [sheet, points] : sheets) {
    const long long x0 = s.X0(sheet.second), y0 = s.Y0(sheet.first);
    dc.StartPage();
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(font);
    dc.SelectObject(pen);
    dc.SetBkMode(TRANSPARENT);

    // The plan stays inside the frame: what lies beyond it is drawn on the
    // neighbouring sheet, and the sheet's texts stand outside it.
    const int unclipped = dc.SaveDC();
    dc.IntersectClipRect(TRect(100, -100, W, -H));
    std::vector<TRect> names;  // page positions (u, v), v down
    for (int i : points) {
      const TDataPoint& p = Base.Points[i];
      int u = 0, v = 0;
      s.U(p.Y, y0, u);
      s.V(p.X, x0, v);
      // A point in the margins counts for the sheet; it is drawn, with its
      // whole name, on the sheet whose frame holds it.
      if (!s.InFrame(u, v)) continue;
      dc.Ellipse(u - 2, -(v - 2), u + 2, -(v + 2));
      if (!PrintOptions.Names) continue;
      // A name that would cross the frame's right or bottom side stands to
      // the left of its point or above it instead.
      const TSize size = dc.GetTextExtent(p.Name);
      const int x = u + size.cx > W ? std::max(100, u - size.cx) : u;
      const int y = v + size.cy > H ? std::max(100, v - size.cy) : v;
      dc.TextOut(x, -y, p.Name);
      names.emplace_back(x, y, x + size.cx, y + size.cy);
    }
    DrawLinesOnSheet(dc, double(x0), double(y0), s.l);

    // The grid nodes that fall on the sheet.
    const double dx = double(x0), dy = double(y0);
    auto [gx0, gx1] = TSheets::Candidates(dx - double(H) * s.l, dx + 99 * s.l, double(s.Xlo), double(s.m),
                                          (s.Xhi - s.Xlo) / s.m + 1);
    auto [gy0, gy1] = TSheets::Candidates(dy - 99 * s.l, dy + double(W) * s.l, double(s.Ylo), double(s.m),
                                          (s.Yhi - s.Ylo) / s.m + 1);
    for (long long kx = gx0; kx <= gx1; ++kx) {
      int v;
      if (!s.V(double(s.Xlo + kx * s.m), x0, v)) continue;
      for (long long ky = gy0; ky <= gy1; ++ky) {
        int u;
        if (!s.U(double(s.Ylo + ky * s.m), y0, u)) continue;
        // Only whole crosses inside the frame, and none through a name.
        if (u - 50 < 100 || u + 50 > W || v - 50 < 100 || v + 50 > H) continue;
        if (std::any_of(names.begin(), names.end(), [&](const TRect& n) {
              return Crosses(u - 50, v, u + 50, v, n) || Crosses(u, v - 50, u, v + 50, n);
            }))
          continue;
        Cross(dc, u, v, 50);
      }
    }
    dc.RestoreDC(unclipped);

    for (auto [u, v] : {std::pair{100, 100}, {W, 100}, {100, H}, {W, H}}) Cross(dc, u, v, 100);
    // The order code and the corner's coordinates above the frame, in the
    // sheet's top margin; the scale below it.
    CentredText(dc, WorkInfo.OrderCode, 0, -50);
    char text[255];
    std::snprintf(text, sizeof text, "Масштаб 1 : %d", scale);
    CentredText(dc, text, -2550, -2600);
    const std::string corner = FormatText("Координаты левого верхнего угла X = %.2f Y = %.2f %s", double(x0),
                                          double(y0), SheetText(SheetNumberOf(double(x0), double(y0))).c_str());
    CentredText(dc, corner.c_str(), -50, -100);
    dc.RestorePen();
    dc.RestoreFont();
    dc.EndPage();
  }
}
