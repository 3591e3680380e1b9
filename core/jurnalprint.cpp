// The field book's print command and its sheets: the two title sheets, the
// scheme of the control network and the source points.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <memory>

#include "angle.h"
#include "bookprint.h"
#include "config.h"
#include "datatable.h"
#include "fixedfield.h"
#include "goodtextdc.h"
#include "hod.h"
#include "jurnalprint.h"
#include "jurnalwnd.h"
#include "page.h"
#include "printframe.h"
#include "tableprint.h"
#include "tdate.h"
#include "themes.h"
#include "trigon.h"
#include "workinfo.h"

namespace {

// A word-wrapped block in the band 250..1850 from `top`: measured, then
// drawn centred or from the left. Its lower edge.
int Block(TDC& dc, const std::string& text, int top, bool centred) {
  TRect r(250, top, 1850, top);
  // DT_CALCRECT draws nothing; it only moves the rectangle's edges to fit the text. The width may
  // change too, so the drawing rectangle is built anew from the full band; otherwise short text
  // would be centred within its own width, at the left.
  dc.DrawText(text.c_str(), -1, r, DT_CALCRECT | DT_WORDBREAK);
  TRect d(250, top, 1850, r.bottom);
  dc.DrawText(text.c_str(), -1, d, DT_WORDBREAK | (centred ? DT_CENTER : DT_LEFT));
  return r.bottom;
}

// One line, centred between 250 and 1850 and cut off at both ends.
int Line(TDC& dc, const std::string& text, int top) {
  TRect r(250, top, 1850, top);
  dc.DrawText(text.c_str(), -1, r, DT_CALCRECT | DT_SINGLELINE);
  TRect d(250, top, 1850, r.bottom);
  dc.DrawText(text.c_str(), -1, d, DT_CENTER | DT_SINGLELINE);
  return r.bottom;
}

// Runs down the sheet with `y`, the lower edge of what was drawn last. Each block starts a number
// of line steps below it, so long texts push the later ones down.
void TitleSheet(TDC& dc, const char* title) {
  const int S = PrintLineStep();
  dc.StartPage();
  // MM_LOMETRIC counts tenths of a millimetre with y growing upward: positions on the sheet are
  // negative, moving down means subtracting, and the band 250..1850 is 160 mm wide.
  dc.SetMapMode(MM_LOMETRIC);
  dc.SelectObject(PrintFontOf(3));
  int y = Block(dc, FieldText(WorkInfo.Firm, sizeof WorkInfo.Firm), -50, true);
  y -= 2 * S;
  dc.MoveTo(250, y);
  dc.LineTo(1850, y);
  y = Block(dc, FieldText(WorkInfo.OrderCode, sizeof WorkInfo.OrderCode), y - 2 * S, true);
  y = Block(dc, title, y - 130, true);
  auto labelled = [&](const char* label, const std::string& value) {
    dc.SelectObject(PrintFontOf(1));
    y = Block(dc, label, y - 2 * S, false);
    dc.SelectObject(PrintFontOf(2));
    y = Block(dc, value, y - 2 * S, false);
  };
  labelled("Заказчик :", FieldText(WorkInfo.CustomerName, sizeof WorkInfo.CustomerName));
  labelled("Адрес работ :", FieldText(WorkInfo.CustomerAddress, sizeof WorkInfo.CustomerAddress));
  y -= 2 * S;
  // Label and value side by side. Measuring the label leaves its right edge in `r.right`, where
  // the value's column begins, so a wrapped value stays clear of the label.
  auto line = [&](const char* label, const std::string& value) {
    dc.SelectObject(PrintFontOf(1));
    TRect r(250, y, 1850, y);
    dc.DrawText(label, -1, r, DT_CALCRECT | DT_WORDBREAK);
    TRect l(250, y, 1850, r.bottom);
    dc.DrawText(label, -1, l, DT_WORDBREAK);
    // The value from the label's end, wrapped whole; the next line starts
    // under the lower of the two.
    dc.SelectObject(PrintFontOf(2));
    TRect m(r.right, y, 1850, y);
    dc.DrawText(value.c_str(), -1, m, DT_CALCRECT | DT_WORDBREAK);
    TRect v(r.right, y, 1850, std::min(m.bottom, r.bottom));
    dc.DrawText(value.c_str(), -1, v, DT_WORDBREAK);
    // The lower edge is the smaller number: with the label ending at -1240 and a value of two
    // lines at -1290, the next line starts at -1290.
    y = std::min(r.bottom, m.bottom);
  };
  line("Теодолит : ", FieldText(WorkInfo.Teodolit, sizeof WorkInfo.Teodolit));
  line("Светодальномер : ", FieldText(WorkInfo.Dalnomer, sizeof WorkInfo.Dalnomer));
  line("Полевые измерения выполнил : ", FieldText(WorkInfo.FieldWorker, sizeof WorkInfo.FieldWorker));
  line("Вычислил : ", FieldText(WorkInfo.Operator, sizeof WorkInfo.Operator));
  line("Проверил : ", FieldText(WorkInfo.Checker, sizeof WorkInfo.Checker));
  dc.SelectObject(PrintFontOf(1));
  y = Block(dc, "Всего листов :__________", y, false);
  TDate today;
  line("Дата : ", today.AsString());
  dc.SelectObject(PrintFontOf(2));
  // The city and the year stand at a fixed height, whatever `y` has reached.
  int place = Block(dc, "Санкт-Петербург", -2000, true);
  char year[16];
  std::snprintf(year, sizeof year, "%d г.", today.Year());
  Block(dc, year, place - 2 * S, true);
  dc.EndPage();
}

}  // namespace

