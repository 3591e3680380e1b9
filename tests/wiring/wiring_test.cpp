// The program's commands reaching the work: F9 and Ctrl+F9, the show
// commands, the item windows of the field book and the preliminary
// coordinates and the drawing parameters, on the sample opened as the
// program opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>

#include "codepage.h"
#include "config.h"
#include "fieldbookwindows.h"
#include "hod.h"
#include "ovapp.h"
#include "ovclient.h"
#include "page.h"
#include "pagewnd.h"
#include "qtfixture.h"
#include "typing.h"
#include "scripted.h"
#include "shelltest.h"
#include "workkit.h"

namespace {

using orvtest::Native;
using orvtest::Pump;

// The program with a copy of the sample on its command line.
class Program : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    TOvMDIClient::Clock = [this] { return tick_++; };
    TOvMDIClient::Nap = [] {};
    sample_ = Path("sample.jrn");
    std::filesystem::copy_file(ORVENA_SAMPLE, sample_);
    args_ = {exe_, sample_.data(), nullptr};
    app = std::make_unique<TOvApp>(2, args_.data());
    app->InitMainWindow();
    app->InitInstance();
    ASSERT_TRUE(app->Client->IsWorkOpen());
    kit = dynamic_cast<TOvWorkKit*>(app->Client->Kit());
    ASSERT_NE(kit, nullptr);
    work = kit->Work();
    ASSERT_NE(work, nullptr);
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && TWindow::FromNative(top) == app->Frame) {
        top->activateWindow();
        QApplication::setActiveWindow(top);
      }
    Pump();
  }
  void TearDown() override {
    if (app) {
      if (app->Client->IsWorkOpen()) user.Answer(ModalKind::MessageBox, IDNO);
      EXPECT_TRUE(app->Client->CanClose());
      app.reset();
    }
    Pump();
    TOvMDIClient::Clock = [] { return long(std::time(nullptr)); };
    ShellTest::TearDown();
  }
  bool Enabled(int id) {
    TCommandEnabler ce(id);
    app->Client->RouteCommandEnable(ce);
    return ce.IsEnabled();
  }
  // A key pressed where the focus is.
  static void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { orvtest::Key(key, mods); }
  // The focus in a content window of the work.
  static void FocusIn(TWindow& w) {
    w.SetFocus();
    Pump();
  }
  TMDIChild* Active() { return app->Client->GetActiveMDIChild(); }
  // The run asked nothing, adjusted the network and ended with the message
  // window active and the main window usable.
  void ExpectAdjustedWithMessagesInFront(size_t asked) {
    for (size_t i = asked; i < user.Asked().size(); ++i) ADD_FAILURE() << Cp1251ToUtf8(user.Asked()[i].text);
    bool adjusted = false;
    for (int i = 0; i < work->Log.Count(); ++i) adjusted = adjusted || work->Log.Text(i).rfind("Сеть не содержит искажений", 0) == 0;
    EXPECT_TRUE(adjusted);
    TMDIChild* messages = work->MessageWindow->Frame();
    EXPECT_EQ(Active(), messages);
    EXPECT_FALSE(messages->IsIconic());
    EXPECT_TRUE(app->Frame->IsWindowEnabled());
  }
  int ControlPoints() const {
    int n = 0;
    for (int i = 0; i < work->Base.Count; ++i) n += work->Base.Points[i].Kind == pkControl;
    return n;
  }

  ScriptedAnswerer user;
  std::unique_ptr<TOvApp> app;
  TOvWorkKit* kit = nullptr;
  TWork* work = nullptr;

 private:
  long tick_ = 1000;
  char exe_[7] = "orvena";
  std::string sample_;
  std::vector<char*> args_;
};

}  // namespace


TEST_F(Program, F9InTheFieldBookAdjustsTheNetwork) {
  work->JurnalWindow->Frame()->Activate();
  FocusIn(*work->JurnalWindow->StationList);
  size_t asked = user.Asked().size();
  Key(Qt::Key_F9);
  ExpectAdjustedWithMessagesInFront(asked);
}

TEST_F(Program, CtrlF9FromTheBaseOfPointsAdjustsTheNetwork) {
  app->Client->RouteCommand(164);
  ASSERT_EQ(Active(), work->BaseWindow->Frame());
  FocusIn(*work->BaseWindow->List);
  work->Log.AddMessage("старое");
  size_t asked = user.Asked().size();
  Key(Qt::Key_F9, Qt::ControlModifier);
  ExpectAdjustedWithMessagesInFront(asked);
  EXPECT_NE(work->Log.Text(0), "старое");
}

