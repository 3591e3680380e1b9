/*
 * Holds the directions and distances measured from one station and computes coordinates for the
 * targets by the polar method. Targets of known kind in the field book's point base give the
 * station's orientation; ComputePickets adds it to the other directions and writes the resulting
 * points to that base. Edited cells go into Points first, and the grid is then filled from Points
 * and the base. StationX and StationY are a cached copy of the station's base coordinates, so they
 * have to be refreshed before a direction angle is taken from them.
 */
#include "page.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "datatable.h"
#include "fieldbook.h"
#include "intlist.h"
#include "modal.h"
#include "pstream.h"
#include "trigon.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// The shortest record of an observation: an empty name and two doubles.
constexpr size_t MinObservationBytes = 1 + 8 + 8;
// Station numbers are read with this limit, as the work file always had it.
constexpr size_t StationNameLimit = 100;

// Counts bytes, not characters, and reads at most 20 of them, so a longer text is cut without
// being scanned to its end.
std::string Cut20(const char* text) {
  return std::string(text, strnlen(text, 20));
}

// The format must hold exactly one %s. A result over 255 bytes is cut to fit the buffer.
std::string Formatted(const char* format, const char* value) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// A null base counts as "not found", and index then gets -1. The result points into the base
// itself, so copy what is needed before adding points, as ComputePickets does with the station's X
// and Y.
const TDataPoint* Lookup(const TDataTable* base, const char* name, int* index = nullptr) {
  int i = base ? base->FindPoint(name) : -1;
  if (index) *index = i;
  return i >= 0 ? &base->Points[i] : nullptr;
}

// Pickets computed earlier are stored as pkCoordinated and so are not known: they never orient a
// station, and the next computation works them out again.
bool IsKnown(const TDataPoint* p) { return p && (p->Kind == pkSource || p->Kind == pkControl); }

}  // namespace

// A name too long for the field is cut, and the terminator is written in every case.
void TJournalPagePoint::SetName(const char* text) {
  size_t n = strnlen(text, sizeof Name - 1);
  std::memcpy(Name, text, n);
  Name[n] = 0;
}

bool IsBlankRow(const TJournalPagePoint& p) { return !p.Name[0] && !IsSet(p.Direction) && !IsSet(p.Distance); }

std::string PageLine(const char* station) { return std::string("Точка стояния - ") + station; }

TPage::TPage(TOvMDIClient* client, int index, TFieldBook* jurnal, int show, const char* station)
    : TWindowsShell(client, index), StationName(station ? station : ""), Jurnal(jurnal) {
  Points.reserve(11);
  IsOpen = show;
  // Read and Rename later replace this line by Index, so the order of the station lines has to
  // match the page indexes.
  Jurnal->AppendStationLine(PageLine(StationName.c_str()));
  if (show && Maker) Window = Maker->MakeWindow(*this, Caption().c_str());
}

TPage::~TPage() = default;

std::string TPage::Caption() const { return PageLine(StationName.c_str()); }

int TPage::Show() {
  OpenWindow(Caption().c_str());
  return 0;
}

int TPage::RefreshWindow() {
  if (!Window) return 0;
  TWindowsShell::RefreshWindow();
  // The cached station coordinates are renewed before the computed columns are filled, because
  // DirectionAngle reads them. If the station is not in the base the old values stay, but the
  // angle column is then left empty.
  const TDataPoint* s = Lookup(Jurnal->Base, StationName.c_str());
  if (s) {
    StationX = s->X;
    StationY = s->Y;
  }
  Window->DisableRepaint();
  Window->SetRowNum(static_cast<int>(Points.size()));
  for (size_t i = 0; i < Points.size(); ++i) {
    const TJournalPagePoint& p = Points[i];
    int row = static_cast<int>(i);
    Window->SetData(0, row, p.Name);
    Window->SetData(1, row, p.Direction.AsString());
    Window->SetData(2, row, p.Distance.AsString());
  }
  Window->EnableRepaint();
  FillComputedColumns(s != nullptr);
  return 0;
}

// Columns 3 to 5: the direction angle from the station (when it is known)
// and the coordinates of every target that is in the base.
void TPage::FillComputedColumns(bool stationKnown) {
  if (!Window) return;
  Window->DisableRepaint();
  const double omega = stationKnown ? Orientation() : NoValue;
  for (size_t i = 0; i < Points.size(); ++i) FillComputedRow(static_cast<int>(i), stationKnown, omega);
  Window->EnableRepaint();
}

