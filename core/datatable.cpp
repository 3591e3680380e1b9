#include "datatable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "angle.h"
#include "codepage.h"
#include "modal.h"
#include "pstream.h"
#include "trigon.h"

namespace {

// Unsigned byte order; a prefix sorts first. Numbers are a few bytes long,
// and the look-up makes a dozen of these for each number: compared here in
// place, not by a call into the library.
int Compare(const char* a, const char* b) {
  auto p = reinterpret_cast<const unsigned char*>(a);
  auto q = reinterpret_cast<const unsigned char*>(b);
  while (*p && *p == *q) {
    ++p;
    ++q;
  }
  return int(*p) - int(*q);
}

bool Before(const TDataPoint& a, const TDataPoint& b) { return Compare(a.Name, b.Name) < 0; }

std::string PadLeft(std::string s, size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// Bytes of one stored point at the least: an empty text, two doubles, a word.
constexpr size_t MinRecordBytes = 1 + 8 + 8 + 2;

// A coordinate as the messages name it, also one that is no number.
std::string ShownCoordinate(double v) {
  return std::isnan(v) ? std::string("не число") : std::isinf(v) ? std::string("бесконечность") : CoordinateText(v);
}

}  // namespace

std::string CoordinateText(double v) { return FixedText(v, 2); }

bool SameCoordinates(const TDataPoint& p, double x, double y) {
  if (p.X == x && p.Y == y) return true;
  return CoordinateText(p.X) == CoordinateText(RoundToCm(x)) && CoordinateText(p.Y) == CoordinateText(RoundToCm(y));
}

double RoundToCm(double v) {
  double n = std::floor((v + 0.005) * 100);
  // Far beyond centimetres the product overflows; such a value stays as it is.
  return std::isfinite(n) ? n / 100 : v;
}

bool CoordinateFits(double v) { return std::isfinite(v) && std::fabs(v) <= MaxCoordinate; }
bool CoordinatesFit(double x, double y) { return CoordinateFits(x) && CoordinateFits(y); }

std::string CoordinatesProblem(const char* name, double x, double y) {
  const bool xFits = CoordinateFits(x);
  if (xFits && CoordinateFits(y)) return std::string();
  const double v = xFits ? y : x;
  return std::string("Точка ") + (name ? name : "") + ": координата " + (xFits ? "Y" : "X") + " = " +
         ShownCoordinate(v) +
         " не может быть принята (допустимо не более " + FixedText(MaxCoordinate, 0) + " м по модулю).";
}

std::string PointProblem(const char* name, double x, double y, const char* held) {
  if (std::string problem = NameProblem(name ? name : "", held ? held : ""); !problem.empty()) return problem;
  return CoordinatesProblem(name, x, y);
}

bool Drawable(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

std::string OutOfBoundsPointsMessage(const TDataTable& base) {
  std::string list;
  for (int i = 0; i < base.Count; ++i) {
    const TDataPoint& p = base.Points[i];
    for (const auto& [axis, v] : {std::pair<const char*, double>{"X", p.X}, {"Y", p.Y}}) {
      if (CoordinateFits(v)) continue;
      list += (list.empty() ? "" : ", ") + std::string(p.Name) + " (" + axis + " = " + ShownCoordinate(v) + ")";
    }
  }
  if (list.empty()) return list;
  return "Координаты этих точек не принял бы ни импорт, ни ввод (допустимо не более " + FixedText(MaxCoordinate, 0) +
         " м по модулю), исправьте их: " + list;
}

std::string DroppedPointsMessage(int dropped) {
  return "База точек: отброшено точек с повторяющимися номерами - " + std::to_string(dropped);
}

TDataTable::TDataTable(TOvMDIClient* client) : Client(client) {
  Placement.TypeId = GetTypeId();
  if (block_.ReserveAndCommit(sizeof(TDataPoint) * MaxPoints)) {
    Points = block_.As<TDataPoint>();
    Capacity = MaxPoints;
  }
}

TDataTable::~TDataTable() { block_.Release(); }

int TDataTable::FindPoint(const char* name) const {
  if (Count == 0 || !name) return -1;
  int lo = 0, hi = Count - 1;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int c = Compare(name, Points[mid].Name);
    if (c == 0) return mid;
    if (c > 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (hi < 0) break;
    }
  }
  if (lo == hi && Compare(name, Points[lo].Name) == 0) return lo;
  return -1;
}

int TDataTable::FindInsertPos(const char* name) const {
  if (Count == 0) return 0;
  int lo = 0, hi = Count - 1;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int c = Compare(name, Points[mid].Name);
    if (c == 0) return -1;
    if (c > 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (hi < 0) break;
    }
  }
  // lo never passes Count - 1 here.
  int c = Compare(name, Points[lo].Name);
  if (c == 0) return -1;
  return c < 0 ? lo : lo + 1;
}

