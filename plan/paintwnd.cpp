#include "paintwnd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

#include "angle.h"
#include "config.h"
#include "datatable.h"
#include "pstream.h"

// ------------------------------------------------------------ the transform

namespace {
int ClampPixel(double v) {
  if (std::isnan(v)) return TPlanView::PixelLimit;
  if (v > TPlanView::PixelLimit) return TPlanView::PixelLimit;
  if (v < -TPlanView::PixelLimit) return -TPlanView::PixelLimit;
  return static_cast<int>(v);
}

bool UsableScale(double s) { return std::isfinite(s) && s > 0; }
}  // namespace

int TPlanView::Column(double y) const { return ClampPixel((y - Y0 - OffsetY) / Scale); }
int TPlanView::Row(double x) const { return ClampPixel((X0 - x - OffsetX) / Scale); }

int PlanLabelHeight(int configured, double scale) {
  if (!UsableScale(scale)) return 0;
  double h = configured * 0.1 / scale;
  if (h < -48) return -48;
  // A cell height is not held to the character limit; it stops only where a
  // font outgrows what the window system can make (16-bit glyph metrics).
  if (h > LargestFontHeight) h = LargestFontHeight;
  return static_cast<int>(h);
}

int ReadableLabel(int configured, double scale) {
  const int scaled = std::abs(PlanLabelHeight(configured, scale));
  const int height = std::clamp(scaled, ReadableLabelHeight, 48);
  return configured > 0 ? height : -height;
}

long PlanGridStep(const char* text) {
  long step = 0;
  if (!text) return 0;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
    step = step * 10 + (*p - '0');
    if (step > 100000000) return 100000000;
  }
  return step;
}

bool PlanLayerShown(int layer) {
  return !JurnalConfig || !JurnalConfig->ShowFlags || JurnalConfig->ShowFlags[layer] != 0;
}

namespace {
// The ground colour of the settings, white when they hold none.
TColor PlanGround() {
  return JurnalConfig && JurnalConfig->GroundColor ? *JurnalConfig->GroundColor : TColor(0xFFFFFF);
}
}  // namespace

// ------------------------------------------------------------ the window

TPaintWindow::TPaintWindow(TOvMDIClient* client, TDataTable& base, TPlanHost& host)
    : TCWindow(client, "План"), Base(base), Host(host) {
  Init();
}

TPaintWindow::TPaintWindow(TMDIClient& mdiClient, TOvMDIClient* client, TDataTable& base, TPlanHost& host)
    : TCWindow(mdiClient, client, "План"), Base(base), Host(host) {
  Init();
}

void TPaintWindow::Init() {
  Command(122, [this] { CmShowAll(); });
  for (int command : {120, 217, 228, 230, 231}) Command(command, [this, command] { CmTool(command); });
  for (int command : {121, 227}) Command(command, [this, command] { CmOneShot(command); });
  Command(235, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 6003); });
  Command(119, [this] { CmPrint(); });
  Enabler(119, [this](TCommandEnabler& ce) { ce.Enable(Host.CanPrint()); });
  // Another window made active: the cursor's position is no longer ours to show.
  Message(WM_MDIACTIVATE, [this](TParam1, TParam2 activated) {
    if (reinterpret_cast<TWindow*>(activated) != static_cast<TWindow*>(Frame())) TakeBackCursorText();
    return TResult(0);
  });
  if (TMDIChild* frame = Frame()) frame->SetMenuDescr(TMenuDescr(11004, 0, 1, 0, 0, 0, 0));
}

TPaintWindow::~TPaintWindow() {
  // The tool goes while the window can still take its figures.
  Tool.reset();
  // A plan closed with the work takes its text along; one that goes with
  // the main window has no status bar left to clear.
  if (IsWindow()) TakeBackCursorText();
}

void TPaintWindow::TakeBackCursorText() {
  if (StatusText[0]) Host.TakeBackStatusText(StatusText);
  StatusText[0] = 0;
  cursorTextLength_ = 0;
}

void TPaintWindow::SetupWindow() {
  TCWindow::SetupWindow();
  ground_ = PlanGround();
  SetBkgndColor(ground_);
  SetCursor(CrossCursor);
  backBitmap_ = std::make_unique<TBitmap>(BackSize, BackSize);
  backDC_ = std::make_unique<TMemoryDC>();
  backDC_->SelectObject(*backBitmap_);
}

