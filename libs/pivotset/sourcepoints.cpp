/*
 * Turns a point into a list row and back. Reading first tries the exact written layout, proved by
 * formatting the values again, and only then splits the row at tabs and blanks. Outputs are set
 * after the last check.
 */
#include "sourcepoints.h"

#include <charconv>
#include <cmath>
#include <vector>

std::string FormatMetres(double v, int width) {
  char buf[400];
  // The longest finite double takes 314 characters in this form, so the buffer holds it.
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

namespace {

bool ReadMetres(const std::string& text, double& v) {
  // from_chars skips no blanks and stops at a comma: "12,5" leaves a rest and is refused.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(v);
}

// A row just as FormatSourceRow writes it: the number is what stands before
// the last two tabs, less the blanks that pad it on the right, tabs an
// earlier version let into it included.
bool ParseWrittenRow(const std::string& row, std::string& name, double& x, double& y) {
  const size_t yTab = row.rfind('\t');
  // With yTab 0, yTab - 1 would wrap to npos and find the same tab again.
  const size_t xTab = yTab == std::string::npos || yTab == 0 ? std::string::npos : row.rfind('\t', yTab - 1);
  if (xTab == std::string::npos) return false;
  std::string n = row.substr(0, xTab);
  // For blanks only, npos + 1 is 0: everything goes and the row is refused below.
  n.erase(n.find_last_not_of(' ') + 1);
  std::string xs = row.substr(xTab + 1, yTab - xTab - 1), ys = row.substr(yTab + 1);
  xs.erase(0, xs.find_first_not_of(' '));
  ys.erase(0, ys.find_first_not_of(' '));
  double vx = 0, vy = 0;
  if (n.empty() || n.size() > 20 || !ReadMetres(xs, vx) || !ReadMetres(ys, vy)) return false;
  // A typed 12.5 comes back as 12.500, so that row fails here and is left to the split.
  if (FormatSourceRow(n.c_str(), vx, vy) != row) return false;
  name = n;
  x = vx;
  y = vy;
  return true;
}

}  // namespace

bool ParseSourceRow(const std::string& row, std::string& name, double& x, double& y) {
  if (ParseWrittenRow(row, name, x, y)) return true;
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
  // A blank inside the number makes a fourth part, so "A 1 5 6" is refused.
  if (parts.size() != 3 || parts[0].size() > 20) return false;
  double v[2];
  for (int i = 0; i < 2; ++i)
    if (!ReadMetres(parts[1 + i], v[i])) return false;
  name = parts[0];
  x = v[0];
  y = v[1];
  return true;
}
