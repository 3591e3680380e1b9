// The open work of the program: New, Save, Close and Open through the real
// work and its windows; the sample from the command line; what is refused.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMdiArea>
#include <QScrollBar>
#include <QMdiSubWindow>
#include <QPointer>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "angle.h"
#include "codepage.h"
#include "config.h"
#include "contourwnd.h"
#include "cwindow.h"
#include "fieldbookwindows.h"
#include "griditemwnd.h"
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
#include "workfixture.h"
#include "workkit.h"

namespace {

// The client in a main frame of its own, with the program's work kit.
class Work : public ProgramFrame {
 protected:
  void SetUp() override {
    ProgramFrame::SetUp();
    frame->MoveWindow(0, 0, 1200, 800);
    path = Path("AB123.jrn");
  }
  void New() { NewWork(path); }
  void Open(const std::string& file) {
    ChooseFile(file);
    client->RouteCommand(24332);
  }
  void CloseWithout() {
    user.Answer(ModalKind::MessageBox, IDNO);
    client->RouteCommand(24339);
  }
  // The classifiers of the land objects' documents, one entry each, in the
  // test's own folder.
  void ClassifiersOfOneEntry() {
    std::snprintf(JurnalConfig->ClassifierDir, sizeof JurnalConfig->ClassifierDir, "%s/", Path("").c_str());
    for (const char* file : {"qlf_04.qlf", "qlf_09.qlf", "qlf_10.qlf", "qlf_09_.qlf"})
      WriteAll(Path(file), "1#Первый#0\r\n");
  }
  std::vector<std::string> BoxesSince(size_t from) {
    std::vector<std::string> texts;
    for (size_t i = from; i < user.Asked().size(); ++i)
      if (user.Asked()[i].kind == ModalKind::MessageBox) texts.push_back(user.Asked()[i].text);
    return texts;
  }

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
  w.PlanWindow->ZoomTo(6100, 2000, 6050, 2030);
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
  // field book as it was and active, its keys live.
  EXPECT_FALSE(w->JurnalWindow->Frame()->IsIconic());
  EXPECT_TRUE(w->BaseWindow->Frame()->IsIconic());
  EXPECT_TRUE(w->MessageWindow->Frame()->IsIconic());
  EXPECT_EQ(client->GetActiveMDIChild(), w->JurnalWindow->Frame());
  EXPECT_EQ(client->Messages, &w->Log);