bool TPaintWindow::IsEmptyBase() const { return Base.Count <= 0; }

TPlanView TPaintWindow::View() const {
  TPlanView v;
  if (!IsEmptyBase()) {
    v.X0 = Base.MaxX;
    v.Y0 = Base.MinY;
  }
  v.Scale = Scale;
  v.OffsetX = OffsetX;
  v.OffsetY = OffsetY;
  return v;
}

int TPaintWindow::ZoomTo(double x1, double y1, double x2, double y2) {
  followsBase_ = false;
  Fit(x1, y1, x2, y2);
  Invalidate(true);
  return 1;
}

bool TPaintWindow::Fit(double x1, double y1, double x2, double y2) {
  const double scale = Scale, offsetX = OffsetX, offsetY = OffsetY;
  TRect c = GetClientRect();
  double w = c.Width() > 0 ? c.Width() : 1, h = c.Height() > 0 ? c.Height() : 1;
  double fit = std::max(std::fabs(y1 - y2) / w, std::fabs(x2 - x1) / h);
  // A rectangle without extent (one point, an empty base) keeps the scale
  // and is centred in the window.
  if (UsableScale(fit)) Scale = fit;
  if (!UsableScale(Scale)) Scale = 1.0;
  TPlanView v = View();
  double sY = (w * Scale - std::fabs(y1 - y2)) / 2;
  double sX = (h * Scale - std::fabs(x1 - x2)) / 2;
  double ox = v.X0 - std::max(x1, x2) - sX, oy = std::min(y1, y2) - v.Y0 - sY;
  if (std::isfinite(ox) && std::isfinite(oy)) {
    OffsetX = ox;
    OffsetY = oy;
  }
  return Scale != scale || OffsetX != offsetX || OffsetY != offsetY;
}

// The extent of the base fitted into the window less a margin on every side
// (less in a window too small for it): no point sits on the window's edge,
// and the names beside the points stay in view.
bool TPaintWindow::FitBaseWithMargin() {
  const TRect c = GetClientRect();
  const int margin = std::max(0, std::min(ShowAllMargin, std::min(c.Width(), c.Height()) / 4));
  const double w = std::max(1, c.Width() - 2 * margin), h = std::max(1, c.Height() - 2 * margin);
  const double fit = std::max((Base.MaxY - Base.MinY) / w, (Base.MaxX - Base.MinX) / h);
  const double pad = UsableScale(fit) ? margin * fit : 0;
  return Fit(Base.MaxX + pad, Base.MaxY + pad, Base.MinX - pad, Base.MinY - pad);
}

void TPaintWindow::CmShowAll() {
  if (IsEmptyBase())
    Fit(0, 0, 0, 0);
  else
    FitBaseWithMargin();
  Invalidate(true);
  if (TSizePlus* box = ZoomBox()) box->Shown = false;
  // A measurement in progress starts again.
  if (Mode == 8) {
    Tool = std::make_unique<TLineSize>(this);
    SetCursor(ArrowCursor);
  }
}

// ------------------------------------------------------------ tools

namespace {
int ModeOf(int command) {
  switch (command) {
    case 231: return 2;
    case 217: return 3;
    case 120: return 4;
    case 230: return 7;
    case 228: return 8;
  }
  return 0;
}
}  // namespace

void TPaintWindow::CmTool(int command) {
  if (TSizePlus* box = ZoomBox()) box->HideBox();
  Tool.reset();
  int mode = ModeOf(command);
  if (Mode == mode) {
    Mode = 0;
    SetCursor(CrossCursor);
    Host.ReleaseButton(command);
    return;
  }
  switch (command) {
    case 231: Tool = std::make_unique<FreeMouse>(this); SetCursor(ArrowCursor); break;
    case 217: Tool = std::make_unique<TInfDlg>(this); SetCursor(ToolCursor); break;
    case 120: Tool = std::make_unique<TSizePlus>(this); break;
    case 230: Tool = std::make_unique<TLineDraw>(this); SetCursor(ToolCursor); break;
    case 228: Tool = std::make_unique<TLineSize>(this); SetCursor(ArrowCursor); break;
  }
  if (command == 120) Tool->Start();
  Mode = mode;
}

void TPaintWindow::CmOneShot(int command) {
  std::unique_ptr<TPaintInstruments> saved = std::move(Tool);
  if (command == 121) {
    Tool = std::make_unique<TSizeMinus>(this);
    Tool->Execute();
  } else {
    Tool = std::make_unique<TRefreshPaint>(this);
    Tool->Redraw();
  }
  Tool = std::move(saved);
  if (TSizePlus* box = ZoomBox()) box->Shown = false;
}