TEST_F(Program, ShowCommandsBringTheirWindowForwardWhileAWorkIsOpen) {
  const struct {
    int command;
    TCWindow* window;
  } shows[] = {{164, work->BaseWindow.get()}, {168, work->MessageWindow.get()}, {169, work->JurnalWindow.get()}};
  app->Client->RouteCommand(157);
  ASSERT_TRUE(work->BaseWindow->Frame()->IsIconic());
  for (const auto& show : shows) {
    SCOPED_TRACE(show.command);
    EXPECT_TRUE(Enabled(show.command));
    app->Client->RouteCommand(show.command);
    EXPECT_EQ(Active(), show.window->Frame());
    EXPECT_FALSE(show.window->Frame()->IsIconic());
  }
  EXPECT_TRUE(Enabled(128));
  EXPECT_TRUE(Enabled(181));
  // The land users and a new land object need the work.
  EXPECT_TRUE(Enabled(141));
  EXPECT_TRUE(Enabled(222));
  // The recoding of the open work; the batch needs no work.
  EXPECT_TRUE(Enabled(226));
  EXPECT_TRUE(Enabled(234));
  const int exchange[] = {236, 198, 197, 219, 232, 237, 238, 239, 194, 193, 218};
  for (int command : exchange) EXPECT_TRUE(Enabled(command)) << command;

  user.Answer(ModalKind::MessageBox, IDNO);
  app->Client->RouteCommand(24339);
  ASSERT_FALSE(app->Client->IsWorkOpen());
  for (int command : {164, 168, 169, 128, 157, 181, 141, 222, 226}) EXPECT_FALSE(Enabled(command)) << command;
  for (int command : exchange) EXPECT_FALSE(Enabled(command)) << command;
  EXPECT_TRUE(Enabled(234));
  app->Client->RouteCommand(128);
  app->Client->RouteCommand(169);
}

TEST_F(Program, DrawingParametersRepaintThePlanAfterEitherButton) {
  app->Client->RouteCommand(166);
  Pump();
  TPaintWindow& plan = *work->PlanWindow;
  ASSERT_FALSE(plan.Frame()->IsIconic());
  // The share of the plan's pixels in `color`, on a grid of samples.
  auto share = [&plan](COLORREF color) {
    TRect c = plan.GetClientRect();
    TClientDC dc(plan);
    int hits = 0;
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j) hits += COLORREF(dc.GetPixel(c.Width() * i / 10, c.Height() * j / 10)) == color;
    return hits / 100.0;
  };
  // Each run switches the grid off and chooses a new ground colour.
  auto run = [this](int button, COLORREF ground) {
    user.Answer(ModalKind::Dialog, [this, button, ground](ModalRequest& r) {
      auto* d = static_cast<TDialog*>(r.object);
      EXPECT_EQ(r.resId, 10016);
      d->ControlAs<TCheckBox>(3108)->Uncheck();
      user.Answer(ModalKind::Color, [ground](ModalRequest& cr) {
        static_cast<TChooseColorData*>(cr.object)->Color = TColor(ground);
        return IDOK;
      });
      d->PressButton(5009);
      return button;
    });
    app->Client->RouteCommand(149);
    Pump();
  };
  EXPECT_TRUE(Enabled(149));
  run(IDCANCEL, RGB(200, 0, 0));
  EXPECT_EQ(JurnalConfig->ShowFlags[7], 1);
  EXPECT_GT(share(RGB(200, 0, 0)), 0.8);
  run(IDOK, RGB(0, 0, 90));
  EXPECT_EQ(JurnalConfig->ShowFlags[7], 0);
  EXPECT_GT(share(RGB(0, 0, 90)), 0.8);

  // Without a work the dialog still edits the settings.
  user.Answer(ModalKind::MessageBox, IDNO);
  app->Client->RouteCommand(24339);
  ASSERT_FALSE(app->Client->IsWorkOpen());
  EXPECT_TRUE(Enabled(149));
  run(IDCANCEL, RGB(0, 70, 0));
  EXPECT_EQ(COLORREF(*JurnalConfig->GroundColor), RGB(0, 70, 0));
}

TEST_F(Program, DoubleClickOnAStationOpensItsPageUntilTheStandardLayout) {
  TJurnalWindow& jurnal = *work->JurnalWindow;
  ASSERT_GE(work->Book.Pages.size(), 2u);
  TPage* page = work->Book.Pages[1];
  ASSERT_EQ(page->Window, nullptr);
  jurnal.StationList->SetSelIndex(1);
  jurnal.EvChildNotify(300, LBN_DBLCLK, jurnal.StationList);
  auto* window = dynamic_cast<TPageWnd*>(page->Window);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Frame()->GetMDIClient(), app->Client);
  EXPECT_EQ(Active(), window->Frame());

  app->Client->RouteCommand(157);
  Pump();
  EXPECT_EQ(page->Window, nullptr);
  EXPECT_FALSE(jurnal.Frame()->IsIconic());

  // A window open when the program ends goes with it.
  jurnal.EvChildNotify(300, LBN_DBLCLK, jurnal.StationList);
  EXPECT_NE(page->Window, nullptr);
}

