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

std::string Sheet(TCHBase& c, int index, TPrintFrame& frame, TGoodTextDC& dc, int flags, TSheet kind) {
  const std::string caption = kind == TSheet::Abris ? HouseCaption(index) : CatalogCaption(index);
  if (!c.LoadCoordinates()) return CannotPrint(c, caption, frame);
  std::vector<double> X, Y;
  Coordinates(c, X, Y);
  const size_t n = X.size();
  const TBox b = BoxOf(X, Y);
  const int scale = SheetScale(std::max(b.maxX - b.minX, b.maxY - b.minY), kind != TSheet::Abris);
  if (!scale) {
    c.ClearCoordinates();
    return CannotPrint(c, caption, "участок слишком велик", frame);
  }
  const int top = kind == TSheet::Abris ? 300 : 500;
  if (!dc.Init(1600, 1600, 250, top, b.maxX, b.maxY, b.minX, b.minY, scale * 0.0001)) {
    c.ClearCoordinates();
    return CannotPrint(c, caption, "контур не помещается на лист", frame);
  }
  dc.StartPage();
  dc.SetMapMode(MM_LOMETRIC);
  const int lower = HeaderOverflow(c, dc);
  if (lower > 0) dc.Init(1600, 1600, 250, top + lower, b.maxX, b.maxY, b.minX, b.minY, scale * 0.0001);
  dc.SelectObject(SmallFont());
  if (kind != TSheet::Scheme && (flags & sfGrid)) GridCrosses(dc, b, scale);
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

  // The corners and sides that a callout shows again.
  std::vector<bool> cornerInCallout(n, false), sideInCallout(n, false);
  for (int g = 1; notes && g <= notes->GroupCount(); ++g) {
    const std::vector<THousePoint*>& e = notes->Group(g).Items;
    for (size_t i = 0; i < e.size(); ++i) {
      if (!e[i]) continue;
      const size_t k = size_t(e[i] - table.data());
      cornerInCallout[k] = true;
      if (i + 1 < e.size() && e[i + 1] && size_t(e[i + 1] - table.data()) == (k + 1) % n) sideInCallout[k] = true;
    }
  }

  // The labels and the frames' numbers go by the best of several ways (see
  // the cases below), each tried on the device first. Names carry the tag
  // k + 1, lengths -(k + 1).
  char text[256];
  const int which = kind == TSheet::Scheme ? sfNumbers : flags & (sfNumbers | sfAngles);
  const bool lengths = kind != TSheet::Scheme && (flags & sfDistances);
  std::vector<bool> named(n, false), given(n, false);
  // Each corner's name and each side's length, the same in every way.
  std::vector<std::string> nameText(n), lengthText(n);
  for (size_t k = 0; k < n; ++k) {
    const std::string number = PlainNumber(c.Points[k]);
    const std::string angle = which & sfAngles ? TAngle(TurnAngle(X, Y, k)).AsString() : std::string();
    if (which == sfNumbers)
      std::snprintf(text, sizeof text, "%s", number.c_str());
    else if (which == sfAngles)
      std::snprintf(text, sizeof text, "%s", angle.c_str());
    else
      std::snprintf(text, sizeof text, "%s     %s", number.c_str(), angle.c_str());
    nameText[k] = text;
    const size_t next = k + 1 == n ? 0 : k + 1;
    if (lengths) lengthText[k] = TLinear(Rasst(X[k], Y[k], X[next], Y[next])).AsString();
  }
  // The sides of 5 m or more from one callout's corner to another's that
  // no callout shows and whose length, as text, is wider than the room
  // between the two frames (each 1 mm off its corners): only this page can
  // give their lengths, and it has little room for them.
  std::vector<bool> betweenFrames(n, false);
  for (size_t k = 0; lengths && k < n; ++k) {
    const size_t next = k + 1 == n ? 0 : k + 1;
    if (sideInCallout[k] || !cornerInCallout[k] || !cornerInCallout[next] ||
        Rasst(X[k], Y[k], X[next], Y[next]) < 5)
      continue;
    const TPoint from = dc.ToDevice(X[k], Y[k]), to = dc.ToDevice(X[next], Y[next]);
    betweenFrames[k] =
        std::hypot(double(from.x) - to.x, double(from.y) - to.y) - 2 * 10 < dc.TextSize(lengthText[k].c_str()).cx;
  }
  auto name = [&](size_t k) {
    if (!which || named[k]) return;
    dc.LabelTag = int(k) + 1;
    named[k] = dc.TextNearPoint(X[k], Y[k], nameText[k].c_str()) != 0;
  };
  // At the side's middle (on a leader from there when it has no room), or
  // along the whole side, with a leader only when `leader`.
  enum TAlong { kMiddle, kSide, kSideLeader };
  auto length = [&](size_t k, TAlong along) {
    if (!lengths || given[k]) return;
    const size_t next = k + 1 == n ? 0 : k + 1;
    const std::string& d = lengthText[k];
    dc.LabelTag = -int(k) - 1;
    given[k] = (along == kMiddle ? dc.TextBetweenPoint(X[k], Y[k], X[next], Y[next], d.c_str(), 0)
                                 : dc.TextAlongSide(X[k], Y[k], X[next], Y[next], d.c_str(), along == kSideLeader)) != 0;
  };
  // The frames' numbers never wait: each has its place, or none, at once.
  int numbered = 0;
  auto waiting = [&] {
    std::vector<int> placed;
    dc.PlaceWaitingLabels(&placed);
    for (int t : placed) (t > 0 ? named[size_t(t - 1)] : given[size_t(-t - 1)]) = true;
  };
  auto numbers = [&] {
    if (!notes) return;
    numbered += notes->NumberFrames(dc);
    waiting();
  };
  auto names = [&](bool again) {
    for (size_t k = 0; k < n; ++k)
      if (cornerInCallout[k] == again) name(k);
    waiting();
  };
  auto sideLengths = [&](bool again, TAlong along) {
    for (size_t k = 0; k < n; ++k)
      if (sideInCallout[k] == again) length(k, along);
    waiting();
  };
  const bool anyBetween = std::find(betweenFrames.begin(), betweenFrames.end(), true) != betweenFrames.end();
  auto lengthsBetweenFrames = [&](TAlong along) {
    if (!anyBetween) return;
    for (size_t k = 0; k < n; ++k)
      if (betweenFrames[k]) length(k, along);
    waiting();
  };
  auto allLengths = [&](TAlong along) {
    for (size_t k = 0; k < n; ++k) length(k, along);
    waiting();
  };
  auto counted = [&](int way) {
    TLabelCount count;
    count.wanted = (notes ? notes->GroupCount() : 0) + (which ? int(n) : 0) + (lengths ? int(n) : 0);
    count.numbers = numbered;
    for (size_t k = 0; k < n; ++k) {
      count.names += named[k];
      count.lengths += given[k];
      count.ownNames += named[k] && !cornerInCallout[k];
      count.ownLengths += given[k] && !sideInCallout[k];
      if (named[k]) count.placed.push_back(int(k) + 1);
      if (given[k]) count.placed.push_back(-int(k) - 1);
    }
    // The lengths between frames as the page gives them: after the ways
    // that search no whole sides in a trial, the page searches them for
    // those left.
    if ((way < 2 || way == 8) && dc.InTrial()) {
      lengthsBetweenFrames(kSide);
      lengthsBetweenFrames(kSideLeader);
    }
    for (size_t k = 0; k < n; ++k) count.between += given[k] && betweenFrames[k];
    return count;
  };
  // A trial of way 8 with no label first is way 2's with nothing put first
  // until its whole sides are searched: what that gave then (not where
  // way 8 searches the lengths between frames at its end).
  std::optional<TLabelCount> eighth;
  PlaceTheBestWay(dc, 10, [&](int way, const std::vector<int>& first) {
    if (way == 8 && first.empty() && dc.InTrial() && eighth) return *eighth;
    named.assign(n, false);
    given.assign(n, false);
    numbered = 0;
    // The frames' numbers come first, as a frame without its number matches
    // no callout; but for the first way after the names, and for way 7
    // after the lengths between frames that have room along their sides
    // (those that have not take a leader after the labels put first).
    if (way == 7) lengthsBetweenFrames(kSide);
    if (way != 0) numbers();
    for (int t : first) {
      if (t > 0) name(size_t(t - 1));
      else length(size_t(-t - 1), kSide);
    }
    if (way == 7) lengthsBetweenFrames(kSideLeader);
    switch (way) {
      case 0:  // names first, lengths at their middles; the other ways
      case 2:  // number the frames before any label, and from way 2 on (but
      case 8:  // way 8) search the lengths left along their whole sides after
        for (size_t k = 0; k < n; ++k) name(k);
        waiting();
        if (way == 0) numbers();
        allLengths(kMiddle);
        if (way == 2 && first.empty() && dc.InTrial() && !anyBetween) eighth = counted(way);
        break;
      case 1:  // a name, then its side's length
      case 3:
        for (size_t k = 0; k < n; ++k) {
          name(k);
          length(k, kMiddle);
        }
        waiting();
        break;
      case 4:  // a length along its side, then the next corner's name
        for (size_t k = 0; k < n; ++k) {
          length(k, kSide);
          name(k + 1 == n ? 0 : k + 1);
        }
        waiting();
        break;
      case 5:  // what only this page gives first
        names(false);
        sideLengths(false, kSide);
        names(true);
        sideLengths(true, kSide);
        break;
      case 6:  // a name, then its side's length along the side
        for (size_t k = 0; k < n; ++k) {
          name(k);
          length(k, kSide);
        }
        waiting();
        break;
      case 7:  // the names that find a place near their corners, then the
               // lengths along their sides, then the names that had to wait
               // (the lengths between frames before all, see above)
        for (size_t k = 0; k < n; ++k) name(k);
        for (size_t k = 0; k < n; ++k) length(k, kSide);
        waiting();
        break;
      case 9:  // the lengths beside their sides (no leader), then the names
        allLengths(kSide);
        names(false);
        names(true);
        break;
      default:
        break;
    }
    // From way 2 on (but way 8), and on the page after any way, the
    // lengths left search their whole sides: on the page this only adds
    // lengths where there is room, and takes no label's place.
    if ((way >= 2 && way != 8) || !dc.InTrial()) {
      allLengths(kSide);
      allLengths(kSideLeader);
    }
    return counted(way);
  });
  dc.LabelTag = 0;
  for (size_t k = 0; k < table.size(); ++k) {
    table[k].NameOnPlan = named[k];
    table[k].LengthOnPlan = given[k];
  }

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
  y = -2100 - lower;
  dc.SelectObject(MainFont());
  if (kind != TSheet::Scheme) {
    std::snprintf(text, sizeof text, "Масштаб 1 : %d", scale);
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

  dc.EndPage();
  for (int page = 1; notes && notes->GroupCount() > 0; ++page) {
    dc.StartPage();
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(SmallFont());
    const int done = notes->Paint(dc, flags, pointers.data(), int(n));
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