TSheetNumber SheetNumberOf(double x, double y) {
  TSheetNumber s;
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e12 || std::fabs(y) > 1e12) return s;
  double bx = std::floor(x * 0.00025) + 1, by = std::floor(y * 0.00025) + 1;
  double kx = std::floor((x - (bx * 4000 - 4000)) * 0.001) + 1, ky = std::floor((y - (by * 4000 - 4000)) * 0.001) + 1;
  double lx = std::floor((x - (bx * 4000 - 4000) - (kx * 1000 - 1000)) * 0.004) + 1;
  double ly = std::floor((y - (by * 4000 - 4000) - (ky * 1000 - 1000)) * 0.004) + 1;
  s.BX = static_cast<int>(bx);
  s.BY = static_cast<int>(by);
  s.S1000 = static_cast<int>((4 - kx) * 4 + ky);
  s.S250 = static_cast<int>((4 - lx) * 4 + ly);
  return s;
}

std::string SheetText(const TSheetNumber& s) {
  char text[80];
  std::snprintf(text, sizeof text, "на планшете %2d%2d-%d-%d", s.BX, s.BY, s.S1000, s.S250);
  return text;
}

std::vector<int> PointsNear(const TDataTable& base, double x, double y, double tolerance) {
  std::vector<int> found;
  for (int i = 0; i < base.Count; ++i)
    if (std::fabs(base.Points[i].X - x) <= tolerance && std::fabs(base.Points[i].Y - y) <= tolerance)
      found.push_back(i);
  return found;
}

void TPaintWindow::ShowPointInfo(const TPoint& point) {
  if (IsEmptyBase()) return;
  // The position as the status bar shows it, to the centimetre.
  TPlanView v = View();
  double x = std::round(v.PlaneX(point.y) * 100) / 100, y = std::round(v.PlaneY(point.x) * 100) / 100;
  std::vector<int> found = PointsNear(Base, x, y, PickTolerance * Scale);
  if (!found.empty()) {
    Host.ShowPointInfo(this, found);
    return;
  }
  const std::string text = FormatText("Координаты курсора:\r\nX = %10.2f\r\nY = %10.2f\r\n%s", x, y,
                                      SheetText(SheetNumberOf(x, y)).c_str());
  MessageBox(text.c_str(), "Точка не найдена", MB_OK);
}

void TPaintWindow::EvLButtonDown(uint modKeys, const TPoint& point) {
  if (Tool) Tool->LButtonDown(modKeys, point);
}

void TPaintWindow::EvLButtonUp(uint modKeys, const TPoint& point) {
  if (Tool) Tool->LButtonUp(modKeys, point);
}

void TPaintWindow::EvRButtonDown(uint, const TPoint&) {
  if (!Tool) return;
  Tool->RButtonDown();
  if (Tool->State == 0) {
    Tool.reset();
    Mode = 0;
    SetCursor(CrossCursor);
  }
}

bool TStoredPlanView::Read(ipstream& is, int version) {
  Dropped = version <= 10;
  if (Dropped) {
    char older[14];
    is.readBytes(older, sizeof older);
  } else {
    OffsetX = is.readDouble();
    OffsetY = is.readDouble();
    Scale = is.readDouble();
  }
  return is.good();
}

bool TStoredPlanView::Usable() const {
  return !Dropped && UsableScale(Scale) && std::isfinite(OffsetX) && std::isfinite(OffsetY);
}

void TStoredPlanView::Write(opstream& os) const {
  os.writeDouble(OffsetX);
  os.writeDouble(OffsetY);
  os.writeDouble(Scale);
}

int TPaintWindow::Write(opstream& os) {
  TCWindow::Write(os);
  // A view nobody chose is stored as the one a plan starts with: the work
  // opens again with the whole base in view, whatever window it gets.
  TStoredPlanView view;
  if (!followsBase_) view = {OffsetX, OffsetY, Scale};
  view.Write(os);
  return os.good() ? 0 : -1;
}

