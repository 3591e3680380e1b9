// A recorded page in MM_LOMETRIC whose texts measure 20 units a character
// and 40 high whatever the font, so that label places are known exactly.
#pragma once
#include <cstring>

#include "gdi.h"

class TFixedPage : public TRecordingDC {
 public:
  TFixedPage() { SetMapMode(MM_LOMETRIC); }
  TSize GetTextExtent(const char* text, int len = -1) const override {
    int n = len < 0 ? int(std::strlen(text)) : len;
    return {20 * n, 40};
  }
  // The recorded calls of one operation, in order.
  int Count(const char* op) const { return int(CallsOf(op).size()); }
};
