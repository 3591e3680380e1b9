// Splitting the network into traverses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "fixture.h"
#include "splitting.h"

namespace {

// One allocation of the program may be made to fail: the countdown reaches
// zero at the allocation that throws.
int failCountdown = -1;
bool failed = false;

}  // namespace

// The replacements below pair malloc with free; the compiler cannot see that
// every new of this program comes from them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (failCountdown >= 0 && failCountdown-- == 0) {
    failed = true;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr double D = 100;  // every measured distance

// Source points S0..S5 and a network of stations: S1 oriented on S0 leads to
// the knot A, from which one traverse runs over B to S2 (fore-sight S3) and
// one over C to S4 (fore-sight S5).
void Network(Book& b) {
  for (const char* s : {"S0", "S1", "S2", "S3", "S4", "S5"}) b.Point(s, 0, 0);
  b.Page("S1", {{"S0", 0, NoValue}, {"A", 1, D}});
  b.Page("A", {{"S1", 0, D}, {"B", 1, D}, {"C", 2, D}});
  b.Page("B", {{"A", 0, D}, {"S2", 1, D}});
  b.Page("S2", {{"B", 0, D}, {"S3", 1, NoValue}});
  b.Page("C", {{"A", 0, D}, {"S4", 1, D}});
  b.Page("S4", {{"C", 0, D}, {"S5", 1, NoValue}});
}

std::vector<std::vector<std::string>> Hods(const Book& b) {
  std::vector<std::vector<std::string>> out;
  for (const THod* h : b.book.Hods) out.push_back(h->Points);
  return out;
}

TEST(Splitting, WithoutAStartTheOldTraversesStay) {
  Book empty;
  empty.Hod({"x", "y"});
  empty.book.CmSplitIntoHods();
  EXPECT_EQ(empty.Messages(),
            (std::vector<std::string>{"Разбивка сети на теодолитные ходы...", "Ошибка : Не найден начальный исходный пункт."}));
  EXPECT_EQ(Hods(empty), (std::vector<std::vector<std::string>>{{"x", "y"}}));

  // A source station whose first leg, past its orientation, is a source point.
  Book b;
  b.Point("S0", 0, 0);
  b.Point("S1", 0, 0);
  b.Point("S2", 0, 0);
  b.Page("S1", {{"S0", 0, NoValue}, {"S2", 1, D}, {"A", 2, D}});
  b.Page("A", {{"S1", 0, D}});
  b.Hod({"old"});
  b.book.CmSplitIntoHods();
  EXPECT_EQ(b.Messages().size(), 2u);
  EXPECT_EQ(b.book.HodList, std::vector<std::string>{"Теодолитный ход - 1"});
  EXPECT_EQ(b.host.hideHods, 0);
}

TEST(Splitting, KnotCutsTheNetworkIntoThreeTraverses) {
  FakeWindows windows;
  Book b;
  Network(b);
  b.Hod({"old", "one"});
  b.book.CmSplitIntoHods();
  EXPECT_EQ(b.Messages(), (std::vector<std::string>{"Разбивка сети на теодолитные ходы...", "Операция завершена."}));
  EXPECT_EQ(Hods(b), (std::vector<std::vector<std::string>>{{"S0", "S1", "A", "B"},
                                                            {"S1", "A", "B", "S2", "S3"},
                                                            {"S1", "A", "C", "S4", "S5"}}));
  EXPECT_EQ(b.book.HodList, (std::vector<std::string>{"Теодолитный ход - 1", "Теодолитный ход - 2",
                                                      "Теодолитный ход - 3"}));
  for (const THod* h : b.book.Hods) EXPECT_EQ(h->Hanging, 0);
  EXPECT_EQ(b.host.hideHods, 1);
  // Made without windows (an empty input row would come first in each), and
  // none open at the end.
  EXPECT_EQ(windows.made, 0);
  EXPECT_TRUE(windows.open.empty());
}

TEST(Splitting, ClosedChainOfStationsEnds) {
  Book b;
  b.Point("S0", 0, 0);
  b.Point("S1", 0, 0);
  b.Page("S1", {{"S0", 0, NoValue}, {"A", 1, D}});
  b.Page("A", {{"B", 1, D}});
  b.Page("B", {{"C", 1, D}});
  b.Page("C", {{"A", 1, D}});
  b.book.CmSplitIntoHods();
  EXPECT_EQ(Hods(b), (std::vector<std::vector<std::string>>{{"S0", "S1", "A", "B", "C"}}));
  EXPECT_EQ(b.book.Hods[0]->Hanging, 1);
  ASSERT_EQ(b.Messages().size(), 3u);
  EXPECT_EQ(b.Messages()[1], "Предупреждение : Ход номер 1 замыкается сам на себя в точке A и оставлен висячим");
  EXPECT_EQ(b.Messages()[2], "Операция завершена.");
}

