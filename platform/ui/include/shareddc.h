// A device context over another one that its caller owns: every call goes on
// to that context, and the state it sets (mapping, objects, colours, the pen
// position) is kept here too, so that a class derived from it can read what
// is selected and where the pen stands. Made over a context, it starts from
// that context's state. Destroying it leaves the other context as it is.
#pragma once
#include "gdi.h"

class TSharedDC : public TDC {
 public:
  explicit TSharedDC(TDC& target);
  ~TSharedDC() override;
  TDC& Target() const { return target_; }
  // The pen position, as the last move or line left it.
  TPoint GetCurrentPosition() const;

  using TDC::MoveTo;
  using TDC::LineTo;
  using TDC::Rectangle;
  using TDC::Ellipse;
  using TDC::TextOut;
  using TDC::BitBlt;

  int SetMapMode(int mode) override;
  TPoint SetWindowOrg(TPoint p) override;
  TPoint SetViewportOrg(TPoint p) override;
  int GetDeviceCaps(int index) const override;
  void SelectObject(const TPen& pen) override;
  void SelectObject(const TBrush& brush) override;
  void SelectObject(const TFont& font) override;
  void SelectObject(const TBitmap& bitmap) override;
  void SelectStockObject(int index) override;
  void RestorePen() override;
  void RestoreBrush() override;
  void RestoreFont() override;
  void RestoreObjects() override;
  TColor SetTextColor(TColor c) override;
  TColor SetBkColor(TColor c) override;
  int SetBkMode(int mode) override;
  uint SetTextAlign(uint flags) override;
  int SetROP2(int mode) override;
  int SaveDC() override;
  bool RestoreDC(int saved = -1) override;
  void IntersectClipRect(const TRect& r) override;
  void SelectClipRect(const TRect& r) override;
  TPoint MoveTo(int x, int y) override;
  bool LineTo(int x, int y) override;
  bool Polyline(const TPoint* points, int count) override;
  bool Polygon(const TPoint* points, int count) override;
  bool Rectangle(int l, int t, int r, int b) override;
  bool Ellipse(int l, int t, int r, int b) override;
  bool Arc(const TRect& r, TPoint start, TPoint end) override;
  bool ArcThrough(double x1, double y1, double x2, double y2, double x3, double y3) override;
  bool FillRect(const TRect& r, const TBrush& brush) override;
  bool FrameRect(const TRect& r, const TBrush& brush) override;
  bool InvertRect(const TRect& r) override;
  TColor SetPixel(int x, int y, TColor c) override;
  TColor GetPixel(int x, int y) const override;
  bool TextOut(int x, int y, const char* text, int len = -1) override;
  bool ExtTextOut(int x, int y, uint options, const TRect* r, const char* text, int len = -1) override;
  int DrawText(const char* text, int len, TRect& r, uint format) override;
  TSize GetTextExtent(const char* text, int len = -1) const override;
  bool GetTextMetrics(TEXTMETRIC& tm) const override;
  bool BitBlt(int x, int y, int w, int h, const TDC& src, int sx, int sy, uint32 rop = SRCCOPY) override;
  bool StretchBlt(const TRect& dst, const TDC& src, const TRect& srcRect, uint32 rop = SRCCOPY) override;
  int StartDoc(const char* docName, const char* output = nullptr) override;
  int StartPage() override;
  int EndPage() override;
  int EndDoc() override;
  int AbortDoc() override;

 private:
  TDC& target_;
};
