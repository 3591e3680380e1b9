/*
 * Keeps one traverse: the point numbers the user lists and the figures computed from them. Compute
 * takes coordinates from the base and distances and directions from the journal's pages, carries
 * the start direction from station to station and leaves the misclosures in Length, Fx, Fy and
 * AngleMisclosure. FillInfo shows what the last Compute left, so it has to follow one. Points is
 * indexed by grid row but Results by position among the numbered rows, and the two differ as soon
 * as a row is empty. Window may be null; the computation then runs without showing its cells.
 */
#include "hod.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "angle.h"
#include "datatable.h"
#include "fieldbook.h"
#include "messages.h"
#include "modal.h"
#include "page.h"
#include "pstream.h"
#include "records.h"
#include "trigon.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
// Point numbers of the traverse record are read with this limit.
constexpr size_t HodNameLimit = 99;

std::string Format(const char* format, const char* a, const char* b = "") {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

std::string FormatInt(const char* format, int value) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// A number of the characteristics dialog, cut to its field.
void Field(char (&field)[25], const char* format, double value) {
  std::snprintf(field, sizeof field, "%s", FormatText(format, value).c_str());
}

void Field(char (&field)[25], const char* text) { std::snprintf(field, sizeof field, "%s", text); }

}  // namespace

std::string HodLine(int index) { return FormatInt("Теодолитный ход - %d", index + 1); }

double DegreesMinutes(double radians) {
  // The minutes become the decimals: 12.5 degrees has whole 12 and a rest of 0.5, which times 0.6
  // gives 12.30, read as 12 degrees 30 minutes.
  double d = std::fabs(radians) * 180.0 / Pi;
  double whole = std::floor(d);
  return whole + (d - whole) * 6 * 0.1;
}

namespace {

// The degrees-and-minutes form back in radians, keeping the sign.
double RadiansOfDegreesMinutes(double value) {
  // Dividing the decimals by 0.6 undoes DegreesMinutes: 12.30 gives 12 + 0.30 / 0.6 = 12.5 degrees
  // before the turn into radians.
  const double m = std::fabs(value), whole = std::floor(m);
  const double radians = (whole + (m - whole) / 0.6) * Pi / 180.0;
  return value < 0 ? -radians : radians;
}

}  // namespace

THod::THod(TOvMDIClient* client, int index, TFieldBook* jurnal, int show)
    : TWindowsShell(client, index), Jurnal(jurnal) {
  IsOpen = show;
  Jurnal->AppendHodLine(HodLine(index));
  if (show && Maker) Window = Maker->MakeWindow(*this, Caption().c_str());
}

THod::~THod() = default;

std::string THod::Caption() const { return HodLine(Index); }

int THod::Show() {
  OpenWindow(Caption().c_str());
  return 1;
}

int THod::RefreshWindow() {
  if (!Window) return 0;
  TWindowsShell::RefreshWindow();
  Window->DisableRepaint();
  // The row count is set before the cells so that the rows written next exist; Compute then fills
  // the remaining columns.
  Window->SetRowNum(static_cast<int>(Points.size()));
  for (size_t i = 0; i < Points.size(); ++i) Window->SetData(0, static_cast<int>(i), Points[i].c_str());
  Compute();
  if (Window) Window->EnableRepaint();
  return 0;
}

int THod::Write(opstream& os) {
  TWindowsShell::Write(os);
  // Read takes these fields in the same order, and a change here needs a new version number there.
  // Computed is not written.
  os.writeWord32(static_cast<uint32_t>(Points.size()));
  for (const std::string& p : Points) os.fwriteString(p.c_str());
  os.writeWord32(static_cast<uint32_t>(Hanging));
  return 0;
}

