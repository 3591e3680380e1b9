#include "contour.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "datatable.h"
#include "modal.h"
#include "pstream.h"
#include "records.h"
#include "trigon.h"

namespace {

// Point numbers of the record are read with this limit.
constexpr size_t PointLimit = 255;
// The old point block was read into a buffer of this size.
constexpr int OldBlockLimit = 9999;

// A point number without its arc marker.
std::string PlainNumber(const std::string& entry) {
  return IsArc(entry.c_str()) ? entry.substr(1) : entry;
}

// The record of a point in the base, or null.
const TDataPoint* Lookup(const TDataTable* base, const std::string& entry) {
  if (!base) return nullptr;
  std::string name = PlainNumber(entry);
  int k = base->FindPoint(name.c_str());
  return k < 0 ? nullptr : &base->Points[k];
}

std::string Fixed2(double v) { return FixedText(v, 2); }

// Why the corner `entry` of row `row` (from 0) has no coordinates: an
// empty row is named by its number.
std::string MissingText(const std::string& entry, size_t row) {
  const std::string name = PlainNumber(entry);
  if (name.empty()) return FormatText("нет номера точки в строке %d", int(row) + 1);
  return "нет координат точки " + name;
}

// A reason as the status bar says it: from a capital.
std::string Sentence(std::string text) {
  if (text.empty()) return text;
  unsigned char& c = reinterpret_cast<unsigned char&>(text[0]);
  if (c >= 0xE0) c = static_cast<unsigned char>(c - 0x20);
  else if (c == 0xB8) c = 0xA8;  // ё
  else if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  return text;
}

}  // namespace

// ------------------------------------------------------------ undo records

namespace {

// A point of the base as one step found it or left it.
struct TPointState {
  bool Held = false;
  double X = 0, Y = 0;
  int Kind = 0;
  bool operator==(const TPointState&) const = default;
};

TPointState StateOf(const TDataTable* base, const std::string& name) {
  TPointState s;
  if (const TDataPoint* p = name.empty() ? nullptr : Lookup(base, name)) {
    s.Held = true;
    s.X = p->X;
    s.Y = p->Y;
    s.Kind = p->Kind;
  }
  return s;
}

}  // namespace

// What one change of a coordinate cell did to the row's point: the point as
// the change found it and as it left it, taken when the change was done and
// never rewritten. Its undo goes from the one to the other, and its redo
// back, each decided from the point as it is then.
struct TCHBase::TPointStep {
  std::string Name;
  TPointState Before, After;
  // The coordinate texts that waited for the point before and after the
  // change.
  bool Waited = false, WaitedAfter = false;
  std::array<std::string, 2> WaitingBefore, WaitingAfter;
  bool Done = false;     // the change is over and this says what it did
  bool RowWent = false;  // taken with its row's deletion, which left the base alone
  // The record of the change's undo (on the redo stack): given back, it
  // goes from Before to After.
  bool Undone = false;
  // A record of an undo or redo: a copy of the change's, which the step
  // that made it does not touch.
  bool Copied = false;
  // The undo (redo) that made this record left the point, changed since
  // the step, as it was then: at LeftAt.
  bool LeftBehind = false;
  TPointState LeftAt;
};

// A point within one step of the grid.
struct TCHBase::TStepPoint {
  TPointState Before;
  bool Waited = false;
  std::array<std::string, 2> WaitingBefore;
  // The records made for the point in this step: they leave it as the step
  // leaves it.
  std::vector<std::shared_ptr<TPointStep>> Made;
  // The first record given back in this step decided for the point.
  bool Given = false;
  TBack Back = TBack::Done;
  // The point as that record left it, changed since the step.
  TPointState LeftAt;
};

void FormatFixed2(char* field, size_t size, double value) {
  if (!field || size == 0) return;
  std::string text = Fixed2(value);
  if (text.size() < size) {
    std::memcpy(field, text.c_str(), text.size() + 1);
    return;
  }
  // Too long for the field: the same value in exponent form, as many digits
  // as fit.
  for (int digits = 6; digits >= 0; --digits) {
    int len = std::snprintf(field, size, "%.*e", digits, value);
    if (len >= 0 && static_cast<size_t>(len) < size) return;
  }
}

double WholeSquareMetres(double area) {
  if (!std::isfinite(area)) return area;
  const double whole = std::floor(std::fabs(area) + 0.5 + 1e-6);
  return whole == 0 ? 0.0 : std::copysign(whole, area);
}

std::string SquareMetresText(double area) { return FixedText(WholeSquareMetres(area), 0); }

TCHBase::TCHBase(TOvMDIClient* client, int index, TContourOwner* owner)
    : TWindowsShell(client, index), Owner(owner) {
  Points.reserve(11);
  X.reserve(11);
  Y.reserve(11);
}

TCHBase::~TCHBase() {
  // The window closes while the contour is whole: it tells the host that its
  // identity is gone.
  if (TItemWindow* w = Window) {
    Window = nullptr;
    w->Close();
  }
}

TContourHost& TCHBase::Host() const {
  static TContourHost plain;
  return Owner && Owner->Host ? *Owner->Host : plain;
}

// ------------------------------------------------------------ the record

