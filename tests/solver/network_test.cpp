// The preliminary stage over whole field books: the scan and its lines, the
// table of determined points, the passes of the solver and the points to
// adjust.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "intlist.h"
#include "fixture.h"
#include "trigon.h"

namespace {

TEST(ErrorCount, RussianPluralByTheLastTwoDigits) {
  struct Case {
    int n;
    const char* text;
  } cases[] = {
      {1, "Обнаружена 1 ошибка"},     {21, "Обнаружена 21 ошибка"},   {121, "Обнаружена 121 ошибка"},
      {2, "Обнаружены 2 ошибки"},     {22, "Обнаружены 22 ошибки"},   {104, "Обнаружены 104 ошибки"},
      {5, "Обнаружено 5 ошибок"},     {11, "Обнаружено 11 ошибок"},   {12, "Обнаружено 12 ошибок"},
      {14, "Обнаружено 14 ошибок"},   {111, "Обнаружено 111 ошибок"}, {1000, "Обнаружено 1000 ошибок"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorCountText(c.n), c.text) << c.n;
}

TEST(Scan, EveryFaultOnItsLineAndPicketsLeftOut) {
  Net n;
  n.Point("1", 0, 0);
  n.Point("2", 100, 0);
  n.Page("1", {{"2", 0, 100.0},             // a distance between source points
               {"1", NoValue, 5.0},         // on itself
               {"", 0.3},                   // no name
               {"A", 0.5},                  // seen again from 4: a network point
               {"B", NoValue, 0.0},         // not a positive distance
               {"C", NoValue, NoValue},     // nothing measured
               {"", NoValue, NoValue}});    // an empty row: no observation
  n.Page("3", {});
  n.Page("4", {{"A", 1.0}, {"P", 1.0}, {"P", 1.1}});  // twice on one picket
  n.Page("5", {{"", NoValue, NoValue}});   // only an empty row: no observations
  TPointsTable table;
  EXPECT_EQ(BuildPointsTable(n.book, table), -1);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(n.Messages(), (std::vector<std::string>{
                              "Предварительный просмотор точек...",
                              "С исходного пункта 1 на исходный пункт 2 измерено расстояние.",
                              "На точке стояния 1 есть измерение на себя",
                              "Недопустимое название на точке стояния 1.",
                              "С точки стояния 1 на точку B не положительное расстояние.",
                              "С точки стояния 1 на точку C нет измерений.",
                              "Предупреждение : Нет измерений на точке стояния 3",
                              "Предупреждение : Нет измерений на точке стояния 5",
                              "Ошибка : На точке стояния 4 произведено несколько измерений на пикет P",
                              "Обнаружено 6 ошибок",
                          }));
  // The lines lead to the cell or page concerned.
  auto* cell = dynamic_cast<TPageMessageResponse*>(n.log.Response(1));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->Row, 0);
  EXPECT_EQ(cell->Column, 2);
  auto* noName = dynamic_cast<TPageMessageResponse*>(n.log.Response(3));
  ASSERT_NE(noName, nullptr);
  EXPECT_EQ(noName->Row, 2);
  EXPECT_EQ(noName->Column, 0);
  auto* picket = dynamic_cast<TJournalMessageResponse*>(n.log.Response(8));
  ASSERT_NE(picket, nullptr);
  EXPECT_EQ(picket->Index, 2);

  TPStringArray names;
  EXPECT_EQ(ScanPoints(n.book, names), 6);
  std::vector<std::string> listed;
  for (int i = 0; i < names.Count(); ++i) listed.push_back(names[i]);
  EXPECT_EQ(listed, (std::vector<std::string>{"1", "2", "A", "3", "4", "5"}));
}

TEST(Table, DeterminedPointsLastSeenFirstWithTheirObservations) {
  Net n;
  n.Point("S", 0, 0);
  n.Point("T", 100, 0);
  n.Point("Z", 500, 500);  // never mentioned: still a source point
  n.Page("S", {{"T", 0}, {"P1", 1, 50.0}, {"X", 2}});
  n.Page("P1", {{"S", 3, 50.0}, {"P2", 4, 60.0}, {"X", 5}});
  n.Page("P2", {{"P1", 6}});
  TPointsTable table;
  EXPECT_EQ(BuildPointsTable(n.book, table), 3);
  std::vector<std::string> names;
  for (int i = 0; i < table.Count(); ++i) names.push_back(table[i]->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"P2", "X", "P1"}));
  // P1: seen from S with both, from P2 by a direction.
  ASSERT_EQ(table[2]->Count(), 2);
  EXPECT_EQ((*table[2])[0]->Name, "S");
  EXPECT_EQ((*table[2])[0]->Flags, 3);
  EXPECT_EQ((*table[2])[1]->Name, "P2");
  EXPECT_EQ((*table[2])[1]->Flags, 2);
  auto m = n.Messages();
  ASSERT_GE(m.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(m.end() - 3, m.end()),
            (std::vector<std::string>{"Исходных пунктов : 3.", "Определяемых пунктов(без пикетов) : 3.",
                                      "Точек стояния : 3."}));
}