void TDataTable::SetRecord(int i, const char* name, double x, double y, int kind) {
  TDataPoint& p = Points[i];
  std::memset(p.Name, 0, sizeof p.Name);
  std::strncpy(p.Name, name, sizeof p.Name - 1);
  p.X = x;
  p.Y = y;
  p.Kind = kind;
  TellChanged();
}

void TDataTable::Grow(double x, double y) {
  if (!Drawable(x, y)) return;
  if (x > MaxX) MaxX = x;
  if (y > MaxY) MaxY = y;
  if (x < MinX) MinX = x;
  if (y < MinY) MinY = y;
}

bool TDataTable::OnEdge(const TDataPoint& p) const {
  return p.X == MinX || p.X == MaxX || p.Y == MinY || p.Y == MaxY;
}

int TDataTable::AddPoint(const char* name, double X, double Y, int kind) {
  // An infinite, undefined or far-off coordinate never enters the base. The
  // name is taken as it comes: a work's own names, also those an earlier
  // version let in, go through its computations; what comes from outside
  // was asked PointProblem at its door.
  if (!CoordinateFits(X) || !CoordinateFits(Y)) return 0;
  return Put(name, X, Y, kind);
}

int TDataTable::PutAsHeld(const char* name, double X, double Y, int kind) { return Put(name, X, Y, kind, true); }

int TDataTable::Put(const char* name, double X, double Y, int kind, bool asHeld) {
  if (!name) return 0;
  size_t len = strnlen(name, sizeof(TDataPoint::Name));
  if (len == 0 || len >= sizeof(TDataPoint::Name)) return 0;
  const double givenX = X, givenY = Y;
  if (kind != pkSource && !asHeld) {
    X = RoundToCm(X);
    Y = RoundToCm(Y);
  }
  int i = FindPoint(name);
  if (i < 0) {
    if (Count >= Capacity) return 0;
    int pos = FindInsertPos(name);
    std::memmove(Points + pos + 1, Points + pos, sizeof(TDataPoint) * (Count - pos));
    SetRecord(pos, name, X, Y, kind);
    if (Count == 0 && Drawable(X, Y)) {
      // An empty table (new, or emptied) takes its box from its first point.
      MaxX = MinX = X;
      MaxY = MinY = Y;
    } else {
      Grow(X, Y);
    }
    ++Count;
    TellInserted(pos);
    return 1;
  }
  if (kind == pkUser && !asHeld) {
    const TDataPoint& old = Points[i];
    // The coordinates the base holds, as its files write them, are no
    // change: nothing to ask, and the point stays as it is (a source point
    // stays one). So the question never shows the same texts twice.
    if (SameCoordinates(old, givenX, givenY)) return 1;
    if (!ReplacementConfirmed(i, X, Y)) return 0;
  }
  bool edge = OnEdge(Points[i]);
  SetRecord(i, name, X, Y, kind);
  TellReplaced(i);
  if (edge)
    RecalcBounds();
  else
    Grow(X, Y);
  return 1;
}

bool TDataTable::ReplacementConfirmed(int i, double X, double Y) {
  const TDataPoint& old = Points[i];
  const std::string text = std::string("Внимание, подтвердите изменение координат точки ") + old.Name +
                           ",\r\nстарые координаты точки - X = " + CoordinateText(old.X) + " Y = " +
                           CoordinateText(old.Y) + ",\r\nновые координаты - X = " + CoordinateText(X) +
                           " Y = " + CoordinateText(Y);
  if (changes_) FlushChanges();
  return MessageBox(Owner, text.c_str(), "Orvena", MB_YESNO) == IDYES;
}