int TCHBase::Write(opstream& os) {
  TWindowsShell::Write(os);
  os.writeWord32(static_cast<uint32_t>(Points.size()));
  for (const std::string& p : Points) os.writeString(p);
  return 1;
}

int TCHBase::Read(ipstream& is, int version) {
  if (TWindowsShell::Read(is, version) < 0) return -1;
  if (version <= 9) return ReadOld(is);
  uint32_t n = is.readWord32();
  if (!is.good()) return -1;
  if (n > is.remaining()) {  // every number takes a byte at least
    is.setFail();
    return -1;
  }
  std::vector<std::string> points;
  points.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    std::string p = is.readString(PointLimit);
    if (!is.good()) return -1;
    points.push_back(std::move(p));
  }
  Points.insert(Points.end(), points.begin(), points.end());
  return 0;
}

// The numbers in one counted block separated by line breaks, the stored
// computed flag and two words.
int TCHBase::ReadOld(ipstream& is) {
  int16_t len = is.readShort();
  if (!is.good()) return -1;
  if (len < 0 || len > OldBlockLimit || static_cast<size_t>(len) > is.remaining()) {
    is.setFail();
    return -1;
  }
  std::vector<std::string> points;
  if (!ReadOldNumberBlock(is, static_cast<size_t>(len), PointLimit, points)) return -1;
  int16_t computed = is.readShort();
  is.readWord16();
  is.readWord16();
  if (!is.good()) return -1;
  Points.insert(Points.end(), points.begin(), points.end());
  Computed = computed;
  return 0;
}

// ------------------------------------------------------------ the window

int TCHBase::UpdateFromWindow() {
  if (!Window) return 0;
  return TWindowsShell::UpdateFromWindow();
}

int TCHBase::RefreshWindow() {
  if (!Window) return 0;
  TWindowsShell::RefreshWindow();
  Window->DisableRepaint();
  Window->SetRowNum(static_cast<int>(Points.size()));
  for (size_t i = 0; i < Points.size(); ++i) Window->SetData(0, static_cast<int>(i), Points[i].c_str());
  Compute();
  if (Window && !sayAgain_.empty()) Host().SetWindowStatusText(Window->OwnerWindow(), sayAgain_.c_str());
  sayAgain_.clear();
  if (Window) Window->EnableRepaint();
  return 0;
}

std::string TCHBase::StorePoint(int row, const char* text) {
  std::string name = text ? std::string(text, strnlen(text, PointLimit)) : std::string();
  SpacesNoPasaran(name.data());
  name.resize(std::strlen(name.c_str()));
  if (row < 0) return name;
  if (static_cast<size_t>(row) >= Points.size()) Points.resize(static_cast<size_t>(row) + 1);
  Points[static_cast<size_t>(row)] = name;
  return name;
}

void TCHBase::InsertRow(int row) {
  // The records under way name cells by their rows: the rows move.
  steps_.clear();
  if (row < 0) row = 0;
  if (row > static_cast<int>(Points.size())) row = static_cast<int>(Points.size());
  Points.insert(Points.begin() + row, std::string());
}

void TCHBase::DeleteRow(int row) {
  // The row's coordinates were taken for the deletion's undo: giving them
  // back only shows them, for the deletion left the base alone.
  for (auto& [cell, step] : steps_)
    if (cell.second == row) {
      step->After = step->Before;
      step->WaitedAfter = step->Waited;
      step->WaitingAfter = step->WaitingBefore;
      step->Done = step->RowWent = true;
    }
  steps_.clear();
  // A row's deletion never changes the base.
  if (row >= 0 && row < static_cast<int>(Points.size())) Points.erase(Points.begin() + row);
}

void TCHBase::PointTyped(int row, const char* text, bool arcRule) {
  if (row < 0) return;
  std::string stored = StorePoint(row, text);
  if (Window) Window->SetData(0, row, stored.c_str());
  const TDataPoint* p = Lookup(Base(), stored);
  if (Window) {
    Window->SetData(4, row, TLinear(p ? p->X : NoValue).AsString());
    Window->SetData(5, row, TLinear(p ? p->Y : NoValue).AsString());
  }
  if (!arcRule || !IsArc(stored.c_str())) return;
  // An arc's middle point never stands beside another one: its neighbours
  // are those of the ring of corners, not the empty rows kept below it. The
  // only corner of a ring is beside none, itself not included.
  const int n = static_cast<int>(CornerCount());
  const int prev = row == 0 ? n - 1 : row - 1;
  const int next = row == n - 1 ? 0 : row + 1;
  auto arc = [&](int k) { return k != row && k >= 0 && k < n && IsArc(Points[static_cast<size_t>(k)].c_str()); };
  if (!arc(prev) && !arc(next)) return;
  if (!Say("Точка уже принадлежит дуге")) return;
  std::string plain = PlainNumber(stored);
  Points[static_cast<size_t>(row)] = plain;
  if (Window) Window->SetData(0, row, plain.c_str());
}

