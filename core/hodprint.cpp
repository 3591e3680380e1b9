// The traverse statement on the printer, and the traverse on the plan and on
// the sheets of the printed plan.
#include <cmath>
#include <cstdio>
#include <vector>

#include "angle.h"
#include "bookprint.h"
#include "config.h"
#include "datatable.h"
#include "fieldbook.h"
#include "gdi.h"
#include "hod.h"
#include "planclip.h"
#include "printframe.h"
#include "tableprint.h"
#include "trigon.h"

namespace {

// Every point of the traverse in the base; false at the first one missing.
bool Positions(const THod& hod, std::vector<const TDataPoint*>& out) {
  const TDataTable* base = hod.Jurnal ? hod.Jurnal->Base : nullptr;
  if (!base) return false;
  for (const auto& name : hod.Stations()) {
    const TDataPoint* p = FindBasePoint(base, name.c_str());
    // Points found before the missing one stay in out, so a caller must drop the list when the
    // result is false.
    if (!p) return false;
    out.push_back(p);
  }
  return true;
}

// An angle column's title with the unit of the angle format under it.
std::string AngleTitle(const char* title, int mode) {
  static const char* unit[] = {"радианы", "грады", "градусы", "гр.мин", "гр.мин.сек"};
  // Modes 1 to 5 pick entries 0 to 4, so mode 5 gives the last unit. Another mode gets the bare
  // title and does not read past the table.
  return mode >= 1 && mode <= 5 ? std::string(title) + "\r\n" + unit[mode - 1] : title;
}

}  // namespace

std::string MeasuredAngleTitle(int mode) { return AngleTitle("Измеренный угол", mode); }

std::string DirectionAngleTitle(int mode) { return AngleTitle("Дирекцион- ный угол", mode); }

void SetUpStatementPage(TDC& dc) {
  // In this mode a unit is a tenth of a millimetre and y grows upwards, so positions down the page
  // are negative: -100 lies 10 mm below the origin. The coordinates in Print depend on it.
  dc.SetMapMode(MM_LOMETRIC);
  dc.SelectObject(PrintFontOf(0));
  dc.SelectObject(TPen(TColor(0, 0, 0), 3));
  TPrintFrame::PrintPageHeader(dc, 1);
}

std::string THod::Print(TDC& dc) {
  // Gives an empty string when the statement was printed and otherwise the reason. The old reason
  // is cleared first, so the text returned belongs to this Compute. The page starts after the
  // checks, and a failed traverse uses no paper.
  failure_.clear();
  Compute();
  if (!Computed) return failure_.empty() ? "Ход не вычислен" : failure_;
  const std::vector<std::string> names = Stations();
  const size_t n = names.size();
  if (n < 3 || Results.size() < n) return "Мало точек для формирования хода";
  int y = -100;
  dc.StartPage();
  SetUpStatementPage(dc);

  dc.SelectObject(PrintFontOf(1));
  char title[256];
  // A closed traverse names the last but one point as its end, because the last serves just for
  // the closing direction. The hanging title runs to the last point.
  if (Hanging)
    std::snprintf(title, sizeof title, "Висячий теодолитный ход № %d от точки %s до точки %s", Index + 1,
                  names[1].c_str(), names[n - 1].c_str());
  else
    std::snprintf(title, sizeof title, "Теодолитный ход № %d от точки %s до точки %s", Index + 1, names[1].c_str(),
                  names[n - 2].c_str());
  TRect box(250, y, 1850, y - 10 * PrintLineStep());
  // The first call only measures. The text is then drawn with the measured bottom but the full
  // width, since centring in the shrunken box would leave it at the left.
  dc.DrawText(title, -1, box, DT_CALCRECT | DT_SINGLELINE);
  TRect drawn(250, y, 1850, box.bottom);
  dc.DrawText(title, -1, drawn, DT_CENTER | DT_SINGLELINE);
  y = box.bottom - PrintLineStep();
  dc.SelectObject(PrintFontOf(0));

  TTablePrint table;
  table.Left = 250;
  table.Top = -100;
  table.Bottom = -2550;
  table.Flags = 0;
  // The widths add up to 420 + 3 * 220 + 2 * 260 = 1600, which from 250 on ends at 1850, the right
  // edge of the title's box.
  table.AddColumn("Номер точки", 420, 4);
  table.AddColumn(MeasuredAngleTitle(TAngle::Mode), 220, 1);
  table.AddColumn(DirectionAngleTitle(TAngle::Mode), 220, 1);
  table.AddColumn("Измеренное расстояние\r\nм", 220, 1);
  table.AddColumn("X\r\n\r\nм", 260, 1);
  table.AddColumn("Y\r\n\r\nм", 260, 1);
  auto row = [&](const std::string& name, const std::string& angle, const std::string& dir, const std::string& dist,
                 const std::string& x, const std::string& yy) {
    const std::string* cells[] = {&name, &angle, &dir, &dist, &x, &yy};
    // Each call adds one cell to all six columns, blanks included, so the columns stay equally
    // long and a row's cells stay side by side.
    for (int c = 0; c < 6; ++c) table.Columns[size_t(c)].Cells.push_back(*cells[c]);
  };
  const std::string blank = " ";
  auto angle = [](double v) { return std::string(TAngle(v).AsString()); };
  auto linear = [](double v) { return std::string(TLinear(v).AsString()); };
  auto dir = [&](size_t i) {
    // This is the direction between the base's coordinates, not the DirAngle carried through the
    // measured angles.
    return angle(DirUgol(Results[i].X, Results[i].Y, Results[i + 1].X, Results[i + 1].Y));
  };
  row(names[0], blank, blank, blank, linear(Results[0].X), linear(Results[0].Y));
  // Point rows alternate with leg rows that hold direction and distance, which makes 2n - 1 rows:
  // seven for four points.
  row(blank, blank, dir(0), blank, blank, blank);
  for (size_t i = 1; i + 1 < n; ++i) {
    row(names[i], angle(Results[i].Angle), blank, blank, linear(Results[i].X), linear(Results[i].Y));
    // The closing side has no measured distance, so its cell stays blank.
    row(blank, blank, dir(i), i == n - 2 ? blank : linear(Results[i].Distance), blank, blank);
  }
  row(names[n - 1], blank, blank, blank, linear(Results[n - 1].X), linear(Results[n - 1].Y));
  table.Print(dc, y, 0);
  y -= 50;

  if (!Hanging) {
    const double f = std::hypot(Fx, Fy);
    // With no misclosure at all the traverse closes exactly: the relative
    // misclosure is shown as a dash instead of an infinite quotient.
    const double q = f > 0 ? Length / f : 0;
    const std::string relative = std::isfinite(q) && f > 0 ? FormatText("%9.0f", q) : "        -";
    char angles[16];
    std::snprintf(angles, sizeof angles, "%9d", int(n - 2));
    // The angular figures are printed in Compute's degrees-and-minutes form, not in the user's
    // angle format as FillInfo does: 0.025 is 2.5 minutes.
    const std::string lines[8][2] = {
        {"Количество углов", angles},
        {"Угловая невязка", FormatText("%9.3f", AngleMisclosure)},
        {"Допустимая угловая невязка", FormatText("%9.3f", 0.01 * std::sqrt(double(n - 2)))},
        {"Общая длина хода", FormatText("%9.2f", Length)},
        {"Невязка по X", FormatText("%9.2f", Fx)},
        {"Невязка по Y", FormatText("%9.2f", Fy)},
        {"Абсолютная невязка", FormatText("%9.2f", f)},
        {"Относительная невязка   1 /", relative},
    };
    for (const auto& line : lines) {
      dc.TextOut(250, y, line[0].c_str());
      dc.TextOut(1050, y, line[1].c_str());
      y -= PrintLineStep();
    }
  }
  dc.EndPage();
  return std::string();
}

