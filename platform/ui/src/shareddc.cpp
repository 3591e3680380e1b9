/*
 * Draws through another context while keeping its own copy of that context's state. The copy is
 * taken once, in the constructor; after that, state changes are made on both contexts, so that the
 * two stay in step, while drawing, measuring and print calls are only handed to the target. What
 * is selected here is selected in the target too, and the destructor puts nothing back.
 */
#include "shareddc.h"

#include "uiprivate.h"

// Copies the resolution, mapping, selected objects, text settings and position. Clipping, saved
// states and the history of earlier selections are not copied.
TSharedDC::TSharedDC(TDC& target) : target_(target) {
  auto& me = *impl_;
  const auto& t = *target.GetImpl();
  me.dpiX = t.dpiX;
  me.dpiY = t.dpiY;
  me.mapMode = t.mapMode;
  me.windowOrg = t.windowOrg;
  me.viewportOrg = t.viewportOrg;
  me.pen = t.pen;
  me.brush = t.brush;
  me.font = t.font;
  // The starting objects of this context are those the target had selected at this moment, not the
  // ones the target itself began with.
  me.firstPen = t.pen;
  me.firstBrush = t.brush;
  me.firstFont = t.font;
  me.textColor = t.textColor;
  me.bkColor = t.bkColor;
  me.bkMode = t.bkMode;
  me.textAlign = t.textAlign;
  me.rop2 = t.rop2;
  me.pos = t.pos;
}
TSharedDC::~TSharedDC() = default;

// Answered from the copy, so calls that move the position must update it here as well as in the
// target.
TPoint TSharedDC::GetCurrentPosition() const { return impl_->pos; }

