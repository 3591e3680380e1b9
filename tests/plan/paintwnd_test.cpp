// The plan window offscreen: its view and record, the keys and the cursor
// text through real events, and its painting on a recording context.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "config.h"
#include "datatable.h"
#include "orvresources.h"
#include "owl.h"
#include "paintwnd.h"
#include "planfixture.h"
#include "pstream.h"
#include "programwindows.h"
#include "qtfixture.h"
#include "scripted.h"

namespace {

using orvtest::Native;
using orvtest::Pump;

// Logs what the painting asks of the work, in order.
struct Host : TPlanHost {
  std::vector<std::string> calls;
  std::vector<TRect> hodClips;
  std::vector<std::string> status;
  int objects = 0;
  void SetStatusText(const char* text) override { status.push_back(text); }
  int ObjectCount() override { return objects; }
  void DrawParcels(int i, TDC&, const TPlanView&, const TRect&) override {
    calls.push_back("parcels " + std::to_string(i));
  }
  void DrawHouses(int i, TDC&, const TPlanView&, const TRect&) override {
    calls.push_back("houses " + std::to_string(i));
  }
  void DrawHods(TDC&, const TPlanView&, const TRect& clip) override {
    calls.push_back("hods");
    hodClips.push_back(clip);
    if (fail) throw std::runtime_error("damaged traverse");
  }
  bool fail = false;
  std::vector<int> released;
  std::vector<int> info;
  void ReleaseButton(int command) override { released.push_back(command); }
  void ShowPointInfo(TWindow*, const std::vector<int>& points) override { info = points; }
};

constexpr unsigned NetColor = 0x00FF00;

struct Plan : PlanOf<Host> {
  explicit Plan(int w = 400, int h = 400)
      : PlanOf(w, h, [](TJurnalConfiguration& c) { c.NetColor = std::make_unique<TColor>(NetColor); }) {}
  void Add(const char* name, double x, double y, int kind = 0) { base.AddPoint(name, x, y, kind); }
};

// The scale that shows the 200 m between Y 2 000 and Y 2 200 across a
// window of 400 pixels less the margins of the whole base.
constexpr double FittedScale = 200.0 / (400 - 2 * TPaintWindow::ShowAllMargin);

std::string Record(TPaintWindow& w) {
  opstream os;
  w.Write(os);
  return os.data();
}

TEST(PlanView, FittingARectangleCentresItWhateverTheCornerOrder) {
  Plan p;
  ASSERT_EQ(p.plan->GetClientRect().Width(), 400);
  ASSERT_EQ(p.plan->GetClientRect().Height(), 400);
  p.Add("1", 1000, 2000);
  p.Add("2", 1100, 2200);
  // 200 m east-west by 100 m north-south: 0.5 m per pixel, 50 m above and below.
  const double corners[4][4] = {{1100, 2200, 1000, 2000}, {1000, 2000, 1100, 2200},
                                {1000, 2200, 1100, 2000}, {1100, 2000, 1000, 2200}};
  for (auto& c : corners) {
    p.plan->OffsetX = p.plan->OffsetY = 7;
    EXPECT_EQ(p.plan->ZoomTo(c[0], c[1], c[2], c[3]), 1);
    TPlanView v = p.plan->View();
    EXPECT_DOUBLE_EQ(v.Scale, 0.5);
    EXPECT_DOUBLE_EQ(v.PlaneX(0), 1150);
    EXPECT_DOUBLE_EQ(v.PlaneX(400), 950);
    EXPECT_DOUBLE_EQ(v.PlaneY(0), 2000);
    EXPECT_DOUBLE_EQ(v.PlaneY(400), 2200);
  }
  // A rectangle without extent keeps the scale and is centred on its point.
  p.plan->ZoomTo(1050, 2100, 1050, 2100);
  TPlanView v = p.plan->View();
  EXPECT_DOUBLE_EQ(v.Scale, 0.5);
  EXPECT_DOUBLE_EQ(v.PlaneX(200), 1050);
  EXPECT_DOUBLE_EQ(v.PlaneY(200), 2100);
  // Home keeps the east-west position; End puts the southernmost point on
  // the bottom edge.
  Native(p.plan)->setFocus();
  QTest::keyClick(Native(p.plan), Qt::Key_End);
  EXPECT_DOUBLE_EQ(p.plan->View().PlaneX(400), 1000);
  EXPECT_DOUBLE_EQ(p.plan->View().PlaneY(200), 2100);
  QTest::keyClick(Native(p.plan), Qt::Key_Home);
  EXPECT_DOUBLE_EQ(p.plan->View().PlaneX(0), 1100);
}

TEST(PlanView, FarPositionsGiveBoundedPixels) {
  TPlanView v{1000, 2000, 1e-300, 0, 0};
  EXPECT_EQ(v.Column(3000), TPlanView::PixelLimit);
  EXPECT_EQ(v.Row(3000), -TPlanView::PixelLimit);
  v.Scale = 1;
  EXPECT_EQ(v.Column(std::nan("")), TPlanView::PixelLimit);
  EXPECT_EQ(v.Column(2010.7), 10);
}

TEST(PlanRecord, ElevenRoundTripsAndUnusableViewsOpenFitted) {
  Plan p;
  p.Add("1", 1000, 2000);
  p.Add("2", 1100, 2200);
  p.plan->OffsetX = 12.5;
  p.plan->OffsetY = -3.25;
  p.plan->Scale = 0.125;
  std::string stored = Record(*p.plan);
  ASSERT_EQ(stored.size(), 14u + 24u);  // the window head, then three doubles

  Plan q;
  q.Add("1", 1000, 2000);
  q.Add("2", 1100, 2200);
  ipstream is(stored);
  is.readWord16();  // the type word is the reader's
  ASSERT_EQ(q.plan->Read(is, 11), 0);
  EXPECT_EQ(Record(*q.plan), stored);

  // A scale of 0, a negative or undefined one, an undefined offset, and an
  // older file: the whole base fitted into the window.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double ox, oy, s;
    int version;
  } cases[] = {{0, 0, 0, 11}, {0, 0, -1, 11}, {0, 0, nan, 11}, {nan, 0, 1, 11}, {0, 0, 0.125, 10}};
  for (const Case& c : cases) {
    opstream os;
    TCWindow* head = p.plan;
    head->TCWindow::Write(os);
    if (c.version == 10) {
      os.writeBytes("\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 14);
    } else {
      os.writeDouble(c.ox);
      os.writeDouble(c.oy);
      os.writeDouble(c.s);
    }
    ipstream in(os.data());
    in.readWord16();
    ASSERT_EQ(q.plan->Read(in, c.version), 0);
    EXPECT_NEAR(q.plan->Scale, FittedScale, 1e-9) << c.s;
    EXPECT_NEAR(q.plan->View().PlaneY(0), 2000 - TPaintWindow::ShowAllMargin * FittedScale, 1e-6) << c.s;
  }
  // A record cut short is refused.
  ipstream cut(stored.substr(0, 20));
  cut.readWord16();
  EXPECT_NE(q.plan->Read(cut, 11), 0);
}

// A work's first view: every painting shows the whole base, as "Показать
// все" does, as points come, until the user moves the view (a key, a fitted
// rectangle); then it stays. A plan read with the view a plan starts with
// (no offsets, 1 m per pixel) shows the whole base; any other view is kept.
TEST(PlanView, TheFirstViewShowsTheWholeBaseUntilTheUserMovesIt) {
  auto paint = [](Plan& p) {
    p.plan->Invalidate();
    p.plan->UpdateWindow();
    Pump();
  };
  Plan p;
  p.plan->ShowWholeBaseUntilMoved();
  paint(p);  // an empty base keeps the view
  EXPECT_EQ(p.plan->Scale, 1.0);
  p.Add("1", 1000, 2000);
  p.Add("2", 1100, 2200);
  paint(p);
  EXPECT_NEAR(p.plan->Scale, FittedScale, 1e-9);
  EXPECT_NEAR(p.plan->View().PlaneY(0), 2000 - TPaintWindow::ShowAllMargin * FittedScale, 1e-6);
  p.Add("3", 1000, 2400);
  paint(p);
  EXPECT_NEAR(p.plan->Scale, 2 * FittedScale, 1e-9);
  // Stored as the view a plan starts with, to show the whole base again.
  opstream start;
  start.writeDouble(0);
  start.writeDouble(0);
  start.writeDouble(1.0);
  const std::string record = Record(*p.plan);
  EXPECT_EQ(record.substr(record.size() - 24), start.data());

  const struct {
    const char* what;
    std::function<void(Plan&)> move;
  } moves[] = {{"a key",
                 [](Plan& q) {
                   Native(q.plan)->setFocus();
                   QTest::keyClick(Native(q.plan), Qt::Key_Right);
                 }},
               {"a rectangle", [](Plan& q) { q.plan->ZoomTo(1000, 2000, 1010, 2010); }}};
  for (const auto& m : moves) {
    SCOPED_TRACE(m.what);
    Plan q;
    q.plan->ShowWholeBaseUntilMoved();
    q.Add("1", 1000, 2000);
    q.Add("2", 1100, 2200);
    paint(q);
    m.move(q);
    const double scale = q.plan->Scale, offsetY = q.plan->OffsetY;
    q.Add("3", 1000, 2400);
    paint(q);
    EXPECT_EQ(q.plan->Scale, scale);
    EXPECT_EQ(q.plan->OffsetY, offsetY);
  }

  for (double stored : {1.0, 0.5}) {
    SCOPED_TRACE(stored);
    Plan r;
    r.Add("1", 1000, 2000);
    r.Add("2", 1100, 2200);
    opstream os;
    TCWindow* head = r.plan;
    head->TCWindow::Write(os);
    os.writeDouble(0);
    os.writeDouble(0);
    os.writeDouble(stored);
    ipstream in(os.data());
    in.readWord16();
    ASSERT_EQ(r.plan->Read(in, 11), 0);
    paint(r);
    EXPECT_NEAR(r.plan->Scale, stored == 1.0 ? FittedScale : stored, 1e-9);
  }
}

TEST(PlanKeys, AnArrowMovesTwentyPixelsAndRepaintsOnlyTheStrip) {
  Plan p;
  p.Add("1", 1000, 2000);
  p.Add("2", 1100, 2200);
  p.plan->ZoomTo(1100, 2200, 1000, 2000);
  p.plan->UpdateWindow();
  Pump();
  QWidget* q = Native(p.plan);
  q->setFocus();
  struct Case {
    Qt::Key key;
    double dRow, dColumn;  // where the top-left corner's plane position moves, in pixels
    TRect strip;
  } cases[] = {{Qt::Key_Left, 0, -20, TRect(0, 0, 20, 400)},
               {Qt::Key_Right, 0, 20, TRect(380, 0, 400, 400)},
               {Qt::Key_Up, -20, 0, TRect(0, 0, 400, 20)},
               {Qt::Key_Down, 20, 0, TRect(0, 380, 400, 400)}};
  for (const Case& c : cases) {
    TPlanView before = p.plan->View();
    p.host.hodClips.clear();
    QTest::keyClick(q, c.key);
    Pump();
    TPlanView after = p.plan->View();
    EXPECT_DOUBLE_EQ(after.PlaneX(0), before.PlaneX(0) - c.dRow * 0.5) << c.key;
    EXPECT_DOUBLE_EQ(after.PlaneY(0), before.PlaneY(0) + c.dColumn * 0.5) << c.key;
    ASSERT_FALSE(p.host.hodClips.empty()) << c.key;
    TRect clip = p.host.hodClips.back();
    EXPECT_EQ(clip.left, c.strip.left) << c.key;
    EXPECT_EQ(clip.top, c.strip.top) << c.key;
    EXPECT_EQ(clip.right, c.strip.right) << c.key;
    EXPECT_EQ(clip.bottom, c.strip.bottom) << c.key;
  }
  // Shift with an arrow moves a whole window width and repaints it all.
  TPlanView before = p.plan->View();
  QTest::keyClick(q, Qt::Key_Left, Qt::ShiftModifier);
  Pump();
  EXPECT_DOUBLE_EQ(p.plan->View().PlaneY(0), before.PlaneY(0) - 200);
  EXPECT_EQ(p.host.hodClips.back().Width(), 400);
}

TEST(PlanKeys, AWindowLargerThanTheBackBufferRepaintsWhole) {
  Plan p(1050, 300);
  p.Add("1", 1000, 2000);
  p.Add("2", 1100, 2200);
  p.plan->UpdateWindow();
  Pump();
  p.host.hodClips.clear();
  Native(p.plan)->setFocus();
  QTest::keyClick(Native(p.plan), Qt::Key_Right);
  Pump();
  ASSERT_FALSE(p.host.hodClips.empty());
  EXPECT_EQ(p.host.hodClips.back().Width(), 1050);
}

TEST(PlanCursor, TheStatusBarFollowsTheCursorOnlyOverAPlan) {
  Plan p;
  QWidget* q = Native(p.plan);
  QTest::mouseMove(q, QPoint(10, 10));
  Pump();
  EXPECT_TRUE(p.host.status.empty());  // an empty base shows nothing
  p.Add("1", 1000, 2000);
  p.Add("2", 1100, 2200);
  p.plan->ZoomTo(1100, 2200, 1000, 2000);
  QTest::mouseMove(q, QPoint(100, 60));
  Pump();
  ASSERT_FALSE(p.host.status.empty());
  EXPECT_EQ(p.host.status.back(), "X =    1120.00  Y =    2050.00");
}

// ------------------------------------------------------------ tools

// A plan of 200 x 200 m at 0.5 m per pixel, its top-left corner at X 1 200,
// Y 2 000, with the mouse driven through the window's native widget.
struct Tools : Plan {
  QWidget* q = nullptr;
  Tools() {
    Add("1", 1000, 2000);
    Add("2", 1200, 2200);
    plan->ZoomTo(1200, 2200, 1000, 2000);
    plan->UpdateWindow();
    Pump();
    q = Native(plan);
  }
  // The right button is clicked: the plan acts on its press, and a button
  // left down would hold the pointer of the tests that follow.
  void Press(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(q, b, Qt::NoModifier, QPoint(x, y));
    if (b == Qt::RightButton) QTest::mouseRelease(q, b, Qt::NoModifier, QPoint(x, y));
    Pump();
  }
  void Release(int x, int y) {
    QTest::mouseRelease(q, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    Pump();
  }
  void Move(int x, int y) {
    QTest::mouseMove(q, QPoint(x, y));
    Pump();
  }
  double CentreX() { return plan->View().PlaneX(200); }
  double CentreY() { return plan->View().PlaneY(200); }
};

TEST(PlanTools, DraggingARectangleShowsIt) {
  Tools t;
  ASSERT_DOUBLE_EQ(t.plan->Scale, 0.5);
  t.plan->RouteCommand(231);
  EXPECT_EQ(t.plan->Mode, 2);
  t.Press(100, 100);
  t.Move(200, 150);
  t.Move(300, 200);
  EXPECT_EQ(t.plan->GetCursor(), TWindow::ArrowCursor);
  // During a drag the right button releases the button and leaves the tool
  // current.
  t.plan->SendMessage(WM_RBUTTONDOWN, 0, 0);
  EXPECT_EQ(t.plan->Mode, 2);
  EXPECT_EQ(t.host.released, (std::vector<int>{231}));
  t.Release(300, 200);
  EXPECT_DOUBLE_EQ(t.plan->Scale, 0.25);
  EXPECT_DOUBLE_EQ(t.plan->View().PlaneY(0), 2050);
  // A click without movement changes nothing; idle, the right button ends it.
  t.Press(50, 50);
  t.Release(50, 50);
  EXPECT_DOUBLE_EQ(t.plan->Scale, 0.25);
  t.Press(10, 10, Qt::RightButton);
  EXPECT_EQ(t.plan->Mode, 0);
  EXPECT_EQ(t.plan->Tool, nullptr);
  EXPECT_EQ(t.host.released.back(), 231);
}

// The pointer taken off the plan (above it, over the frame) takes the drag's
// rectangle and the zoom box off the plan's pixels; back over the plan with
// the button still down the rectangle is drawn again, and let go away from
// the plan it zooms nowhere. A held button keeps the moves coming to the
// plan, at places outside it; a free pointer leaves for the frame.
TEST(PlanTools, FramesLeaveThePlanWithThePointer) {
  Tools t;
  QWidget* top = t.q->window();
  const QPoint above(150, -8);
  auto pixels = [&] { return t.q->grab().toImage(); };
  t.plan->RouteCommand(231);
  const QImage clean = pixels();
  t.Press(100, 100);
  t.Move(300, 200);
  EXPECT_NE(pixels(), clean);
  t.Move(above.x(), above.y());
  EXPECT_EQ(pixels(), clean);
  t.Move(250, 150);
  EXPECT_NE(pixels(), clean);
  t.Move(above.x(), above.y());
  t.Release(above.x(), above.y());
  EXPECT_EQ(pixels(), clean);
  EXPECT_DOUBLE_EQ(t.plan->Scale, 0.5);
  // The next drag inside the plan still zooms.
  t.Press(100, 100);
  t.Move(300, 200);
  t.Release(300, 200);
  EXPECT_DOUBLE_EQ(t.plan->Scale, 0.25);

  t.plan->RouteCommand(120);
  const QImage zoomed = pixels();
  t.Move(200, 200);
  EXPECT_NE(pixels(), zoomed);
  QTest::mouseMove(top, t.q->mapTo(top, above));
  Pump();
  EXPECT_EQ(pixels(), zoomed);
  t.Move(150, 150);
  EXPECT_NE(pixels(), zoomed);
  EXPECT_EQ(t.plan->Mode, 4);
}

TEST(PlanTools, ZoomBoxAndZoomOutKeepTheCentre) {
  Tools t;
  t.plan->ZoomTo(1200, 2000, 1000, 2400);  // 1.0 m per pixel
  ASSERT_DOUBLE_EQ(t.plan->Scale, 1.0);
  double x = t.CentreX(), y = t.CentreY();
  t.plan->RouteCommand(121);
  EXPECT_DOUBLE_EQ(t.plan->Scale, 1.5);
  EXPECT_DOUBLE_EQ(t.CentreX(), x);
  EXPECT_DOUBLE_EQ(t.CentreY(), y);

  t.plan->RouteCommand(120);
  EXPECT_EQ(t.plan->Mode, 4);
  t.Move(100, 300);
  // Zoom out keeps the box tool current.
  t.plan->RouteCommand(121);
  EXPECT_EQ(t.plan->Mode, 4);
  double s = t.plan->Scale;
  TPlanView v = t.plan->View();
  double cx = v.PlaneX(300), cy = v.PlaneY(100);
  t.Move(100, 300);
  t.Press(100, 300);
  EXPECT_DOUBLE_EQ(t.plan->Scale, s / 2);
  EXPECT_NEAR(t.CentreX(), cx, 1e-9);
  EXPECT_NEAR(t.CentreY(), cy, 1e-9);
  // The same command again switches the tool off and releases its button.
  t.plan->RouteCommand(120);
  EXPECT_EQ(t.plan->Mode, 0);
  EXPECT_EQ(t.host.released.back(), 120);
}

TEST(PlanTools, MeasuringShowsDistanceAndDirection) {
  struct Case {
    TPoint to;
    const char* text;
  } cases[] = {{{100, 100}, "    S  =     50.00     alfa  =   0 grad   0.00 min"},
               {{200, 200}, "    S  =     50.00     alfa  =  90 grad   0.00 min"},
               {{100, 300}, "    S  =     50.00     alfa  = 180 grad   0.00 min"},
               {{0, 200}, "    S  =     50.00     alfa  = 270 grad   0.00 min"},
               {{200, 100}, "    S  =     70.71     alfa  =  45 grad   0.00 min"},
               {{100, 200}, "    S  =      0.00     alfa  =   0 grad   0.00 min"}};
  for (const Case& c : cases) EXPECT_EQ(MeasureText({100, 200}, c.to, 0.5), c.text);

  Tools t;
  t.plan->RouteCommand(228);
  t.Press(100, 200);
  t.Move(100, 150);
  t.Press(100, 100);
  t.Move(300, 300);
  // The last result stays behind the cursor's position.
  ASSERT_FALSE(t.host.status.empty());
  EXPECT_EQ(t.host.status.back(), "X =    1050.00  Y =    2150.00" + std::string(cases[0].text));
  // Fitting the base starts the measurement again.
  t.plan->RouteCommand(122);
  EXPECT_EQ(t.plan->Mode, 8);
  t.Move(10, 10);
  char fitted[80];
  std::snprintf(fitted, sizeof fitted, "X = %10.2f  Y = %10.2f", t.plan->View().PlaneX(10), t.plan->View().PlaneY(10));
  EXPECT_EQ(t.host.status.back(), fitted);
  t.Press(10, 10, Qt::RightButton);
  EXPECT_EQ(t.plan->Mode, 0);
  EXPECT_EQ(t.plan->GetCursor(), TWindow::CrossCursor);
}

TEST(PlanInfo, SheetNumbersAndThePickSquare) {
  TSheetNumber s = SheetNumberOf(6123.45, 9876.54);
  EXPECT_EQ(s.BX, 2);
  EXPECT_EQ(s.BY, 3);
  EXPECT_EQ(s.S1000, 6);
  EXPECT_EQ(s.S250, 16);
  EXPECT_EQ(SheetText(s), "на планшете  2 3-6-16");
  EXPECT_EQ(SheetText(SheetNumberOf(6000, 9000)), "на планшете  2 3-6-13");

  TDataTable base;
  base.AddPoint("A", 1006, 2006, 0);
  base.AddPoint("B", 1007, 2000, 0);
  base.AddPoint("C", 1000, 1993, 0);
  base.AddPoint("D", 994, 1994, 0);
  EXPECT_EQ(PointsNear(base, 1000, 2000, 6.5), (std::vector<int>{0, 3}));
}

TEST(PlanTools, InformationAndLineDrawingEndAsTheirStatesAllow) {
  RegisterProgramResources();
  Tools t;
  t.plan->RouteCommand(217);
  EXPECT_EQ(t.plan->GetCursor(), ToolCursor);
  EXPECT_EQ(t.q->cursor().shape(), Qt::BitmapCursor);
  t.Press(4, 396);  // 2 m from point 1
  EXPECT_EQ(t.host.info, (std::vector<int>{0}));
  // A miss tells the position and its sheets.
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  t.Press(200, 200);
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].caption, "Точка не найдена");
  EXPECT_NE(user.Asked()[0].text.find("X =    1100.00\r\nY =    2100.00\r\nна планшете  1 1-"), std::string::npos);
  // Another tool replaces it; before its first click the right button keeps it.
  t.plan->RouteCommand(230);
  EXPECT_EQ(t.plan->Mode, 7);
  EXPECT_EQ(t.plan->GetCursor(), ToolCursor);
  t.Press(10, 10, Qt::RightButton);
  EXPECT_EQ(t.plan->Mode, 7);
  t.Press(10, 10);
  t.Move(50, 50);
  t.Press(50, 50);
  t.Press(10, 10, Qt::RightButton);
  EXPECT_EQ(t.plan->Mode, 0);
  EXPECT_EQ(t.plan->GetCursor(), TWindow::CrossCursor);
}

