// A recorded printer page in MM_LOMETRIC with fixed metrics: the font 40
// high with no external leading, 20 for the widest character, 20 a
// character wide; a DrawText measure gives one line per "\r\n"-part and
// per `Wrap` characters. StartPage can be made to fail.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gdi.h"

class TFixedPage : public TRecordingDC {
 public:
  TFixedPage() { SetMapMode(MM_LOMETRIC); }
  int Height = 40;
  int CharWidth = 20;
  bool RefusePages = false;
  TSize GetTextExtent(const char* text, int len = -1) const override {
    int n = len < 0 ? int(std::strlen(text)) : len;
    return {CharWidth * n, Height};
  }
  bool GetTextMetrics(TEXTMETRIC& tm) const override {
    tm = TEXTMETRIC{};
    tm.tmHeight = Height;
    tm.tmMaxCharWidth = 20;
    return true;
  }
  int DrawText(const char* text, int len, TRect& r, uint format) override {
    TRect given = r;
    TRecordingDC::DrawText(text, len, r, format);
    r = given;
    std::string s = len < 0 ? std::string(text) : std::string(text, size_t(len));
    int lines = 1, run = 0, per = std::max(1, (r.right - r.left) / CharWidth);
    for (char c : s) {
      if (c == '\n') { ++lines; run = 0; continue; }
      if (c == '\r') continue;
      if ((format & DT_WORDBREAK) && ++run > per) { ++lines; run = 1; }
    }
    if (format & DT_CALCRECT) r.bottom = r.top - lines * Height;
    return lines * Height;
  }
  bool StretchBlt(const TRect& d, const TDC&, const TRect&, uint32) override {
    stretched.push_back(d);
    return true;
  }
  std::vector<TRect> stretched;
  int StartPage() override { TRecordingDC::StartPage(); return RefusePages ? -1 : 1; }
  int Count(const char* op) const { return int(CallsOf(op).size()); }
};
