/*
 * Logs the calls made on a device context and passes them on to a second one, the tee, when there
 * is one. State changes are also applied to the base class, so the recorder knows its current pen,
 * font and map mode, which Log copies into each entry. Without a tee, most drawing calls draw
 * nothing and report success, while text measuring falls back to the base class. Whether a call is
 * logged before or after its state change decides which state its entry shows.
 */
#include <algorithm>
#include <cmath>

#include "uiprivate.h"

// The tee may be null. Nothing is read from it here: the resolution is the given one on both axes,
// whatever the tee's own is.
TRecordingDC::TRecordingDC(TDC* tee, int dpi) : tee_(tee) {
  impl_->dpiX = impl_->dpiY = dpi;
}
TRecordingDC::~TRecordingDC() = default;

// Returns copies in the order of the calls. The name must match the logged one exactly, and
// selections are logged by kind, such as "SelectPen", not as "SelectObject".
std::vector<TDrawCall> TRecordingDC::CallsOf(const std::string& op) const {
  std::vector<TDrawCall> r;
  for (const auto& c : calls_)
    if (c.Op == op) r.push_back(c);
  return r;
}

void TRecordingDC::Log(const char* op, std::vector<int> args, const char* text, int len) {
  TDrawCall c;
  c.Op = op;
  c.Args = std::move(args);
  // A negative length reads up to the terminator; otherwise exactly that many bytes are taken, so
  // "Total" with length 3 is kept as "Tot". A null text leaves the field empty.
  if (text) c.Text = len < 0 ? std::string(text) : std::string(text, size_t(len));
  c.Font = impl_->font;
  c.Pen = impl_->pen;
  c.MapMode = impl_->mapMode;
  calls_.push_back(std::move(c));
}

