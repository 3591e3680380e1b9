/*
 * Draws in logical coordinates on images, printers and PDF pages through QPainter. A TDC keeps its
 * mapping, selected objects, colours and clip in its Impl; a drawing method converts its points
 * with ToDev and hands a lambda to Impl::Draw, which sets up the painter and runs it. On an image
 * each call gets a short-lived painter, while a print job keeps one from its first page to its
 * end. Printing therefore has a fixed order: StartDoc, then StartPage, drawing and EndPage for
 * each page, then EndDoc. Without a usable printer the job goes into a PDF, written beside its
 * final name and put there at the end; the print target and the last file's name are shared by the
 * whole process.
 */
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <utility>

#include "dialog.h"
#include "newfile.h"
#include "resource.h"
#include "uiprivate.h"

const TColor TColor::Black(0, 0, 0), TColor::White(255, 255, 255), TColor::LtGray(192, 192, 192),
    TColor::Gray(128, 128, 128), TColor::LtRed(255, 0, 0), TColor::LtGreen(0, 255, 0),
    TColor::LtBlue(0, 0, 255), TColor::LtYellow(255, 255, 0);

TPen::TPen(TColor color, int width, int style) : pen_{style, width, COLORREF(color)} {}
TBrush::TBrush(TColor color) : color_(color) {}
TBrush::TBrush(TColor color, int hatch) : color_(color), hatch_(hatch) {}
// The white is a filler: MakeBrush tests the null flag first and does not come to the colour.
TBrush TBrush::Null() { TBrush b(TColor(255, 255, 255)); b.null_ = true; return b; }

TFont::TFont(const char* face, int height, int width, int escapement, int orientation, int weight,
             uint8 pitchAndFamily, uint8 italic, uint8 underline, uint8 strikeout, uint8 charSet) {
  lf_.lfHeight = height;
  lf_.lfWidth = width;
  lf_.lfEscapement = escapement;
  lf_.lfOrientation = orientation;
  lf_.lfWeight = weight;
  lf_.lfPitchAndFamily = pitchAndFamily;
  lf_.lfItalic = italic;
  lf_.lfUnderline = underline;
  lf_.lfStrikeOut = strikeout;
  lf_.lfCharSet = charSet;
  // At most LF_FACESIZE - 1 characters are copied, so a longer name is cut. The last byte is not
  // written here and must already be zero to end the string.
  if (face) std::strncpy(lf_.lfFaceName, face, LF_FACESIZE - 1);
}

// Maps common face names to three font families by parts of the name, whatever its case; an
// unknown name comes back unchanged. The order of the tests matters: "sans serif" contains
// "serif", so it has to be caught before the last test would make it a serif face. A null or empty
// name gives the sans face.
std::string TFont::MappedFace(const char* face) {
  std::string f = face ? face : "";
  std::string l;
  // The cast is needed because tolower is undefined for negative values, which bytes above 127
  // would be where char is signed.
  for (char c : f) l += char(std::tolower(static_cast<unsigned char>(c)));
  if (l.empty() || l.find("sans serif") != std::string::npos || l.find("arial") != std::string::npos ||
      l == "system" || l.find("helv") != std::string::npos || l.find("tahoma") != std::string::npos ||
      l.find("verdana") != std::string::npos)
    return "Liberation Sans";
  if (l.find("courier") != std::string::npos || l.find("fixed") != std::string::npos ||
      l.find("mono") != std::string::npos || l.find("lucida console") != std::string::npos)
    return "Liberation Mono";
  if (l.find("times") != std::string::npos || l.find("serif") != std::string::npos) return "Liberation Serif";
  return f;
}

// Builds the font in device pixels: scale is the number of pixels in a logical unit. A negative
// lfHeight is the size of the characters and is used as it is; a positive one is the height of the
// cell and must first be converted.
QFont FontFromLogFont(const LOGFONT& lf, double scale) {
  QFont f(QString::fromStdString(TFont::MappedFace(lf.lfFaceName)));
  f.setStyleStrategy(QFont::PreferOutline);
  f.setHintingPreference(QFont::PreferNoHinting);
  // The low two bits hold the pitch and the higher ones the family, so the family is masked off
  // before comparing.
  if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH) {
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
  }
  double h = std::abs(lf.lfHeight) * scale;
  if (lf.lfHeight == 0) h = 13 * (scale > 0 ? 1.0 : 1.0);
  if (h < 1) h = 1;
  // A weight of 0 means that none was asked for and becomes 400, the normal one; others are held
  // to the range QFont takes.
  f.setWeight(QFont::Weight(std::clamp(lf.lfWeight == 0 ? 400 : lf.lfWeight, 100, 900)));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  if (lf.lfHeight > 0) {
    // A cell height: ascent + descent.
    f.setPixelSize(100);
    // The face is measured at 100 pixels to learn its ratio of cell to size. If ascent and descent
    // make 115 there, a wanted cell of 20 gives 20 * 100 / 115 = 17.4, so a size of 17.
    QFontMetricsF m(f);
    double cell = m.ascent() + m.descent();
    h = h * 100.0 / (cell > 0 ? cell : 100.0);
  }
  f.setPixelSize(std::max(1, int(std::lround(h))));
  if (lf.lfWidth > 0) {
    // Measured after the final size is set, since the average width depends on it. Stretch is a
    // percentage: an average of 8 pixels where 6 are wanted gives 75.
    QFontMetricsF m(f);
    double avg = m.averageCharWidth();
    double want = lf.lfWidth * scale;
    if (avg > 0) f.setStretch(std::clamp(int(std::lround(100.0 * want / avg)), 1, 4000));
  }
  return f;
}

// ---------------------------------------------------------------- mapping

static double UnitsPerInch(int mode) {
  // Logical units in an inch for the fixed-scale modes: a unit of 0.1 mm gives 254. The 0 for
  // other modes tells ScaleX and ScaleY to take a unit as one pixel.
  switch (mode) {
    case MM_LOMETRIC: return 254.0;
    case MM_HIMETRIC: return 2540.0;
    case MM_LOENGLISH: return 100.0;
    case MM_HIENGLISH: return 1000.0;
    case MM_TWIPS: return 1440.0;
    default: return 0;
  }
}

// Device pixels for one logical unit. At 600 dpi in MM_LOMETRIC that is 600 / 254 = 2.36, so 100
// units, or 10 mm, take 236 pixels.
double TDC::Impl::ScaleX() const {
  double u = UnitsPerInch(mapMode);
  return u > 0 ? dpiX / u : 1.0;
}
double TDC::Impl::ScaleY() const {
  double u = UnitsPerInch(mapMode);
  // Negative because y grows upwards in the metric and English modes but downwards on the device.
  // Code that needs a length rather than a position takes the absolute value.
  return u > 0 ? -dpiY / u : 1.0;
}
QPointF TDC::Impl::ToDev(int x, int y) const { return ToDevF(x, y); }
// For example, in MM_LOENGLISH at 96 dpi with the window origin at 0,0 and the viewport origin at
// 10,20, the point 100,-50 becomes 100 * 0.96 + 10 = 106 and -50 * -0.96 + 20 = 68.
QPointF TDC::Impl::ToDevF(double x, double y) const {
  return {(x - windowOrg.x) * ScaleX() + viewportOrg.x, (y - windowOrg.y) * ScaleY() + viewportOrg.y};
}