std::string TCHBase::CoordinateTyped(int column, int row, const char* xText, const char* yText, TPairing pairing) {
  // X and Y of the row both changed in the step: the point takes both at
  // once, with one question, when both are coordinates; the second of the
  // two reported only shows what the point holds then.
  TLinear x, y;
  const bool both = pairing != TPairing::Alone && x.SetFromString(xText ? xText : "") &&
                    y.SetFromString(yText ? yText : "") && IsSet(x) && IsSet(y);
  if (both && pairing == TPairing::PutWithTheOther) {
    ShowCoordinate(column, row);
    return std::string();
  }
  return PutCoordinates(column, row, xText, yText, both);
}

std::string TCHBase::PutCoordinates(int column, int row, const char* xText, const char* yText, bool together) {
  if ((column != 4 && column != 5) || row < 0 || static_cast<size_t>(row) >= Points.size()) return std::string();
  TDataTable* base = Base();
  const std::string name = PlainNumber(Points[static_cast<size_t>(row)]);
  // A row without a number puts nothing into the base: what was typed there
  // is refused aloud, not left in the cell with nothing behind it.
  if (name.empty()) {
    const char* typed = column == 4 ? xText : yText;
    if (!typed || !*typed) return std::string();
    if (Window) Window->SetData(column, row, "");
    return FormatText("Нет номера точки в строке %d: координата не принята", row + 1);
  }
  const TDataPoint* p = Lookup(base, name);
  TLinear x, y;
  x.SetFromString(xText ? xText : "");
  y.SetFromString(yText ? yText : "");
  // The coordinate not typed is the one the base holds, not the text its
  // cell shows (a cell may show a coordinate shortened).
  if (p && !together) {
    if (column == 4) y = TLinear(p->Y);
    else x = TLinear(p->X);
  }
  if (!IsSet(x) && !IsSet(y)) {
    waiting_.erase(name);
    return std::string();
  }
  const std::string far = CoordinatesProblem(name.c_str(), IsSet(x) ? double(x) : 0.0, IsSet(y) ? double(y) : 0.0);
  if (!far.empty()) {
    // The cell shows again what the base holds, or what waited there.
    if (!Say(far.c_str())) return std::string();
    p = Lookup(Base(), name);
    if (Window) Window->SetData(column, row, TLinear(p ? (column == 4 ? p->X : p->Y) : NoValue).AsString());
    if (!p) Wait(column, row, "");
    return std::string();
  }
  // What is typed for a point the base lacks waits here for the rest.
  if (!p) waiting_[name] = {xText ? xText : "", yText ? yText : ""};
  // A computed point given where it lies only becomes the user's.
  const bool computed = p && (p->Kind == pkControl || p->Kind == pkCoordinated);
  if (!p || p->Kind == pkUser || (computed && IsSet(x) && IsSet(y) && SameCoordinates(*p, x, y))) {
    // A point enters the base only with both of its coordinates: the one
    // not yet typed is no value, never a zero.
    if (base && IsSet(x) && IsSet(y)) {
      // The base may ask before it replaces a point of the user's.
      const TTargetRef self(this);
      const TPointState was = StateOf(base, name);
      const int put = base->AddGivenPoint(name.c_str(), x, y);
      // What waited is the point's once the typing has put it into the base
      // or moved it there; a typing that changed nothing leaves it waiting.
      if (self.Get() && put && StateOf(Base(), name) != was) waiting_.erase(name);
    }
    return std::string();
  }
  const std::string said = "Вы не можете изменить координаты точки " + name;
  Host().SetWindowStatusText(Window ? Window->OwnerWindow() : nullptr, said.c_str());
  if (Window) Window->SetData(column, row, TLinear(column == 4 ? p->X : p->Y).AsString());
  return said;
}

// A coordinate of the base is its number; a text waiting for its point is
// a text.
bool TCHBase::CellValue(int column, int row, const char* cellText, TTabulaValue& value) {
  return Value(column, row, cellText, value, true);
}

bool TCHBase::CopiedValue(int column, int row, const char* cellText, TTabulaValue& value) {
  return Value(column, row, cellText, value, false);
}

bool TCHBase::Value(int column, int row, const char* cellText, TTabulaValue& value, bool stepFollows) {
  if (row < 0 || static_cast<size_t>(row) >= Points.size()) return false;
  const std::string& entry = Points[static_cast<size_t>(row)];
  if (column == 0) {
    value.SetText(entry);
    return true;
  }
  if (column != 4 && column != 5) return false;
  const TDataPoint* p = Lookup(Base(), entry);
  if (!p) value.SetText(cellText ? cellText : "");
  else value.SetNumber(column == 4 ? p->X : p->Y);
  if (!stepFollows) return true;
  auto step = std::make_shared<TPointStep>();
  step->Name = PlainNumber(entry);
  if (inStep_) {
    // A record of a point the step wrote already: the point as the step
    // found it.
    TStepPoint& point = StepPoint(step->Name);
    step->Before = point.Before;
    step->Waited = point.Waited;
    step->WaitingBefore = point.WaitingBefore;
    point.Made.push_back(step);
  } else {
    step->Before = StateOf(Base(), step->Name);
    if (auto w = waiting_.find(step->Name); w != waiting_.end()) {
      step->Waited = true;
      step->WaitingBefore = w->second;
    }
  }
  steps_[{column, row}] = step;
  value.Step = step;
  return true;
}

