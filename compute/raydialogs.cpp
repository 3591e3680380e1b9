// "Обратные засечки" and "Полярные засечки": rays from one station.
#include <cmath>
#include <cstring>
#include <numbers>

#include "angle.h"
#include "calcdialogs.h"
#include "calctext.h"
#include "datatable.h"
#include "gdi.h"
#include "printframe.h"
#include "tableprint.h"
#include "trigon.h"

using namespace calc;

// Solves rays from one station both ways: directions, lengths and turned angles to points with
// known coordinates, or coordinates from measured lengths and angles. The base dialog looks up
// points in the host's table, checks the input, prints and transfers; each derived class supplies
// the start direction, the meaning of its two value lists and the arithmetic. Compute relies on
// the station, start direction and points that a successful ReadInput has stored. Printing and
// transfer take the rays from the same stored points, so they follow the last calculation and not
// later edits in the lists.
TCalcHost::~TCalcHost() = default;

namespace {

// A value list's field as a message names it: the column and the point.
std::string PointField(const char* column, const THousePoint& p) {
  // Number may fill its whole array with no terminating zero, so the length is bounded by the
  // array size.
  return std::string(column) + " (пункт " + std::string(p.Number, strnlen(p.Number, sizeof p.Number)) + ")";
}

}  // namespace

// Each dialog class has one static record as its transfer buffer, which outlives the dialog
// object.
TReversDialogXfer TReversDialog::Data{};
TPolarnDillogXfer TPolarnDillog::Data{};

// Host is null when the parent window is not a TCalcHost. The commands that need the table or the
// printer then return without doing anything, while calculation still works.
TRayDialog::TRayDialog(TWindow* parent, TResId resId, TModule* module, TRayDialogXfer& xfer, int helpContext)
    : TDialog(parent, resId, module), Host(dynamic_cast<TCalcHost*>(parent)), helpContext_(helpContext) {
  // In the order of the transfer record.
  for (int id : {IDC_OBSNAME, IDC_STNAME, IDC_NAMES, IDC_OBSX, IDC_STX, IDC_OBSY, IDC_STY, IDC_XS, IDC_YS, IDC_LENGTHS,
                 IDC_ANGLES, IDC_DIRECTIONS, IDC_START})
    new TEdit(this, id, sizeof xfer.Names);
  SetTransferBuffer(&xfer);
  Command(5001, [this] { CmFind(); });
  Command(5002, [this] { CmCalc(); });
  Command(5003, [this] { CmPrint(); });
  Command(5004, [this] { CmTransfer(); });
  Command(998, [this] { CmHelp(); });
}

TRayDialog::~TRayDialog() = default;

std::string TRayDialog::Text(int id) const { return EditText(*this, id); }

void TRayDialog::SetText(int id, const std::string& text) { SetEditText(*this, id, text); }

// Fills the observation point and the station from the table by name, then leaves the list of
// points to the derived class through FindList. The coordinates already in the fields are
// overwritten.
void TRayDialog::CmFind() {
  TDataTable* base = Host ? Host->CalcBase() : nullptr;
  if (!base) return;
  std::string x, y;
  FindXY(*base, Text(IDC_OBSNAME), x, y);
  SetText(IDC_OBSX, x);
  SetText(IDC_OBSY, y);
  FindXY(*base, Text(IDC_STNAME), x, y);
  SetText(IDC_STX, x);
  SetText(IDC_STY, y);
  FindList();
}