// ------------------------------------------------------------ painting

TEST(PlanPainting, AFailedPaintingShowsTheWholeBaseOnceAndNoMore) {
  Plan p;
  p.Add("1", 1000, 2000);
  p.Add("2", 1100, 2200);
  p.plan->Scale = 1e-6;
  p.host.fail = true;
  p.host.calls.clear();
  p.plan->Invalidate();
  p.plan->UpdateWindow();
  Pump();
  Pump();
  EXPECT_NEAR(p.plan->Scale, FittedScale, 1e-9);
  EXPECT_EQ(p.host.calls.size(), 2u);  // the painting and the one after the reset
}

std::vector<TDrawCall> NetLines(const TRecordingDC& dc) {
  std::vector<TDrawCall> lines;
  for (const TDrawCall& c : dc.CallsOf("LineTo"))
    if (c.Pen.lopnColor == NetColor) lines.push_back(c);
  return lines;
}

TEST(PlanPainting, GridLinesStandAtTheStepsOfTheView) {
  Plan p;
  p.Add("1", 6990, 3100);
  p.Add("2", 6050, 4200);
  p.plan->OffsetX = p.plan->OffsetY = 0;
  p.plan->Scale = 1;
  // 1100 x 940 pixels at 1 m per pixel: X 6 050 to 6 990, Y 3 100 to 4 200.
  struct Case {
    const char* step;
    size_t lines;
  } cases[] = {{"500", 3}, {"0", 0}, {"-500", 0}, {"abc", 0}, {"500m", 3}};
  for (const Case& c : cases) {
    std::snprintf(p.config.GridParams->Step, sizeof p.config.GridParams->Step, "%s", c.step);
    TRecordingDC dc;
    p.plan->PaintPlan(dc, TRect(0, 0, 1100, 940), 1100, 940);
    std::vector<TDrawCall> lines = NetLines(dc);
    ASSERT_EQ(lines.size(), c.lines) << c.step;
    if (c.lines == 3) {
      EXPECT_EQ(lines[0].Args, (std::vector<int>{400, 940, 400, 0}));  // Y 3 500, down to the bottom from the top
      EXPECT_EQ(lines[1].Args, (std::vector<int>{900, 940, 900, 0}));  // Y 4 000
      EXPECT_EQ(lines[2].Args, (std::vector<int>{1100, 490, 0, 490}));  // X 6 500
    }
  }
  // Both flags: the lines, then a cross at each of the two nodes.
  std::snprintf(p.config.GridParams->Step, sizeof p.config.GridParams->Step, "500");
  p.config.GridParams->Labels = 1;
  TRecordingDC dc;
  p.plan->PaintPlan(dc, TRect(0, 0, 1100, 940), 1100, 940);
  EXPECT_EQ(NetLines(dc).size(), 3u + 2u * 2u);
  // Nodes under two pixels apart are not drawn: 1 m over a 10 km view.
  std::snprintf(p.config.GridParams->Step, sizeof p.config.GridParams->Step, "1");
  p.plan->Scale = 25;
  TRecordingDC far;
  p.plan->PaintPlan(far, TRect(0, 0, 400, 400), 400, 400);
  EXPECT_TRUE(NetLines(far).empty());

  // A base 10^20 m from the origin (as a stored work may hold it), where a
  // step of 500 m no longer changes a coordinate: lines and crosses end,
  // no more than fit the window.
  Plan q;
  opstream os;
  os.writeWord16(2);
  for (double x : {1e20, 1e20 - 1e5}) {
    os.fwriteString(x == 1e20 ? "1" : "2");
    os.writeDouble(x);
    os.writeDouble(3000);
    os.writeWord16(0);
  }
  ipstream is(os.data());
  ASSERT_EQ(q.base.ReadPoints(is, 11), 0);
  q.plan->OffsetX = q.plan->OffsetY = 0;
  q.plan->Scale = 1;
  q.config.GridParams->Labels = 1;
  TRecordingDC farAway;
  q.plan->PaintPlan(farAway, TRect(0, 0, 400, 300), 400, 300);
  const size_t columns = 400 / 2 + 2, rows = 300 / 2 + 2;
  EXPECT_GT(NetLines(farAway).size(), 0u);
  EXPECT_LE(NetLines(farAway).size(), columns + rows + 2 * columns * rows);
}

