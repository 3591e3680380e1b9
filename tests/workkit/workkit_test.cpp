// The open work of the program: New, Save, Close and Open through the real
// work and its windows; the sample from the command line; what is refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <cstring>
#include <filesystem>
#include <memory>

#include "codepage.h"
#include "config.h"
#include "cwindow.h"
#include "hod.h"
#include "orvresources.h"
#include "ovapp.h"
#include "ovclient.h"
#include "page.h"
#include "resource.h"
#include "qtfixture.h"
#include "scripted.h"
#include "shelltest.h"
#include "workinfo.h"
#include "workkit.h"

namespace {

// The client in a main frame of its own, with the program's work kit.
class Work : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterProgramResources();
    RegisterWorkTemplates();
    app = std::make_unique<TApplication>("Orvena");
    client = new TOvMDIClient;
    kit = new TOvWorkKit(*client);
    client->SetWorkKit(std::unique_ptr<TWorkKit>(kit));
    frame = new TDecoratedMDIFrame("Orvena", IDM_MAIN, *client);
    frame->SetMenuDescr(TMenuDescr(IDM_MAIN, 4, 0, 4, 0, 0, 0));
    app->SetMainWindow(frame);
    frame->Create();
    frame->MoveWindow(0, 0, 1200, 800);
    path = Path("AB123.jrn");
  }
  void TearDown() override {
    delete frame;
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ShellTest::TearDown();
  }
  bool Enabled(int id) {
    TCommandEnabler ce(id);
    client->RouteCommandEnable(ce);
    return ce.IsEnabled();
  }
  void ChooseFile(const std::string& file) {
    user.Answer(ModalKind::FileOpen, [file](ModalRequest& r) {
      static_cast<TOpenSaveData*>(r.object)->FileName = Utf8ToCp1251(file);
      return int(IDOK);
    });
  }
  // New with the four title pages confirmed.
  void New() {
    ChooseFile(path);
    for (int page = 0; page < 4; ++page) user.Answer(ModalKind::Dialog, IDOK);
    client->RouteCommand(24331);
  }
  void Open(const std::string& file) {
    ChooseFile(file);
    client->RouteCommand(24332);
  }
  void CloseWithout() {
    user.Answer(ModalKind::MessageBox, IDNO);
    client->RouteCommand(24339);
  }
  std::vector<std::string> BoxesSince(size_t from) {
    std::vector<std::string> texts;
    for (size_t i = from; i < user.Asked().size(); ++i)
      if (user.Asked()[i].kind == ModalKind::MessageBox) texts.push_back(user.Asked()[i].text);
    return texts;
  }

  ScriptedAnswerer user;
  std::unique_ptr<TApplication> app;
  TOvMDIClient* client = nullptr;
  TOvWorkKit* kit = nullptr;
  TDecoratedMDIFrame* frame = nullptr;
  std::string path;
};

// A work with points, a station page with its observations, a traverse and
// a person in each register.
void Fill(TWork& w) {
  w.Base.AddPoint("П1", 6100, 2000, pkSource);
  w.Base.AddPoint("П2", 6000, 2000, pkSource);
  w.Base.AddPoint("1", 6010.12, 2120.5, pkControl);
  TPage* page = w.Book.NewStation("П2");
  ASSERT_NE(page, nullptr);
  for (const char* target : {"П1", "1"}) {
    TJournalPagePoint p;
    p.SetName(target);
    p.Direction = 1.25;
    p.Distance = 120.75;
    page->Points.push_back(p);
  }
  THod* hod = w.Book.CmNewHod();
  hod->Points = {"П1", "П2", "1"};
  auto* person = new TPhisicalSubject;
  std::strcpy(person->ShortName, "Иванов И.И.");
  person->DocType = 3;
  w.PhisicalSubjects.Add(person);
  auto* firm = new TUridicalSubject;
  std::strcpy(firm->FullName, "ООО \"Межа\"");
  w.UridicalSubjects.Add(firm);
  w.PlanWindow->OffsetX = 15;
  w.PlanWindow->Scale = 0.25;
}

}  // namespace