TEST(Splitting, SourcePointWithoutForeSightAndDeadEnd) {
  Book b;
  for (const char* s : {"S0", "S1", "S2", "S6", "S7"}) b.Point(s, 0, 0);
  b.Page("S1", {{"S0", 0, NoValue}, {"A", 1, D}});
  b.Page("A", {{"S1", 0, D}, {"S2", 1, D}});
  b.Page("S2", {{"A", 0, D}});
  b.Page("S0", {{"S1", 0, NoValue}, {"F", 1, D}});  // on a traverse already: no start
  b.Page("F", {{"S0", 0, D}});
  b.Page("S7", {{"S6", 0, NoValue}, {"E", 1, D}});  // a further start
  b.Page("E", {{"S7", 0, D}});
  b.book.CmSplitIntoHods();
  EXPECT_EQ(Hods(b), (std::vector<std::vector<std::string>>{{"S0", "S1", "A", "S2"}, {"S6", "S7", "E"}}));
  ASSERT_EQ(b.book.Hods.size(), 2u);
  EXPECT_EQ(b.book.Hods[0]->Hanging, 1);
  EXPECT_EQ(b.book.Hods[1]->Hanging, 1);
  EXPECT_EQ(b.Messages()[1], "Предупреждение : Невозможно найти ориентир для исходного пункта S2 в ходе номер 1");
}

TEST(Splitting, KnotsAndLegs) {
  Book b;
  for (const char* s : {"S", "T1", "T2"}) b.Point(s, 0, 0);
  b.Page("S", {{"X", 1, D}, {"T1", 1, NoValue}, {"T2", 2, NoValue}});  // 1 + 1
  b.Page("S2", {});
  b.Page("X", {{"Y", 1, D}, {"Y", 2, D}, {"Z", 3, D}});  // a station observed twice counts twice
  b.Page("Y", {{"X", 1, D}, {"T1", 1, NoValue}, {"Z", 1, D}});  // a source point without distance: no leg
  b.Page("Z", {{"X", 1, D}, {"Y", 1, NoValue}, {"T1", 1, 5}, {"W", 1, D}});
  b.Point("S2", 0, 0);
  b.book.Pages[1]->Points = b.book.Pages[0]->Points;
  b.book.Pages[1]->Points.push_back(b.book.Pages[2]->Points[0]);  // two station legs and a source: a knot
  b.book.Pages[1]->Points.back().SetName("Y");
  struct Case {
    const char* name;
    int knot;
  } cases[] = {{"S", 0}, {"S2", 1}, {"X", 1}, {"Y", 0}, {"Z", 0}, {"W", 0}, {"T1", 0}};
  for (const Case& c : cases) EXPECT_EQ(IsKnot(b.book, c.name), c.knot) << c.name;

  char out[21] = "unset";
  EXPECT_EQ(FindNextHodPoint(b.book, "X", "S", out, 0), 1);  // a source station takes source points
  EXPECT_STREQ(out, "T1");
  EXPECT_EQ(FindNextHodPoint(b.book, "X", "Z", out, 0), -1);  // Y has no distance, T1 is no station from Z
  EXPECT_STREQ(out, "T1");
  EXPECT_EQ(FindNextHodPoint(b.book, "Y", "X", out, 0), 2);
  EXPECT_EQ(FindNextHodPoint(b.book, "", "nowhere", out, 0), -1);
}

TEST(Splitting, RunningOutOfMemoryIsReportedInsideTheCommand) {
  int reported = 0;
  for (int n = 0; n < 20000; ++n) {
    Book b;
    Network(b);
    failed = false;
    failCountdown = n;
    EXPECT_NO_THROW(b.book.CmSplitIntoHods()) << n;
    failCountdown = -1;
    if (!failed) {
      EXPECT_EQ(b.Messages().back(), "Операция завершена.");
      break;
    }
    ASSERT_FALSE(b.Messages().empty()) << n;
    const std::string last = b.Messages().back();
    EXPECT_TRUE(last == "Ошибка : Не хватает памяти." || last == "TStack : Не хватает памяти.") << n << ": " << last;
    ++reported;
  }
  EXPECT_GT(reported, 10);
}

}  // namespace
