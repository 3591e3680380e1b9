// The two methods that ask the user to choose, through the dialog
// "Выбор координат".
#include <cmath>

#include "fixture.h"

namespace {

const double Pi = 3.14159265358979323846;

TCoordSelectDialog* Live(ModalRequest& r) { return static_cast<TCoordSelectDialog*>(r.object); }

// P measured 50 m to A and 50 m to B, 60 m apart: the solutions are
// (130, -40) seen from B at α + γ and (130, 40) at α − γ.
struct TwoDistances : Net {
  TwoDistances() {
    Point("A", 100, 0);
    Point("B", 160, 0);
    Page("P", {{"A", NoValue, 50.0}, {"B", NoValue, 50.0}});
  }
};

TEST(ChoiceDialog, TheAnswerDecidesWhichSolutionIsStored) {
  struct Case {
    const char* what;
    int selectSecond;  // the user selects the second line first
    int button;        // then presses it, or closes the window (IDCANCEL)
    double y;
  } cases[] = {
      {"Enter at once", 0, IDOK, -40},
      {"second line and OK", 1, IDOK, 40},
      {"second line, then closed", 1, IDCANCEL, -40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoDistances n;
    ScriptedAnswerer user;
    user.Answer(ModalKind::Dialog, [&c](ModalRequest& r) {
      EXPECT_EQ(r.resId, 10056);
      EXPECT_EQ(r.caption, "Выбор координат");
      TCoordSelectDialog* d = Live(r);
      // The edit shows the lines of the text (its line breaks as the
      // window layer keeps them).
      EXPECT_EQ(d->MessageEdit->GetText(),
                "Координаты точки P могут быть\nопределены двояко, исходя из измерений\nс(на) точки B и точки "
                "A.\nВыберете один из вариантов.");
      EXPECT_EQ(d->VariantList->GetCount(), 2);
      EXPECT_EQ(d->VariantList->GetString(0), " X = 130.00 ; Y = -40.00");
      EXPECT_EQ(d->VariantList->GetString(1), " X = 130.00 ; Y = 40.00");
      EXPECT_EQ(d->VariantList->GetSelIndex(), 0);
      if (c.selectSecond) d->VariantList->SetSelIndex(1);
      return c.button;
    });
    EXPECT_EQ(n.Solve("P", 1), 1);
    EXPECT_EQ(user.Asked().size(), 1u);
    EXPECT_NEAR(n.X("P"), 130, 1e-9);
    EXPECT_NEAR(n.Y("P"), c.y, 1e-9);
    EXPECT_EQ(n.Kind("P"), pkControl);
  }
}

TEST(ChoiceDialog, DoubleClickAndHelpLeaveItOpen) {
  TwoDistances n;
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    Live(r)->VariantList->SetSelIndex(1);
    Live(r)->EvChildNotify(TCoordSelectDialog::IDC_VARIANTS, LBN_DBLCLK, nullptr);
    EXPECT_TRUE(Live(r)->IsRunning());
    return 998;
  });
  user.Answer(ModalKind::Help, [](ModalRequest& r) {
    EXPECT_EQ(r.resId, 5003);
    EXPECT_EQ(r.text, "ovhelp.hlp");
    return IDOK;
  });
  user.Answer(ModalKind::Dialog, IDOK);
  EXPECT_EQ(n.Solve("P", 1), 1);
  EXPECT_NEAR(n.Y("P"), 40, 1e-9);
}

TEST(ChoiceDialog, NotOfferedWithoutLeave) {
  TwoDistances n;
  ScriptedAnswerer user;
  EXPECT_EQ(n.Solve("P", 0), 0);
  EXPECT_EQ(n.Kind("P"), -1);
}

// Station 1 oriented on 2; P seen from 1 along the reading `rP`, and P
// measured `d` to K = (30, 10).
struct DistanceAndDirection : Net {
  DistanceAndDirection(double tx, double ty, double rP, double d) {
    Point("1", 0, 0);
    Point("2", tx, ty);
    Point("K", 30, 10);
    Page("1", {{"2", 0.3}, {"P", rP}});
    Page("P", {{"K", NoValue, d}});
  }
};

TEST(DistanceAndDirectionChoice, BothIntersectionsOffered) {
  // Due north from 1: the line Y = 0 cuts the circle at X = 30 ± 48.99.
  DistanceAndDirection n(100, 0, 0.3, 50);
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    EXPECT_EQ(Live(r)->VariantList->GetString(0), " X = 78.99 ; Y = 0.00");
    EXPECT_EQ(Live(r)->VariantList->GetString(1), " X = -18.99 ; Y = 0.00");
    EXPECT_NE(Live(r)->MessageEdit->GetText().find("с(на) точки 1 и точки K."), std::string::npos);
    Live(r)->VariantList->SetSelIndex(1);
    return IDOK;
  });
  EXPECT_EQ(n.Solve("P", 1), 1);
  EXPECT_NEAR(n.X("P"), -18.99, 1e-9);
  EXPECT_NEAR(n.Y("P"), 0, 1e-9);
}

TEST(DistanceAndDirectionChoice, FaultsWarnAndShowNoDialog) {
  struct Case {
    const char* what;
    double tx, ty, rP, d;
  } cases[] = {
      {"due east", 0, 100, 0.3, 50},
      {"due west", 0, -100, 0.3, 50},
      {"the line misses the circle", 100, 0, 0.3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DistanceAndDirection n(c.tx, c.ty, c.rP, c.d);
    ScriptedAnswerer user;  // any dialog fails the test
    EXPECT_EQ(n.Solve("P", 1), 0);
    EXPECT_EQ(n.Kind("P"), -1);
    EXPECT_EQ(n.Messages(), std::vector<std::string>{"Предупреждение № 1 : Сеть искажена.Возможно не удастся "
                                                     "вычислить координаты точки P"});
  }
}

TEST(DistanceAndDirectionChoice, AllButDueEastStillGivesTheTrueLine) {
  // The reading π/2 from a target due north: the slope is about 1.6e16.
  DistanceAndDirection n(100, 0, 0.3 + Pi / 2, 50);
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    EXPECT_EQ(Live(r)->VariantList->GetString(0), " X = 0.00 ; Y = 50.00");
    EXPECT_EQ(Live(r)->VariantList->GetString(1), " X = 0.00 ; Y = -30.00");  // no sign on a zero
    return IDOK;
  });
  EXPECT_EQ(n.Solve("P", 1), 1);
  EXPECT_NEAR(n.Y("P"), 50, 1e-9);
}

}  // namespace