TEST_F(Work, NewSaveCloseOpenRoundTripsByteForByte) {
  // No work: New and Open are offered, Save and Close are not.
  EXPECT_TRUE(Enabled(24331));
  EXPECT_TRUE(Enabled(24332));
  EXPECT_FALSE(Enabled(24333));
  EXPECT_FALSE(Enabled(24339));

  New();
  ASSERT_TRUE(client->IsWorkOpen());
  TWork* w = kit->Work();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Enabled(24331));
  EXPECT_FALSE(Enabled(24332));
  EXPECT_TRUE(Enabled(24333));
  EXPECT_TRUE(Enabled(24339));
  // The standard layout: the base of points and the messages minimised, the
  // field book as it was.
  EXPECT_FALSE(w->JurnalWindow->Frame()->IsIconic());
  EXPECT_TRUE(w->BaseWindow->Frame()->IsIconic());
  EXPECT_TRUE(w->MessageWindow->Frame()->IsIconic());
  EXPECT_EQ(client->Messages, &w->Log);

  Fill(*w);
  EXPECT_EQ(w->BaseWindow->List->GetCount(), 3);
  EXPECT_EQ(w->JurnalWindow->StationList->GetCount(), 1);
  EXPECT_EQ(w->JurnalWindow->HodList->GetCount(), 1);
  client->RouteCommand(24333);
  const std::string first = ReadAll(path);
  ASSERT_FALSE(first.empty());

  CloseWithout();
  EXPECT_FALSE(client->IsWorkOpen());
  EXPECT_EQ(kit->Work(), nullptr);
  EXPECT_EQ(client->Messages, nullptr);
  EXPECT_TRUE(client->GetChildren().empty());
  EXPECT_TRUE(Enabled(24331));
  EXPECT_TRUE(Enabled(24332));

  size_t asked = user.Asked().size();
  Open(path);
  EXPECT_EQ(BoxesSince(asked), std::vector<std::string>{});
  ASSERT_TRUE(client->IsWorkOpen());
  w = kit->Work();
  EXPECT_EQ(w->Base.Count, 3);
  EXPECT_EQ(w->BaseWindow->List->GetCount(), 3);
  ASSERT_EQ(w->Book.Pages.size(), 1u);
  EXPECT_EQ(w->Book.Pages[0]->Points.size(), 2u);
  EXPECT_EQ(w->JurnalWindow->HodList->GetCount(), 1);
  ASSERT_EQ(w->PhisicalSubjects.Count(), 1);
  EXPECT_STREQ(w->PhisicalSubjects[0]->ShortName, "Иванов И.И.");
  ASSERT_EQ(w->UridicalSubjects.Count(), 1);
  EXPECT_EQ(w->PlanWindow->Scale, 0.25);
  // The frames come back as they were stored.
  EXPECT_TRUE(w->BaseWindow->Frame()->IsIconic());
  EXPECT_EQ(frame->GetCaption(), "Orvena - AB123");

  client->RouteCommand(24333);
  EXPECT_EQ(ReadAll(path), first);
  EXPECT_EQ(ReadAll(BackupName(path)), first);
  CloseWithout();
}

TEST_F(Work, ShowOnPlanBringsThePlanToTheChosenPoint) {
  New();
  TWork& w = *kit->Work();
  Fill(w);
  w.PlanWindow->Frame()->Minimize();
  w.BaseWindow->List->SetSelIndex(w.Base.FindPoint("1"));
  w.BaseWindow->RouteCommand(122);
  // A 20 m square around the point, in front.
  TPaintWindow& plan = *w.PlanWindow;
  TRect c = plan.GetClientRect();
  EXPECT_DOUBLE_EQ(plan.Scale, 20.0 / std::min(c.Width(), c.Height()));
  EXPECT_NEAR(plan.View().PlaneX(c.Height() / 2), 6010.12, plan.Scale);
  EXPECT_NEAR(plan.View().PlaneY(c.Width() / 2), 2120.5, plan.Scale);
  EXPECT_FALSE(plan.Frame()->IsIconic());
  EXPECT_EQ(client->GetActiveMDIChild(), plan.Frame());
  // The plan's own 122 fits the whole base, centred.
  plan.RouteCommand(122);
  EXPECT_NEAR(plan.View().PlaneX(c.Height() / 2), 6050, plan.Scale);
  EXPECT_NEAR(plan.View().PlaneY(c.Width() / 2), 2060.25, plan.Scale);
}

TEST_F(Work, ErrorsAndRepairsGoToTheMessagesInFront) {
  New();
  ASSERT_TRUE(client->IsWorkOpen());
  TWork* w = kit->Work();
  ASSERT_TRUE(w->MessageWindow->Frame()->IsIconic());
  user.Answer(ModalKind::MessageBox, IDOK);
  EXPECT_EQ(client->ShowError("Неверно задана ошибка теодолита"), 1);
  EXPECT_EQ(user.Asked().back().caption, "orvena");
  ASSERT_EQ(w->Log.Count(), 1);
  EXPECT_EQ(w->MessageWindow->List->GetString(0), "Неверно задана ошибка теодолита");
  EXPECT_FALSE(w->MessageWindow->Frame()->IsIconic());

  // A base stored with a number twice: the later record is dropped and the
  // messages say so once the work is open.
  w->Base.AddPoint("7", 1, 1, pkSource);
  w->Base.AddPoint("8", 2, 2, pkSource);
  client->RouteCommand(24333);
  CloseWithout();
  std::string data = ReadAll(path);
  size_t eight = data.find(std::string("\x01" "8", 2));
  ASSERT_NE(eight, std::string::npos);
  data[eight + 1] = '7';
  WriteAll(path, data);
  Open(path);
  ASSERT_TRUE(client->IsWorkOpen());
  w = kit->Work();
  EXPECT_EQ(w->Base.Count, 1);
  ASSERT_EQ(w->Log.Count(), 1);
  EXPECT_EQ(w->Log.Text(0), DroppedPointsMessage(1));
  EXPECT_EQ(w->MessageWindow->List->GetCount(), 1);
  CloseWithout();
}