TCHBase::TStepPoint& TCHBase::StepPoint(const std::string& name) {
  std::shared_ptr<TStepPoint>& point = stepPoints_[name];
  if (!point) {
    point = std::make_shared<TStepPoint>();
    point->Before = StateOf(Base(), name);
    if (auto w = waiting_.find(name); w != waiting_.end()) {
      point->Waited = true;
      point->WaitingBefore = w->second;
    }
  }
  return *point;
}

void TCHBase::StepBegins() {
  inStep_ = true;
  // Records are made for the changes of one step and end with it.
  steps_.clear();
  stepPoints_.clear();
  left_.clear();
  already_.clear();
  movedInStep_ = false;
  sayAgain_.clear();
}

void TCHBase::StepEnds() {
  if (!inStep_) return;
  inStep_ = false;
  steps_.clear();
  // Every record of a point made in the step leaves it as the whole step
  // left it; a row's deletion left the base alone, and the records of an
  // undo or redo are their change's.
  for (const auto& [name, point] : stepPoints_) {
    const TPointState after = StateOf(Base(), name);
    const auto w = waiting_.find(name);
    for (const std::shared_ptr<TPointStep>& step : point->Made)
      if (step->Done && !step->RowWent && !step->Copied) {
        step->After = after;
        step->WaitedAfter = w != waiting_.end();
        if (step->WaitedAfter) step->WaitingAfter = w->second;
      }
  }
  stepPoints_.clear();
  SayLeft();
}

void TCHBase::SayLeft() {
  // An undo (redo) that found its points already where it takes them moved
  // nothing of the base: it says so, unless it says what it left.
  std::vector<std::string> already = std::move(already_);
  already_.clear();
  if (left_.empty() && !already.empty()) {
    std::string names;
    for (const std::string& name : already) names += (names.empty() ? "" : ", ") + name;
    const bool one = already.size() == 1;
    const std::string said = std::string(alreadyByRedo_ ? "Повтор" : "Отмена") + " этого шага не " +
                             (alreadyByRedo_ ? "двигал " : "двигала ") + (one ? "точку " : "точки ") + names +
                             (one ? ": она уже стоит, как " : ": они уже стоят, как ") +
                             (alreadyByRedo_ ? "после него" : "до него");
    Host().SetWindowStatusText(Window ? Window->OwnerWindow() : nullptr, said.c_str());
    return;
  }
  if (left_.empty()) return;
  std::string names;
  bool changed = true, before = true;
  for (const TLeft& l : left_) {
    names += (names.empty() ? "" : ", ") + l.Name;
    changed = changed && l.ChangedSince && !l.LeftBefore;
    before = before && l.LeftBefore;
  }
  const bool one = left_.size() == 1;
  std::string said = (one ? "Точка " : "Точки ") + names + (one ? " оставлена как есть" : " оставлены как есть");
  // A point the last undo (redo) left where it is was not changed since.
  if (before)
    said += leftByRedo_ ? ", как и при отмене этого шага" : ", как и при повторе этого шага";
  else if (changed)
    said += std::string(one ? ": она изменена после " : ": они изменены после ") +
            (leftByRedo_ ? "отмены этого шага" : "этого шага");
  left_.clear();
  if (movedInStep_) sayAgain_ = said;
  movedInStep_ = false;
  Host().SetWindowStatusText(Window ? Window->OwnerWindow() : nullptr, said.c_str());
}

bool TCHBase::StepDone(int column, int row) {
  auto at = steps_.find({column, row});
  if (at == steps_.end()) return true;
  TPointStep& step = *at->second;
  step.After = StateOf(Base(), step.Name);
  step.Done = true;
  steps_.erase(at);
  const auto w = waiting_.find(step.Name);
  const bool waits = w != waiting_.end();
  step.WaitedAfter = waits;
  if (waits) step.WaitingAfter = w->second;
  return step.After != step.Before || waits != step.Waited || (waits && w->second != step.WaitingBefore);
}

TCHBase::TPutResult TCHBase::PutCellValue(int column, int row, const TTabulaValue& value, bool givenBack) {
  if (row < 0 || static_cast<size_t>(row) >= Points.size()) return {};
  if (column == 0) {
    if (value.Kind != TTabulaValue::TextKept) return {};
    PointTyped(row, value.Text.c_str(), !givenBack);
    return {true, true, {}};
  }
  if (column != 4 && column != 5) return {};
  if (value.Kind != TTabulaValue::TextKept && value.Kind != TTabulaValue::NumberKept) return {};
  const auto step = std::static_pointer_cast<const TPointStep>(value.Step);
  // A value of no step of this contour (pasted) goes in as a typed one;
  // what an undo or redo gives back takes back exactly its step.
  if (!step || !step->Done) return PutPastedValue(column, row, value, givenBack);
  return PutGivenBack(column, row, *step);
}

TCHBase::TPutResult TCHBase::PutPastedValue(int column, int row, const TTabulaValue& value, bool givenBack) {
  TPutResult put{true, true, {}};
  // The base may ask, or refuse aloud: a box after which this contour may be
  // gone.
  const TTargetRef self(this);
  put.Refusal = PutPasted(column, row, value);
  if (!self.Get()) return put;
  // A paste that changed nothing of the point or of what waits for it (a
  // value refused, or the one the point holds) is no step.
  const bool changed = StepDone(column, row);
  if (!givenBack) put.Took = changed;
  return put;
}