void TJurnalWindow::PrintControlTitle(TDC& dc) {
  TitleSheet(dc, "Ведомость вычисления координат\r\n планового обоснования");
}

void TJurnalWindow::PrintBoundaryTitle(TDC& dc) {
  TitleSheet(dc, "Ведомость вычисления координат поворотных точек границ участка и углов сооружений");
}

// Works in two stages. The graph is built from the pages and the base first, and every refusal
// comes before StartPage, so a refused scheme leaves no started sheet. Then the graph is laid out
// and drawn. Returns an empty string when the sheet was printed, otherwise the reason.
std::string TJurnalWindow::PrintNetworkScheme(TDC& page) {
  if (Book.Pages.empty()) return "Нечего печатать: в журнале нет точек стояния.";
  auto without = [this](const std::string& name) {
    return RefusePart(Client, "Не могу печатать схему сети: не определены координаты точки " + name + ".");
  };
  const TDataTable* base = Book.Base;
  TThemesInfo graph;
  std::vector<std::string> names;
  auto node = [&](double X, double Y, const std::string& name) {
    int i = graph.AddPoint(X, Y);
    // `names` runs parallel to the graph's points: the index from AddPoint picks the slot, and the
    // vector grows to reach it. When an index comes back a second time, the later name replaces
    // the earlier one.
    if (size_t(i) >= names.size()) names.resize(size_t(i) + 1);
    names[size_t(i)] = name;
    return i;
  };
  for (const TPage* p : Book.Pages) {
    const TDataPoint* s = FindBasePoint(base, p->StationName.c_str());
    if (!s) return without(p->StationName);
    int from = node(s->X, s->Y, p->StationName);
    for (const TJournalPagePoint& o : p->Points) {
      // Stations are tested first, so a source point that is also a station is placed at its true
      // coordinates. A station without coordinates stops the whole scheme, a source point without
      // them is left out, and other targets are not drawn.
      if (Book.IsStation(o.Name)) {
        const TDataPoint* t = FindBasePoint(base, o.Name);
        if (!t) return without(o.Name);
        graph.AddLine(from, node(t->X, t->Y, o.Name));
      } else if (Book.IsSourcePoint(o.Name)) {
        const TDataPoint* t = FindBasePoint(base, o.Name);
        if (!t) continue;
        // A source point that is no station is set 50 units from the station in its true
        // direction, so its distance does not stretch the scheme. From a station at X 100, Y 100,
        // a point at X 100, Y 1100 has the angle of 90 degrees and gets the node X 100, Y 150.
        double a = DirUgol(s->X, s->Y, t->X, t->Y);
        graph.AddLine(from, node(s->X + 50 * std::cos(a), s->Y + 50 * std::sin(a), o.Name));
      }
    }
  }
  TGoodTextDC dc(page);
  if (!dc.Init(1600, 2000, 250, 300, 1, 1, 0, 0, 0))
    return RefusePart(Client, "Не могу печатать схему сети: сеть не помещается на лист.");
  dc.StartPage();
  dc.SetMapMode(MM_LOMETRIC);
  dc.SelectObject(PrintFontOf(4));
  dc.SelectObject(TPen(TColor(0, 0, 0), 2));
  // The limits are lowest X, lowest Y, highest X, highest Y on the page: 2000 high and 1600 wide,
  // the same area that was given to Init. A failed layout is reported, but the drawing goes on.
  if (!graph.Layout(-2300, 250, -300, 1850, 1)) MessageBox("Can't build a theme !!!", "Orvena", MB_OK);
  // Survey X points north and Y east, so Y becomes the horizontal page coordinate and X the
  // vertical one. Clamping comes before the conversion, because a double outside the range of int
  // has no defined result.
  auto at = [&](int i) {
    const TThemesPointInfo& q = graph.Points[size_t(i)];
    // Laid-out nodes are page positions; an unfitted one stays bounded.
    return TPoint(int(std::clamp(q.Y, -1e6, 1e6)), int(std::clamp(q.X, -1e6, 1e6)));
  };
  auto source = [&](int i) { return Book.IsSourcePoint(names[size_t(i)].c_str()) != 0; };
  auto station = [&](int i) { return Book.IsStation(names[size_t(i)].c_str()) != 0; };
  for (const TThemesLineInfo& e : graph.Lines) {
    TPoint a = at(e.First), b = at(e.Second);
    dc.MoveTo(a.x, a.y);
    // Style 1 joins two source points when the second is no station, style 2 when it is one. A leg
    // with any other point at either end gets a single line.
    if (source(e.First) && source(e.Second) && !station(e.Second)) dc.TwiceLineTo(b.x, b.y, 1);
    else if (source(e.First) && source(e.Second)) dc.TwiceLineTo(b.x, b.y, 2);
    else dc.LineTo(b.x, b.y, 1);
  }
  // Signs and names come after the lines, so they lie on top of them.
  for (size_t i = 0; i < graph.Points.size(); ++i) {
    TPoint p = at(int(i));
    if (source(int(i))) {
      dc.TextNearPoint(p.x, p.y, names[i].c_str());
      dc.PointSign(p.x, p.y, 2);
    } else {
      dc.PointSign(p.x, p.y, 4);
      dc.TextNearPoint(p.x, p.y, names[i].c_str());
    }
  }
  TPrintFrame::PrintPageHeader(dc, 0);
  dc.SelectObject(PrintFontOf(3));
  Line(dc, "Схема планового обоснования", -100);
  dc.SelectObject(PrintFontOf(0));
  int y = 3 * PrintLineStep() - 2550;
  TPrintFrame::PrintSignatures(dc, y);
  // Without the bitmap the scheme is printed with no arrow. One pixel becomes one tenth of a
  // millimetre, so 100 pixels make 10 mm. The bottom is the top minus the height, because y falls
  // down the page. `picture` ends with the inner block, before `arrow`, so the bitmap is not
  // deleted while still selected.
  TBitmap arrow(9999);
  if (!arrow.IsNull()) {
    TMemoryDC picture(dc);
    picture.SelectObject(arrow);
    dc.StretchBlt(TRect(100, -150, 100 + arrow.Width(), -150 - arrow.Height()), picture,
                  TRect(0, 0, arrow.Width(), arrow.Height()));
  }
  dc.EndPage();
  return std::string();
}