// Reads everything into locals and stores it only at the end, so false leaves the previous
// calculation whole and still printable. An empty list of names is accepted and gives an empty set
// of rays.
bool TRayDialog::ReadInput() {
  std::vector<std::string> names = Lines(Text(IDC_NAMES));
  if (names.size() > size_t(MaxPoints)) {
    std::string text = "В списке " + std::to_string(names.size()) +
                       " пунктов, а за один расчет считается не более 50.\r\nРазбейте список на части.";
    ::MessageBox(this, text.c_str(), nullptr, MB_OK);
    return false;
  }
  // Must come before the names are copied into the points, because that copy has no bound of its
  // own.
  for (const std::string& name : names)
    if (std::string text = LongNameText(name); !text.empty()) {
      ::MessageBox(this, text.c_str(), nullptr, MB_OK);
      return false;
    }

  double obsX, obsY, stX, stY, start;
  bool computed = false;
  // The checks stop at the first field that fails. The start direction comes last because it may
  // be derived from the four coordinates before it.
  if (!ReadNumber(this, Text(IDC_OBSX), "X точки наблюдения", obsX, NumberPlaces) ||
      !ReadNumber(this, Text(IDC_OBSY), "Y точки наблюдения", obsY, NumberPlaces) ||
      !ReadNumber(this, Text(IDC_STX), "X точки стояния", stX, NumberPlaces) ||
      !ReadNumber(this, Text(IDC_STY), "Y точки стояния", stY, NumberPlaces) ||
      !ReadStartDirection(obsX, obsY, stX, stY, start, computed))
    return false;

  std::vector<std::unique_ptr<THousePoint>> points;
  for (const std::string& name : names) {
    auto p = std::make_unique<THousePoint>();
    std::memcpy(p->Number, name.data(), name.size());
    points.push_back(std::move(p));
  }
  // Each value list pairs its lines with the points in order; a shorter
  // list drops the points past its end, an empty one ends the reading.
  for (size_t list = 0; list < 2 && !points.empty(); ++list) {
    std::vector<std::string> values = Lines(Text(ValueList(list)));
    if (values.empty()) break;
    // The second list is measured against what the first one left: ten names with eight lines in
    // the first list and nine in the second give eight points, and the ninth line is not read.
    if (values.size() < points.size()) points.resize(values.size());
    for (size_t i = 0; i < points.size(); ++i)
      if (!ReadValues(list, *points[i], values[i])) return false;
  }
  // From here nothing can be refused, so the station, the start direction and the points change
  // together and belong to the same input.
  ObservationX = obsX, ObservationY = obsY, StationX = stX, StationY = stY;
  StartDirection = start;
  points_ = std::move(points);
  // Only a derived direction is written back; one typed by the user stays in the field as it was
  // entered.
  if (computed) SetText(IDC_START, AngleText(start));
  return true;
}

void TRayDialog::CmCalc() {
  if (!ReadInput()) return;
  Compute();
}

void TRayDialog::CmPrint() {
  // The host opens the print job and must also close it: CalcEndPrint follows only when
  // CalcBeginPrint returned a device context.
  if (!Host) return;
  // A report of no rays would be a page of column titles alone.
  if (points_.empty()) {
    ::MessageBox(this, "Нечего печатать: лучи не рассчитаны.", nullptr, MB_OK);
    return;
  }
  TDC* dc = Host->CalcBeginPrint("Рассчет лучей");
  if (!dc) return;
  PrintReport(*dc);
  Host->CalcEndPrint(*dc);
}

void TRayDialog::CmTransfer() {
  TDataTable* base = Host ? Host->CalcBase() : nullptr;
  if (!base) return;
  // Takes the points of the last successful calculation; before the first one the list is empty
  // and nothing is added.
  for (const auto& p : points_) AddUserPoint(*base, this, p->Number, p->X, p->Y);
}

void TRayDialog::CmHelp() { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, helpContext_); }

// ------------------------------------------------------------ inverse problem

TReversDialog::TReversDialog(TWindow* parent, TResId resId, TModule* module)
    : TRayDialog(parent, resId, module, Data, 5017) {}

void TReversDialog::FindList() {
  TDataTable* base = Host ? Host->CalcBase() : nullptr;
  if (!base) return;
  std::string xs, ys, x, y;
  for (const std::string& name : Lines(Text(IDC_NAMES))) {
    // A missing point leaves an empty line, which the reading skips.
    FindXY(*base, name, x, y);
    xs += x + LineEnd;
    ys += y + LineEnd;
  }
  SetText(IDC_XS, xs);
  SetText(IDC_YS, ys);
}

// The direction is derived from the two points, from observation to station, and whatever stands
// in the start field is ignored and later replaced.
bool TReversDialog::ReadStartDirection(double obsX, double obsY, double stX, double stY, double& direction,
                                      bool& computed) {
  direction = DirUgol(obsX, obsY, stX, stY);
  computed = true;
  return true;
}

bool TReversDialog::ReadValues(size_t list, THousePoint& p, const std::string& text) {
  // The conditional yields a reference to the chosen coordinate, so the number is read straight
  // into the point: list 0 fills X, list 1 fills Y.
  return ReadNumber(this, text, PointField(list == 0 ? "Х" : "Y", p), list == 0 ? p.X : p.Y, NumberPlaces);
}

void TReversDialog::Compute() {
  std::string lengths, directions, angles;
  for (const auto& p : points_) {
    p->Length = Rasst(StationX, StationY, p->X, p->Y);
    p->Direction = DirUgol(StationX, StationY, p->X, p->Y);
    // Turned clockwise from the direction back to the observation point.
    p->Angle = NormUgolRad(p->Direction - StartDirection + std::numbers::pi);
    lengths += Fixed(p->Length, 7) + LineEnd;
    directions += AngleText(p->Direction) + LineEnd;
    angles += AngleText(p->Angle) + LineEnd;
  }
  SetText(IDC_LENGTHS, lengths);
  SetText(IDC_DIRECTIONS, directions);
  SetText(IDC_ANGLES, angles);
}

// ------------------------------------------------------------ polar rays

TPolarnDillog::TPolarnDillog(TWindow* parent, TResId resId, TModule* module)
    : TRayDialog(parent, resId, module, Data, 5012) {}