  Fill(*w);
  const double scale = w->PlanWindow->Scale, offsetX = w->PlanWindow->OffsetX;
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
  EXPECT_EQ(w->PlanWindow->Scale, scale);
  EXPECT_EQ(w->PlanWindow->OffsetX, offsetX);
  // The frames come back as they were stored.
  EXPECT_TRUE(w->BaseWindow->Frame()->IsIconic());
  EXPECT_EQ(frame->GetCaption(), "Orvena - " + path);  // New left the order code empty: the path names it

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

// A work's first plan view shows the whole work with the margin of
// "Показать все": the sample as it was stored, and a new work after an
// import, its plan brought up from the standard layout. Saved so, it opens
// again with the whole work in view; a view the user chose opens as it was.
TEST_F(Work, TheFirstPlanViewShowsTheWholeWork) {
  auto wholeInView = [&](TWork& w) {
    TPaintWindow& plan = *w.PlanWindow;
    client->CmShowWindow(TWorkWindowKind::Plan);
    orvtest::Pump();
    const TRect c = plan.GetClientRect();
    ASSERT_GT(c.Width(), 2 * TPaintWindow::ShowAllMargin);
    const TPlanView v = plan.View();
    const int m = TPaintWindow::ShowAllMargin;
    for (int i = 0; i < w.Base.Count; ++i) {
      const TDataPoint& p = w.Base.Points[i];
      EXPECT_TRUE(v.Column(p.Y) >= m - 1 && v.Column(p.Y) <= c.Width() - m + 1 && v.Row(p.X) >= m - 1 &&
                  v.Row(p.X) <= c.Height() - m + 1)
          << p.Name << " at " << v.Column(p.Y) << ", " << v.Row(p.X);
    }
  };
  std::filesystem::copy_file(ORVENA_SAMPLE, Path("sample.jrn"));
  Open(Path("sample.jrn"));
  ASSERT_TRUE(client->IsWorkOpen());
  wholeInView(*kit->Work());
  CloseWithout();

  // The points of an import come into the base of a new work.
  New();
  ASSERT_TRUE(client->IsWorkOpen());
  TWork& w = *kit->Work();
  w.Base.AddPoint("П1", 6100, 2000, pkUser);
  w.Base.AddPoint("П3", 6020, 2610, pkUser);
  w.Base.AddPoint("Кол-5", 6012.6, 2392.45, pkUser);
  wholeInView(w);
  auto saveAndOpenAgain = [&] {
    client->RouteCommand(24333);
    CloseWithout();
    Open(path);
    return client->IsWorkOpen();
  };
  ASSERT_TRUE(saveAndOpenAgain());
  wholeInView(*kit->Work());
  TPaintWindow& plan = *kit->Work()->PlanWindow;
  plan.ZoomTo(6100, 2000, 6090, 2010);
  const TPlanView chosen = plan.View();
  ASSERT_TRUE(saveAndOpenAgain());
  client->CmShowWindow(TWorkWindowKind::Plan);
  orvtest::Pump();
  const TPlanView back = kit->Work()->PlanWindow->View();
  EXPECT_EQ(back.Scale, chosen.Scale);
  EXPECT_EQ(back.OffsetX, chosen.OffsetX);
  EXPECT_EQ(back.OffsetY, chosen.OffsetY);
  CloseWithout();
}

// The plan draws the parcels of the work's land objects with the other lines.
TEST_F(Work, PlanDrawsTheParcelsOfTheLandObjects) {
  New();
  TWork& w = *kit->Work();
  Fill(w);
  TPaintWindow& plan = *w.PlanWindow;
  plan.RouteCommand(122);
  auto lines = [&] {
    TRecordingDC dc;
    plan.PaintPlan(dc, TRect(0, 0, 400, 400), 400, 400);
    return dc.CallsOf("LineTo").size();
  };
  const size_t before = lines();
  TObject* o = w.Objects.NewObject(0, -1, 0);
  auto* parcel = new TCatalog(o->Client, 0, o, 0);
  o->Catalogs.push_back(parcel);
  o->CatalogCount = 1;
  parcel->Points = {"П1", "П2", "1"};
  ASSERT_EQ(parcel->Compute(), 1);
  EXPECT_EQ(lines(), before + 3);
  CloseWithout();
}

// With a traverse window open the traverse is drawn with the wide pen of an
// open item, and the points after it still with the thin one.
TEST_F(Work, PlanDotsKeepTheThinPenWhileATraverseWindowIsOpen) {
  TFieldBookWindows windows(client);
  New();
  TWork& w = *kit->Work();
  Fill(w);
  ASSERT_NE(w.Book.Hods[0]->Window, nullptr);
  TPaintWindow& plan = *w.PlanWindow;
  plan.RouteCommand(122);
  const TRect area = plan.GetClientRect();
  TRecordingDC dc;
  plan.PaintPlan(dc, area, area.Width(), area.Height());
  const auto& calls = dc.Calls();
  const auto dots = std::find_if(calls.begin(), calls.end(), [](const TDrawCall& c) { return c.Op == "SetROP2"; });
  ASSERT_NE(dots, calls.end());
  int sides = 0, strokes = 0, wideStrokes = 0;
  for (auto c = calls.begin(); c != calls.end(); ++c) {
    if (c->Op != "LineTo") continue;
    if (c < dots) {
      sides += c->Pen.lopnWidth == 2;
    } else {
      ++strokes;
      wideStrokes += c->Pen.lopnWidth > 1;
    }
  }
  EXPECT_EQ(sides, 2);        // the traverse's two sides
  EXPECT_EQ(strokes, TPaintWindow::PointDot * 3);  // a square of strokes for each of the three points
  EXPECT_EQ(wideStrokes, 0);
  CloseWithout();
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

TEST_F(Work, LandObjectsAreSavedAndOpenedAgain) {
  New();
  TLandObjects& objects = kit->Work()->Objects;
  TObject* o = objects.NewObject(0, -1, 0);
  auto* parcel = new TCatalog(o->Client, 0, o, 0);
  o->Catalogs.push_back(parcel);
  o->CatalogCount = 1;
  parcel->Points = {"1", "2", "@3"};
  parcel->Regime = 1002;
  std::strcpy(o->Address->Text, "ул. Мира, 5");
  client->RouteCommand(24333);
  CloseWithout();

  ChooseFile(path);
  client->RouteCommand(24332);
  ASSERT_NE(kit->Work(), nullptr);
  TLandObjects& back = kit->Work()->Objects;
  ASSERT_EQ(back.Count(), 1);
  TObject* b = back.Items[0];
  EXPECT_STREQ(b->GetAddress(), "ул. Мира, 5");
  ASSERT_EQ(b->CatalogCount, 1);
  EXPECT_EQ(b->Catalogs[0]->Points, (std::vector<std::string>{"1", "2", "@3"}));
  EXPECT_EQ(b->Catalogs[0]->Regime, 1002);
  EXPECT_EQ(b->DocumentList->RowCount(), 0) << "a new object's documents hold no rows";
  CloseWithout();
}

TEST_F(Work, DeletingTheFirstOfThreeObjectsRenumbersTheOthers) {
  TFieldBookWindows disposer(client);
  TContourWindows windows(client);
  New();
  TLandObjects& objects = kit->Work()->Objects;
  for (int i = 0; i < 3; ++i) objects.NewObject(0, -1, 1);
  TObject* second = objects.Items[1];
  TObject* third = objects.Items[2];

  // "Объекты...": one line per object; OK opens the chosen one.
  third->Hide();
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    EXPECT_EQ(r.resId, 10031);
    auto* list = static_cast<TDialog*>(r.object)->ControlAs<TListBox>(6501);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetString(0), "З/п не определен - ");
    list->SetSelIndex(2);
    return IDOK;
  });
  client->RouteCommand(165);
  EXPECT_NE(third->Window, nullptr);

