// Contours without the window layer's windows: the table and its texts
// through a recording item window, the records of every version, the plan
// and sheet drawings on the recording device context, and the DXF labels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "contour.h"
#include "contouritems.h"
#include "datatable.h"
#include "gdi.h"
#include "messages.h"
#include "pstream.h"
#include "qtfixture.h"
#include "scripted.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

struct TestHost : TContourHost {
  TDataTable base;
  std::vector<std::string> status;
  int repaints = 0;
  std::string dir;
  TDataTable* Base() override { return &base; }
  void SetStatusText(const char* text) override { status.push_back(text); }
  std::string ClassifierDir() override { return dir; }
  bool HasPlan() override { return true; }
  void RepaintPlan() override { ++repaints; }
};

// The least land object: its two lists and the lines of its window.
struct Owner : TContourOwner {
  TestHost host;
  std::map<int, std::vector<std::string>> lines;
  Owner() { Host = &host; }
  ~Owner() override {
    for (THouse* h : Houses) delete h;
    for (TCatalog* c : Catalogs) delete c;
  }
  void AppendListLine(int list, const std::string& text) override { lines[list].push_back(text); }
  void RemoveLastListLine(int list) override { lines[list].pop_back(); }
  void Add(const char* name, double x, double y, int kind = pkSource) { host.base.AddPoint(name, x, y, kind); }
};

// An open window as the item sees it: the cells it was given.
struct Cells : TItemWindow {
  std::map<std::pair<int, int>, std::string> cell;
  int cursorRow = -1;
  void GetPlacement(int& x, int& y, int& w, int& h) const override { x = y = w = h = 0; }
  void SetPlacement(int, int, int, int) override {}
  void ShowNormal() override {}
  void SetCaption(const char*) override {}
  void Close() override {}
  void SetData(int c, int r, const char* t) override { cell[{c, r}] = t; }
  void SetCurPos(int, int r) override { cursorRow = r; }
  std::string At(int c, int r) const {
    auto it = cell.find({c, r});
    return it == cell.end() ? "<none>" : it->second;
  }
};

std::string Angle(double a) { return TAngle(a).AsString(); }

// ------------------------------------------------------------ the cells

// Coordinates copied from a row that is deleted afterwards, pasted into the
// row of a point the base lacks: they go to that point as typed ones do, and
// it enters the base with both.
TEST(ContourCells, CoordinatesCopiedFromARowDeletedSincePasteIntoTheBase) {
  Owner o;
  o.Add("1", 100, 200, pkUser);
  TCatalog c(nullptr, 0, &o, 0);
  c.Points = {"1", "N"};
  TTabulaValue x, y;
  ASSERT_TRUE(c.CopiedValue(4, 0, "100.00", x));
  ASSERT_TRUE(c.CopiedValue(5, 0, "200.00", y));
  c.DeleteRow(0);
  ASSERT_EQ(c.Points, std::vector<std::string>{"N"});
  ASSERT_TRUE(c.PutCellValue(4, 0, x));
  EXPECT_LT(o.host.base.FindPoint("N"), 0);
  ASSERT_TRUE(c.PutCellValue(5, 0, y));
  const int n = o.host.base.FindPoint("N");
  ASSERT_GE(n, 0);
  EXPECT_EQ(o.host.base.Points[n].X, 100.0);
  EXPECT_EQ(o.host.base.Points[n].Y, 200.0);
  EXPECT_EQ(o.host.base.Points[n].Kind, pkUser);
}