int TPaintWindow::Read(ipstream& is, int version) {
  if (TCWindow::Read(is, version) != 0) return -1;
  TStoredPlanView view;
  if (!view.Read(is, version)) return -1;
  // A view nobody chose follows the base until the user moves it; one that
  // no transform can use, or an older file's, is fitted to the base once.
  followsBase_ = view.NoneChosen();
  if (view.Usable()) {
    OffsetX = view.OffsetX;
    OffsetY = view.OffsetY;
    Scale = view.Scale;
  } else {
    CmShowAll();
  }
  Invalidate(true);
  UpdateWindow();
  return 0;
}

// ------------------------------------------------------------ painting

namespace {
// How many grid lines of step `step` stand from `from` to `to`: none when
// either is no finite number, and never more than fit `pixels` two apart.
long GridLines(double from, double to, double step, int pixels) {
  if (!std::isfinite(from) || !std::isfinite(to) || !(step > 0) || to < from) return 0;
  const double count = std::floor((to - from) / step) + 1;
  const double most = std::max(pixels, 0) / 2 + 2;
  return static_cast<long>(std::min(count, most));
}

// The pen, font or colour of the settings, when they hold one.
template <class T>
const T* Setting(const std::unique_ptr<T>& p) {
  return p ? p.get() : nullptr;
}
}  // namespace