// The first row with a known target and a direction decides. The angle from target to station plus
// Pi is the angle from station to target; taking off the measured direction leaves the turn
// between the two. With an angle of 1.0 to the target and a direction of 0.4, omega is 0.6, give
// or take whole turns, which the cosine and sine in ComputePickets do not notice.
double TPage::Orientation() const {
  const TDataPoint* s = Lookup(Jurnal->Base, StationName.c_str());
  if (!s) return NoValue;
  for (const TJournalPagePoint& p : Points) {
    const TDataPoint* t = Lookup(Jurnal->Base, p.Name);
    if (IsKnown(t) && IsSet(p.Direction)) return DirUgol(t->X, t->Y, s->X, s->Y) + Pi - p.Direction;
  }
  return NoValue;
}

// For a target that is not of known kind the row's own measurement decides: direction 0.4 with
// omega 0.6 gives 1.0, whatever coordinates the base holds. Otherwise the angle comes from
// coordinates, and StationX and StationY must be current.
double TPage::DirectionAngle(int row, const TDataPoint& t, double omega) const {
  const TJournalPagePoint& p = Points[static_cast<size_t>(row)];
  if (!IsKnown(&t) && IsSet(omega) && IsSet(p.Direction)) return NormUgolRad(p.Direction + omega);
  return DirUgol(StationX, StationY, t.X, t.Y);
}

void TPage::FillComputedRow(int row, bool stationKnown, double omega) {
  if (!Window || row < 0 || row >= static_cast<int>(Points.size())) return;
  const TJournalPagePoint& p = Points[static_cast<size_t>(row)];
  const TDataPoint* t = p.Name[0] ? Lookup(Jurnal->Base, p.Name) : nullptr;
  if (t) {
    // Without the station there is no angle to show, but the target's own coordinates still appear
    // in the next two columns.
    Window->SetData(3, row, stationKnown ? TAngle(DirectionAngle(row, *t, omega)).AsString() : "");
    Window->SetData(4, row, TLinear(t->X).AsString());
    Window->SetData(5, row, TLinear(t->Y).AsString());
  } else {
    Window->SetData(3, row, "");
    Window->SetData(4, row, "");
    Window->SetData(5, row, "");
  }
}

void TPage::ShowRowChanged(int row, bool givenBack) {
  if (row < 0 || row >= static_cast<int>(Points.size())) return;
  const TJournalPagePoint& p = Points[static_cast<size_t>(row)];
  // A row emptied shows nothing of a target; a row given back (undo, a
  // paste of what was cut) shows its target as a refill would. A name only
  // edited keeps what the columns showed until the next computation.
  if (!p.Name[0] && !IsSet(p.Direction) && !IsSet(p.Distance))
    FillComputedRow(row, false, NoValue);
  else if (givenBack) {
    const TDataPoint* s = Lookup(Jurnal->Base, StationName.c_str());
    if (s) {
      StationX = s->X;
      StationY = s->Y;
    }
    FillComputedRow(row, s != nullptr, Orientation());
  }
}

int TPage::Write(opstream& os) {
  TWindowsShell::Write(os);
  // The order and widths from here on are what Read expects for version 10 and later; a change
  // here needs a matching one there.
  os.fwriteString(StationName.c_str());
  os.writeWord32(static_cast<uint32_t>(Reserved));
  os.writeWord32(static_cast<uint32_t>(Points.size()));
  for (const TJournalPagePoint& p : Points) {
    os.fwriteString(p.Name);
    os.writeDouble(p.Direction);
    os.writeDouble(p.Distance);
  }
  return 0;
}

