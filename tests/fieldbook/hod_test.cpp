// Traverses: the check computation, its failures and tolerances, the grid's
// point numbers, deletion and the characteristics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "fixture.h"
#include "scripted.h"
#include "trigon.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

std::string H(int k) { return "H" + std::to_string(k); }

// A straight traverse of n points H0..H(n-1), 100 m apart towards north,
// every point a source point, with error-free readings on the stations H1 to
// H(n-2) (forward readings of exactly 0). `tweak` may spoil the data.
struct Straight : Book {
  int n;
  THod* hod;
  Straight(int points, const std::function<void(Straight&)>& tweak = nullptr) : n(points) {
    for (int k = 0; k < n; ++k) Point(H(k).c_str(), 1000 + 100.0 * k, 500);
    for (int k = 1; k <= n - 2; ++k) Page(H(k).c_str(), {{H(k - 1).c_str(), Pi, 100}, {H(k + 1).c_str(), 0, 100}});
    std::vector<std::string> names;
    for (int k = 0; k < n; ++k) names.push_back(H(k));
    hod = Hod(names);
    if (tweak) tweak(*this);
  }
  TJournalPagePoint& Obs(int station, int row) { return book.Pages[station - 1]->Points[row]; }
};

std::string Msg(const char* kind, int number) {
  return std::string(kind) + " ошибка в теодолитном ходе № " + std::to_string(number) + " вне допуска";
}

