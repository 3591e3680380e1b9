// Reads the drawings of a work as they are printed and counts, page by page:
// the corner names on the page, the words that a line runs through, (on the
// plan's sheets) the traverse legs with a point other than a source point
// that lie partly on no printed sheet, the sides whose length the page gives
// so that it reads as theirs, and (on a plan or outline sheet) the callouts'
// frames without their own number beside them.
//   [DRAWING_CHECK_ONLY=WORK,...] drawing_check <sample.jrn> [--pdf FOLDER] [--against TABLE]
// The sample's drawings are read first: the field book's network scheme,
// each parcel's boundary plan with its callouts and its scheme, each
// building's outline, and the plan at 1:500. Then works of many crowded
// corners are added to it, each as a land object of its own far from the
// rest, and their drawings read: a comb of 212 corners listed
// counter-clockwise, a staircase of 0.4 m steps, squares with an arc bowed
// into them, 30 buildings of many short sides, a parcel of many boundary
// marks, a building with a zig-zag of 0.17 m sides, buildings and parcels
// with rows of square teeth of 0.2 to 1 m, long sides beside rows of teeth
// (at 1 : 2000 and at 1 : 500), an 8 m side beside a saw, a callout of eight
// small teeth, a parcel of 13 callouts, a building of 1 : 200 whose row of
// teeth is one callout, a circle of 300 marks, columns of twelve notches,
// each a callout, printed with "B:" 20, the frames 4.5 mm and 5 mm apart,
// a building of 1 : 100 whose fifteen callouts touch, and a parcel of
// 1 : 2000 whose row of five notches, each a callout, leaves four sides of
// 10.6 m between their frames; rows of 0.3 m notches or teeth 0.6 m wide
// with one 0.61 m wide or apart (five notches at 1 : 2000, seven teeth and
// ten notches at 1 : 500) and a saw whose sides repeat every third with
// one 0.61 m; twelve jogs of 0.1 m in a column, their frames 3 mm apart;
// fifteen touching frames along a north wall; a row of nine touching
// frames that ends beside a column of six; four notches in a column at
// 1 : 2000 with sides of 10.90, 12.10 and 13.70 m between them, and the
// same with 3 m notches in a row; a plan of 1 : 1000 with a 7.50 m side
// between two callouts (some of these turned, their rows facing west,
// south or east); and the plan at
// 1:500 of the whole base with them (not when DRAWING_CHECK_ONLY names some
// of the crowded works). One line a page: work, page kind, page, named corners,
// lines through words, legs off the sheets ("-" but on the plan's line
// "legs"), the leaders that cross a word, a sign or another leader, the
// labels whose leader ends nearer another corner than its own (or, for a
// side's length, nearer a corner or another side than its own side: the
// lines from one point's sign to another's), the sides given their length
// ("-" on a page of no contour) and the frames without their number; and two
// lines a work ("on no page"): its corners named on no page and its sides
// whose length no page gives. The sums by work and kind, and the five counts
// by work, on standard error. The pages go to the program's PDF job, page,
// margins and all, as a print does: into FOLDER with --pdf, else into a
// temporary folder removed at the end. With --against, the lines of an
// earlier run: the run fails when a page has more lines through words than
// that run's page or the plan leaves more legs off its sheets; when a work
// leaves more corners or sides on no page, or more frames without their
// number, or gives fewer names, lengths and numbers together (a page may
// give up a label that another page gives, for another label); and whenever
// a leader crosses anything or ends nearer another corner.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <unistd.h>

#include "codepage.h"
#include "config.h"
#include "contourprint.h"
#include "fieldbook.h"
#include "framenumbers.h"
#include "gdi.h"
#include "goodtextdc.h"
#include "headless.h"
#include "hod.h"
#include "jurnalwnd.h"
#include "landobject.h"
#include "ovclient.h"
#include "paintwnd.h"
#include "workkit.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A recorded page over the program's PDF job: the page, its size and its
// margins are the job's.
class TRecord : public TRecordingDC {
 public:
  explicit TRecord(TDC& job) : TRecordingDC(&job, 600), job_(job) { SetMapMode(MM_LOMETRIC); }
  int GetDeviceCaps(int index) const override { return job_.GetDeviceCaps(index); }

 private:
  TDC& job_;
};

struct TPt {
  double x, y;
};
using TSegment = std::array<TPt, 2>;

struct TWord {
  std::string text;
  std::array<TPt, 4> box;  // inset a little, so that a leader ending on it does not cross it
  // An underlined label's underline, where its leader ends.
  bool underlined = false;
  TPt left{0, 0}, right{0, 0};
  int height = 0;  // the font's
};

// A point's sign: its centre and how far it reaches.
struct TSign {
  TPt at;
  double r;
};

// A label's leader: from its point to the end of its label's underline.
struct TLeader {
  TSegment line;
  size_t word;
};

struct TPage {
  int frames = 0;  // the callouts' frames: four dotted lines in a row that close
  std::vector<framenumbers::TBox> frameBoxes;  // in their order
  std::vector<TWord> words;
  std::vector<TSegment> lines;
  std::vector<std::string> texts;  // every text, DrawText's too
  std::vector<TSign> signs;
  std::vector<TLeader> leaders;
};

