// The drawing device of the printed drawings: a device context over a page
// that its caller owns, with a transform from plane coordinates (metres, X
// north, Y east) to page units, lines, double lines, point signs and arcs,
// and an occupancy grid of 10 x 10 unit cells over the drawing area. Every
// stroke marks the cells it crosses; every text written through the device
// goes only where its box is free, and labels search for a free place.
//
// A cell remembers what took it: a line (a side, an arc, a frame, a grid
// cross) or a mark (a word, a point's sign, a label's leader). The marks are
// kept as their exact shapes too: a leader crosses no word, no other point's
// sign and no other leader, and ends nearer its own point's sign than any
// other; the leader of a side's length ends no nearer any point's sign or
// any other side than its own side; a word meets no leader and no sign. A leader label whose leader
// finds no free way out of its point waits; once every label of the drawing
// has had its search, the waiting ones search again further out, where their
// leaders may cross lines near the point but never a mark.
//
// The page is in MM_LOMETRIC (0.1 mm, y up, the page at negative y). A font's
// escapement turns its text clockwise on the page in this device, by the
// same angle as the box that the text occupies.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "shareddc.h"

class TFailedSearches;
class TMarks;

class TGoodTextDC : public TSharedDC {
 public:
  // Over the page `dc`, which stays with its owner. No grid yet: every cell
  // counts as free. Reads RotateText of section config of "orvena.ini".
  explicit TGoodTextDC(TDC& dc);
  // Places the labels still waiting (see EndPage).
  ~TGoodTextDC() override;

  // The drawing area w x h with its top-left corner at (orgX, -orgY), the
  // world window's north, east, south and west edges, and the scale in
  // metres per unit (0: fit the window into the area). A new, empty grid;
  // 0 when there is none (an area smaller than one cell). The labels still
  // waiting for the drawing before are placed first.
  int Init(int w, int h, int orgX, int orgY, double Xmax, double Ymax, double Xmin, double Ymin,
           double scale);

  // Device point of a plane point.
  TPoint ToDevice(double X, double Y) const;

  using TSharedDC::LineTo;
  using TSharedDC::MoveTo;
  using TSharedDC::TextOut;
  TPoint MoveTo(int x, int y) override;  // also puts the grid cursor there
  int MoveTo(double X, double Y);
  // Marks the cells from the grid cursor along the segment from the pen to
  // (x, y); draws it too when draw != 0 (the pen then moves there).
  int LineTo(int x, int y, int draw);
  // A side of the drawing: a drawn, marked line to the plane point (a
  // double line when twin != 0), kept among the marks, so that the length
  // of another side never reads as this one's.
  void LineTo(double X, double Y, int twin);
  // A frame's side to the device point (a callout's dotted frame): drawn,
  // and no word is written over it, but it takes no cell, so that a leader
  // may cross it. The pen and the grid cursor move there.
  void FrameTo(int x, int y);
  // 1 solid double half then dashed double half, 2 double, 3 dashed double.
  int TwiceLineTo(int x, int y, int type);
  // Point signs 0..6; -1 for another kind.
  int PointSign(int x, int y, int type);
  int PointSign(double X, double Y, int type);
  // Arc about (Xc, Yc) of radius R from angle a1 counter-clockwise to a2 (0
  // south, pi/2 east); it ends exactly where the circle meets those angles
  // and marks the cells of what it draws.
  int DrawArc(double Xc, double Yc, double R, double a1, double a2);
  // The arc from the first point through the second to the third, ending on
  // the first and the third at any radius; three points in line give the
  // two straight sides.
  int DrawArc1(double X1, double Y1, double X2, double Y2, double X3, double Y3);