QFont TDC::Impl::MakeFont() const { return FontFromLogFont(font, std::abs(ScaleY())); }

QPen TDC::Impl::MakePen() const {
  if (pen.lopnStyle == PS_NULL) return QPen(Qt::NoPen);
  QPen p(QC(TColor(pen.lopnColor)));
  // A width of 0 or less stands for one device pixel at any scale. A scaled width below one pixel
  // is raised to 1 on the next line, so thin pens do not fade.
  double w = pen.lopnWidth <= 0 ? 1.0 : LenX(pen.lopnWidth);
  p.setWidthF(std::max(1.0, w));
  switch (pen.lopnStyle) {
    case PS_DASH: p.setStyle(Qt::DashLine); break;
    case PS_DOT: p.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: p.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: p.setStyle(Qt::DashDotDotLine); break;
    default: p.setStyle(Qt::SolidLine);
  }
  // Flat caps end a line at its end points; square ones would lengthen it by half the pen's width
  // at both ends.
  p.setCapStyle(Qt::FlatCap);
  return p;
}

QBrush TDC::Impl::MakeBrush() const {
  // Comes before the colour is read, as a null brush still carries one. A brush whose hatch
  // matches no case below keeps the solid style that QBrush starts with.
  if (brush.IsNull()) return QBrush(Qt::NoBrush);
  QBrush b(QC(brush.GetColor()));
  switch (brush.GetHatch()) {
    case HS_HORIZONTAL: b.setStyle(Qt::HorPattern); break;
    case HS_VERTICAL: b.setStyle(Qt::VerPattern); break;
    case HS_FDIAGONAL: b.setStyle(Qt::FDiagPattern); break;
    case HS_BDIAGONAL: b.setStyle(Qt::BDiagPattern); break;
    case HS_CROSS: b.setStyle(Qt::CrossPattern); break;
    case HS_DIAGCROSS: b.setStyle(Qt::DiagCrossPattern); break;
    default: break;
  }
  return b;
}

// Runs f on the painter of the current surface, with pen, brush, clip and raster mode set from the
// context. A kept painter is saved and restored around f, so nothing f changes reaches the next
// call. Without one, a temporary painter is opened on the image. With no surface it returns false,
// and neither f nor afterDraw runs.
bool TDC::Impl::Draw(const std::function<void(QPainter&)>& f, bool withPen, bool withBrush) {
  QPainter temp;
  QPainter* p = painter;
  if (!p) {
    if (!image || image->isNull()) return false;
    if (!temp.begin(image)) return false;
    p = &temp;
    // imageAt is the device position of the image's first pixel. With it at 40,30, a drawing at
    // device 50,35 lands on pixel 10,5. Clips are set after this shift because they are device
    // coordinates too.
    p->translate(-imageAt);
  } else {
    p->save();
  }
  if (hasBaseClip) p->setClipRect(baseClip);
  // The context's own clip is intersected with the base clip, so SelectClipRect cannot open up the
  // area outside a printer's page.
  if (hasClip) p->setClipRect(clip, hasBaseClip ? Qt::IntersectClip : Qt::ReplaceClip);
  // Shapes are smoothed on a kept painter only; on an image their edges stay hard, while text is
  // smoothed on both.
  p->setRenderHint(QPainter::Antialiasing, painter != nullptr);
  p->setRenderHint(QPainter::TextAntialiasing, true);
  p->setPen(withPen ? MakePen() : QPen(Qt::NoPen));
  p->setBrush(withBrush ? MakeBrush() : QBrush(Qt::NoBrush));
  // The raster modes apply to images alone; a kept painter draws normally whatever rop2 is.
  // Methods that must not follow rop2 set it to R2_COPYPEN around their call.
  if (image && !painter) {
    if (rop2 == R2_NOT) p->setCompositionMode(QPainter::RasterOp_NotDestination);
    else if (rop2 == R2_XORPEN) p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  }
  f(*p);
  if (painter) p->restore(); else temp.end();
  // Called after the temporary painter has ended, so the hook finds the image complete and free
  // for another painter.
  if (afterDraw) afterDraw();
  return true;
}

// ---------------------------------------------------------------- TDC

TDC::TDC() : impl_(std::make_unique<Impl>()) {
  // A single pixel gives a new context a valid surface before a bitmap is selected. The image
  // pointer refers into the Impl, which stays at one address on the heap.
  impl_->ownImage = QImage(1, 1, QImage::Format_RGB32);
  impl_->image = &impl_->ownImage;
}
TDC::~TDC() = default;

int TDC::SetMapMode(int mode) { int o = impl_->mapMode; impl_->mapMode = mode; return o; }
int TDC::GetMapMode() const { return impl_->mapMode; }
TPoint TDC::SetWindowOrg(TPoint p) { TPoint o = impl_->windowOrg; impl_->windowOrg = p; return o; }
TPoint TDC::SetViewportOrg(TPoint p) { TPoint o = impl_->viewportOrg; impl_->viewportOrg = p; return o; }
TPoint TDC::GetWindowOrg() const { return impl_->windowOrg; }
TPoint TDC::GetViewportOrg() const { return impl_->viewportOrg; }
// Converts in place and rounds to whole pixels, so fine units can be lost: in MM_LOMETRIC at 96
// dpi one unit is 0.38 pixel, which becomes 0 and comes back from DPtoLP as 0.
void TDC::LPtoDP(TPoint* pts, int n) const {
  for (int i = 0; i < n; ++i) {
    QPointF d = impl_->ToDev(pts[i].x, pts[i].y);
    pts[i] = {int(std::lround(d.x())), int(std::lround(d.y()))};
  }
}
// The inverse of ToDevF: the viewport origin comes off first, then the scale, and the window
// origin is added last.
void TDC::DPtoLP(TPoint* pts, int n) const {
  for (int i = 0; i < n; ++i) {
    double x = (pts[i].x - impl_->viewportOrg.x) / impl_->ScaleX() + impl_->windowOrg.x;
    double y = (pts[i].y - impl_->viewportOrg.y) / impl_->ScaleY() + impl_->windowOrg.y;
    pts[i] = {int(std::lround(x)), int(std::lround(y))};
  }
}
int TDC::GetDeviceCaps(int index) const {
  // For a printer the size is the printable area, so the PHYSICAL values equal HORZRES and
  // VERTRES. The millimetres follow from pixels and dpi: 4720 pixels at 600 dpi are 200 mm.
  QSize sz = impl_->isPrinter ? impl_->pageSize : (impl_->image ? impl_->image->size() : QSize());
  switch (index) {
    case HORZRES: return sz.width();
    case VERTRES: return sz.height();
    case LOGPIXELSX: return int(impl_->dpiX);
    case LOGPIXELSY: return int(impl_->dpiY);
    case HORZSIZE: return int(std::lround(sz.width() * 25.4 / impl_->dpiX));
    case VERTSIZE: return int(std::lround(sz.height() * 25.4 / impl_->dpiY));
    case PHYSICALWIDTH: return sz.width();
    case PHYSICALHEIGHT: return sz.height();
    default: return 0;
  }
}