// A coordinate typed for K (made, or moved from 10 to 11), then the point
// changed meanwhile or not, then the undo and the redo of that typing, as
// the grid runs them: each decides from the point as it is then and from
// the two states the typing kept. Where the undo (redo) takes it from, the
// point goes (a user's point after the base's question); where it takes it
// to, nothing moves; anywhere else one question names the point now and
// where it goes, each coordinate to the decimal where the two differ, and
// Нет leaves it, said. Whatever the answer, the redo is the typing's again.
TEST(ContourUndo, EachUndoAndRedoDecidesFromThePointAsItIsNow) {
  using TState = std::string;  // "x y kind", or "none"
  const std::string changed = "Точка K изменена после этого шага: сейчас ";
  // A redo names a point its undo left as left by the undo, not changed
  // since.
  const std::string leftByUndo = "Точка K оставлена отменой этого шага: сейчас ";
  const std::string left = "Точка K оставлена как есть: она изменена после этого шага";
  const std::string leftAgain = "Точка K оставлена как есть, как и при отмене этого шага";
  const auto moveTo = [](double x, int kind) {
    return [x, kind](TDataTable& b, ScriptedAnswerer& u) {
      if (kind == pkUser) u.Answer(ModalKind::MessageBox, IDYES);
      if (kind == pkUser) b.AddPoint("K", x, 20, kind);
      else b.PutAsHeld("K", x, 20, kind);
    };
  };
  const struct {
    const char* what;
    bool made;  // K made by the typing, else moved from (10, 20)
    std::function<void(TDataTable&, ScriptedAnswerer&)> meanwhile;
    std::vector<int> undoAnswers;  // every question of the undo, answered in turn
    std::string question;          // the undo's question of a point changed, "" for none
    TState undone;                 // K after the undo
    std::string said;              // what the undo said it left
    std::vector<int> redoAnswers;
    std::string redoQuestion;
    TState redone;  // K after the redo
    std::string redoSaid;
  } cases[] = {
      {"as the step left it: back, after the base's question", false, nullptr, {IDYES}, "", "10.00 20.00 3", "",
       {IDYES}, "", "11.00 20.00 3", ""},
      {"as the step left it, the base's question answered Нет: left, and the redo finds nothing to move, said",
       false, nullptr, {IDNO}, "", "11.00 20.00 3", "Точка K оставлена как есть", {}, "", "11.00 20.00 3",
       "Повтор этого шага не двигал точку K: она уже стоит, как после него"},
      {"moved since, Да: back, and the redo gives the typing's point", false, moveTo(12, pkUser), {IDYES},
       "X\u00A012.00,\u00A0Y\u00A020.00.\r\nВернуть X\u00A010.00,\u00A0Y\u00A020.00?", "10.00 20.00 3", "", {IDYES}, "", "11.00 20.00 3", ""},
      {"moved since, Нет: left and said; the redo asks of it, naming the typing's point", false, moveTo(12, pkUser),
       {IDNO}, "X\u00A012.00,\u00A0Y\u00A020.00.\r\nВернуть X\u00A010.00,\u00A0Y\u00A020.00?", "12.00 20.00 3", left, {IDYES},
       "X\u00A012.00,\u00A0Y\u00A020.00.\r\nВернуть X\u00A011.00,\u00A0Y\u00A020.00?", "11.00 20.00 3", ""},
      {"moved since, Нет, and the redo's question answered Нет", false, moveTo(12, pkUser), {IDNO},
       "X\u00A012.00,\u00A0Y\u00A020.00.\r\nВернуть X\u00A010.00,\u00A0Y\u00A020.00?", "12.00 20.00 3", left, {IDNO},
       "X\u00A012.00,\u00A0Y\u00A020.00.\r\nВернуть X\u00A011.00,\u00A0Y\u00A020.00?", "12.00 20.00 3", leftAgain},
      {"deleted since, Да: back with its kind", false, [](TDataTable& b, ScriptedAnswerer&) { b.DeletePoint("K"); },
       {IDYES}, "точки нет в базе.\r\nВернуть X\u00A010.00,\u00A0Y\u00A020.00?", "10.00 20.00 3", "", {IDYES}, "",
       "11.00 20.00 3", ""},
      {"made computed since, Да", false, moveTo(11, pkControl), {IDYES},
       "X\u00A011.00,\u00A0Y\u00A020.00 (вычисленная).\r\nВернуть X\u00A010.00,\u00A0Y\u00A020.00?", "10.00 20.00 3", "", {IDYES}, "",
       "11.00 20.00 3", ""},
      {"adjusted a fraction of a millimetre off: both named to the decimal where they differ", false,
       moveTo(10.0016, pkControl), {IDYES}, "X\u00A010.002,\u00A0Y\u00A020.00 (вычисленная).\r\nВернуть X\u00A010.000,\u00A0Y\u00A020.00?",
       "10.00 20.00 3", "", {IDYES}, "", "11.00 20.00 3", ""},
      {"already as the step found it: nothing asked, the step undone all the same, said", false, moveTo(10, pkUser),
       {}, "", "10.00 20.00 3", "Отмена этого шага не двигала точку K: она уже стоит, как до него", {IDYES}, "",
       "11.00 20.00 3", ""},
      {"made, as the step left it: it leaves", true, nullptr, {}, "", "none", "", {}, "", "11.00 20.00 3", ""},
      {"made, moved since, Да: it leaves, and the redo makes it again", true, moveTo(12, pkSource), {IDYES},
       "X\u00A012.00,\u00A0Y\u00A020.00 (исходная).\r\nВернуть как было: точки нет в базе?", "none", "", {}, "", "11.00 20.00 3",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Owner o;
    TDataTable& base = o.host.base;
    if (!c.made) o.Add("K", 10, 20, pkUser);
    TCatalog parcel(nullptr, 0, &o, 0);
    parcel.Points = {"K"};
    auto state = [&]() -> TState {
      const int at = base.FindPoint("K");
      if (at < 0) return "none";
      const TDataPoint& p = base.Points[at];
      return FormatText("%.2f %.2f %d", p.X, p.Y, int(p.Kind));
    };
    ScriptedAnswerer user;
    // The typing.
    TTabulaValue typed;
    ASSERT_TRUE(parcel.CellValue(4, 0, "", typed));
    if (!c.made) user.Answer(ModalKind::MessageBox, IDYES);
    parcel.CoordinateTyped(4, 0, "11", "20");
    ASSERT_TRUE(parcel.StepDone(4, 0));
    ASSERT_EQ(state(), "11.00 20.00 3");
    if (c.meanwhile) c.meanwhile(base, user);
    ASSERT_EQ(user.Pending(), 0u);
    // An undo or redo as the grid runs it: the cell's value taken for the
    // other stack, then the record's put back.
    struct TRun {
      std::string said;
      std::vector<std::string> asked;
    };
    auto run = [&](const TTabulaValue& record, const std::vector<int>& answers, TTabulaValue& inverse) {
      for (int a : answers) user.Answer(ModalKind::MessageBox, a);
      const size_t before = user.Asked().size(), told = o.host.status.size();
      TRun r;
      parcel.StepBegins();
      EXPECT_TRUE(parcel.CellValue(4, 0, "", inverse));
      parcel.PutCellValue(4, 0, record, true);
      parcel.StepEnds();
      if (o.host.status.size() > told) r.said = o.host.status.back();
      EXPECT_EQ(user.Pending(), 0u);
      for (size_t q = before; q < user.Asked().size(); ++q) r.asked.push_back(user.Asked()[q].text);
      return r;
    };
    auto question = [](const TRun& r, const std::string& head) {
      for (const std::string& q : r.asked)
        if (q.compare(0, head.size(), head) == 0) return q.substr(head.size());
      return std::string();
    };
    TTabulaValue redo, again, last;
    const TRun undone = run(typed, c.undoAnswers, redo);
    EXPECT_EQ(state(), c.undone);
    EXPECT_EQ(undone.said, c.said);
    EXPECT_EQ(question(undone, changed), c.question);
    EXPECT_EQ(undone.asked.size(), c.undoAnswers.size());
    const TRun redone = run(redo, c.redoAnswers, again);
    EXPECT_EQ(state(), c.redone);
    EXPECT_EQ(redone.said, c.redoSaid);
    EXPECT_EQ(question(redone, leftByUndo), c.redoQuestion);
    EXPECT_EQ(redone.asked.size(), c.redoAnswers.size());
    // The record of the redo is the typing's again: where the redo left K
    // as the typing did, its undo takes it back.
    if (c.redone != "11.00 20.00 3") continue;
    run(again, c.made ? std::vector<int>{} : std::vector<int>{IDYES}, last);
    EXPECT_EQ(state(), c.made ? "none" : "10.00 20.00 3");
  }
}

// A computed point typed where it lies becomes the user's, and a run puts it
// back computed, exactly where it lay: the undo of the typing finds nothing
// to move, and its redo makes the point the user's again, asking nothing.
TEST(ContourUndo, ARedoAfterARunGaveThePointBackMakesItTheUsersAgain) {
  Owner o;
  TDataTable& base = o.host.base;
  base.PutAsHeld("K", 10.0016, 20.0004, pkControl);
  TCatalog parcel(nullptr, 0, &o, 0);
  parcel.Points = {"K"};
  ScriptedAnswerer user;
  TTabulaValue typed, redo, again;
  ASSERT_TRUE(parcel.CellValue(4, 0, "", typed));
  parcel.CoordinateTyped(4, 0, "10.00", "");
  ASSERT_TRUE(parcel.StepDone(4, 0));
  const int at = base.FindPoint("K");
  ASSERT_EQ(base.Points[at].Kind, pkUser);
  base.PutAsHeld("K", 10.0016, 20.0004, pkControl);
  for (const TTabulaValue* record : {&typed, &redo}) {
    parcel.StepBegins();
    EXPECT_TRUE(parcel.CellValue(4, 0, "", record == &typed ? redo : again));
    parcel.PutCellValue(4, 0, *record, true);
    parcel.StepEnds();
    const TDataPoint& p = base.Points[base.FindPoint("K")];
    EXPECT_EQ(p.X, 10.0016);
    EXPECT_EQ(p.Y, 20.0004);
    EXPECT_EQ(p.Kind, record == &typed ? pkControl : pkUser);
  }
  EXPECT_EQ(user.Asked().size(), 0u);
}

// ------------------------------------------------------------ the table

TEST(ContourCompute, SquareBothWaysGivesAreaAnglesAndSides) {
  struct Case {
    std::vector<std::string> order;
    std::vector<double> directions, turns;
  };
  const Case cases[] = {
      {{"1", "2", "3", "4"}, {0, Pi / 2, Pi, 3 * Pi / 2}, {5 * Pi / 2, Pi / 2, Pi / 2, Pi / 2}},
      // Listed the other way the turn angles are the outer ones, all of
      // them 270°: the directions alone would give -90° at vertex 3.
      {{"1", "4", "3", "2"}, {Pi / 2, 0, 3 * Pi / 2, Pi}, {3 * Pi / 2, 3 * Pi / 2, 3 * Pi / 2, 3 * Pi / 2}},
  };
  TAngle::Mode = 1;  // radians: a negative angle would show its sign
  for (const Case& k : cases) {
    Owner o;
    o.Add("1", 0, 0);
    o.Add("2", 1, 0);
    o.Add("3", 1, 1);
    o.Add("4", 0, 1);
    TCatalog c(nullptr, 0, &o, 0);
    c.Points = k.order;
    Cells w;
    c.Window = &w;
    ASSERT_EQ(c.Compute(), 1);
    c.Window = nullptr;
    EXPECT_DOUBLE_EQ(c.Area, 1);
    EXPECT_DOUBLE_EQ(c.Perimeter, 4);
    EXPECT_EQ(c.Computed, 1);
    EXPECT_TRUE(c.X.empty() && c.Y.empty());
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(w.At(1, r), Angle(k.turns[r])) << "turn angle, row " << r;
      EXPECT_EQ(w.At(2, r), Angle(k.directions[r])) << "direction, row " << r;
      EXPECT_EQ(w.At(3, r), "1.00");
    }
    EXPECT_EQ(w.At(4, 2), "1.00");
    EXPECT_EQ(w.At(5, 0), "0.00");
    ASSERT_FALSE(o.host.status.empty());
    EXPECT_EQ(o.host.status.back(), "Площадь контура составляет 1.00 кв.м.");
    EXPECT_EQ(o.host.repaints, 1);
  }
  TAngle::Mode = 5;
}