TEST_F(Program, FieldBookCommandsReachTheProgramsHost) {
  // 214: the preliminary coordinates from scratch.
  work->Base.DeleteCalculated();
  ASSERT_EQ(ControlPoints(), 0);
  work->JurnalWindow->RouteCommand(214);
  EXPECT_EQ(ControlPoints(), 4);
  ASSERT_GT(work->Log.Count(), 0);
  EXPECT_EQ(work->Log.Text(work->Log.Count() - 1), "Операция завершена.");

  // 116: a new station, its number typed in the input dialog.
  size_t pages = work->Book.Pages.size();
  user.Answer(ModalKind::InputDialog, [](ModalRequest& r) {
    EXPECT_EQ(r.caption, "Точка стояния");
    static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4090)->SetText("Н 99");
    return IDOK;
  });
  work->JurnalWindow->RouteCommand(116);
  ASSERT_EQ(work->Book.Pages.size(), pages + 1);
  EXPECT_EQ(work->Book.Pages.back()->StationName, "Н99");
}

TEST_F(Program, CalculationDialogsLookUpTheOpenWorkAndOpenWithoutOne) {
  const std::string known = work->Base.Points[0].Name;
  // "Пересечение направлений": "Найти", then "Перенести" of the result row.
  auto findAndMove = [&](bool withWork) {
    user.Answer(ModalKind::Dialog, [&, withWork](ModalRequest& r) {
      auto* d = static_cast<TDialog*>(r.object);
      d->ControlAs<TEdit>(4101)->SetText(known.c_str());
      d->ControlAs<TEdit>(4102)->SetText("как было");
      d->PressButton(5001);
      EXPECT_EQ(d->ControlAs<TEdit>(4102)->GetText() != "как было", withWork);
      d->ControlAs<TEdit>(4113)->SetText("РУЧНАЯ");
      d->ControlAs<TEdit>(4114)->SetText("1");
      d->ControlAs<TEdit>(4115)->SetText("2");
      d->PressButton(5003);
      return IDCANCEL;
    });
  };
  for (int command : {127, 126, 185, 184, 189, 191, 190}) EXPECT_TRUE(Enabled(command)) << command;
  findAndMove(true);
  app->Client->RouteCommand(189);
  int found = work->Base.FindPoint("РУЧНАЯ");
  ASSERT_GE(found, 0);
  EXPECT_EQ(work->Base.Points[found].Kind, pkUser);

  user.Answer(ModalKind::MessageBox, IDNO);
  app->Client->RouteCommand(24339);
  ASSERT_FALSE(app->Client->IsWorkOpen());
  for (int command : {127, 126, 185, 184, 189, 191, 190}) EXPECT_TRUE(Enabled(command)) << command;
  findAndMove(false);
  app->Client->RouteCommand(189);
}

TEST_F(Program, F5InThePlanAsksForThePrintChoice) {
  app->Client->CmShowWindow(TWorkWindowKind::Plan);
  ASSERT_EQ(Active(), work->PlanWindow->Frame());
  FocusIn(*work->PlanWindow);
  TCommandEnabler print(119);
  work->PlanWindow->RouteCommandEnable(print);
  EXPECT_TRUE(print.IsEnabled());
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    EXPECT_EQ(r.resId, 10026);
    return int(IDCANCEL);
  });
  Key(Qt::Key_F5);
  EXPECT_EQ(user.Pending(), 0u);
  EXPECT_FALSE(app->Client->Printing.InJob());
}

// The sheets of the sample's plan carry its parcels and its traverse: a
// corner of parcel К7 and a traverse point are met by lines where their
// names are printed.
TEST_F(Program, PlanSheetsCarryTheWorksParcelsAndTraverses) {
  struct Paper : TRecordingDC {
    int GetDeviceCaps(int index) const override {
      return index == HORZSIZE ? 200 : index == VERTSIZE ? 280 : TRecordingDC::GetDeviceCaps(index);
    }
  } paper;
  work->PlanWindow->PrintPlan(paper, 500, 6100, 5980, 2610, 2000);
  for (const char* name : {"К7-1", "2"}) {
    SCOPED_TRACE(name);
    bool named = false, met = false;
    std::vector<int> at;
    for (const TDrawCall& c : paper.Calls()) {
      if (c.Op == "StartPage") at.clear();
      if (c.Op == "TextOut" && c.Text == name) {
        named = true;
        at = c.Args;
      }
      if ((c.Op == "MoveTo" || c.Op == "LineTo") && !at.empty() && c.Args[0] == at[0] && c.Args[1] == at[1]) met = true;
    }
    EXPECT_TRUE(named);
    EXPECT_TRUE(met);
  }
}