// Small networks with known true coordinates, every station set up with its
// own circle position and exact observations.
struct NetworkCase {
  const char* what;
  std::vector<std::string> sources;
  std::vector<StationShots> stations;
  std::vector<std::string> determined;
};

Truth Ground() {
  return {{{"A", {5123.456, 3210.987}},
           {"B", {5398.112, 3402.554}},
           {"C", {4987.231, 3655.873}},
           {"E", {5602.718, 3911.306}},
           {"P1", {5241.778, 3377.019}},
           {"P2", {5310.094, 3590.645}},
           {"P3", {5455.367, 3699.128}},
           {"P4", {5150.602, 3522.411}}}};
}

TEST(Network, EveryDeterminedPointWithinACentimetreOfTheTruth) {
  NetworkCase cases[] = {
      {"traverse between two pairs of source points",
       {"A", "B", "E", "C"},
       {{"A", {{"B", R}, {"P1", DR}}},
        {"P1", {{"A", DR}, {"P2", DR}}},
        {"P2", {{"P1", DR}, {"P3", DR}}},
        {"P3", {{"P2", DR}, {"E", DR}}},
        {"E", {{"P3", DR}, {"C", R}}}},
       {"P1", "P2", "P3"}},
      {"forward intersections, one from a point found before",
       {"A", "B", "C"},
       {{"A", {{"B", R}, {"P1", R}, {"P4", R}}},
        {"B", {{"C", R}, {"P1", R}, {"P2", R}}},
        {"C", {{"A", R}, {"P4", R}}},
        {"P4", {{"P2", R}, {"A", R}}}},
       {"P1", "P2", "P4"}},
      {"resection and trilateration", {"A", "B", "C", "E"},
       {{"P2", {{"A", R}, {"B", R}, {"C", R}, {"E", R}}}, {"P3", {{"A", D}, {"B", D}, {"E", D}}}},
       {"P2", "P3"}},
      {"distances with the angle at the point, then combined",
       {"A", "B", "C"},
       {{"P1", {{"A", DR}, {"C", DR}, {"P2", R}}}, {"A", {{"B", R}, {"P2", R}}}, {"P2", {{"A", R}, {"B", R}}}},
       {"P1", "P2"}},
  };
  const Truth truth = Ground();
  for (const NetworkCase& c : cases) {
    SCOPED_TRACE(c.what);
    Net n;
    BuildNetwork(n, truth, c.sources, c.stations);
    ScriptedAnswerer user;  // no choice is needed
    EXPECT_EQ(CalcPredvXY(n.book), 1);
    for (const std::string& p : c.determined) {
      SCOPED_TRACE(p);
      EXPECT_EQ(n.Kind(p.c_str()), pkControl);
      EXPECT_NEAR(n.X(p.c_str()), truth.xy.at(p).first, 0.01);
      EXPECT_NEAR(n.Y(p.c_str()), truth.xy.at(p).second, 0.01);
    }
    EXPECT_EQ(n.Messages().back(), "Операция завершена.");
    for (const std::string& m : n.Messages()) EXPECT_EQ(m.find("Предупреждение"), std::string::npos) << m;
  }
}