  user.Answer(ModalKind::MessageBox, [](ModalRequest& r) {
    EXPECT_EQ(std::string(r.text), "Вы действительно хотите удалить этот объект ?");
    return IDYES;
  });
  objects.Items[0]->Window->Command(124);
  TApplication::PumpWaitingMessages();
  ASSERT_EQ(objects.Count(), 2);
  EXPECT_EQ(objects.Items[0], second);
  EXPECT_EQ(second->Index, 0);
  EXPECT_EQ(third->Index, 1);
  TWindow* shown = dynamic_cast<TWindow*>(third->Window)->GetParent();
  EXPECT_EQ(std::string(shown->GetCaption()), "Объект 2 - З/п не определен - ");
  CloseWithout();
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
    // The base's list draws in the windows' font of the settings, and its
    // lines, the kind at their ends, fit the width the work keeps for the
    // window: the list does not scroll sideways.
    ASSERT_NE(w.BaseWindow->List->GetWindowFont(), nullptr);
    ASSERT_NE(JurnalConfig->DesktopFont, nullptr);
    EXPECT_EQ(std::string(w.BaseWindow->List->GetWindowFont()->GetObject().lfFaceName),
              std::string(JurnalConfig->DesktopFont->GetObject().lfFaceName));
    QAbstractScrollArea* list = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* area = qobject_cast<QAbstractScrollArea*>(widget); area && TWindow::FromNative(area) == w.BaseWindow->List)
        list = area;
    ASSERT_NE(list, nullptr);
    orvtest::Pump();
    EXPECT_GT(list->viewport()->width(), 0);
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "viewport " << list->viewport()->width();
    // In a main window with room for them (the test screen is smaller than
    // the one the sample was laid out on), every window of the sample is in
    // sight: none lies under another.
    app.Frame->MoveWindow(0, 0, 1200, 700);
    orvtest::Pump();
    std::vector<TRect> frames;
    for (TCWindow* win : std::initializer_list<TCWindow*>{w.JurnalWindow.get(), w.BaseWindow.get(),
                                                          w.MessageWindow.get(), w.PlanWindow.get()})
      frames.push_back(win->Frame()->GetWindowRect());
    for (size_t i = 0; i < frames.size(); ++i)
      for (size_t j = i + 1; j < frames.size(); ++j)
        EXPECT_TRUE(frames[i].left >= frames[j].right || frames[j].left >= frames[i].right ||
                    frames[i].top >= frames[j].bottom || frames[j].top >= frames[i].bottom)
            << i << " over " << j << ": " << frames[i].left << "," << frames[i].top << " " << frames[i].right << ","
            << frames[i].bottom << " / " << frames[j].left << "," << frames[j].top << " " << frames[j].right << ","
            << frames[j].bottom << " in " << app.Client->GetClientRect().Width() << "x" << app.Client->GetClientRect().Height();
    for (TCWindow* win : std::initializer_list<TCWindow*>{w.JurnalWindow.get(), w.BaseWindow.get(),
                                                          w.MessageWindow.get(), w.PlanWindow.get()}) {
      EXPECT_TRUE(win->Frame()->IsWindow());
      EXPECT_FALSE(win->Frame()->IsIconic());
    }
    // New and Open wait until the work is closed.
    TCommandEnabler open(24332);
    app.Client->RouteCommandEnable(open);
    EXPECT_FALSE(open.IsEnabled());

    std::string shot = std::filesystem::current_path().string() + "/sample_work.png";
    EXPECT_TRUE(orvtest::SaveMainWindowPicture(1200, 700, shot));
    // Leaving the program with the work open: the question, answered No.
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDNO);
    EXPECT_TRUE(app.Client->CanClose());
  }
  TOvMDIClient::Clock = [] { return long(std::time(nullptr)); };
  orvtest::DeleteClosedWindows();
}

