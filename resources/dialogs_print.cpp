// The field book's print dialog and the north arrow of the network scheme.
#include <cmath>

#include "modal.h"
#include "orvresources.h"
#include "resource.h"

namespace {

// The north arrow, 100 x 400 black and white pixels: N at the top above an
// arrowhead pointing up, the shaft down to a crescent, S at the bottom. A copy
// onto a page keeps the picture's top row at the top of its rectangle.
void DrawNorthArrow(TDC& dc) {
  dc.FillRect(TRect(0, 0, 100, 400), TBrush(TColor(255, 255, 255)));
  TBrush ink(TColor(0, 0, 0));
  dc.SelectObject(ink);
  dc.SelectObject(TPen(TColor(0, 0, 0), 1));
  auto rect = [&](int l, int t, int r, int b) { dc.FillRect(TRect(l, t, r, b), ink); };
  // N: two stems and a diagonal, rows 10 to 70 of the printed picture.
  rect(30, 10, 38, 70);
  rect(62, 10, 70, 70);
  for (int k = 0; k <= 60; ++k) rect(30 + k * 32 / 60, 10 + k, 38 + k * 32 / 60, 11 + k);
  // The arrowhead, rows 90 to 160, pointing up.
  TPoint head[] = {{50, 90}, {25, 160}, {75, 160}};
  dc.Polygon(head, 3);
  // The shaft down to the crescent.
  rect(47, 160, 53, 300);
  // The crescent, rows 290 to 320.
  for (int x = 20; x <= 80; ++x) {
    double t = (x - 50) / 30.0;
    int lower = 320 - int(std::lround(20 * (1 - t * t)));
    rect(x, lower - 8, x + 1, lower);
  }
  // S: three bars and two sides, rows 330 to 390.
  rect(30, 330, 70, 337);
  rect(30, 330, 37, 362);
  rect(30, 356, 70, 363);
  rect(63, 356, 70, 390);
  rect(30, 383, 70, 390);
}

}  // namespace

void RegisterPrintResources();
void RegisterPrintResources() {
  RegisterDialog({10018, "Печать журнала", 0, 0, 312, 175,
                  {{TCtlKind::CheckBox, 3101, "Титульный лист", 10, 15, 90, 10},
                   {TCtlKind::CheckBox, 3104, "Исходные", 110, 14, 90, 10},
                   {TCtlKind::CheckBox, 3102, "Хода", 10, 30, 90, 10},
                   {TCtlKind::CheckBox, 3103, "Координирование", 110, 32, 120, 10},
                   {TCtlKind::ListBox, 6501, "", 10, 50, 90, 107, LBS_EXTENDEDSEL | LBS_MULTIPLESEL | LBS_NOTIFY},
                   {TCtlKind::ListBox, 6502, "", 110, 50, 135, 107, LBS_EXTENDEDSEL | LBS_MULTIPLESEL | LBS_NOTIFY},
                   {TCtlKind::CheckBox, 3105, "Схема планового обоснования", 9, 158, 150, 10},
                   {TCtlKind::DefButton, IDOK, "OK", 255, 15, 50, 14},
                   {TCtlKind::Button, IDCANCEL, "Отмена", 255, 35, 50, 14},
                   {TCtlKind::Button, 998, "Справка", 255, 55, 50, 14}}});
  RegisterBitmap({9999, 100, 400, DrawNorthArrow});
}
