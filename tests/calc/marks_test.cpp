// "Засечка": the linear and the angular intersection.
#include "calcfixture.h"

namespace {

// These ids must match the controls of the live dialog, since Set and Get look the edit fields up
// by them. The linear and the angular dialog are driven through the same ids.
enum { Name1 = 4101, X1 = 4102, Y1 = 4103, M1 = 4104, Name2 = 4105, X2 = 4106, Y2 = 4107, M2 = 4108, NewName = 4109 };
// Linear and Angular are commands handed to Open; Solutions is the id of the list box.
enum { Linear = 185, Angular = 184, Solutions = 6501 };

// Fills the coordinates only and leaves the name fields as they were.
void Known(TDialog& d, const char* x1, const char* y1, const char* x2, const char* y2) {
  CalcTest::Set(d, X1, x1), CalcTest::Set(d, Y1, y1), CalcTest::Set(d, X2, x2), CalcTest::Set(d, Y2, y2);
}
TListBox& List(TDialog& d) { return *d.ControlAs<TListBox>(Solutions); }

// With known points 100 apart on the X axis, distances 60 and 80 give x = (3600 - 6400 + 10000) /
// 200 = 36 and y = ±sqrt(3600 - 1296) = ±48. Two angles of 0.7853982 radians (45 degrees) put the
// point at x = 50, y = ±50. The solution with the negative Y is listed first.
TEST_F(CalcTest, IntersectionListsBothSolutions) {
  const struct {
    int command;
    const char *m1, *m2;
    std::vector<std::string> lines;
  } cases[] = {
      {Linear, "60", "80", {"     36.00\t    -48.00", "     36.00\t     48.00"}},
      {Angular, "0.7853982", "0.7853982", {"     50.00\t    -50.00", "     50.00\t     50.00"}},
      // The circles touch: one point twice.
      {Linear, "50", "50", {"     50.00\t      0.00", "     50.00\t      0.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " " << c.m1 << " " << c.m2);
    // Then only queues the script; it runs inside Open below, so capturing the loop's case by
    // reference holds.
    Then([&](TDialog& d) {
      EXPECT_EQ(d.GetCaption(), "Засечка");
      Known(d, "0", "0", "100", "0");
      Set(d, M1, c.m1);
      Set(d, M2, c.m2);
      d.PressButton(5002);
      EXPECT_EQ(ListLines(d, Solutions), c.lines);
      return IDCANCEL;
    });
    Open(c.command);
  }
}

// Each case first computes a good pair of solutions, then repeats the computation with values that
// have no answer, and checks that the list and the solutions behind it outlive the refusal.
TEST_F(CalcTest, IntersectionWithoutAnAnswerSaysSoAndKeepsItsLines) {
  const struct {
    const char* what;
    int command;
    const char *x2, *m1, *m2;
  } cases[] = {
      {"circles apart", Linear, "100", "10", "10"},
      {"coincident known points", Linear, "0", "10", "10"},
      {"zero distance from point 2 with d1 = b", Linear, "100", "100", "0"},
      {"coincident points, other distances", Linear, "0", "10", "20"},
      {"rays that never meet", Angular, "100", "1.5707963267948966", "1.5707963267948966"},
      {"angles of a straight line", Angular, "100", "3.141592653589793", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Then([&](TDialog& d) {
      Known(d, "0", "0", "100", "0");
      Set(d, M1, "60");
      Set(d, M2, "80");
      // The angular dialog reads these fields as radians, so 60 and 80 are replaced by two angles
      // of 45 degrees.
      if (c.command == Angular) Set(d, M1, "0.7853982"), Set(d, M2, "0.7853982");
      d.PressButton(5002);
      std::vector<std::string> before = ListLines(d, Solutions);
      EXPECT_EQ(before.size(), 2u);
      Set(d, X2, c.x2);
      Set(d, M1, c.m1);
      Set(d, M2, c.m2);
      d.PressButton(5002);
      EXPECT_EQ(ListLines(d, Solutions), before);
      // What moves is the last solution shown.
      Set(d, NewName, "Н");
      List(d).SetSelIndex(1);
      d.PressButton(5003);
      return IDCANCEL;
    });
    // Queued before Open, because the message box comes up while the dialog's script is still
    // running.
    ExpectMessage("Неверное условие");
    Open(c.command);
    const TDataPoint* p = Point("Н");
    ASSERT_NE(p, nullptr);
    // 36 comes from the linear start values, 50 from the angular ones.
    EXPECT_TRUE(p->X == 36 || p->X == 50) << p->X;
    // The base lasts through the whole loop; a point left here would let the next case pass
    // without moving anything.
    host.Base.DeletePoint("Н");
  }
}

// The four openings build on each other: fields, lines and selection carry over from one to the
// next, and so do the points in the base.
TEST_F(CalcTest, IntersectionMovesTheChosenSolutionOnly) {
  Then([&](TDialog& d) {
    Known(d, "0", "0", "100", "0");
    Set(d, M1, "60");
    Set(d, M2, "80");
    Set(d, NewName, "Н1");
    d.PressButton(5002);
    d.PressButton(5003);  // no line chosen
    EXPECT_EQ(host.Base.Count, 0);
    List(d).SetSelIndex(1);
    d.PressButton(5003);
    return IDOK;
  });
  Open(Linear);
  const TDataPoint* p = Point("Н1");
  ASSERT_NE(p, nullptr);
  EXPECT_DOUBLE_EQ(p->X, 36);
  EXPECT_DOUBLE_EQ(p->Y, 48);
  EXPECT_EQ(p->Kind, pkUser);

  // Reopened, the lines are there but their solutions are not: nothing moves
  // before "Считать", neither by "Перенести" nor by a double click.
  Then([&](TDialog& d) {
    EXPECT_EQ(ListLines(d, Solutions).size(), 2u);
    // With a line selected and a name typed, only the absent solutions can stop the move below.
    EXPECT_EQ(List(d).GetSelIndex(), 1);
    Set(d, NewName, "Н2");
    d.PressButton(5003);
    List(d).SetSelIndex(0);
    // The notification is sent by hand and does not select a line, hence the SetSelIndex before
    // it.
    d.EvChildNotify(Solutions, LBN_DBLCLK, nullptr);
    EXPECT_EQ(d.Result(), IDOK);
    return IDCANCEL;  // too late: the double click closed it
  });
  Open(Linear);
  EXPECT_EQ(Point("Н2"), nullptr);

  // After "Считать" a double click moves the line clicked and closes, as "Закрыть" does.
  Then([&](TDialog& d) {
    EXPECT_EQ(Get(d, NewName), "Н2");
    d.PressButton(5002);
    List(d).SetSelIndex(0);
    d.EvChildNotify(Solutions, LBN_DBLCLK, nullptr);
    return IDCANCEL;
  });
  Open(Linear);
  p = Point("Н2");
  ASSERT_NE(p, nullptr);
  EXPECT_DOUBLE_EQ(p->Y, -48);

  // Without a work nothing moves; Найти leaves the rows as typed.
  host.WorkOpen = false;
  Then([&](TDialog& d) {
    Set(d, Name1, "Н1");
    Set(d, NewName, "Н3");
    d.PressButton(5001);
    // This "0" was typed in the first opening. Н1 is in the base at X = 36, so a search that
    // reached the base would have replaced it.
    EXPECT_EQ(Get(d, X1), "0");
    d.PressButton(5002);
    List(d).SetSelIndex(0);
    d.PressButton(5003);
    return IDCANCEL;
  });
  Open(Linear);
  EXPECT_EQ(Point("Н3"), nullptr);
}

TEST_F(CalcTest, IntersectionFindsItsKnownPoints) {
  host.Base.AddPoint("10", 0, 0, pkSource);
  host.Base.AddPoint("11", 100, 0, pkSource);
  Then([&](TDialog& d) {
    Set(d, Name1, "10");
    Set(d, Name2, "12");
    // Stale text, to show that a name not found empties its row instead of leaving old coordinates
    // beside it.
    Set(d, X2, "старое");
    d.PressButton(5001);
    EXPECT_EQ(Get(d, X1), "0.00");
    EXPECT_EQ(Get(d, Y1), "0.00");
    EXPECT_EQ(Get(d, X2), "");
    EXPECT_EQ(Get(d, Y2), "");
    Set(d, Name2, "11");
    d.PressButton(5001);
    EXPECT_EQ(Get(d, X2), "100.00");
    return IDCANCEL;
  });
  Open(Angular);
}

}  // namespace