// Everything after the window part is parsed into locals, so a broken record returns -1 with the
// page's name, rows and Reserved untouched.
int TPage::Read(ipstream& is, int version) {
  if (TWindowsShell::Read(is, version) < 0) return -1;
  std::string name;
  std::vector<TJournalPagePoint> read;
  if (version >= 10) {
    name = is.readString(StationNameLimit);
    int32_t reserved = is.readLong();
    uint32_t n = is.readWord32();
    if (!is.good()) return -1;
    // The count is checked against the bytes left before any memory is reserved for it. With 170
    // bytes remaining at most 10 records of 17 bytes can follow, so a count of 11 fails the
    // stream.
    if (n > is.remaining() / MinObservationBytes) {
      is.setFail();
      return -1;
    }
    read.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
      TJournalPagePoint p;
      is.freadString(p.Name, sizeof p.Name);
      double direction = is.readDouble();
      double distance = is.readDouble();
      if (!is.good()) return -1;
      p.Direction = direction;
      // A zero or negative distance in the file counts as not measured.
      p.Distance = distance > 0 ? distance : NoValue;
      read.push_back(p);
    }
    Reserved = reserved;
  } else {
    // Four counted blocks; the station number is the first one's bytes up
    // to its first zero, the others are dropped.
    for (int b = 0; b < 4; ++b) {
      int16_t len = is.readShort();
      if (!is.good()) return -1;
      if (len < 0 || static_cast<size_t>(len) > is.remaining()) {
        is.setFail();
        return -1;
      }
      std::string block(static_cast<size_t>(len), '\0');
      if (!is.readBytes(block.data(), block.size())) return -1;
      if (b == 0) {
        name.assign(block.c_str());
        if (name.size() > StationNameLimit) {
          is.setFail();
          return -1;
        }
      }
    }
  }
  StationName = name;
  Jurnal->ReplaceStationLine(Index, PageLine(StationName.c_str()));
  // The rows read are added after those the page already holds; nothing is replaced. An old record
  // brings only the station name and adds no rows.
  Points.insert(Points.end(), read.begin(), read.end());
  if (const TDataPoint* s = Lookup(Jurnal->Base, StationName.c_str())) {
    StationX = s->X;
    StationY = s->Y;
  }
  if (IsOpen) Show();
  return 0;
}

// The weight is the reciprocal of an error that grows with distance. With DalnomerErrorA 0.01,
// DalnomerErrorB 0.0001 and a distance of 100 the error is 0.02 and the weight 50. The row index
// is not checked, and the row needs a distance.
double TPage::DistanceWeight(int i) const {
  return 1.0 / (Points[i].Distance * Jurnal->DalnomerErrorB + Jurnal->DalnomerErrorA);
}

// Directions all weigh the same, so the row number is not used.
double TPage::DirectionWeight(int) const { return 1.0 / Jurnal->TeodolitError; }

// Looks up the station and every target by name on each call. A caller needing many terms can
// resolve the indexes once and use the other overload.
double TPage::DirectionFreeTerm(int i, TIntList* adjusted) const {
  const TDataTable* base = Jurnal->Base;
  std::vector<int> targets(Points.size(), -1);
  for (size_t j = 0; j < Points.size(); ++j) Lookup(base, Points[j].Name, &targets[j]);
  int station = -1;
  Lookup(base, StationName.c_str(), &station);
  return DirectionFreeTerm(i, adjusted, station, targets.data());
}

// targets must hold one base index per row of Points, with -1 for a name not found. An index
// outside the base is treated as a missing point.
double TPage::DirectionFreeTerm(int i, TIntList* adjusted, int station, const int* targets) const {
  const TDataTable* base = Jurnal->Base;
  auto at = [&](int index) -> const TDataPoint* {
    return base && index >= 0 && index < base->Count ? &base->Points[index] : nullptr;
  };
  const TDataPoint* s = at(station);
  if (!s || i < 0 || i >= static_cast<int>(Points.size())) return 0;
  auto term = [&](const TJournalPagePoint& p, const TDataPoint& t) {
    // The angle from coordinates minus the measured direction is the orientation this one
    // observation implies; perfect measurements would give the same value for each row.
    return PositiveAngle(std::atan2(t.Y - s->Y, t.X - s->X) - p.Direction);
  };
  const TJournalPagePoint* ref = nullptr;
  const TDataPoint* refTarget = nullptr;
  for (size_t j = 0; j < Points.size(); ++j) {
    const TJournalPagePoint& p = Points[j];
    if (!IsSet(p.Direction)) continue;
    const TDataPoint* t = at(targets[j]);
    // A control point serves as reference only when it is in the adjusted list, while a source
    // point needs no such condition. The first fitting row wins, so row order matters.
    if (t && (t->Kind == pkSource || (t->Kind == pkControl && adjusted && adjusted->Contains(targets[j])))) {
      ref = &p;
      refTarget = t;
      break;
    }
  }
  // Without a reference the station has no orientation in the adjustment,
  // which then never asks; 0 keeps such a term harmless.
  if (!ref) return 0;
  const TDataPoint* t = at(targets[i]);
  if (!t) return 0;
  // The free term is how far this row's orientation departs from the reference row's. If row i
  // implies 1.01 and the reference 1.00, the term is 0.01; for the reference row itself it is 0.
  return AngleInMinusPIPI(term(Points[i], *t) - term(*ref, *refTarget));
}