namespace {
// Selects `value` in place of `current`, keeping what it replaces.
template <class T>
void Replace(T& current, std::vector<T>& before, const T& value) {
  // The history is limited to kHistory entries and loses its oldest first. With A at the start and
  // then B and C selected it holds A and B, so two restores give B and then A. Restores beyond
  // what is kept give the first object.
  if (before.size() >= TDC::Impl::kHistory) before.erase(before.begin());
  before.push_back(current);
  current = value;
}
// Puts back the one selected before the latest selection; with none kept,
// the one the context started with.
template <class T>
void PutBack(T& current, std::vector<T>& before, const T& first) {
  if (before.empty()) {
    current = first;
    return;
  }
  current = before.back();
  before.pop_back();
}
}  // namespace

// The value is copied into the context, so the pen may go away while selected; the same holds for
// brushes and fonts.
void TDC::SelectObject(const TPen& pen) { Replace(impl_->pen, impl_->pensBefore, pen.Info()); }
void TDC::SelectObject(const TBrush& brush) { Replace(impl_->brush, impl_->brushesBefore, brush); }
void TDC::SelectObject(const TFont& font) { Replace(impl_->font, impl_->fontsBefore, font.GetObject()); }
// Unlike the other objects a bitmap is selected by pointer, so it must outlive its use here, and
// there is no history to bring the earlier one back. A printer context ignores the call.
void TDC::SelectObject(const TBitmap& bitmap) {
  if (!impl_->isPrinter && bitmap.GetImpl()) {
    impl_->image = &bitmap.GetImpl()->image;
    // A bitmap's first pixel is device 0,0, so an offset left from an earlier surface has to go.
    impl_->imageAt = QPoint();
  }
}
// Stock objects enter the history like others, so the Restore methods undo them. The pens have
// width 0, which MakePen draws one pixel wide. Any index without a case selects the default
// LOGFONT.
void TDC::SelectStockObject(int index) {
  auto& i = *impl_;
  switch (index) {
    case WHITE_BRUSH: Replace(i.brush, i.brushesBefore, TBrush(TColor::White)); break;
    case LTGRAY_BRUSH: Replace(i.brush, i.brushesBefore, TBrush(TColor::LtGray)); break;
    case GRAY_BRUSH: Replace(i.brush, i.brushesBefore, TBrush(TColor::Gray)); break;
    case BLACK_BRUSH: Replace(i.brush, i.brushesBefore, TBrush(TColor::Black)); break;
    case NULL_BRUSH: Replace(i.brush, i.brushesBefore, TBrush::Null()); break;
    case WHITE_PEN: Replace(i.pen, i.pensBefore, LOGPEN{PS_SOLID, 0, RGB(255, 255, 255)}); break;
    case BLACK_PEN: Replace(i.pen, i.pensBefore, LOGPEN{PS_SOLID, 0, 0}); break;
    case NULL_PEN: Replace(i.pen, i.pensBefore, LOGPEN{PS_NULL, 0, 0}); break;
    default: Replace(i.font, i.fontsBefore, LOGFONT{}); break;
  }
}
void TDC::RestorePen() { PutBack(impl_->pen, impl_->pensBefore, impl_->firstPen); }
void TDC::RestoreBrush() { PutBack(impl_->brush, impl_->brushesBefore, impl_->firstBrush); }
void TDC::RestoreFont() { PutBack(impl_->font, impl_->fontsBefore, impl_->firstFont); }
// Goes back to the objects the context started with and forgets the histories, so a later
// RestorePen gives the first pen as well. The selected bitmap stays.
void TDC::RestoreObjects() {
  auto& i = *impl_;
  i.pen = i.firstPen;
  i.brush = i.firstBrush;
  i.font = i.firstFont;
  i.pensBefore.clear();
  i.brushesBefore.clear();
  i.fontsBefore.clear();
}
const LOGPEN& TDC::CurrentPen() const { return impl_->pen; }
const LOGFONT& TDC::CurrentFont() const { return impl_->font; }
TColor TDC::SetTextColor(TColor c) { TColor o = impl_->textColor; impl_->textColor = c; return o; }
TColor TDC::SetBkColor(TColor c) { TColor o = impl_->bkColor; impl_->bkColor = c; return o; }
int TDC::SetBkMode(int m) { int o = impl_->bkMode; impl_->bkMode = m; return o; }
uint TDC::SetTextAlign(uint f) { uint o = impl_->textAlign; impl_->textAlign = f; return o; }
int TDC::SetROP2(int m) { int o = impl_->rop2; impl_->rop2 = m; return o; }
int TDC::SaveDC() {
  auto& i = *impl_;
  // The order of the values must match the fields of the saved struct. The histories are saved
  // too, so that restores after RestoreDC undo the right selections; the current position and the
  // image are not part of it.
  i.saved.push_back({i.mapMode, i.windowOrg, i.viewportOrg, i.pen, i.brush, i.font, i.textColor, i.bkColor,
                     i.bkMode, i.textAlign, i.rop2, i.hasClip, i.clip, i.pensBefore, i.brushesBefore,
                     i.fontsBefore});
  return int(i.saved.size());
}
// A positive number is a level that SaveDC returned, a negative one means the latest. With three
// levels saved, RestoreDC(2) takes index 1 and leaves one level: the later ones are dropped with
// it.
bool TDC::RestoreDC(int which) {
  auto& i = *impl_;
  if (i.saved.empty()) return false;
  // For 0 the subtraction gives -1, which turns into a huge size_t and is refused by the range
  // test below.
  size_t idx = which < 0 ? i.saved.size() - 1 : size_t(which - 1);
  if (idx >= i.saved.size()) return false;
  // A copy, since the resize on the next line destroys the stored entry.
  auto s = i.saved[idx];
  i.saved.resize(idx);
  i.mapMode = s.mapMode; i.windowOrg = s.wo; i.viewportOrg = s.vo; i.pen = s.pen; i.brush = s.brush;
  i.font = s.font; i.textColor = s.tc; i.bkColor = s.bc; i.bkMode = s.bkMode; i.textAlign = s.align;
  i.rop2 = s.rop2; i.hasClip = s.hasClip; i.clip = s.clip;
  i.pensBefore = s.pensBefore; i.brushesBefore = s.brushesBefore; i.fontsBefore = s.fontsBefore;
  return true;
}
// Normalized because in a mode with y upwards the logical top can lie below the bottom on the
// device, which would give a negative height.
static QRectF DevRect(const TDC::Impl& i, int l, int t, int r, int b) {
  QPointF a = i.ToDev(l, t), c = i.ToDev(r, b);
  return QRectF(a, c).normalized();
}
// The clip is kept in whole device pixels, so changing the mapping or the origins later does not
// move it. The first call has nothing to intersect and just sets it.
void TDC::IntersectClipRect(const TRect& r) {
  QRect d = DevRect(*impl_, r.left, r.top, r.right, r.bottom).toRect();
  impl_->clip = impl_->hasClip ? impl_->clip.intersected(d) : d;
  impl_->hasClip = true;
}
// Replaces the clip instead of narrowing it.
void TDC::SelectClipRect(const TRect& r) {
  impl_->clip = DevRect(*impl_, r.left, r.top, r.right, r.bottom).toRect();
  impl_->hasClip = true;
}