TEST(ContourCompute, ArcsAndFullZoneCoordinates) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::pair<double, double>>> points;
    double area, perimeter;
  };
  // A 10 m square turned by 0.3 rad at full zone coordinates.
  const double x0 = 6123456.78, y0 = 9876543.21, c = 10 * std::cos(0.3), s = 10 * std::sin(0.3);
  auto flat = [](double off, double x, double y) {
    return std::vector<std::pair<std::string, std::pair<double, double>>>{
        {"1", {x, y}}, {"@5", {x + off, y + 50}}, {"2", {x, y + 100}}, {"3", {x + 60, y + 100}}, {"4", {x + 60, y}}};
  };
  const Case cases[] = {
      {"half disc", {{"1", {0, -1}}, {"@2", {1, 0}}, {"3", {0, 1}}}, Pi / 2, 2 * std::sqrt(2.0) + 2},
      {"arc point in line", {{"1", {0, 0}}, {"@2", {0, 1}}, {"3", {0, 2}}, {"4", {2, 2}}, {"5", {2, 0}}}, 4, 8},
      {"zone square",
       {{"1", {x0, y0}}, {"2", {x0 + c, y0 + s}}, {"3", {x0 + c - s, y0 + s + c}}, {"4", {x0 - s, y0 + c}}},
       100,
       40},
      // A 100 x 60 m parcel whose 100 m side is an arc, its middle point
      // 1 mm, 0.01 mm and 0.1 micrometre off the chord, outwards and
      // inwards: the segment is all but nothing next to its radius.
      {"flat arc 1 mm", flat(-1e-3, 0, 0), 6000.066666666672, 220 + 2 * std::hypot(50, 1e-3)},
      {"flat arc 0.01 mm", flat(-1e-5, 0, 0), 6000.000666666667, 220 + 2 * std::hypot(50, 1e-5)},
      {"flat arc 1e-7 m", flat(-1e-7, 0, 0), 6000.000006666667, 220 + 2 * std::hypot(50, 1e-7)},
      {"flat arc inwards", flat(1e-7, 0, 0), 5999.999993333333, 220 + 2 * std::hypot(50, 1e-7)},
      {"flat arc in the zone", flat(-1e-3, x0, y0), 6000.066666666672, 220 + 2 * std::hypot(50, 1e-3)},
  };
  for (const Case& k : cases) {
    Owner o;
    TCatalog parcel(nullptr, 0, &o, 0);
    for (auto& [name, xy] : k.points) {
      o.Add(name[0] == '@' ? name.c_str() + 1 : name.c_str(), xy.first, xy.second);
      parcel.Points.push_back(name);
    }
    ASSERT_EQ(parcel.Compute(), 1) << k.what;
    EXPECT_NEAR(parcel.Area, k.area, 1e-6) << k.what;
    EXPECT_NEAR(parcel.Perimeter, k.perimeter, 1e-6) << k.what;
    EXPECT_TRUE(o.host.status.empty()) << "a closed window shows nothing";
  }
}

