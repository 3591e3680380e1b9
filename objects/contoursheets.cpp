// The contour drawn on one page at a standard scale: the boundary plan of a
// parcel, the outline of a building and the parcel's boundary scheme, with
// the callout pages of the plan and the outline.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "contourprint.h"
#include "fixedfield.h"
#include "goodtextdc.h"
#include "objectprint.h"
#include "printframe.h"
#include "sheetkit.h"
#include "trigon.h"
#include "workinfo.h"

using namespace sheet;

int MarginalNotesMinimum = 0;
int MarginalNotesMargin = 0;

int SheetScale(double extent, bool upTo25000) {
  static const int list[] = {100, 200, 500, 1000, 2000, 5000, 10000, 25000};
  const int count = upTo25000 ? 8 : 7;
  const double s = std::trunc(6.25 * extent);
  for (int i = 0; i < count; ++i)
    if (double(list[i]) >= s) return list[i];
  return 0;
}

void PrintObjectHeader(TCHBase& contour, TDC& dc, int& y) {
  if (contour.Owner && contour.Owner->PrintHeader(dc, y)) return;
  const char* objectLabel = contour.Owner && contour.Owner->LandUserKind == 2 ? "Заказчик : " : "Объект : ";
  PrintHeaderLine(dc, y, "Производитель работ : ", FieldText(WorkInfo.Firm, sizeof WorkInfo.Firm));
  PrintHeaderLine(dc, y, objectLabel, contour.Owner ? contour.Owner->LandUserName() : std::string());
  PrintHeaderLine(dc, y, "Адрес работ : ", std::string());
  dc.SelectObject(MainFont());
}

namespace {

enum class TSheet { Abris, Plan, Scheme };

struct TBox {
  double maxX, minX, maxY, minY;
};

TBox BoxOf(const std::vector<double>& X, const std::vector<double>& Y) {
  TBox b{X[0], X[0], Y[0], Y[0]};
  for (size_t i = 1; i < X.size(); ++i) {
    if (X[i] > b.maxX) b.maxX = X[i];
    if (X[i] < b.minX) b.minX = X[i];
    if (Y[i] > b.maxY) b.maxY = Y[i];
    if (Y[i] < b.minY) b.minY = Y[i];
  }
  return b;
}

// A page that writes nothing: it measures a block before the block is drawn.
class TMeasuringDC : public TSharedDC {
 public:
  using TSharedDC::TSharedDC;
  using TSharedDC::TextOut;
  bool TextOut(int, int, const char*, int) override { return true; }
  bool ExtTextOut(int, int, uint, const TRect*, const char*, int) override { return true; }
  int DrawText(const char* text, int len, TRect& r, uint format) override {
    if (format & DT_CALCRECT) return TSharedDC::DrawText(text, len, r, format);
    TRect measured = r;
    return TSharedDC::DrawText(text, len, measured, format | DT_CALCRECT);
  }
};

// How much longer the object's header block is on this page than its three
// single lines (a long address wraps): the drawing and the lines under it
// move down as far.
int HeaderOverflow(TCHBase& c, TGoodTextDC& dc) {
  TMeasuringDC measure(dc.Target());
  int y = 0, single = 0;
  PrintObjectHeader(c, measure, y);
  for (int i = 0; i < 3; ++i) PrintHeaderLine(measure, single, "Адрес работ : ", std::string());
  return std::max(0, single - y);
}

void Centred(TDC& dc, const char* text, int y, int height) {
  TRect r(250, y, 1850, y - height);
  dc.DrawText(text, -1, r, DT_WORDBREAK | DT_CENTER);
}

// The crosses of the 10 cm grid that lie whole inside the drawing area, so
// that none reaches the header block, the page's header band or the lines
// under the drawing; the labels placed after them keep off their cells.
void GridCrosses(TGoodTextDC& dc, const TBox& b, int scale) {
  const int step = scale / 10;
  const int left = dc.OrgX, right = dc.OrgX + 10 * dc.GridCols, top = -dc.OrgY, bottom = -dc.OrgY - 10 * dc.GridRows;
  for (double x = std::floor(b.minX / step) * step; x <= std::ceil(b.maxX / step) * step; x += step)
    for (double y = std::floor(b.minY / step) * step; y <= std::ceil(b.maxY / step) * step; y += step) {
      const TPoint p = dc.ToDevice(x, y);
      if (p.x - 50 >= left && p.x + 50 <= right && p.y + 50 <= top && p.y - 50 >= bottom) dc.PointSign(x, y, 6);
    }
}

// Where a side's length goes: at the side's middle (on a leader from there
// when it has no room), along the whole side, or along it and else on a
// leader from a point of it.
enum class TAlong { Middle, Side, SideLeader };

// The labels of one sheet: each corner's name, each side's length and the
// callout frames' numbers. A way of placing them is a sequence of the steps
// below; names carry the tag k + 1, lengths -(k + 1), as the device hands
// back the waiting labels it placed.
class TSheetLabels {
 public:
  TSheetLabels(TGoodTextDC& dc, const std::vector<double>& X, const std::vector<double>& Y, TMarginalNotes* notes,
               std::vector<std::string> nameText, std::vector<std::string> lengthText,
               std::vector<bool> cornerInCallout, std::vector<bool> sideInCallout, std::vector<bool> crowded,
               std::vector<bool> betweenFrames)
      : dc_(dc), X_(X), Y_(Y), n_(X.size()), notes_(notes), nameText_(std::move(nameText)),
        lengthText_(std::move(lengthText)), cornerInCallout_(std::move(cornerInCallout)),
        sideInCallout_(std::move(sideInCallout)), crowded_(std::move(crowded)),
        betweenFrames_(std::move(betweenFrames)),
        anyCrowded_(std::find(crowded_.begin(), crowded_.end(), true) != crowded_.end()),
        anyBetween_(std::find(betweenFrames_.begin(), betweenFrames_.end(), true) != betweenFrames_.end()),
        named_(n_, false), given_(n_, false) {}