// State changes are kept here (for the log and the metrics) and passed on.
#define PASS(call) (tee_ ? tee_->call : TDC::call)
// Logged before the change: the entry's MapMode is still the old mode, and the new one is in its
// arguments. The value returned is the recorder's own, not the tee's.
int TRecordingDC::SetMapMode(int m) { Log("SetMapMode", {m}); if (tee_) tee_->SetMapMode(m); return TDC::SetMapMode(m); }
TPoint TRecordingDC::SetWindowOrg(TPoint p) { Log("SetWindowOrg", {p.x, p.y}); if (tee_) tee_->SetWindowOrg(p); return TDC::SetWindowOrg(p); }
TPoint TRecordingDC::SetViewportOrg(TPoint p) { Log("SetViewportOrg", {p.x, p.y}); if (tee_) tee_->SetViewportOrg(p); return TDC::SetViewportOrg(p); }
// Selected before it is logged, so that the entry's pen is already the new one.
void TRecordingDC::SelectObject(const TPen& p) { TDC::SelectObject(p); if (tee_) tee_->SelectObject(p); Log("SelectPen", {p.Info().lopnStyle, p.Info().lopnWidth, int(p.Info().lopnColor)}); }
// An entry has no copy of the brush, so colour, hatch and the null mark (0 or 1) stand in the
// arguments.
void TRecordingDC::SelectObject(const TBrush& b) { TDC::SelectObject(b); if (tee_) tee_->SelectObject(b); Log("SelectBrush", {int(COLORREF(b.GetColor())), b.GetHatch(), b.IsNull()}); }
void TRecordingDC::SelectObject(const TFont& f) { TDC::SelectObject(f); if (tee_) tee_->SelectObject(f); Log("SelectFont", {f.GetObject().lfHeight, f.GetObject().lfWidth, f.GetObject().lfEscapement, f.GetObject().lfWeight}, f.GetObject().lfFaceName); }
// Unlike a pen or font, the bitmap goes into one context only: the tee, where the drawing lands,
// or this one when there is no tee.
void TRecordingDC::SelectObject(const TBitmap& b) { if (tee_) tee_->SelectObject(b); else TDC::SelectObject(b); Log("SelectBitmap", {b.Width(), b.Height()}); }
void TRecordingDC::SelectStockObject(int i) { TDC::SelectStockObject(i); if (tee_) tee_->SelectStockObject(i); Log("SelectStockObject", {i}); }
// Restored first, so the entry shows the pen that is in force again.
void TRecordingDC::RestorePen() { TDC::RestorePen(); if (tee_) tee_->RestorePen(); Log("RestorePen", {}); }
void TRecordingDC::RestoreBrush() { TDC::RestoreBrush(); if (tee_) tee_->RestoreBrush(); Log("RestoreBrush", {}); }
void TRecordingDC::RestoreFont() { TDC::RestoreFont(); if (tee_) tee_->RestoreFont(); Log("RestoreFont", {}); }
void TRecordingDC::RestoreObjects() { TDC::RestoreObjects(); if (tee_) tee_->RestoreObjects(); Log("RestoreObjects", {}); }
TColor TRecordingDC::SetTextColor(TColor c) { Log("SetTextColor", {int(COLORREF(c))}); if (tee_) tee_->SetTextColor(c); return TDC::SetTextColor(c); }
TColor TRecordingDC::SetBkColor(TColor c) { Log("SetBkColor", {int(COLORREF(c))}); if (tee_) tee_->SetBkColor(c); return TDC::SetBkColor(c); }
int TRecordingDC::SetBkMode(int m) { Log("SetBkMode", {m}); if (tee_) tee_->SetBkMode(m); return TDC::SetBkMode(m); }
uint TRecordingDC::SetTextAlign(uint f) { Log("SetTextAlign", {int(f)}); if (tee_) tee_->SetTextAlign(f); return TDC::SetTextAlign(f); }
int TRecordingDC::SetROP2(int m) { Log("SetROP2", {m}); if (tee_) tee_->SetROP2(m); return TDC::SetROP2(m); }
TPoint TRecordingDC::MoveTo(int x, int y) { Log("MoveTo", {x, y}); if (tee_) tee_->MoveTo(x, y); return TDC::MoveTo(x, y); }
bool TRecordingDC::LineTo(int x, int y) {
  // The start must be read before the position moves. After LineTo(10, 20), a LineTo(30, 20) logs
  // 30, 20, 10, 20. The position is set by hand because the base LineTo is not called.
  TPoint from = impl_->pos;
  Log("LineTo", {x, y, from.x, from.y});
  impl_->pos = {x, y};
  return tee_ ? tee_->LineTo(x, y) : true;
}
bool TRecordingDC::Polyline(const TPoint* p, int n) {
  std::vector<int> a;
  // The points are laid out flat, x before y: (1, 2), (3, 4) become 1, 2, 3, 4.
  for (int i = 0; i < n; ++i) { a.push_back(p[i].x); a.push_back(p[i].y); }
  Log("Polyline", a);
  return tee_ ? tee_->Polyline(p, n) : true;
}
bool TRecordingDC::Polygon(const TPoint* p, int n) {
  std::vector<int> a;
  for (int i = 0; i < n; ++i) { a.push_back(p[i].x); a.push_back(p[i].y); }
  Log("Polygon", a);
  return tee_ ? tee_->Polygon(p, n) : true;
}
bool TRecordingDC::Rectangle(int l, int t, int r, int b) { Log("Rectangle", {l, t, r, b}); return tee_ ? tee_->Rectangle(l, t, r, b) : true; }
bool TRecordingDC::Ellipse(int l, int t, int r, int b) { Log("Ellipse", {l, t, r, b}); return tee_ ? tee_->Ellipse(l, t, r, b) : true; }
bool TRecordingDC::Arc(const TRect& r, TPoint s, TPoint e) { Log("Arc", {r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y}); return tee_ ? tee_->Arc(r, s, e) : true; }
bool TRecordingDC::ArcThrough(double x1, double y1, double x2, double y2, double x3, double y3) {
  // Rounds for the log only; the tee gets the exact values. Halves go away from zero (2.5 to 3),
  // values too large for an int stop at 2e9 either way, and infinity or NaN gives 0.
  auto whole = [](double v) { return std::isfinite(v) ? int(std::lround(std::clamp(v, -2e9, 2e9))) : 0; };
  Log("ArcThrough", {whole(x1), whole(y1), whole(x2), whole(y2), whole(x3), whole(y3)});
  return tee_ ? tee_->ArcThrough(x1, y1, x2, y2, x3, y3) : true;
}
// The brush comes with the call and is not selected, so its colour is logged as the fifth
// argument.
bool TRecordingDC::FillRect(const TRect& r, const TBrush& b) { Log("FillRect", {r.left, r.top, r.right, r.bottom, int(COLORREF(b.GetColor()))}); return tee_ ? tee_->FillRect(r, b) : true; }
bool TRecordingDC::FrameRect(const TRect& r, const TBrush& b) { Log("FrameRect", {r.left, r.top, r.right, r.bottom, int(COLORREF(b.GetColor()))}); return tee_ ? tee_->FrameRect(r, b) : true; }
bool TRecordingDC::InvertRect(const TRect& r) { Log("InvertRect", {r.left, r.top, r.right, r.bottom}); return tee_ ? tee_->InvertRect(r) : true; }
// Without a tee the colour asked for is returned as if it had been set.
TColor TRecordingDC::SetPixel(int x, int y, TColor c) { Log("SetPixel", {x, y, int(COLORREF(c))}); return tee_ ? tee_->SetPixel(x, y, c) : c; }
bool TRecordingDC::TextOut(int x, int y, const char* t, int len) { Log("TextOut", {x, y}, t, len); return tee_ ? tee_->TextOut(x, y, t, len) : true; }
bool TRecordingDC::ExtTextOut(int x, int y, uint o, const TRect* r, const char* t, int len) {
  std::vector<int> a{x, y, int(o)};
  // The number of arguments tells whether a rectangle was given: 3 without one, 7 with it.
  if (r) { a.push_back(r->left); a.push_back(r->top); a.push_back(r->right); a.push_back(r->bottom); }
  Log("ExtTextOut", a, t, len);
  return tee_ ? tee_->ExtTextOut(x, y, o, r, t, len) : true;
}
int TRecordingDC::DrawText(const char* t, int len, TRect& r, uint f) {
  // Logged before the call, which may change the rectangle; the entry keeps the one passed in.
  Log("DrawText", {r.left, r.top, r.right, r.bottom, int(f)}, t, len);
  return tee_ ? tee_->DrawText(t, len, r, f) : TDC::DrawText(t, len, r, f | ((f & DT_CALCRECT) ? 0u : 0u));
}
bool TRecordingDC::BitBlt(int x, int y, int w, int h, const TDC& src, int sx, int sy, uint32 rop) {
  // The source context itself is not logged, only the place read from it.
  Log("BitBlt", {x, y, w, h, sx, sy, int(rop)});
  return tee_ ? tee_->BitBlt(x, y, w, h, src, sx, sy, rop) : true;
}
// Without a tee the print calls return 1, so a printing routine runs to its end and can be read
// from the log.
int TRecordingDC::StartDoc(const char* n, const char* o) { Log("StartDoc", {}, n); return tee_ ? tee_->StartDoc(n, o) : 1; }
int TRecordingDC::StartPage() { Log("StartPage", {}); return tee_ ? tee_->StartPage() : 1; }
int TRecordingDC::EndPage() { Log("EndPage", {}); return tee_ ? tee_->EndPage() : 1; }
int TRecordingDC::EndDoc() { Log("EndDoc", {}); return tee_ ? tee_->EndDoc() : 1; }
// Measuring leaves no entry. The tee is asked first, so a layout fits the context it is drawn on.
TSize TRecordingDC::GetTextExtent(const char* t, int len) const { return tee_ ? tee_->GetTextExtent(t, len) : TDC::GetTextExtent(t, len); }
bool TRecordingDC::GetTextMetrics(TEXTMETRIC& tm) const { return tee_ ? tee_->GetTextMetrics(tm) : TDC::GetTextMetrics(tm); }
#undef PASS