TEST_F(Work, MainWindowDestroyedWithTheWorkOpen) {
  // The work's windows go with the client, after their frames let go of them.
  New();
  Fill(*kit->Work());
  ASSERT_EQ(client->GetChildren().size(), 4u);
}

// After the angle format changes, the open station page and traverse show
// their angles in the new format, and what they hold is not read again in it.
TEST_F(Work, AngleFormatRefillsTheOpenItemWindows) {
  TFieldBookWindows windows(client);
  TContourWindows contours(client);
  New();
  TWork& w = *kit->Work();
  Fill(w);
  JurnalConfig->AngleUnit = 1;
  TAngle::Mode = 1;
  // A parcel of a land object, its window open: its angles in radians.
  TObject* object = w.Objects.NewObject(0, -1, 0);
  auto* parcel = new TCatalog(object->Client, 0, object, 0);
  object->Catalogs.push_back(parcel);
  object->CatalogCount = 1;
  parcel->Points = {"П1", "П2", "1"};
  parcel->Show();
  auto* parcelGrid = dynamic_cast<TGridItemWindow*>(parcel->Window);
  ASSERT_NE(parcelGrid, nullptr);
  const std::string radians = parcelGrid->Grid->GetData(2, 0);
  TAngle direction(0.0);
  ASSERT_TRUE(direction.SetFromString(radians.c_str()));
  TPage* page = w.Book.Pages[0];
  page->Show();
  ASSERT_NE(page->Window, nullptr);
  page->RefreshWindow();  // the observations were added behind the window
  auto* grid = dynamic_cast<TGridItemWindow*>(page->Window);
  ASSERT_NE(grid, nullptr);
  EXPECT_STREQ(grid->Grid->GetData(1, 1), "1.250000");
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    static_cast<TDialog*>(r.object)->ControlAs<TComboBox>(6101)->SetSelString("Градусы, минуты и секунды ггг.ммсс");
    return int(IDOK);
  });
  client->RouteCommand(147);
  EXPECT_EQ(TAngle::Mode, 5);
  EXPECT_STREQ(grid->Grid->GetData(1, 1), "71.3711");  // 1.25 rad is 71°37'11"
  EXPECT_STREQ(parcelGrid->Grid->GetData(2, 0), direction.AsString());
  EXPECT_NE(radians, direction.AsString());
  EXPECT_DOUBLE_EQ(page->Points[1].Direction, 1.25);
  // A later commit of the window reads the new texts in the new format.
  page->UpdateFromWindow();
  EXPECT_NEAR(page->Points[1].Direction, 1.25, 1e-5);
  TAngle::Mode = 1;
  CloseWithout();
}