void TPaintWindow::PaintPlan(TDC& dc, const TRect& rect, int w, int h) {
  const TJurnalConfiguration* cfg = JurnalConfig;
  dc.SetBkColor(PlanGround());
  if (!IsEmptyBase()) {
    auto color = [](const TColor* c) { return c ? *c : TColor(0); };
    TPen netPen(color(cfg ? Setting(cfg->NetColor) : nullptr));
    TPen hodPen(color(cfg ? Setting(cfg->HodColor) : nullptr));
    TPen housePen(color(cfg ? Setting(cfg->HouseColor) : nullptr));
    TPen parcelPen(color(cfg ? Setting(cfg->ParcelColor) : nullptr));
    TPlanView v = View();
    double s = v.Scale;

    // The grid. A step that is no positive number draws none, nor does one
    // whose nodes would lie under two pixels apart.
    if (PlanLayerShown(7) && cfg && cfg->GridParams) {
      long step = PlanGridStep(cfg->GridParams->Step);
      if (step > 0 && step / s >= 2) {
        dc.SelectObject(netPen);
        double st = static_cast<double>(step);
        double yFrom = std::ceil((v.Y0 + v.OffsetY) / st) * st;
        double yTo = std::floor((v.Y0 + v.OffsetY + w * s) / st) * st;
        double xFrom = std::ceil((v.X0 - v.OffsetX - h * s) / st) * st;
        double xTo = std::floor((v.X0 - v.OffsetX) / st) * st;
        // The lines are counted, never stepped by adding the step: far from
        // the origin a step no longer changes the coordinate. No more are
        // drawn than fit the window two pixels apart.
        const long columns = GridLines(yFrom, yTo, st, w), rows = GridLines(xFrom, xTo, st, h);
        if (cfg->GridParams->Show) {
          for (long i = 0; i < columns; ++i) {
            int px = v.Column(yFrom + i * st);
            dc.MoveTo(px, rect.top);
            dc.LineTo(px, rect.bottom);
          }
          for (long i = 0; i < rows; ++i) {
            int py = v.Row(xFrom + i * st);
            dc.MoveTo(rect.left, py);
            dc.LineTo(rect.right, py);
          }
        }
        if (cfg->GridParams->Labels) {
          for (long i = 0; i < rows; ++i)
            for (long k = 0; k < columns; ++k) {
              const double x = xFrom + i * st, y = yFrom + k * st;
              double px = (y - v.Y0 - v.OffsetY) / s, py = (v.X0 - x - v.OffsetX) / s;
              dc.MoveTo(ClampPixel(px - 10), ClampPixel(py));
              dc.LineTo(ClampPixel(px + 10), ClampPixel(py));
              dc.MoveTo(ClampPixel(px), ClampPixel(py - 10));
              dc.LineTo(ClampPixel(px), ClampPixel(py + 10));
            }
        }
        dc.RestorePen();
      }
    }

    // Label fonts for this scale.
    std::unique_ptr<TFont>* fonts[4] = {&BaseFont, &HodFont, &PiketFont, &UserFont};
    const TFont* configured[4] = {cfg ? Setting(cfg->BaseFont) : nullptr, cfg ? Setting(cfg->HodFont) : nullptr,
                                  cfg ? Setting(cfg->PiketFont) : nullptr, cfg ? Setting(cfg->UserFont) : nullptr};
    const TColor* textColors[4] = {
        cfg ? Setting(cfg->BaseTextColor) : nullptr, cfg ? Setting(cfg->HodTextColor) : nullptr,
        cfg ? Setting(cfg->PiketTextColor) : nullptr, cfg ? Setting(cfg->UserTextColor) : nullptr};
    // While the points in view leave room for their names, the names are
    // shown at a readable size whatever the scale; a crowded view shows them
    // only once the scale makes them large enough.
    int inView = 0;
    for (int i = 0; i < Base.Count; ++i) {
      if (!Drawable(Base.Points[i].X, Base.Points[i].Y)) continue;
      const int px = v.Column(Base.Points[i].Y), py = v.Row(Base.Points[i].X);
      if (px >= 0 && px < w && py >= 0 && py < h) ++inView;
    }
    const bool roomy = double(inView) * LabelRoom <= double(w) * h;
    bool labels = roomy;
    for (int k = 0; k < 4; ++k) {
      LOGFONT lf = configured[k] ? configured[k]->GetObject() : LOGFONT{};
      lf.lfHeight = roomy ? ReadableLabel(lf.lfHeight, s) : PlanLabelHeight(lf.lfHeight, s);
      if (lf.lfHeight < -8) labels = true;
      *fonts[k] = std::make_unique<TFont>(lf);
    }
    if (labels) {
      // The labels choose their fonts point by point; afterwards the font
      // and colours are as before them.
      const int saved = dc.SaveDC();
      dc.SetBkMode(OPAQUE);
      for (int i = 0; i < Base.Count; ++i) {
        const TDataPoint& p = Base.Points[i];
        int kind = p.Kind;
        if (kind < 0 || kind > 3 || !PlanLayerShown(kind) || !Drawable(p.X, p.Y)) continue;
        int px = v.Column(p.Y), py = v.Row(p.X);
        if (px < -w || px > 2 * w || py < -h || py > 2 * h) continue;  // far outside: nothing to see
        if (configured[kind]) dc.SelectObject(**fonts[kind]);
        if (textColors[kind]) dc.SetTextColor(*textColors[kind]);
        dc.TextOut(px + 5, py - 2, p.Name);
      }
      dc.RestoreDC(saved);
    }

    // The land objects: each object's parcels, then its buildings.
    int objects = Host.ObjectCount();
    for (int i = 0; i < objects; ++i) {
      if (PlanLayerShown(6)) {
        dc.SelectObject(parcelPen);
        Host.DrawParcels(i, dc, v, rect);
        dc.RestorePen();
      }
      if (PlanLayerShown(5)) {
        dc.SelectObject(housePen);
        Host.DrawHouses(i, dc, v, rect);
        dc.RestorePen();
      }
    }
    if (PlanLayerShown(4)) {
      dc.SelectObject(hodPen);
      Host.DrawHods(dc, v, rect);
      dc.RestorePen();
    }

    // The points: squares of PointDot pixels around them that invert what
    // lies under them, so they show on the ground colour as on the lines.
    int old = dc.SetROP2(R2_NOT);
    for (int i = 0; i < Base.Count; ++i) {
      if (!Drawable(Base.Points[i].X, Base.Points[i].Y)) continue;
      int px = v.Column(Base.Points[i].Y) - 1, py = v.Row(Base.Points[i].X) - 1;
      if (px < -PointDot || py < -PointDot || px > w || py > h) continue;
      for (int row = 0; row < PointDot; ++row) {
        dc.MoveTo(px, py + row);
        dc.LineTo(px + PointDot, py + row);
      }
    }
    dc.SetROP2(old);
  }
}

void TPaintWindow::Paint(TDC& dc, bool, TRect& rect) {
  TRect c = GetClientRect();
  // The ground colour is the window's background; a new one also covers
  // what was erased with the old one.
  TColor ground = PlanGround();
  if (ground != ground_) {
    ground_ = ground;
    SetBkgndColor(ground);
    dc.FillRect(rect, TBrush(ground));
  }
  // Until the user chooses a view the plan shows the whole base; a view
  // that moves for it is drawn whole at the next painting.
  if (followsBase_ && !IsEmptyBase() && c.Width() > 0 && c.Height() > 0 && FitBaseWithMargin()) Invalidate(true);
  try {
    PaintPlan(dc, rect, c.Width(), c.Height());
    resetting_ = false;
  } catch (const std::exception&) {
    // A painting that fails shows the whole base once; a second failure in
    // a row leaves the window as it is.
    if (!resetting_) {
      resetting_ = true;
      CmShowAll();
    }
    return;
  }
  if (backDC_) backDC_->BitBlt(0, 0, std::min(c.Width(), BackSize), std::min(c.Height(), BackSize), dc, 0, 0);
  // The painting covered the zoom box where it repainted: the box is drawn
  // there again, so that the window shows it whole, as the tool holds, and
  // the tool's next move takes it away whole (the back buffer keeps the
  // plan without it).
  if (TSizePlus* box = ZoomBox(); box && box->Shown) box->DrawBox(dc);
}