TEST(HodCompute, TolerancesInTheirOrder) {
  struct Case {
    const char* what;
    int n;
    double legExtra;  // metres added to the last leg's distance
    double minutes;   // error of the forward reading at H1, minutes of arc
    const char* absolute;
    const char* relative;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"error-free", 6, 0, 0, "0.2", "2000", {}},
      {"absolute fs 0.1 within 0.2", 6, 0.1, 0, "0.2", "", {}},
      {"absolute fs 0.3 beyond 0.2", 6, 0.3, 0, "0.2", "", {Msg("Абсолютная", 1)}},
      {"relative 500 m with fs 0.3 beyond 1:2000", 8, 0.3, 0, "1", "2000", {Msg("Относительная", 1)}},
      {"six points, 0°01.9' within 0°02'", 6, 0, 1.9, "100", "", {}},
      {"six points, 0°02.1' beyond 0°02'", 6, 0, 2.1, "100", "", {Msg("Угловая", 1)}},
      {"closing just west of north, 0°01.9'", 6, 0, -1.9, "100", "", {}},
      {"closing just west of north, 0°02.1'", 6, 0, -2.1, "100", "", {Msg("Угловая", 1)}},
      {"all three", 6, 0.5, 3, "0.2", "2000", {Msg("Абсолютная", 1), Msg("Относительная", 1), Msg("Угловая", 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Straight t(c.n, [&](Straight& s) {
      s.Obs(c.n - 3, 1).Distance = 100 + c.legExtra;
      s.Obs(1, 1).Direction = NormUgolRad(c.minutes / 60 * Pi / 180);
    });
    t.host.absolute = c.absolute;
    t.host.relative = c.relative;
    EXPECT_EQ(t.hod->Compute(), 1);
    EXPECT_EQ(t.hod->Computed, 1);
    EXPECT_EQ(t.Messages(), c.messages);
    EXPECT_NEAR(std::fabs(t.hod->AngleMisclosure), std::fabs(c.minutes) / 100, 1e-9);
    EXPECT_LE(t.hod->AngleMisclosure, 0);
    EXPECT_NEAR(t.hod->Length, 100.0 * (c.n - 3) + c.legExtra, 1e-9);
    if (c.minutes == 0) {
      EXPECT_NEAR(t.hod->Fx, c.legExtra, 1e-9);
      EXPECT_NEAR(t.hod->Fy, 0, 1e-9);
    }
  }
}

TEST(HodCompute, ToleranceMessageOpensTheTraverseWithItsCharacteristics) {
  FakeWindows windows;
  Straight t(6, [](Straight& s) { s.Obs(2, 1).Distance = 101; });
  ASSERT_EQ(t.hod->Compute(), 1);
  ASSERT_EQ(t.log.Count(), 2);  // absolute and relative
  t.log.Execute(0);
  ASSERT_EQ(windows.open.size(), 1u);
  EXPECT_EQ(windows.open[0]->item, t.hod);
  EXPECT_EQ(windows.open[0]->commands, std::vector<int>{215});
}

TEST(HodCompute, FailuresGoToTheStatusBarAndTheCursor) {
  struct Case {
    const char* what;
    std::function<void(Straight&)> tweak;
    const char* status;
    int column, row;
  };
  const std::vector<Case> cases = {
      {"point not in the base", [](Straight& s) { s.hod->Points[2] = "Z"; }, "Точка Z не найдена", 0, 2},
      {"a picket", [](Straight& s) { s.base.AddPoint("H3", 1300, 500, pkCoordinated); },
       "Точка H3 не является точкой системы ходов", 0, 3},
      {"a typed-in point", [](Straight& s) {
         s.base.AddPoint("H0", 1000, 500, pkControl);  // control points take part
         s.base.DeletePoint("H5");
         s.base.AddPoint("H5", 1500, 500, pkUser);
       },
       "Точка H5 не является точкой системы ходов", 0, 5},
      {"too few points", [](Straight& s) { s.hod->Points.resize(3); }, "Мало точек для формирования хода", -1, -1},
      {"no station page", [](Straight& s) { s.book.Pages[1]->StationName = "none"; }, "H2 не точка стояния", 0, 2},
      {"no distance forward", [](Straight& s) { s.Obs(1, 1).Distance = NoValue; },
       "Не измерено расстояние с точки H1 на точку H2", 2, 1},
      {"no direction back", [](Straight& s) { s.Obs(2, 0).Direction = NoValue; },
       "Нет измерения направления с точки H2 на точку H1", 1, 2},
      {"no page at the last station", [](Straight& s) { s.book.Pages[4]->StationName = "none"; },
       "H5 не точка стояния", 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWindows windows;
    Straight t(7, c.tweak);
    t.hod->Show();  // computes once; the status bar is read afterwards
    FakeWindow* w = windows.open.at(0);
    w->cursorColumn = w->cursorRow = -1;
    t.host.status.clear();
    EXPECT_EQ(t.hod->Compute(), 0);
    EXPECT_EQ(t.hod->Computed, 0);
    EXPECT_EQ(t.host.status, std::vector<std::string>{c.status});
    EXPECT_EQ(w->cursorColumn, c.column);
    EXPECT_EQ(w->cursorRow, c.row);
    EXPECT_TRUE(t.Messages().empty());
    // The rows of the points the base holds show their coordinates all the same.
    for (size_t row = 0; row < t.hod->Points.size(); ++row) {
      const int k = t.base.FindPoint(t.hod->Points[row].c_str());
      EXPECT_EQ(w->Cell(4, int(row)), k < 0 ? "" : TLinear(t.base.Points[k].X).AsString()) << row;
    }
  }
}

TEST(HodCompute, SecondObservationWithTheDistanceIsTaken) {
  Straight t(5, [](Straight& s) {
    TJournalPagePoint& first = s.Obs(1, 1);
    TJournalPagePoint later = first;
    first.Distance = NoValue;
    later.Direction = NoValue;
    s.book.Pages[0]->Points.push_back(later);
  });
  EXPECT_EQ(t.hod->Compute(), 1);
  EXPECT_NEAR(t.hod->Length, 200, 1e-9);
}

TEST(HodCompute, HangingTraverseOfThreePointsTestsNoTolerance) {
  Straight t(3, [](Straight& s) { s.Obs(1, 1).Direction = 0.1; });
  EXPECT_EQ(t.hod->Compute(), 0);  // not hanging: too few points
  t.hod->Hanging = 1;
  t.host.absolute = t.host.relative = "0";
  EXPECT_EQ(t.hod->Compute(), 1);
  EXPECT_EQ(t.hod->Fx, 0);
  EXPECT_EQ(t.hod->Fy, 0);
  EXPECT_TRUE(t.Messages().empty());
}

TEST(HodCompute, ResultsAndGridOfAnOpenTraverse) {
  FakeWindows windows;
  TAngle::Mode = 1;
  Straight t(5);
  t.hod->Show();  // the window opens and the traverse is computed
  EXPECT_EQ(t.hod->Computed, 1);
  FakeWindow* w = windows.open.at(0);
  EXPECT_EQ(w->rows, 5);
  EXPECT_EQ(w->Cell(0, 4), "H4");
  EXPECT_EQ(w->Cell(1, 1), "3.141593");  // the angle at H1
  EXPECT_EQ(w->Cell(2, 2), "100.00");
  EXPECT_EQ(w->Cell(4, 4), "1400.00");
  EXPECT_EQ(w->Cell(2, 3), "");  // no leg from the end point
  ASSERT_EQ(t.hod->Results.size(), 5u);
  EXPECT_DOUBLE_EQ(t.hod->Results[1].Angle, Pi);
  EXPECT_DOUBLE_EQ(t.hod->Results[2].Distance, 100);
  TAngle::Mode = 5;
}

// A row without a number is no point of the traverse, wherever it stands:
// the figures are those without it, each result lands in its point's row,
// the empty rows stay empty and a failure points at the right row.
TEST(HodCompute, RowsWithoutANumberArePassedOver) {
  auto spoil = [](Straight& s) {
    s.Obs(3, 1).Distance = 100.3;
    s.Obs(1, 1).Direction = NormUgolRad(1.5 / 60 * Pi / 180);
  };
  Straight plain(6, spoil);
  ASSERT_EQ(plain.hod->Compute(), 1);
  const struct {
    const char* what;
    std::vector<int> empty;  // grid rows left without a number
  } cases[] = {
      {"first", {0}}, {"last", {6}}, {"between", {3}}, {"first and last", {0, 7}}, {"two together", {2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeWindows windows;
    Straight t(6, spoil);
    for (int row : c.empty) t.hod->Points.insert(t.hod->Points.begin() + row, std::string());
    t.hod->Show();
    FakeWindow* w = windows.open.at(0);
    ASSERT_EQ(t.hod->Computed, 1) << (t.host.status.empty() ? "" : t.host.status.back());
    EXPECT_EQ(t.hod->Fx, plain.hod->Fx);
    EXPECT_EQ(t.hod->Fy, plain.hod->Fy);
    EXPECT_EQ(t.hod->AngleMisclosure, plain.hod->AngleMisclosure);
    EXPECT_EQ(t.hod->Length, plain.hod->Length);
    EXPECT_EQ(t.hod->Results.size(), 6u);
    EXPECT_EQ(t.Messages(), plain.Messages());
    int k = 0;
    for (int row = 0; row < int(t.hod->Points.size()); ++row) {
      const bool empty = std::find(c.empty.begin(), c.empty.end(), row) != c.empty.end();
      EXPECT_EQ(w->Cell(4, row), empty ? "" : TLinear(1000 + 100.0 * k).AsString()) << row;
      if (empty) {
        for (int col = 1; col <= 3; ++col) EXPECT_EQ(w->Cell(col, row), "") << col << " " << row;
      } else {
        // The leg to the next point stands in its first point's row.
        EXPECT_EQ(w->Cell(2, row), k >= 1 && k <= 2 ? "100.00" : k == 3 ? "100.30" : "") << row;
        ++k;
      }
    }
    THodInfoDialogXfer x;
    t.hod->FillInfo(x);
    EXPECT_STREQ(x.Angles, "4");
  }

  // A failure puts the cursor on its point's own row.
  FakeWindows windows;
  Straight t(6);
  t.hod->Points.insert(t.hod->Points.begin(), std::string());
  t.base.DeletePoint("H3");
  t.hod->Show();
  EXPECT_EQ(t.host.status, std::vector<std::string>{"Точка H3 не найдена"});
  EXPECT_EQ(windows.open.at(0)->cursorRow, 4);
  // A new traverse's input row alone: no point was named.
  t.hod->Points = {""};
  t.host.status.clear();
  EXPECT_EQ(t.hod->Compute(), 0);
  EXPECT_EQ(t.host.status, std::vector<std::string>{"Мало точек для формирования хода"});
}

TEST(HodWindow, PointNumbersRowsAndDeletion) {
  FakeWindows windows;
  Book b;
  for (int i = 0; i < 4; ++i) b.book.CmNewHod();
  EXPECT_EQ(windows.made, 4);
  THod* third = b.book.Hods[2];
  EXPECT_EQ(third->StorePoint(0, "12 3"), "123");  // a row the traverse has not got yet
  third->InsertRow(0);
  EXPECT_EQ(third->StorePoint(0, "12 3"), "123");
  EXPECT_EQ(third->Points, std::vector<std::string>{"123"});

  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDYES);
  EXPECT_EQ(b.book.Hods[1]->CmDelete(), 1);
  EXPECT_EQ(user.Asked()[0].text, "Вы дйествительно хотите удалить это окно ?");
  ASSERT_EQ(b.book.Hods.size(), 3u);
  EXPECT_EQ(b.book.Hods[1], third);
  EXPECT_EQ(third->Index, 1);
  EXPECT_EQ(b.book.Hods[2]->Index, 2);
  EXPECT_EQ(b.book.HodList,
            (std::vector<std::string>{"Теодолитный ход - 1", "Теодолитный ход - 2", "Теодолитный ход - 3"}));
  ASSERT_EQ(windows.open.size(), 3u);
  EXPECT_EQ(static_cast<FakeWindow*>(third->Window)->caption, "Теодолитный ход - 2");
  EXPECT_EQ(static_cast<FakeWindow*>(b.book.Hods[2]->Window)->caption, "Теодолитный ход - 3");
}

TEST(HodWindow, Characteristics) {
  Straight t(6, [](Straight& s) { s.Obs(3, 1).Distance = 100.3; });
  t.host.absolute = "1";
  t.hod->Compute();
  THodInfoDialogXfer x;
  t.hod->FillInfo(x);
  EXPECT_STREQ(x.Angles, "4");
  EXPECT_STREQ(x.AngleTolerance, "0.0200");  // 0°02′00″
  EXPECT_STREQ(x.Length, " 300.30");
  EXPECT_STREQ(x.Fx, "  0.30");
  EXPECT_STREQ(x.Relative, "      1001");
  EXPECT_EQ(x.Hanging, 0);

  // The angular misclosure and its tolerance in the angle format the user
  // chose: 1.2′ and the 2′ of four angles.
  const int mode = TAngle::Mode;
  t.hod->AngleMisclosure = -0.012;
  const struct {
    int mode;
    const char* misclosure;
    const char* tolerance;
  } formats[] = {{1, "-0.000349", "0.000582"}, {2, "-0.0222", "0.0370"}, {3, "-0.0200", "0.0333"},
                 {4, "-0.012", "0.020"},       {5, "-0.0112", "0.0200"}};
  for (const auto& f : formats) {
    TAngle::Mode = f.mode;
    t.hod->FillInfo(x);
    EXPECT_STREQ(x.AngleMisclosure, f.misclosure) << f.mode;
    EXPECT_STREQ(x.AngleTolerance, f.tolerance) << f.mode;
  }
  TAngle::Mode = mode;

  // Without a window there is no dialog to show, and nothing is asked.
  ScriptedAnswerer user;
  EXPECT_EQ(t.hod->CmInfo(), IDCANCEL);
  EXPECT_TRUE(user.Asked().empty());

  // The window runs the dialog on the record; only OK takes "Висячий" back.
  FakeWindows windows;
  t.hod->Show();
  ASSERT_EQ(windows.open.size(), 1u);
  std::vector<int> asked;
  int answer = IDCANCEL;
  windows.open[0]->dialog = [&](int resId, void* transfer) {
    asked.push_back(resId);
    auto* xfer = static_cast<THodInfoDialogXfer*>(transfer);
    EXPECT_STREQ(xfer->Relative, "      1001");
    xfer->Hanging = 1;
    return answer;
  };
  EXPECT_EQ(t.hod->CmInfo(), IDCANCEL);
  EXPECT_EQ(t.hod->Hanging, 0);
  answer = IDOK;
  EXPECT_EQ(t.hod->CmInfo(), IDOK);
  EXPECT_EQ(t.hod->Hanging, 1);
  EXPECT_EQ(asked, (std::vector<int>{10045, 10045}));
  windows.open[0]->dialog = nullptr;
  t.hod->FillInfo(x);
  EXPECT_STREQ(x.AngleMisclosure, "Нет");
  EXPECT_STREQ(x.Relative, "Нет");
  EXPECT_STREQ(x.Angles, "4");
}

}  // namespace
