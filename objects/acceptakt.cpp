// The act of acceptance of the field work for a parcel: the map sheets it
// touches, the volumes of work, the materials handed over, the table of
// control measurements of its sides and the closing assessment.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "contourprint.h"
#include "fixedfield.h"
#include "printframe.h"
#include "sheetkit.h"
#include "tableprint.h"
#include "tdate.h"
#include "trigon.h"
#include "workinfo.h"

using namespace sheet;

namespace {
// The most sheet names one act lists; MapSheetNames drops further ones without a report.
constexpr size_t SheetLimit = 14;
}  // namespace

// Gives the sheet each vertex falls in, in the order first met and without repeats. The plan is
// cut into 4000 m squares, each of these into sixteen of 1000 m, and each of those into sixteen of
// 250 m. X = 9300, Y = 5600 lies in row 3, column 2; the rests 1300 and 1600 give S = 10, the
// rests 300 and 600 give P = 11, and the name is " 3 2-10-11, ". If X and Y differ in length, the
// surplus values are passed over.
std::vector<std::string> MapSheetNames(const std::vector<double>& X, const std::vector<double>& Y) {
  std::vector<std::string> names;
  for (size_t i = 0; i < X.size() && i < Y.size(); ++i) {
    // floor rounds towards minus infinity, where a cast to int would round towards zero, so a
    // coordinate below zero still leaves a rest between 0 and 4000: X = -100 gives R = 0 and x =
    // 3900.
    const double R = std::floor(X[i] * 0.00025) + 1, K = std::floor(Y[i] * 0.00025) + 1;
    const double x = X[i] - (R - 1) * 4000, y = Y[i] - (K - 1) * 4000;
    const double r = std::floor(x * 0.001) + 1, c = std::floor(y * 0.001) + 1;
    const double q = std::floor((x - (r - 1) * 1000) * 0.004) + 1, p = std::floor((y - (c - 1) * 1000) * 0.004) + 1;
    // Both formulas number a 4 by 4 block row by row from its north-west corner. X grows
    // northwards, so the top row has r = 4: r = 4, c = 1 gives 1, and r = 1, c = 4 gives 16.
    const double S = c - 4 * r + 16, P = p - 4 * q + 16;
    char name[128];
    // The comma and space are part of the name, so the caller joins names by plain appending.
    std::snprintf(name, sizeof name, "%2.0f%2.0f-%.0f-%.0f, ", R, K, S, P);
    bool known = false;
    for (const auto& n : names) known = known || n == name;
    if (!known && names.size() < SheetLimit) names.push_back(name);
  }
  return names;
}