void TJurnalWindow::PrintSourcePoints(TDC& dc) {
  const TDataTable* base = Book.Base;
  dc.StartPage();
  SetUpStatementPage(dc);
  dc.SelectObject(PrintFontOf(3));
  int y = Line(dc, "Ведомость координат исходных пунктов", -100);
  dc.SelectObject(PrintFontOf(0));
  TTablePrint table;
  table.Left = 250;
  table.Top = -100;
  table.Bottom = -2700;
  table.Flags = tpRuledRows;
  table.AddColumn("Номер пункта полигонометрии", 360, 4);
  table.AddColumn("X\r\n(м)", 240, 1);
  table.AddColumn("Y\r\n(м)", 240, 1);
  table.AddColumn("На пункт", 360, 4);
  table.AddColumn("Дирекцион- ный угол\r\nгр.мин.сек", 220, 1);
  table.AddColumn("Расстояние\r\n(м)", 220, 1);
  // Without a base the table keeps its headings and gets no rows.
  for (int i = 0; base && i < base->Count; ++i) {
    const TDataPoint& p = base->Points[i];
    if (p.Kind != pkSource) continue;
    table.Columns[0].Cells.push_back(p.Name);
    table.Columns[1].Cells.push_back(FixedText(p.X, 3));
    table.Columns[2].Cells.push_back(FixedText(p.Y, 3));
    // The direction goes to the first source point among the observations of this point's page, in
    // their order there. It stays null when the point has no page or its page observes no source
    // point.
    const TDataPoint* target = nullptr;
    if (const TPage* page = Book.FindPage(p.Name)) {
      for (const TJournalPagePoint& o : page->Points) {
        const TDataPoint* t = FindBasePoint(base, o.Name);
        if (t && t->Kind == pkSource) {
          target = t;
          break;
        }
      }
    }
    if (target) {
      table.Columns[3].Cells.push_back(target->Name);
      // The angle format is shared by the whole program, so it is put back as soon as the text is
      // made.
      int saved = TAngle::Mode;
      TAngle::Mode = 5;
      table.Columns[4].Cells.push_back(TAngle(DirUgol(p.X, p.Y, target->X, target->Y)).AsString());
      TAngle::Mode = saved;
      table.Columns[5].Cells.push_back(FixedText(Rasst(p.X, p.Y, target->X, target->Y), 3));
    } else {
      // Blanks keep the six columns equally long; without them the cells of later points would
      // move up into this row.
      for (int c = 3; c < 6; ++c) table.Columns[size_t(c)].Cells.push_back(" ");
    }
  }
  table.Print(dc, y, 0);
  y -= 50;
  TPrintFrame::PrintSignatures(dc, y);
  dc.EndPage();
}