// A's orientation rests on B, a computed point half a metre off. P1, with
// distances from A and C, is intersected by them (A's direction only picks
// the side) and lands on its place; taken polar from A it would be turned by
// B's error, and every point after it along such a chain turned further.
TEST(Network, DistancesToTwoKnownPointsGoBeforeThePolarMethod) {
  const Truth truth = Ground();
  Net n;
  BuildNetwork(n, truth, {"A", "C"}, {{"A", {{"B", R}, {"P1", DR}}}, {"C", {{"P1", D}}}});
  n.Point("B", truth.xy.at("B").first - 0.3, truth.xy.at("B").second + 0.4, pkControl);
  ASSERT_EQ(n.Solve("P1"), 1);
  // The base keeps coordinates to the centimetre.
  EXPECT_NEAR(n.X("P1"), truth.xy.at("P1").first, 0.006);
  EXPECT_NEAR(n.Y("P1"), truth.xy.at("P1").second, 0.006);
}

// A strip of 4 × 75 points 400 m apart (jittered by up to 100 m), each a
// station with directions (1.6") to every point within 600 m and distances
// (3 mm) once per pair, two source points and a helper at one end and one
// at the other, 30 km away. The preliminary coordinates hold within 2 m
// to the far end (under 1 m as built): each point from its two best-placed
// known neighbours, and no point from one known point or two that it sees
// at a narrow angle while better ones are still to come. Taking the first
// two circles of each point as they came put the far end 14 m off.
TEST(Network, LongStripStaysNearTheTruth) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> jitter(-100, 100), circle(0, 2 * 3.14159265358979323846);
  std::normal_distribution<double> noise(0, 1);
  struct Place {
    std::string name;
    double x, y;
  };
  std::vector<Place> places;
  for (int i = 0; i < 300; ++i)
    places.push_back({std::to_string(i + 1), 400.0 * (i / 4) + jitter(rng), 400.0 * (i % 4) + jitter(rng)});
  places[0].name = "S1";
  places[3].name = "S2";
  places[299].name = "S3";
  places.push_back({"S4", places[0].x + 400 * std::cos(0.3), places[0].y + 400 * std::sin(0.3)});
  auto source = [](const Place& p) { return p.name[0] == 'S'; };
  Net n;
  for (const Place& p : places)
    if (source(p)) n.Point(p.name.c_str(), p.x, p.y);
  const double second = 3.14159265358979323846 / 180 / 3600;
  for (size_t i = 0; i < places.size(); ++i) {
    const Place& s = places[i];
    const double turn = circle(rng);
    std::vector<Obs> shots;
    for (size_t j = 0; j < places.size(); ++j) {
      const Place& t = places[j];
      const double d = std::hypot(t.x - s.x, t.y - s.y);
      if (j == i || d > 600) continue;
      const double direction = std::atan2(t.y - s.y, t.x - s.x) - turn + 1.6 * second * noise(rng);
      const bool distance = i < j && !(source(s) && source(t));
      shots.push_back({t.name.c_str(), NormUgolRad(direction), distance ? d + 0.003 * noise(rng) : NoValue});
    }
    if (!shots.empty()) n.Page(s.name.c_str(), shots);
  }
  ScriptedAnswerer user;  // no choice is needed
  ASSERT_EQ(CalcPredvXY(n.book), 1);
  double worst = 0;
  for (const Place& p : places)
    if (!source(p)) worst = std::max(worst, std::hypot(n.X(p.name.c_str()) - p.x, n.Y(p.name.c_str()) - p.y));
  EXPECT_LT(worst, 2.0);
}

TEST(Network, OneChoiceWhenNothingElseSolvesThenTheUnambiguousMethodsResume) {
  // P1 has only two distances to source points; P2 hangs on P1.
  const Truth truth = Ground();
  Net n;
  BuildNetwork(n, truth, {"A", "B"},
               {{"P1", {{"A", DR}, {"B", D}, {"P2", DR}}}, {"P2", {{"P1", D}}}});
  // A point the user typed is computed again without a question.
  n.Point("P2", 1, 2, pkUser);
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [&](ModalRequest& r) {
    auto* list = static_cast<TCoordSelectDialog*>(r.object)->VariantList;
    char line[80];
    std::snprintf(line, sizeof line, " X = %.2f ; Y = %.2f", truth.xy.at("P1").first, truth.xy.at("P1").second);
    int at = list->FindExactString(line);
    EXPECT_GE(at, 0);
    list->SetSelIndex(at);
    return IDOK;
  });
  EXPECT_EQ(CalcPredvXY(n.book), 1);
  EXPECT_EQ(user.Asked().size(), 1u);
  for (const char* p : {"P1", "P2"}) {
    EXPECT_EQ(n.Kind(p), pkControl) << p;
    EXPECT_NEAR(n.X(p), truth.xy.at(p).first, 0.01) << p;
    EXPECT_NEAR(n.Y(p), truth.xy.at(p).second, 0.01) << p;
  }
}