TEST_F(Work, AWorkWithLandObjectsIsRefusedWhole) {
  New();
  kit->Work()->Base.AddPoint("1", 1, 1, pkSource);
  client->RouteCommand(24333);
  CloseWithout();
  // The land objects' count follows the two registers (empty: a word32 0 each)
  // and precedes the plan's head (type 12).
  std::string data = ReadAll(path);
  size_t plan = data.rfind(std::string("\x0c\x00", 2), data.size() - 14 - 24 + 1);
  ASSERT_NE(plan, std::string::npos);
  ASSERT_EQ(data.substr(plan - 10, 10), std::string(10, '\0'));
  std::string object = std::string("\x08\x00", 2) + std::string(40, '\0');
  data = data.substr(0, plan - 2) + std::string("\x01\x00", 2) + object + data.substr(plan);
  WriteAll(path, data);

  size_t asked = user.Asked().size();
  ChooseFile(path);
  user.Answer(ModalKind::MessageBox, IDOK);
  client->RouteCommand(24332);
  // The one box says why; the file is not called damaged.
  EXPECT_EQ(BoxesSince(asked), std::vector<std::string>{LandObjectsRefusedText(Utf8ToCp1251(path))});
  EXPECT_FALSE(client->IsWorkOpen());
  EXPECT_EQ(kit->Work(), nullptr);
  EXPECT_TRUE(client->GetChildren().empty());
  EXPECT_TRUE(Enabled(24332));
  EXPECT_EQ(ReadAll(path), data);
}

TEST_F(Work, BaseWindowAddsAPointThroughTheCoordinateEntry) {
  New();
  TDataTableWindow& base = *kit->Work()->BaseWindow;
  TCommandEnabler add(113);
  base.RouteCommandEnable(add);
  EXPECT_TRUE(add.IsEnabled());
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    EXPECT_EQ(r.resId, 10048);
    EXPECT_EQ(d->GetCaption(), "Ввод координат пункта");
    d->ControlAs<TEdit>(4101)->SetText("1 5");
    d->ControlAs<TEdit>(4102)->SetText("6000.004");
    d->ControlAs<TEdit>(4103)->SetText("2000.5");
    return IDOK;
  });
  base.RouteCommand(113);
  TDataTable& points = kit->Work()->Base;
  ASSERT_EQ(points.Count, 1);
  EXPECT_STREQ(points.Points[0].Name, "15");
  EXPECT_EQ(points.Points[0].X, 6000);
  EXPECT_EQ(points.Points[0].Kind, pkUser);
  CloseWithout();
}

// The program itself, with the sample on its command line.
class Program : public ShellTest {};

TEST_F(Program, SampleOpensFromTheCommandLineWithItsThreeWindows) {
  long tick = 1000;
  TOvMDIClient::Clock = [&tick] { return tick++; };
  TOvMDIClient::Nap = [] {};
  char exe[] = "orvena";
  char sample[] = ORVENA_SAMPLE;
  char* argv[] = {exe, sample, nullptr};
  {
    TOvApp app(2, argv);
    app.InitMainWindow();
    app.InitInstance();
    ASSERT_TRUE(app.Client->IsWorkOpen());
    auto* kit = dynamic_cast<TOvWorkKit*>(app.Client->Kit());
    ASSERT_NE(kit, nullptr);
    TWork& w = *kit->Work();
    EXPECT_EQ(app.Frame->GetCaption(), "Orvena - sample");
    EXPECT_EQ(app.Client->GetChildren().size(), 4u);
    EXPECT_EQ(w.JurnalWindow->StationList->GetCount(), 6);
    EXPECT_EQ(w.JurnalWindow->HodList->GetCount(), 1);
    EXPECT_EQ(w.BaseWindow->List->GetCount(), w.Base.Count);
    EXPECT_GT(w.Base.Count, 0);
    for (TCWindow* win : std::initializer_list<TCWindow*>{w.JurnalWindow.get(), w.BaseWindow.get(),
                                                          w.MessageWindow.get(), w.PlanWindow.get()}) {
      EXPECT_TRUE(win->Frame()->IsWindow());
      EXPECT_FALSE(win->Frame()->IsIconic());
    }
    // New and Open wait until the work is closed.
    TCommandEnabler open(24332);
    app.Client->RouteCommandEnable(open);
    EXPECT_FALSE(open.IsEnabled());

    QApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<QMainWindow*>(top); m && m->isVisible()) {
        m->resize(1200, 700);
        QApplication::processEvents();
        std::string shot = std::filesystem::current_path().string() + "/sample_work.png";
        EXPECT_TRUE(m->grab().save(QString::fromStdString(shot)));
      }
    // Leaving the program with the work open: the question, answered No.
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDNO);
    EXPECT_TRUE(app.Client->CanClose());
  }
  TOvMDIClient::Clock = [] { return long(std::time(nullptr)); };
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Work, MainWindowDestroyedWithTheWorkOpen) {
  // The work's windows go with the client, after their frames let go of them.
  New();
  Fill(*kit->Work());
  ASSERT_EQ(client->GetChildren().size(), 4u);
}
