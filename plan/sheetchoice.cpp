#include "sheetchoice.h"

#include <algorithm>

namespace {

// Which sheets a walk along a line may count as printed, and which it may
// ask for.
class TCoverWalk {
 public:
  virtual ~TCoverWalk() = default;
  virtual bool Printed(const TSheetKey& sheet) const = 0;
  // Whether the sheet is printed from now on.
  virtual bool Ask(const TSheetKey& sheet) = 0;

  // Walks along the line; where the printed sheets leave a stretch
  // uncovered, asks for the sheet whose frame reaches furthest from there.
  // Whether the line is covered wherever a frame reaches.
  bool Cover(const TPlanLine& line) {
    double at = 0;
    while (at < 1 - line.eps) {
      double reach = at, best = at;
      const TLinePiece* pick = nullptr;
      bool any = false;
      for (const TLinePiece& p : line.pieces) {
        if (p.t1 <= at + line.eps) continue;
        any = true;
        if (p.t0 > at + line.eps) continue;
        if (Printed(p.sheet)) {
          reach = std::max(reach, p.t1);
        } else if (p.t1 > best) {
          best = p.t1;
          pick = &p;
        }
      }
      if (!any) break;
      if (reach > at + line.eps) {
        at = reach;
      } else if (pick && Ask(pick->sheet)) {
        at = best;
      } else if (pick) {
        return false;
      } else {
        at = NextFrame(line, at);
      }
    }
    return true;
  }

 private:
  // Off every frame at `at` (outside the area): where the next frame
  // begins.
  static double NextFrame(const TPlanLine& line, double at) {
    double next = 1;
    for (const TLinePiece& p : line.pieces)
      if (p.t0 > at + line.eps) next = std::min(next, p.t0);
    return next;
  }
};

// The first pass: every sheet asked for is added.
class TAdding : public TCoverWalk {
 public:
  TAdding(std::set<TSheetKey>& sheets, std::vector<TSheetKey>& added) : sheets_(sheets), added_(added) {}
  bool Printed(const TSheetKey& sheet) const override { return sheets_.count(sheet) > 0; }
  bool Ask(const TSheetKey& sheet) override {
    sheets_.insert(sheet);
    added_.push_back(sheet);
    return true;
  }

 private:
  std::set<TSheetKey>& sheets_;
  std::vector<TSheetKey>& added_;
};

// The second pass: whether the lines are covered without one sheet.
class TWithout : public TCoverWalk {
 public:
  TWithout(const std::set<TSheetKey>& sheets, const TSheetKey& left) : sheets_(sheets), left_(left) {}
  bool Printed(const TSheetKey& sheet) const override { return sheet != left_ && sheets_.count(sheet) > 0; }
  bool Ask(const TSheetKey&) override { return false; }

 private:
  const std::set<TSheetKey>& sheets_;
  TSheetKey left_;
};

}  // namespace

std::vector<TSheetKey> SheetsForLines(const std::vector<TPlanLine>& lines, const std::set<TSheetKey>& printed) {
  std::set<TSheetKey> sheets = printed;
  std::vector<TSheetKey> added;
  TAdding adding(sheets, added);
  for (const TPlanLine& line : lines) adding.Cover(line);
  // A sheet asked for by one line may have been made needless by the
  // sheets that later lines asked for.
  for (auto k = added.rbegin(); k != added.rend(); ++k) {
    TWithout without(sheets, *k);
    if (std::all_of(lines.begin(), lines.end(), [&](const TPlanLine& line) { return without.Cover(line); }))
      sheets.erase(*k);
  }
  std::vector<TSheetKey> kept;
  for (const TSheetKey& k : added)
    if (sheets.count(k)) kept.push_back(k);
  return kept;
}