bool TPolarnDillog::ReadStartDirection(double obsX, double obsY, double stX, double stY, double& direction,
                                      bool& computed) {
  // Both coordinates at zero mean that there is no observation point. One zero is not enough: 0
  // and 250 are still taken as a real point.
  if (obsX != 0 || obsY != 0) {
    direction = DirUgol(obsX, obsY, stX, stY);
    computed = true;
    return true;
  }
  // No observation point: the start direction is typed.
  return ReadAngle(this, Text(IDC_START), "Дир.угол", direction, NumberPlaces);
}

bool TPolarnDillog::ReadValues(size_t list, THousePoint& p, const std::string& text) {
  if (list == 0) return ReadNumber(this, text, PointField("Расстояние", p), p.Length, NumberPlaces);
  return ReadAngle(this, text, PointField("Угол", p), p.Angle, NumberPlaces);
}

void TPolarnDillog::Compute() {
  std::string directions, xs, ys;
  for (const auto& p : points_) {
    // An angle of 0 looks back at the observation point.
    p->Direction = StartDirection + std::numbers::pi + p->Angle;
    p->X = StationX + p->Length * std::cos(p->Direction);
    p->Y = StationY + p->Length * std::sin(p->Direction);
    directions += AngleText(p->Direction) + LineEnd;
    xs += Fixed(p->X, 10) + LineEnd;
    ys += Fixed(p->Y, 10) + LineEnd;
  }
  SetText(IDC_DIRECTIONS, directions);
  SetText(IDC_XS, xs);
  SetText(IDC_YS, ys);
}

// ------------------------------------------------------------ the report

namespace {

// The ray table; a continuation page takes the page's units, pen and font again.
class TRayTable : public TTablePrint {
 public:
  int PrintHeader(TDC& dc, int&) override {
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(TPen(TColor(0, 0, 0), 3));
    dc.SelectObject(PrintFontOf(0));
    return 0;
  }
};

}  // namespace

// Prints the title, then the table below it, from the stored points. The station and observation
// names are read from the fields at the moment of printing.
void TRayDialog::PrintReport(TDC& dc) {
  dc.StartPage();
  dc.SetMapMode(MM_LOMETRIC);
  dc.SelectObject(TPen(TColor(0, 0, 0), 3));
  // The names as point numbers: at most 20 characters.
  std::string station = Text(IDC_STNAME).substr(0, 20), observation = Text(IDC_OBSNAME).substr(0, 20);
  std::string title = "Вычисление координат полярным способом от точки " + station +
                      "\r\nНачальное направление на точку " + observation;
  dc.SelectObject(PrintFontOf(1));
  TRect measured(TPrintFrame::LeftEdge, 0, TPrintFrame::RightEdge, 0);
  // With DT_CALCRECT nothing is drawn; the call only sets the bottom of the rectangle to the
  // height of the wrapped title.
  dc.DrawText(title.c_str(), -1, measured, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  // Drawn over the whole band: a printer's own metrics may want a little
  // more width than the measure gave, which must not break a line anew.
  TRect band(TPrintFrame::LeftEdge, 0, TPrintFrame::RightEdge, measured.bottom);
  dc.DrawText(title.c_str(), -1, band, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
  // The table starts where the title ends, so a name that wraps the title onto another line pushes
  // the table down. In this mapping mode Y grows upwards, so positions down the page are negative.
  int y = band.bottom;

  dc.SelectObject(PrintFontOf(0));
  TRayTable table;
  table.Left = TPrintFrame::LeftEdge;
  table.Top = TPrintFrame::BodyTop;
  table.Bottom = TPrintFrame::PageBottom;
  table.Flags = tpRuledRows;
  enum { Left = 4, Centred = 0 };
  // Widths are in tenths of a millimetre: 420, three of 220 and two of 260 make 1600, a table 160
  // mm wide.
  table.AddColumn("Номер пикета", 420, Left);
  table.AddColumn("Измеренный угол", 220, Centred);
  table.AddColumn("Дирекцион- ный угол", 220, Centred);
  table.AddColumn("Расстояние", 220, Centred);
  table.AddColumn("X", 260, Centred);
  table.AddColumn("Y", 260, Centred);
  for (const auto& p : points_) {
    // The cells stand in the order of the AddColumn calls and are matched to the columns by index,
    // so a new column needs a change in both places.
    const std::string cells[] = {p->Number,
                                 AngleText(p->Angle),
                                 AngleText(p->Direction),
                                 TLinear(p->Length).AsString(),
                                 TLinear(p->X).AsString(),
                                 TLinear(p->Y).AsString()};
    for (size_t i = 0; i < std::size(cells); ++i) table.Columns[i].Cells.push_back(cells[i]);
  }
  table.Print(dc, y, 0);
  dc.EndPage();
}
