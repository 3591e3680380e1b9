// The building explication: the characteristics beside the corner points and
// a sketch of the outline turned to fill its frame; and the building print
// command.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "classificator.h"
#include "contourprint.h"
#include "goodtextdc.h"
#include "objectprint.h"
#include "printframe.h"
#include "sheetkit.h"
#include "tableprint.h"

using namespace sheet;

namespace {

// Sheet coordinates here are MM_LOMETRIC units, tenths of a millimetre with y growing upwards, so
// positions down the page are negative and -2550 lies 255 mm below the origin.
constexpr int Bottom = -2550, TallestFrame = 816;
// A frame must leave room for the sketch inside its 50-unit margins.
constexpr int LowestFrame = 200;

TPen FramePen() { return TPen(TColor(0, 0, 0), 3, PS_SOLID); }

// Centres one line in the 1600-unit band that the sketch frame also uses and lowers y by the full
// height. The format must take exactly one int. Whatever font was selected before, MainFont is
// selected afterwards.
void Title(TDC& dc, const char* format, int number, int& y, int height) {
  char text[96];
  std::snprintf(text, sizeof text, format, number);
  dc.SelectObject(BoldFont());
  TRect r(250, y, 1850, y - height);
  dc.DrawText(text, -1, r, DT_CENTER | DT_TOP);
  y -= height;
  dc.SelectObject(MainFont());
}

class THouseTablePrint : public TTablePrint {
 public:
  THouseTablePrint(TPrintFrame& frame, int number) : Frame(frame), Number(number) {}
  int PrintHeader(TDC& dc, int& y) override {
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(FramePen());
    Frame.PrintPageHeader(dc, 1);
    int top = y;
    // Title lowers the copy, not y, so y drops by exactly two row heights in all: one for the
    // title and one of space below it.
    Title(dc, "Экспликация № %d (продолжение)", Number, top, RowHeight);
    y -= 2 * RowHeight;
    return 1;
  }
  TPrintFrame& Frame;
  int Number;
};

// The directory already ends with its separator, so the file name is appended directly. The buffer
// starts zeroed, so a lookup that writes nothing gives an empty string.
std::string ClassifierText(THouse& house, const char* file, int key) {
  const std::string path = house.Host().ClassifierDir() + file;
  TClassificator classifier(path.c_str());
  char text[255] = {};
  classifier.GetValue(key, text, sizeof text);
  return text;
}

struct TTurned {
  std::vector<double> X, Y;
  double maxX = 0, minX = 0, maxY = 0, minY = 0;
};

// Rotates every point by a radians about (mX, mY) and records the extents of the result. X must
// not be empty, because the extremes are dereferenced, and Y needs at least as many entries.
TTurned Turn(const std::vector<double>& X, const std::vector<double>& Y, double mX, double mY, double a) {
  TTurned t;
  const double c = std::cos(a), s = std::sin(a);
  for (size_t i = 0; i < X.size(); ++i) {
    t.X.push_back(mX + (X[i] - mX) * c - (Y[i] - mY) * s);
    t.Y.push_back(mY + (X[i] - mX) * s + (Y[i] - mY) * c);
  }
  t.maxX = *std::max_element(t.X.begin(), t.X.end());
  t.minX = *std::min_element(t.X.begin(), t.X.end());
  t.maxY = *std::max_element(t.Y.begin(), t.Y.end());
  t.minY = *std::min_element(t.Y.begin(), t.Y.end());
  return t;
}

}  // namespace

// The frame is as high as the points' rows (at most 816); it goes to a new
// page when less than half the rows' height is left and less than the
// tallest frame, and it is never so low that the sketch has no room.
TSketchFrame SketchFrame(int y, int n, int step) {
  // Computed in 64 bits so that a large point count times the step cannot overflow.
  const int64_t rows = int64_t(n) * step;
  const int64_t want = std::max<int64_t>(std::min<int64_t>(rows, TallestFrame), LowestFrame);
  const int64_t room = int64_t(y) - Bottom;
  // With 30 rows of 50 units, half the rows is 750: a room of 700 moves the frame to a new page,
  // while 800 keeps it here. With 50 such rows, half is 1250, yet a room of 900 is enough because
  // it holds the tallest frame.
  if ((room < rows / 2 && room < TallestFrame) || room < LowestFrame) {
    // The continuation title takes one step down from -100, so the frame starts right beneath it.
    const int top = -100 - step;
    return {true, top, int(top - want)};
  }
  // A frame that stays may be cut short at Bottom: from y = -1750 a wanted 816 would reach -2566,
  // so it ends at -2550 and is 800 high.
  return {false, y, int(std::max<int64_t>(y - want, Bottom))};
}

