#include "sheetkit.h"

#include <algorithm>
#include <cmath>

#include "config.h"
#include "goodtextdc.h"
#include "modal.h"
#include "printframe.h"
#include "trigon.h"

namespace sheet {

namespace {
TFont FromConfig(const std::unique_ptr<TFont> TJurnalConfiguration::*field, TFont fallback) {
  if (JurnalConfig && (JurnalConfig->*field)) return *(JurnalConfig->*field);
  return fallback;
}
}  // namespace

TFont MainFont() { return PrintFontOf(0); }
TFont BoldFont() { return PrintFontOf(1); }
TFont ItalicFont() { return PrintFontOf(2); }
TFont TitleFont() { return PrintFontOf(3); }
TFont SmallFont() {
  return FromConfig(&TJurnalConfiguration::PrintSmallFont, TFont("Courier", 20, 10, 0, 0, FW_NORMAL, 0, 0));
}
int LineStep() { return PrintLineStep(); }

int Block(TDC& dc, const std::string& text, int y, int height, unsigned align) {
  TRect r(250, y, 1850, y - height);
  dc.DrawText(text.c_str(), -1, r, DT_WORDBREAK | DT_CALCRECT | align);
  const int bottom = r.bottom;
  r.left = 250;
  r.right = 1850;
  dc.DrawText(text.c_str(), -1, r, DT_WORDBREAK | align);
  return bottom;
}

void Message(TCHBase& c, const char* text, const char* caption) {
  MessageBox(c.MessageOwner(c.Owner ? c.Owner->OwnerWindow() : nullptr), text, caption, MB_OK);
}

double TurnAngle(const std::vector<double>& X, const std::vector<double>& Y, size_t k) {
  const size_t n = X.size();
  const size_t p = k == 0 ? n - 1 : k - 1, q = k + 1 == n ? 0 : k + 1;
  return ::TurnAngle(X[p], Y[p], X[k], Y[k], X[q], Y[q]);
}

void DrawContour(TGoodTextDC& dc, const std::vector<std::string>& points, const std::vector<double>& X,
                 const std::vector<double>& Y, int sign) {
  const size_t n = X.size();
  if (n == 0) return;
  // An arc through the first point: the ring is walked from the arc's end,
  // so the arc comes last and runs back through the first point.
  const size_t start = n >= 3 && IsArc(points[0].c_str()) ? 1 : 0;
  auto at = [&](size_t j) { return (start + j) % n; };
  dc.MoveTo(X[at(0)], Y[at(0)]);
  dc.PointSign(X[at(0)], Y[at(0)], sign);
  for (size_t j = 1; j < n;) {
    const size_t i = at(j);
    if (IsArc(points[i].c_str())) {
      const size_t a = at(j - 1), b = at(j + 1 < n ? j + 1 : 0);
      dc.PointSign(X[i], Y[i], sign);
      dc.PointSign(X[b], Y[b], sign);
      dc.DrawArc1(X[a], Y[a], X[i], Y[i], X[b], Y[b]);
      dc.MoveTo(X[b], Y[b]);
      j += 2;
    } else {
      dc.LineTo(X[i], Y[i], 0);
      dc.PointSign(X[i], Y[i], sign);
      ++j;
    }
  }
  dc.LineTo(X[at(0)], Y[at(0)], 0);
}

void Coordinates(const TCHBase& c, std::vector<double>& X, std::vector<double>& Y) {
  X.assign(c.X.begin(), c.X.end());
  Y.assign(c.Y.begin(), c.Y.end());
}

std::string PlainNumber(const std::string& entry) {
  return IsArc(entry.c_str()) ? entry.substr(1) : entry;
}

}  // namespace sheet

namespace sheet {
namespace {

// How one result of a way compares with another, against the mark that the
// two first ways set.
class TChoice {
 public:
  TChoice(const std::vector<TLabelCount>& tried, bool keepNames) : keepNames_(keepNames), first_(tried[0]) {
    for (size_t i = 0; i < std::min<size_t>(tried.size(), 2); ++i) {
      mark_.names = std::max(mark_.names, tried[i].names);
      mark_.lengths = std::max(mark_.lengths, tried[i].lengths);
      mark_.ownNames = std::max(mark_.ownNames, tried[i].ownNames);
      mark_.ownLengths = std::max(mark_.ownLengths, tried[i].ownLengths);
    }
    for (int t : first_.placed)
      if (t > 0) firstNames_.push_back(t);
  }