TPoint TDC::MoveTo(int x, int y) { TPoint o = impl_->pos; impl_->pos = {x, y}; return o; }
bool TDC::LineTo(int x, int y) {
  // Both ends are converted before the position changes on the next line, as a needs the old one.
  // The position moves even if nothing can be drawn.
  QPointF a = impl_->ToDev(impl_->pos.x, impl_->pos.y), b = impl_->ToDev(x, y);
  impl_->pos = {x, y};
  return impl_->Draw([&](QPainter& p) { p.drawLine(a, b); }, true, false);
}
bool TDC::Polyline(const TPoint* pts, int n) {
  if (n < 2) return false;
  QPolygonF poly;
  for (int k = 0; k < n; ++k) poly << impl_->ToDev(pts[k].x, pts[k].y);
  return impl_->Draw([&](QPainter& p) { p.drawPolyline(poly); }, true, false);
}
// Closes the outline and fills it with the current brush. Qt's default odd-even rule applies, so
// parts that the outline covers twice stay empty.
bool TDC::Polygon(const TPoint* pts, int n) {
  if (n < 2) return false;
  QPolygonF poly;
  for (int k = 0; k < n; ++k) poly << impl_->ToDev(pts[k].x, pts[k].y);
  return impl_->Draw([&](QPainter& p) { p.drawPolygon(poly); });
}
bool TDC::Rectangle(int l, int t, int r, int b) {
  QRectF d = DevRect(*impl_, l, t, r, b);
  return impl_->Draw([&](QPainter& p) {
    QPen pen = p.pen();
    double w = pen.style() == Qt::NoPen ? 0 : pen.widthF();
    // Qt centres the stroke on the path, so the path moves inwards by half the pen. With a 4-pixel
    // pen and a box from 0 to 100 it runs from 2 to 98 and the stroke fills exactly 0 to 100.
    p.drawRect(d.adjusted(w / 2, w / 2, -w / 2, -w / 2));
  });
}
bool TDC::Ellipse(int l, int t, int r, int b) {
  QRectF d = DevRect(*impl_, l, t, r, b);
  // The right and bottom edges are exclusive: a box from 0 to 100 is drawn as 0 to 99.
  return impl_->Draw([&](QPainter& p) { p.drawEllipse(d.adjusted(0, 0, -1, -1)); });
}
// s and e need not lie on the curve: only their directions from the centre of r count. The current
// position is neither used nor moved.
bool TDC::Arc(const TRect& r, TPoint s, TPoint e) {
  QRectF d = DevRect(*impl_, r.left, r.top, r.right, r.bottom);
  QPointF c = d.center(), ds = impl_->ToDev(s.x, s.y), de = impl_->ToDev(e.x, e.y);
  // Counter-clockwise as the device is seen, y going down: towards smaller
  // angles; equal radials make the whole ellipse.
  const double a0 = std::atan2(ds.y() - c.y(), ds.x() - c.x()), a1 = std::atan2(de.y() - c.y(), de.x() - c.x());
  // The span must end up above 0 and at most a full turn. From 0 to straight down, pi / 2, the
  // difference is -pi / 2, which becomes 3 pi / 2, the long way round over the top; equal angles
  // give 0 and so 2 pi.
  double span = std::fmod(a0 - a1, 2 * M_PI);
  if (span <= 0) span += 2 * M_PI;
  const double rx = d.width() / 2, ry = d.height() / 2;
  return impl_->Draw([&](QPainter& p) {
    // Radii that differ by no more than half a pixel count as a circle, drawn with their mean. The
    // end points are computed from the angles, so they lie on the circle even when s and e do not.
    if (std::fabs(rx - ry) <= 0.5) {
      const double radius = (rx + ry) / 2;
      const QPointF first(c.x() + radius * std::cos(a0), c.y() + radius * std::sin(a0));
      const QPointF last(c.x() + radius * std::cos(a0 - span), c.y() + radius * std::sin(a0 - span));
      p.drawPath(ArcPath(c, radius, a0, -span, first, last, DeviceView(p, p.pen().widthF() + 2)));
      return;
    }
    // An ellipse: its angles as Qt takes them, counter-clockwise with y up.
    QPainterPath path;
    // atan2 on device coordinates grows clockwise as seen, so the start is negated here, while the
    // span is already counted counter-clockwise.
    path.arcMoveTo(d, -a0 * 180 / M_PI);
    path.arcTo(d, -a0 * 180 / M_PI, span * 180 / M_PI);
    p.drawPath(path);
  }, true, false);
}
bool TDC::ArcThrough(double x1, double y1, double x2, double y2, double x3, double y3) {
  // Takes fractional coordinates and converts them without rounding. The test below stops
  // infinities and NaN before a path is built from them.
  const QPointF a = impl_->ToDevF(x1, y1), m = impl_->ToDevF(x2, y2), b = impl_->ToDevF(x3, y3);
  for (QPointF q : {a, m, b})
    if (!std::isfinite(q.x()) || !std::isfinite(q.y())) return false;
  return impl_->Draw([&](QPainter& p) { p.drawPath(ArcPathThrough(a, m, b, DeviceView(p, p.pen().widthF() + 2))); },
                     true, false);
}
// The brush is swapped in directly, not through SelectObject, so the history stays as it was.
// MakeBrush then turns a null brush into one that paints nothing.
bool TDC::FillRect(const TRect& r, const TBrush& brush) {
  QRectF d = DevRect(*impl_, r.left, r.top, r.right, r.bottom);
  TBrush keep = impl_->brush;
  impl_->brush = brush;
  QBrush qb = impl_->MakeBrush();
  impl_->brush = keep;
  int rop = impl_->rop2;
  // The fill covers whatever is there, even while the context draws in XOR or NOT mode; the old
  // mode is put back afterwards.
  impl_->rop2 = R2_COPYPEN;
  bool ok = impl_->Draw([&](QPainter& p) { p.fillRect(d, qb); }, false, false);
  impl_->rop2 = rop;
  return ok;
}
bool TDC::FrameRect(const TRect& r, const TBrush& brush) {
  // The sides are one device pixel thick at any scale and lie inside the rectangle. They take the
  // brush's colour but not its hatch.
  QRectF d = DevRect(*impl_, r.left, r.top, r.right, r.bottom);
  QColor c = QC(brush.GetColor());
  return impl_->Draw([&](QPainter& p) {
    p.fillRect(QRectF(d.left(), d.top(), d.width(), 1), c);
    p.fillRect(QRectF(d.left(), d.bottom() - 1, d.width(), 1), c);
    p.fillRect(QRectF(d.left(), d.top(), 1, d.height()), c);
    p.fillRect(QRectF(d.right() - 1, d.top(), 1, d.height()), c);
  }, false, false);
}
bool TDC::InvertRect(const TRect& r) {
  // Rounded to whole pixels, so that a second call with the same rectangle inverts the same pixels
  // and brings the picture back.
  QRect d = DevRect(*impl_, r.left, r.top, r.right, r.bottom).toRect();
  int rop = impl_->rop2;
  impl_->rop2 = R2_COPYPEN;
  bool ok = impl_->Draw([&](QPainter& p) {
    // With this mode the result depends on the destination only; the black passed to fillRect has
    // no effect. Setting it here overrides what Draw chose from rop2.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(d, Qt::black);
  }, false, false);
  impl_->rop2 = rop;
  return ok;
}
// Fills the one device pixel that holds the point. The colour asked for is returned even if no
// surface took it.
TColor TDC::SetPixel(int x, int y, TColor c) {
  QPointF d = impl_->ToDev(x, y);
  impl_->Draw([&](QPainter& p) { p.fillRect(QRectF(std::floor(d.x()), std::floor(d.y()), 1, 1), QC(c)); }, false, false);
  return c;
}
TColor TDC::GetPixel(int x, int y) const {
  QPointF d = impl_->ToDev(x, y);
  // This reads the image directly, without the shift Draw applies, so imageAt is taken off by
  // hand. Points outside the image, and a context without one, give 0xFFFFFFFF, which no RGB
  // colour equals.
  const QPoint at = d.toPoint() - impl_->imageAt;
  if (!impl_->image || !impl_->image->valid(at)) return TColor(0xFFFFFFFF);
  QRgb v = impl_->image->pixel(at);
  return TColor(qRed(v), qGreen(v), qBlue(v));
}