// Up to version 9 the numbers form one block followed by the computed flag; later versions hold a
// count and separate strings, and from 11 on the Hanging flag. The numbers gather in a local list
// and join Points at the end, so a record that breaks off returns -1 with Points as it was.
int THod::Read(ipstream& is, int version) {
  if (TWindowsShell::Read(is, version) < 0) return -1;
  std::vector<std::string> points;
  if (version <= 9) {
    // The numbers in one counted block, separated by line breaks of any kind.
    int16_t len = is.readShort();
    if (!is.good()) return -1;
    // The sign is tested before the cast, because a negative length would turn into a huge size_t.
    if (len < 0 || static_cast<size_t>(len) > is.remaining()) {
      is.setFail();
      return -1;
    }
    if (!ReadOldNumberBlock(is, static_cast<size_t>(len), HodNameLimit, points)) return -1;
    int16_t computed = is.readShort();
    if (!is.good()) return -1;
    Computed = computed;
  } else {
    uint32_t n = is.readWord32();
    if (!is.good()) return -1;
    if (n > is.remaining()) {  // every number takes a byte at least
      is.setFail();
      return -1;
    }
    // The count has been held against the bytes left, so a damaged one cannot ask for an enormous
    // reservation.
    points.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      std::string p = is.readString(HodNameLimit);
      if (!is.good()) return -1;
      points.push_back(std::move(p));
    }
    if (version >= 11) {
      int32_t hanging = is.readLong();
      if (!is.good()) return -1;
      Hanging = hanging;
    }
  }
  Points.insert(Points.end(), points.begin(), points.end());
  if (IsOpen) Show();
  return 0;
}

// Returns 0 so that Compute can end with it directly. The text is kept for Print to hand back, and
// failureShown_ tells the next successful run to clear the status line. A negative column leaves
// the cursor where it is.
int THod::Fail(const std::string& text, int column, int row) {
  Jurnal->Host->SetWindowStatusText(Window ? Window->OwnerWindow() : nullptr, text.c_str());
  failureShown_ = true;
  failure_ = text;
  if (Window && column >= 0) Window->SetCurPos(column, row);
  Computed = 0;
  return 0;
}

// Maps a position in the traverse to its grid row: Points of "A", "", "B" give 0 and 2, so the
// second point stands in row 2.
std::vector<int> THod::NumberedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < static_cast<int>(Points.size()); ++i)
    if (!Points[i].empty()) rows.push_back(i);
  return rows;
}

std::vector<std::string> THod::Stations() const {
  std::vector<std::string> names;
  for (int row : NumberedRows()) names.push_back(Points[row]);
  return names;
}