  // Fewer frames numbered is worse; then fewer lengths between frames with
  // little room, which no other page gives, for no more of the names that
  // no other page gives (names that a callout gives again count for less);
  // then, of two that give as many names and lengths, fewer of the crowded
  // lengths between frames for no more of those names: such a length goes
  // in place of a name that a callout gives, one for one; with
  // `keepNames`, then more of the first way's names left out; then the
  // labels short of the mark, a name counting twice a length; then the
  // fewer labels; and in a callout's cell, of two that name as many
  // corners and give as many lengths, the one that names fewer of the
  // corners no other page names, which would be named on no page.
  bool Worse(const TLabelCount& c, const TLabelCount& b) const {
    if (c.numbers != b.numbers) return c.numbers < b.numbers;
    if (c.between < b.between && c.ownNames <= b.ownNames) return true;
    if (c.between > b.between && c.ownNames >= b.ownNames) return false;
    if (c.crowded != b.crowded && c.names + c.lengths == b.names + b.lengths) {
      if (c.crowded < b.crowded && c.ownNames <= b.ownNames) return true;
      if (c.crowded > b.crowded && c.ownNames >= b.ownNames) return false;
    }
    if (keepNames_ && Lost(c) != Lost(b)) return Lost(c) > Lost(b);
    if (ShortBy(c) != ShortBy(b)) return ShortBy(c) > ShortBy(b);
    if (c.names + c.lengths != b.names + b.lengths) return c.names + c.lengths < b.names + b.lengths;
    return !keepNames_ && c.names == b.names && c.ownNames < b.ownNames;
  }

  // Whether the result c is taken over `now`, which it would replace: a
  // better one that keeps the callout's names and its lengths that differ
  // from their row's, or one that gives more of those lengths for nothing
  // but repeats.
  bool Better(const TLabelCount& c, const TLabelCount& now) const {
    return (NamesKept(c, now) && UnequalKept(c, now) && Worse(now, c)) || UnequalGiven(c, now);
  }

 private:
  // The names the first way places that c does not; none for a result
  // that names more corners than the first.
  int Lost(const TLabelCount& c) const {
    if (c.names > first_.names) return 0;
    int n = 0;
    for (int t : firstNames_) n += std::find(c.placed.begin(), c.placed.end(), t) == c.placed.end();
    return n;
  }
  int ShortBy(const TLabelCount& x) const {
    return 2 * (std::max(0, mark_.names - x.names) + std::max(0, mark_.ownNames - x.ownNames)) +
           std::max(0, mark_.lengths - x.lengths) + std::max(0, mark_.ownLengths - x.ownLengths);
  }
  // A callout's names before the lengths that only repeat their row's: a
  // result that names fewer corners than another must give two more of the
  // other lengths for each name.
  bool NamesKept(const TLabelCount& c, const TLabelCount& b) const {
    return keepNames_ || c.names >= b.names ||
           (c.lengths - c.repeats) - (b.lengths - b.repeats) >= 2 * (b.names - c.names);
  }
  // A callout's lengths that differ from their row's before the row's
  // repeats: a result that gives more of them and gives up nothing but
  // repeats for them is better; one that gives fewer is not, unless it
  // names more corners or gives more of the other lengths.
  static int PlainLengths(const TLabelCount& c) { return c.lengths - c.repeats - c.unequal; }
  bool UnequalGiven(const TLabelCount& c, const TLabelCount& b) const {
    return !keepNames_ && c.unequal > b.unequal && c.numbers >= b.numbers && c.names >= b.names &&
           PlainLengths(c) >= PlainLengths(b);
  }
  bool UnequalKept(const TLabelCount& c, const TLabelCount& b) const {
    return keepNames_ || c.unequal >= b.unequal || c.names > b.names || PlainLengths(c) > PlainLengths(b);
  }

  const bool keepNames_;
  const TLabelCount first_;
  TLabelCount mark_;
  std::vector<int> firstNames_;
};

bool Placed(const std::vector<int>& tags, int tag) { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }

// The trials of the ways, and the search from the best of them for labels
// to put first.
class TBestWay {
 public:
  using TPlace = std::function<TLabelCount(int way, const std::vector<int>& first)>;
  TBestWay(TGoodTextDC& dc, const TPlace& place) : dc_(dc), place_(place) {}

  // Each way tried in turn: a way that places every label the drawing asks
  // for ends the trials, as none after it can do better, nor can one of
  // its labels be put first.
  const std::vector<TLabelCount>& TryEach(int ways) {
    for (int i = 0; i < ways; ++i) {
      tried_.push_back(Trial(i, {}));
      const TLabelCount& c = tried_.back();
      if (c.wanted > 0 && c.numbers + c.names + c.lengths >= c.wanted) break;
    }
    return tried_;
  }

  // From a way: the labels another way placed and this one did not, then
  // (with `unnamed`) the names it did not place, and the lengths that
  // differ from their row's that the result does not give, each tried
  // first, round after round while one betters the result, within a number
  // of tries; what it gives and the labels to place first. Last, each name
  // of a corner no other page names that found no place behind the labels
  // put first is tried before them.
  TLabelCount Improve(const TChoice& choice, int way, std::vector<int>& first, bool unnamed);