TEST(ContourCompute, FailuresKeepThePreviousAreaAndSayWhyOnlyWithTheWindowOpen) {
  Owner o;
  o.Add("1", 0, 0);
  o.Add("2", 1, 0);
  o.Add("3", 1, 1);
  TCatalog c(nullptr, 0, &o, 0);
  c.Points = {"1", "2", "3"};
  ASSERT_EQ(c.Compute(), 1);
  EXPECT_DOUBLE_EQ(c.Area, 0.5);

  c.Points = {"1", "@9", "3"};
  EXPECT_EQ(c.Compute(), 0);
  EXPECT_EQ(c.Computed, 0);
  EXPECT_DOUBLE_EQ(c.Area, 0.5);
  EXPECT_TRUE(o.host.status.empty());

  Cells w;
  c.Window = &w;
  EXPECT_EQ(c.Compute(), 0);
  c.Window = nullptr;
  ASSERT_EQ(o.host.status.size(), 1u);
  EXPECT_EQ(o.host.status[0], "Нет координат точки 9");
  EXPECT_EQ(w.cursorRow, 1);
  EXPECT_EQ(w.At(1, 0), "");
  EXPECT_TRUE(c.X.empty());

  // Two points: no result, no text, the scratch lists untouched.
  c.Points = {"1", "2"};
  c.X = {TLinear(5.0)};
  c.Y = {TLinear(6.0)};
  EXPECT_EQ(c.Compute(), 0);
  EXPECT_EQ(c.LoadCoordinates(), 0);
  EXPECT_EQ(c.X.size(), 1u);
  EXPECT_DOUBLE_EQ(c.Area, 0.5);
}