TEST(Network, UnsolvedPointsAreReportedAndCounted) {
  Net n;
  n.Point("A", 0, 0);
  n.Point("Q", 5, 5, pkUser);  // keeps what the user typed
  n.Page("P", {{"A", NoValue, 10.0}});
  n.Page("Q", {{"A", NoValue, 10.0}});
  ScriptedAnswerer user;
  EXPECT_EQ(CalcPredvXY(n.book), 0);
  auto m = n.Messages();
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(m.end() - 2, m.end()),
            (std::vector<std::string>{"Ошибка : Невозможно определить координаты точки P", "Обнаружена 1 ошибка"}));
  EXPECT_EQ(n.Kind("Q"), pkUser);
  EXPECT_DOUBLE_EQ(n.X("Q"), 5);
}

// A base filled with the user's points to within `room` of its 10,000:
// the stage computes only the points it has room to keep, asks no choice for
// one it has not, and names the full base as the reason for every point it
// could not store. The base is then put back as it was.
TEST(Network, AFullBaseIsNamedForThePointsItCannotKeepAndNothingIsAskedForThem) {
  const Truth truth = Ground();
  const std::vector<StationShots> forward = {{"A", {{"B", R}, {"P1", R}, {"P4", R}}},
                                             {"B", {{"C", R}, {"P1", R}, {"P2", R}}},
                                             {"C", {{"A", R}, {"P4", R}}},
                                             {"P4", {{"P2", R}, {"A", R}}}};
  // P1 has two distances only (a choice of two solutions); P2 hangs on P1.
  const std::vector<StationShots> choice = {{"P1", {{"A", DR}, {"B", D}, {"P2", DR}}}, {"P2", {{"P1", D}}}};
  struct Case {
    const char* what;
    std::vector<std::string> sources;
    const std::vector<StationShots>& stations;
    int room;
    size_t questions;
    int missing;  // points left without coordinates
  } cases[] = {
      // P1 and P4 come in the first pass, P2 from P4 after it.
      {"no room", {"A", "B", "C"}, forward, 0, 0, 3},
      {"room for one of the first pass", {"A", "B", "C"}, forward, 1, 0, 2},
      {"room for all but the last", {"A", "B", "C"}, forward, 2, 0, 1},
      {"no room for the point that needs a choice", {"A", "B"}, choice, 0, 0, 2},
      {"room for the chosen point only", {"A", "B"}, choice, 1, 1, 1},
      {"the last place taken", {"A", "B"}, choice, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Net n;
    BuildNetwork(n, truth, c.sources, c.stations);
    char name[21];
    for (int i = 0; n.base.Count < n.base.Capacity - c.room; ++i) {
      std::snprintf(name, sizeof name, "Z%05d", i);
      n.Point(name, 1000 + i, 2000, pkUser);
    }
    ScriptedAnswerer user;
    if (c.questions)
      user.Answer(ModalKind::Dialog, [&](ModalRequest& r) {
        static_cast<TCoordSelectDialog*>(r.object)->VariantList->SetSelIndex(0);
        return IDOK;
      });
    EXPECT_EQ(CalcPredvXY(n.book), c.missing == 0 ? 1 : 0);
    EXPECT_EQ(user.Asked().size(), c.questions);
    const std::string why = ": в базе точек нет места (10000 точек)";
    int named = 0;
    for (const std::string& line : n.Messages()) {
      if (line.rfind("Ошибка : Невозможно определить координаты точки ", 0) != 0) continue;
      ++named;
      EXPECT_TRUE(line.size() > why.size() && line.compare(line.size() - why.size(), why.size(), why) == 0) << line;
    }
    EXPECT_EQ(named, c.missing);
    if (c.missing) {
      EXPECT_EQ(n.Messages().back(), ErrorCountText(c.missing));
    } else {
      EXPECT_EQ(n.base.Count, n.base.Capacity);
      EXPECT_EQ(n.Kind("P2"), pkControl);
    }
  }
}

// Each point left without coordinates says its own reason: the full base
// only for a point that was not tried with all that is known of it before
// the base filled. G, seen from two source stations far from the network
// along parallel rays, fails for its measurements in the first pass; when
// the base has room for P1 and P4 only, it fills in that pass and P2, which
// hangs on P4, lacks room.
TEST(Network, EachPointLeftOutSaysItsOwnReason) {
  const Truth truth = Ground();
  const std::vector<StationShots> forward = {{"A", {{"B", R}, {"P1", R}, {"P4", R}}},
                                             {"B", {{"C", R}, {"P1", R}, {"P2", R}}},
                                             {"C", {{"A", R}, {"P4", R}}},
                                             {"P4", {{"P2", R}, {"A", R}}}};
  const std::string noRoom = ": в базе точек нет места (10000 точек)";
  struct Case {
    const char* what;
    int room;  // -1: the base is far from full
    std::vector<std::string> unsolved;  // the lines of the points left out, in the table's order
  } cases[] = {
      {"the base full from the start", 0, {"G" + noRoom, "P2" + noRoom, "P4" + noRoom, "P1" + noRoom}},
      {"the base fills in the first pass", 2, {"G", "P2" + noRoom}},
      {"room to spare", -1, {"G"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Net n;
    BuildNetwork(n, truth, {"A", "B", "C"}, forward);
    // D to E points east: from each, G is read due north.
    n.Point("D", 9000, 9000);
    n.Point("E", 9000, 9100);
    n.Page("D", {{"E", 0}, {"G", 1.5 * M_PI}});
    n.Page("E", {{"D", 0}, {"G", 0.5 * M_PI}});
    char name[21];
    for (int i = 0; c.room >= 0 && n.base.Count < n.base.Capacity - c.room; ++i) {
      std::snprintf(name, sizeof name, "Z%05d", i);
      n.Point(name, 1000 + i, 2000, pkUser);
    }
    ScriptedAnswerer user;
    EXPECT_EQ(CalcPredvXY(n.book), 0);
    std::vector<std::string> unsolved;
    const std::string head = "Ошибка : Невозможно определить координаты точки ";
    for (const std::string& line : n.Messages())
      if (line.rfind(head, 0) == 0) unsolved.push_back(line.substr(head.size()));
    EXPECT_EQ(unsolved, c.unsolved);
    EXPECT_EQ(n.Messages().back(), ErrorCountText(int(c.unsolved.size())));
  }
}

// "Вычислить предварительные координаты" on a network larger than the
// base's room: the failed stage puts the base back and no page computes its
// pickets from it, so no network point becomes a picket and the stage's
// errors are the last lines of the log. With room, the same network's
// pickets are computed after it.
TEST(Network, TheCommandComputesNoPicketsAfterAFailedStage) {
  const Truth truth = Ground();
  const std::vector<StationShots> forward = {{"A", {{"B", R}, {"P1", DR}, {"P4", DR}}},
                                             {"B", {{"C", R}, {"P1", R}, {"P2", DR}}},
                                             {"C", {{"A", R}, {"P4", R}}},
                                             {"P4", {{"P2", R}, {"A", R}}}};
  for (bool room : {false, true}) {
    SCOPED_TRACE(room ? "room for the network" : "room for two points");
    Net n;
    BuildNetwork(n, truth, {"A", "B", "C"}, forward);
    n.Point("F", 5000, 3000);
    n.Page("F", {{"A", 0.1}, {"K", 0.2, 25.0}});  // a picket
    char name[21];
    for (int i = 0; n.base.Count < n.base.Capacity - (room ? 10 : 2); ++i) {
      std::snprintf(name, sizeof name, "Z%05d", i);
      n.Point(name, 1000 + i, 2000, pkUser);
    }
    const std::vector<TDataPoint> before = n.base.Copy();
    n.log.AddMessage("old");
    n.book.CmPredvXY();
    for (const char* p : {"P1", "P2", "P4"}) EXPECT_EQ(n.Kind(p), room ? pkControl : -1) << p;
    EXPECT_EQ(n.Kind("K"), room ? pkCoordinated : -1);
    if (!room) {
      EXPECT_EQ(n.base.Count, int(before.size()));
      EXPECT_EQ(n.Messages().back(), ErrorCountText(1));
    }
  }
}

TEST(Network, RunningTwiceGivesTheSameBase) {
  const Truth truth = Ground();
  Net n;
  BuildNetwork(n, truth, {"A", "B", "C"},
               {{"A", {{"B", R}, {"P1", DR}, {"P4", R}}}, {"P1", {{"A", DR}, {"P2", DR}}}, {"C", {{"A", R}, {"P4", R}}},
                {"P2", {{"P1", DR}, {"P3", D}}}});
  ASSERT_EQ(CalcPredvXY(n.book), 1);
  std::vector<TDataPoint> first(n.base.Points, n.base.Points + n.base.Count);
  n.Point("picket", 1, 1, pkCoordinated);
  n.base.Points[n.base.FindPoint("P1")].X += 0.37;  // as an adjustment would
  n.log.ClearList();
  ASSERT_EQ(CalcPredvXY(n.book), 1);
  ASSERT_EQ(n.base.Count, static_cast<int>(first.size()));
  for (int i = 0; i < n.base.Count; ++i) {
    EXPECT_STREQ(n.base.Points[i].Name, first[i].Name);
    EXPECT_EQ(n.base.Points[i].X, first[i].X) << first[i].Name;
    EXPECT_EQ(n.base.Points[i].Y, first[i].Y) << first[i].Name;
    EXPECT_EQ(n.base.Points[i].Kind, first[i].Kind) << first[i].Name;
  }
}

TEST(KnownRelations, DirectionsCountOnlyFromStationsThatCanBeOriented) {
  Net n;
  n.Point("S", 0, 0);
  n.Point("K", 100, 0);
  n.Point("U", 50, 50, pkUser);  // not a known point
  n.Point("O", 0, 100);
  n.Page("S", {{"U", 0.1}, {"P", 0.2, 30.0}});  // its only other direction goes to a user point
  n.Page("K", {{"O", 0.3}, {"P", 0.4}});        // oriented on a source point
  n.Page("P", {{"S", 0.5}, {"U", 0.6, 7.0}, {"K", NoValue, 40.0}});
  TKnownRelations relations;
  n.Relations("P", relations);
  ASSERT_EQ(relations.Count(), 2);
  EXPECT_EQ(relations[0]->Index, n.base.FindPoint("S"));
  EXPECT_EQ(relations[0]->Flags, 0x201);  // the distance at S; P's own direction back
  EXPECT_EQ(relations[1]->Index, n.base.FindPoint("K"));
  EXPECT_EQ(relations[1]->Flags, 0x102);
}

TEST(PointsToAdjust, HangingChainPrunedFromItsFreeEnd) {
  Net n;
  n.Point("A", 0, 0);
  n.Point("B", 100, 0);
  n.Point("C", 0, 100);
  for (const char* p : {"H1", "H2", "H3", "P1", "U1"}) n.Point(p, 50, 50, pkControl);
  n.Point("U", 70, 70, pkUser);
  // P1 by directions from two source points; H1..H3 a chain hanging from A;
  // U1 tied to A and to a user point only.
  n.Page("A", {{"B", 0.1}, {"P1", 0.2}, {"H1", 0.3, 10.0}, {"U1", 0.4}});
  n.Page("B", {{"A", 0.1}, {"P1", 0.2}});
  n.Page("H1", {{"A", 0.5, 10.0}, {"H2", 0.6, 10.0}});
  n.Page("H2", {{"H1", 0.7, 10.0}, {"H3", 0.8, 10.0}, {"C", NoValue, NoValue}});
  n.Page("U", {{"U1", 0.9, 5.0}});
  TIntList* list = nullptr;
  int sources = -1;
  ASSERT_EQ(FindPointsToAdjust(n.book, list, sources), 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(sources, 3);
  ASSERT_EQ(list->Count, 1u);
  EXPECT_EQ((*list)[0], n.base.FindPoint("P1"));
  delete list;
}

}  // namespace