  // Labels. Results: 1 placed (or free), 0 not. A leader label (FootNote and
  // the routines that end in it) that finds no place near its point returns
  // 0 and waits for its second search, made for every waiting label in turn
  // at PlaceWaitingLabels, at the next Init, at EndPage and at the end of the
  // device: a label moved out never takes a place that a later label's
  // first search would have found.
  int CheckLine(int x1, int y1, int x2, int y2) const;
  int CheckRectangle(int x, int y, int w, int h, double a) const;
  int PaintRectangle(int x, int y, int w, int h, double a);
  // Every text written through the device comes here: written only when
  // the box of the whole text is free, which it then occupies with a margin.
  bool TextOut(int x, int y, const char* text, int count = -1) override;
  int TextOutA(int x, int y, const char* text, int count = -1) { return TextOut(x, y, text, count) ? 1 : 0; }
  int FootNote(int x, int y, const char* text, int angFrom, int angTo);
  int TextNearPoint(double X, double Y, const char* text);
  int TextNearPoint(int x, int y, const char* text);
  // One label near the first of the plane points that has room for it.
  int TextNearOneOf(const std::vector<std::pair<double, double>>& points, const char* text);
  // An underlined label at the end of a leader of length L from (x, y) in
  // the direction theta (whole degrees clockwise from up), as a label near
  // a point places it: right of the end up to 180 degrees, left of it
  // after; written only when the leader, past the point's sign, meets
  // nothing on its way and the label's box is free. With `moved`, as a
  // waiting label's second search: the leader may cross lines near the
  // point. 1 written, 0 not (nothing changes, nothing waits); `blocked`
  // then says whether the leader itself was not free (see LeaderOpen).
  int TextOnLeader(int x, int y, int theta, int L, const char* text, bool moved = false, bool* blocked = nullptr);
  // The steps of a label's search near a point, for a caller that weighs
  // leaders as it does: a leader is tested from kNear units out, past the
  // point's sign (from kPastSign in the second search, where it may cross
  // lines up to there); its lengths run from FirstLeader to kLongestLeader
  // in steps of kLeaderStep; its directions every kTurnStep degrees from 0
  // to the first at or past 360.
  static constexpr int kNear = 21, kPastSign = 60, kLongestLeader = 700, kLeaderStep = 10, kTurnStep = 7;
  static int FirstLeader(bool moved) { return moved ? kPastSign + kLeaderStep : 30; }
  // The directions in which a leader can leave (x, y) at all, in the
  // search's order: a leader that cannot is none at any length.
  std::vector<int> WaysOut(int x, int y, bool moved) const;
  // The end of a leader of length L from (x, y) in the direction theta.
  static TPoint LeaderEnd(int x, int y, int theta, int L);
  // The same, for a caller that turns each direction into its sine and
  // cosine once.
  static TPoint LeaderEnd(int x, int y, double sine, double cosine, int L);
  static void SineCosine(int theta, double& sine, double& cosine);
  // Whether that leader is free, as TextOnLeader wants it: a leader that
  // is not is, in nearly every case, none at any greater length.
  bool LeaderOpen(int x, int y, int theta, int L, bool moved) const;
  // Whether a label w by h at the end of a leader in the direction theta
  // stays on the drawing as the search keeps it: the first search leaves
  // room for its width either side of the end, the second by the side the
  // label stands on. Each bound is one of the end's coordinates against a
  // fixed line, which an end moving out along its direction crosses at
  // most once: the lengths whose ends stay on the drawing are one unbroken
  // run, which a search may halve.
  bool LeaderEndInside(TPoint end, int w, int h, int theta, bool moved) const;
  // The size of the text in the selected font, as the labels measure it.
  TSize TextSize(const char* text) { return Extent(text); }
  // The second search for every waiting label, in the order they came;
  // the number placed, and the tags of those placed in `placedTags`.
  int PlaceWaitingLabels(std::vector<int>* placedTags = nullptr);
  // The tag of the labels asked for from here on, which their caller reads
  // back from PlaceWaitingLabels when they had to wait.
  int LabelTag = 0;
  int EndPage() override;
  // A trial: from BeginTrial to EndTrial nothing reaches the page, and
  // EndTrial gives back the cells, the marks, the waiting labels and the
  // pen as BeginTrial found them; a caller weighs ways of placing its
  // labels this way before it places them. Trials do not nest.
  void BeginTrial();
  void EndTrial();
  // The cells and the marks back as BeginTrial found them, the trial going
  // on (the waiting labels, the pen and the label it needs as they are):
  // for a caller that weighs two ways of writing its labels from the
  // trials' start, with nothing else written since.
  void RewindTrial();
  bool InTrial() const { return trial_ != nullptr; }
  // In this trial the label tagged `tag` is looked at when it is first
  // asked for. When it finds no place then and leaves nothing that could
  // find one (no waiting label whose second search would, the cells and
  // marks only gaining), the trial would draw from there what it would
  // have drawn without that ask; it gives up instead: no label finds a
  // place from then on, and GaveUp says so until the trial ends.
  void TrialNeeds(int tag) { needed_ = trial_ ? tag : 0; }
  bool GaveUp() const { return gaveUp_; }
  // The start the trials began from, a number of its own for each, while
  // the cells and marks are those of that start (in a trial that has not
  // given up, or out of any); 0 when they are not. A search made from
  // there gives the same again, so its caller may keep what it found and
  // draw that at once.
  int TrialsStart() const;
  int TextBetweenPoint(double X1, double Y1, double X2, double Y2, const char* text, int type);
  // A side's length: along the side from its middle towards its corners,
  // below the line and above it; then, with `leader`, on a leader from a
  // point of the side that reads as this side's (the shortest first), and
  // as a waiting label.
  int TextAlongSide(double X1, double Y1, double X2, double Y2, const char* text, bool leader = true);
  int TextOutAnyWay(double X, double Y, const char* text);
  int TextAlongBissectrisse(double X1, double Y1, double X2, double Y2, double X3, double Y3,
                            const char* text);