TEST(ContourCompute, LoadCoordinatesDropsTheArcMarkerAndKeepsTheFlag) {
  Owner o;
  o.Add("1", 0, 0);
  o.Add("12", 1, 0);
  o.Add("3", 1, 1);
  TCatalog c(nullptr, 0, &o, 0);
  c.Points = {"1", "@12", "3"};
  c.Computed = 1;
  ASSERT_EQ(c.LoadCoordinates(), 1);
  EXPECT_EQ(c.Computed, 1);
  ASSERT_EQ(c.X.size(), 3u);
  EXPECT_DOUBLE_EQ(c.X[1], 1);
  c.Points[1] = "@13";
  EXPECT_EQ(c.LoadCoordinates(), 0);
  EXPECT_TRUE(c.X.empty() && c.Y.empty());
  EXPECT_EQ(c.Computed, 0);
}

TEST(ContourFields, FixedTextsNeverRunPastTheirField) {
  char field[20];
  FormatFixed2(field, sizeof field, 1234.5);
  EXPECT_STREQ(field, "1234.50");
  FormatFixed2(field, sizeof field, 1e300);
  EXPECT_LT(std::strlen(field), sizeof field);
  EXPECT_DOUBLE_EQ(std::atof(field), 1e300);
}

// ------------------------------------------------------------ records

std::string Record(TWindowsShell& item) {
  opstream os;
  item.Write(os);
  return os.data();
}

// Reads a record's body (after its type word) into `item`; `good` tells
// whether the stream is still good afterwards.
int ReadInto(TWindowsShell& item, const std::string& bytes, int version, bool* good = nullptr) {
  ipstream is(bytes);
  is.readWord16();
  int r = item.Read(is, version);
  if (good) *good = is.good();
  return r;
}