int THod::DrawOnPlan(TDC& dc, double originX, double originY, double scale, double offsetX, double offsetY,
                     const TRect& clip) {
  std::vector<const TDataPoint*> pts;
  // The result is 1 when a point is missing from the base and 0 otherwise, also when there is
  // nothing to draw. The negated test of the scale turns away NaN along with zero and negative
  // values.
  if (!Positions(*this, pts)) return 1;
  if (pts.size() < 3 || !(scale > 0)) return 0;
  auto pixel = [&](double north, double east) {
    // X points north and screen rows run down, hence the subtraction from originX: with originX
    // 1000, no offset and a scale of 2, a north of 900 falls on row 50.
    return TPoint(int((east - originY - offsetY) / scale), int((originX - north - offsetX) / scale));
  };
  // The clip rectangle taken back into plane coordinates, the inverse of pixel, so both must
  // change together. The bottom edge gives the smallest north.
  const TPlaneWindow window{originX - offsetX - clip.bottom * scale, originX - offsetX - clip.top * scale,
                            originY + offsetY + clip.left * scale, originY + offsetY + clip.right * scale};
  // An open traverse is drawn with a pen of its own, put back afterwards so
  // that the caller's pen and what its restore gives back stay as they were.
  const bool active = Window != nullptr;
  if (active)
    dc.SelectObject(TPen(JurnalConfig && JurnalConfig->ActiveColor ? *JurnalConfig->ActiveColor : TColor(255, 0, 0), 2));
  for (size_t j = 0; j + 1 < pts.size(); ++j) {
    // Clip works on copies, so the base keeps its coordinates. Cutting a leg before the conversion
    // keeps distant ends from overflowing the int pixels.
    double x1 = pts[j]->X, y1 = pts[j]->Y, x2 = pts[j + 1]->X, y2 = pts[j + 1]->Y;
    if (!window.Clip(x1, y1, x2, y2)) continue;
    dc.MoveTo(pixel(x1, y1));
    dc.LineTo(pixel(x2, y2));
  }
  if (active) dc.RestorePen();
  return 0;
}

int THod::DrawOnSheet(TDC& dc, double originX, double originY, double k, bool betweenSourcePoints) {
  std::vector<const TDataPoint*> pts;
  if (!Positions(*this, pts)) return 1;
  if (!(k > 0)) return 0;
  // The point the line has reached; none at its start.
  const TDataPoint* previous = nullptr;
  for (const TDataPoint* p : pts) {
    // With k of 0.5, a point 50 east and 20 south of the origin gives u = 200 and v = 140 and is
    // drawn at (200, -140). The added 100 is a fixed margin on both axes.
    const double u = (p->Y - originY) / k + 100, v = (originX - p->X) / k + 100;
    // A point far off the sheet breaks the line; the next one starts anew.
    if (!(std::fabs(u) < 1e9 && std::fabs(v) < 1e9)) {
      previous = nullptr;
      continue;
    }
    const TPoint at(int(u), -int(v));
    // A leg between two pkSource points is left out unless betweenSourcePoints is set. The pen
    // still moves to its end, so the next leg starts at the right place.
    const bool leg = previous && (betweenSourcePoints || previous->Kind != pkSource || p->Kind != pkSource);
    if (leg) dc.LineTo(at);
    else dc.MoveTo(at);
    previous = p;
  }
  return 0;
}
