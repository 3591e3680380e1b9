#include "sheetkit.h"

#include <cmath>

#include "config.h"
#include "goodtextdc.h"
#include "modal.h"
#include "printframe.h"
#include "trigon.h"

namespace sheet {

namespace {
TFont FromConfig(const std::unique_ptr<TFont> TJurnalConfiguration::*field, TFont fallback) {
  if (JurnalConfig && (JurnalConfig->*field)) return *(JurnalConfig->*field);
  return fallback;
}
}  // namespace

TFont MainFont() { return PrintFontOf(0); }
TFont BoldFont() { return PrintFontOf(1); }
TFont ItalicFont() { return PrintFontOf(2); }
TFont TitleFont() { return PrintFontOf(3); }
TFont SmallFont() {
  return FromConfig(&TJurnalConfiguration::PrintSmallFont, TFont("Courier", 20, 10, 0, 0, FW_NORMAL, 0, 0));
}
int LineStep() { return PrintLineStep(); }

int Block(TDC& dc, const std::string& text, int y, int height, unsigned align) {
  TRect r(250, y, 1850, y - height);
  dc.DrawText(text.c_str(), -1, r, DT_WORDBREAK | DT_CALCRECT | align);
  const int bottom = r.bottom;
  r.left = 250;
  r.right = 1850;
  dc.DrawText(text.c_str(), -1, r, DT_WORDBREAK | align);
  return bottom;
}

void Message(TCHBase& c, const char* text, const char* caption) {
  MessageBox(c.MessageOwner(c.Owner ? c.Owner->OwnerWindow() : nullptr), text, caption, MB_OK);
}

double TurnAngle(const std::vector<double>& X, const std::vector<double>& Y, size_t k) {
  const size_t n = X.size();
  const size_t p = k == 0 ? n - 1 : k - 1, q = k + 1 == n ? 0 : k + 1;
  return ::TurnAngle(X[p], Y[p], X[k], Y[k], X[q], Y[q]);
}

void DrawContour(TGoodTextDC& dc, const std::vector<std::string>& points, const std::vector<double>& X,
                 const std::vector<double>& Y, int sign) {
  const size_t n = X.size();
  if (n == 0) return;
  // An arc through the first point: the ring is walked from the arc's end,
  // so the arc comes last and runs back through the first point.
  const size_t start = n >= 3 && IsArc(points[0].c_str()) ? 1 : 0;
  auto at = [&](size_t j) { return (start + j) % n; };
  dc.MoveTo(X[at(0)], Y[at(0)]);
  dc.PointSign(X[at(0)], Y[at(0)], sign);
  for (size_t j = 1; j < n;) {
    const size_t i = at(j);
    if (IsArc(points[i].c_str())) {
      const size_t a = at(j - 1), b = at(j + 1 < n ? j + 1 : 0);
      dc.PointSign(X[i], Y[i], sign);
      dc.PointSign(X[b], Y[b], sign);
      dc.DrawArc1(X[a], Y[a], X[i], Y[i], X[b], Y[b]);
      dc.MoveTo(X[b], Y[b]);
      j += 2;
    } else {
      dc.LineTo(X[i], Y[i], 0);
      dc.PointSign(X[i], Y[i], sign);
      ++j;
    }
  }
  dc.LineTo(X[at(0)], Y[at(0)], 0);
}

void Coordinates(const TCHBase& c, std::vector<double>& X, std::vector<double>& Y) {
  X.assign(c.X.begin(), c.X.end());
  Y.assign(c.Y.begin(), c.Y.end());
}

std::string PlainNumber(const std::string& entry) {
  return IsArc(entry.c_str()) ? entry.substr(1) : entry;
}

}  // namespace sheet
