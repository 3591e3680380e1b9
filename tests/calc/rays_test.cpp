// The inverse problem and polar rays from one station.
#include "calcfixture.h"

namespace {

enum {
  ObsName = 4101, StName = 4102, Start = 4103, ObsY = 4104, StY = 4105, ObsX = 4106, StX = 4107, Names = 4108,
  Lengths = 4109, Directions = 4110, Xs = 4111, Ys = 4112, Angles = 4113
};

void Station(TDialog& d, const char* ox, const char* oy, const char* sx, const char* sy) {
  CalcTest::Set(d, ObsX, ox), CalcTest::Set(d, ObsY, oy), CalcTest::Set(d, StX, sx), CalcTest::Set(d, StY, sy);
}

TRayDialog& Rays(TDialog& d) { return dynamic_cast<TRayDialog&>(d); }

TEST_F(CalcTest, InverseProblemFindsComputesAndMovesThePointsItRead) {
  host.Base.AddPoint("1", 0, 0, pkSource);
  host.Base.AddPoint("2", 0, 100, pkSource);
  host.Base.AddPoint("A", 100, 100, pkSource);
  host.Base.AddPoint("C", 0, 50, pkSource);
  Then([&](TDialog& d) {
    Set(d, ObsName, "1");
    Set(d, StName, "2");
    Set(d, Names, "A\r\nB\r\nC");
    d.PressButton(5001);
    EXPECT_EQ(Get(d, ObsX), "0.00");
    EXPECT_EQ(Get(d, StY), "100.00");
    // A missing point leaves an empty line.
    EXPECT_EQ(Get(d, Xs), "100.00\n\n0.00\n");
    EXPECT_EQ(Get(d, Ys), "100.00\n\n50.00\n");

    // Five names, three X values: three points are computed.
    Set(d, Names, "A\r\n\r\nP1\nP2\r\nP3\r\nP4\r\n");
    Set(d, Xs, "100\r\n-100\r\n-200\r\n");
    Set(d, Ys, "100\r\n100\r\n100\r\n17\r\n");
    d.PressButton(5002);
    EXPECT_EQ(Get(d, Start), "1.570796");
    EXPECT_EQ(Get(d, Lengths), " 100.00\n 100.00\n 200.00\n");
    EXPECT_EQ(Get(d, Directions), "0.000000\n3.141593\n3.141593\n");
    EXPECT_EQ(Get(d, Angles), "1.570796\n4.712389\n4.712389\n");
    TRayDialog& rays = Rays(d);
    EXPECT_EQ(rays.Count(), 3);
    EXPECT_STREQ(rays.Point(2).Number, "P2");
    EXPECT_DOUBLE_EQ(rays.Point(0).Length, 100);
    EXPECT_DOUBLE_EQ(rays.Point(0).Direction, 0);

    d.PressButton(5004);
    return IDOK;
  });
  // "A" is there at the same coordinates: nothing is asked, and it stays as it was.
  const int kindOfA = Point("A")->Kind;
  Open(127);
  EXPECT_EQ(Point("A")->Kind, kindOfA);
  ASSERT_NE(Point("P2"), nullptr);
  EXPECT_EQ(Point("P2")->Kind, pkUser);
  EXPECT_DOUBLE_EQ(Point("P2")->X, -200);
  EXPECT_EQ(Point("P3"), nullptr);

  // Reopened: the texts are back, the points of the last computation are not.
  Then([&](TDialog& d) {
    EXPECT_EQ(Get(d, Lengths), " 100.00\n 100.00\n 200.00\n");
    EXPECT_EQ(Rays(d).Count(), 0);
    host.Base.DeletePoint("P1");
    d.PressButton(5004);
    EXPECT_EQ(Point("P1"), nullptr);
    return IDCANCEL;
  });
  Open(127);
}

TEST_F(CalcTest, InverseProblemWithoutNamesShowsTheStartAndEmptiesTheResults) {
  Then([&](TDialog& d) {
    Station(d, "0", "0", "100", "0");
    for (int id : {Lengths, Directions, Angles}) Set(d, id, "старое");
    d.PressButton(5002);
    EXPECT_EQ(Get(d, Start), "0.000000");
    for (int id : {Lengths, Directions, Angles}) EXPECT_EQ(Get(d, id), "") << id;
    return IDCANCEL;
  });
  Open(127);
}

TEST_F(CalcTest, PolarRays) {
  const struct {
    const char *ox, *oy, *start;  // observation point, a typed start direction
    const char *angle, *length;
    const char *direction, *x, *y;
  } cases[] = {
      {"0", "100", "", "0", "50", "3.141593", "     50.00", "    100.00"},
      {"0", "100", "", "1.5707963", "50", "4.712389", "    100.00", "     50.00"},
      // Angles past a turn are shown less the turn.
      {"0", "100", "", "4.712389", "50", "1.570796", "    100.00", "    150.00"},
      // No observation point: the typed start direction counts.
      {"0", "0", "1.5707963", "0", "50", "4.712389", "    100.00", "     50.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ox << " " << c.oy << " " << c.start << " " << c.angle);
    Then([&](TDialog& d) {
      Station(d, c.ox, c.oy, "100", "100");
      Set(d, Start, c.start);
      Set(d, Names, "Н1");
      Set(d, Lengths, c.length);
      Set(d, Angles, c.angle);
      d.PressButton(5002);
      EXPECT_EQ(Get(d, Directions), std::string(c.direction) + "\n");
      EXPECT_EQ(Get(d, Xs), std::string(c.x) + "\n");
      EXPECT_EQ(Get(d, Ys), std::string(c.y) + "\n");
      if (*c.start) EXPECT_EQ(Get(d, Start), c.start);
      else EXPECT_EQ(Get(d, Start), "0.000000");
      return IDCANCEL;
    });
    Open(126);
  }
}

TEST_F(CalcTest, TypedRayValuesTakeACommaAndANonNumberIsRefusedByItsField) {
  const struct {
    const char *ox, *start, *length, *angle;
    const char* told;  // "" when computed: Н2 at 50,5 from the station
  } cases[] = {
      {"0,0", "", "50\r\n50,5", "1.5707963\r\n1,5707963", ""},
      {" 0 ", "", "50\r\n50,5 ", "1.5707963\r\n+1,5707963", ""},
      {"0", "", "50\r\n50.5", "1.5707963\r\n1.5707963", ""},
      {"0", "", "50\r\n5O", "1.5707963\r\n1", "В поле \"Расстояние (пункт Н2)\" должно быть число"},
      {"0", "", "50\r\n50", "1.5707963\r\nпрямо", "В поле \"Угол (пункт Н2)\" должно быть число"},
      {"0,0,0", "", "50", "1", "В поле \"X точки наблюдения\" должно быть число"},
      // No observation point: the start direction is read as typed.
      {"", "влево", "50", "1", "В поле \"Дир.угол\" должно быть число"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    Then([&](TDialog& d) {
      // A first computation, which a refused one leaves as it stands.
      Station(d, "0", "100", "100", "100");
      Set(d, Names, "Н1\r\nН2");
      Set(d, Lengths, "10\r\n20");
      Set(d, Angles, "1.5707963\r\n1.5707963");
      d.PressButton(5002);
      const std::string first = Get(d, Ys);

      Station(d, c.ox, *c.start ? "" : "100", "100", "100");
      Set(d, Start, c.start);
      Set(d, Lengths, c.length);
      Set(d, Angles, c.angle);
      d.PressButton(5002);
      EXPECT_EQ(Rays(d).Count(), 2);
      if (*c.told) {
        EXPECT_EQ(Get(d, Ys), first);
        EXPECT_DOUBLE_EQ(Rays(d).Point(1).Length, 20);
      } else {
        EXPECT_EQ(Get(d, Ys), "     50.00\n     49.50\n");
      }
      return IDCANCEL;
    });
    if (*c.told) ExpectMessage(c.told);
    Open(126);
  }
}

// A refused "Считать" changes no field, the start direction it would have
// computed from the new points included.
TEST_F(CalcTest, RefusedRayComputationLeavesTheStartDirection) {
  const struct {
    int command, list;
    const char* told;
  } cases[] = {
      {126, Lengths, "В поле \"Расстояние (пункт Н2)\" должно быть число"},
      {127, Xs, "В поле \"Х (пункт Н2)\" должно быть число"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Then([&](TDialog& d) {
      Station(d, "0", "100", "100", "100");
      Set(d, Names, "Н1\r\nН2");
      Set(d, Lengths, "10\r\n20");
      Set(d, Xs, "10\r\n20");
      Set(d, Ys, "10\r\n20");
      d.PressButton(5002);
      const std::string start = Get(d, Start);
      EXPECT_FALSE(start.empty());
      Station(d, "100", "0", "100", "100");
      Set(d, c.list, "10\r\n2O");
      d.PressButton(5002);
      EXPECT_EQ(Get(d, Start), start);
      return IDCANCEL;
    });
    ExpectMessage(c.told);
    Open(c.command);
  }
}

TEST_F(CalcTest, PolarRaysWithoutAWorkMoveNothing) {
  host.WorkOpen = false;
  Then([&](TDialog& d) {
    Station(d, "0", "100", "100", "100");
    Set(d, StName, "нет");
    Set(d, Names, "Н1\r\nН2");
    Set(d, Lengths, "10\r\n20");
    d.PressButton(5001);
    EXPECT_EQ(Get(d, StX), "100");
    d.PressButton(5002);
    EXPECT_EQ(Rays(d).Count(), 2);
    // An empty angle list: the points keep angle 0.
    EXPECT_EQ(Get(d, Xs), "     90.00\n     80.00\n");
    d.PressButton(5004);
    return IDCANCEL;
  });
  Open(126);
  EXPECT_EQ(host.Base.Count, 0);
}

TEST_F(CalcTest, RayListsThatCannotBeTakenAreRefusedWithAWord) {
  std::string many;
  for (int i = 1; i <= 51; ++i) many += std::to_string(i) + "\r\n";
  const struct {
    std::string names;
    std::string message;
  } cases[] = {
      {many, "В списке 51 пунктов, а за один расчет считается не более 50.\r\nРазбейте список на части."},
      {"1\r\n123456789012345678901\r\n",
       "Номер пункта 123456789012345678901 длиннее 20 символов.\r\nТакой номер в базу точек не записывается."},
  };
  for (const auto& c : cases) {
    Then([&](TDialog& d) {
      Set(d, Names, "Н1");
      Set(d, Xs, "5");
      Set(d, Ys, "5");
      d.PressButton(5002);
      Set(d, Names, c.names);
      Set(d, Lengths, "старое");
      d.PressButton(5002);
      // The last computation stands.
      EXPECT_EQ(Rays(d).Count(), 1);
      EXPECT_EQ(Get(d, Lengths), "старое");
      return IDCANCEL;
    });
    ExpectMessage(c.message);
    Open(127);
  }
  // Fifty names of up to 20 characters are taken.
  Then([&](TDialog& d) {
    std::string fifty;
    for (int i = 1; i <= 50; ++i) fifty += std::to_string(i) + (i == 50 ? "123456789012345678" : "") + "\n";
    Set(d, Names, fifty);
    d.PressButton(5002);
    EXPECT_EQ(Rays(d).Count(), 50);
    EXPECT_STREQ(Rays(d).Point(49).Number, "50123456789012345678");
    return IDCANCEL;
  });
  Open(126);
}

}  // namespace

namespace {

// The texts drawn on the page (measurements left out), in order.
std::vector<std::string> Drawn(const TRecordingDC& dc) {
  std::vector<std::string> texts;
  for (const TDrawCall& c : dc.CallsOf("DrawText"))
    if (!(c.Args[4] & DT_CALCRECT)) texts.push_back(c.Text);
  return texts;
}

const std::vector<std::string> Titles = {"Номер пикета", "Измеренный угол", "Дирекцион- ный угол",
                                         "Расстояние",   "X",               "Y"};

// Right after opening, or after a computation of no names, there is no ray
// to print: the dialog says so and starts no print job.
TEST_F(CalcTest, RayReportWithNothingComputedSaysSoAndPrintsNothing) {
  Then([&](TDialog& d) {
    Set(d, StName, "Ст1");
    Set(d, ObsName, "Наб");
    Set(d, Names, "A\nB");  // typed, not yet computed
    ExpectMessage("Нечего печатать: лучи не рассчитаны.");
    d.PressButton(5003);
    Set(d, Names, "");
    d.PressButton(5002);
    ExpectMessage("Нечего печатать: лучи не рассчитаны.");
    d.PressButton(5003);
    return IDCANCEL;
  });
  Open(126);
  EXPECT_TRUE(host.Jobs.empty());
  EXPECT_EQ(host.Ended, 0);
  EXPECT_TRUE(host.Page.CallsOf("StartPage").empty());
}

TEST_F(CalcTest, RayReportListsThePointsOfTheLastComputation) {
  Then([&](TDialog& d) {
    Station(d, "0", "0", "0", "100");
    Set(d, Names, "A\nB\nC\nD\nE");
    Set(d, Xs, "100\n-100\n0");
    Set(d, Ys, "100\n100\n150");
    d.PressButton(5002);
    d.PressButton(5003);
    host.Printer = false;  // the frame has no printer: nothing is drawn
    d.PressButton(5003);
    return IDCANCEL;
  });
  Open(127);
  std::vector<std::string> expected = Titles;
  const char* rows[][6] = {{"A", "1.570796", "0.000000", "100.00", "100.00", "100.00"},
                           {"B", "4.712389", "3.141593", "100.00", "-100.00", "100.00"},
                           {"C", "3.141593", "1.570796", "50.00", "0.00", "150.00"}};
  for (const auto& row : rows) expected.insert(expected.end(), std::begin(row), std::end(row));
  std::vector<std::string> drawn = Drawn(host.Page);
  ASSERT_FALSE(drawn.empty());
  drawn.erase(drawn.begin());  // the title
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(host.Jobs.size(), 2u);
  EXPECT_EQ(host.Ended, 1);
  // Every line of the table in the pen of width 3.
  for (const TDrawCall& c : host.Page.CallsOf("LineTo")) EXPECT_EQ(c.Pen.lopnWidth, 3);
}

}  // namespace