// A work read with its station page open shows the page in the work's own
// angle format, whatever format was in force before the reading.
TEST_F(Work, PageOpenInAWorkIsShownInTheWorksAngleFormat) {
  TFieldBookWindows windows(client);
  New();
  TWork& w = *kit->Work();
  Fill(w);
  JurnalConfig->AngleUnit = 5;
  TAngle::Mode = 5;
  w.Book.Pages[0]->Show();
  client->RouteCommand(24333);
  CloseWithout();
  JurnalConfig->AngleUnit = 1;
  TAngle::Mode = 1;
  Open(path);
  ASSERT_TRUE(client->IsWorkOpen());
  EXPECT_EQ(TAngle::Mode, 5);
  auto* grid = dynamic_cast<TGridItemWindow*>(kit->Work()->Book.Pages[0]->Window);
  ASSERT_NE(grid, nullptr);
  EXPECT_STREQ(grid->Grid->GetData(1, 1), "71.3711");  // 1.25 rad is 71°37'11"
  TAngle::Mode = 1;
  JurnalConfig->AngleUnit = 1;
  CloseWithout();
}

// The window font reaches the base of points, the field book with its open
// pages and traverses, the messages and the open windows of the land objects
// with their open documents; not the plan.
TEST_F(Work, WindowFontReachesTheWorkWindowsAndTheOpenItems) {
  TFieldBookWindows windows(client);
  TContourWindows contours(client);
  ClassifiersOfOneEntry();
  New();
  TWork& w = *kit->Work();
  Fill(w);
  TPage* page = w.Book.Pages[0];
  page->Show();
  ASSERT_NE(page->Window, nullptr);
  THod* hod = w.Book.Hods[0];
  ASSERT_NE(hod->Window, nullptr);
  // Two objects: the first with its window and a document open, the second
  // with its window closed.
  for (int i = 0; i < 2; ++i) {
    user.Answer(ModalKind::Dialog, IDOK);
    client->RouteCommand(141);
  }
  ASSERT_EQ(w.Objects.Count(), 2);
  TObject* open = w.Objects.Items[0];
  ASSERT_NE(open->Window, nullptr);
  open->Window->Command(cmAreaStatement);
  TApplication::PumpWaitingMessages();
  ASSERT_NE(open->AreaDescription->Window, nullptr);
  w.Objects.Items[1]->Hide();
  ASSERT_EQ(w.Objects.Items[1]->Window, nullptr);
  const TFont* planFont = w.PlanWindow->GetWindowFont();
  WindowFont("Liberation Serif", -15);
  const TFont* font = JurnalConfig->DesktopFont.get();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(w.BaseWindow->GetWindowFont(), font);
  EXPECT_EQ(w.JurnalWindow->GetWindowFont(), font);
  EXPECT_EQ(w.MessageWindow->GetWindowFont(), font);
  EXPECT_EQ(dynamic_cast<TWindow*>(page->Window)->GetWindowFont(), font);
  EXPECT_EQ(dynamic_cast<TWindow*>(hod->Window)->GetWindowFont(), font);
  EXPECT_EQ(dynamic_cast<TWindow*>(open->Window)->GetWindowFont(), font);
  EXPECT_EQ(dynamic_cast<TWindow*>(open->AreaDescription->Window)->GetWindowFont(), font);
  EXPECT_EQ(w.PlanWindow->GetWindowFont(), planFont);
  CloseWithout();
}