// Gives 1 when the traverse was computed and 0 when it stopped, with Computed set to match. A
// traverse out of tolerance still counts as computed; the findings go to the message log.
int THod::Compute() {
  UpdateFromWindow();
  Results.clear();
  if (Window) {
    // Old figures are wiped before the first check, so a run that stops halfway leaves no values
    // of an earlier one beside the new ones.
    for (int row = 0; row < static_cast<int>(Points.size()); ++row)
      for (int col = 1; col <= 5; ++col) Window->SetData(col, row, "");
  }
  // A row without a number (the window's input row, one left by Enter) is no
  // point of the traverse: the computation runs over the numbered rows and
  // writes each result into the row its point stands in.
  const std::vector<int> rows = NumberedRows();
  const int n = static_cast<int>(rows.size());
  auto name = [&](int i) { return Points[rows[i]].c_str(); };
  auto cell = [&](int col, int i, const char* text) {
    if (Window) Window->SetData(col, rows[i], text);
  };

  // Every point the base holds shows its coordinates, also when another
  // point of the traverse (one missing, or no point of the traverse system)
  // stops the computation at the first of them.
  const TDataTable* base = Jurnal->Base;
  std::string stop;
  int stopRow = -1;
  for (int i = 0; i < n; ++i) {
    int k = base ? base->FindPoint(name(i)) : -1;
    THodPoint r;
    if (k >= 0) {
      const TDataPoint& p = base->Points[k];
      r.X = p.X;
      r.Y = p.Y;
      cell(4, i, TLinear(p.X).AsString());
      cell(5, i, TLinear(p.Y).AsString());
    }
    // A missing point is stored too, with the defaults of THodPoint, because Results must keep the
    // same positions as rows.
    Results.push_back(r);
    if (!stop.empty()) continue;
    if (k < 0)
      stop = Format("Точка %s не найдена", name(i));
    else if (base->Points[k].Kind != pkSource && base->Points[k].Kind != pkControl)
      stop = Format("Точка %s не является точкой системы ходов", name(i));
    stopRow = rows[i];
  }
  if (!stop.empty()) return Fail(stop, 0, stopRow);
  // Two points give the start direction and two the end direction, which makes four. A hanging
  // traverse passes with three, where both pairs share the middle point.
  if (n < (Hanging ? 3 : 4)) return Fail("Мало точек для формирования хода", -1, -1);

  for (int j = 1; j < n; ++j) {
    // Directions from the base's coordinates. A leg's direction is shown in the row of its
    // starting point, hence j - 1. For the stations in between, DirAngle is replaced below by the
    // one carried through the measured angles.
    Results[j].DirAngle = DirUgol(Results[j - 1].X, Results[j - 1].Y, Results[j].X, Results[j].Y);
    cell(3, j - 1, TAngle(Results[j].DirAngle).AsString());
  }
  const double startDirection = DirUgol(Results[0].X, Results[0].Y, Results[1].X, Results[1].Y);
  const double endDirection = DirUgol(Results[n - 2].X, Results[n - 2].Y, Results[n - 1].X, Results[n - 1].Y);
  double x = Results[1].X, y = Results[1].Y;
  const double xe = Results[n - 2].X, ye = Results[n - 2].Y;
  Length = 0;

  // Distances are needed just between the second and the last but one point: with five points, the
  // legs 1-2 and 2-3. The outer legs 0-1 and 3-4 serve for direction alone. The first observation
  // with a distance set is taken.
  for (int k = 1; k <= n - 3; ++k) {
    const TPage* page = Jurnal->FindPage(name(k));
    if (!page) return Fail(Format("%s не точка стояния", name(k)), 0, rows[k]);
    const TJournalPagePoint* found = nullptr;
    for (const TJournalPagePoint& o : page->Points)
      if (Points[rows[k + 1]] == o.Name && IsSet(o.Distance)) {
        found = &o;
        break;
      }
    if (!found)
      return Fail(Format("Не измерено расстояние с точки %s на точку %s", name(k), name(k + 1)), 2, rows[k]);
    Results[k].Distance = found->Distance;
    Length += found->Distance;
    cell(2, k, found->Distance.AsString());
  }

  double alpha = startDirection;
  // Angles are needed at one station more than there are measured legs: with five points, at 1, 2
  // and 3. The last of them turns the traverse onto the closing side.
  for (int k = 1; k <= n - 2; ++k) {
    const TPage* page = Jurnal->FindPage(name(k));
    if (!page) return Fail(Format("%s не точка стояния", name(k)), 0, rows[k]);
    auto direction = [&](const std::string& target, double* value) {
      for (const TJournalPagePoint& o : page->Points)
        if (target == o.Name && IsSet(o.Direction)) {
          *value = o.Direction;
          return true;
        }
      return false;
    };
    double back, forward;
    if (!direction(Points[rows[k - 1]], &back))
      return Fail(Format("Нет измерения направления с точки %s на точку %s", name(k), name(k - 1)), 1, rows[k]);
    if (!direction(Points[rows[k + 1]], &forward))
      return Fail(Format("Нет измерения направления с точки %s на точку %s", name(k), name(k + 1)), 1, rows[k]);
    // The angle turned from the back to the forward direction: back 20 and forward 200 degrees
    // give 180. With a forward of zero and a back of 90 it is 270.
    double beta = forward == 0 ? 2 * Pi - back : NormUgolRad(forward - back);
    // The half turn makes up for the back direction pointing the other way: arriving at 45 degrees
    // with an angle of 180 gives 405, which is 45 again. alpha may grow past a full turn and is
    // normalized once the loop is done.
    alpha += beta + Pi;
    Results[k].Angle = beta;
    Results[k].DirAngle = alpha;
    cell(1, k, TAngle(beta).AsString());
  }

  // Known minus computed end direction, the short way round: a closing
  // direction near north must not give a misclosure of about a full turn.
  const double w = AngleInMinusPIPI(endDirection - NormUgolRad(alpha));
  for (int k = 1; k <= n - 3; ++k) {
    // The angular misclosure is spread evenly over the n - 2 angles, and a leg carries the shares
    // of the angles before it. With three angles and w of 30 seconds, leg 1 is turned by 10 and
    // leg 2 by 20.
    double a = Results[k].DirAngle + k * w / (n - 2);
    // X takes the cosine and Y the sine: 100 m at a direction of 90 degrees leaves X as it is and
    // adds 100 to Y.
    x += Results[k].Distance * std::cos(a);
    y += Results[k].Distance * std::sin(a);
  }
  // Computed minus known position of the last but one point, where the measured legs end.
  Fx = x - xe;
  Fy = y - ye;
  AngleMisclosure = -DegreesMinutes(w);
  Computed = 1;
  // The status line is cleared only after a failure of this traverse, so a text from elsewhere is
  // not wiped.
  if (failureShown_) {
    Jurnal->Host->SetWindowStatusText(Window ? Window->OwnerWindow() : nullptr, "");
    failureShown_ = false;
  }
  // A hanging traverse is not held against the tolerances and reports nothing to the log.
  if (Hanging) return 1;

  const int number = Index + 1;
  const double fs = std::sqrt(Fx * Fx + Fy * Fy);
  // A finding the log already holds is not written again: the traverse is
  // computed again when its window follows the base after a run or opens
  // from the line itself, and the run's ending stays the log's last line.
  auto report = [&](const char* format) {
    const std::string line = FormatInt(format, number);
    if (const TMessageLog* log = Jurnal->Messages)
      for (int i = log->Count(); i-- > 0;)
        if (log->Text(i) == line) return;
    Jurnal->Message(line, new TJournalMessageResponse(Jurnal, TJournalMessageResponse::Traverse, Index));
  };
  if (fs > LeadingNumber(Jurnal->Host->LineErrorAbsolute().c_str()))
    report("Абсолютная ошибка в теодолитном ходе № %d вне допуска");
  // An exact closure passes whatever the length.
  if (fs > 0 && !(Length / fs >= LeadingNumber(Jurnal->Host->LineErrorRelative().c_str())))
    report("Относительная ошибка в теодолитном ходе № %d вне допуска");
  // The tolerance is in the same degrees-and-minutes form as the misclosure: four angles allow
  // 0.01 * 2 = 0.02, which is 2 minutes.
  if (std::fabs(AngleMisclosure) > 0.01 * std::sqrt(static_cast<double>(n - 2)))
    report("Угловая ошибка в теодолитном ходе № %d вне допуска");
  return 1;
}