TCHBase::TPutResult TCHBase::PutGivenBack(int column, int row, const TPointStep& step) {
  TPutResult put{true, true, {}};
  const TTargetRef self(this);
  // The record the grid took of the cell for the other stack is this
  // change's, the other way: the states the change kept, never what this
  // undo or redo does.
  std::shared_ptr<TPointStep> copy;
  if (auto other = steps_.find({column, row}); other != steps_.end()) {
    if (!other->second->Done) {
      copy = other->second;
      *copy = step;
      copy->Undone = !step.Undone;
      copy->Copied = true;
      copy->LeftBehind = false;
    }
    steps_.erase(other);
  }
  // Each point is decided once in a step, by the first of its records given
  // back; a record taken with its row's deletion decides nothing.
  TBack back = TBack::Done;
  TPointState leftAt;
  if (!step.RowWent && !step.Name.empty()) {
    if (inStep_ && StepPoint(step.Name).Given) {
      back = StepPoint(step.Name).Back;
      leftAt = StepPoint(step.Name).LeftAt;
    } else {
      back = TakeBack(step, row);
      if (back == TBack::Gone || !self.Get()) return put;
      if (back == TBack::Left) leftAt = StateOf(Base(), step.Name);
      if (inStep_) {
        TStepPoint& point = StepPoint(step.Name);
        point.Given = true;
        point.Back = back;
        point.LeftAt = leftAt;
      }
      if (back != TBack::Done) {
        const bool leftBefore = back == TBack::Left && step.LeftBehind && leftAt == step.LeftAt;
        left_.push_back({step.Name, back == TBack::Left, leftBefore});
        leftByRedo_ = step.Undone;
        if (!inStep_) SayLeft();
      } else if (!inStep_ && !already_.empty()) {
        SayLeft();
      }
    }
  }
  // The next undo (redo) of the step tells a point left here from one
  // changed since.
  if (copy && back == TBack::Left) {
    copy->LeftBehind = true;
    copy->LeftAt = leftAt;
  }
  // The texts typed for the point wait again as the change found (or left)
  // them, whatever the base holds now: they show should the point leave it.
  // The value given back is the base's coordinate whenever the base held
  // the point, and says nothing of them.
  if (back == TBack::Done) {
    const bool waited = step.Undone ? step.WaitedAfter : step.Waited;
    if (waited) waiting_[step.Name] = step.Undone ? step.WaitingAfter : step.WaitingBefore;
    else waiting_.erase(step.Name);
  }
  ShowCoordinate(column, row);
  return put;
}

namespace {

// A coordinate as a question names it beside another: to the centimetre, or
// to the decimal where the two differ.
std::string CoordinateBeside(double v, double other) {
  int decimals = 2;
  while (v != other && decimals < 15 && FixedText(v, decimals) == FixedText(other, decimals)) ++decimals;
  return FixedText(v, decimals);
}

// A point's state as a question names it beside the other state it names.
std::string StateText(const TPointState& s, const TPointState& other) {
  if (!s.Held) return "точки нет в базе";
  const TPointState& o = other.Held ? other : s;
  // The pair is one unit of the question: a box wraps its lines elsewhere.
  std::string text = "X\u00A0" + CoordinateBeside(s.X, o.X) + ",\u00A0Y\u00A0" + CoordinateBeside(s.Y, o.Y);
  if (s.Kind != pkUser) text += s.Kind == pkSource ? " (исходная)" : " (вычисленная)";
  return text;
}

}  // namespace