// Prints the act on two pages and returns an empty string. If the parcel does not compute or its
// coordinates do not load, it returns the result of CannotPrint before beginning a page.
// MM_LOMETRIC counts tenths of a millimetre upwards, so y is negative and falls down the page.
// Block returns the height to go on from, while the line helper leaves moving y to the caller.
std::string PrintAcceptAkt(TCatalog& parcel, TPrintFrame& frame, TDC& dc, int fillAkt,
                           const std::function<double()>& traverseLength, int marks) {
  parcel.Compute();
  if (!parcel.Computed || !parcel.LoadCoordinates()) return CannotPrint(parcel, parcel.Caption(), frame);
  std::vector<double> X, Y;
  Coordinates(parcel, X, Y);
  // X and Y hold their own copies by now, so the parcel's coordinates can go before printing
  // starts; the geometry below must use the two vectors.
  parcel.ClearCoordinates();
  const int LS = LineStep();
  const std::string checker = FieldText(WorkInfo.Checker, sizeof WorkInfo.Checker);
  const std::string worker = FieldText(WorkInfo.FieldWorker, sizeof WorkInfo.FieldWorker);
  char text[512];
  auto line = [&](int y, const char* t) { dc.TextOut(250, y, t); };

  // Page 1.
  dc.StartPage();
  dc.SetMapMode(MM_LOMETRIC);
  int y = -100;
  frame.PrintPageHeader(dc, 0);
  dc.SelectObject(TitleFont());
  y = Block(dc, "Акт", y, 2 * LS, DT_CENTER);
  dc.SelectObject(BoldFont());
  y = Block(dc, "приемки натурных землеустроительных работ", y, LS, DT_CENTER) - LS;
  PrintObjectHeader(parcel, dc, y);
  y -= LS;
  dc.SelectObject(MainFont());
  std::string sheets = "Планшеты: ";
  for (const auto& n : MapSheetNames(X, Y)) sheets += n;
  y = Block(dc, sheets, y, 3 * LS, DT_CENTER) - LS;
  std::snprintf(text, sizeof text, "     Я, %s, произвел проверку-приемку работ, выполненных: %s", checker.c_str(),
                worker.c_str());
  y = Block(dc, text, y, 2 * LS, DT_LEFT) - LS;
  y = Block(dc, "     Натурные землеустроительные работы характеризуются следующими данными:", y, 3 * LS,
            DT_CENTER) - LS;
  y = Block(dc, "     1. Объем выполненных работ:", y, 3 * LS, DT_LEFT);
  // The callback may be empty, and the act then shows 0.0 km. Its result is taken as metres: 2340
  // prints as 2.3.
  const double traverseTotal = traverseLength ? traverseLength() : 0.0;
  std::snprintf(text, sizeof text, "         - теодолитные ходы %.1f км;", traverseTotal * 0.001);
  line(y, text);
  y -= LS;
  // Square metres are turned into hectares with a tenth added: an area of 20000 prints as 2.2.
  std::snprintf(text, sizeof text, "         - кадастровая топографическая съемка %.1f га;", parcel.Area * 1.1 * 0.0001);
  line(y, text);
  y -= LS;
  std::snprintf(text, sizeof text, "         - межевые знаки %d шт.", marks);
  line(y, text);
  y -= 2 * LS;
  line(y, "     2. Перечень предъявленных для приемки материалов:");
  static const char* materials[] = {"         - твердые (лавсановые) планшеты;",
                                    "         - копии кадастровых планов;",
                                    "         - каталог координат;",
                                    "         - план границ участка;",
                                    "         - журналы теодолитных ходов;",
                                    "         - схемы теодолитных ходов;",
                                    "         - ведомости вычисления координат;",
                                    "         - экспликация зданий и сооружений;",
                                    "         - ведомость площадей участка;",
                                    "         - протокол согласований смежных границ землепользователей;",
                                    "         - акт сдачи межевых знаков;",
                                    "         - описание межевых знаков;",
                                    "         - ведомость исходных геодезических пунктов."};
  for (const char* m : materials) {
    // Stepping before drawing leaves y on the last line drawn, not below it, so the step of 2 * LS
    // after the loop leaves one empty line.
    y -= LS;
    line(y, m);
  }
  y -= 2 * LS;
  y = Block(dc,
            "     3. Краткая характеристика качества работ на основании полевого контроля и камерального "
            "просмотра материалов: выполненная работа соответствует Техническим указаниям по производству "
            "натурных землеустроительных работ и формированию топогеодезического регистра землеустроительного дела",
            y, 4 * LS, DT_LEFT);
  y -= LS;
  // Three blank rules, one and a half line steps apart. With LS = 50 and y = -2000 they lie at
  // -2125, -2200 and -2275. y itself stays put, since the page ends here.
  for (double k : {2.5, 4.0, 5.5}) {
    const int at = int(y - k * LS);
    dc.MoveTo(250, at);
    dc.LineTo(1850, at);
  }
  dc.EndPage();

  // Page 2.
  dc.StartPage();
  dc.SetMapMode(MM_LOMETRIC);
  dc.SelectObject(MainFont());
  dc.SelectObject(TPen(TColor(0, 0, 0), 3, PS_SOLID));
  frame.PrintPageHeader(dc, 0);
  y = -100;
  y -= LS;
  line(y, "     4. Правильность съемки кадастровых объектов");
  y -= 2 * LS;
  TTablePrint table;
  table.Flags = tpRuledRows | tpFitTitles;
  const bool filled = fillAkt != 0;
  TTablePrintColData* cols[8];
  // The table is two equal halves side by side: columns 0 to 3 and 4 to 7 hold the same four kinds
  // of data. Either set of widths adds up to 780, so the table is 1560 wide whether filled or
  // blank.
  for (int half = 0; half < 2; ++half) {
    if (filled) {
      table.AddColumn("№", 120, 0);
      table.AddColumn("Полученное измерение", 230, 0);
      table.AddColumn("Контрольное измерение", 230, 0);
      table.AddColumn("Расхожде- ние", 200, 0);
    } else {
      table.AddColumn("№", 380, 0);
      table.AddColumn("Полу- ченное измер- ение", 140, 0);
      table.AddColumn("Контро- льное измер- ение", 140, 0);
      table.AddColumn("Расхож- дение", 120, 0);
    }
  }
  // Pointers are taken only after the last AddColumn, because a container such as a vector may
  // move its elements as it grows and leave earlier pointers dangling.
  for (size_t i = 0; i < 8; ++i) cols[i] = &table.Columns[i];
  if (!filled) {
    for (auto* c : cols) c->Cells.assign(14, "");
  } else {
    // The obtained lengths of the sides, two to a row; the control
    // measurements and their differences are the surveyor's to write in.
    const int n = int(X.size());
    // Keeps b inside the vectors: h + half reaches at most m, so b is at most n - 1. Five points
    // give m = 3, h = 0 and 2, and the last pair is vertices 4 and 5. The cap of 26 limits the
    // table to 13 rows; with fewer than three points no row is added.
    const int m = std::min(n - 2, 26);
    for (int h = 0; h < m; h += 2) {
      for (int half = 0; half < 2; ++half) {
        const int a = h + half, b = a + 1;
        std::snprintf(text, sizeof text, "%d", a + 1);
        // 4 * half selects the half. Each pass adds a cell to all four of its columns, blanks
        // included, so the eight lists stay equally long and the rows line up.
        cols[4 * half + 0]->Cells.push_back(text);
        cols[4 * half + 1]->Cells.push_back(TLinear(Rasst(X[size_t(a)], Y[size_t(a)], X[size_t(b)], Y[size_t(b)])).AsString());
        cols[4 * half + 2]->Cells.push_back("");
        cols[4 * half + 3]->Cells.push_back("");
      }
    }
  }
  table.Print(dc, y, 0);
  y -= 50;
  y = Block(dc, "Средние ошибки положения координируемых точек (допустимые средние ошибки 0.20 м.):", y, 2 * LS,
            DT_LEFT);
  static const char* traverses[] = {"     5. Результаты прокладки контрольных теодолитных ходов:",
                                    "           Теодолитный ход от точки_______до точки________",
                                    "           Угловая невязка______при допустимой____________",
                                    "           Абсолютная невязка (наибольшая)________________",
                                    "           Относительная невязка (наименьшая)_____________"};
  for (const char* t : traverses) {
    y -= LS;
    line(y, t);
  }
  y -= 2 * LS;
  y = Block(dc,
            "     6. Общая характеристика качества принятых работ: работа выполнена в соответствии с Техническим "
            "указаниям по производству натурных землеустроительных работ и формированию топогеодезического "
            "регистра землеустроительного дела и пригодна для формирования землеустроительного дела",
            y, 5 * LS, DT_LEFT);
  y -= LS;
  std::snprintf(text, sizeof text, "Работу  принял:                %s", checker.c_str());
  line(y, text);
  y -= 2 * LS;
  std::snprintf(text, sizeof text, "Работу сдал:                   %s", worker.c_str());
  line(y, text);
  y -= 2 * LS;
  line(y, "Дата :");
  dc.TextOut(400, y, TDate().AsString().c_str());
  dc.EndPage();
  return std::string();
}