double Cross(TPt o, TPt a, TPt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool SegmentsMeet(TPt a, TPt b, TPt c, TPt d) {
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

bool Inside(TPt p, const std::array<TPt, 4>& q) {
  bool pos = false, neg = false;
  for (int i = 0; i < 4; ++i) {
    const double c = Cross(q[size_t(i)], q[size_t((i + 1) % 4)], p);
    pos |= c > 0;
    neg |= c < 0;
  }
  return !(pos && neg);
}

bool Crosses(const TSegment& s, const TWord& w) {
  if (Inside(s[0], w.box) || Inside(s[1], w.box)) return true;
  for (int i = 0; i < 4; ++i)
    if (SegmentsMeet(s[0], s[1], w.box[size_t(i)], w.box[size_t((i + 1) % 4)])) return true;
  return false;
}

// The arc through three points as short chords.
void ArcChords(TPt a, TPt m, TPt b, std::vector<TSegment>& out) {
  const double d = 2 * (a.x * (m.y - b.y) + m.x * (b.y - a.y) + b.x * (a.y - m.y));
  if (std::fabs(d) < 1e-9) {
    out.push_back({a, m});
    out.push_back({m, b});
    return;
  }
  const double a2 = a.x * a.x + a.y * a.y, m2 = m.x * m.x + m.y * m.y, b2 = b.x * b.x + b.y * b.y;
  const TPt c{(a2 * (m.y - b.y) + m2 * (b.y - a.y) + b2 * (a.y - m.y)) / d,
              (a2 * (b.x - m.x) + m2 * (a.x - b.x) + b2 * (m.x - a.x)) / d};
  const double r = std::hypot(a.x - c.x, a.y - c.y);
  const double ta = std::atan2(a.y - c.y, a.x - c.x), tm = std::atan2(m.y - c.y, m.x - c.x),
               tb = std::atan2(b.y - c.y, b.x - c.x);
  auto ccw = [](double from, double to) {
    double s = std::fmod(to - from, 2 * kPi);
    return s < 0 ? s + 2 * kPi : s;
  };
  // The way from a to b that passes m.
  double span = ccw(ta, tb);
  if (ccw(ta, tm) > span) span -= 2 * kPi;
  const int n = std::clamp(int(std::fabs(span) * r / 10), 8, 2000);
  TPt prev = a;
  for (int k = 1; k <= n; ++k) {
    const double t = ta + span * k / n;
    const TPt p{c.x + r * std::cos(t), c.y + r * std::sin(t)};
    out.push_back({prev, p});
    prev = p;
  }
}

// The pages of a recording: its words with their boxes and its lines.
std::vector<TPage> Pages(TRecord& rec) {
  const std::vector<TDrawCall> calls = rec.Calls();
  std::vector<TPage> pages;
  std::vector<std::vector<int>> sides;  // the latest lines, for the signs
  std::vector<std::vector<int>> dotted;  // the latest dotted lines, for the frames
  for (const TDrawCall& c : calls) {
    if (c.Op == "StartPage") pages.emplace_back();
    if (pages.empty()) continue;
    TPage& p = pages.back();
    const auto& a = c.Args;
    if (c.Op == "LineTo" && c.Pen.lopnStyle == PS_DOT) {
      dotted.push_back(a);
      if (dotted.size() == 4 && dotted[3][0] == dotted[0][2] && dotted[3][1] == dotted[0][3]) {
        ++p.frames;
        framenumbers::TBox b{1e18, 1e18, -1e18, -1e18};
        for (const std::vector<int>& d : dotted) {
          b.l = std::min({b.l, double(d[0]), double(d[2])});
          b.r = std::max({b.r, double(d[0]), double(d[2])});
          b.b = std::min({b.b, double(d[1]), double(d[3])});
          b.t = std::max({b.t, double(d[1]), double(d[3])});
        }
        p.frameBoxes.push_back(b);
        dotted.clear();
      } else if (dotted.size() == 4) {
        dotted.erase(dotted.begin());
      }
    } else if (c.Op != "MoveTo") {
      dotted.clear();
    }
    if (c.Op == "LineTo") {
      p.lines.push_back({TPt{double(a[2]), double(a[3])}, TPt{double(a[0]), double(a[1])}});
      // A triangle sign, pointing up or down: three sides from its apex
      // back to it, 14 units wide and 13 high.
      sides.push_back(a);
      if (sides.size() > 3) sides.erase(sides.begin());
      if (sides.size() == 3) {
        const std::vector<int>&s1 = sides[0], &s2 = sides[1], &s3 = sides[2];
        const int rise = s1[1] - s1[3];
        if (s1[0] == s1[2] - 7 && (rise == 13 || rise == -13) && s2[2] == s1[0] && s2[3] == s1[1] &&
            s2[0] == s2[2] + 14 && s2[1] == s2[3] && s3[2] == s2[0] && s3[3] == s2[1] && s3[0] == s1[2] &&
            s3[1] == s1[3])
          p.signs.push_back({{double(s1[2]), double(s1[3]) + (rise > 0 ? 8 : -5)}, 8});
      }
    } else if (c.Op != "MoveTo") {
      sides.clear();
    }
    if (c.Op == "Polyline") {
      for (size_t i = 2; i + 1 < a.size(); i += 2)
        p.lines.push_back({TPt{double(a[i - 2]), double(a[i - 1])}, TPt{double(a[i]), double(a[i + 1])}});
    } else if (c.Op == "ArcThrough") {
      ArcChords({double(a[0]), double(a[1])}, {double(a[2]), double(a[3])}, {double(a[4]), double(a[5])}, p.lines);
    } else if (c.Op == "Ellipse") {
      const double cx = (a[0] + a[2]) / 2.0, cy = (a[1] + a[3]) / 2.0, rx = std::fabs(a[2] - a[0]) / 2.0,
                   ry = std::fabs(a[3] - a[1]) / 2.0;
      if (rx == ry && rx <= 10) p.signs.push_back({{cx, cy}, rx});
      for (int k = 0; k < 16; ++k) {
        const double t0 = k * kPi / 8, t1 = (k + 1) * kPi / 8;
        p.lines.push_back({TPt{cx + rx * std::cos(t0), cy + ry * std::sin(t0)},
                           TPt{cx + rx * std::cos(t1), cy + ry * std::sin(t1)}});
      }
    } else if (c.Op == "DrawText") {
      p.texts.push_back(c.Text);
    } else if (c.Op == "TextOut" || c.Op == "ExtTextOut") {
      p.texts.push_back(c.Text);
      LOGFONT lf = c.Font;
      const double a_ = -lf.lfEscapement * kPi / 1800;
      lf.lfEscapement = lf.lfOrientation = 0;
      rec.SelectObject(TFont(lf));
      const TSize e = rec.GetTextExtent(c.Text.c_str(), int(c.Text.size()));
      rec.RestoreFont();
      const double ux = std::cos(a_), uy = -std::sin(a_), dx = -std::sin(a_), dy = -std::cos(a_);
      // Two units (0.2 mm) in from every side.
      const double in = 2, w = e.cx - 2 * in, h = e.cy - 2 * in;
      if (w <= 0 || h <= 0) continue;
      const TPt o{a[0] + in * ux + in * dx, a[1] + in * uy + in * dy};
      p.words.push_back({c.Text,
                         {o, TPt{o.x + w * ux, o.y + w * uy}, TPt{o.x + w * ux + h * dx, o.y + w * uy + h * dy},
                          TPt{o.x + h * dx, o.y + h * dy}}});
      p.words.back().height = std::abs(int(c.Font.lfHeight));
      if (c.Font.lfUnderline) {
        TWord& u = p.words.back();
        u.underlined = true;
        u.left = {a[0] + e.cy * dx, a[1] + e.cy * dy};
        u.right = {u.left.x + e.cx * ux, u.left.y + e.cx * uy};
      }
    }
  }
  // The leaders: a line from elsewhere to an end of an underline, longer
  // than a sign's side.
  for (TPage& p : pages)
    for (const TSegment& l : p.lines)
      for (size_t i = 0; i < p.words.size() && std::hypot(l[0].x - l[1].x, l[0].y - l[1].y) > 20; ++i) {
        const TWord& w = p.words[i];
        if (!w.underlined) continue;
        auto at = [](TPt a, TPt b) { return std::hypot(a.x - b.x, a.y - b.y) <= 1.5; };
        if (at(l[1], w.left) || at(l[1], w.right)) p.leaders.push_back({l, i});
        else if (at(l[0], w.left) || at(l[0], w.right)) p.leaders.push_back({{l[1], l[0]}, i});
        else continue;
        break;
      }
  return pages;
}

// The names of `names` that a text of the page shows: the text itself, or
// its start followed by a space (a name with its angle).
std::set<std::string> NamedOn(const TPage& page, const std::set<std::string>& names) {
  std::set<std::string> found;
  for (const std::string& t : page.texts) {
    const std::string name = t.substr(0, t.find(' '));
    if (names.count(name)) found.insert(name);
  }
  return found;
}

double ToSegment(TPt p, TPt a, TPt b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

double Distance(TPt a, TPt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The sign that stands at a leader's point, if any.
const TSign* SignAt(const TPage& page, TPt p) {
  const TSign* own = nullptr;
  for (const TSign& s : page.signs)
    if (Distance(s.at, p) <= 1.5 && (!own || s.r > own->r)) own = &s;
  return own;
}

// The sides of the page's contours: the lines that run from one point's
// sign to another's.
std::vector<TSegment> Sides(const TPage& page) {
  std::vector<TSegment> sides;
  auto signed_ = [&](TPt p) {
    return std::any_of(page.signs.begin(), page.signs.end(), [&](const TSign& s) { return Distance(s.at, p) <= 1.5; });
  };
  for (const TSegment& l : page.lines)
    if (Distance(l[0], l[1]) > 1.5 && signed_(l[0]) && signed_(l[1])) sides.push_back(l);
  return sides;
}

// Leaders that cross a word other than their own label, pass through
// another point's sign (from the edge of their own out) or cross another
// leader; leaders from a point's sign that end nearer another sign; and
// leaders from a side (a side's length) that end nearer a sign or another
// side than their own side. With `faulty`, which leaders those are, and
// nothing told.
std::pair<int, int> LeaderFaults(const TPage& page, std::vector<bool>* faulty = nullptr) {
  if (faulty) faulty->assign(page.leaders.size(), false);
  int crossing = 0, nearer = 0;
  const std::vector<TSegment> sides = Sides(page);
  for (size_t k = 0; k < page.leaders.size(); ++k) {
    const TLeader& l = page.leaders[k];
    const TPt a = l.line[0], e = l.line[1];
    const TSign* own = SignAt(page, a);
    const double length = Distance(a, e), out = own && length > 0 ? std::min(own->r, length) / length : 0;
    const TPt from{a.x + (e.x - a.x) * out, a.y + (e.y - a.y) * out};
    std::string what;
    for (size_t i = 0; i < page.words.size() && what.empty(); ++i)
      if (i != l.word && Crosses(l.line, page.words[i])) what = "the word \"" + Cp1251ToUtf8(page.words[i].text) + "\"";
    for (const TSign& s : page.signs)
      if (what.empty() && Distance(s.at, a) > 1.5 && ToSegment(s.at, from, e) < s.r)
        what = "the sign at " + std::to_string(int(s.at.x)) + "," + std::to_string(int(s.at.y));
    for (size_t j = 0; j < page.leaders.size() && what.empty(); ++j) {
      const TSegment& m = page.leaders[j].line;
      if (j != k && Distance(m[0], a) > 1.5 && SegmentsMeet(a, e, m[0], m[1]))
        what = "the leader of \"" + Cp1251ToUtf8(page.words[page.leaders[j].word].text) + "\"";
    }
    const bool crosses = !what.empty();
    crossing += crosses;
    const auto other = !own ? page.signs.end() : std::find_if(page.signs.begin(), page.signs.end(), [&](const TSign& s) {
      return Distance(s.at, a) > 1.5 && Distance(s.at, e) < length;
    });
    bool near = other != page.signs.end();
    std::string nearWhat = near ? " ends nearer the corner at " + std::to_string(int(other->at.x)) + "," +
                                      std::to_string(int(other->at.y))
                                : "";
    // Where sides meet at its point (a corner, or sides shorter than a
    // sign), the side it ends nearest.
    auto side = sides.end();
    for (auto s = sides.begin(); !own && s != sides.end(); ++s)
      if (ToSegment(a, (*s)[0], (*s)[1]) <= 1.5 &&
          (side == sides.end() || ToSegment(e, (*s)[0], (*s)[1]) < ToSegment(e, (*side)[0], (*side)[1])))
        side = s;
    if (side != sides.end()) {
      const double d = ToSegment(e, (*side)[0], (*side)[1]) - 1e-6;
      for (const TSign& s : page.signs)
        if (!near && Distance(s.at, e) < d) {
          near = true;
          nearWhat = " ends nearer the corner at " + std::to_string(int(s.at.x)) + "," + std::to_string(int(s.at.y)) +
                     " than its side";
        }
      for (const TSegment& s : sides)
        if (!near && &s != &*side && ToSegment(e, s[0], s[1]) < d) {
          near = true;
          nearWhat = " ends nearer the side from " + std::to_string(int(s[0].x)) + "," + std::to_string(int(s[0].y)) +
                     " than its own";
        }
    }
    nearer += near;
    if (faulty) {
      (*faulty)[k] = crosses || near;
      continue;
    }
    if ((crosses || near) && std::getenv("DRAWING_CHECK_DETAIL"))
      std::fprintf(stderr, "  leader of \"%s\" from %.0f,%.0f to %.0f,%.0f:%s%s%s\n",
                   Cp1251ToUtf8(page.words[l.word].text).c_str(), a.x, a.y, e.x, e.y, crosses ? " crosses " : "",
                   what.c_str(), nearWhat.c_str());
  }
  return {crossing, nearer};
}

int Crossed(const TPage& page) {
  int n = 0;
  for (const TWord& w : page.words)
    if (std::any_of(page.lines.begin(), page.lines.end(), [&](const TSegment& s) { return Crosses(s, w); })) ++n;
  return n;
}

// A contour as the print draws it: its corners' names and places, east and
// north, the page's own axes.
struct TContour {
  std::string item;
  std::vector<std::string> names;
  std::vector<TPt> at;
  std::vector<bool> arc;  // the corner an arc runs through: its two sides are the arc's halves
  size_t Next(size_t i) const { return i + 1 == at.size() ? 0 : i + 1; }
  double Length(size_t i) const { return Distance(at[i], at[Next(i)]); }
};

// A side of the contour as a page shows it: between the signs of its two
// corners.
struct TPageSide {
  size_t side;
  TPt a, b;
};

// Where the page draws the contour: each drawing of it (the sheet, a
// callout's cell, the whole contour) is the contour scaled and moved, found
// from a drawn side that lies along one of the contour's and held while the
// corners it puts on the page meet signs there. `scale`, units a metre,
// when the page names it (0 otherwise).
std::vector<TPageSide> PageSides(const TPage& page, const TContour& c, double scale) {
  std::vector<TPageSide> out;
  const size_t n = c.at.size();
  if (n < 2) return out;
  std::vector<bool> taken(page.signs.size(), false);
  auto key = [](long x, long y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); };
  std::unordered_map<uint64_t, std::vector<size_t>> cells;
  auto cell = [](double v) { return long(std::floor(v / 16)); };
  for (size_t i = 0; i < page.signs.size(); ++i)
    cells[key(cell(page.signs[i].at.x), cell(page.signs[i].at.y))].push_back(i);
  // A sign near p that no drawing found before took, nor a corner of this
  // one (`met`).
  auto signNear = [&](TPt p, const std::vector<bool>* met = nullptr) -> long {
    long found = -1;
    double d = 3;
    for (long cx = cell(p.x) - 1; cx <= cell(p.x) + 1; ++cx)
      for (long cy = cell(p.y) - 1; cy <= cell(p.y) + 1; ++cy) {
        auto it = cells.find(key(cx, cy));
        if (it == cells.end()) continue;
        for (size_t i : it->second)
          if (!taken[i] && !(met && (*met)[i]) && Distance(page.signs[i].at, p) <= d) {
            d = Distance(page.signs[i].at, p);
            found = long(i);
          }
      }
    return found;
  };
  struct TFit {
    double s = 0, tx = 0, ty = 0;
    std::vector<long> sign;  // a contour corner's sign, -1 none
    int met = 0;
    int named = 0;  // of the corners met, those whose name's leader starts at their sign
    // A corner whose name stands at its sign counts twice.
    bool Better(const TFit& o) const { return met + named != o.met + o.named ? met + named > o.met + o.named : met > o.met; }
  };
  // Where the leaders of the page's names start: a row of equal teeth fits
  // a drawing shifted by a tooth as well as where it is, and a row of
  // larger square teeth a drawing at a smaller scale, but the names tell
  // the corners apart.
  std::map<std::string, std::vector<TPt>> nameLeaders;
  for (const TLeader& l : page.leaders) {
    const std::string& t = page.words[l.word].text;
    nameLeaders[t.substr(0, t.find(' '))].push_back(l.line[0]);
  }
  // The pairs of signs that a drawn line joins.
  std::vector<TSegment> drawn = Sides(page);
  std::unordered_set<uint64_t> joined;
  for (const TSegment& d : drawn) {
    const long a = signNear(d[0]), b = signNear(d[1]);
    if (a >= 0 && b >= 0) joined.insert(key(std::min(a, b), std::max(a, b)));
  }
  // A fit meets the longest run of corners, one after another along the
  // contour, whose signs the page's lines join (or an arc, or a side too
  // short to be drawn apart from its signs): one drawing of the contour,
  // not pieces of several that a row of equal teeth lines up by chance.
  // Each sign stands for one corner, so that a fit shrunk so far that many
  // corners fall on one sign meets no more than that one.
  std::vector<bool> met(page.signs.size(), false);
  auto score = [&](TFit& f) {
    f.sign.assign(n, -1);
    f.met = 0;
    for (size_t j = 0; j < n; ++j) {
      f.sign[j] = signNear({f.s * c.at[j].x + f.tx, f.s * c.at[j].y + f.ty}, &met);
      if (f.sign[j] >= 0) met[size_t(f.sign[j])] = true;
    }
    for (long s : f.sign)
      if (s >= 0) met[size_t(s)] = false;
    auto link = [&](size_t j) {
      const long a = f.sign[j], b = f.sign[c.Next(j)];
      if (f.s * c.Length(j) <= 3) return a >= 0 || b >= 0;
      return a >= 0 && b >= 0 && (c.arc[j] || c.arc[c.Next(j)] || joined.count(key(std::min(a, b), std::max(a, b))));
    };
    // The runs of linked sides, around the ring from a side that is not
    // linked (every side linked: the whole ring).
    size_t from = n;
    for (size_t j = 0; j < n && from == n; ++j)
      if (!link(j)) from = j;
    size_t bestStart = 0, bestSides = from == n ? n : 0;
    for (size_t i = 1, run = 0, start = 0; from < n && i <= n; ++i) {
      const size_t j = (from + i) % n;
      if (i < n && link(j)) {
        if (run++ == 0) start = j;
        continue;
      }
      if (run > bestSides) bestSides = run, bestStart = start;
      run = 0;
    }
    std::vector<long> kept(n, -1);
    for (size_t k = 0; k < bestSides + (bestSides > 0); ++k) kept[(bestStart + k) % n] = f.sign[(bestStart + k) % n];
    f.sign = std::move(kept);
    f.met = int(std::count_if(f.sign.begin(), f.sign.end(), [](long s) { return s >= 0; }));
    f.named = 0;
    for (size_t j = 0; j < n; ++j) {
      const auto it = f.sign[j] < 0 ? nameLeaders.end() : nameLeaders.find(c.names[j]);
      if (it != nameLeaders.end())
        f.named += std::any_of(it->second.begin(), it->second.end(), [&](TPt p) {
          return Distance(p, page.signs[size_t(f.sign[j])].at) <= 1.5;
        });
    }
  };
  // The least squares fit of scale and shift to the corners met.
  auto refine = [&](TFit& f) {
    for (int round = 0; round < 3; ++round) {
      double wx = 0, wy = 0, dx = 0, dy = 0;
      int m = 0;
      for (size_t j = 0; j < n; ++j)
        if (f.sign[j] >= 0) {
          wx += c.at[j].x, wy += c.at[j].y, dx += page.signs[size_t(f.sign[j])].at.x;
          dy += page.signs[size_t(f.sign[j])].at.y, ++m;
        }
      if (m < 2) return;
      wx /= m, wy /= m, dx /= m, dy /= m;
      double num = 0, den = 0;
      for (size_t j = 0; j < n; ++j)
        if (f.sign[j] >= 0) {
          const TPt d = page.signs[size_t(f.sign[j])].at;
          num += (c.at[j].x - wx) * (d.x - dx) + (c.at[j].y - wy) * (d.y - dy);
          den += (c.at[j].x - wx) * (c.at[j].x - wx) + (c.at[j].y - wy) * (c.at[j].y - wy);
        }
      if (!(den > 0)) return;
      TFit g = f;
      g.s = scale > 0 ? scale : num / den;
      g.tx = dx - g.s * wx;
      g.ty = dy - g.s * wy;
      score(g);
      if (f.Better(g)) return;
      const bool same = !g.Better(f);
      f = g;
      if (same) return;
    }
  };
  for (;;) {
    // The longest sides not yet placed give the guesses.
    std::vector<const TSegment*> longest;
    for (const TSegment& d : drawn)
      if (signNear(d[0]) >= 0 && signNear(d[1]) >= 0 && Distance(d[0], d[1]) >= 8) longest.push_back(&d);
    std::sort(longest.begin(), longest.end(), [](const TSegment* a, const TSegment* b) {
      return Distance((*a)[0], (*a)[1]) > Distance((*b)[0], (*b)[1]);
    });
    if (longest.size() > 6) longest.resize(6);
    TFit best;
    for (const TSegment* d : longest) {
      const TPt dv{(*d)[1].x - (*d)[0].x, (*d)[1].y - (*d)[0].y};
      const double dl = std::hypot(dv.x, dv.y);
      for (size_t i = 0; i < n; ++i)
        for (int way = 0; way < 2; ++way) {
          const TPt w0 = way ? c.at[c.Next(i)] : c.at[i], w1 = way ? c.at[i] : c.at[c.Next(i)];
          const TPt wv{w1.x - w0.x, w1.y - w0.y};
          const double wl = std::hypot(wv.x, wv.y);
          if (!(wl > 0) || (wv.x * dv.x + wv.y * dv.y) <= 0) continue;
          if (std::fabs(wv.x * dv.y - wv.y * dv.x) / (wl * dl) > 0.05 + 2 / dl) continue;
          TFit f;
          f.s = dl / wl;
          if (scale > 0) {
            if (std::fabs(f.s - scale) * wl > 3) continue;
            f.s = scale;
          }
          f.tx = ((*d)[0].x + (*d)[1].x) / 2 - f.s * (w0.x + w1.x) / 2;
          f.ty = ((*d)[0].y + (*d)[1].y) / 2 - f.s * (w0.y + w1.y) / 2;
          // Refined before it is weighed (unless it meets less than half
          // what the best so far does): a guess from one short side misses
          // the far corners of a long row by more than a sign.
          score(f);
          if (f.met >= 2 && 2 * (f.met + f.named) >= best.met + best.named) refine(f);
          if (f.Better(best)) best = f;
        }
    }
    if (best.met < 2) break;
    for (size_t j = 0; j < n; ++j) {
      const size_t k = c.Next(j);
      if (best.sign[j] >= 0 && best.sign[k] >= 0 && best.sign[j] != best.sign[k])
        out.push_back({j, page.signs[size_t(best.sign[j])].at, page.signs[size_t(best.sign[k])].at});
    }
    for (long s : best.sign)
      if (s >= 0) taken[size_t(s)] = true;
  }
  return out;
}

// A side's length as the prints write it: metres with two decimals.
bool LengthText(const std::string& t, double& v) {
  const size_t dot = t.find('.');
  if (t.empty() || dot == std::string::npos || dot == 0 || t.size() != dot + 3) return false;
  for (size_t i = 0; i < t.size(); ++i)
    if (i != dot && !std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  v = std::atof(t.c_str());
  return true;
}

// The contour's sides whose length the page gives so that it reads as
// theirs: a length on a leader from a side that is that long, whose end lies
// no nearer any corner or other side than that side; or one beside such a
// side, no nearer any other side. A leader that starts inside a corner's
// sign reads as that corner's, and one that breaks a rule of leaders gives
// no length.
std::set<size_t> LengthsOn(const TPage& page, const TContour& c, double scale) {
  std::set<size_t> found;
  const std::vector<TPageSide> sides = PageSides(page, c, scale);
  std::vector<bool> faulty;
  LeaderFaults(page, &faulty);
  std::vector<const TLeader*> leaderOf(page.words.size(), nullptr);
  for (size_t k = 0; k < page.leaders.size(); ++k) leaderOf[page.leaders[k].word] = &page.leaders[k];
  const std::vector<TSegment> drawn = Sides(page);
  // Whether p lies no nearer any corner or drawn side than `d` (a little
  // slack for the page's whole units).
  auto nearest = [&](TPt p, double d, TPt a, TPt b) {
    for (const TSign& s : page.signs)
      if (Distance(s.at, p) < d - 1) return false;
    for (const TSegment& s : drawn) {
      const bool itself = (Distance(s[0], a) <= 1.5 && Distance(s[1], b) <= 1.5) ||
                          (Distance(s[0], b) <= 1.5 && Distance(s[1], a) <= 1.5);
      if (!itself && ToSegment(p, s[0], s[1]) < d - 1) return false;
    }
    return true;
  };
  for (size_t w = 0; w < page.words.size(); ++w) {
    double v = 0;
    if (!LengthText(page.words[w].text, v)) continue;
    auto fits = [&](const TPageSide& s) { return std::fabs(c.Length(s.side) - v) <= 0.0051; };
    if (const TLeader* l = leaderOf[w]) {
      const bool inSign = std::any_of(page.signs.begin(), page.signs.end(),
                                      [&](const TSign& g) { return Distance(g.at, l->line[0]) < g.r; });
      if (inSign || faulty[size_t(l - page.leaders.data())]) continue;
      for (const TPageSide& s : sides)
        if (fits(s) && ToSegment(l->line[0], s.a, s.b) <= 1.5 &&
            nearest(l->line[1], ToSegment(l->line[1], s.a, s.b), s.a, s.b)) {
          found.insert(s.side);
          break;
        }
      continue;
    }
    const auto& q = page.words[w].box;
    const TPt mid{(q[0].x + q[1].x + q[2].x + q[3].x) / 4, (q[0].y + q[1].y + q[2].y + q[3].y) / 4};
    const TPageSide* best = nullptr;
    double d = 60;
    for (const TPageSide& s : sides)
      if (fits(s) && ToSegment(mid, s.a, s.b) < d) {
        d = ToSegment(mid, s.a, s.b);
        best = &s;
      }
    if (best && nearest(mid, d, best->a, best->b)) found.insert(best->side);
  }
  return found;
}

// The callouts' frames of a sheet (four dotted lines each) that no number
// of theirs stands beside (framenumbers.h): a number of up to three places
// written with leading blanks or in a font larger than the labels'. A number
// beside another frame, or on a leader that reaches another frame, numbers
// none.
int Unnumbered(const TPage& page) {
  std::vector<framenumbers::TNumber> numbers;
  for (size_t i = 0; i < page.words.size(); ++i) {
    const TWord& w = page.words[i];
    if (w.text.empty() || w.text.size() > 3) continue;
    const size_t digit = w.text.find_first_not_of(' ');
    if (digit == std::string::npos) continue;
    const std::string t = w.text.substr(digit);
    if (t.find_first_not_of("0123456789") != std::string::npos) continue;
    if (digit == 0 && w.height <= 25) continue;
    framenumbers::TNumber n;
    n.number = std::atoi(t.c_str());
    n.box = {1e18, 1e18, -1e18, -1e18};
    for (const TPt& q : w.box) {
      n.box.l = std::min(n.box.l, q.x);
      n.box.r = std::max(n.box.r, q.x);
      n.box.b = std::min(n.box.b, q.y);
      n.box.t = std::max(n.box.t, q.y);
    }
    for (const TLeader& l : page.leaders)
      if (l.word == i) {
        n.onLeader = true;
        n.x1 = l.line[0].x;
        n.y1 = l.line[0].y;
        n.x2 = l.line[1].x;
        n.y2 = l.line[1].y;
      }
    numbers.push_back(n);
  }
  return framenumbers::Unnumbered(page.frameBoxes, numbers);
}

// A page is known by its number among the work's pages of its kind, a
// sheet of the plan by its corner, which stays when other sheets come or go.
struct TRow {
  std::string work, kind, page;
  int named = 0, crossed = 0, legsOff = -1;
  int leadersCrossing = 0, nearer = 0;
  int lengths = -1;  // -1: a page that gives no side's length
  int unnumbered = 0;
  std::string Key() const { return work + "\t" + kind + "\t" + page; }
};

class TCheck {
 public:
  TCheck(TOvMDIClient& client, TWork& work, std::string pdf) : client_(client), work_(work), pdf_(std::move(pdf)) {}

  // The report printed by `body` into the program's PDF job, as a print
  // does, its pages recorded and read.
  std::vector<TPage> Print(const std::string& name, const std::function<void(TDC&)>& body) {
    SetPrintTarget(pdf_, pdf_ + "/" + name + ".pdf");
    TDC* job = client_.BeginPrint(name.c_str());
    std::vector<TPage> pages;
    if (!job) {
      std::fprintf(stderr, "%s: no print job\n", name.c_str());
      ++failed;
    } else {
      {
        TRecord rec(*job);
        body(rec);
        pages = Pages(rec);
      }
      client_.EndPrint(*job);
    }
    SetPrintTarget("");
    // Timed beside another build, the windows paint between the jobs as the
    // program's loop paints them after a print.
    if (std::getenv("DRAWING_CHECK_LOOP")) TApplication::PumpWaitingMessages();
    return pages;
  }

  // A page numbered on from the work's earlier pages of its kind, unless
  // it is named.
  void Add(const std::string& work, const std::string& kind, const TPage& p, const std::set<std::string>& names,
           int legsOff = -1, std::string page = "", const TContour* contour = nullptr) {
    if (page.empty()) page = std::to_string(++numbers_[work + "\t" + kind]);
    const std::set<std::string> found = NamedOn(p, names);
    int lengths = -1, unnumbered = 0;
    if (contour) {
      // The sheet names its scale; a callout page does not.
      double scale = 0;
      for (const std::string& t : p.texts) {
        int d = 0;
        if (std::sscanf(t.c_str(), "Масштаб 1 : %d", &d) == 1 && d > 0) scale = 10000.0 / d;
      }
      const std::set<size_t> given = LengthsOn(p, *contour, scale);
      lengths = int(given.size());
      for (size_t side : given) lengthed_[work].insert(contour->item + "\t" + std::to_string(side));
      if (std::getenv("DRAWING_CHECK_DETAIL")) {
        std::fprintf(stderr, "page %s %s %s lengths of sides:", work.c_str(), kind.c_str(), page.c_str());
        for (size_t side : given) std::fprintf(stderr, " %zu", side);
        std::fprintf(stderr, "\n");
      }
      if (kind == "plan" || kind == "outline") unnumbered = Unnumbered(p);
    }
    if (std::getenv("DRAWING_CHECK_DETAIL")) {
      std::fprintf(stderr, "page %s %s %s names:", work.c_str(), kind.c_str(), page.c_str());
      for (const std::string& n : found) std::fprintf(stderr, " %s", Cp1251ToUtf8(n).c_str());
      std::fprintf(stderr, "\n");
    }
    const auto [crossing, nearer] = LeaderFaults(p);
    rows.push_back({work, kind, page, int(found.size()), Crossed(p), legsOff, crossing, nearer, lengths, unnumbered});
    named_[work].insert(found.begin(), found.end());
  }

  // The sides of the work's contours whose length no page gives.
  int Unlengthed(const std::string& work) const {
    int n = 0;
    const auto given = lengthed_.find(work);
    for (const std::string& s : sides_.count(work) ? sides_.at(work) : std::set<std::string>{})
      n += given == lengthed_.end() || !given->second.count(s);
    return n;
  }

  // The corners of the work's contours that no page names.
  int Unnamed(const std::string& work) const {
    int n = 0;
    const auto named = named_.find(work);
    for (const std::string& c : corners_.count(work) ? corners_.at(work) : std::set<std::string>{})
      n += named == named_.end() || !named->second.count(c);
    return n;
  }

  // The margin within which callouts merge ("B:" of the parcel's print).
  int margin = 50;

  // The parcel's boundary plan (its first page, then its callout pages)
  // and scheme, every choice of the print on, with `margin`.
  void Parcel(const std::string& work, TCatalog& parcel, const std::string& item) {
    const std::set<std::string> names = NamesOf(parcel.Points);
    corners_[work].insert(names.begin(), names.end());
    const TContour contour = ContourOf(work, parcel.Points, item);
    for (bool scheme : {false, true}) {
      auto pages = Print(item + (scheme ? "-scheme" : "-plan"), [&](TDC& dc) {
        PrintParcel(parcel, client_.Printing, dc, [&](void* transfer) {
          auto& x = *static_cast<TCatalogPrintDialogXfer*>(transfer);
          x.Catalog = x.Special = 0;
          x.Plan = scheme ? 0 : 1;
          x.Scheme = scheme ? 1 : 0;
          x.Numbers = x.Angles = x.Distances = x.Area = x.Grid = x.Callouts = 1;
          std::snprintf(x.Margin, sizeof x.Margin, "%d", margin);
          return IDOK;
        });
      });
      for (size_t i = 0; i < pages.size(); ++i)
        Add(work, scheme ? "scheme" : i == 0 ? "plan" : "callouts", pages[i], names, -1, "", &contour);
    }
  }

  void Building(const std::string& work, THouse& house, const std::string& item) {
    const std::set<std::string> names = NamesOf(house.Points);
    corners_[work].insert(names.begin(), names.end());
    const TContour contour = ContourOf(work, house.Points, item);
    auto pages = Print(item + "-outline", [&](TDC& dc) {
      PrintBuilding(house, client_.Printing, dc, [](void* transfer) {
        auto& x = *static_cast<THousePrintDialogXfer*>(transfer);
        x.Explication = 0;
        x.Abris = 1;
        x.Numbers = x.Angles = x.Distances = x.Area = x.Grid = 1;
        return IDOK;
      });
    });
    for (size_t i = 0; i < pages.size(); ++i)
      Add(work, i == 0 ? "outline" : "outline callouts", pages[i], names, -1, "", &contour);
  }

  void Object(const std::string& work, TObject& object) {
    for (size_t i = 0; i < object.Catalogs.size(); ++i)
      Parcel(work, *object.Catalogs[i], work + "-parcel-" + std::to_string(i + 1));
    for (size_t i = 0; i < object.Houses.size(); ++i)
      Building(work, *object.Houses[i], work + "-building-" + std::to_string(i + 1));
  }

  // The network scheme and the plan at 1:500 of the work's own survey.
  void Survey(const std::string& work) {
    std::set<std::string> all;
    for (int i = 0; i < work_.Base.Count; ++i) all.insert(work_.Base.Points[i].Name);
    if (TJurnalWindow* book = work_.JurnalWindow.get()) {
      auto pages = Print(work + "-network-scheme", [book](TDC& dc) {
        TGoodTextDC good(dc);
        book->PrintNetworkScheme(good);
      });
      for (size_t i = 0; i < pages.size(); ++i) Add(work, "network scheme", pages[i], all);
    }
    Plan(work, all);
  }

  // The plan at 1:500 of the whole base, its sheets named by their corners.
  void Plan(const std::string& work, const std::set<std::string>& all) {
    TPaintWindow* plan = work_.PlanWindow.get();
    if (!plan || work_.Base.Count == 0) return;
    const TDataTable& base = work_.Base;
    plan->PrintOptions = TPlanPrintOptions{};
    double W = 0, H = 0;  // the sheet's map area, as the job's page gives it
    auto pages = Print(work + "-plan-500", [&](TDC& dc) {
      W = std::floor(dc.GetDeviceCaps(HORZSIZE) * 10 * 0.8333333333333334);
      H = std::floor(dc.GetDeviceCaps(VERTSIZE) * 10 * 0.8333333333333334);
      plan->PrintPlan(dc, 500, int(std::ceil(base.MaxX)), int(std::floor(base.MinX)), int(std::ceil(base.MaxY)),
                      int(std::floor(base.MinY)));
    });
    // Each sheet's frame in the plane, from the corner and scale it names.
    struct TFrame {
      double x0, y0, l;
    };
    std::vector<TFrame> frames;
    for (const TPage& p : pages) {
      TFrame f{0, 0, 0};
      for (const std::string& t : p.texts) {
        double x = 0, y = 0;
        int scale = 0;
        if (std::sscanf(t.c_str(), "Координаты левого верхнего угла X = %lf Y = %lf", &x, &y) == 2) {
          f.x0 = x;
          f.y0 = y;
        }
        if (std::sscanf(t.c_str(), "Масштаб 1 : %d", &scale) == 1) f.l = scale * 0.0001;
      }
      frames.push_back(f);
    }
    // The legs with a point other than a source point, and the share of
    // each on no sheet's frame.
    int off = 0;
    for (const auto& hod : work_.Book.Hods) {
      const std::vector<std::string> st = hod->Stations();
      for (size_t k = 1; k < st.size(); ++k) {
        const TDataPoint* a = Find(st[k - 1]);
        const TDataPoint* b = Find(st[k]);
        if (!a || !b || (a->Kind == pkSource && b->Kind == pkSource)) continue;
        std::vector<std::pair<double, double>> held;
        for (const TFrame& f : frames) {
          if (!(f.l > 0)) continue;
          // Page positions: u east from the frame's left side, v south.
          const double u1 = (a->Y - f.y0) / f.l + 100, v1 = (f.x0 - a->X) / f.l + 100;
          const double u2 = (b->Y - f.y0) / f.l + 100, v2 = (f.x0 - b->X) / f.l + 100;
          double t0 = 0, t1 = 1;
          auto clip = [&](double p, double q, double lo, double hi) {
            const double d = q - p;
            if (d == 0) return p >= lo && p <= hi;
            double ta = (lo - p) / d, tb = (hi - p) / d;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            return t0 <= t1;
          };
          if (clip(u1, u2, 100, W) && clip(v1, v2, 100, H)) held.emplace_back(t0, t1);
        }
        std::sort(held.begin(), held.end());
        double reached = 0, missing = 0;
        for (const auto& [s, e] : held) {
          if (s > reached) missing += s - reached;
          reached = std::max(reached, e);
        }
        missing += std::max(0.0, 1 - reached);
        const double metres = missing * std::hypot(a->X - b->X, a->Y - b->Y);
        if (metres > 0.01) {
          ++off;
          std::fprintf(stderr, "%s: leg %s-%s: %.2f m on no sheet\n", work.c_str(), Cp1251ToUtf8(a->Name).c_str(),
                       Cp1251ToUtf8(b->Name).c_str(), metres);
        }
      }
    }
    for (size_t i = 0; i < pages.size(); ++i) {
      char corner[64];
      std::snprintf(corner, sizeof corner, "%.0f/%.0f", frames[i].x0, frames[i].y0);
      Add(work, "plan 1:500", pages[i], all, -1, corner);
    }
    rows.push_back({work, "plan 1:500", "legs", 0, 0, off});
  }

  std::vector<TRow> rows;
  int failed = 0;

 private:
  std::set<std::string> NamesOf(const std::vector<std::string>& points) const {
    std::set<std::string> r;
    for (const std::string& p : points) r.insert(p[0] == '@' ? p.substr(1) : p);
    return r;
  }
  // The contour's corners as the base holds them, and its sides among the
  // work's.
  TContour ContourOf(const std::string& work, const std::vector<std::string>& points, const std::string& item) {
    TContour c;
    c.item = item;
    for (const std::string& p : points) {
      const std::string name = p[0] == '@' ? p.substr(1) : p;
      const TDataPoint* d = Find(name);
      if (!d) return TContour{item, {}, {}, {}};
      c.names.push_back(name);
      c.at.push_back({d->Y, d->X});
      c.arc.push_back(p[0] == '@');
    }
    for (size_t i = 0; i < c.at.size(); ++i) sides_[work].insert(item + "\t" + std::to_string(i));
    return c;
  }
  const TDataPoint* Find(const std::string& name) const {
    for (int i = 0; i < work_.Base.Count; ++i)
      if (name == work_.Base.Points[i].Name) return &work_.Base.Points[i];
    return nullptr;
  }

  TOvMDIClient& client_;
  TWork& work_;
  std::string pdf_;
  std::map<std::string, int> numbers_;
  std::map<std::string, std::set<std::string>> named_, corners_, lengthed_, sides_;
};

// The crowded works, each a land object of its own with its points.
struct TCrowd {
  TWork& work;
  TObject* object = nullptr;
  std::string prefix;
  int next = 1;

  TCrowd(TWork& w, const char* p) : work(w), prefix(p) { object = w.Objects.NewObject(lkUridical, 0, 0); }
  // The work turned a quarter clockwise `turn` times about (ox, oy): its
  // north side then faces east, south or west.
  int turn = 0;
  double ox = 0, oy = 0;
  // A new point at (x, y); `arc` marks it as an arc's middle in a contour.
  std::string Point(double x, double y, bool arc = false) {
    for (int t = 0; t < turn; ++t) {
      const double dx = x - ox, dy = y - oy;
      x = ox - dy;
      y = oy + dx;
    }
    const std::string name = prefix + std::to_string(next++);
    work.Base.AddPoint(name.c_str(), x, y, pkUser);
    return arc ? "@" + name : name;
  }
  void Parcel(std::vector<std::string> points) {
    auto* c = new TCatalog(object->Client, int(object->Catalogs.size()), object, 0);
    c->Points = std::move(points);
    c->Regime = 1;
    object->Catalogs.push_back(c);
    object->CatalogCount = int(object->Catalogs.size());
  }
  void House(std::vector<std::string> points) {
    auto* h = new THouse(object->Client, int(object->Houses.size()), object, 0);
    h->Points = std::move(points);
    h->Floors = "1-этажный";
    h->Material = 1;
    h->Purpose = 1;
    object->Houses.push_back(h);
    object->HouseCount = int(object->Houses.size());
  }
};

// 52 teeth 1.5 m wide and 30 m long on a strip with a step in its south
// side: 212 corners, listed counter-clockwise (south side east, teeth west).
void Comb(TCrowd& c, double X, double Y) {
  std::vector<std::string> ring;
  const int teeth = 52;
  const double w = 1.5, len = 30, strip = 6, width = teeth * 2 * w;
  ring.push_back(c.Point(X, Y));
  ring.push_back(c.Point(X, Y + width / 2));
  ring.push_back(c.Point(X - 1, Y + width / 2));
  ring.push_back(c.Point(X - 1, Y + width));
  for (int k = 0; k < teeth; ++k) {
    const double right = Y + width - k * 2 * w, left = right - w;
    ring.push_back(c.Point(X + strip, right));
    ring.push_back(c.Point(X + strip + len, right));
    ring.push_back(c.Point(X + strip + len, left));
    ring.push_back(c.Point(X + strip, left));
  }
  c.Parcel(ring);
}

// A parcel whose south-east side is a staircase of 40 steps of 0.4 m.
void Staircase(TCrowd& c, double X, double Y) {
  std::vector<std::string> ring{c.Point(X, Y)};
  for (int k = 0; k < 40; ++k) {
    ring.push_back(c.Point(X + 0.4 * k, Y + 0.4 * (k + 1)));
    ring.push_back(c.Point(X + 0.4 * (k + 1), Y + 0.4 * (k + 1)));
  }
  ring.push_back(c.Point(X + 16, Y + 6));
  ring.push_back(c.Point(X + 30, Y - 10));
  c.Parcel(ring);
}

// Squares of 20 m and 100 m whose west side bows into them by 5 to 45 % of
// the side, listed either way.
void InwardArcs(TCrowd& c, double X, double Y) {
  double y = Y;
  for (double side : {20.0, 100.0})
    for (double bow : {0.05, 0.2, 0.45})
      for (bool clockwise : {false, true}) {
        std::vector<std::string> ring{c.Point(X, y), c.Point(X + side / 2, y + side * bow, true),
                                      c.Point(X + side, y), c.Point(X + side, y + side), c.Point(X, y + side)};
        if (clockwise) std::reverse(ring.begin() + 1, ring.end());
        c.Parcel(ring);
        y += side + 20;
      }
}

// 30 buildings, each a rectangle of 12 to 24 m whose sides jog in and out
// by 0.6 m every 1.5 to 3 m.
void Buildings(TCrowd& c, double X, double Y) {
  for (int b = 0; b < 30; ++b) {
    const double x0 = X + (b / 6) * 40, y0 = Y + (b % 6) * 40;
    const double a = 12 + (b % 4) * 4, h = 10 + (b % 3) * 3, step = 1.5 + (b % 3) * 0.75;
    std::vector<std::string> ring;
    // South side east with its jogs, then the other three sides plain.
    ring.push_back(c.Point(x0, y0));
    bool out = false;
    for (double y = y0 + step; y < y0 + a - step / 2; y += step) {
      const double from = out ? -0.6 : 0, to = out ? 0 : -0.6;
      ring.push_back(c.Point(x0 + from, y));
      ring.push_back(c.Point(x0 + to, y));
      out = !out;
    }
    ring.push_back(c.Point(x0 + (out ? -0.6 : 0), y0 + a));
    ring.push_back(c.Point(x0 + h, y0 + a));
    ring.push_back(c.Point(x0 + h, y0));
    c.House(ring);
  }
}

// A parcel of 90 boundary marks on a wavy ring of 60 m, 1 to 6 m apart.
void Marks(TCrowd& c, double X, double Y) {
  std::vector<std::string> ring;
  for (int k = 0; k < 90; ++k) {
    const double t = 2 * kPi * k / 90, r = 60 + 8 * std::sin(7 * t) + 3 * std::sin(23 * t);
    ring.push_back(c.Point(X + r * std::cos(t), Y + r * std::sin(t)));
  }
  c.Parcel(ring);
}

// A building of 12 m by 8 m whose south side runs as a zig-zag of 50 sides
// of 0.17 m (0.12 m along and 0.12 m in or out), every one the same length.
void ZigZag(TCrowd& c, double X, double Y) {
  std::vector<std::string> ring{c.Point(X, Y)};
  for (int k = 1; k <= 50; ++k) ring.push_back(c.Point(X + (k % 2 ? 0.12 : 0), Y + 0.12 * k));
  ring.push_back(c.Point(X, Y + 12));
  ring.push_back(c.Point(X + 8, Y + 12));
  ring.push_back(c.Point(X + 8, Y));
  c.House(ring);
}

// Buildings and parcels of 12 m by 8 m whose south side is a row of square
// teeth of 0.2 to 1 m: every side of the row is as long as the next.
void Teeth(TCrowd& c, double X, double Y) {
  double y = Y;
  for (double t : {0.2, 0.35, 0.5, 0.75, 1.0})
    for (bool parcel : {false, true}) {
      std::vector<std::string> ring{c.Point(X, y)};
      int k = 0;
      for (double at = y + t; at < y + 12 - t / 2; at += t, ++k) {
        const double out = k % 2 ? 0 : -t;
        ring.push_back(c.Point(X + (k % 2 ? -t : 0), at));
        ring.push_back(c.Point(X + out, at));
      }
      ring.push_back(c.Point(X + (k % 2 ? -t : 0), y + 12));
      ring.push_back(c.Point(X + 8, y + 12));
      ring.push_back(c.Point(X + 8, y));
      if (parcel) c.Parcel(ring);
      else c.House(ring);
      y += 30;
    }
}

// A row of teeth eastward along a north boundary from (X, y), the ring's
// last point: each tooth `depth` north and `width` east, `count` of them,
// `width` apart. Returns where the row ends, its last point.
double TeethRow(TCrowd& c, std::vector<std::string>& ring, double X, double y, int count, double width,
                double depth) {
  for (int k = 0; k < count; ++k) {
    ring.push_back(c.Point(X + depth, y));
    ring.push_back(c.Point(X + depth, y + width));
    ring.push_back(c.Point(X, y + width));
    y += 2 * width;
    if (k + 1 < count) ring.push_back(c.Point(X, y));
  }
  return y - width;
}

// A parcel of 1 : 2000 whose north boundary has sides of 50.00, 78.20 and
// 68.20 m with a row of 0.34 m teeth between each two of them.
void LongSides(TCrowd& c, double X, double Y) {
  const double H = 120;
  std::vector<std::string> ring{c.Point(X, Y), c.Point(X + H, Y)};
  double y = Y + 50;
  ring.push_back(c.Point(X + H, y));
  y = TeethRow(c, ring, X + H, y, 12, 0.34, 0.34);
  y += 78.2;
  ring.push_back(c.Point(X + H, y));
  y = TeethRow(c, ring, X + H, y, 12, 0.34, 0.34);
  y += 68.2;
  ring.push_back(c.Point(X + H, y));
  ring.push_back(c.Point(X, y));
  c.Parcel(ring);
}

// A parcel and a building whose north side has sides of 6, 12 and 16 m, each
// followed by a row of teeth of 0.6, 0.8 and 1 m.
void SidesBesideTeeth(TCrowd& c, double X, double Y) {
  for (bool parcel : {true, false}) {
    const double H = parcel ? 40 : 20;
    std::vector<std::string> ring{c.Point(X, Y), c.Point(X + H, Y)};
    double y = Y;
    for (auto [side, tooth] : {std::pair{6.0, 0.6}, std::pair{12.0, 0.8}, std::pair{16.0, 1.0}}) {
      y += side;
      ring.push_back(c.Point(X + H, y));
      y = TeethRow(c, ring, X + H, y, 8, tooth, tooth);
    }
    ring.push_back(c.Point(X, y));
    if (parcel) c.Parcel(ring);
    else c.House(ring);
    Y += 150;
  }
}

// A parcel whose north side is an 8 m side and a saw of twelve sides (six
// teeth 0.6 m long and 0.35 m high, each ending in a drop), then another
// 8 m side.
void Saw(TCrowd& c, double X, double Y) {
  const double H = 30;
  std::vector<std::string> ring{c.Point(X, Y), c.Point(X + H, Y)};
  double y = Y + 8;
  ring.push_back(c.Point(X + H, y));
  for (int k = 0; k < 6; ++k) {
    y += 0.6;
    ring.push_back(c.Point(X + H + 0.35, y));
    ring.push_back(c.Point(X + H, y));
  }
  y += 8;
  ring.push_back(c.Point(X + H, y));
  ring.push_back(c.Point(X, y));
  c.Parcel(ring);
}

// A parcel of 1 : 500 with a row of eight teeth of 0.25 m by 0.3 m: one
// callout.
void CalloutTeeth(TCrowd& c, double X, double Y) {
  const double H = 25;
  std::vector<std::string> ring{c.Point(X, Y), c.Point(X + H, Y)};
  double y = Y + 18;
  ring.push_back(c.Point(X + H, y));
  y = TeethRow(c, ring, X + H, y, 8, 0.25, 0.3);
  ring.push_back(c.Point(X + H, y + 18));
  ring.push_back(c.Point(X, y + 18));
  c.Parcel(ring);
}

// A parcel of 150 m by 100 m with 13 notches of 0.5 m along its sides, far
// enough apart to be 13 callouts.
void ThirteenFrames(TCrowd& c, double X, double Y) {
  const double W = 150, H = 100;
  std::vector<std::string> ring{c.Point(X, Y)};
  auto notch = [&](TPt from, TPt along, TPt in) {  // along and in: unit steps
    const double d = 0.5;
    ring.push_back(c.Point(from.y, from.x));
    ring.push_back(c.Point(from.y + in.y * d, from.x + in.x * d));
    ring.push_back(c.Point(from.y + in.y * d + along.y * d, from.x + in.x * d + along.x * d));
    ring.push_back(c.Point(from.y + along.y * d, from.x + along.x * d));
  };
  // West side north, north side east, east side south, south side west;
  // points as (east, north).
  for (double t : {35.0, 70.0}) notch({Y, X + t}, {0, 1}, {1, 0});
  ring.push_back(c.Point(X + H, Y));
  for (double t : {20.0, 50.0, 80.0, 110.0}) notch({Y + t, X + H}, {1, 0}, {0, -1});
  ring.push_back(c.Point(X + H, Y + W));
  for (double t : {25.0, 50.0, 75.0}) notch({Y + W, X + H - t}, {0, -1}, {-1, 0});
  ring.push_back(c.Point(X, Y + W));
  for (double t : {20.0, 55.0, 90.0, 125.0}) notch({Y + W - t, X}, {-1, 0}, {0, 1});
  c.Parcel(ring);
}

// A parcel of 20 m by 28 m (1 : 200) whose east side has twelve notches of
// 0.1 m in a column, the first `first` m from its north-east corner, each
// `apart` m from the next.
void Column(TCrowd& c, double X, double Y, double first, double apart) {
  const double W = 20, H = 28;
  std::vector<std::string> ring{c.Point(X, Y), c.Point(X + H, Y), c.Point(X + H, Y + W)};
  for (int k = 0; k < 12; ++k) {
    const double x = X + H - first - apart * k;
    ring.push_back(c.Point(x, Y + W));
    ring.push_back(c.Point(x, Y + W - 0.1));
    ring.push_back(c.Point(x - 0.1, Y + W - 0.1));
    ring.push_back(c.Point(x - 0.1, Y + W));
  }
  ring.push_back(c.Point(X, Y + W));
  c.Parcel(ring);
}

// The notches 0.9 m apart, printed with callouts that merge only where they
// meet ("B:" 20): each notch is a callout, and the frames stand 4.5 mm
// apart, too close for a number between them.
void NotchColumn(TCrowd& c, double X, double Y) { Column(c, X, Y, 4, 0.9); }

// The notches 1.5 m apart: the frames stand 5 mm apart.
void NotchColumnApart(TCrowd& c, double X, double Y) { Column(c, X, Y, 2, 1.5); }

// A building of 10 m by 12 m (1 : 100) whose south wall has fifteen teeth
// of 0.15 m, 0.21 m apart: each a callout, and the frames stand 0.1 mm
// apart, touching.
void TouchingFrames(TCrowd& c, double X, double Y) {
  std::vector<std::string> ring{c.Point(X, Y), c.Point(X + 10, Y), c.Point(X + 10, Y + 12), c.Point(X, Y + 12)};
  double y = Y + 10;
  for (int k = 0; k < 15; ++k) {
    ring.push_back(c.Point(X, y));
    ring.push_back(c.Point(X - 0.15, y));
    ring.push_back(c.Point(X - 0.15, y - 0.15));
    ring.push_back(c.Point(X, y - 0.15));
    y -= 0.36;
  }
  c.House(ring);
}

// A building of 24 m by 12 m (1 : 200) whose north side is a row of teeth
// 0.8 m long and 0.3 m deep: the short sides make one callout.
void RowInACallout(TCrowd& c, double X, double Y) {
  const double H = 12;
  std::vector<std::string> ring{c.Point(X, Y), c.Point(X + H, Y)};
  double y = Y + 4;
  ring.push_back(c.Point(X + H, y));
  y = TeethRow(c, ring, X + H, y, 10, 0.8, 0.3);
  ring.push_back(c.Point(X + H, Y + 24));
  ring.push_back(c.Point(X, Y + 24));
  c.House(ring);
}

// A parcel of 250 m by 150 m (1 : 2000) whose north side has a row of five
// notches of 1 m, 10.6 m apart: each a callout, and the four sides between
// them in none, so that only the plan can give their lengths.
void NotchRow(TCrowd& c, double X, double Y) {
  const double W = 250, H = 150;
  std::vector<std::string> ring{c.Point(X, Y), c.Point(X + H, Y)};
  for (int k = 0; k < 5; ++k) {
    const double y = Y + 100 + 11.6 * k;
    ring.push_back(c.Point(X + H, y));
    ring.push_back(c.Point(X + H - 1, y));
    ring.push_back(c.Point(X + H - 1, y + 1));
    ring.push_back(c.Point(X + H, y + 1));
  }
  ring.push_back(c.Point(X + H, Y + W));
  ring.push_back(c.Point(X, Y + W));
  c.Parcel(ring);
}

// From (X, y), the ring's last point, east along a north boundary:
// `count` notches (depth < 0) or teeth (depth > 0) 0.6 m wide and 0.6 m
// apart, the `odd`-th of them (k from 0) `oddWidth` wide and followed by a
// gap `oddGap` wide.
void OddRow(TCrowd& c, std::vector<std::string>& ring, double X, double y, int count, double depth, int odd,
            double oddWidth, double oddGap) {
  for (int k = 0; k < count; ++k) {
    const double w = k == odd ? oddWidth : 0.6, gap = k == odd ? oddGap : 0.6;
    for (auto [x, at] : {std::pair{X, y}, {X + depth, y}, {X + depth, y + w}, {X, y + w}})
      ring.push_back(c.Point(x, at));
    y += w + gap;
  }
}

// A parcel of 250 m by 150 m (1 : 2000) whose north side has a row of five
// notches 0.3 m deep, 0.6 m wide and 0.6 m apart, one callout: the third
// notch 0.61 m wide, or the gap after the second 0.61 m.
void OddNotchRow(TCrowd& c, double X, double Y, int odd, double width, double gap) {
  const double W = 250, H = 150;
  std::vector<std::string> ring{c.Point(X, Y), c.Point(X + H, Y)};
  OddRow(c, ring, X + H, Y + 100, 5, -0.3, odd, width, gap);
  ring.push_back(c.Point(X + H, Y + W));
  ring.push_back(c.Point(X, Y + W));
  c.Parcel(ring);
}
void NotchWider(TCrowd& c, double X, double Y) { OddNotchRow(c, X, Y, 2, 0.61, 0.6); }
void NotchGapWider(TCrowd& c, double X, double Y) { OddNotchRow(c, X, Y, 1, 0.6, 0.61); }

// A building of 40 m by 12 m (1 : 500) whose north side, from 10 m on, has
// a row of 0.6 m teeth or notches, one of them 0.61 m wide: one callout.
void OddBuildingRow(TCrowd& c, double X, double Y, int count, double depth, int odd) {
  std::vector<std::string> ring{c.Point(X, Y), c.Point(X + 12, Y)};
  OddRow(c, ring, X + 12, Y + 10, count, depth, odd, 0.61, 0.6);
  ring.push_back(c.Point(X + 12, Y + 40));
  ring.push_back(c.Point(X, Y + 40));
  c.House(ring);
}
// Seven teeth 0.3 m high, the fifth 0.61 m wide.
void TeethWider(TCrowd& c, double X, double Y) { OddBuildingRow(c, X, Y, 7, 0.3, 4); }
// Ten notches 0.3 m deep, the sixth 0.61 m wide.
void TenNotchesWider(TCrowd& c, double X, double Y) { OddBuildingRow(c, X, Y, 10, -0.3, 5); }

// A building of 40 m by 12 m (1 : 500) whose north side, from 10 m on, is a
// saw of ten teeth whose sides repeat every third: 0.30 m out, 0.60 m along
// and 0.54 m back aslant, the sixth tooth 0.61 m along.
void SawWider(TCrowd& c, double X, double Y) {
  std::vector<std::string> ring{c.Point(X, Y), c.Point(X + 12, Y)};
  const double back = 0.449;  // 0.54 m aslant
  double y = Y + 10;
  for (int k = 0; k < 10; ++k) {
    ring.push_back(c.Point(X + 12, y));
    ring.push_back(c.Point(X + 12.3, y));
    y += k == 5 ? 0.61 : 0.6;
    ring.push_back(c.Point(X + 12.3, y));
    y += back;
  }
  ring.push_back(c.Point(X + 12, Y + 40));
  ring.push_back(c.Point(X, Y + 40));
  c.House(ring);
}

// A parcel of 20 m by 28 m (1 : 200) whose east side has twelve jogs of
// 0.1 m, west and east by turns, 1 m apart: each a callout (printed with
// "B:" 20), the frames 2 mm high, 5 mm apart from one to the next.
void Jogs(TCrowd& c, double X, double Y) {
  const double W = 20, H = 28;
  std::vector<std::string> ring{c.Point(X, Y), c.Point(X + H, Y), c.Point(X + H, Y + W)};
  double east = Y + W;
  for (int k = 0; k < 12; ++k) {
    const double x = X + H - 4 - k;
    ring.push_back(c.Point(x, east));
    east += k % 2 ? 0.1 : -0.1;
    ring.push_back(c.Point(x, east));
  }
  ring.push_back(c.Point(X, east));
  c.Parcel(ring);
}

// A building of 10 m by 12 m (1 : 100) whose north wall has fifteen teeth
// of 0.15 m, 0.21 m apart: each a callout, the frames touching.
void TouchingNorth(TCrowd& c, double X, double Y) {
  std::vector<std::string> ring{c.Point(X, Y), c.Point(X + 10, Y)};
  double y = Y + 2;
  for (int k = 0; k < 15; ++k) {
    ring.push_back(c.Point(X + 10, y));
    ring.push_back(c.Point(X + 10.15, y));
    ring.push_back(c.Point(X + 10.15, y + 0.15));
    ring.push_back(c.Point(X + 10, y + 0.15));
    y += 0.36;
  }
  ring.push_back(c.Point(X + 10, Y + 12));
  ring.push_back(c.Point(X, Y + 12));
  c.House(ring);
}

// A building of 10 m by 12 m (1 : 100) whose south wall has a row of nine
// teeth of 0.15 m, 0.21 m apart (the frames touching), ending at its
// south-west corner, and whose west wall has a column of six such teeth
// 0.85 m apart (the frames 5 mm apart).
void RowBesideColumn(TCrowd& c, double X, double Y) {
  std::vector<std::string> ring{c.Point(X, Y)};
  for (int k = 0; k < 6; ++k) {
    const double x = X + 1 + 0.85 * k;
    ring.push_back(c.Point(x, Y));
    ring.push_back(c.Point(x, Y - 0.15));
    ring.push_back(c.Point(x + 0.15, Y - 0.15));
    ring.push_back(c.Point(x + 0.15, Y));
  }
  ring.push_back(c.Point(X + 10, Y));
  ring.push_back(c.Point(X + 10, Y + 12));
  ring.push_back(c.Point(X, Y + 12));
  double y = Y + 1 + 9 * 0.36;
  for (int k = 0; k < 9; ++k) {
    ring.push_back(c.Point(X, y));
    ring.push_back(c.Point(X - 0.15, y));
    ring.push_back(c.Point(X - 0.15, y - 0.15));
    ring.push_back(c.Point(X, y - 0.15));
    y -= 0.36;
  }
  c.House(ring);
}

// A parcel of 250 m by 150 m (1 : 2000) whose east side has four square
// notches of `size` m in a column, each a callout, with sides of 10.90,
// 12.10 and 13.70 m between them that only the plan can give.
void NotchColumnSides(TCrowd& c, double X, double Y, double size) {
  const double W = 250, H = 150;
  std::vector<std::string> ring{c.Point(X, Y), c.Point(X + H, Y), c.Point(X + H, Y + W)};
  double x = X + H - 60;
  for (double apart : {10.9, 12.1, 13.7, 0.0}) {
    ring.push_back(c.Point(x, Y + W));
    ring.push_back(c.Point(x, Y + W - size));
    ring.push_back(c.Point(x - size, Y + W - size));
    ring.push_back(c.Point(x - size, Y + W));
    x -= size + apart;
  }
  ring.push_back(c.Point(X, Y + W));
  c.Parcel(ring);
}
void NotchColumnFar(TCrowd& c, double X, double Y) { NotchColumnSides(c, X, Y, 1); }
// Notches of 3 m, the frames 3.5 mm high; turned, a row along a side.
void NotchRowFar(TCrowd& c, double X, double Y) { NotchColumnSides(c, X, Y, 3); }

// A parcel of 150 m by 100 m (1 : 1000) whose north side has notches of
// 1 m, each a callout, the third and fourth with a side of 7.50 m between
// them.
void SevenFifty(TCrowd& c, double X, double Y) {
  const double W = 150, H = 100;
  std::vector<std::string> ring{c.Point(X, Y), c.Point(X + H, Y)};
  for (double y : {20.0, 45.0, 70.0, 78.5, 105.0}) {
    ring.push_back(c.Point(X + H, Y + y));
    ring.push_back(c.Point(X + H - 1, Y + y));
    ring.push_back(c.Point(X + H - 1, Y + y + 1));
    ring.push_back(c.Point(X + H, Y + y + 1));
  }
  ring.push_back(c.Point(X + H, Y + W));
  ring.push_back(c.Point(X, Y + W));
  c.Parcel(ring);
}

// A parcel of 300 boundary marks on a circle of 40 m: every side is short
// and the whole ring is one callout inside one frame.
void Circle(TCrowd& c, double X, double Y) {
  std::vector<std::string> ring;
  for (int k = 0; k < 300; ++k) {
    const double t = 2 * kPi * k / 300;
    ring.push_back(c.Point(X + 40 * std::cos(t), Y + 40 * std::sin(t)));
  }
  c.Parcel(ring);
}

std::vector<TRow> ReadRows(const std::string& file) {
  std::vector<TRow> rows;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream s(line);
    std::string part;
    while (std::getline(s, part, '\t')) f.push_back(part);
    if ((f.size() != 6 && f.size() != 8 && f.size() != 10) || f[0] == "work") continue;
    TRow r;
    r.work = f[0];
    r.kind = f[1];
    r.page = f[2];
    r.named = std::atoi(f[3].c_str());
    r.crossed = std::atoi(f[4].c_str());
    r.legsOff = f[5] == "-" ? -1 : std::atoi(f[5].c_str());
    if (f.size() == 8) {
      r.leadersCrossing = std::atoi(f[6].c_str());
      r.nearer = std::atoi(f[7].c_str());
    }
    if (f.size() == 10) {
      r.lengths = f[8] == "-" ? -1 : std::atoi(f[8].c_str());
      r.unnumbered = std::atoi(f[9].c_str());
    }
    rows.push_back(r);
  }
  return rows;
}

// The five counts of a work: names and lengths the pages give (each page
// counts what it shows), corners named and sides given on no page, and the
// callouts' frames without their number.
struct TWorkSums {
  int names = 0, lengths = 0, unnamed = 0, unlengthed = 0, unnumbered = 0;
};

std::map<std::string, TWorkSums> SumsByWork(const std::vector<TRow>& rows) {
  std::map<std::string, TWorkSums> sums;
  for (const TRow& r : rows) {
    TWorkSums& s = sums[r.work];
    if (r.kind == "on no page") {
      (r.page == "corners" ? s.unnamed : s.unlengthed) += r.named;
      continue;
    }
    if (r.page == "legs") continue;
    s.names += r.named;
    s.lengths += std::max(0, r.lengths);
    s.unnumbered += r.unnumbered;
  }
  return sums;
}

int Report(const std::vector<TRow>& rows, const std::string& against) {
  std::printf("work\tkind\tpage\tnamed\tcrossed\tlegs off\tleaders crossing\tnearer another\tlengths\tunnumbered\n");
  for (const TRow& r : rows)
    std::printf("%s\t%s\t%s\t%d\t%d\t%s\t%d\t%d\t%s\t%d\n", r.work.c_str(), r.kind.c_str(), r.page.c_str(), r.named,
                r.crossed, r.legsOff < 0 ? "-" : std::to_string(r.legsOff).c_str(), r.leadersCrossing, r.nearer,
                r.lengths < 0 ? "-" : std::to_string(r.lengths).c_str(), r.unnumbered);
  std::map<std::pair<std::string, std::string>, std::array<int, 7>> sums;
  for (const TRow& r : rows) {
    if (r.kind == "on no page") continue;
    auto& s = sums[{r.work, r.kind}];
    s[0] += r.page != "legs";
    s[1] += r.named;
    s[2] += r.crossed;
    if (r.legsOff >= 0) s[3] += r.legsOff + 1;
    s[4] += r.leadersCrossing;
    s[5] += r.nearer;
    s[6] += std::max(0, r.lengths);
  }
  std::fprintf(stderr, "%-10s %-18s %5s %7s %7s %8s %9s %9s %8s\n", "work", "kind", "pages", "named", "lengths",
               "crossed", "legs off", "leaders x", "nearer");
  for (const auto& [k, s] : sums)
    std::fprintf(stderr, "%-10s %-18s %5d %7d %7d %8d %9s %9d %8d\n", k.first.c_str(), k.second.c_str(), s[0], s[1],
                 s[6], s[2], s[3] ? std::to_string(s[3] - 1).c_str() : "-", s[4], s[5]);
  const std::map<std::string, TWorkSums> works = SumsByWork(rows);
  std::fprintf(stderr, "%-10s %7s %8s %9s %11s %11s\n", "work", "names", "lengths", "unnamed", "no length",
               "unnumbered");
  for (const auto& [w, s] : works)
    std::fprintf(stderr, "%-10s %7d %8d %9d %11d %11d\n", w.c_str(), s.names, s.lengths, s.unnamed, s.unlengthed,
                 s.unnumbered);
  if (against.empty()) return 0;
  int worse = 0;
  const std::vector<TRow> earlier = ReadRows(against);
  std::map<std::string, TRow> before;
  for (const TRow& r : earlier) before[r.Key()] = r;
  for (const TRow& r : rows) {
    // No leader may cross a word, a sign or another leader, nor end nearer
    // another corner than its own, whatever an earlier run did.
    if (r.leadersCrossing > 0 || r.nearer > 0) {
      ++worse;
      std::fprintf(stderr, "wrong: %s: leaders crossing %d, labels nearer another corner %d\n", r.Key().c_str(),
                   r.leadersCrossing, r.nearer);
    }
    auto it = before.find(r.Key());
    if (it == before.end() || r.kind == "on no page") continue;
    const TRow& b = it->second;
    if (r.crossed > b.crossed || (b.legsOff >= 0 && r.legsOff > b.legsOff)) {
      ++worse;
      std::fprintf(stderr, "worse: %s: lines through words %d (was %d), legs off %d (was %d)\n", r.Key().c_str(),
                   r.crossed, b.crossed, r.legsOff, b.legsOff);
    }
  }
  // A work leaves no more corners unnamed, sides without their length or
  // callouts without their number than before. A page may give up a name or
  // a length that another page of the work gives, but only for another label:
  // the names, lengths and numbered frames of the work together are no fewer.
  const std::map<std::string, TWorkSums> was = SumsByWork(earlier);
  for (const auto& [w, s] : works) {
    auto it = was.find(w);
    if (it == was.end()) continue;
    const TWorkSums& b = it->second;
    if (s.names + s.lengths - s.unnumbered < b.names + b.lengths - b.unnumbered || s.unnamed > b.unnamed ||
        s.unlengthed > b.unlengthed || s.unnumbered > b.unnumbered) {
      ++worse;
      std::fprintf(stderr,
                   "worse: %s: names %d (was %d), lengths %d (was %d), corners on no page %d (was %d), sides on no "
                   "page %d (was %d), callouts without their number %d (was %d)\n",
                   w.c_str(), s.names, b.names, s.lengths, b.lengths, s.unnamed, b.unnamed, s.unlengthed,
                   b.unlengthed, s.unnumbered, b.unnumbered);
    }
  }
  return worse ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sample, pdf, against;
  // The crowded works to read, all when DRAWING_CHECK_ONLY names none (the
  // program reads the command line's words as its own).
  std::set<std::string> only;
  if (const char* list = std::getenv("DRAWING_CHECK_ONLY")) {
    std::stringstream words(list);
    for (std::string w; std::getline(words, w, ',');) only.insert(w);
  }
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--pdf" && i + 1 < argc) pdf = argv[++i];
    else if (a == "--against" && i + 1 < argc) against = argv[++i];
    else sample = a;
  }
  if (sample.empty()) {
    std::fprintf(stderr, "drawing_check <sample.jrn> [--pdf FOLDER] [--against TABLE]\n");
    return 2;
  }
  // Without a folder the PDF files go to a temporary one, removed at the end.
  std::error_code error;
  const bool temporary = pdf.empty();
  if (temporary) {
    const fs::path t = fs::temp_directory_path(error) / ("drawing_check-" + std::to_string(getpid()));
    pdf = t.string();
  }
  fs::create_directories(pdf, error);
  struct TRemove {
    bool on;
    std::string folder;
    ~TRemove() {
      std::error_code e;
      if (on) fs::remove_all(folder, e);
    }
  } remove{temporary, pdf};
  return RunOnWork("drawing_check", sample, true, [&](TOvMDIClient& client) {
    TWork* work = WorkOf(client);
    if (!work) return 1;
    TCheck check(client, *work, pdf);
    check.Survey("sample");
    for (size_t k = 0; k < work->Objects.Items.size(); ++k) check.Object("sample", *work->Objects.Items[k]);
    std::vector<std::string> works{"sample"};
    const struct {
      const char* work;
      const char* prefix;
      void (*make)(TCrowd&, double, double);
      int margin = 50;
      int turn = 0;
    } crowds[] = {{"comb", "Г", Comb},          {"staircase", "Л", Staircase}, {"arcs", "Д", InwardArcs},
                  {"buildings", "З", Buildings}, {"marks", "М", Marks},     {"zigzag", "Ж", ZigZag},
                  {"teeth", "Т", Teeth},        {"boundary", "Н", LongSides}, {"sides", "С", SidesBesideTeeth},
                  {"saw", "Ю", Saw},            {"cell", "Я", CalloutTeeth}, {"frames", "Ф", ThirteenFrames},
                  {"row", "Ш", RowInACallout}, {"circle", "Ц", Circle},     {"column", "Щ", NotchColumn, 20},
                  {"column5", "Э", NotchColumnApart, 20}, {"touching", "Ъ", TouchingFrames},
                  {"notches", "Ь", NotchRow},       {"notch61", "А", NotchWider},
                  {"notchgap61", "Б", NotchGapWider}, {"teeth61", "В", TeethWider},
                  {"jogs", "Е", Jogs, 20},          {"touching15", "И", TouchingNorth},
                  {"rowcolumn", "К", RowBesideColumn, 50, 2}, {"column2000", "О", NotchColumnFar},
                  {"notches61", "Ч", TenNotchesWider, 50, 3}, {"saw61", "Р", SawWider, 50, 3},
                  {"side750", "У", SevenFifty, 50, 1},
                  {"row2000", "Х", NotchRowFar, 50, 3}};
    // Each work stands where it stands in the whole list, also when only
    // some are drawn: a turned work's corners are rounded to the centimetre
    // where they fall, and so its sides and angles depend on the place.
    double X = 20000;
    for (const auto& w : crowds) {
      X += 2000;
      if (!only.empty() && !only.count(w.work)) continue;
      TCrowd c(*work, w.prefix);
      c.turn = w.turn;
      c.ox = X - 2000 + 100;
      c.oy = 20100;
      w.make(c, X - 2000, 20000);
      c.object->Compute();
      check.margin = w.margin;
      check.Object(w.work, *c.object);
      works.push_back(w.work);
    }
    // The plan of the whole base, the crowded works' contours on it.
    std::set<std::string> all;
    for (int i = 0; i < work->Base.Count; ++i) all.insert(work->Base.Points[i].Name);
    if (only.empty()) check.Plan("crowds", all);
    for (const std::string& w : works) {
      check.rows.push_back({w, "on no page", "corners", check.Unnamed(w), 0, -1, 0, 0, -1, 0});
      check.rows.push_back({w, "on no page", "sides", check.Unlengthed(w), 0, -1, 0, 0, -1, 0});
    }
    const int worse = Report(check.rows, against);
    return check.failed ? 1 : worse;
  });
}