std::string TPage::ComputePicketsSaying() {
  std::string said;
  ComputePickets(&said);
  return said;
}

// A filled row without a name counts as a picket too. Print relies on this to tell a station whose
// computation failed from one that has nothing to compute.
bool TPage::HasPickets() const {
  for (const TJournalPagePoint& p : Points) {
    if (IsBlankRow(p)) continue;
    if (!p.Name[0] || !IsKnown(Lookup(Jurnal->Base, p.Name))) return true;
  }
  return false;
}

// Returns 1 once the computing pass has run, even if points were refused, and 0 when it stopped
// earlier. The saying is set on each of these paths; with a null pointer it goes to a local
// string.
int TPage::ComputePickets(std::string* saying) {
  std::string unsaid;
  std::string& said = saying ? *saying : unsaid;
  // Brings what is being typed in the window into Points before the rows are read.
  UpdateFromWindow();
  TDataTable* base = Jurnal->Base;
  const char* station = StationName.c_str();
  const TDataPoint* s = Lookup(base, station);
  if (!s) {
    said = Formatted("Подсчет пикетов на точке стояния %s невозможен: не определены координаты точки стояния", station);
    Jurnal->Message(said, new TJournalMessageResponse(Jurnal, TJournalMessageResponse::Station, Index));
    return 0;
  }
  const double xs = s->X, ys = s->Y;
  StationX = xs;
  StationY = ys;

  int pickets = 0;
  // This pass only counts and checks, so a row without a name stops the work before anything is
  // written to the base.
  for (size_t i = 0; i < Points.size(); ++i) {
    if (IsBlankRow(Points[i])) continue;
    if (!Points[i].Name[0]) {
      said = Formatted("Недопустимое название на точке стояния %s", station);
      Jurnal->Message(said, new TPageMessageResponse(this, static_cast<int>(i), 0));
      return 0;
    }
    if (!IsKnown(Lookup(base, Points[i].Name))) ++pickets;
  }
  // Unlike the other early returns this one is not logged: a station without pickets is not a
  // failure.
  if (!pickets) {
    said = Formatted("На точке стояния %s нет пикетов", station);
    return 0;
  }

  const double omega = Orientation();
  if (!IsSet(omega)) {
    said = Formatted("Подсчет пикетов на точке стояния %s невозможен: нет ориентирного направления", station);
    Jurnal->Message(said, new TJournalMessageResponse(Jurnal, TJournalMessageResponse::Station, Index));
    return 0;
  }

  int computed = 0, refused = 0;
  for (size_t i = 0; i < Points.size(); ++i) {
    const TJournalPagePoint& p = Points[i];
    // Rows lacking a direction or distance were counted as pickets above but are passed over here,
    // so the number computed can be smaller than the number counted.
    if (IsKnown(Lookup(base, p.Name)) || !IsSet(p.Direction) || !IsSet(p.Distance)) continue;
    double a = p.Direction + omega;
    // X takes the cosine and Y the sine, the same convention as atan2 of dY and dX in
    // DirectionFreeTerm. From a station at X 100, Y 200, a distance of 50 at angle Pi/2 gives X
    // 100, Y 250.
    const double x = xs + p.Distance * std::cos(a), y = ys + p.Distance * std::sin(a);
    if (base->AddPoint(p.Name, x, y, pkCoordinated)) {
      ++computed;
      continue;
    }
    ++refused;
    // A picket the base refused is named, as a station without coordinates is.
    std::string why = CoordinatesProblem(p.Name, x, y);
    // Lack of room is given as the reason only for a name not yet in the base, and only when the
    // coordinates themselves raised no objection.
    if (why.empty() && base->FindPoint(p.Name) < 0 && base->Full()) why = base->NoRoomText();
    Jurnal->Message("Пикет " + std::string(p.Name) + " точки стояния " + StationName + " не записан в базу" +
                        (why.empty() ? std::string(".") : ": " + why),
                    new TPageMessageResponse(this, static_cast<int>(i), 0));
  }
  FillComputedColumns(true);
  said = Formatted("На точке стояния %s вычислено пикетов: ", station) + std::to_string(computed);
  if (refused) said += ", не записано в базу: " + std::to_string(refused);
  return 1;
}