TCHBase::TBack TCHBase::TakeBack(const TPointStep& step, int row) {
  // An undo goes from the state the change left to the one it found; a redo
  // the other way.
  const TPointState& from = step.Undone ? step.Before : step.After;
  const TPointState& to = step.Undone ? step.After : step.Before;
  // A row's deletion and a change that left the base alone have nothing of
  // the base to move.
  TDataTable* base = Base();
  if (step.RowWent || from == to || !base || step.Name.empty()) return TBack::Done;
  const TPointState now = StateOf(base, step.Name);
  // Already where it goes: nothing to move, and the user is told so.
  if (now == to) {
    already_.push_back(step.Name);
    alreadyByRedo_ = step.Undone;
    return TBack::Done;
  }
  const TTargetRef self(this);
  if (now != from) {
    // Changed since: the user decides, once, seeing both states; a point
    // the last undo (redo) of the step left where it is was not changed
    // since.
    const std::string why = step.LeftBehind && now == step.LeftAt
                                ? (step.Undone ? " оставлена отменой этого шага" : " оставлена повтором этого шага")
                                : std::string(" изменена после ") + (step.Undone ? "отмены этого шага" : "этого шага");
    const std::string text = "Точка " + step.Name + why + ": сейчас " + StateText(now, to) +
                             ".\r\nВернуть " +
                             (to.Held ? StateText(to, now) : std::string("как было: точки нет в базе")) + "?";
    const int answer =
        MessageBox(MessageOwner(Owner ? Owner->OwnerWindow() : nullptr), text.c_str(), "Orvena", MB_YESNO);
    if (!self.Get()) return TBack::Gone;
    if (answer != IDYES) return TBack::Left;
    base = Base();
    if (!base) return TBack::Gone;
    movedInStep_ = true;
    {
      // The user has answered: the point goes back whole, exactly as the
      // step held it, and the base asks nothing more.
      const TDataTable::TChanges changes(*base);
      base->DeletePoint(step.Name.c_str());
      if (to.Held) base->PutAsHeld(step.Name.c_str(), to.X, to.Y, to.Kind);
    }
    if (!self.Get()) return TBack::Gone;
    // What the base could not take back stays, and is said.
    return StateOf(Base(), step.Name) == to ? TBack::Done : TBack::Left;
  }
  movedInStep_ = true;
  if (!to.Held) {
    // The point the step put into the base leaves it.
    base->DeletePoint(step.Name.c_str());
    return TBack::Done;
  }
  // A user's point put over one the base holds asks the base's
  // confirmation; any other goes back as the step held it.
  if (to.Kind == pkUser && from.Held) {
    // While the base asks, the row shows the coordinates it names; then
    // what the base holds.
    if (Window) {
      Window->SetData(4, row, TLinear(to.X).AsString());
      Window->SetData(5, row, TLinear(to.Y).AsString());
    }
    base->AddGivenPoint(step.Name.c_str(), to.X, to.Y);
    if (!self.Get()) return TBack::Gone;
    ShowCoordinate(4, row);
    ShowCoordinate(5, row);
  } else {
    base->PutAsHeld(step.Name.c_str(), to.X, to.Y, to.Kind);
  }
  if (!self.Get()) return TBack::Gone;
  const TPointState got = StateOf(Base(), step.Name);
  if (got == from) return TBack::Declined;
  if (got != to && Base()) Base()->PutAsHeld(step.Name.c_str(), to.X, to.Y, to.Kind);
  return TBack::Done;
}

std::string TCHBase::PutPasted(int column, int row, const TTabulaValue& value) {
  TDataTable* base = Base();
  const std::string name = PlainNumber(Points[static_cast<size_t>(row)]);
  const std::string text =
      value.Kind == TTabulaValue::TextKept ? value.Text : std::string(TLinear(value.Number).AsString());
  // A row without a number refuses a pasted coordinate aloud, as a typed
  // one.
  if (name.empty())
    return PutCoordinates(column, row, column == 4 ? text.c_str() : "", column == 5 ? text.c_str() : "");
  // A message box of the base may destroy this contour.
  const TTargetRef self(this);
  const TDataPoint* p = Lookup(base, name);
  std::string said;
  if (!p) {
    // A coordinate given to a point the base lacks goes with the one that
    // waits for it as typed ones do: it waits for the other one, or enters
    // the base with it.
    std::array<std::string, 2> texts;
    if (auto w = waiting_.find(name); w != waiting_.end()) texts = w->second;
    texts[column == 4 ? 0 : 1] = text;
    said = PutCoordinates(column, row, texts[0].c_str(), texts[1].c_str());
  } else if (value.Kind == TTabulaValue::TextKept) {
    // A text goes to the point as if typed: the base's own point takes it
    // beside the coordinate it holds.
    said = PutCoordinates(column, row, column == 4 ? text.c_str() : "", column == 5 ? text.c_str() : "");
  } else if ((column == 4 ? p->X : p->Y) != value.Number) {
    if (p->Kind != pkUser) {
      // Refused as a typed coordinate is: the window says it after the
      // table, in place of the area.
      said = "Вы не можете изменить координаты точки " + name;
    } else {
      const double x = column == 4 ? value.Number : p->X, y = column == 5 ? value.Number : p->Y;
      // While the base asks, the cell shows the coordinate it names.
      if (Window) Window->SetData(column, row, text.c_str());
      base->AddPoint(name.c_str(), x, y, pkUser);
    }
  }
  if (self.Get()) ShowCoordinate(column, row);
  return said;
}

bool TCHBase::Say(const char* text) {
  const TTargetRef self(this);
  MessageBox(MessageOwner(Owner ? Owner->OwnerWindow() : nullptr), text, "Orvena", MB_OK);
  return self.Get() != nullptr;
}

void TCHBase::ShowCoordinate(int column, int row) {
  if (!Window || row < 0 || static_cast<size_t>(row) >= Points.size()) return;
  const std::string name = PlainNumber(Points[static_cast<size_t>(row)]);
  const TDataPoint* p = name.empty() ? nullptr : Lookup(Base(), name);
  if (p) {
    Window->SetData(column, row, TLinear(column == 4 ? p->X : p->Y).AsString());
    return;
  }
  auto w = name.empty() ? waiting_.end() : waiting_.find(name);
  Window->SetData(column, row, w != waiting_.end() ? w->second[column == 4 ? 0 : 1].c_str() : "");
}

bool TCHBase::TakesText(int column, const char* text, std::string& takes) {
  if (column != 4 && column != 5) return true;
  if (!text || std::string(text).find_first_not_of(" \t") == std::string::npos) return true;
  TLinear v;
  if (v.SetFromString(text)) return true;
  takes = "координату числом метров";
  return false;
}

bool TCHBase::HasCoordinates(int row) const {
  return row >= 0 && static_cast<size_t>(row) < Points.size() && !Points[static_cast<size_t>(row)].empty() &&
         Lookup(Base(), Points[static_cast<size_t>(row)]) != nullptr;
}

