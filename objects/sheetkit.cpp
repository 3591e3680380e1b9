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

void sheet::PlaceTheBestWay(TGoodTextDC& dc, int ways,
                            const std::function<TLabelCount(int way, const std::vector<int>& first)>& place,
                            bool keepNames) {
  // A trial, and whether it gave up on the label it needs (none: 0).
  auto trial = [&](int way, const std::vector<int>& first, int needs = 0, bool* gaveUp = nullptr) {
    dc.BeginTrial();
    dc.TrialNeeds(needs);
    TLabelCount c = place(way, first);
    if (gaveUp) *gaveUp = dc.GaveUp();
    dc.EndTrial();
    return c;
  };
  // A way that places every label the drawing asks for ends the trials:
  // none after it can do better, nor can one of its labels be put first.
  std::vector<TLabelCount> tried;
  for (int i = 0; i < ways; ++i) {
    tried.push_back(trial(i, {}));
    const TLabelCount& c = tried.back();
    if (c.wanted > 0 && c.numbers + c.names + c.lengths >= c.wanted) break;
  }
  ways = int(tried.size());
  TLabelCount mark;
  for (int i = 0; i < std::min(ways, 2); ++i) {
    mark.names = std::max(mark.names, tried[size_t(i)].names);
    mark.lengths = std::max(mark.lengths, tried[size_t(i)].lengths);
    mark.ownNames = std::max(mark.ownNames, tried[size_t(i)].ownNames);
    mark.ownLengths = std::max(mark.ownLengths, tried[size_t(i)].ownLengths);
  }
  // The names the first way places that another does not; none for a way
  // that names more corners than the first.
  std::vector<int> firstNames;
  for (int t : tried[0].placed)
    if (t > 0) firstNames.push_back(t);
  auto lost = [&](const TLabelCount& c) {
    if (c.names > tried[0].names) return 0;
    int n = 0;
    for (int t : firstNames) n += std::find(c.placed.begin(), c.placed.end(), t) == c.placed.end();
    return n;
  };
  // Fewer frames numbered is worse; then fewer lengths between frames,
  // which no other page gives, for no more of the names that no other page
  // gives (names that a callout gives again count for less); with
  // `keepNames`, then more of the first way's names left out; then the
  // labels short of the mark, a name counting twice a length; then the
  // fewer labels.
  auto worse = [&](const TLabelCount& c, const TLabelCount& b) {
    auto shortBy = [&](const TLabelCount& x) {
      return 2 * (std::max(0, mark.names - x.names) + std::max(0, mark.ownNames - x.ownNames)) +
             std::max(0, mark.lengths - x.lengths) + std::max(0, mark.ownLengths - x.ownLengths);
    };
    if (c.numbers != b.numbers) return c.numbers < b.numbers;
    if (c.between < b.between && c.ownNames <= b.ownNames) return true;
    if (c.between > b.between && c.ownNames >= b.ownNames) return false;
    if (keepNames && lost(c) != lost(b)) return lost(c) > lost(b);
    if (shortBy(c) != shortBy(b)) return shortBy(c) > shortBy(b);
    return c.names + c.lengths < b.names + b.lengths;
  };
  int best = 0;
  for (int i = 1; i < ways; ++i)
    if (worse(tried[size_t(best)], tried[size_t(i)])) best = i;
  // A callout's names before the lengths that only repeat their row's: a
  // result that names fewer corners than another must give two more of the
  // other lengths for each name.
  auto namesKept = [&](const TLabelCount& c, const TLabelCount& b) {
    return keepNames || c.names >= b.names ||
           (c.lengths - c.repeats) - (b.lengths - b.repeats) >= 2 * (b.names - c.names);
  };
  // A callout's lengths that differ from their row's before the row's
  // repeats: a result that gives more of them and gives up nothing but
  // repeats for them is better; one that gives fewer is not, unless it
  // names more corners or gives more of the other lengths.
  auto plainLengths = [](const TLabelCount& c) { return c.lengths - c.repeats - c.unequal; };
  auto unequalGiven = [&](const TLabelCount& c, const TLabelCount& b) {
    return !keepNames && c.unequal > b.unequal && c.numbers >= b.numbers && c.names >= b.names &&
           plainLengths(c) >= plainLengths(b);
  };
  auto unequalKept = [&](const TLabelCount& c, const TLabelCount& b) {
    return keepNames || c.unequal >= b.unequal || c.names > b.names || plainLengths(c) > plainLengths(b);
  };
  // From a way: the labels another way placed and this one did not, then
  // (with `unnamed`) the names it did not place, and the lengths that
  // differ from their row's that the result does not give, each tried
  // first, round after round while one betters the result, within a number
  // of tries; what it gives and the labels to place first.
  auto improve = [&](int way, std::vector<int>& first, bool unnamed) {
    TLabelCount now = tried[size_t(way)];
    std::vector<int> others;
    auto add = [&](int t) {
      if (std::find(others.begin(), others.end(), t) == others.end()) others.push_back(t);
    };
    for (const TLabelCount& c : tried)
      for (int t : c.placed)
        if (std::find(now.placed.begin(), now.placed.end(), t) == now.placed.end()) add(t);
    if (unnamed)
      for (int t : now.unnamed) add(t);
    for (int t : now.unequalLeft) add(t);
    int tries = 60;
    // For each label, how many gains there had been when it was last tried.
    int gains = 0;
    std::vector<int> triedWith(others.size(), -1);
    for (bool gained = true; gained && tries > 0;) {
      gained = false;
      for (size_t i = 0; i < others.size() && tries > 0; ++i) {
        if (std::find(first.begin(), first.end(), others[i]) != first.end() ||
            std::find(now.placed.begin(), now.placed.end(), others[i]) != now.placed.end())
          continue;
        --tries;
        // A trial gives what it gave before with the same labels first: a
        // label tried in an earlier round, with no gain since, gains
        // nothing now either.
        if (triedWith[size_t(i)] == gains) continue;
        triedWith[size_t(i)] = gains;
        // A length that differs from its row's goes before the labels put
        // first already, which would otherwise take its place.
        std::vector<int> more = first;
        if (std::find(now.unequalLeft.begin(), now.unequalLeft.end(), others[i]) != now.unequalLeft.end())
          more.insert(more.begin(), others[i]);
        else
          more.push_back(others[i]);
        // Put first, a label that leaves no trace (no place, and none for
        // it later) leaves the trial as the one without it: no gain.
        bool gaveUp = false;
        TLabelCount c = trial(way, more, others[i], &gaveUp);
        if (gaveUp) continue;
        if ((namesKept(c, now) && unequalKept(c, now) && worse(now, c)) || unequalGiven(c, now)) {
          first = std::move(more);
          now = std::move(c);
          gained = true;
          ++gains;
          // A length that differs from its row's that this result leaves
          // out is tried next.
          for (int t : now.unequalLeft)
            if (std::find(others.begin(), others.end(), t) == others.end()) {
              others.insert(others.begin() + std::ptrdiff_t(i) + 1, t);
              triedWith.insert(triedWith.begin() + std::ptrdiff_t(i) + 1, -1);
            }
        }
      }
    }
    return now;
  };
  // From the best way, and from the first when that is another (without
  // the names no way placed: they are the best way's to try) and numbers
  // as many frames as the best way now does: a result with fewer frames
  // numbered is never chosen, and the first way's frame numbers, which
  // come after its names, seldom gain from a label put before them, while
  // every one of its trials searches for them afresh.
  std::vector<int> first;
  TLabelCount now = improve(best, first, true);
  if (best != 0 && tried[0].numbers >= now.numbers) {
    std::vector<int> from;
    TLabelCount c = improve(0, from, false);
    // Weighed as a label put first is: a length that differs from its
    // row's, given by one and not the other, comes before the row's
    // repeats.
    if ((worse(now, c) && unequalKept(c, now)) || unequalGiven(c, now)) {
      best = 0;
      first = std::move(from);
    }
  }
  place(best, first);
}