 private:
  // A trial, and whether it gave up on the label it needs (none: 0).
  TLabelCount Trial(int way, const std::vector<int>& first, int needs = 0, bool* gaveUp = nullptr) {
    dc_.BeginTrial();
    dc_.TrialNeeds(needs);
    TLabelCount c = place_(way, first);
    if (gaveUp) *gaveUp = dc_.GaveUp();
    dc_.EndTrial();
    return c;
  }

  TGoodTextDC& dc_;
  const TPlace& place_;
  std::vector<TLabelCount> tried_;
};

TLabelCount TBestWay::Improve(const TChoice& choice, int way, std::vector<int>& first, bool unnamed) {
  TLabelCount now = tried_[size_t(way)];
  std::vector<int> others;
  auto add = [&](int t) {
    if (!Placed(others, t)) others.push_back(t);
  };
  for (const TLabelCount& c : tried_)
    for (int t : c.placed)
      if (!Placed(now.placed, t)) add(t);
  if (unnamed)
    for (int t : now.unnamed) add(t);
  for (int t : now.unequalLeft) add(t);
  int tries = 60;
  // The names of corners no other page names that found no place when
  // put first behind other labels.
  std::vector<int> noRoom;
  // For each label, how many gains there had been when it was last tried.
  int gains = 0;
  std::vector<int> triedWith(others.size(), -1);
  for (bool gained = true; gained && tries > 0;) {
    gained = false;
    for (size_t i = 0; i < others.size() && tries > 0; ++i) {
      if (Placed(first, others[i]) || Placed(now.placed, others[i])) continue;
      --tries;
      // A trial gives what it gave before with the same labels first: a
      // label tried in an earlier round, with no gain since, gains nothing
      // now either.
      if (triedWith[i] == gains) continue;
      triedWith[i] = gains;
      // A length that differs from its row's goes before the labels put
      // first already, which would otherwise take its place.
      std::vector<int> more = first;
      if (Placed(now.unequalLeft, others[i])) more.insert(more.begin(), others[i]);
      else more.push_back(others[i]);
      // Put first, a label that leaves no trace (no place, and none for it
      // later) leaves the trial as the one without it: no gain.
      bool gaveUp = false;
      TLabelCount c = Trial(way, more, others[i], &gaveUp);
      if (gaveUp && unnamed && more.size() > 1 && Placed(now.ownUnnamed, others[i]) && !Placed(noRoom, others[i]))
        noRoom.push_back(others[i]);
      if (gaveUp || !choice.Better(c, now)) continue;
      // A result that only names other corners, as many labels as before,
      // is taken but opens no further round.
      const bool aside = c.numbers == now.numbers && c.names == now.names && c.lengths == now.lengths;
      first = std::move(more);
      now = std::move(c);
      if (aside) continue;
      gained = true;
      ++gains;
      // A length that differs from its row's that this result leaves out
      // is tried next.
      for (int t : now.unequalLeft)
        if (!Placed(others, t)) {
          others.insert(others.begin() + std::ptrdiff_t(i) + 1, t);
          triedWith.insert(triedWith.begin() + std::ptrdiff_t(i) + 1, -1);
        }
    }
  }
  // Such a name may find a place before the labels put first, where they
  // in turn may still find theirs: each is tried there once, from the
  // result the rounds came to, within the tries the rounds left.
  for (int t : noRoom) {
    if (tries-- <= 0) break;
    if (Placed(now.placed, t)) continue;
    std::vector<int> more = first;
    more.insert(more.begin(), t);
    bool gaveUp = false;
    TLabelCount c = Trial(way, more, t, &gaveUp);
    if (gaveUp || !choice.Better(c, now)) continue;
    first = std::move(more);
    now = std::move(c);
  }
  return now;
}

}  // namespace
}  // namespace sheet

void sheet::PlaceTheBestWay(TGoodTextDC& dc, int ways,
                            const std::function<TLabelCount(int way, const std::vector<int>& first)>& place,
                            bool keepNames) {
  TBestWay weighed(dc, place);
  const std::vector<TLabelCount>& tried = weighed.TryEach(ways);
  const TChoice choice(tried, keepNames);
  int best = 0;
  for (int i = 1; i < int(tried.size()); ++i)
    if (choice.Worse(tried[size_t(best)], tried[size_t(i)])) best = i;
  // From the best way, and from the first when that is another (without
  // the names no way placed: they are the best way's to try) and numbers
  // as many frames as the best way now does: a result with fewer frames
  // numbered is never chosen, and the first way's frame numbers, which
  // come after its names, seldom gain from a label put before them, while
  // every one of its trials searches for them afresh. The first way's
  // result is weighed against the best way's as a label put first is.
  std::vector<int> first;
  const TLabelCount now = weighed.Improve(choice, best, first, true);
  if (best != 0 && tried[0].numbers >= now.numbers) {
    std::vector<int> from;
    if (choice.Better(weighed.Improve(choice, 0, from, false), now)) {
      best = 0;
      first = std::move(from);
    }
  }
  place(best, first);
}
