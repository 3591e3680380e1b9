#include "sourcepoints.h"

#include <charconv>
#include <cmath>
#include <vector>

std::string FormatMetres(double v, int width) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
  if (int(s.size()) < width) s.insert(0, size_t(width) - s.size(), ' ');
  return s;
}

std::string FormatSourceRow(const char* name, double x, double y) {
  std::string row = name ? name : "";
  if (row.size() < 15) row.append(15 - row.size(), ' ');
  return row + '\t' + FormatMetres(x, 10) + '\t' + FormatMetres(y, 10);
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
  if (parts.size() != 3 || parts[0].size() > 20) return false;
  double v[2];
  for (int i = 0; i < 2; ++i) {
    const std::string& t = parts[1 + i];
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v[i]);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v[i])) return false;
  }
  name = parts[0];
  x = v[0];
  y = v[1];
  return true;
}