// ---------------------------------------------------------------- text

bool TDC::TextOut(int x, int y, const char* text, int len) { return ExtTextOut(x, y, 0, nullptr, text, len); }

// Measures the text in device pixels, turns the alignment into an offset from the anchor, and
// draws with the painter moved to the anchor and rotated, so that the same offsets serve slanted
// text.
bool TDC::ExtTextOut(int x, int y, uint options, const TRect* r, const char* text, int len) {
  auto& i = *impl_;
  QString s = Q(text, len);
  QFont f = i.MakeFont();
  QFontMetricsF m(f);
  double w = m.horizontalAdvance(s);
  // Escapement is in tenths of a degree counter-clockwise: 900 is text running upwards. Qt turns
  // clockwise, hence the minus at rotate.
  double angle = i.font.lfEscapement / 10.0;
  uint align = i.textAlign;
  TPoint at = (align & TA_UPDATECP) ? i.pos : TPoint(x, y);
  QPointF d = i.ToDev(at.x, at.y);
  double dx = 0, dy = 0;  // offsets in the text's own upright frame
  // TA_CENTER is 6 and includes the bit of TA_RIGHT, 2, so all its bits are compared and it is
  // tested first. TA_BASELINE, 24, and TA_BOTTOM, 8, need the same care below.
  if ((align & TA_CENTER) == TA_CENTER) dx = -w / 2;
  else if (align & TA_RIGHT) dx = -w;
  if ((align & TA_BASELINE) == TA_BASELINE) dy = 0;
  else if (align & TA_BOTTOM) dy = -m.descent();
  else dy = m.ascent();
  if (align & TA_UPDATECP) {
    // Advance the current position along the text.
    TPoint e(int(std::lround(w / std::abs(i.ScaleX()))), 0);
    i.pos = {at.x + e.x, at.y};
  }
  QRectF opaqueRect;
  if (r && (options & 2 /* ETO_OPAQUE */)) opaqueRect = DevRect(i, r->left, r->top, r->right, r->bottom);
  bool clipToRect = r && (options & 4 /* ETO_CLIPPED */);
  QRectF clipRect = clipToRect ? DevRect(i, r->left, r->top, r->right, r->bottom) : QRectF();
  QColor tc = QC(i.textColor), bc = QC(i.bkColor);
  bool opaque = i.bkMode == OPAQUE;
  int rop = i.rop2;
  // Text and its background are drawn normally, not in the context's raster mode, which is put
  // back after the call.
  i.rop2 = R2_COPYPEN;
  bool ok = i.Draw([&](QPainter& p) {
    if (!opaqueRect.isNull()) p.fillRect(opaqueRect, bc);
    // The rectangle is in device coordinates, so it has to be set before the painter is moved and
    // rotated. The opaque fill comes first and is not held by it.
    if (clipToRect) p.setClipRect(clipRect, Qt::IntersectClip);
    p.translate(d);
    if (angle != 0) p.rotate(-angle);
    p.setFont(f);
    if (opaque) p.fillRect(QRectF(dx, dy - m.ascent(), w, m.ascent() + m.descent()), bc);
    p.setPen(tc);
    p.drawText(QPointF(dx, dy), s);
  }, false, false);
  i.rop2 = rop;
  return ok;
}

// Lays the text out in r with Qt's own flags and returns its height in logical units. With
// DT_CALCRECT it only measures and changes r.
int TDC::DrawText(const char* text, int len, TRect& r, uint format) {
  auto& i = *impl_;
  QString s = Q(text, len);
  // A single & is dropped and a double one becomes one: "Save && &Exit" is shown as "Save & Exit".
  // No underline is drawn for the letter after it.
  if (!(format & DT_NOPREFIX)) {
    QString t;
    for (int k = 0; k < s.size(); ++k) {
      if (s[k] == '&') { if (k + 1 < s.size() && s[k + 1] == '&') { t += '&'; ++k; } continue; }
      t += s[k];
    }
    s = t;
  }
  QFont f = i.MakeFont();
  QFontMetricsF m(f);
  QRectF d = DevRect(i, r.left, r.top, r.right, r.bottom);
  int flags = 0;
  if (format & DT_CENTER) flags |= Qt::AlignHCenter;
  else if (format & DT_RIGHT) flags |= Qt::AlignRight;
  else flags |= Qt::AlignLeft;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM) flags |= Qt::AlignBottom;
    else flags |= Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
  }
  if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
  if (format & DT_EXPANDTABS) flags |= Qt::TextExpandTabs;
  if (format & DT_SINGLELINE) s.replace('\n', ' ').remove('\r');
  else s.remove('\r');
  // Without word breaking the width is practically unlimited, so a line does not wrap at r. The
  // vertical flags are left out because the text is only measured here, in a box far taller than
  // it.
  QRectF bound = m.boundingRect(QRectF(d.left(), d.top(), (format & DT_WORDBREAK) ? d.width() : 1e6, 1e6), flags & ~(Qt::AlignVCenter | Qt::AlignBottom) , s);
  double hDev = bound.height();
  int hLog = int(std::lround(hDev / std::abs(i.ScaleY())));
  if (format & DT_CALCRECT) {
    int wLog = int(std::lround(bound.width() / std::abs(i.ScaleX())));
    r.right = r.left + wLog;
    // The bottom must lie below the top on the device. A text 40 units high from top 0 gives -40
    // where y grows upwards and 40 where it grows downwards.
    r.bottom = i.ScaleY() < 0 ? r.top - hLog : r.top + hLog;
    return hLog;
  }
  QColor tc = QC(i.textColor), bc = QC(i.bkColor);
  bool opaque = i.bkMode == OPAQUE;
  bool clip = !(format & DT_NOCLIP);
  int rop = i.rop2;
  i.rop2 = R2_COPYPEN;
  i.Draw([&](QPainter& p) {
    if (clip) p.setClipRect(d, Qt::IntersectClip);
    p.setFont(f);
    if (opaque) {
      // The background covers only the box of the laid-out text, not the whole of r, so it is
      // measured again with the full alignment.
      QRectF br = p.boundingRect(d, flags, s);
      p.fillRect(br, bc);
    }
    p.setPen(tc);
    p.drawText(d, flags, s);
  }, false, false);
  i.rop2 = rop;
  return hLog;
}