int THod::ShiftDown() {
  // The caption is built from the coming index before it is lowered: Index 3, shown as 4, becomes
  // 2, shown as 3.
  if (Window) Window->SetCaption(HodLine(Index - 1).c_str());
  --Index;
  return 1;
}

// Returns the name as stored, so the window can show it in place of what was typed. Null text
// gives an empty name, and a row out of range stores nothing but still gets the name back.
std::string THod::StorePoint(int row, const char* text) {
  std::string name = text ? std::string(text, strnlen(text, 255)) : std::string();
  SpacesNoPasaran(name.data());
  // SpacesNoPasaran works on the buffer in place; the string's length is then taken anew from the
  // terminator.
  name.resize(std::strlen(name.c_str()));
  if (row >= 0 && row < static_cast<int>(Points.size())) Points[row] = name;
  return name;
}

void THod::InsertRow(int row) {
  // The row is clamped, so row 9 of a list of four appends at the end. DeleteRow ignores such a
  // row instead.
  if (row < 0) row = 0;
  if (row > static_cast<int>(Points.size())) row = static_cast<int>(Points.size());
  Points.insert(Points.begin() + row, std::string());
}

void THod::DeleteRow(int row) {
  if (row >= 0 && row < static_cast<int>(Points.size())) Points.erase(Points.begin() + row);
}

