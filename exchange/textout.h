// Numbers and padding of the exported texts, without the user's locale: the
// decimal point is always a point.
#pragma once
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <string>

// Numbers themselves: FormatText and FixedText of the angle library.
#include "angle.h"

// Padded to `width` on the left or on the right; a longer text is not cut.
inline std::string PadLeft(std::string s, size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}
inline std::string PadRight(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}