// The target is changed first, but the value returned comes from this context's own state.
int TSharedDC::SetMapMode(int m) { target_.SetMapMode(m); return TDC::SetMapMode(m); }
TPoint TSharedDC::SetWindowOrg(TPoint p) { target_.SetWindowOrg(p); return TDC::SetWindowOrg(p); }
TPoint TSharedDC::SetViewportOrg(TPoint p) { target_.SetViewportOrg(p); return TDC::SetViewportOrg(p); }
// Asked of the target, since only it stands for the real device.
int TSharedDC::GetDeviceCaps(int index) const { return target_.GetDeviceCaps(index); }
void TSharedDC::SelectObject(const TPen& p) { TDC::SelectObject(p); target_.SelectObject(p); }
void TSharedDC::SelectObject(const TBrush& b) { TDC::SelectObject(b); target_.SelectObject(b); }
void TSharedDC::SelectObject(const TFont& f) { TDC::SelectObject(f); target_.SelectObject(f); }
// Only the target takes the bitmap: the drawing lands there, and this context never draws on an
// image of its own.
void TSharedDC::SelectObject(const TBitmap& b) { target_.SelectObject(b); }
void TSharedDC::SelectStockObject(int i) { TDC::SelectStockObject(i); target_.SelectStockObject(i); }
void TSharedDC::RestorePen() { TDC::RestorePen(); target_.RestorePen(); }
void TSharedDC::RestoreBrush() { TDC::RestoreBrush(); target_.RestoreBrush(); }
void TSharedDC::RestoreFont() { TDC::RestoreFont(); target_.RestoreFont(); }
void TSharedDC::RestoreObjects() { TDC::RestoreObjects(); target_.RestoreObjects(); }
TColor TSharedDC::SetTextColor(TColor c) { target_.SetTextColor(c); return TDC::SetTextColor(c); }
TColor TSharedDC::SetBkColor(TColor c) { target_.SetBkColor(c); return TDC::SetBkColor(c); }
int TSharedDC::SetBkMode(int m) { target_.SetBkMode(m); return TDC::SetBkMode(m); }
uint TSharedDC::SetTextAlign(uint f) { target_.SetTextAlign(f); return TDC::SetTextAlign(f); }
int TSharedDC::SetROP2(int m) { target_.SetROP2(m); return TDC::SetROP2(m); }
int TSharedDC::SaveDC() { target_.SaveDC(); return TDC::SaveDC(); }
bool TSharedDC::RestoreDC(int s) { target_.RestoreDC(s); return TDC::RestoreDC(s); }
// The clip is narrowed in both, since it is the target's clip that cuts the drawing.
void TSharedDC::IntersectClipRect(const TRect& r) { TDC::IntersectClipRect(r); target_.IntersectClipRect(r); }
void TSharedDC::SelectClipRect(const TRect& r) { TDC::SelectClipRect(r); target_.SelectClipRect(r); }
TPoint TSharedDC::MoveTo(int x, int y) { target_.MoveTo(x, y); return TDC::MoveTo(x, y); }
// The base LineTo is not called, as the target draws the line; the position is therefore set by
// hand, or GetCurrentPosition would still give the line's start.
bool TSharedDC::LineTo(int x, int y) { impl_->pos = {x, y}; return target_.LineTo(x, y); }
// Shapes need no work on the copy: the target already has the same pen, brush and mapping, and its
// result is returned as it is.
bool TSharedDC::Polyline(const TPoint* p, int n) { return target_.Polyline(p, n); }
bool TSharedDC::Polygon(const TPoint* p, int n) { return target_.Polygon(p, n); }
bool TSharedDC::Rectangle(int l, int t, int r, int b) { return target_.Rectangle(l, t, r, b); }
bool TSharedDC::Ellipse(int l, int t, int r, int b) { return target_.Ellipse(l, t, r, b); }
bool TSharedDC::Arc(const TRect& r, TPoint s, TPoint e) { return target_.Arc(r, s, e); }
bool TSharedDC::ArcThrough(double x1, double y1, double x2, double y2, double x3, double y3) {
  return target_.ArcThrough(x1, y1, x2, y2, x3, y3);
}
bool TSharedDC::FillRect(const TRect& r, const TBrush& b) { return target_.FillRect(r, b); }
bool TSharedDC::FrameRect(const TRect& r, const TBrush& b) { return target_.FrameRect(r, b); }
bool TSharedDC::InvertRect(const TRect& r) { return target_.InvertRect(r); }
TColor TSharedDC::SetPixel(int x, int y, TColor c) { return target_.SetPixel(x, y, c); }
TColor TSharedDC::GetPixel(int x, int y) const { return target_.GetPixel(x, y); }
bool TSharedDC::TextOut(int x, int y, const char* t, int len) { return target_.TextOut(x, y, t, len); }
bool TSharedDC::ExtTextOut(int x, int y, uint o, const TRect* r, const char* t, int len) {
  return target_.ExtTextOut(x, y, o, r, t, len);
}
// The rectangle is passed on by reference, so a change the target makes to it reaches the caller.
int TSharedDC::DrawText(const char* t, int len, TRect& r, uint f) { return target_.DrawText(t, len, r, f); }
// Measured by the target, whose selected font is the one the text will be drawn with.
TSize TSharedDC::GetTextExtent(const char* t, int len) const { return target_.GetTextExtent(t, len); }
bool TSharedDC::GetTextMetrics(TEXTMETRIC& tm) const { return target_.GetTextMetrics(tm); }
bool TSharedDC::BitBlt(int x, int y, int w, int h, const TDC& src, int sx, int sy, uint32 rop) {
  return target_.BitBlt(x, y, w, h, src, sx, sy, rop);
}
bool TSharedDC::StretchBlt(const TRect& d, const TDC& src, const TRect& s, uint32 rop) {
  return target_.StretchBlt(d, src, s, rop);
}
// The print job lives in the target alone; the document and page fields of this context's own
// state are not touched by these calls.
int TSharedDC::StartDoc(const char* n, const char* o) { return target_.StartDoc(n, o); }
int TSharedDC::StartPage() { return target_.StartPage(); }
int TSharedDC::EndPage() { return target_.EndPage(); }
int TSharedDC::EndDoc() { return target_.EndDoc(); }
int TSharedDC::AbortDoc() { return target_.AbortDoc(); }
