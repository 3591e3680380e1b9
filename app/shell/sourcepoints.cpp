/*
 * Turns a source point into a dialog row and back; the padding blanks vanish on parsing because
 * runs of separators count as one.
 */
#include "sourcepoints.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

std::string FormatSourceRow(const char* name, double x, double y) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%-15s\t%10.3f\t%10.3f", name ? name : "", x, y);
  return buf;
}

bool ParseSourceRow(const std::string& row, std::string& name, double& x, double& y) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : row) {
    if (c == '\t' || c == ' ') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  // A number containing a blank, such as "T 1", makes four pieces and is refused.
  if (parts.size() != 3 || parts[0].size() > 20) return false;
  double v[2];
  for (int i = 0; i < 2; ++i) {
    const std::string& t = parts[1 + i];
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v[i]);
    // The whole piece must be numeric, so "1,5" fails; "inf" and "nan" parse but are refused as
    // not finite.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v[i])) return false;
  }
  name = parts[0];
  x = v[0];
  y = v[1];
  return true;
}