std::string TDataTable::NoRoomText() const {
  return "в базе точек нет места (" + std::to_string(Capacity) + " точек)";
}

int TDataTable::AddGivenPoint(const char* name, double X, double Y) {
  const int i = name ? FindPoint(name) : -1;
  if (i >= 0 && (Points[i].Kind == pkControl || Points[i].Kind == pkCoordinated) && CoordinateFits(X) &&
      CoordinateFits(Y) && SameCoordinates(Points[i], X, Y)) {
    // Only the kind changes: the computed point becomes the user's, and the
    // next computation keeps it.
    const TDataPoint p = Points[i];
    SetRecord(i, p.Name, p.X, p.Y, pkUser);
    TellReplaced(i);
    return 1;
  }
  return AddPoint(name, X, Y, pkUser);
}

void TDataTable::RemoveAt(int i) {
  const std::string name = Points[i].Name;
  TellDeleted(i);
  bool edge = OnEdge(Points[i]);
  std::memmove(Points + i, Points + i + 1, sizeof(TDataPoint) * (Count - i - 1));
  --Count;
  if (edge) RecalcBounds();
  TellChanged();
}

int TDataTable::DeletePoint(const char* name) {
  int i = FindPoint(name);
  if (i >= 0) RemoveAt(i);
  return i;
}

// The points that stay close up in one pass; the box is computed again when
// a point that goes lay on its edge, as removing them one by one would.
int TDataTable::DeleteCalculated() {
  TChanges changes(*this);
  bool edge = false;
  int kept = 0;
  for (int i = 0; i < Count; ++i) {
    const int k = Points[i].Kind;
    if (k == pkControl || k == pkCoordinated) {
      edge = edge || OnEdge(Points[i]);
      continue;
    }
    if (kept != i) Points[kept] = Points[i];
    ++kept;
  }
  if (kept == Count) return 1;
  Count = kept;
  if (lines_) linesMoved_ = true;
  if (edge) RecalcBounds();
  TellChanged();
  return 1;
}

void TDataTable::RecalcBounds() {
  if (Count == 0) {
    MaxX = MaxY = MinX = MinY = 0;
    return;
  }
  // A point that is no number or infinite has no place in the box.
  int first = 0;
  while (first < Count && !Drawable(Points[first].X, Points[first].Y)) ++first;
  if (first == Count) {
    MaxX = MaxY = MinX = MinY = 0;
    return;
  }
  MaxX = MinX = Points[first].X;
  MaxY = MinY = Points[first].Y;
  for (int i = first + 1; i < Count; ++i) Grow(Points[i].X, Points[i].Y);
}

std::vector<TDataPoint> TDataTable::Copy() const {
  return Count > 0 ? std::vector<TDataPoint>(Points, Points + Count) : std::vector<TDataPoint>();
}

void TDataTable::PutBack(const std::vector<TDataPoint>& points) {
  const int n = std::min(static_cast<int>(points.size()), Capacity);
  Count = 0;
  TellCleared();
  if (n > 0) std::memcpy(Points, points.data(), sizeof(TDataPoint) * size_t(n));
  Count = n;
  if (lines_ && !changes_)
    for (int i = 0; i < Count; ++i) lines_->LineInserted(i, LineText(i));
  RecalcBounds();
  TellChanged();
}

void TDataTable::CoordinatesMoved(const std::vector<int>& indices) {
  for (int i : indices)
    if (i >= 0 && i < Count) {
      TellReplaced(i);
    }
  RecalcBounds();
  TellChanged();
}

void TDataTable::TellInserted(int i) {
  if (!lines_) return;
  if (!changes_) return lines_->LineInserted(i, LineText(i));
  linesMoved_ = true;
  put_.push_back(Points[i].Name);
}