// The height is ascent plus descent, the same cell that a positive lfHeight asks for, so such a
// font measures close to its own lfHeight.
TSize TDC::GetTextExtent(const char* text, int len) const {
  QFontMetricsF m(impl_->MakeFont());
  double w = m.horizontalAdvance(Q(text, len));
  double h = m.ascent() + m.descent();
  return {int(std::lround(w / std::abs(impl_->ScaleX()))), int(std::lround(h / std::abs(impl_->ScaleY())))};
}

bool TDC::GetTextMetrics(TEXTMETRIC& tm) const {
  QFont f = impl_->MakeFont();
  QFontMetricsF m(f);
  double sy = std::abs(impl_->ScaleY()), sx = std::abs(impl_->ScaleX());
  auto ly = [&](double v) { return int(std::lround(v / sy)); };
  auto lx = [&](double v) { return int(std::lround(v / sx)); };
  tm = TEXTMETRIC{};
  tm.tmAscent = ly(m.ascent());
  tm.tmDescent = ly(m.descent());
  // The sum of the two rounded parts, not the rounded sum, so that height equals ascent plus
  // descent exactly for code that positions lines with them.
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  // What the cell has beyond the character size; rounding or an unusual face could take it below
  // zero.
  tm.tmInternalLeading = std::max(0, tm.tmHeight - ly(f.pixelSize()));
  tm.tmExternalLeading = ly(std::max(0.0, m.leading()));
  tm.tmAveCharWidth = lx(m.averageCharWidth());
  tm.tmMaxCharWidth = lx(m.maxWidth());
  // These come from the selected LOGFONT, not from the font Qt found: a weight given as 0 is
  // reported as 0 although it is drawn as 400.
  tm.tmWeight = impl_->font.lfWeight;
  tm.tmItalic = impl_->font.lfItalic;
  tm.tmUnderlined = impl_->font.lfUnderline;
  tm.tmCharSet = impl_->font.lfCharSet;
  return true;
}

// ---------------------------------------------------------------- blits