int THod::CmDelete() {
  if (MessageBox(MessageOwner(Jurnal->Owner), "Вы дйествительно хотите удалить это окно ?", Caption().c_str(),
                 MB_YESNO | MB_ICONQUESTION) != IDYES)
    return 0;
  Jurnal->Host->MovedOn();
  // Keep this the last use of the object: the journal drops the traverse here.
  Jurnal->DeleteHod(Index);
  return 1;
}

void THod::FillInfo(THodInfoDialogXfer& xfer) const {
  std::memset(&xfer, 0, sizeof xfer);
  // The count follows the present list, two fewer than its stations, while the length and
  // misclosures below are those of the last Compute. After an edit they can belong to different
  // lists.
  const int n = static_cast<int>(Stations().size());
  std::snprintf(xfer.Angles, sizeof xfer.Angles, "%d", n > 2 ? n - 2 : 0);
  Field(xfer.Length, "%7.2f", Length);
  // Without a closure to compare with, the six closure fields get a word instead of figures.
  if (Hanging || !Computed) {
    for (char(*f)[25] : {&xfer.AngleMisclosure, &xfer.AngleTolerance, &xfer.Fx, &xfer.Fy, &xfer.Absolute,
                          &xfer.Relative})
      Field(*f, "Нет");
  } else {
    double fs = std::sqrt(Fx * Fx + Fy * Fy);
    // The angles in the format the user reads and types angles in.
    Field(xfer.AngleMisclosure, TAngle(RadiansOfDegreesMinutes(AngleMisclosure)).AsString());
    Field(xfer.AngleTolerance,
          TAngle(RadiansOfDegreesMinutes(0.01 * std::sqrt(static_cast<double>(n > 2 ? n - 2 : 0)))).AsString());
    Field(xfer.Fx, "%6.2f", Fx);
    Field(xfer.Fy, "%6.2f", Fy);
    Field(xfer.Absolute, "%6.2f", fs);
    // An exact closure has no ratio to show.
    if (fs > 0)
      Field(xfer.Relative, "%10.0f", Length / fs);
    else
      Field(xfer.Relative, "Нет");
  }
  xfer.Hanging = Hanging ? 1 : 0;
}

int THod::CmInfo() {
  // The dialog belongs to the window; without one there is nothing to show.
  if (!Window) return IDCANCEL;
  THodInfoDialogXfer xfer;
  FillInfo(xfer);
  int result = Window->ExecuteDialog(10045, &xfer);
  if (result != IDOK) return result;
  Jurnal->Host->MovedOn();
  // Only the check box is taken back from the record, and only after OK.
  Hanging = xfer.Hanging ? 1 : 0;
  return result;
}

void THod::CmShowOnPlan() {
  const TDataTable* base = Jurnal->Base;
  const std::vector<std::string> names = Stations();
  if (!base || names.empty()) return;
  double maxX = 0, maxY = 0, minX = 0, minY = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    int k = base->FindPoint(names[i].c_str());
    if (k < 0) return;
    const TDataPoint& p = base->Points[k];
    // The first point sets all four limits, so the zeros they start with do not count: X values
    // from 500 to 700 zoom to that range and not to 0 to 700. One point missing from the base
    // leaves the plan as it is.
    if (i == 0) {
      maxX = minX = p.X;
      maxY = minY = p.Y;
    } else {
      maxX = std::fmax(maxX, p.X);
      minX = std::fmin(minX, p.X);
      maxY = std::fmax(maxY, p.Y);
      minY = std::fmin(minY, p.Y);
    }
  }
  Jurnal->Host->ZoomPlan(maxX, maxY, minX, minY);
}