void TCHBase::Wait(int column, int row, const char* text) {
  const std::string name = PlainNumber(Points[static_cast<size_t>(row)]);
  if (name.empty()) return;
  auto& texts = waiting_[name];
  texts[column == 4 ? 0 : 1] = text ? text : "";
  if (texts[0].empty() && texts[1].empty()) waiting_.erase(name);
}

void TCHBase::AddCode(int row, const char* cellText) {
  if (row < 0) return;
  std::string text = cellText ? std::string(cellText, strnlen(cellText, PointLimit)) : std::string();
  text += "/";
  text += Host().BoundaryCode();
  // A point number is what its column and the base hold, as on a page.
  if (text.size() > sizeof(TDataPoint::Name) - 1) text.resize(sizeof(TDataPoint::Name) - 1);
  if (static_cast<size_t>(row) >= Points.size()) Points.resize(static_cast<size_t>(row) + 1);
  Points[static_cast<size_t>(row)] = text;
  if (Window) Window->SetData(0, row, text.c_str());
}

void TCHBase::CmShowOnPlan() {
  const size_t n = Points.size();
  if (!LoadCoordinates()) return;
  double maxX = X[0], minX = X[0], maxY = Y[0], minY = Y[0];
  for (size_t i = 0; i < n && i < X.size(); ++i) {
    if (X[i] > maxX) maxX = X[i];
    if (Y[i] > maxY) maxY = Y[i];
    if (X[i] < minX) minX = X[i];
    if (Y[i] < minY) minY = Y[i];
  }
  ClearCoordinates();
  Host().ZoomPlan(maxX, maxY, minX, minY);
}

// ------------------------------------------------------------ coordinates

int TCHBase::LoadCoordinates() {
  UpdateFromWindow();
  const size_t n = CornerCount();
  if (n < 3) {
    Computed = 0;
    return 0;
  }
  ClearCoordinates();
  const TDataTable* base = Base();
  for (size_t k = 0; k < n; ++k) {
    const TDataPoint* p = Lookup(base, Points[k]);
    if (!p) {
      Computed = 0;
      ClearCoordinates();
      return 0;
    }
    X.emplace_back(p->X);
    Y.emplace_back(p->Y);
  }
  return 1;
}

int TCHBase::ClearCoordinates() {
  X.clear();
  Y.clear();
  return 1;
}

// ------------------------------------------------------------ the table

size_t TCHBase::CornerCount() const {
  size_t n = Points.size();
  while (n > 0 && Points[n - 1].empty()) --n;
  return n;
}

void TCHBase::ShowCoordinates() {
  if (!Window) return;
  const TDataTable* base = Base();
  for (size_t row = 0; row < Points.size(); ++row) {
    const int r = static_cast<int>(row);
    const std::string name = PlainNumber(Points[row]);
    if (const TDataPoint* p = name.empty() ? nullptr : Lookup(base, name)) {
      Window->SetData(4, r, TLinear(p->X).AsString());
      Window->SetData(5, r, TLinear(p->Y).AsString());
    } else if (auto w = waiting_.find(name); w != waiting_.end() && !name.empty()) {
      Window->SetData(4, r, w->second[0].c_str());
      Window->SetData(5, r, w->second[1].c_str());
    } else {
      Window->SetData(4, r, "");
      Window->SetData(5, r, "");
    }
  }
}

