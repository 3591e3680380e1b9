/*
 * Turns mouse events on the plan window into zooming, point information, line drawing and
 * measuring. The drag, zoom box and line tools draw by inverting pixels, so the same shape drawn a
 * second time vanishes; each keeps the last drawn coordinates and a flag telling whether the shape
 * is on screen. Pixel x runs with plane Y (east) and pixel y against plane X (north), with Scale
 * in metres per pixel. The tools reach the window, its view and its status text through Owner.
 */
#include "paintinstruments.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "angle.h"
#include "paintwnd.h"

namespace {
void InvertedLine(TPaintWindow& w, TPoint a, TPoint b) {
  TClientDC dc(w);
  dc.SetROP2(R2_NOT);
  dc.MoveTo(a.x, a.y);
  dc.LineTo(b.x, b.y);
}

// The caller's context gets its drawing mode back, since it may go on drawing with it. The first
// corner is repeated as the fifth point to close the outline.
void InvertedOutline(TDC& dc, int l, int t, int r, int b) {
  const int old = dc.SetROP2(R2_NOT);
  TPoint outline[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
  dc.Polyline(outline, 5);
  dc.SetROP2(old);
}

void InvertedOutline(TPaintWindow& w, int l, int t, int r, int b) {
  TClientDC dc(w);
  InvertedOutline(dc, l, t, r, b);
}
}  // namespace

TPaintInstruments::~TPaintInstruments() {
  if (Command && Owner) Owner->Host.ReleaseButton(Command);
}

void TPaintInstruments::MouseMove(uint, const TPoint& point) { Owner->ShowCursorText(point); }

void TPaintInstruments::DrawBox() {
  InvertedOutline(*Owner, CentreX - HalfWidth, CentreY - HalfHeight, CentreX + HalfWidth, CentreY + HalfHeight);
}

void TPaintInstruments::DrawBox(TDC& dc) {
  InvertedOutline(dc, CentreX - HalfWidth, CentreY - HalfHeight, CentreX + HalfWidth, CentreY + HalfHeight);
}

// ------------------------------------------------------------ drag zoom

void FreeMouse::LButtonDown(uint, const TPoint& point) {
  // State is 1 after the press and 2 once the mouse has moved, so a plain click zooms nowhere.
  // phase_ is 1 while no rectangle is on screen and 2 while one is.
  State = 1;
  press_ = point;
  const TPlanView v = Owner->View();
  // The corner is kept in pixels from the plan's origin, not the window's. With OffsetY 50 and
  // Scale 0.5, x = 120 is stored as 220, and DrawRect takes the same 100 off again.
  anchor_ = TPoint(static_cast<int>(point.x + v.OffsetY / v.Scale), static_cast<int>(point.y + v.OffsetX / v.Scale));
  phase_ = 1;
}

void FreeMouse::DrawRect() {
  const TPlanView v = Owner->View();
  int dx = static_cast<int>(v.OffsetY / v.Scale), dy = static_cast<int>(v.OffsetX / v.Scale);
  InvertedOutline(*Owner, anchor_.x - dx, anchor_.y - dy, corner_.x - dx, corner_.y - dy);
}

void FreeMouse::MouseMove(uint modKeys, const TPoint& point) {
  if (State == 1) State = 2;
  if (State != 0 && phase_ != 0) {
    // The old rectangle must go before corner_ changes, as only the same corners erase it; in
    // phase 1 there is nothing to erase.
    if (phase_ == 2)
      DrawRect();
    else
      phase_ = 2;
    const TPlanView v = Owner->View();
    corner_ = TPoint(static_cast<int>(point.x + v.OffsetY / v.Scale), static_cast<int>(point.y + v.OffsetX / v.Scale));
    DrawRect();
  }
  TPaintInstruments::MouseMove(modKeys, point);
}

// Off the plan the rectangle comes off the window; back over it with the
// button still down, the next move draws it again.
void FreeMouse::MouseLeave() {
  if (phase_ == 2) {
    DrawRect();
    phase_ = 1;
  }
}

// Only the rectangle the user sees is shown: a release away from the plan,
// where it is not drawn, zooms nowhere.
void FreeMouse::LButtonUp(uint, const TPoint& point) {
  if (State == 2 && phase_ == 2) {
    const TPlanView v = Owner->View();
    Owner->ZoomTo(v.PlaneX(press_.y), v.PlaneY(press_.x), v.PlaneX(point.y), v.PlaneY(point.x));
    phase_ = 0;
  }
  State = 0;
}

// The button comes up in any case; during a drag the tool stays current.
void FreeMouse::RButtonDown() { Owner->Host.ReleaseButton(Command); }

// ------------------------------------------------------------ zoom box

void TSizePlus::Start() {
  Shown = false;
  Owner->SetCursor(TWindow::CrossCursor);
  TRect c = Owner->GetClientRect();
  // Quarter sizes as half extents make the box half the window each way.
  HalfWidth = c.Width() / 4;
  HalfHeight = c.Height() / 4;
}

void TSizePlus::HideBox() {
  if (Shown) DrawBox();
  Shown = false;
}

void TSizePlus::MouseMove(uint modKeys, const TPoint& point) {
  if (Shown) DrawBox();
  CentreX = point.x;
  CentreY = point.y;
  DrawBox();
  Shown = true;
  TPaintInstruments::MouseMove(modKeys, point);
}

void TSizePlus::LButtonDown(uint, const TPoint& point) {
  // The box comes off while the old picture is still there, and its plane edges are worked out
  // before ZoomTo changes the view. With half sizes 200 by 150 and Scale 0.5 the new area is 200 m
  // wide and 150 m high.
  HideBox();
  const TPlanView v = Owner->View();
  double top = v.PlaneX(point.y - HalfHeight), left = v.PlaneY(point.x - HalfWidth);
  Owner->ZoomTo(top, left, top - 2 * HalfHeight * v.Scale, left + 2 * HalfWidth * v.Scale);
  // Pending painting is done now, so that the box is inverted over the new picture; painted over
  // later, it would be gone while Shown still said it was there.
  Owner->UpdateWindow();
  CentreX = point.x;
  CentreY = point.y;
  DrawBox();
  Shown = true;
}

void TSizePlus::RButtonDown() { HideBox(); }

// ------------------------------------------------------------ one-shot commands

void TSizeMinus::Execute() {
  TRect c = Owner->GetClientRect();
  int w = c.Width(), h = c.Height();
  const TPlanView v = Owner->View();
  double s = v.Scale;
  double top = v.PlaneX(0), left = v.PlaneY(0);
  // A quarter of the window is added on each side, so the area grows one and a half times: 800
  // pixels at Scale 0.5 show 400 m, and the new width is 100 + 400 + 100 = 600 m.
  Owner->ZoomTo(top + (h / 4) * s, left - (w / 4) * s, top - h * s - (h / 4) * s, left + w * s + (w / 4) * s);
}

void TRefreshPaint::Redraw() { Owner->Invalidate(true); }

// ------------------------------------------------------------ information

void TInfDlg::LButtonDown(uint, const TPoint& point) { Owner->ShowPointInfo(point); }

// ------------------------------------------------------------ line drawing

void TLineDraw::LButtonDown(uint, const TPoint& point) {
  State = 1;
  if (clicks_ == 0) {
    start_ = point;
    clicks_ = 1;
  } else {
    // Later clicks chain the segments: the next one starts where the last move drew to. Clearing
    // rubber_ makes the next move draw without erasing, which leaves the finished segment on
    // screen.
    start_ = end_;
    rubber_ = false;
  }
}

void TLineDraw::MouseMove(uint modKeys, const TPoint& point) {
  if (State != 5 && clicks_ == 1) {
    if (rubber_)
      InvertedLine(*Owner, start_, end_);
    else
      rubber_ = true;
    InvertedLine(*Owner, start_, point);
    end_ = point;
  }
  TPaintInstruments::MouseMove(modKeys, point);
}

void TLineDraw::RButtonDown() {
  if (State == 1) State = 0;
  Owner->Host.ReleaseButton(230);
}

// ------------------------------------------------------------ distance and direction

std::string MeasureText(const TPoint& p1, const TPoint& p2, double scale) {
  double s = std::sqrt(double(p1.x - p2.x) * (p1.x - p2.x) + double(p1.y - p2.y) * (p1.y - p2.y)) * scale;
  // Pixel y grows downward, so north is first minus second. The direction is counted clockwise
  // from north.
  double dN = p1.y - p2.y, dE = p2.x - p1.x;
  double degrees = 0, minutes = 0;
  if (dN != 0) {
    double a = std::atan(dE / dN) * 57.29577777778;
    // atan gives only -90 to 90 degrees, so the quadrant comes from the signs: dN = 30, dE = -30
    // gives -45 + 360 = 315, and dN = -30, dE = -30 gives 45 + 180 = 225. Due south is set further
    // down.
    if (dN > 0 && dE < 0) a += 360;
    if (dN < 0 && dE != 0) a += 180;
    degrees = std::floor(a);
    minutes = (a - degrees) * 60;
    // Keeps "60.00 min" from being printed. An exact diagonal comes out as about 44.9999986
    // degrees, that is 44 and 59.9999 minutes, and is carried to 45 and 0.
    if (minutes > 59.994) {
      degrees += 1;
      minutes = 0;
    }
  } else if (dE > 0) {
    degrees = 90;
  } else if (dE < 0) {
    degrees = 270;
  }
  if (dE == 0 && dN < 0) {
    degrees = 180;
    minutes = 0;
  }
  return FormatText("    S  =%10.2f     alfa  = %3.0f grad  %5.2f min", s, degrees, minutes);
}

void TLineSize::ShowResult() {
  std::snprintf(result_, sizeof result_, "%s", MeasureText(first_, second_, Owner->View().Scale).c_str());
}

void TLineSize::LButtonDown(uint, const TPoint& point) {
  State = 1;
  // A click after a finished measurement starts a new one.
  if (clicks_ == 2) clicks_ = 0;
  if (clicks_ == 0) {
    first_ = point;
    clicks_ = 1;
    return;
  }
  clicks_ = 2;
  rubber_ = false;
  second_ = point;
  // When the click falls where the last move drew to, this second inversion takes the line off the
  // screen; the result stays in result_.
  InvertedLine(*Owner, first_, second_);
  ShowResult();
  Owner->AppendStatusText(result_);
}

void TLineSize::MouseMove(uint modKeys, const TPoint& point) {
  // The base call comes first here, so that the measurement is appended after the cursor text.
  TPaintInstruments::MouseMove(modKeys, point);
  if (clicks_ == 1) {
    second_ = point;
    if (rubber_)
      InvertedLine(*Owner, first_, end_);
    else
      rubber_ = true;
    InvertedLine(*Owner, first_, point);
    end_ = point;
    ShowResult();
  }
  // Also runs after the second click, so the finished result is appended again on each move.
  if (result_[0]) Owner->AppendStatusText(result_);
}

void TLineSize::RButtonDown() { State = 0; }