TEST(ContourFields, WholeSquareMetresRoundHalvesUp) {
  const struct {
    double area;
    const char* text;
  } cases[] = {
      {12.5, "13"}, {112.5, "113"}, {0.5, "1"}, {2.5, "3"},
      {12.4999999999, "13"},  // a computed half
      {12.499998, "12"},      {12.49, "12"}, {12.51, "13"}, {0, "0"},
      {-0.3, "0"},            {-12.5, "-13"}, {-12.4, "-12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SquareMetresText(c.area), c.text) << c.area;
    EXPECT_EQ(WholeSquareMetres(c.area), std::atof(c.text)) << c.area;
  }
}

TEST(ContourRecords, CurrentBuildingAndParcelRoundTripByteForByte) {
  Owner o;
  THouse h(nullptr, 0, &o, 0);
  h.Points = {"1", "@2", "3/77", ""};
  h.TWindowsShell::X = 10;
  h.TWindowsShell::Y = 20;
  h.W = 300;
  h.H = 200;
  h.Material = 3;
  h.Purpose = 1005;
  h.Floors = "2-этажный";
  TCatalog c(nullptr, 0, &o, 0);
  c.Points = {"5", "6", "7"};
  c.Regime = 1002;

  const std::string hb = Record(h), cb = Record(c);
  EXPECT_EQ(hb.substr(0, 2), std::string("\x05\x00", 2));
  EXPECT_EQ(cb.substr(0, 2), std::string("\x07\x00", 2));
  THouse h2(nullptr, 1, &o, 0);
  TCatalog c2(nullptr, 1, &o, 0);
  ASSERT_EQ(ReadInto(h2, hb, 11), 0);
  ASSERT_EQ(ReadInto(c2, cb, 11), 0);
  EXPECT_EQ(h2.Points, h.Points);
  EXPECT_EQ(h2.Floors, "2-этажный");
  EXPECT_EQ(c2.Regime, 1002);
  EXPECT_EQ(Record(h2), hb);
  EXPECT_EQ(Record(c2), cb);

  // An empty contour is a count of 0.
  TCatalog empty(nullptr, 2, &o, 0), back(nullptr, 3, &o, 0);
  ASSERT_EQ(ReadInto(back, Record(empty), 11), 0);
  EXPECT_TRUE(back.Points.empty());

  // Version 10 parcels carry no regime.
  std::string v10 = cb.substr(0, cb.size() - 4);
  TCatalog c3(nullptr, 0, &o, 0);
  ASSERT_EQ(ReadInto(c3, v10, 10), 0);
  EXPECT_EQ(c3.Regime, -1);
  EXPECT_EQ(c3.Points, c.Points);
}

// The old form: head, counted block of numbers, computed flag, two words.
std::string OldContour(int typeId, const std::string& block, int16_t length) {
  opstream os;
  os.writeWord16(uint16_t(typeId));
  for (int i = 0; i < 6; ++i) os.writeWord16(0);
  os.writeWord16(uint16_t(length));
  os.writeBytes(block.data(), block.size());
  os.writeWord16(1);
  os.writeWord16(0);
  os.writeWord16(0);
  return os.data();
}

class TempDir {
 public:
  TempDir() {
    path_ = std::filesystem::temp_directory_path() / ("orvobjects_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string Dir() const { return path_.string() + "/"; }
  void Write(const char* name, const std::string& text) const { std::ofstream(path_ / name, std::ios::binary) << text; }

 private:
  std::filesystem::path path_;
};

TEST(ContourRecords, OldBuildingSplitsItsBlockAndMapsTextsToKeys) {
  TempDir dir;
  dir.Write("qlf_06.qlf", "1#Кирпич#0\r\n3#Дерево#0\r\n");
  dir.Write("qlf_05.qlf", "7#Жилое#0\r\n");
  Owner o;
  o.host.dir = dir.Dir();

  opstream os;
  const std::string block("1\r\n2\r\n\r\n3", 9);
  std::string bytes = OldContour(5, block, 9);
  os.writeString("3-этажный");
  os.writeString("Дерево");
  os.writeString("Склад");
  os.writeString("ignored");
  bytes += os.data();

  THouse h(nullptr, 0, &o, 0);
  {
    // The classifiers are not looked at while the record is read.
    dir.Write("qlf_06.qlf", "");
    ASSERT_EQ(ReadInto(h, bytes, 9), 0);
    dir.Write("qlf_06.qlf", "1#Кирпич#0\r\n3#Дерево#0\r\n");
  }
  EXPECT_EQ(h.Material, -1);
  h.CompleteOldRecord();
  EXPECT_EQ(h.Points, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(h.Computed, 1);
  EXPECT_EQ(h.Floors, "3-этажный");
  EXPECT_EQ(h.Material, 3);
  EXPECT_EQ(h.Purpose, -1) << "a text the classifier does not carry";

  TCatalog c(nullptr, 0, &o, 0);
  ASSERT_EQ(ReadInto(c, OldContour(7, block, 9), 8), 0);
  EXPECT_EQ(c.Points.size(), 3u);
  EXPECT_EQ(c.Regime, -1);
}

TEST(ContourRecords, RecordsBeyondTheirBoundsAreDamaged) {
  std::string longName(256, '7');
  opstream count;  // current form claiming more numbers than bytes left
  count.writeWord16(7);
  for (int i = 0; i < 6; ++i) count.writeWord16(0);
  count.writeWord32(1000);
  count.writeString("1");
  opstream longPoint;
  longPoint.writeWord16(7);
  for (int i = 0; i < 6; ++i) longPoint.writeWord16(0);
  longPoint.writeWord32(1);
  longPoint.writeString(longName);
  struct Case {
    const char* what;
    std::string bytes;
    int version;
  };
  const Case cases[] = {
      {"old block of 20 000 bytes", OldContour(7, std::string(20000, '1'), 20000), 9},
      {"old block longer than what is left", OldContour(7, "1\r\n2", 400), 9},
      {"negative old length", OldContour(7, "1", -5), 9},
      {"old piece longer than 255", OldContour(7, longName, int16_t(longName.size())), 9},
      {"count beyond the bytes left", count.data(), 11},
      {"number longer than 255", longPoint.data(), 11},
  };
  for (const Case& k : cases) {
    Owner o;
    TCatalog c(nullptr, 0, &o, 0);
    bool good = true;
    EXPECT_EQ(ReadInto(c, k.bytes, k.version, &good), -1) << k.what;
    EXPECT_FALSE(good) << k.what;
    EXPECT_TRUE(c.Points.empty()) << k.what;
  }
}

// ------------------------------------------------------------ drawings

struct PlanCase {
  Owner o;
  TRecordingDC dc;
  PlanCase() {
    // A square plan of 100 px at 1 m per pixel: X 0..100 north, Y 0..100 east.
    o.Add("1", 10, 10);
    o.Add("2", 50, 50);
    o.Add("3", 90, 10);
    o.Add("4", 90, 90);
    o.Add("5", 10, 90);
  }
  std::vector<TDrawCall> Draw(std::vector<std::string> points, TRect clip = TRect(0, 0, 100, 100)) {
    TCatalog c(nullptr, 0, &o, 0);
    c.Points = std::move(points);
    dc.Clear();
    c.DrawOnPlan(dc, 100, 0, 1.0, 0, 0, clip);
    EXPECT_TRUE(c.X.empty() && c.Y.empty());
    std::vector<TDrawCall> calls;
    for (const TDrawCall& call : dc.Calls())
      if (call.Op == "MoveTo" || call.Op == "LineTo" || call.Op == "ArcThrough") calls.push_back(call);
    return calls;
  }
};

// Pixel of plane point (X, Y) on that plan.
std::vector<int> Px(double x, double y) { return {int(y), int(100 - x)}; }

// Where a move or line went (a line's record adds where it came from).
std::vector<int> To(const TDrawCall& call) { return {call.Args[0], call.Args[1]}; }

std::vector<int> Ends(const TDrawCall& arc) { return {arc.Args[0], arc.Args[1], arc.Args[4], arc.Args[5]}; }
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ContourDrawing, PlanArcsSidesAndClosing) {
  PlanCase p;
  // 1, @2, 3, 4 with 4 at (90, 90): the arc 1-2-3, then 3-4 and 4-1.
  auto calls = p.Draw({"1", "@2", "3", "5"});
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].Op, "ArcThrough");
  // From 1 through 2 to 3, on the points' own pixels.
  EXPECT_EQ(Ends(calls[0]), Join(Px(10, 10), Px(90, 10)));
  EXPECT_EQ(std::vector<int>(calls[0].Args.begin() + 2, calls[0].Args.begin() + 4), Px(50, 50));
  EXPECT_EQ(To(calls[1]), Px(90, 10));
  EXPECT_EQ(To(calls[2]), Px(10, 90));
  EXPECT_EQ(To(calls[3]), Px(10, 90));
  EXPECT_EQ(To(calls[4]), Px(10, 10));

  // @1, 2, 3: the arc 3-1-2, the side 2-3, no closing side.
  calls = p.Draw({"@2", "3", "4"});
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Op, "ArcThrough");
  // From 4 (the last point) through 2 to 3.
  EXPECT_EQ(Ends(calls[0]), Join(Px(90, 90), Px(90, 10)));
  EXPECT_EQ(calls[1].Op, "MoveTo");
  EXPECT_EQ(To(calls[1]), Px(90, 10));
  EXPECT_EQ(To(calls[2]), Px(90, 90));

  // Nothing for two points or a point the base lacks.
  EXPECT_TRUE(p.Draw({"1", "2"}).empty());
  EXPECT_TRUE(p.Draw({"1", "2", "9"}).empty());
}