  static constexpr int kWays = 11;
  // The ways this sheet tries: the last only where sides between frames
  // want their lengths.
  int Ways() const { return anyBetween_ ? kWays : kWays - 1; }
  // Places the labels by `way`, those tagged in `first` before the others
  // (see PlaceTheBestWay), and counts what it gave.
  TLabelCount Place(int way, const std::vector<int>& first);

  bool Named(size_t k) const { return named_[k]; }
  bool Given(size_t k) const { return given_[k]; }

 private:
  using TOpening = void (TSheetLabels::*)(const std::vector<int>&);
  // A way: how it opens (the labels put first come in its opening), and
  // whether a trial of it closes with the lengths left searching their
  // whole sides; a trial that does not searches then only the lengths
  // between frames, as the page gives them, for its count. The page closes
  // every way with the lengths left.
  struct TWay {
    TOpening opening;
    bool lengthsLeft;
  };
  static const TWay ways_[kWays];

  // The ways' openings. The frames' numbers come first, as a frame without
  // its number matches no callout; but in the first way after the names,
  // and in one after the lengths between frames that have room along their
  // sides.
  // Names first, then the frames' numbers, then the lengths at their middles.
  void NamesBeforeNumbers(const std::vector<int>& first);
  // Every name, then every length at its middle.
  void NamesThenMiddles(const std::vector<int>& first);
  // A name, then its side's length at its middle.
  void NameThenMiddle(const std::vector<int>& first);
  // A name, then its side's length along the side.
  void NameThenSide(const std::vector<int>& first);
  // A length along its side, then the next corner's name.
  void LengthThenNextName(const std::vector<int>& first);
  // What only this page gives first: the names and lengths no callout
  // shows, then those it shows again.
  void OwnLabelsFirst(const std::vector<int>& first);
  // The lengths between frames that have room along their sides before
  // all, those that have not on a leader after the labels put first; then
  // the names that find a place near their corners, the lengths along
  // their sides, and the names that had to wait.
  void BetweenFramesFirst(const std::vector<int>& first);
  // The lengths between frames along their sides and then on leaders
  // before all (the frames' numbers too): in a row of frames at the edge
  // of the drawing the numbers would otherwise take the one room their
  // leaders have. Then as the way before.
  void BetweenFramesOnLeadersFirst(const std::vector<int>& first);
  // The way with the lengths between frames first, after the numbers.
  void AfterNumbersBetweenFirst(const std::vector<int>& first);
  // The lengths beside their sides (no leader), then the names.
  void LengthsThenNames(const std::vector<int>& first);