// Control runs from Begin through the dialog and the chosen parts to End. A job that was begun
// gets its End after a cancelled dialog too, with an empty reason.
void TJurnalWindow::CmPrint() {
  if (!TBookPrintJob::Begin) return;
  TDC* job = TBookPrintJob::Begin(Client, "Журнал");
  if (!job) return;
  // Why nothing was printed, when nothing was; none when the dialog was
  // cancelled.
  std::string why;
  {
    // The inner block destroys the dialog, its transfer record and the text context before End is
    // given the job they draw on.
    TGoodTextDC dc(*job);
    auto xfer = std::make_unique<TJurnalPrintXfer>();
    // Items are added in the book's order and already selected, so a selected index is also the
    // index of the page or traverse in the book.
    for (const TPage* p : Book.Pages) xfer->StationItems.AddString(("Точка стояния - " + p->StationName).c_str(), true);
    for (size_t i = 0; i < Book.Hods.size(); ++i)
      xfer->HodItems.AddString(("Теодолитный ход - " + std::to_string(i + 1)).c_str(), true);
    TJurnalPrint dialog(this, 10018);
    dialog.SetTransferBuffer(xfer.get());
    if (dialog.Execute() == IDOK) {
      auto chosen = [](const TListBoxData& d, int i) {
        return std::find(d.SelIndices.begin(), d.SelIndices.end(), i) != d.SelIndices.end();
      };
      // The first reason given is kept. A part that succeeds returns an empty string, which leaves
      // `why` free for a later part.
      auto keep = [&why](const std::string& reason) {
        if (why.empty()) why = reason;
      };
      if (xfer->PrintTitle) {
        PrintControlTitle(dc);
        PrintBoundaryTitle(dc);
      }
      if (xfer->PrintScheme) keep(PrintNetworkScheme(dc));
      if (xfer->PrintHods) {
        bool one = false;
        for (size_t i = 0; i < Book.Hods.size(); ++i)
          if (chosen(xfer->HodItems, int(i))) {
            one = true;
            keep(PrintTraverseStatement(*Book.Hods[i], dc));
          }
        if (!one) keep("Нечего печатать: не выбрано ни одного хода.");
      }
      if (xfer->PrintStations) {
        std::vector<TPage*> pages;
        for (size_t i = 0; i < Book.Pages.size(); ++i)
          if (chosen(xfer->StationItems, int(i))) pages.push_back(Book.Pages[i]);
        keep(PrintStationStatements(pages, dc));
      }
      if (xfer->PrintSource) PrintSourcePoints(dc);
      // After OK, `why` is filled at the latest here, also when sheets were printed: a reason
      // handed to End does not by itself mean that nothing came out.
      const bool any = xfer->PrintTitle || xfer->PrintScheme || xfer->PrintHods || xfer->PrintStations ||
                       xfer->PrintSource;
      keep(any ? "Нечего печатать: в выбранных ведомостях нет строк."
               : "Нечего печатать: не выбрано ни одной ведомости.");
    }
  }
  if (TBookPrintJob::End) TBookPrintJob::End(Client, *job, why.c_str());
}
