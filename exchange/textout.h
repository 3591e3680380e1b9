// Numbers and padding of the exported texts, without the user's locale: the
// decimal point is always a point.
#pragma once
#include <charconv>
#include <string>

// printf's "%.<decimals>f".
inline std::string Fixed(double v, int decimals) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

// Padded to `width` on the left or on the right; a longer text is not cut.
inline std::string PadLeft(std::string s, size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}
inline std::string PadRight(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}