void TDataTable::TellReplaced(int i) {
  if (!lines_) return;
  if (!changes_) return lines_->LineReplaced(i, LineText(i));
  replaced_.push_back(i);
  put_.push_back(Points[i].Name);
}

void TDataTable::TellDeleted(int i) {
  if (!lines_) return;
  if (!changes_) return lines_->LineDeleted(i);
  linesMoved_ = true;
}

void TDataTable::TellCleared() {
  if (!lines_) return;
  if (!changes_) return lines_->LinesCleared();
  linesMoved_ = allNew_ = true;
}

void TDataTable::TellChanged() {
  if (changes_) changed_ = true;
  else if (Changed) Changed();
}

void TDataTable::BeginChanges() {
  if (changes_++ > 0) return;
  changed_ = linesMoved_ = allNew_ = false;
  replaced_.clear();
  put_.clear();
  if (lines_) shown_ = Copy();
  begun_ = Copy();
  begunBox_[0] = MaxX, begunBox_[1] = MaxY, begunBox_[2] = MinX, begunBox_[3] = MinY;
}

void TDataTable::EndChanges() {
  if (changes_ == 0 || --changes_ > 0) return;
  FlushChanges();
  std::vector<TDataPoint>().swap(shown_);
  std::vector<std::string>().swap(put_);
  // Changes that end where they began change nothing the followers show.
  const bool back = begun_.size() == size_t(Count) && begunBox_[0] == MaxX && begunBox_[1] == MaxY &&
                    begunBox_[2] == MinX && begunBox_[3] == MinY &&
                    std::equal(begun_.begin(), begun_.end(), Points, [](const TDataPoint& a, const TDataPoint& b) {
                      return std::strcmp(a.Name, b.Name) == 0 && a.X == b.X && a.Y == b.Y && a.Kind == b.Kind;
                    });
  std::vector<TDataPoint>().swap(begun_);
  if (std::exchange(changed_, false) && !back && Changed) Changed();
}

// A line stays as it is when its point is the same record as when the
// window last listed it and nothing put it since; a point put again shows
// in the form of a point added.
void TDataTable::FlushChanges() {
  if (lines_ && linesMoved_) {
    std::sort(put_.begin(), put_.end());
    std::unordered_map<std::string_view, int> was;
    was.reserve(shown_.size());
    for (size_t j = 0; j < shown_.size(); ++j) was.emplace(shown_[j].Name, int(j));
    std::vector<TDataTableLines::TLineAfter> after(static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i) {
      const TDataPoint& p = Points[i];
      const auto at = was.find(p.Name);
      TDataTableLines::TLineAfter& line = after[size_t(i)];
      line.Was = at == was.end() ? -1 : at->second;
      const bool same = !allNew_ && line.Was >= 0 && shown_[size_t(line.Was)].X == p.X &&
                        shown_[size_t(line.Was)].Y == p.Y && shown_[size_t(line.Was)].Kind == p.Kind &&
                        !std::binary_search(put_.begin(), put_.end(), std::string(p.Name));
      if (!same) line.Text = LineText(i);
    }
    lines_->LinesRebuilt(after);
  } else if (lines_) {
    for (int i : replaced_)
      if (i >= 0 && i < Count) lines_->LineReplaced(i, LineText(i));
  }
  linesMoved_ = allNew_ = false;
  replaced_.clear();
  put_.clear();
  if (changes_ > 0 && lines_) shown_ = Copy();
}

TDataTable::TState TDataTable::State() const {
  return TState{std::vector<TDataPoint>(Points, Points + Count), MaxX, MaxY, MinX, MinY, put_};
}

