// The sheets a plan print adds for its lines, chosen from the lines' pieces
// over the sheets' frames and the sheets printed for their points.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "sheetchoice.h"

namespace {

const TSheetKey A{0, 0}, B{1, 0}, C{2, 0}, D{0, 1};

TPlanLine Line(std::vector<TLinePiece> pieces) { return {std::move(pieces), 1e-6}; }

std::set<TSheetKey> Added(const std::vector<TPlanLine>& lines, const std::set<TSheetKey>& printed) {
  const std::vector<TSheetKey> added = SheetsForLines(lines, printed);
  return {added.begin(), added.end()};
}

TEST(SheetChoice, ASheetIsAddedWhereALineLiesOnNoPrintedSheet) {
  const struct {
    const char* what;
    std::vector<TPlanLine> lines;
    std::set<TSheetKey> printed, added;
  } cases[] = {
      {"a line on a printed sheet", {Line({{A, 0, 1}})}, {A}, {}},
      {"a line off the printed sheet", {Line({{A, 0, 1}})}, {B}, {A}},
      {"a line leaving a printed sheet", {Line({{A, 0, 0.5}, {B, 0.45, 1}})}, {A}, {B}},
      // Of two frames that hold the uncovered start, the one that reaches
      // further; then the rest.
      {"the frame reaching furthest", {Line({{A, 0, 0.3}, {B, 0, 0.7}, {C, 0.6, 1}})}, {}, {B, C}},
      // Outside the area the line is on no frame: no sheet for that part.
      {"a line leaving the area and coming back", {Line({{A, 0, 0.2}, {C, 0.8, 1}})}, {A}, {C}},
      {"a line outside every frame", {Line({})}, {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Added(c.lines, c.printed), c.added) << c.what;
}

// The first line asks for A (it reaches further along it than D), the second
// then asks for D, which covers the first line's start as well: A shows only
// what D and B show, and is taken away again.
TEST(SheetChoice, ASheetThatLaterSheetsMadeNeedlessIsTakenAway) {
  const TPlanLine first = Line({{A, 0, 0.6}, {D, 0, 0.55}, {B, 0.5, 1}});
  const TPlanLine second = Line({{D, 0, 1}});
  EXPECT_EQ(Added({first, second}, {}), (std::set<TSheetKey>{B, D}));
  // Where D leaves a stretch of the first line that only A shows, A stays.
  const TPlanLine shorter = Line({{A, 0, 0.6}, {D, 0, 0.4}, {B, 0.5, 1}});
  EXPECT_EQ(Added({shorter, second}, {}), (std::set<TSheetKey>{A, B, D}));
  // A sheet printed for its points is never taken away, and the sheets are
  // said in the order they were asked for.
  EXPECT_EQ(SheetsForLines({first, second}, {A}), (std::vector<TSheetKey>{B, D}));
  EXPECT_EQ(SheetsForLines({Line({{C, 0, 0.5}, {B, 0.5, 1}})}, {}), (std::vector<TSheetKey>{C, B}));
}

}  // namespace