// Returns the text the cell should show afterwards, which may differ from what was typed: a cut
// name, a reformatted number, or the old value when the text could not be read.
std::string TPage::StoreCell(int column, int row, const char* text) {
  if (row < 0 || row >= static_cast<int>(Points.size()) || !text) return text ? text : "";
  TJournalPagePoint& p = Points[row];
  const bool blank = std::string(text).find_first_not_of(" \t") == std::string::npos;
  switch (column) {
    case 0: {
      std::string name = Cut20(text);
      SpacesNoPasaran(name.data());
      p.SetName(name.c_str());
      return p.Name;
    }
    case 1: {
      // A cleared cell leaves no direction; a text that is no angle leaves
      // the direction as it was.
      TAngle a;
      if (a.SetFromString(text) || blank) p.Direction = a;
      return p.Direction.AsString();
    }
    case 2: {
      TLinear d;
      // A typed 0 or -3 clears the distance just as a blank cell does, while unreadable text
      // leaves it alone.
      if (d.SetFromString(text) || blank) p.Distance = d > 0 ? static_cast<double>(d) : NoValue;
      return p.Distance.AsString();
    }
    default:
      return text;
  }
}

// Blank text is accepted in any column because it clears the cell. When the answer is false, takes
// describes the form that is expected.
bool TPage::TakesText(int column, const char* text, std::string& takes) {
  if (!text || std::string(text).find_first_not_of(" \t") == std::string::npos) return true;
  if (column == 1) {
    TAngle a;
    if (a.SetFromString(text)) return true;
    static const char* const forms[] = {"угол в радианах", "угол в градах", "угол в градусах (ггг.гггг)",
                                        "угол в градусах и минутах (ггг.ммм)",
                                        "угол в градусах, минутах и секундах (ггг.ммсс)"};
    // Modes 1 to 4 pick entries 0 to 3, so mode 3 gives forms[2]; any other mode falls to the last
    // entry.
    takes = forms[TAngle::Mode >= 1 && TAngle::Mode <= 4 ? TAngle::Mode - 1 : 4];
    return false;
  }
  if (column == 2) {
    TLinear d;
    if (d.SetFromString(text)) return true;
    takes = "расстояние числом метров";
    return false;
  }
  return true;
}

// A measurement's value is its double: nothing is rounded or read in a
// format.
bool TPage::CellValue(int column, int row, TTabulaValue& value) const {
  if (row < 0 || row >= static_cast<int>(Points.size())) return false;
  const TJournalPagePoint& p = Points[static_cast<size_t>(row)];
  switch (column) {
    case 0: value.SetText(p.Name); return true;
    case 1: value.SetNumber(p.Direction); return true;
    case 2: value.SetNumber(p.Distance); return true;
    default: return false;
  }
}

bool TPage::EditText(int column, int row, std::string& text) const {
  if (row < 0 || row >= static_cast<int>(Points.size()) || (column != 1 && column != 2)) return false;
  const TJournalPagePoint& p = Points[static_cast<size_t>(row)];
  text = column == 1 ? p.Direction.WholeText() : p.Distance.WholeText();
  return true;
}

bool TPage::PutCellValue(int column, int row, const TTabulaValue& value, std::string& shown) {
  if (row < 0 || row >= static_cast<int>(Points.size()) || column < 0 || column > 2) return false;
  TJournalPagePoint& p = Points[static_cast<size_t>(row)];
  if (column == 0) {
    // Where StoreCell cuts a long name, this refuses it, so a value put back is either kept whole
    // or not at all. An embedded zero is refused because it would end the stored name early.
    if (value.Kind != TTabulaValue::TextKept || value.Text.size() >= sizeof p.Name ||
        value.Text.find('\0') != std::string::npos)
      return false;
    p.SetName(value.Text.c_str());
    shown = p.Name;
    return true;
  }
  if (value.Kind != TTabulaValue::NumberKept) return false;
  if (column == 1) {
    p.Direction = value.Number;
    shown = p.Direction.AsString();
  } else {
    p.Distance = value.Number;
    shown = p.Distance.AsString();
  }
  return true;
}