static QPainter::CompositionMode RopMode(uint32 rop) {
  switch (rop) {
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

// Each rectangle is converted with the mapping of its own context, and the picture is scaled if
// the pixel sizes differ. The return value is false when there is no source image or no surface to
// draw on.
bool TDC::StretchBlt(const TRect& dst, const TDC& src, const TRect& s, uint32 rop) {
  QRectF dd = DevRect(*impl_, dst.left, dst.top, dst.right, dst.bottom);
  // These three need no source, so they are done before the source's image is looked at.
  if (rop == DSTINVERT || rop == WHITENESS || rop == BLACKNESS) {
    return impl_->Draw([&](QPainter& p) {
      if (rop == DSTINVERT) { p.setCompositionMode(QPainter::RasterOp_NotDestination); p.fillRect(dd, Qt::black); }
      else p.fillRect(dd, rop == WHITENESS ? Qt::white : Qt::black);
    }, false, false);
  }
  const QImage* img = src.impl_->image;
  if (!img || img->isNull()) return false;
  QRectF sd = DevRect(*src.impl_, s.left, s.top, s.right, s.bottom);
  const QRect from = sd.toRect().translated(-src.impl_->imageAt);
  bool printer = impl_->painter != nullptr;
  // A picture of another image drawn as large as it is (a window's painting
  // kept in a bitmap, a bitmap shown in a window) goes over from where it
  // lies; what of it falls outside its image is black, as a copy has it. Any
  // other is copied first: the source may be this very surface, or scaled.
  if (!printer && img != impl_->image && from.size() == dd.size().toSize() && dd.topLeft().toPoint() == dd.topLeft() &&
      (rop == SRCCOPY || img->rect().contains(from))) {
    // For a source from x = -5 that is 20 wide, inside starts at 0 and is 15 wide; it is drawn 5
    // pixels to the right, and the strip before it stays black.
    const QRect inside = from & img->rect();
    return impl_->Draw([&](QPainter& p) {
      p.setCompositionMode(RopMode(rop));
      if (inside != from) p.fillRect(QRectF(dd.topLeft(), QSizeF(from.size())), Qt::black);
      if (!inside.isEmpty()) p.drawImage(dd.topLeft() + QPointF(inside.topLeft() - from.topLeft()), *img, QRectF(inside));
    }, false, false);
  }
  // The copy keeps source and target apart when both are the same image. Where the rectangle
  // reaches beyond the image, QImage::copy fills with zeros, which is black in RGB32.
  QImage copy = img->copy(from);
  return impl_->Draw([&](QPainter& p) {
    // On a kept painter the raster operation is left out and the picture is simply drawn.
    if (!printer) p.setCompositionMode(RopMode(rop));
    p.drawImage(dd, copy);
  }, false, false);
}

// Contexts of different resolution therefore scale the picture: in MM_LOMETRIC, 254 units are 96
// pixels on a 96 dpi source and 600 on a 600 dpi printer.
bool TDC::BitBlt(int x, int y, int w, int h, const TDC& src, int sx, int sy, uint32 rop) {
  // Width and height are the same logical extent at both ends.
  return StretchBlt(TRect(x, y, x + w, y + h), src, TRect(sx, sy, sx + w, sy + h), rop);
}

// ---------------------------------------------------------------- print jobs (base: none)

int PrintStartDoc(TDC::Impl& i, const char* name);
int PrintStartPage(TDC::Impl& i);
int PrintEndDoc(TDC::Impl& i);
int TDC::StartDoc(const char* name, const char*) { return PrintStartDoc(*impl_, name); }
int TDC::StartPage() { return PrintStartPage(*impl_); }
int PrintEndPage(TDC::Impl& i);
int TDC::EndPage() { return PrintEndPage(*impl_); }
int TDC::EndDoc() { return PrintEndDoc(*impl_); }
int TDC::AbortDoc() { return PrintEndDoc(*impl_); }

// ---------------------------------------------------------------- bitmaps and memory

// The pixels of the last large bitmap that went, kept for the next one of
// its size: a plan window opened after another closed takes over its
// megabytes rather than having fresh ones mapped and cleared.
static QImage& SparePixels() {
  // One spare for each thread, so taking and leaving it needs no lock.
  thread_local QImage spare;
  return spare;
}

TBitmap::TBitmap(int w, int h) : impl_(std::make_unique<Impl>()) {
  QImage& spare = SparePixels();
  // Only an exact match is used. The image is moved out and the spare set to null, so two bitmaps
  // cannot get the same pixels.
  if (!spare.isNull() && spare.width() == w && spare.height() == h) {
    impl_->image = std::move(spare);
    spare = QImage();
  } else {
    impl_->image = QImage(std::max(0, w), std::max(0, h), QImage::Format_RGB32);
  }
  // Needed on both ways: the spare still shows the old picture and a new QImage is not
  // initialised.
  impl_->image.fill(Qt::white);
}
// An unknown id leaves the image null, with width and height 0. A resource without a Draw function
// gives a white bitmap of its size.
TBitmap::TBitmap(TResId id) : impl_(std::make_unique<Impl>()) {
  const TBitmapResource* r = FindBitmap(id);
  if (!r) return;
  impl_->image = QImage(r->Width, r->Height, QImage::Format_RGB32);
  impl_->image.fill(Qt::white);
  if (r->Draw) {
    // The context points at this object's image and ends with the block, before the bitmap can be
    // moved or destroyed.
    TMemoryDC dc;
    dc.SelectObject(*this);
    r->Draw(dc);
  }
}
TBitmap::~TBitmap() {
  QImage& pixels = impl_->image;
  // 1 << 20 bytes at 4 bytes a pixel is 512 by 512. Pixels shared with another QImage are not
  // kept, since filling them later would first copy them all. A newly kept image pushes out the
  // earlier one.
  if (pixels.sizeInBytes() >= (1 << 20) && pixels.format() == QImage::Format_RGB32 && pixels.isDetached())
    SparePixels() = std::move(pixels);
}
int TBitmap::Width() const { return impl_->image.isNull() ? 0 : impl_->image.width(); }
int TBitmap::Height() const { return impl_->image.isNull() ? 0 : impl_->image.height(); }

TMemoryDC::TMemoryDC() {}
// Takes over the resolution only, so that one mapping mode gives the same scale in both; mapping,
// colours and selected objects start fresh.
TMemoryDC::TMemoryDC(const TDC& compatible) {
  impl_->dpiX = compatible.GetImpl()->dpiX;
  impl_->dpiY = compatible.GetImpl()->dpiY;
}
TMemoryDC::~TMemoryDC() = default;

// ---------------------------------------------------------------- printing

namespace {
// Statics inside functions are made at first use, so they work even when called during the
// start-up of other files.
std::string& PrintDir() { static std::string d; return d; }
std::string& PrintFile() { static std::string f; return f; }
std::string& LastFile() { static std::string f; return f; }
bool& PrintForced() { static bool b = false; return b; }
}  // namespace

// A directory or a file named here sends jobs to PDF even where a printer exists; two empty
// strings give the normal choice back. The target is read when a job's first page starts.
void SetPrintTarget(const std::string& directory, const std::string& file) {
  PrintDir() = directory;
  PrintFile() = file;
  PrintForced() = !directory.empty() || !file.empty();
}
// Changes only when a PDF job ends whole; failed jobs and those sent to a printer leave it.
std::string LastPrintFile() { return LastFile(); }

// A set file wins over a set directory, and both over the documents folder. With make false no
// folder is created, so the one returned may not exist yet.
std::string PdfFolder(bool make) {
  if (!PrintFile().empty()) return QFileInfo(QString::fromStdString(PrintFile())).absolutePath().toStdString();
  if (!PrintDir().empty()) return PrintDir();
  // The user's documents folder, made when it is not there yet; the home
  // folder when it cannot be.
  std::string dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
  if (make && !dir.empty() && !QDir().mkpath(QString::fromStdString(dir))) dir.clear();
  return dir.empty() ? QDir::homePath().toStdString() : dir;
}
bool HavePrinter() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

static void SetupPrinter(TDC::Impl& i, const std::string& device) {
  i.isPrinter = true;
  // With no image and no painter yet, drawing on the context returns false until StartPage makes
  // the painter.
  i.image = nullptr;
  i.printerName = device;
  // The name must be found among the system's printers and come back the same; an unknown device,
  // like a forced target, makes the job a PDF.
  i.realPrinter = !PrintForced() && !device.empty() && QPrinterInfo::printerInfo(QString::fromStdString(device)).printerName() == QString::fromStdString(device);
  // The PDF writer is set to the same 600 dpi in PrintStartPage; the two must agree, or drawings
  // would come out at the wrong size.
  i.dpiX = i.dpiY = 600;
  // A4 less the margins a printer cannot reach.
  const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
  // Points are 1/72 inch: a width of 595 points without margins would be 595 / 72 * 600 = 4958
  // pixels. The writer's page layout uses the same margins.
  i.pageSize = QSize(int((a4.width() - 2 * PdfMarginPoints) / 72 * 600), int((a4.height() - 2 * PdfMarginPoints) / 72 * 600));
  if (i.realPrinter) {
    // Opened only to ask for resolution and page size. The job's own printer is made in the same
    // HighResolution mode, so the figures hold for it as well.
    QPrinter probe(QPrinterInfo::printerInfo(QString::fromStdString(device)), QPrinter::HighResolution);
    i.dpiX = probe.logicalDpiX();
    i.dpiY = probe.logicalDpiY();
    i.pageSize = probe.pageLayout().paintRectPixels(probe.resolution()).size();
  }
  // A printer draws nothing outside its printable area; a PDF page, whose
  // margins the writer would draw into, is held to the same.
  i.baseClip = QRect(QPoint(0, 0), i.pageSize);
  i.hasBaseClip = true;
}

TPrintDC::TPrintDC(const TPrintData& data) { SetupPrinter(*impl_, data.Device); }
TPrintDC::TPrintDC(const char*, const char* device, const char*, const void*) { SetupPrinter(*impl_, device ? device : ""); }
TPrintDC::~TPrintDC() {
  // A painter has to end before its device goes, and the devices go with the Impl after this. A
  // job left without EndDoc is not put under its final name.
  if (impl_->painter) { impl_->painter->end(); delete impl_->painter; impl_->painter = nullptr; }
}
bool TPrintDC::IsValid() const { return true; }


// Replaces the characters that file names may not hold, so a/b:c becomes a_b_c. Working byte by
// byte is right here because the text has one byte a character; the conversion to UTF-8 comes
// later.
static std::string SafeName(const std::string& cp1251) {
  std::string s;
  for (char c : cp1251) s += (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|') ? '_' : c;
  if (s.empty()) s = "document";
  return s;
}

// Number 1 is the plain name: "report.pdf", then "report (2).pdf", "report (3).pdf" and so on.
std::string PrintFileName(const std::string& directory, const std::string& document, int n) {
  const std::string base = directory + "/" + Cp1251ToUtf8(SafeName(document));
  return n <= 1 ? base + ".pdf" : base + " (" + std::to_string(n) + ").pdf";
}

namespace {

// The first name of the form for `document` free in `directory`, and its number.
std::pair<std::string, int> FreePrintName(const std::string& directory, const std::string& document) {
  // The answer holds only for this moment, as nothing reserves the name. PrintEndDoc therefore
  // starts from the number returned and tests again when it places the file.
  int n = 1;
  while (!NameIsFree(PrintFileName(directory, document, n))) ++n;
  return {PrintFileName(directory, document, n), n};
}

}  // namespace

std::string FreePrintFile(const std::string& directory, const std::string& document) {
  return FreePrintName(directory, document).first;
}

std::string PrintedFile(const TDC& printer) { return printer.GetImpl()->printFile; }
// The name planned at the first page, if something else had taken it by the end of the job;
// PrintedFile then gives the name really used.
std::string PrintFileTaken(const TDC& printer) { return printer.GetImpl()->printTaken; }
int PrintFileError(const TDC& printer) { return printer.GetImpl()->printError; }

namespace {

// The PDF of a job on its way into its file: written as a new file beside
// it (newfile.h), in pieces, and put in its place only when the job ends
// whole. The first write that fails keeps its errno and fails every later
// one; what was written is removed with the device.
class TPrintFileDevice : public QIODevice {
 public:
  explicit TPrintFileDevice(const std::string& path) : path_(path), file_(path) {
    // If the new file could not be made the device stays closed, and Error() tells the caller why.
    if (file_.Good()) open(QIODevice::WriteOnly);
  }
  int Error() const { return file_.Error(); }
  // Hands the pieces kept so far to the file.
  bool Flush() {
    const bool written = file_.Write(std::string_view(pending_.data(), pending_.size()));
    pending_.clear();
    return written;
  }
  bool PutInPlace() {
    // Each step runs only if the one before succeeded, so a file that is cut short does not
    // replace the one at path_.
    const bool whole = Flush() && file_.Finish() && file_.PutInPlace(path_);
    close();
    return whole;
  }
  // Puts the file under the first name of its form, from `first` on, that
  // is free at that moment; the name taken, "" on a failure.
  std::string PutUnderFreeName(const std::function<std::string(int)>& nameOf, int first) {
    std::string name;
    // The rest of the data is written and the file finished before any name is tried; a failure
    // there returns the empty name.
    if (Flush() && file_.Finish()) name = file_.TakeFirstFreeName(nameOf, first);
    close();
    return name;
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  // Collects data and writes once 64 KB are waiting. Smaller amounts are accepted before they
  // reach the disk, so their errors show only at the next Flush.
  qint64 writeData(const char* data, qint64 size) override {
    if (!file_.Good()) return -1;
    pending_.append(data, size_t(size));
    if (pending_.size() >= kPiece && !Flush()) return -1;
    return size;
  }

 private:
  static constexpr size_t kPiece = 1 << 16;
  std::string path_;
  TNewFile file_;
  std::string pending_;
};

// A job into a file that failed: the writer and its file go, the partial
// file with them, and the job takes no further page.
int FailPrintFile(TDC::Impl& i, int error) {
  // The first error is kept. An unknown one becomes EIO, because a printError of 0 would let
  // PrintStartPage go on with the job.
  if (!i.printError) i.printError = error ? error : EIO;
  if (i.painter) {
    i.painter->end();
    delete i.painter;
    i.painter = nullptr;
  }
  // The PDF writer holds a plain pointer to the file device, so it has to go first; the painter
  // was ended above for the same reason.
  i.printDevice.reset();
  i.printOut.reset();
  return -1;
}

// The job's file; null for a job to a printer.
TPrintFileDevice* PrintOut(TDC::Impl& i) { return static_cast<TPrintFileDevice*>(i.printOut.get()); }

}  // namespace

// Only opens the job: the device and the file are made at the first page. Returns 1, or -1 for a
// context that is not a printer or has a job open already, as the other job functions do on
// failure.
int PrintStartDoc(TDC::Impl& i, const char* name) {
  if (!i.isPrinter || i.inDoc) return -1;
  i.docName = name ? name : "";
  i.inDoc = true;
  i.pages = 0;
  i.printFile.clear();
  i.printError = 0;
  return 1;
}
// The first page makes the device and the painter; later ones only turn the page. After a failed
// file printError refuses further pages.
int PrintStartPage(TDC::Impl& i) {
  if (!i.isPrinter || !i.inDoc || i.printError) return -1;
  if (!i.painter) {
    if (i.realPrinter) {
      auto* pr = new QPrinter(QPrinterInfo::printerInfo(QString::fromStdString(i.printerName)), QPrinter::HighResolution);
      pr->setDocName(Q(i.docName));
      i.printDevice.reset(pr);
    } else {
      std::string file = PrintFile();
      // 0 marks a name given by the caller and 1 or more one chosen here; PrintEndDoc places the
      // file by this difference.
      i.printNumber = 0;
      i.printTaken.clear();
      if (file.empty()) {
        i.printFolder = PdfFolder(true);
        std::tie(file, i.printNumber) = FreePrintName(i.printFolder, i.docName);
      }
      // The documents directory of a fresh account may not exist yet.
      QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
      i.printFile = file;
      auto out = std::make_unique<TPrintFileDevice>(file);
      if (out->Error()) return FailPrintFile(i, out->Error());
      // The writer keeps the raw pointer. Moving out into printOut does not change the device's
      // address, so the pointer stays good.
      auto* w = new QPdfWriter(out.get());
      i.printOut = std::move(out);
      w->setResolution(600);
      const double m = PdfMarginPoints;
      // Must be set before the painter begins. With these margins the painter's origin is the
      // corner of the printable area, where device 0,0 of the context lies.
      w->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(m, m, m, m),
                                   QPageLayout::Point));
      w->setTitle(Q(i.docName));
      w->setCreator("Orvena");
      i.printDevice.reset(w);
    }
    i.painter = new QPainter();
    if (!i.painter->begin(i.printDevice.get())) {
      delete i.painter;
      i.painter = nullptr;
      i.printDevice.reset();
      // A PDF job is failed for good here. A printer job sets no printError, so another StartPage
      // may try again.
      if (i.printOut) return FailPrintFile(i, EIO);
      return -1;
    }
  } else {
    // The page before goes into the file now.
    if (auto* w = dynamic_cast<QPagedPaintDevice*>(i.printDevice.get())) w->newPage();
    if (auto* out = PrintOut(i); out && out->Error()) return FailPrintFile(i, out->Error());
  }
  ++i.pages;
  return 1;
}
int PrintEndPage(TDC::Impl& i) {
  if (!i.isPrinter || !i.inDoc || !i.painter) return -1;
  auto* out = PrintOut(i);
  // Writing at the end of the page lets a full disk show here instead of after the last page.
  if (out && !out->Flush()) return FailPrintFile(i, out->Error());
  return 1;
}
int PrintEndDoc(TDC::Impl& i) {
  if (!i.isPrinter || !i.inDoc) return -1;
  // Cleared before anything can fail, so the context can start a new job whatever the outcome of
  // this one.
  i.inDoc = false;
  if (i.printError) return -1;
  // A job without pages made no device and no file, and ends as a success.
  if (!i.painter) return 1;
  // Ending the painter completes the document, so it comes before the file is finished.
  const bool ended = i.painter->end();
  delete i.painter;
  i.painter = nullptr;
  auto* printer = dynamic_cast<QPrinter*>(i.printDevice.get());
  // The printer's state has to be read before the device is destroyed on the next line.
  const bool refused = !ended || (printer && printer->printerState() == QPrinter::Error);
  // The writer goes while its file device still exists, so all its output has arrived when the
  // file is put in place.
  i.printDevice.reset();
  if (auto* out = PrintOut(i)) {
    if (refused) return FailPrintFile(i, out->Error());
    if (i.printNumber == 0) {
      // The name the caller gave is the file's, as a save's is.
      if (!out->PutInPlace()) return FailPrintFile(i, out->Error());
    } else {
      // A name the program chose at the first page is the file's only while
      // it is still free: what appeared under it meanwhile (another job's
      // file, a link) stays, and the file takes the next free name.
      const std::string folder = i.printFolder, document = i.docName;
      // If report.pdf was planned and has appeared since, the search goes on from number 1 and may
      // take "report (2).pdf"; printTaken then holds the first name and printFile the second.
      const std::string name = out->PutUnderFreeName(
          [&folder, &document](int n) { return PrintFileName(folder, document, n); }, i.printNumber);
      if (name.empty()) return FailPrintFile(i, out->Error());
      if (name != i.printFile) {
        i.printTaken = i.printFile;
        i.printFile = name;
      }
    }
    // Reached only when the file is in place, so LastPrintFile names a finished file.
    i.printOut.reset();
    LastFile() = i.printFile;
  }
  return refused ? -1 : 1;
}