// ------------------------------------------------------------ keys and cursor

void TPaintWindow::EvKeyDown(uint key, uint repeatCount, uint flags) {
  TRect c = GetClientRect();
  int w = c.Width(), h = c.Height();
  double s = Scale;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  // The 20-pixel steps move the picture from the back buffer when it covers
  // the whole window; otherwise the window is drawn anew.
  bool blit = backDC_ && w <= BackSize && h <= BackSize && w > 20 && h > 20;
  TRect strip;
  int dx = 0, dy = 0;
  // The zoom box leaves the picture while it moves and comes back after.
  TSizePlus* box = ZoomBox();
  bool boxShown = box && box->Shown;
  bool handled = key == VK_PRIOR || key == VK_NEXT || key == VK_HOME || key == VK_END || key == VK_LEFT ||
                 key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
  if (handled && boxShown) box->HideBox();
  if (handled) followsBase_ = false;
  switch (key) {
    case VK_PRIOR: OffsetX -= h * s; break;
    case VK_NEXT: OffsetX += h * s; break;
    case VK_HOME: OffsetX = 0; break;
    case VK_END: OffsetX = IsEmptyBase() ? 0 : Base.MaxX - Base.MinX - h * s; break;
    case VK_LEFT:
      if (shift) {
        OffsetY -= w * s;
      } else {
        OffsetY -= 20 * s;
        dx = 20;
        strip = TRect(0, 0, 20, h);
      }
      break;
    case VK_RIGHT:
      if (shift) {
        OffsetY += w * s;
      } else {
        OffsetY += 20 * s;
        dx = -20;
        strip = TRect(w - 20, 0, w, h);
      }
      break;
    case VK_UP:
      OffsetX -= 20 * s;
      dy = 20;
      strip = TRect(0, 0, w, 20);
      break;
    case VK_DOWN:
      OffsetX += 20 * s;
      dy = -20;
      strip = TRect(0, h - 20, w, h);
      break;
    default: TCWindow::EvKeyDown(key, repeatCount, flags); return;
  }
  if ((dx || dy) && blit) {
    TClientDC dc(*this);
    dc.BitBlt(std::max(dx, 0), std::max(dy, 0), w - std::abs(dx), h - std::abs(dy), *backDC_, std::max(-dx, 0),
              std::max(-dy, 0));
    InvalidateRect(strip, true);
  } else {
    Invalidate(true);
  }
  UpdateWindow();
  if (boxShown) {
    box->DrawBox();
    box->Shown = true;
  }
}

void TPaintWindow::ShowCursorText(const TPoint& point) {
  if (IsEmptyBase()) return;
  TPlanView v = View();
  std::snprintf(StatusText, sizeof StatusText, "%s",
                FormatText("X = %10.2f  Y = %10.2f", v.PlaneX(point.y), v.PlaneY(point.x)).c_str());
  cursorTextLength_ = std::strlen(StatusText);
  Host.SetStatusText(StatusText);
}

void TPaintWindow::AppendStatusText(const char* text) {
  if (cursorTextLength_ >= sizeof StatusText) cursorTextLength_ = 0;
  std::snprintf(StatusText + cursorTextLength_, sizeof StatusText - cursorTextLength_, "%s", text);
  Host.SetStatusText(StatusText);
}

// A button held down keeps the moves coming after the pointer has left the
// plan; a tool follows it again only when it is back over the plan.
void TPaintWindow::EvMouseMove(uint modKeys, const TPoint& point) {
  if (!GetClientRect().Contains(point)) return;
  if (Tool)
    Tool->MouseMove(modKeys, point);
  else
    ShowCursorText(point);
}

void TPaintWindow::EvMouseLeave() {
  if (Tool) Tool->MouseLeave();
}