// A new work with an object and its four documents open: every stored window
// place is where its frame stands, and the work saved, reopened and saved
// again is the same file.
TEST_F(Work, ObjectWithOpenDocumentsSavesAndReopensAlike) {
  TFieldBookWindows windows(client);
  TContourWindows contours(client);
  ClassifiersOfOneEntry();
  New();
  user.Answer(ModalKind::Dialog, IDOK);
  client->RouteCommand(141);
  TWork& w = *kit->Work();
  ASSERT_EQ(w.Objects.Count(), 1);
  TObject* o = w.Objects.Items[0];
  ASSERT_NE(o->Window, nullptr);
  for (int command : {cmBoundaryMarks, cmAreaStatement, cmDocuments, cmLandsByKind}) o->Window->Command(command);
  TApplication::PumpWaitingMessages();
  client->RouteCommand(24333);
  const std::string first = ReadAll(path);
  ASSERT_FALSE(first.empty());
  for (TWindowsShell* item : std::initializer_list<TWindowsShell*>{o, o->MZDescription, o->AreaDescription,
                                                                   o->DocumentList, o->AreaByType}) {
    auto* window = dynamic_cast<TCWindow*>(item->Window);
    ASSERT_NE(window, nullptr);
    const TRect at = window->Frame()->GetWindowRect();
    EXPECT_GT(at.Width(), 0);
    EXPECT_EQ((std::vector<int>{item->X, item->Y, item->W, item->H}),
              (std::vector<int>{at.left, at.top, at.Width(), at.Height()}));
  }
  CloseWithout();

  Open(path);
  ASSERT_TRUE(client->IsWorkOpen());
  ASSERT_EQ(kit->Work()->Objects.Count(), 1);
  EXPECT_NE(kit->Work()->Objects.Items[0]->AreaByType->Window, nullptr);
  client->RouteCommand(24333);
  EXPECT_EQ(ReadAll(path), first);
  CloseWithout();
}

// A work laid out in a large main window and opened in a small one: every
// frame shown lies inside the client area; when the window is large again
// the frames are back at their places, and saving gives the same file.
TEST_F(Work, FramesOfALargerWindowComeInsideAndGoBack) {
  TFieldBookWindows windows(client);
  New();
  TWork& w = *kit->Work();
  Fill(w);
  w.Book.Pages[0]->Show();
  ASSERT_NE(w.Book.Hods[0]->Window, nullptr);
  const TRect large = client->GetClientRect();
  // The plan in the far corner, the station page wider than the small window.
  w.PlanWindow->Frame()->Restore();
  w.PlanWindow->Frame()->MoveWindow(large.Width() - 300, large.Height() - 200, 300, 200);
  if (TMDIChild* page = dynamic_cast<TCWindow*>(w.Book.Pages[0]->Window)->Frame())
    page->MoveWindow(500, 100, 650, 300);
  TApplication::PumpWaitingMessages();
  client->RouteCommand(24333);
  const std::string saved = ReadAll(path);
  CloseWithout();

  frame->MoveWindow(0, 0, 600, 420);
  TApplication::PumpWaitingMessages();
  Open(path);
  ASSERT_TRUE(client->IsWorkOpen());
  TApplication::PumpWaitingMessages();
  const TRect small = client->GetClientRect();
  ASSERT_LT(small.Width(), 650);
  int shown = 0;
  for (TMDIChild* child : client->GetChildren()) {
    if (!child->IsWindowVisible() || child->IsIconic()) continue;
    ++shown;
    const TRect r = child->GetWindowRect();
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= small.Width() && r.bottom <= small.Height())
        << child->GetCaption() << ": " << r.left << "," << r.top << " " << r.right << "," << r.bottom << " in "
        << small.Width() << "x" << small.Height();
  }
  EXPECT_GE(shown, 4);  // the field book, the plan, the station page, the traverse

  frame->MoveWindow(0, 0, 1200, 800);
  TApplication::PumpWaitingMessages();
  client->RouteCommand(24333);
  EXPECT_EQ(ReadAll(path), saved);
  CloseWithout();
}