  // The font goes to the page with its escapement turned to the page's sense.
  // In a trial, the fonts and pens selected there (and their restores) stay
  // off the page, which draws nothing of a trial anyway.
  void SelectObject(const TFont& font) override;
  void SelectObject(const TPen& pen) override;
  using TSharedDC::SelectObject;
  void RestoreFont() override;
  void RestorePen() override;

  double Scale = 1;
  double Xmax = 0, Ymax = 0, Xmin = 0, Ymin = 0;
  // GridCols x GridRows cells: 0 free, kLine or kMark taken.
  static constexpr int32_t kLine = 1, kMark = 2;
  int32_t* Grid = nullptr;
  int GridCol = 0, GridRow = 0;
  double OffY = 0, OffX = 0;
  int OrgX = 0, OrgY = 0;
  int GridCols = 0, GridRows = 0;
  int RotateText = 0;

 private:
  // The side whose length a leader label gives: its leader reads as that
  // side's.
  struct TOfSide {
    int x1, y1, x2, y2;
  };
  struct TWaiting {
    std::vector<TPoint> at;
    std::string text;
    int angFrom, angTo;
    LOGFONT font;
    LOGPEN pen;
    bool ofSide;
    TOfSide side;
    bool shortestFirst;
    int tag;
  };
  class TLeaderSearch;
  // The leader search from the points in turn; with `moved`, the second
  // search. Draws the label and its leader when found.
  // With `shortestFirst`, the shortest leader from any of the points first;
  // else every leader from the first point before the second.
  int Leader(const std::vector<TPoint>& at, const char* text, int angFrom, int angTo, bool moved,
             const TOfSide* side = nullptr, bool shortestFirst = false);
  int Sign(int x, int y, int type);
  // Whether no cell along the segment holds more than `allowed`. With
  // `takenPass`, the pass of the walk (see WalkCells) on which it met a
  // cell that holds more: asked first, and set when the walk meets one.
  // `takenCell` is set to that cell's index.
  bool Free(int x1, int y1, int x2, int y2, int32_t allowed, int64_t* takenPass = nullptr,
            int64_t* takenCell = nullptr) const;
  // CheckRectangle, with the index of the taken cell it met.
  bool RectangleFree(int x, int y, int w, int h, double a, int64_t* takenCell) const;
  // Whether a leader from (x, y) in the direction of sine s and cosine c
  // can leave the point (see WaysOut); if not, the taken cell it met and
  // the most a free cell there may hold.
  bool WayOut(int x, int y, double s, double c, bool moved, int64_t* takenCell, int32_t* allowed) const;
  // A label's leader from its point (x, y) to (ex, ey), drawn and marked;
  // the pen stays where it was.
  void DrawLeader(int x, int y, int ex, int ey);
  // Marks what is drawn from here as a mark (a word, a sign, a leader).
  struct TMarking {
    TGoodTextDC& dc;
    int32_t before;
    explicit TMarking(TGoodTextDC& d) : dc(d), before(d.marking_) { d.marking_ = kMark; }
    ~TMarking() { dc.marking_ = before; }
  };
  bool Usable(int64_t c, int64_t r) const { return c > 0 && c < GridCols && r < 0 && r > -int64_t(GridRows); }
  int64_t Index(int64_t c, int64_t r) const { return c - int64_t(GridCols) * r; }
  void CursorTo(int x, int y);
  // Marks the cells of the arc about (xc, yc) of radius r (device units)
  // from the angle `from` counter-clockwise through `span`.
  void MarkArc(double xc, double yc, double r, double from, double span);
  void DoubleLine(int x, int y);
  TSize Extent(const char* text);
  // Whether the text written at (x, y) would find its box free; if not,
  // the taken cell or the index of the mark in its way.
  bool Fits(int x, int y, const char* text, int64_t* takenCell = nullptr, uint32_t* inTheWay = nullptr);
  // The selected font with another escapement (and underline when asked).
  TFont Turned(int escapement, bool underline) const;

