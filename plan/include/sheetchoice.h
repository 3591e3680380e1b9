// The sheets that a plan print makes for the lines of the survey. A line
// (a side of a parcel or building, a traverse leg) is cut into pieces, one
// for each sheet whose frame it crosses, each the share of the line from t0
// to t1 (0 at its start, 1 at its end). A sheet is added where some part of
// a line lies on no printed sheet, the one whose frame reaches furthest
// along the line from there; and an added sheet that the sheets added after
// it have made needless (every line it was asked for is covered without
// it) is taken away again, so that no sheet shows only a sliver its
// neighbours show already.
#pragma once
#include <set>
#include <utility>
#include <vector>

// A sheet by its column (from the west) and its row (from the north).
using TSheetKey = std::pair<long long, long long>;

struct TLinePiece {
  TSheetKey sheet;
  double t0, t1;
};

struct TPlanLine {
  std::vector<TLinePiece> pieces;
  double eps;  // shares this small count as none (a thousandth of a millimetre)
};

// The sheets the lines add to `printed` (the sheets printed for their
// points), in the order they were asked for.
std::vector<TSheetKey> SheetsForLines(const std::vector<TPlanLine>& lines, const std::set<TSheetKey>& printed);
