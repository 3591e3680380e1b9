// The parcel's print choice and its two coordinate catalogues.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "classificator.h"
#include "contourprint.h"
#include "goodtextdc.h"
#include "printframe.h"
#include "sheetkit.h"
#include "tableprint.h"
#include "trigon.h"

using namespace sheet;

namespace {

// The catalogue's table; a continuation page repeats the header band and
// the title.
class TCatalogTablePrint : public TTablePrint {
 public:
  TCatalogTablePrint(TPrintFrame& frame, int number) : Frame(frame), Number(number) {}
  // Sets map mode, pen and fonts itself, so it does not rely on what the page before left
  // selected, and moves y below the title for the rows that follow.
  int PrintHeader(TDC& dc, int& y) override {
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(TPen(TColor(0, 0, 0), 3, PS_SOLID));
    Frame.PrintPageHeader(dc, 1);
    dc.SelectObject(BoldFont());
    char text[160];
    std::snprintf(text, sizeof text, "Каталог координат поворотных точек границ участка № %d (продолжение)", Number);
    // The table printer has turned the widths into right edges by now: the
    // table's right edge is the last of them.
    const int right = RightX;
    TRect r(Left, y, right, y - RowHeight);
    // This call only measures: DT_CALCRECT fits r to the wrapped text and may change its right
    // edge. Both edges are therefore put back before the drawing call, or the title would be
    // centred in the fitted box instead of over the table.
    dc.DrawText(text, -1, r, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    const int bottom = r.bottom;
    r.left = Left;
    r.right = right;
    dc.DrawText(text, -1, r, DT_WORDBREAK | DT_CENTER);
    y = bottom - RowHeight;
    dc.SelectObject(MainFont());
    return 1;
  }
  TPrintFrame& Frame;
  int Number;
};

std::string RegimeText(TCatalog& parcel) {
  const std::string file = parcel.Host().ClassifierDir() + "qlf_07.qlf";
  TClassificator classifier(file.c_str());
  // Zeroed first, so the result is an empty text, not stray bytes, if GetValue writes nothing.
  char text[255] = {};
  classifier.GetValue(parcel.Regime, text, sizeof text);
  return text;
}

// The title block; false when the coordinates cannot be had.
bool TitleBlock(TCatalog& parcel, TPrintFrame& frame, TDC& dc, int& y, bool special) {
  // Loading comes before StartPage, so a failure leaves no page begun. After a true result the
  // caller has to reach Footer, which ends the page and clears the coordinates loaded here.
  if (!parcel.LoadCoordinates()) return false;
  y = -100;
  dc.StartPage();
  dc.SetMapMode(MM_LOMETRIC);
  frame.PrintPageHeader(dc, 1);
  char text[160];
  dc.SelectObject(TitleFont());
  y = Block(dc, "Каталог координат поворотных точек", y, 0, DT_CENTER);
  dc.SelectObject(BoldFont());
  std::snprintf(text, sizeof text,
                special ? "границ участка с особым режимом использования № %d" : "границ участка № %d",
                parcel.Index + 1);
  y = Block(dc, text, y, 0, DT_CENTER);
  dc.SelectObject(ItalicFont());
  y = Block(dc, RegimeText(parcel), y, 0, DT_CENTER);
  PrintObjectHeader(parcel, dc, y);
  dc.SelectObject(MainFont());
  dc.SelectObject(TPen(TColor(0, 0, 0), 3, PS_SOLID));
  y -= LineStep();
  return true;
}

void Footer(TCatalog& parcel, TPrintFrame& frame, TDC& dc, int& y) {
  y -= 50;
  char text[160];
  std::snprintf(text, sizeof text, "Площадь участка составляет  %s = %s  кв.м.", FixedText(parcel.Area, 2).c_str(),
                SquareMetresText(parcel.Area).c_str());
  dc.TextOut(250, y, text);
  y -= LineStep();
  frame.PrintSignatures(dc, y);
  dc.EndPage();
  parcel.ClearCoordinates();
}

// Puts the angle unit under the title. Modes count from 1, so mode 3 takes units[2]; a mode
// outside 1 to 5 returns the bare title instead of reading past the array.
std::string AngleTitle(const char* title) {
  static const char* units[] = {"радианы", "грады", "градусы", "гр.мин", "гр.мин.сек"};
  if (TAngle::Mode < 1 || TAngle::Mode > 5) return title;
  return std::string(title) + "\r\n" + units[TAngle::Mode - 1];
}

}  // namespace

// Each vertex takes two rows: its number, turn angle and coordinates, then the direction and
// length of the side to the next vertex. Four points make eight rows. Footer prints parcel.Area,
// so Compute has to come first, as it does in PrintParcel.
std::string PrintCatalog(TCatalog& parcel, TPrintFrame& frame, TDC& dc) {
  int y = 0;
  if (!TitleBlock(parcel, frame, dc, y, false)) return CannotPrint(parcel, parcel.Caption(), frame);
  std::vector<double> X, Y;
  Coordinates(parcel, X, Y);
  TCatalogTablePrint table(frame, parcel.Index + 1);
  table.AddColumn("Номер точки", 420, 4);
  table.AddColumn(AngleTitle("Угол поворота"), 220, 1);
  table.AddColumn(AngleTitle("Дирекцион- ный угол"), 220, 1);
  table.AddColumn("Расстояние\r\n\r\nм", 220, 1);
  table.AddColumn("X\r\n\r\nм", 260, 1);
  table.AddColumn("Y\r\n\r\nм", 260, 1);
  // These references are bound after the last AddColumn, since adding a column could move the
  // earlier ones.
  auto& number = table.Columns[0].Cells;
  auto& turn = table.Columns[1].Cells;
  auto& direction = table.Columns[2].Cells;
  auto& distance = table.Columns[3].Cells;
  auto& xs = table.Columns[4].Cells;
  auto& ys = table.Columns[5].Cells;
  const size_t n = X.size();
  for (size_t i = 0; i < n; ++i) {
    // The last vertex is followed by the first, which brings in the closing side: with n = 4, i =
    // 3 gives q = 0.
    const size_t q = i + 1 == n ? 0 : i + 1;
    number.push_back(PlainNumber(parcel.Points[i]));
    turn.push_back(TAngle(TurnAngle(X, Y, i)).AsString());
    // Blank cells keep all six columns the same length; without them the side values would slide
    // up beside the wrong point.
    direction.push_back("");
    distance.push_back("");
    xs.push_back(TLinear(X[i]).AsString());
    ys.push_back(TLinear(Y[i]).AsString());
    number.push_back("");
    turn.push_back("");
    // From (100, 100) to (100, 150) the side runs due east: the direction is π/2 and the length
    // 50.
    direction.push_back(TAngle(DirUgol(X[i], Y[i], X[q], Y[q])).AsString());
    distance.push_back(TLinear(Rasst(X[i], Y[i], X[q], Y[q])).AsString());
    xs.push_back("");
    ys.push_back("");
  }
  table.Print(dc, y, 0);
  Footer(parcel, frame, dc, y);
  return std::string();
}

std::string PrintSpecialCatalog(TCatalog& parcel, TPrintFrame& frame, TDC& dc) {
  int y = 0;
  if (!TitleBlock(parcel, frame, dc, y, true)) return CannotPrint(parcel, parcel.Caption(), frame);
  std::vector<double> X, Y;
  Coordinates(parcel, X, Y);
  TCatalogTablePrint table(frame, parcel.Index + 1);
  // Centres the narrower table: its widths add up to 940, so its middle is at 580 + 470 = 1050,
  // the same as for a 1600 wide table starting at 250.
  table.Left = 580;
  table.AddColumn("Номер точки", 420, 4);
  table.AddColumn("X\r\nм", 260, 1);
  table.AddColumn("Y\r\nм", 260, 1);
  auto& number = table.Columns[0].Cells;
  auto& xs = table.Columns[1].Cells;
  auto& ys = table.Columns[2].Cells;
  for (size_t i = 0; i < X.size(); ++i) {
    number.push_back(PlainNumber(parcel.Points[i]));
    xs.push_back(TLinear(X[i]).AsString());
    ys.push_back(TLinear(Y[i]).AsString());
  }
  table.Print(dc, y, 0);
  Footer(parcel, frame, dc, y);
  return std::string();
}

// Computes the parcel before showing the dialog, so a parcel that cannot be printed is reported
// without asking for choices. A cancelled or absent dialog returns an empty string and leaves the
// margin settings as they were.
std::string PrintParcel(TCatalog& parcel, TPrintFrame& frame, TDC& dc, const TRunPrintDialog& dialog) {
  parcel.Compute();
  if (!parcel.Computed) return CannotPrint(parcel, parcel.Caption(), frame);
  TCatalogPrintDialogXfer xfer;
  if (!dialog || dialog(&xfer) != IDOK) return std::string();
  // atol reads up to a terminating zero, so both fixed fields are closed by force. A text that
  // does not start with a number gives 0.
  xfer.Minimum[sizeof xfer.Minimum - 1] = 0;
  xfer.Margin[sizeof xfer.Margin - 1] = 0;
  // These two outlive the call and are set before any document is printed.
  MarginalNotesMinimum = int(std::atol(xfer.Minimum));
  MarginalNotesMargin = int(std::atol(xfer.Margin));
  std::string why;
  // The first reason that is not empty wins and later ones are dropped. A document that fails does
  // not stop the ones after it.
  auto keep = [&why](const std::string& reason) {
    if (why.empty()) why = reason;
  };
  if (xfer.Catalog) keep(PrintCatalog(parcel, frame, dc));
  if (xfer.Plan) {
    const int flags = (xfer.Numbers ? sfNumbers : 0) | (xfer.Angles ? sfAngles : 0) |
                      (xfer.Distances ? sfDistances : 0) | (xfer.Area ? sfArea : 0) | (xfer.Grid ? sfGrid : 0) |
                      (xfer.Callouts ? sfCallouts : 0);
    TGoodTextDC good(dc);
    keep(PrintPlan(parcel, frame, good, flags));
  }
  if (xfer.Special) keep(PrintSpecialCatalog(parcel, frame, dc));
  if (xfer.Scheme) {
    TGoodTextDC good(dc);
    keep(PrintScheme(parcel, frame, good));
  }
  keep("Нечего печатать: не выбрано ни одного документа.");
  return why;
}