  std::vector<int32_t> cells_;
  std::vector<TWaiting> waiting_;
  int32_t marking_ = kLine;
  // A font as its texts' sizes depend on it.
  struct TExtentFont {
    long height, width, weight;
    int italic, underline, strikeOut, charSet, mapMode;
    std::string face;
    bool operator==(const TExtentFont&) const = default;
  };
  std::vector<std::pair<TExtentFont, std::unique_ptr<std::unordered_map<std::string, TSize>>>> extents_;
  TExtentFont lastFont_{};
  std::unordered_map<std::string, TSize>* lastExtents_ = nullptr;
  std::unique_ptr<TMarks> marks_;
  // The fonts and pens selected in the trial and not restored yet, which
  // the page has not had.
  int trialFonts_ = 0, trialPens_ = 0;
  struct TTrial;
  std::unique_ptr<TTrial> trial_;
  // The cells and the marks back as the trial began.
  void Rewind(const TTrial& t);
  // What the trials began with, and what they know of the leader searches
  // that found no place (see Leader).
  std::vector<int> startGeometry_;
  std::vector<int32_t> startCells_;
  std::unique_ptr<TMarks> startMarks_;
  std::unique_ptr<TFailedSearches> failed_;
  int startId_ = 0;
  // The label the trial needs, 0 once placed (or for none); whether it
  // gave up.
  int needed_ = 0;
  bool gaveUp_ = false;
  void Missed() {
    if (trial_ && needed_ != 0 && LabelTag == needed_) gaveUp_ = true;
  }
  // What the trial drew into the cells so far, each stroke as a number;
  // with the marks added since its start, the trial's state over its
  // start.
  std::vector<uint64_t> trialLog_;
  const std::vector<uint64_t>& TrialState();
  // The trial's state as TrialState last gave it (sorted), and how much of
  // the log and of the marks it holds.
  std::vector<uint64_t> state_;
  size_t stateLog_ = 0, stateMarks_ = 0;
};