// Prints title, table and sketch in that order, each lowering y for the next. When the contour
// cannot be computed or loaded, it returns before drawing and leaves y alone.
void PrintExplication(THouse& house, TPrintFrame& frame, TDC& page, int& y) {
  house.Compute();
  if (!house.Computed || !house.LoadCoordinates()) return;
  std::vector<double> X, Y;
  Coordinates(house, X, Y);
  const size_t n = X.size();
  const int step = LineStep();
  TGoodTextDC dc(page);
  frame.NewPageIfNeeded(dc, y, 7 * step);
  Title(dc, "Экспликация  № %d", house.Index + 1, y, step);

  THouseTablePrint table(frame, house.Index + 1);
  table.AddColumn("Характеристики", 660, 4);
  table.AddColumn("Номер пикета", 420, 4);
  table.AddColumn("X", 260, 1);
  table.AddColumn("Y", 260, 1);
  auto& info = table.Columns[0];
  auto& number = table.Columns[1];
  auto& xs = table.Columns[2];
  auto& ys = table.Columns[3];
  const std::string area = "Площадь " + SquareMetresText(house.Area) + " кв.м.";
  info.Cells = {house.Floors, ClassifierText(house, "qlf_06.qlf", house.Material),
                ClassifierText(house, "qlf_05.qlf", house.Purpose), area};
  // The four characteristics need four rows even for a triangle; with more points the column is
  // padded with empty cells to match the others.
  info.Cells.resize(std::max<size_t>(4, n));
  for (size_t i = 0; i < n; ++i) {
    number.Cells.push_back(PlainNumber(house.Points[i]));
    xs.Cells.push_back(TLinear(X[i]).AsString());
    ys.Cells.push_back(TLinear(Y[i]).AsString());
  }
  dc.SelectObject(FramePen());
  table.Print(dc, y, 0);

  const TSketchFrame place = SketchFrame(y, int(n), step);
  if (place.NewPage) {
    frame.NewPage(dc);
    frame.PrintPageHeader(dc, 1);
    y = -100;
    dc.SelectObject(FramePen());
    Title(dc, "Экспликация  № %d (продолжение)", house.Index + 1, y, step);
  }
  y = place.Top;
  const int B = place.Bottom;
  // SketchFrame never gives less than 200 units, so h - 100 below stays positive.
  const int h = y - B;
  dc.SelectObject(FramePen());
  dc.MoveTo(250, y);
  dc.LineTo(1850, y, 1);
  dc.LineTo(1850, B, 1);
  dc.LineTo(250, B, 1);
  dc.LineTo(250, y, 1);

  double mX = 0, mY = 0;
  for (size_t i = 0; i < n; ++i) {
    mX += X[i];
    mY += Y[i];
  }
  mX /= double(n);
  mY /= double(n);
  double best = 1e10, bestAngle = 0;
  // Tries turns of 0.1 radian over half a circle, since a further half turn repeats the same
  // extents. Y runs across the frame and X along its height, and the larger ratio is the scale at
  // which both fit. With h = 600, extents of 60 in Y and 30 in X give max(0.04, 0.06) = 0.06, but
  // a quarter turn gives 0.12; the smallest scale wins because it draws the outline largest.
  for (double a = 0; a < 3.1; a += 0.1) {
    TTurned t = Turn(X, Y, mX, mY, a);
    const double s = std::max((t.maxY - t.minY) / 1500, (t.maxX - t.minX) / (h - 100));
    if (s < best) {
      best = s;
      bestAngle = a;
    }
  }
  // An outline of no extent is drawn as a dot at an ordinary scale.
  if (!(best > 0)) best = 0.01;
  TTurned t = Turn(X, Y, mX, mY, bestAngle);
  if (dc.Init(1600, h, 250, -y, t.maxX, t.maxY, t.minX, t.minY, best)) {
    dc.SelectObject(SmallFont());
    dc.SelectObject(TPen(TColor(COLORREF(0x01000000)), 2, PS_SOLID));
    DrawContour(dc, house.Points, t.X, t.Y, 3);
    dc.SelectObject(TPen(TColor(COLORREF(0x01000000)), 0, PS_SOLID));
    for (size_t j = 0; j < n; ++j) dc.TextNearPoint(t.X[j], t.Y[j], PlainNumber(house.Points[j]).c_str());
    // Leaves y one step below the frame, where the caller goes on with the signatures.
    y = B - step;
    house.ClearCoordinates();
  }
  dc.SelectObject(MainFont());
}

// Runs the dialog and prints what was ticked, the explication before the abris. The returned text
// is a message for the user; it is empty when the dialog is absent or cancelled, or when only the
// explication was printed.
std::string PrintBuilding(THouse& house, TPrintFrame& frame, TDC& dc, const TRunPrintDialog& dialog) {
  THousePrintDialogXfer xfer;
  if (!dialog || dialog(&xfer) != IDOK) return std::string();
  if (xfer.Explication) {
    dc.StartPage();
    dc.SetMapMode(MM_LOMETRIC);
    int y = -100;
    dc.SelectObject(TitleFont());
    const int step = LineStep();
    y = Block(dc, "Экспликация зданий и сооружений", y, 2 * step, DT_CENTER);
    frame.PrintPageHeader(dc, 1);
    PrintObjectHeader(house, dc, y);
    PrintHeaderLine(dc, y, "Принадлежность : ", house.Owner ? house.Owner->LandUserName() : std::string());
    dc.SelectObject(MainFont());
    PrintExplication(house, frame, dc, y);
    frame.PrintSignatures(dc, y);
    dc.EndPage();
  }
  if (xfer.Abris) {
    // Each ticked option adds its own bit, so any combination reaches PrintAbris in one int.
    const int flags = (xfer.Numbers ? sfNumbers : 0) | (xfer.Angles ? sfAngles : 0) |
                      (xfer.Distances ? sfDistances : 0) | (xfer.Area ? sfArea : 0) | (xfer.Grid ? sfGrid : 0);
    return PrintAbris(house, frame, dc, flags);
  }
  // Reached only without the abris, so the message appears only when neither document was chosen.
  return xfer.Explication ? std::string() : "Нечего печатать: не выбрано ни одного документа.";
}
