// What the contour documents share: the print fonts and line step of the
// settings, word-wrapped blocks, the sheet's contour drawing.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "contour.h"
#include "gdi.h"

class TGoodTextDC;

namespace sheet {

constexpr double Pi = 3.14159265358979323846;

TFont MainFont();
TFont BoldFont();
TFont ItalicFont();
TFont TitleFont();
TFont SmallFont();
int LineStep();

// The text word-wrapped from x 250 to 1850 below y, measured first; returns
// the measured bottom.
int Block(TDC& dc, const std::string& text, int y, int height, unsigned align);

// The message box of a contour's document, with the given caption.
void Message(TCHBase& contour, const char* text, const char* caption);

// The turn angle at k of the ring, in [0, 2π).
double TurnAngle(const std::vector<double>& X, const std::vector<double>& Y, size_t k);

// The contour on a drawing device: sides, arcs (an arc marker on the first
// point included) and the vertex sign `sign` at every vertex.
void DrawContour(TGoodTextDC& dc, const std::vector<std::string>& points, const std::vector<double>& X,
                 const std::vector<double>& Y, int sign);

// The contour's coordinates as plain numbers (after LoadCoordinates).
void Coordinates(const TCHBase& c, std::vector<double>& X, std::vector<double>& Y);
std::string PlainNumber(const std::string& entry);

// What one way of placing a drawing's labels gave: callout frames numbered,
// corners named and sides given a length, of those the ones that no other
// page shows, of the lengths those that repeat a length given before them
// in their row of equal sides, those of the one side of a row whose
// length differs from the row's, the lengths of the long sides between
// callout frames with little room for them (as the page gives them) and of
// those with room but crowded, and the tags of the labels placed; how many
// labels (frame numbers, names and lengths) the drawing asks for, 0 when
// not told, the tags of the names asked for that it did not place and of
// the lengths that differ from their row's that it did not give (when
// told).
struct TLabelCount {
  int numbers = 0, names = 0, lengths = 0, ownNames = 0, ownLengths = 0, repeats = 0, unequal = 0, between = 0,
      crowded = 0;
  std::vector<int> placed;
  int wanted = 0;
  std::vector<int> unnamed, unequalLeft;
  // Of the names not placed, those of the corners no other page names.
  std::vector<int> ownUnnamed;
};

// Places a drawing's labels by the best of `ways` ways: place(i, first)
// places by way i, the labels tagged in `first` before all others, and says
// what it gave. Each way is tried first on the device without reaching the
// page, until one places every label asked for. A way that numbers fewer
// frames is worse; then one that gives fewer lengths between frames with
// little room (as the page gives them) and names no more of the corners no
// other page names, and one that gives more of them and names no fewer is
// better; of two that give as many names and lengths, likewise with the
// crowded lengths between frames; with `keepNames`, then a way that names
// no more corners than the first and leaves out more of the names the
// first way places (the corners a callout then need not name). The two
// first ways set the mark for the rest: the best falls short of the better
// of them by the fewest labels (a name counting twice a length), then
// gives the most. From
// the best way, and from the first when it numbers as many frames as the
// best way does after that, a label that another way placed and this one
// did not is put first when that betters the result; a trial
// whose labels first are those of an earlier one is not made again, and one
// whose label put first finds no place gives up at once. From the best way
// the names no way placed are put first too, after the other ways' labels
// (when `place` tells them), and one of a corner no other page names that
// finds no place behind the labels put first is tried once more before
// them. Without `keepNames` (a callout's cell), of
// two results that weigh the same, naming as many corners and giving as
// many lengths, the better is the one that names more of the corners no
// other page names, of the ways tried as of the labels put first; and a
// name comes before a row of equal lengths: a label put first that costs names
// is kept only when it gives two more lengths for each name it costs, not
// counting the lengths that repeat their row's; and a length that differs
// from its row's comes before the row's repeats: put before the labels put
// first already, it is kept when it costs no frame's number, no name and no
// length but repeats, and a label put first that leaves it out is kept only
// for more names or more of the other lengths; the first way's result is
// weighed against the best way's by the same two rules. The
// chosen way is placed last, on the page (out of any trial).
void PlaceTheBestWay(TGoodTextDC& dc, int ways,
                     const std::function<TLabelCount(int way, const std::vector<int>& first)>& place,
                     bool keepNames = true);

}  // namespace sheet