namespace {

// A land object with one parcel of three points, both windows open, the
// parcel's on top.
TCatalog* OpenObjectAndParcel(TWork& w) {
  TObject* object = w.Objects.NewObject(0, -1, 0);
  auto* parcel = new TCatalog(object->Client, 0, object, 0);
  object->Catalogs.push_back(parcel);
  object->CatalogCount = 1;
  parcel->Points = {"П1", "П2", "1"};
  object->Show();
  parcel->Show();
  return parcel;
}

// The frame that holds a window, or null.
TMDIChild* FrameOf(TWindow* w) {
  for (; w; w = w->GetParent())
    if (auto* f = dynamic_cast<TMDIChild*>(w)) return f;
  return nullptr;
}

}  // namespace

// A work reopened with the windows of a land object and its parcel open acts
// in one window: the active child is the lit frame and the top one, the menu
// is merged with its menu, and the keys run its commands.
TEST_F(Work, AReopenedWorkActsInItsTopWindow) {
  TFieldBookWindows windows(client);
  TContourWindows contours(client);
  frame->SetAccelTable(IDM_MAIN);
  New();
  Fill(*kit->Work());
  OpenObjectAndParcel(*kit->Work());
  client->RouteCommand(24333);
  CloseWithout();
  Open(path);
  ASSERT_TRUE(client->IsWorkOpen());
  orvtest::Pump();

  auto* area = orvtest::Native<QMdiArea>(client);
  ASSERT_NE(area, nullptr);
  TMDIChild* active = client->GetActiveMDIChild();
  ASSERT_NE(active, nullptr);
  QMdiSubWindow* lit = area->activeSubWindow();
  ASSERT_NE(lit, nullptr);
  EXPECT_EQ(TWindow::FromNative(lit), active) << active->GetCaption() << " / " << lit->windowTitle().toStdString();
  QMdiSubWindow* top = nullptr;
  for (QMdiSubWindow* s : area->subWindowList(QMdiArea::StackingOrder))
    if (s->isVisible() && !s->isMinimized()) top = s;
  EXPECT_EQ(top, lit);
  const std::shared_ptr<TMenu> merged = frame->GetMenuDescr()->Merge(active->GetMenuDescr());
  ASSERT_NE(frame->GetMergedMenu(), nullptr);
  ASSERT_EQ(frame->GetMergedMenu()->GetMenuItemCount(), merged->GetMenuItemCount());
  for (int i = 0; i < merged->GetMenuItemCount(); ++i)
    EXPECT_EQ(frame->GetMergedMenu()->GetItem(i).Popup, merged->GetItem(i).Popup) << i;

  // F12 hides the window it reaches: the lit one, not the field book.
  auto* book = orvtest::Native<QMdiSubWindow>(kit->Work()->JurnalWindow->Frame());
  ASSERT_NE(book, nullptr);
  ASSERT_NE(book, lit);
  ASSERT_FALSE(book->isMinimized());
  QPointer<QMdiSubWindow> hidden = lit;
  EXPECT_TRUE(frame->TranslateAccelerator(VK_F12, 0));
  orvtest::Pump();
  EXPECT_TRUE(!hidden || !hidden->isVisible() || hidden->isMinimized());
  EXPECT_FALSE(book->isMinimized());
  CloseWithout();
}