int TCHBase::Compute() {
  UpdateFromWindow();
  Computed = 0;
  const int n = static_cast<int>(CornerCount());
  if (Window)
    for (int row = 0; row < static_cast<int>(Points.size()); ++row)
      for (int col = 1; col <= 3; ++col) Window->SetData(col, row, "");
  if (n < 3) {
    // The window says why, in place of an area the contour no longer has.
    if (Window) {
      ShowCoordinates();
      Host().SetWindowStandingText(Window->OwnerWindow(), Sentence(ComputeProblem()).c_str());
    }
    return 0;
  }

  ClearCoordinates();
  const TDataTable* base = Base();
  for (int k = 0; k < n; ++k) {
    const TDataPoint* p = Lookup(base, Points[static_cast<size_t>(k)]);
    if (!p) {
      if (Window) {
        // Every row shows what the base holds: a point it lacks (deleted
        // since, say) shows no coordinates.
        ShowCoordinates();
        Host().SetWindowStandingText(Window->OwnerWindow(),
                                     Sentence(MissingText(Points[static_cast<size_t>(k)], size_t(k))).c_str());
        if (Window) Window->SetCurPos(0, k);
      }
      ClearCoordinates();
      return 0;
    }
    X.emplace_back(p->X);
    Y.emplace_back(p->Y);
  }

  // The cross products are formed on coordinates reduced to the first
  // vertex: with zone coordinates of millions of metres each product would
  // swallow the hundredths of a square metre. Sides and directions take the
  // differences of the full coordinates.
  std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    x[static_cast<size_t>(k)] = X[static_cast<size_t>(k)] - X[0];
    y[static_cast<size_t>(k)] = Y[static_cast<size_t>(k)] - Y[0];
  }
  auto at = [n](int k) { return static_cast<size_t>((k % n + n) % n); };

  double area = 0, perimeter = 0;
  for (int k = 0; k < n; ++k) {
    size_t a = at(k), b = at(k + 1);
    perimeter += Rasst(X[a], Y[a], X[b], Y[b]);
    area += x[a] * y[b] - x[b] * y[a];
  }
  area *= 0.5;

  // Arc corrections: the polygon through P, I, N becomes the area bounded by
  // the arc P-I-N.
  for (int k = 0; k < n;) {
    if (!IsArc(Points[static_cast<size_t>(k)].c_str())) {
      ++k;
      continue;
    }
    const double XP = x[at(k - 1)], YP = y[at(k - 1)];
    const double XI = x[at(k)], YI = y[at(k)];
    const double XN = x[at(k + 1)], YN = y[at(k + 1)];
    const double D = (XI - XP) * (YI - YN) - (YI - YP) * (XI - XN);
    if (D == 0) {
      ++k;
      continue;
    }
    // The segment between the chord PN and the arc through I, taken from the
    // arc's own angle: a centre and radius formed here would lose every digit
    // of a flat arc.
    const double S = ArcSegmentArea(XP, YP, XI, YI, XN, YN);
    const double t = (XP * YI - XI * YP + XI * YN - XN * YI + XN * YP - XP * YN) / 2;
    const double s = area >= 0 ? 1 : -1;
    if (s * t > 0) area = std::fabs(area) - std::fabs(t) + S;
    else area = std::fabs(area) + std::fabs(t) - S;
    area = s * std::fabs(area);
    k += 2;
  }
  Area = std::fabs(area);
  Perimeter = perimeter;

  if (Window) {
    for (int k = 0; k < n; ++k) {
      size_t p = at(k - 1), i = at(k), q = at(k + 1);
      const double out = DirUgol(X[i], Y[i], X[q], Y[q]);
      Window->SetData(4, k, X[i].AsString());
      Window->SetData(5, k, Y[i].AsString());
      Window->SetData(3, k, TLinear(Rasst(X[i], Y[i], X[q], Y[q])).AsString());
      Window->SetData(2, k, TAngle(out).AsString());
      Window->SetData(1, k, TAngle(TurnAngle(X[p], Y[p], X[i], Y[i], X[q], Y[q])).AsString());
    }
    if (Host().HasPlan()) Host().RepaintPlan();
  }

  ClearCoordinates();
  Computed = 1;
  if (Window) {
    char text[128];
    std::snprintf(text, sizeof text, "Площадь контура составляет %.2f кв.м.", Area);
    Host().SetWindowStandingText(Window->OwnerWindow(), text);
  }
  return 1;
}

std::string TCHBase::ComputeProblem() const {
  const size_t n = CornerCount();
  if (n < 3) return "в контуре меньше трех точек";
  const TDataTable* base = Base();
  for (size_t k = 0; k < n; ++k)
    if (!Lookup(base, Points[k])) return MissingText(Points[k], k);
  return std::string();
}

void TCHBase::ComputeAsTyped() {
  const std::string problem = ComputeProblem();
  if (problem.empty()) {
    Compute();
    return;
  }
  Computed = 0;
  if (!Window) return;
  for (int row = 0; row < static_cast<int>(Points.size()); ++row)
    for (int col = 1; col <= 3; ++col) Window->SetData(col, row, "");
  ShowCoordinates();
  Host().SetWindowStandingText(Window->OwnerWindow(), Sentence(problem).c_str());
}

// ------------------------------------------------------------ DXF labels

int TCHBase::WriteDXFLabels(std::ostream& out) {
  if (!LoadCoordinates()) return 0;
  const size_t n = X.size();
  // A corner that the exports leave out takes the sides it ends with it:
  // their lengths and the turn angles at their other ends are not written.
  auto drawn = [this](size_t k) { return CoordinatesFit(X[k], Y[k]); };
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    const size_t p = (i + n - 1) % n, q = (i + 1) % n;
    if (!drawn(i) || !drawn(q)) continue;
    const double out_ = DirUgol(X[i], Y[i], X[q], Y[q]);
    const std::string y = Fixed2(Y[i]), x = Fixed2(X[i]);
    if (drawn(p)) {
      text += "0\r\nTEXT\r\n1\r\n";
      text += TAngle(TurnAngle(X[p], Y[p], X[i], Y[i], X[q], Y[q])).AsString();
      text += "\r\n10\r\n" + y + "\r\n20\r\n" + x + "\r\n40\r\n1\r\n11\r\n" + y + "\r\n21\r\n" + x +
              "\r\n62\r\n1\r\n8\r\nangle\r\n";
    }
    const double d = Rasst(X[i], Y[i], X[q], Y[q]);
    text += "0\r\nTEXT\r\n1\r\n";
    text += TLinear(d).AsString();
    text += "\r\n10\r\n" + Fixed2(Y[i] + d * std::sin(out_) * 0.5) + "\r\n20\r\n" +
            Fixed2(X[i] + d * std::cos(out_) * 0.5) + "\r\n40\r\n1\r\n62\r\n1\r\n8\r\ndistance\r\n";
  }
  out << text;
  ClearCoordinates();
  return 1;
}