  // The steps.
  void Name(size_t k);
  void Length(size_t k, TAlong along);
  // The labels that had to wait search again further out.
  void Waiting();
  void NumberFrames();
  void PutFirst(const std::vector<int>& first);
  void NameCorners();
  // The names of the corners that a callout shows again (`again`), or of
  // those it does not.
  void NameCorners(bool again);
  void GiveLengths(TAlong along);
  void GiveLengths(bool again, TAlong along);
  void GiveLengthsBetweenFrames(TAlong along);
  // The lengths left search their whole sides: this only adds lengths
  // where there is room, and takes no label's place.
  void LengthsLeft();
  TLabelCount Count() const;
  // The crowded lengths between frames given.
  int Crowded() const;

  TGoodTextDC& dc_;
  const std::vector<double>& X_;
  const std::vector<double>& Y_;
  const size_t n_;
  TMarginalNotes* const notes_;
  // Each corner's name and each side's length, the same in every way; the
  // corners and sides that a callout shows again; the long sides between
  // frames that only this page can give, those with room but crowded and
  // those with little room (see BetweenFrames).
  const std::vector<std::string> nameText_, lengthText_;
  const std::vector<bool> cornerInCallout_, sideInCallout_, crowded_, betweenFrames_;
  const bool anyCrowded_, anyBetween_;
  // What the way placed so far.
  std::vector<bool> named_, given_;
  int numbered_ = 0;
  // What the trials with nothing put first gave at the end of each
  // opening: a trial of a way with the same opening that adds nothing
  // after it gives the same.
  std::vector<std::pair<TOpening, TLabelCount>> opened_;
  // What such a trial gave when it went on to search the lengths left.
  std::vector<std::pair<TOpening, TLabelCount>> openedThenLeft_;
  // What the first way's trial gave where every way only names the
  // corners in their order.
  std::optional<TLabelCount> namesInOrder_;
  // What the trial of the way with the lengths between frames first and
  // nothing put first gave.
  std::optional<TLabelCount> betweenFirst_;
};

const TSheetLabels::TWay TSheetLabels::ways_[kWays] = {
    {&TSheetLabels::NamesBeforeNumbers, false}, {&TSheetLabels::NameThenMiddle, false},
    {&TSheetLabels::NamesThenMiddles, true},    {&TSheetLabels::NameThenMiddle, true},
    {&TSheetLabels::LengthThenNextName, true},  {&TSheetLabels::OwnLabelsFirst, true},
    {&TSheetLabels::NameThenSide, true},        {&TSheetLabels::BetweenFramesFirst, true},
    {&TSheetLabels::NamesThenMiddles, false},   {&TSheetLabels::LengthsThenNames, true},
    {&TSheetLabels::BetweenFramesOnLeadersFirst, true},
};

TLabelCount TSheetLabels::Place(int way, const std::vector<int>& first) {
  const TWay& w = ways_[size_t(way)];
  const bool trial = dc_.InTrial();
  // A trial that searches nothing after its opening: from the start of
  // every trial, with nothing put first, it gives what an earlier trial
  // gave at the end of the same opening.
  const bool endsAtOpening = trial && !w.lengthsLeft && !anyBetween_;
  if (endsAtOpening && first.empty())
    for (const auto& [opening, count] : opened_)
      if (opening == w.opening) return count;
  // A trial of a way whose opening a way that ends there went on from.
  if (trial && w.lengthsLeft && !anyBetween_ && first.empty())
    for (const auto& [opening, count] : openedThenLeft_)
      if (opening == w.opening) return count;
  // Without lengths and frames' numbers every way but the one that names
  // each corner after its side's length names the corners in their order
  // and nothing else: each gives what the first gave.
  const bool namesOnly = lengthText_.empty() && (!notes_ || notes_->GroupCount() == 0);
  if (trial && namesOnly && first.empty() && way > 0 && w.opening != &TSheetLabels::LengthThenNextName &&
      namesInOrder_)
    return *namesInOrder_;
  named_.assign(n_, false);
  given_.assign(n_, false);
  numbered_ = 0;
  // Putting the leaders of the lengths between frames before the numbers
  // too is worth a trial only where it gives more of them than the way
  // that puts them first along their sides gave: else it weighs as that
  // way's, and the trial ends there.
  // Nor where it numbers fewer frames, which no other label makes up for.
  if (w.opening == &TSheetLabels::BetweenFramesOnLeadersFirst && trial && first.empty() && betweenFirst_) {
    GiveLengthsBetweenFrames(TAlong::Side);
    GiveLengthsBetweenFrames(TAlong::SideLeader);
    if (Count().between <= betweenFirst_->between) return *betweenFirst_;
    GiveLengthsBetweenFrames(TAlong::Side);
    NumberFrames();
    if (numbered_ < betweenFirst_->numbers) return *betweenFirst_;
    AfterNumbersBetweenFirst(first);
  } else {
    (this->*w.opening)(first);
  }
  if (trial && first.empty() && !anyBetween_) {
    bool known = false;
    for (const auto& o : opened_) known = known || o.first == w.opening;
    if (!known) opened_.emplace_back(w.opening, Count());
    // A trial that ends at its opening goes on with the lengths left, for
    // a later way of the same opening that searches them: that way's trial
    // gives what this one gives then. Not when the opening placed every
    // label, which ends the trials.
    if (endsAtOpening) {
      const TLabelCount count = Count();
      if (namesOnly && way == 0) namesInOrder_ = count;
      bool later = false;
      for (int j = way + 1; j < Ways(); ++j)
        later = later || (ways_[size_t(j)].opening == w.opening && ways_[size_t(j)].lengthsLeft);
      if (later && count.numbers + count.names + count.lengths < count.wanted) {
        LengthsLeft();
        openedThenLeft_.emplace_back(w.opening, Count());
      }
      return count;
    }
  }
  if (!trial || w.lengthsLeft) {
    LengthsLeft();
    const TLabelCount count = Count();
    if (w.opening == &TSheetLabels::BetweenFramesFirst && trial && first.empty()) betweenFirst_ = count;
    return count;
  }
  // The lengths between frames as the page gives them: it searches them
  // after this way's labels for those left.
  TLabelCount count = Count();
  GiveLengthsBetweenFrames(TAlong::Side);
  GiveLengthsBetweenFrames(TAlong::SideLeader);
  count.between = 0;
  for (size_t k = 0; k < n_; ++k) count.between += given_[k] && betweenFrames_[k];
  count.crowded = Crowded();
  return count;
}

void TSheetLabels::NamesBeforeNumbers(const std::vector<int>& first) {
  PutFirst(first);
  NameCorners();
  NumberFrames();
  GiveLengths(TAlong::Middle);
}

void TSheetLabels::NamesThenMiddles(const std::vector<int>& first) {
  NumberFrames();
  PutFirst(first);
  NameCorners();
  GiveLengths(TAlong::Middle);
}

void TSheetLabels::NameThenMiddle(const std::vector<int>& first) {
  NumberFrames();
  PutFirst(first);
  for (size_t k = 0; k < n_; ++k) {
    Name(k);
    Length(k, TAlong::Middle);
  }
  Waiting();
}

void TSheetLabels::NameThenSide(const std::vector<int>& first) {
  NumberFrames();
  PutFirst(first);
  for (size_t k = 0; k < n_; ++k) {
    Name(k);
    Length(k, TAlong::Side);
  }
  Waiting();
}

void TSheetLabels::LengthThenNextName(const std::vector<int>& first) {
  NumberFrames();
  PutFirst(first);
  for (size_t k = 0; k < n_; ++k) {
    Length(k, TAlong::Side);
    Name(k + 1 == n_ ? 0 : k + 1);
  }
  Waiting();
}

void TSheetLabels::OwnLabelsFirst(const std::vector<int>& first) {
  NumberFrames();
  PutFirst(first);
  NameCorners(false);
  GiveLengths(false, TAlong::Side);
  NameCorners(true);
  GiveLengths(true, TAlong::Side);
}

void TSheetLabels::BetweenFramesFirst(const std::vector<int>& first) {
  GiveLengthsBetweenFrames(TAlong::Side);
  NumberFrames();
  AfterNumbersBetweenFirst(first);
}

void TSheetLabels::AfterNumbersBetweenFirst(const std::vector<int>& first) {
  PutFirst(first);
  GiveLengthsBetweenFrames(TAlong::SideLeader);
  for (size_t k = 0; k < n_; ++k) Name(k);
  for (size_t k = 0; k < n_; ++k) Length(k, TAlong::Side);
  Waiting();
}

void TSheetLabels::BetweenFramesOnLeadersFirst(const std::vector<int>& first) {
  GiveLengthsBetweenFrames(TAlong::Side);
  GiveLengthsBetweenFrames(TAlong::SideLeader);
  BetweenFramesFirst(first);
}

void TSheetLabels::LengthsThenNames(const std::vector<int>& first) {
  NumberFrames();
  PutFirst(first);
  GiveLengths(TAlong::Side);
  NameCorners(false);
  NameCorners(true);
}

void TSheetLabels::Name(size_t k) {
  if (nameText_.empty() || named_[k]) return;
  dc_.LabelTag = int(k) + 1;
  named_[k] = dc_.TextNearPoint(X_[k], Y_[k], nameText_[k].c_str()) != 0;
}

void TSheetLabels::Length(size_t k, TAlong along) {
  if (lengthText_.empty() || given_[k]) return;
  const size_t next = k + 1 == n_ ? 0 : k + 1;
  const char* d = lengthText_[k].c_str();
  dc_.LabelTag = -int(k) - 1;
  given_[k] = (along == TAlong::Middle
                   ? dc_.TextBetweenPoint(X_[k], Y_[k], X_[next], Y_[next], d, 0)
                   : dc_.TextAlongSide(X_[k], Y_[k], X_[next], Y_[next], d, along == TAlong::SideLeader)) != 0;
}

void TSheetLabels::Waiting() {
  std::vector<int> placed;
  dc_.PlaceWaitingLabels(&placed);
  for (int t : placed) (t > 0 ? named_[size_t(t - 1)] : given_[size_t(-t - 1)]) = true;
}

// The frames' numbers never wait: each has its place, or none, at once.
void TSheetLabels::NumberFrames() {
  if (!notes_) return;
  numbered_ += notes_->NumberFrames(dc_);
  Waiting();
}

void TSheetLabels::PutFirst(const std::vector<int>& first) {
  for (int t : first) {
    if (t > 0) Name(size_t(t - 1));
    else Length(size_t(-t - 1), TAlong::Side);
  }
}

void TSheetLabels::NameCorners() {
  for (size_t k = 0; k < n_; ++k) Name(k);
  Waiting();
}

void TSheetLabels::NameCorners(bool again) {
  for (size_t k = 0; k < n_; ++k)
    if (cornerInCallout_[k] == again) Name(k);
  Waiting();
}

void TSheetLabels::GiveLengths(TAlong along) {
  for (size_t k = 0; k < n_; ++k) Length(k, along);
  Waiting();
}

void TSheetLabels::GiveLengths(bool again, TAlong along) {
  for (size_t k = 0; k < n_; ++k)
    if (sideInCallout_[k] == again) Length(k, along);
  Waiting();
}

void TSheetLabels::GiveLengthsBetweenFrames(TAlong along) {
  if (!anyBetween_) return;
  for (size_t k = 0; k < n_; ++k)
    if (betweenFrames_[k]) Length(k, along);
  Waiting();
}

void TSheetLabels::LengthsLeft() {
  GiveLengths(TAlong::Side);
  GiveLengths(TAlong::SideLeader);
}

TLabelCount TSheetLabels::Count() const {
  TLabelCount count;
  count.wanted = (notes_ ? notes_->GroupCount() : 0) + int(nameText_.size()) + int(lengthText_.size());
  count.numbers = numbered_;
  for (size_t k = 0; k < n_; ++k) {
    count.names += named_[k];
    count.lengths += given_[k];
    count.ownNames += named_[k] && !cornerInCallout_[k];
    count.ownLengths += given_[k] && !sideInCallout_[k];
    count.between += given_[k] && betweenFrames_[k];
    if (named_[k]) count.placed.push_back(int(k) + 1);
    if (given_[k]) count.placed.push_back(-int(k) - 1);
  }
  count.crowded = Crowded();
  return count;
}

int TSheetLabels::Crowded() const {
  int crowded = 0;
  for (size_t k = 0; anyCrowded_ && k < n_; ++k) crowded += given_[k] && crowded_[k];
  return crowded;
}

// The sheet's frame, on a page set up for it: the scale, 0 for a contour
// too large for any, and how far the header block pushes the drawing down.
struct TSheetFrame {
  int scale = 0, lower = 0;
};

// The corners and sides that a callout shows again.
void InCallouts(TMarginalNotes* notes, const std::vector<THousePoint>& table, std::vector<bool>& corners,
                std::vector<bool>& sides) {
  const size_t n = corners.size();
  for (int g = 1; notes && g <= notes->GroupCount(); ++g) {
    const std::vector<THousePoint*>& e = notes->Group(g).Items;
    for (size_t i = 0; i < e.size(); ++i) {
      if (!e[i]) continue;
      const size_t k = size_t(e[i] - table.data());
      corners[k] = true;
      if (i + 1 < e.size() && e[i + 1] && size_t(e[i + 1] - table.data()) == (k + 1) % n) sides[k] = true;
    }
  }
}

// The sides of 5 m or more from one callout's corner to another's that no
// callout shows: only this page can give their lengths. Those whose length
// is wider than the room between the two frames (each 1 mm off its corners)
// have little room for it: the ways search them on their own, and a way is
// weighed by how many of them it gives before all else but the frames'
// numbers. Those with room, but less than twice the length's width, are
// crowded: the names beside the frames can take the room the length needs,
// and a way that gives the length in place of a name that a callout also
// gives is the better. A side with more room gets its length in every way,
// when the lengths left search it.
struct TBetweenFrames {
  std::vector<bool> crowded, little;
};

TBetweenFrames BetweenFrames(TGoodTextDC& dc, const std::vector<double>& X, const std::vector<double>& Y,
                             const std::vector<std::string>& lengthText, const std::vector<bool>& cornerInCallout,
                             const std::vector<bool>& sideInCallout) {
  const size_t n = X.size();
  TBetweenFrames between{std::vector<bool>(n, false), std::vector<bool>(n, false)};
  for (size_t k = 0; !lengthText.empty() && k < n; ++k) {
    const size_t next = k + 1 == n ? 0 : k + 1;
    if (sideInCallout[k] || !cornerInCallout[k] || !cornerInCallout[next] ||
        Rasst(X[k], Y[k], X[next], Y[next]) < 5)
      continue;
    const TPoint from = dc.ToDevice(X[k], Y[k]), to = dc.ToDevice(X[next], Y[next]);
    const double room = std::hypot(double(from.x) - to.x, double(from.y) - to.y) - 2 * 10;
    const int width = dc.TextSize(lengthText[k].c_str()).cx;
    between.crowded[k] = room >= width && room < 2 * width;
    between.little[k] = room < width;
  }
  return between;
}

// Each corner's name as the sheet writes it (none when it names no corner).
std::vector<std::string> NameTexts(TCHBase& c, const std::vector<double>& X, const std::vector<double>& Y, int which) {
  if (!which) return {};
  std::vector<std::string> texts(X.size());
  char text[256];
  for (size_t k = 0; k < X.size(); ++k) {
    const std::string number = PlainNumber(c.Points[k]);
    const std::string angle = which & sfAngles ? TAngle(TurnAngle(X, Y, k)).AsString() : std::string();
    if (which == sfNumbers)
      std::snprintf(text, sizeof text, "%s", number.c_str());
    else if (which == sfAngles)
      std::snprintf(text, sizeof text, "%s", angle.c_str());
    else
      std::snprintf(text, sizeof text, "%s     %s", number.c_str(), angle.c_str());
    texts[k] = text;
  }
  return texts;
}

// Each side's length as the sheet writes it.
std::vector<std::string> LengthTexts(const std::vector<double>& X, const std::vector<double>& Y) {
  std::vector<std::string> texts(X.size());
  for (size_t k = 0; k < X.size(); ++k) {
    const size_t next = k + 1 == X.size() ? 0 : k + 1;
    texts[k] = TLinear(Rasst(X[k], Y[k], X[next], Y[next])).AsString();
  }
  return texts;
}

// The lines of the sheet round the drawing: the page's header, the title,
// the object's header, the scale and area, the signatures.
void SheetLines(TCHBase& c, int index, TPrintFrame& frame, TGoodTextDC& dc, int flags, TSheet kind,
                const TSheetFrame& f) {
  char text[256];
  frame.PrintPageHeader(dc, 0);
  const int step = LineStep();
  int y = -100;
  dc.SelectObject(TitleFont());
  if (kind == TSheet::Scheme)
    std::snprintf(text, sizeof text, "Схема границ земельного участка");
  else
    std::snprintf(text, sizeof text, kind == TSheet::Abris ? "Абрис здания № %d" : "План границ участка № %d",
                  index + 1);
  Centred(dc, text, y, 2 * step);
  y -= 2 * step;
  PrintObjectHeader(c, dc, y);
  y = -2100 - f.lower;
  dc.SelectObject(MainFont());
  if (kind != TSheet::Scheme) {
    std::snprintf(text, sizeof text, "Масштаб 1 : %d", f.scale);
    Centred(dc, text, y, step);
    y -= step;
    if (flags & sfArea) {
      std::snprintf(text, sizeof text,
                    kind == TSheet::Abris ? "Площадь здания составляет %s кв.м." : "Площадь участка составляет %s кв.м.",
                    SquareMetresText(c.Area).c_str());
      Centred(dc, text, y, step);
      y -= step;
    }
  }
  frame.PrintSignatures(dc, y);
}

// The callouts' pages, after the sheet's.
void CalloutPages(TMarginalNotes& notes, std::vector<THousePoint*>& pointers, int index, TPrintFrame& frame,
                  TGoodTextDC& dc, int flags, TSheet kind) {
  char text[256];
  const int step = LineStep();
  for (int page = 1; notes.GroupCount() > 0; ++page) {
    dc.StartPage();
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(SmallFont());
    const int done = notes.Paint(dc, flags, pointers.data(), int(pointers.size()));
    frame.PrintPageHeader(dc, 0);
    dc.SelectObject(BoldFont());
    if (kind == TSheet::Abris) {
      std::snprintf(text, sizeof text, "Приложение №     к абрису здания № %d", index + 1);
      Centred(dc, text, -100, 2 * step);
    } else {
      std::snprintf(text, sizeof text, "Приложение № %d к плану границ участка %d", page, index + 1);
      Centred(dc, text, -100, step);
    }
    dc.EndPage();
    if (done != 0) break;
  }
}

std::string Sheet(TCHBase& c, int index, TPrintFrame& frame, TGoodTextDC& dc, int flags, TSheet kind) {
  const std::string caption = kind == TSheet::Abris ? HouseCaption(index) : CatalogCaption(index);
  if (!c.LoadCoordinates()) return CannotPrint(c, caption, frame);
  std::vector<double> X, Y;
  Coordinates(c, X, Y);
  const size_t n = X.size();
  const TBox b = BoxOf(X, Y);
  TSheetFrame f;
  f.scale = SheetScale(std::max(b.maxX - b.minX, b.maxY - b.minY), kind != TSheet::Abris);
  if (!f.scale) {
    c.ClearCoordinates();
    return CannotPrint(c, caption, "участок слишком велик", frame);
  }
  const int top = kind == TSheet::Abris ? 300 : 500;
  if (!dc.Init(1600, 1600, 250, top, b.maxX, b.maxY, b.minX, b.minY, f.scale * 0.0001)) {
    c.ClearCoordinates();
    return CannotPrint(c, caption, "контур не помещается на лист", frame);
  }
  dc.StartPage();
  dc.SetMapMode(MM_LOMETRIC);
  f.lower = HeaderOverflow(c, dc);
  if (f.lower > 0) dc.Init(1600, 1600, 250, top + f.lower, b.maxX, b.maxY, b.minX, b.minY, f.scale * 0.0001);
  dc.SelectObject(SmallFont());
  if (kind != TSheet::Scheme && (flags & sfGrid)) GridCrosses(dc, b, f.scale);
  dc.SelectObject(TPen(TColor(COLORREF(0x01000000)), 2, PS_SOLID));
  DrawContour(dc, c.Points, X, Y, kind == TSheet::Abris ? 3 : 0);
  dc.RestorePen();

  // The callouts' frames come before the labels, which keep clear of them;
  // their numbers come with the labels.
  const bool callouts = kind == TSheet::Abris || (kind == TSheet::Plan && (flags & sfCallouts));
  std::vector<THousePoint> table(callouts ? n : 0);
  std::vector<THousePoint*> pointers(table.size());
  for (size_t k = 0; k < table.size(); ++k) {
    std::snprintf(table[k].Number, sizeof table[k].Number, "%s", PlainNumber(c.Points[k]).c_str());
    table[k].X = X[k];
    table[k].Y = Y[k];
    pointers[k] = &table[k];
  }
  std::unique_ptr<TMarginalNotes> notes;
  if (callouts) {
    const int minimum = kind == TSheet::Abris ? 20 : MarginalNotesMinimum;
    const int margin = kind == TSheet::Abris ? 50 : MarginalNotesMargin;
    notes = std::make_unique<TMarginalNotes>(pointers.data(), int(n), dc.Scale, minimum, margin);
    notes->DrawFrames(dc);
  }
  std::vector<bool> cornerInCallout(n, false), sideInCallout(n, false);
  InCallouts(notes.get(), table, cornerInCallout, sideInCallout);

  // The labels and the frames' numbers go by the best of the ways, each
  // tried on the device first.
  const int which = kind == TSheet::Scheme ? sfNumbers : flags & (sfNumbers | sfAngles);
  const bool lengths = kind != TSheet::Scheme && (flags & sfDistances);
  std::vector<std::string> lengthText = lengths ? LengthTexts(X, Y) : std::vector<std::string>();
  TBetweenFrames between = BetweenFrames(dc, X, Y, lengthText, cornerInCallout, sideInCallout);
  TSheetLabels labels(dc, X, Y, notes.get(), NameTexts(c, X, Y, which), std::move(lengthText), cornerInCallout,
                      sideInCallout, std::move(between.crowded), std::move(between.little));
  PlaceTheBestWay(dc, labels.Ways(),
                  [&](int way, const std::vector<int>& first) { return labels.Place(way, first); });
  dc.LabelTag = 0;
  for (size_t k = 0; k < table.size(); ++k) {
    table[k].NameOnPlan = labels.Named(k);
    table[k].LengthOnPlan = labels.Given(k);
  }

  SheetLines(c, index, frame, dc, flags, kind, f);
  dc.EndPage();
  if (notes) CalloutPages(*notes, pointers, index, frame, dc, flags, kind);
  c.ClearCoordinates();
  return std::string();
}

}  // namespace

std::string CannotPrint(const TCHBase& contour, const std::string& caption, const std::string& problem,
                        TPrintFrame& frame) {
  const std::string line = TPrintFrame::RefusalLine(caption, problem);
  frame.PartRefused(line);
  return line;
}

std::string CannotPrint(const TCHBase& contour, const std::string& caption, TPrintFrame& frame) {
  return CannotPrint(contour, caption, contour.ComputeProblem(), frame);
}

std::string PrintAbris(THouse& house, TPrintFrame& frame, TDC& dc, int flags) {
  house.Compute();
  if (!house.Computed) return CannotPrint(house, house.Caption(), frame);
  TGoodTextDC good(dc);
  return Sheet(house, house.Index, frame, good, flags & 31, TSheet::Abris);
}

std::string PrintPlan(TCatalog& parcel, TPrintFrame& frame, TGoodTextDC& dc, int flags) {
  return Sheet(parcel, parcel.Index, frame, dc, flags, TSheet::Plan);
}

std::string PrintScheme(TCatalog& parcel, TPrintFrame& frame, TGoodTextDC& dc) {
  return Sheet(parcel, parcel.Index, frame, dc, 0, TSheet::Scheme);
}