TEST(ContourDrawing, TheContourWhoseWindowIsOpenStandsOutInTheActiveColour) {
  PlanCase p;
  TCatalog c(nullptr, 0, &p.o, 0);
  c.Points = {"1", "3", "4"};
  Cells w;
  c.Window = &w;
  p.dc.SelectObject(TPen(TColor(0x123456), 1));
  c.DrawOnPlan(p.dc, 100, 0, 1.0, 0, 0, TRect(0, 0, 100, 100));
  c.Window = nullptr;
  auto lines = p.dc.CallsOf("LineTo");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Pen.lopnWidth, 2);
  EXPECT_EQ(lines[0].Pen.lopnColor, COLORREF(0xFFFFFF));
  EXPECT_EQ(p.dc.CurrentPen().lopnColor, COLORREF(0x123456)) << "the caller's pen again";
  p.dc.RestorePen();
  EXPECT_EQ(p.dc.CurrentPen().lopnWidth, 0) << "and before it, the first";
}

TEST(ContourDrawing, PlanSidesAreClippedToTheWindow) {
  PlanCase p;
  // The window is Y 20..60, X 40..80 (pixels 20..60 both ways).
  auto calls = p.Draw({"1", "3", "4"}, TRect(20, 20, 60, 60));
  // 1-3 runs along Y 10 (west of the window): rejected. 3-4 along X 90
  // (north of it): rejected. 4-1 is the diagonal X = Y: cut at the edges.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Op, "MoveTo");
  EXPECT_EQ(To(calls[0]), Px(60, 60));
  EXPECT_EQ(To(calls[1]), Px(40, 40));
}

TEST(ContourDrawing, AnArcWithoutCircleIsItsTwoSides) {
  PlanCase p;
  p.o.Add("6", 50, 10);  // on the line from 1 to 3
  auto calls = p.Draw({"1", "@6", "3", "4"});
  for (const TDrawCall& c : calls) EXPECT_NE(c.Op, "ArcThrough");
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(To(calls[1]), Px(50, 10));
  EXPECT_EQ(To(calls[3]), Px(90, 10));

  TCatalog c(nullptr, 0, &p.o, 0);
  c.Points = {"1", "@6", "3", "4"};
  p.dc.Clear();
  c.DrawOnSheet(p.dc, 100, 0, 1.0);
  EXPECT_TRUE(p.dc.CallsOf("ArcThrough").empty());
  auto lines = p.dc.CallsOf("LineTo");
  ASSERT_EQ(lines.size(), 4u);  // 1-6, 6-3, 3-4, 4-1
  EXPECT_EQ(To(lines[0]), (std::vector<int>{10 + 100, -(50 + 100)}));
}