// The status text a parcel window shows is its own: it goes when another
// window becomes active, and when the work closes.
TEST_F(Work, AParcelsStatusTextGoesWithItsWindow) {
  TFieldBookWindows windows(client);
  TContourWindows contours(client);
  auto* bar = new TStatusBar(frame);
  frame->Insert(*bar, TDecoratedMDIFrame::Bottom);
  New();
  TWork& w = *kit->Work();
  Fill(w);
  TCatalog* parcel = OpenObjectAndParcel(w);
  TMDIChild* parcelFrame = FrameOf(dynamic_cast<TWindow*>(parcel->Window));
  ASSERT_NE(parcelFrame, nullptr);
  const std::string area = "Площадь контура составляет ";
  auto computed = [&] {
    parcelFrame->Activate();
    ASSERT_EQ(parcel->Compute(), 1);
    ASSERT_EQ(bar->GetText().substr(0, area.size()), area);
  };
  computed();
  client->RouteCommand(169);  // the field book comes to the front
  EXPECT_EQ(client->GetActiveMDIChild(), w.JurnalWindow->Frame());
  EXPECT_EQ(bar->GetText(), "");
  computed();
  CloseWithout();
  EXPECT_EQ(bar->GetText(), "");
}

// A name typed without an extension gets the one of the chosen filter in a
// dialog that may name a new file: a new work typed as "Луговая" is
// "Луговая.jrn", its backup "Луговая.old"; a name with an extension, another
// filter or a dialog of existing files keeps the name as typed.
TEST_F(Work, ANewWorkTypedWithoutItsExtensionGetsIt) {
  const std::string name = Cp1251ToUtf8("Луговая");
  NewWork(Path(name));
  ASSERT_TRUE(client->IsWorkOpen());
  EXPECT_EQ(client->FileName(), Path(name + ".jrn"));
  client->RouteCommand(24333);
  client->RouteCommand(24333);
  EXPECT_TRUE(std::filesystem::exists(Path(name + ".jrn")));
  EXPECT_TRUE(std::filesystem::exists(Path(name + ".old")));
  EXPECT_FALSE(std::filesystem::exists(Path(name)));
  CloseWithout();

  const char* works = "Журналы (*.jrn)|*.jrn|Все файлы (*.*)|*.*|Старые |*.old|";
  const struct {
    const char* filter;
    int index;
    bool save;
    uint32 flags;
    const char* typed;
    const char* chosen;
  } cases[] = {
      {works, 1, false, 0, "/a.b/Луговая", "/a.b/Луговая.jrn"},
      {works, 3, false, 0, "Луговая", "Луговая.old"},
      {works, 2, false, 0, "Луговая", "Луговая"},
      {works, 1, false, 0, "Луговая.old", "Луговая.old"},
      {works, 1, false, TOpenSaveData::FileMustExist, "Луговая", "Луговая"},
      {"RWO|*.RWO|", 1, true, 0, "obj", "obj.RWO"},
      {"Все|*.dxf;*.nxy|", 1, true, 0, "obj", "obj"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Cp1251ToUtf8(c.typed));
    TOpenSaveData data(c.flags, c.filter);
    user.Answer(c.save ? ModalKind::FileSave : ModalKind::FileOpen, [&](ModalRequest& r) {
      auto* d = static_cast<TOpenSaveData*>(r.object);
      d->FileName = c.typed;
      d->FilterIndex = c.index;
      return int(IDOK);
    });
    if (c.save) ASSERT_EQ(TFileSaveDialog(client, data).Execute(), IDOK);
    else ASSERT_EQ(TFileOpenDialog(client, data).Execute(), IDOK);
    EXPECT_EQ(Cp1251ToUtf8(data.FileName), Cp1251ToUtf8(c.chosen));
  }
}