// An index out of range is moved to the nearest end: -1 inserts at the top, one past the last row
// or beyond appends. DeleteRow ignores such an index instead.
void TPage::InsertRow(int row) {
  if (row < 0) row = 0;
  if (row > static_cast<int>(Points.size())) row = static_cast<int>(Points.size());
  Points.insert(Points.begin() + row, TJournalPagePoint());
}

void TPage::DeleteRow(int row) {
  if (row >= 0 && row < static_cast<int>(Points.size())) Points.erase(Points.begin() + row);
}

int TPage::CmRename() {
  // Twenty bytes and a terminator, the same limit Rename applies through Cut20.
  char buffer[21];
  size_t n = std::min(StationName.size(), sizeof buffer - 1);
  std::memcpy(buffer, StationName.data(), n);
  buffer[n] = 0;
  if (Jurnal->Host->InputText(MessageOwner(Jurnal->Owner), "Точка стояния", "Введите номер точки стояния", buffer,
                              sizeof buffer) != IDOK)
    return 0;
  buffer[sizeof buffer - 1] = 0;
  return Rename(buffer);
}

// Returns 1 when the name is accepted or unchanged and 0 when it is refused. Both checks come
// before any change, so a refusal leaves the page, its caption and the station line as they were.
int TPage::Rename(const char* text) {
  std::string name = Cut20(text);
  SpacesNoPasaran(name.data());
  // The comparisons below count every byte of the string, so anything after a zero left by the
  // cleanup has to go first.
  name.resize(std::strlen(name.c_str()));
  // The page's own name given back is no change, whatever it holds.
  if (name == StationName) return 1;
  // An edit of a name an earlier version let a tab into may keep the tab.
  if (const std::string problem = NameProblem(name, StationName); !problem.empty()) {
    MessageBox(MessageOwner(Jurnal->Owner), problem.c_str(), "", MB_OK);
    return 0;
  }
  // Station names must be unique among the pages, since the base is searched by name.
  for (TPage* other : Jurnal->Pages) {
    if (other != this && other->StationName == name) {
      MessageBox(MessageOwner(Jurnal->Owner), "Такая точка уже существует", "", MB_OK);
      return 0;
    }
  }
  Jurnal->Host->MovedOn();
  StationName = name;
  if (Window) Window->SetCaption(Caption().c_str());
  Jurnal->ReplaceStationLine(Index, Caption());
  return 1;
}

void TPage::CmAddCode() { AddCode(Window ? Window->CurrentRow() : 0); }

void TPage::AddCode(int row, const char* cellText) {
  if (row < 0 || row >= static_cast<int>(Points.size())) return;
  // cellText, when given, replaces the stored name, so a number still being typed gets the code:
  // "12" with code "3" becomes "12/3". The joined text is then cut to 20 bytes.
  std::string text = std::string(cellText ? cellText : Points[row].Name) + "/" + Jurnal->Host->BoundaryCode();
  text = Cut20(text.c_str());
  // The page holds the number before its cell shows it.
  Points[row].SetName(text.c_str());
  if (Window) Window->SetData(0, row, text.c_str());
}

int TPage::CmDelete() {
  if (MessageBox(MessageOwner(Jurnal->Owner), "Вы дйествительно хотите удалить это окно", Caption().c_str(),
                 MB_YESNO | MB_ICONQUESTION) != IDYES)
    return 0;
  Jurnal->Host->MovedOn();
  // The page may be gone after this call, so nothing of it is used below.
  Jurnal->DeletePage(Index);
  return 1;
}

void TPage::CmShowOnPlan() {
  if (const TDataPoint* s = Lookup(Jurnal->Base, StationName.c_str()))
    Jurnal->Host->ZoomPlan(s->X + 10, s->Y - 10, s->X - 10, s->Y + 10);
}
