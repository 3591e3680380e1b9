#include "goodtextdc.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "cellwalk.h"
#include "profile.h"
#include "trigon.h"

namespace {

// A grid larger than this (a drawing area of 64 m x 64 m) is not made.
constexpr int64_t kMaxCells = int64_t(6400) * 6400;

}  // namespace

TGoodTextDC::TGoodTextDC(TDC& dc) : TSharedDC(dc) {
  RotateText = GetPrivateProfileInt("config", "RotateText", 0, "orvena.ini");
  // The page takes the selected font in its own sense of turning.
  TSharedDC::Target().SelectObject(Turned(CurrentFont().lfEscapement, CurrentFont().lfUnderline != 0));
}

TGoodTextDC::~TGoodTextDC() = default;

void TGoodTextDC::SelectObject(const TFont& font) {
  TDC::SelectObject(font);
  LOGFONT lf = font.GetObject();
  lf.lfEscapement = -lf.lfEscapement;
  Target().SelectObject(TFont(lf));
}

TFont TGoodTextDC::Turned(int escapement, bool underline) const {
  LOGFONT lf = CurrentFont();
  lf.lfEscapement = escapement;
  if (underline) lf.lfUnderline = 1;
  return TFont(lf);
}

int TGoodTextDC::Init(int w, int h, int orgX, int orgY, double xmax, double ymax, double xmin, double ymin,
                      double scale) {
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
  WalkCells(col, row, (int64_t(x) - pen.x) / 10, (int64_t(y) - pen.y) / 10, [this](int64_t c, int64_t r) {
    if (Grid && Usable(c, r)) Grid[Index(c, r)] = 1;
    return true;
  });
  GridCol = int(col);
  GridRow = int(row);
  if (draw) TSharedDC::LineTo(x, y);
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
  TPoint p = ToDevice(X, Y);
  if (twin) DoubleLine(p.x, p.y);
  else LineTo(p.x, p.y, 1);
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

int TGoodTextDC::DrawArc(double Xc, double Yc, double R, double a1, double a2) {
  TPoint c = ToDevice(Xc, Yc);
  int r = Trunc(R / Scale);
  double lo = std::min(a1, a2), hi = std::max(a1, a2);
  if (Grid) {
    for (int k = 0; k <= 100; ++k) {
      double t = lo + k * (hi - lo) / 100;
      int64_t col = Trunc((c.x + r * std::sin(t) - OrgX) / 10);
      int64_t row = Trunc((c.y - r * std::cos(t) + OrgY) / 10);
      if (Usable(col, row)) Grid[Index(col, row)] = 1;
    }
  }
  TPoint s(Trunc(c.x + r * std::sin(a1)), Trunc(c.y - r * std::cos(a1)));
  TPoint e(Trunc(c.x + r * std::sin(a2)), Trunc(c.y - r * std::cos(a2)));
  return Arc(TRect(c.x - r, c.y + r, c.x + r, c.y - r), s, e) ? 1 : 0;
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
  return d3 >= d2 ? DrawArc(Xc, Yc, R, t3, t1) : DrawArc(Xc, Yc, R, t1, t3);
}