void TDataTable::PutBack(const TState& state) {
  if (state.Points.size() > size_t(Capacity)) return;
  const bool same = state.Points.size() == size_t(Count) && MaxX == state.MaxX && MaxY == state.MaxY &&
                    MinX == state.MinX && MinY == state.MinY &&
                    std::equal(state.Points.begin(), state.Points.end(), Points,
                               [](const TDataPoint& a, const TDataPoint& b) {
                                 return Compare(a.Name, b.Name) == 0 && a.X == b.X && a.Y == b.Y && a.Kind == b.Kind;
                               });
  if (same) {
    // What was put meanwhile and is back as it was is no point put.
    if (lines_ && changes_) {
      put_ = state.Put;
      linesMoved_ = true;
    }
    return;
  }
  // The lines follow once, against what the window last listed.
  TChanges changes(*this);
  std::copy(state.Points.begin(), state.Points.end(), Points);
  Count = int(state.Points.size());
  MaxX = state.MaxX, MaxY = state.MaxY, MinX = state.MinX, MinY = state.MinY;
  if (lines_) {
    linesMoved_ = true;
    put_ = state.Put;
  }
  TellChanged();
}

namespace {

int PlainCoordinateEntry(const void* owner, TCoordinateEnterXfer& xfer) {
  ModalRequest r;
  r.kind = ModalKind::Dialog;
  r.resId = 10048;
  r.object = &xfer;
  r.owner = owner;
  return RunModal(r);
}

int PlainDeleteInput(const void* owner, char* buffer) {
  ModalRequest r;
  r.kind = ModalKind::InputDialog;
  r.caption = "База";
  r.text = "Введите номер удаляемой точки";
  r.object = buffer;
  r.owner = owner;
  return RunModal(r);
}

}  // namespace

int TDataTableLines::RunCoordinateEntry(const void* owner, TCoordinateEnterXfer& xfer) {
  return PlainCoordinateEntry(owner, xfer);
}

int TDataTableLines::RunDeleteInput(const void* owner, char* buffer, int size) {
  return PlainDeleteInput(owner, buffer);
}

void TDataTable::CmAddPoint() {
  if (!lines_) return;  // the commands belong to the window
  TCoordinateEnterXfer xfer{};
  if (lines_->RunCoordinateEntry(Owner, xfer) != IDOK) return;
  // Whatever the dialog left, each field ends inside its room.
  xfer.Number[sizeof xfer.Number - 1] = '\0';
  xfer.X[sizeof xfer.X - 1] = '\0';
  xfer.Y[sizeof xfer.Y - 1] = '\0';
  double x = 0, y = 0;
  if (!ReadNumberField(Owner, xfer.X, "X", x) || !ReadNumberField(Owner, xfer.Y, "Y", y)) return;
  if (x == 0 || y == 0) {
    MessageBox(Owner, "Неверный ввод", nullptr, MB_OK);
    return;
  }
  SpacesNoPasaran(xfer.Number);
  const std::string problem = PointProblem(xfer.Number, x, y);
  if (!problem.empty()) {
    MessageBox(Owner, problem.c_str(), nullptr, MB_OK);
    return;
  }
  AddGivenPoint(xfer.Number, x, y);
}

void TDataTable::CmDeletePoint(int selected) {
  if (!lines_) return;
  char number[256] = "";
  if (selected >= 0 && selected < Count) std::memcpy(number, Points[selected].Name, sizeof Points[selected].Name);
  if (lines_->RunDeleteInput(Owner, number, sizeof number) != IDOK) return;
  number[sizeof number - 1] = '\0';
  SpacesNoPasaran(number);
  int i = FindPoint(number);
  for (int k = 0; i < 0 && k < Count; ++k)
    if (std::strcmp(Points[k].Name, number) == 0) i = k;
  if (i < 0) {
    MessageBox(Owner, "Такого пункта нет", "", MB_OK);
  } else if (Points[i].Kind == pkSource) {
    MessageBox(Owner, "Вы не можете удалить исходный пункт", "", MB_OK);
  } else {
    const std::string name = Points[i].Name;
    RemoveAt(i);
    if (UserDeleted) UserDeleted(name);
  }
}

std::string TDataTable::LineText(int i, bool loaded) const {
  const TDataPoint& p = Points[i];
  return PadLeft(p.Name, loaded ? 15 : 20) + "\t\t" + PadLeft(ShownCoordinate(p.X), 10) + "\t\t" +
         PadLeft(ShownCoordinate(p.Y), 10) + "\t\t" + PadLeft(std::to_string(p.Kind), 2);
}