TEST(PlanPainting, LabelsGrowWithTheScaleUpToTheLimit) {
  struct Case {
    int configured;
    double scale;
    int height;
  } cases[] = {{-13, 0.01, -48}, {-13, 0.1, -13}, {-13, 1, -1}, {-13, 2, 0}, {13, 0.01, 130}, {13, 1e-9, LargestFontHeight}, {-13, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(PlanLabelHeight(c.configured, c.scale), c.height) << c.scale;

  Plan p;
  p.Add("A1", 1000, 2000, 0);
  p.Add("B2", 1000, 2010, 3);
  p.config.ShowFlags[3] = 0;  // user point names off
  p.config.BaseFont = std::make_unique<TFont>("Arial", -13);
  p.plan->OffsetX = p.plan->OffsetY = 0;
  p.plan->Scale = 0.01;
  TRecordingDC near;
  p.plan->PaintPlan(near, TRect(0, 0, 400, 400), 400, 400);
  auto texts = near.CallsOf("TextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "A1");
  EXPECT_EQ(texts[0].Args, (std::vector<int>{5, -2}));
  EXPECT_EQ(texts[0].Font.lfHeight, -48);
  // Far out, the names keep a readable size while the points leave room
  // for them (a positive cell height as well), and go when the view is
  // crowded.
  p.plan->Scale = 2;
  for (int configured : {-13, 10}) {
    p.config.BaseFont = std::make_unique<TFont>("Arial", configured);
    TRecordingDC far;
    p.plan->PaintPlan(far, TRect(0, 0, 400, 400), 400, 400);
    auto shown = far.CallsOf("TextOut");
    ASSERT_EQ(shown.size(), 1u) << configured;
    EXPECT_EQ(shown[0].Font.lfHeight, configured < 0 ? -ReadableLabelHeight : ReadableLabelHeight);
  }
  TRecordingDC crowded;
  p.plan->PaintPlan(crowded, TRect(0, 0, 40, 40), 40, 40);
  EXPECT_TRUE(crowded.CallsOf("TextOut").empty());
}

// "Показать все" puts every point of the base inside the window with a margin
// to each edge, also in a window narrower than tall and for a base that is
// long from north to south; a base of one point keeps the scale.
TEST(PlanView, ShowAllLeavesAMarginAroundEveryPoint) {
  struct Case {
    int w, h;
    std::vector<std::pair<double, double>> points;
  } cases[] = {{400, 400, {{1000, 2000}, {1100, 2200}, {1050, 2100}}},
               {300, 500, {{6000, 2000}, {6500, 2010}}},
               {700, 300, {{6000, 2000}, {6010.5, 2003}, {5990, 1990}, {6002, 2015}, {6004, 2007}}}};
  for (const Case& c : cases) {
    Plan p(c.w, c.h);
    for (const auto& [x, y] : c.points) p.Add(("Т" + std::to_string(p.base.Count + 1)).c_str(), x, y);
    p.plan->CmShowAll();
    const TPlanView v = p.plan->View();
    const TRect area = p.plan->GetClientRect();
    ASSERT_EQ(area.Width(), c.w);
    const int m = TPaintWindow::ShowAllMargin;
    bool touches = false;  // the extent reaches the margin along its tighter side
    for (const auto& [x, y] : c.points) {
      const int px = v.Column(y), py = v.Row(x);
      EXPECT_GE(px, m - 1) << c.w << "x" << c.h;
      EXPECT_LE(px, c.w - m + 1) << c.w << "x" << c.h;
      EXPECT_GE(py, m - 1) << c.w << "x" << c.h;
      EXPECT_LE(py, c.h - m + 1) << c.w << "x" << c.h;
      touches = touches || px <= m + 1 || py <= m + 1;
    }
    EXPECT_TRUE(touches) << "the base fills the window less its margin";
  }
  Plan one;
  one.Add("Т1", 1000, 2000);
  one.plan->Scale = 0.25;
  one.plan->CmShowAll();
  EXPECT_DOUBLE_EQ(one.plan->Scale, 0.25);
  EXPECT_EQ(one.plan->View().Column(2000), 200);
  EXPECT_EQ(one.plan->View().Row(1000), 200);
}

TEST(PlanPainting, ObjectsPartByPartThenTraversesThenTheDots) {
  Plan p;
  p.host.objects = 2;
  p.Add("1", 1000, 2000);
  TRecordingDC dc;
  p.plan->PaintPlan(dc, TRect(0, 0, 400, 400), 400, 400);
  EXPECT_EQ(p.host.calls, (std::vector<std::string>{"parcels 0", "houses 0", "parcels 1", "houses 1", "hods"}));
  // The dots invert what lies under them.
  auto rop = dc.CallsOf("SetROP2");
  ASSERT_FALSE(rop.empty());
  EXPECT_EQ(rop[0].Args[0], R2_NOT);

  p.host.calls.clear();
  p.config.ShowFlags[6] = 0;  // parcels off
  TRecordingDC off;
  p.plan->PaintPlan(off, TRect(0, 0, 400, 400), 400, 400);
  EXPECT_EQ(p.host.calls, (std::vector<std::string>{"houses 0", "houses 1", "hods"}));

  // An empty base paints the ground only.
  Plan empty;
  empty.host.objects = 1;
  TRecordingDC none;
  empty.plan->PaintPlan(none, TRect(0, 0, 400, 400), 400, 400);
  EXPECT_TRUE(empty.host.calls.empty());
  EXPECT_TRUE(none.CallsOf("LineTo").empty());
}

}  // namespace