TEST(ContourDrawing, SheetLeadingAndTrailingArcs) {
  PlanCase p;
  TCatalog c(nullptr, 0, &p.o, 0);
  c.Points = {"@2", "3", "4"};
  c.DrawOnSheet(p.dc, 100, 0, 1.0);
  EXPECT_EQ(p.dc.CallsOf("ArcThrough").size(), 1u);
  EXPECT_EQ(p.dc.CallsOf("LineTo").size(), 1u) << "no closing line after a leading arc";

  p.dc.Clear();
  c.Points = {"1", "3", "@2"};
  c.DrawOnSheet(p.dc, 100, 0, 1.0);
  EXPECT_EQ(p.dc.CallsOf("ArcThrough").size(), 1u);
  auto lines = p.dc.CallsOf("LineTo");
  ASSERT_EQ(lines.size(), 2u);  // 1-3 and the closing line of zero length
  auto moves = p.dc.CallsOf("MoveTo");
  EXPECT_EQ(To(lines[1]), moves.back().Args);
}

// ------------------------------------------------------------ DXF labels

// A parcel ten metres square, its corners 1 to 4 listed in order.
struct SquareParcel {
  Owner o;
  TCatalog c{nullptr, 0, &o, 0};
  SquareParcel() {
    o.Add("1", 0, 0);
    o.Add("2", 10, 0);
    o.Add("3", 10, 10);
    o.Add("4", 0, 10);
    c.Points = {"1", "2", "3", "4"};
  }
};

// The labels of corner 1: its turn angle and the length of the side 1-2.
std::string FirstCornerLabels() {
  return "0\r\nTEXT\r\n1\r\n" + Angle(5 * Pi / 2) +
         "\r\n10\r\n0.00\r\n20\r\n0.00\r\n40\r\n1\r\n11\r\n0.00\r\n21\r\n0.00\r\n62\r\n1\r\n8\r\nangle\r\n"
         "0\r\nTEXT\r\n1\r\n10.00\r\n10\r\n0.00\r\n20\r\n5.00\r\n40\r\n1\r\n62\r\n1\r\n8\r\ndistance\r\n";
}

TEST(ContourDXF, SquareLabelsTheCornersAndTheMiddlesOfTheSides) {
  SquareParcel square;
  TCatalog& c = square.c;
  std::ostringstream out;
  ASSERT_EQ(c.WriteDXFLabels(out), 1);
  const std::string text = out.str();
  const std::string first = FirstCornerLabels();
  EXPECT_EQ(text.substr(0, first.size()), first);
  size_t entities = 0;
  for (size_t at = 0; (at = text.find("0\r\nTEXT\r\n", at)) != std::string::npos; ++at) ++entities;
  EXPECT_EQ(entities, 8u);
  EXPECT_TRUE(c.X.empty());

  // Listed the other way every corner is labelled 270°, never -90°.
  TAngle::Mode = 3;
  c.Points = {"1", "4", "3", "2"};
  std::ostringstream back;
  ASSERT_EQ(c.WriteDXFLabels(back), 1);
  TAngle::Mode = 5;
  size_t outer = 0;
  for (size_t at = 0; (at = back.str().find("TEXT\r\n1\r\n270.0000\r\n", at)) != std::string::npos; ++at) ++outer;
  EXPECT_EQ(outer, 4u);

  c.Points = {"1", "2", "9"};
  std::ostringstream none;
  EXPECT_EQ(c.WriteDXFLabels(none), 0);
  EXPECT_TRUE(none.str().empty());
}

// A corner that no export writes takes its two sides' lengths and the
// angles at their ends out of the labels; the rest of the parcel keeps its
// own.
TEST(ContourDXF, ACornerLeftOutTakesItsSidesLabelsWithIt) {
  SquareParcel square;
  TDataTable& base = square.o.host.base;
  TDataPoint& corner = base.Points[base.FindPoint("3")];
  for (double far : {std::nan(""), 1e20, -2e9}) {
    for (double* coordinate : {&corner.X, &corner.Y}) {
      const double kept = *coordinate;
      *coordinate = far;
      std::ostringstream out;
      ASSERT_EQ(square.c.WriteDXFLabels(out), 1);
      *coordinate = kept;
      // The angle at 1 between the sides 4-1 and 1-2, and their lengths.
      EXPECT_EQ(out.str(), FirstCornerLabels() +
                               "0\r\nTEXT\r\n1\r\n10.00\r\n10\r\n5.00\r\n20\r\n0.00\r\n40\r\n1\r\n62\r\n1\r\n8\r\ndistance\r\n")
          << far;
    }
  }
}

}  // namespace
