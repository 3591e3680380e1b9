// The station's statement on the printer: the pickets by the polar method.
#include <cmath>
#include <cstdio>

#include "angle.h"
#include "bookprint.h"
#include "config.h"
#include "datatable.h"
#include "fieldbook.h"
#include "gdi.h"
#include "page.h"
#include "printframe.h"
#include "trigon.h"

std::string StationHeading(const std::string& station, const std::string& orient) {
  return "Вычисление координат полярным способом от точки " + station + "\r\nНачальное направление на точку " +
         orient;
}

// y falls as the page fills: from -100 with a RowHeight of 50 the heading leaves it at -200. Font
// 0 is selected again at the end, so the heading's font does not carry over to what is drawn next.
int TPageTablePrint::PrintHeader(TDC& dc, int& y) {
  SetUpStatementPage(dc);
  dc.SelectObject(PrintFontOf(1));
  TRect r(Left, y, RightX, y - 2 * RowHeight);
  dc.DrawText(StationHeading(StationName, OrientName).c_str(), -1, r, 0);
  y -= 2 * RowHeight;
  dc.SelectObject(PrintFontOf(0));
  return 1;
}

// Returns an empty string when the statement was printed and the reason otherwise. Printing
// recomputes the pickets first, so it also writes to the base. On success y is left below the
// table.
std::string TPage::Print(TDC& dc, int& y, bool* pageOpen) {
  const std::string impossible = "Подсчет пикетов на точке стояния " + StationName + " невозможен";
  // A station with no pickets has no statement; one whose pickets cannot be
  // computed is a part of the job that failed, said at the job's end.
  auto failed = [this](const std::string& reason, bool inLog) {
    RefusePart(Client, "Не могу печатать: " + reason, inLog);
    return reason;
  };
  std::string said;
  if (!ComputePickets(&said)) {
    // The computation has logged its failure, when it was one.
    if (said.empty()) said = impossible;
    // Having no pickets only returns the saying, without RefusePart.
    return HasPickets() ? failed(said, true) : said;
  }
  const TDataTable* base = Jurnal->Base;
  const TDataPoint* s = FindBasePoint(base, StationName.c_str());
  if (!s) return failed(impossible + ": не определены координаты точки стояния", false);
  const TJournalPagePoint* orient = nullptr;
  double r0 = 0;
  // The same test as in Orientation, in the same row order, so the name in the heading and r0
  // belong to the very target omega was derived from.
  for (const TJournalPagePoint& p : Points) {
    const TDataPoint* t = FindBasePoint(base, p.Name);
    if (t && (t->Kind == pkSource || t->Kind == pkControl) && IsSet(p.Direction)) {
      orient = &p;
      r0 = p.Direction;
      break;
    }
  }
  const double omega = Orientation();
  if (!orient) return failed(impossible + ": нет ориентирного направления", false);
  // The page is started only after the last early return, so a refused station does not open an
  // empty one. A null pageOpen skips this step.
  if (pageOpen && !*pageOpen) {
    dc.StartPage();
    SetUpStatementPage(dc);
    *pageOpen = true;
  }

  int step = PrintLineStep();
  if (TPrintFrame::NewPageIfNeeded(dc, y, 5 * step)) dc.SelectObject(TPen(TColor(0, 0, 0), 3));
  dc.SelectObject(PrintFontOf(1));
  std::string heading = StationHeading(StationName, orient->Name);
  TRect r(250, y, 1850, y - 100);
  // DT_CALCRECT draws nothing and only fits r to the text. The drawing then uses the measured
  // height with the full right edge of 1850, and y moves to the measured bottom.
  dc.DrawText(heading.c_str(), -1, r, DT_CALCRECT);
  TRect drawn(r.left, r.top, 1850, r.bottom);
  dc.DrawText(heading.c_str(), -1, drawn, 0);
  y = r.bottom;
  dc.SelectObject(PrintFontOf(0));

  TPageTablePrint table;
  table.Left = 250;
  table.Top = -100;
  table.Bottom = -2550;
  table.Flags = 0;
  table.StationName = StationName;
  table.OrientName = orient->Name;
  table.Client = Client;
  table.AddColumn("Номер пикета", 420, 4);
  table.AddColumn(MeasuredAngleTitle(TAngle::Mode), 220, 1);
  table.AddColumn(DirectionAngleTitle(TAngle::Mode), 220, 1);
  table.AddColumn("Расстояние\r\n\r\nм", 220, 1);
  table.AddColumn("X\r\n\r\nм", 260, 1);
  table.AddColumn("Y\r\n\r\nм", 260, 1);
  for (size_t i = 0; i < Points.size(); ++i) {
    const TJournalPagePoint& p = Points[i];
    const TDataPoint* t = FindBasePoint(base, p.Name);
    // Only points that are neither source nor control and have both measurements are listed, so
    // the orienting target appears in the heading but not as a row.
    if (!t || (t->Kind != pkCoordinated && t->Kind != pkUser) || !IsSet(p.Direction) || !IsSet(p.Distance)) continue;
    table.Columns[0].Cells.push_back(p.Name);
    // Directions are printed relative to the orienting target: with r0 0.5 a reading of 1.5
    // becomes 1.0.
    table.Columns[1].Cells.push_back(TAngle(NormUgolRad(p.Direction - r0)).AsString());
    // As the page shows it.
    table.Columns[2].Cells.push_back(TAngle(DirectionAngle(int(i), *t, omega)).AsString());
    table.Columns[3].Cells.push_back(p.Distance.AsString());
    table.Columns[4].Cells.push_back(TLinear(t->X).AsString());
    table.Columns[5].Cells.push_back(TLinear(t->Y).AsString());
  }
  table.Print(dc, y, 0);
  y -= 50;
  return std::string();
}