int TDataTable::Write(opstream& os) {
  Placement.TypeId = GetTypeId();
  WriteWindowHead(os, Placement);
  return WritePoints(os);
}

int TDataTable::WritePoints(opstream& os) {
  os.writeWord16(static_cast<uint16_t>(Count));
  for (int i = 0; i < Count; ++i) {
    const TDataPoint& p = Points[i];
    os.fwriteString(p.Name);
    os.writeDouble(p.X);
    os.writeDouble(p.Y);
    os.writeWord16(static_cast<uint16_t>(p.Kind));
  }
  return 0;
}

void TDataTable::Clear() {
  Count = 0;
  TellCleared();
  TellChanged();
}

int TDataTable::Read(ipstream& is, int version) {
  if (!ReadWindowHead(is, Placement)) {
    if (Count > 0) Clear();
    return -1;
  }
  return ReadPoints(is, version);
}

int TDataTable::ReadPoints(ipstream& is, int version) {
  Repair = TBaseRepair{};
  deferred_.clear();
  if (Count > 0) Clear();
  int n = is.readShort();
  if (!is.good()) return -1;
  // A count beyond the block, below zero or beyond the bytes left is damage.
  if (n < 0 || n > Capacity || static_cast<size_t>(n) * MinRecordBytes > is.remaining()) {
    is.setFail();
    return -1;
  }
  for (int k = 0; k < n; ++k) {
    char name[sizeof(TDataPoint::Name)];
    is.freadString(name, sizeof name);  // a longer stored number fails the stream
    double x = is.readDouble();
    double y = is.readDouble();
    int kind = is.readShort();
    if (!is.good()) {
      Clear();
      deferred_.clear();
      return -1;
    }
    SpacesNoPasaran(name);
    if (version <= 8) {
      AddStoredPoint(name, x, y, kind);
    } else if (name[0] != '\0') {
      SetRecord(Count++, name, x, y, kind);
    }
  }
  if (version >= 9) {
    Repair9();
    if (lines_ && !changes_)
      for (int i = 0; i < Count; ++i) lines_->LineInserted(i, LineText(i, true));
    RecalcBounds();
  }
  return 0;
}

void TDataTable::AddStoredPoint(const char* name, double x, double y, int kind) {
  // A stored point is never dropped for its coordinates: opening names it.
  if (FindPoint(name) < 0) {
    Put(name, x, y, kind);
    return;
  }
  if (kind == pkUser) {
    // The question waits until the work is read.
    TDataPoint p{};
    std::strncpy(p.Name, name, sizeof p.Name - 1);
    p.X = x;
    p.Y = y;
    p.Kind = kind;
    deferred_.push_back(p);
    return;
  }
  // A later point of another kind replaces without a question; the answers
  // to the questions kept back for its number would not have mattered.
  deferred_.erase(std::remove_if(deferred_.begin(), deferred_.end(),
                                 [name](const TDataPoint& p) { return Compare(p.Name, name) == 0; }),
                  deferred_.end());
  Put(name, x, y, kind);
}

int TDataTable::AskDeferredReplacements() {
  std::vector<TDataPoint> waiting;
  waiting.swap(deferred_);
  for (const TDataPoint& p : waiting) Put(p.Name, p.X, p.Y, p.Kind);
  return static_cast<int>(waiting.size());
}

// The binary search relies on the stored order: a broken order is sorted again
// and of records with one number the first in file order stays.
bool TDataTable::Repair9() {
  bool sorted = true, unique = true;
  for (int i = 1; i < Count; ++i) {
    int c = Compare(Points[i - 1].Name, Points[i].Name);
    if (c > 0) sorted = false;
    if (c == 0) unique = false;
  }
  if (sorted && unique) return false;
  if (!sorted) std::stable_sort(Points, Points + Count, Before);
  TDataPoint* end = std::unique(Points, Points + Count, [](const TDataPoint& a, const TDataPoint& b) {
    return Compare(a.Name, b.Name) == 0;
  });
  int kept = static_cast<int>(end - Points);
  Repair.Resorted = !sorted;
  Repair.Dropped = Count - kept;
  Count = kept;
  return true;
}
