// F9 on the sample work in the program's own windows: it runs whichever
// window of the work is active, and its log names what it could not compute.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "adjustdriver.h"
#include "codepage.h"
#include "config.h"
#include "contouritems.h"
#include "cwindow.h"
#include "datatablewnd.h"
#include "exchangecmds.h"
#include "fixedfield.h"
#include "griditemwnd.h"
#include "hod.h"
#include "jurnalwnd.h"
#include "landobject.h"
#include "oldnames.h"
#include "page.h"
#include "samplekeys.h"
#include "workfixture.h"

namespace {

class SampleRuns : public ItemWindowsFrame {
 protected:
  void SetUp() override {
    ItemWindowsFrame::SetUp();
    std::snprintf(JurnalConfig->ClassifierDir, sizeof JurnalConfig->ClassifierDir, "%s/", ORVENA_CLASSIFIERS);
    CopyField(JurnalConfig->Tolerances->TeodolitError, "0.00003427632667");
    CopyField(JurnalConfig->Tolerances->DalnomerErrorA, "0.01");
    CopyField(JurnalConfig->Tolerances->DalnomerErrorB, "0.000005");
    frame->SetAccelTable(IDM_MAIN);
    InstallNetworkAdjustment();
    const std::string path = Path("sample.jrn");
    std::filesystem::copy_file(ORVENA_SAMPLE, path);
    ChooseFile(path);
    client->RouteCommand(24332);
    ASSERT_TRUE(client->IsWorkOpen());
  }
  void TearDown() override {
    TJurnalWindow::Calculate = nullptr;
    ItemWindowsFrame::TearDown();
  }
  TWork& Work() { return *kit->Work(); }
  std::string LastLine() {
    TMessageLog& log = Work().Log;
    return log.Count() ? log.Text(log.Count() - 1) : std::string("<none>");
  }
  bool Logged(const std::string& line) {
    for (int i = 0; i < Work().Log.Count(); ++i)
      if (Work().Log.Text(i) == line) return true;
    return false;
  }
};

// The message window comes to the front after every run; F9 pressed there
// (or in the base or the plan) runs again, as in the field book.
TEST_F(SampleRuns, F9RunsWhicheverWorkWindowIsActive) {
  for (TWorkWindowKind kind : {TWorkWindowKind::Messages, TWorkWindowKind::Base, TWorkWindowKind::Plan}) {
    client->CmShowWindow(kind);
    ASSERT_EQ(client->GetActiveMDIChild(), kit->WorkWindow(kind)->Frame());
    EXPECT_TRUE(Enabled(129));
    Work().Log.AddMessage("строка прошлого расчета");
    EXPECT_TRUE(frame->TranslateAccelerator(VK_F9, 0));
    EXPECT_FALSE(Logged("строка прошлого расчета"));
    EXPECT_EQ(LastLine(), "Сеть уравнена.");
    // The run leaves the message window active: the next F9 starts there.
    EXPECT_EQ(client->GetActiveMDIChild(), kit->WorkWindow(TWorkWindowKind::Messages)->Frame());
  }
  EXPECT_EQ(user.Pending(), 0u);
}

// A work saved by an earlier version that let a tab into point numbers (a
// row pasted into a one-line field kept it): the names it holds are its own.
// It opens and saves back byte for byte, and F9 computes it as the sample
// with plain names, each point under its own name, the building with its
// corner so named included, asking no choice the sample does not ask.
TEST_F(SampleRuns, F9ComputesTheNamesAnEarlierWorkHoldsAndTheWorkSavesBackByteForByte) {
  client->RouteCommand(128);
  ASSERT_EQ(LastLine(), "Сеть уравнена.");
  const std::vector<TDataPoint> plain = Work().Base.Copy();
  auto choices = [this] {
    return std::count_if(user.Asked().begin(), user.Asked().end(),
                         [](const ModalRequest& r) { return r.caption == "Выбор координат"; });
  };
  const auto asked = choices();
  const std::string path = Path("sample.jrn");
  auto bytes = [&path] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  auto reopen = [&] {
    user.Answer(ModalKind::MessageBox, IDNO);  // closing always asks
    client->RouteCommand(24339);
    ChooseFile(path);
    client->RouteCommand(24332);
  };

  ASSERT_TRUE(oldnames::MakeOld(Work()));
  client->RouteCommand(24333);
  const std::string saved = bytes();
  ASSERT_NE(saved.find(oldnames::Station), std::string::npos);
  reopen();
  ASSERT_TRUE(client->IsWorkOpen());
  client->RouteCommand(24333);
  EXPECT_TRUE(bytes() == saved) << "the work read and saved again differs from the file";

  client->RouteCommand(128);
  EXPECT_EQ(LastLine(), "Сеть уравнена.");
  for (int i = 0; i < Work().Log.Count(); ++i)
    for (const char* fault : {"Невозможно определить координаты", "не записан в базу", "Не вычислена"})
      EXPECT_EQ(Work().Log.Text(i).find(fault), std::string::npos) << Work().Log.Text(i);
  EXPECT_EQ(choices(), asked);
  const TDataTable& base = Work().Base;
  ASSERT_EQ(base.Count, int(plain.size()));
  for (const TDataPoint& p : plain) {
    const std::string name = oldnames::Renamed(p.Name);
    const int i = base.FindPoint(name.c_str());
    ASSERT_GE(i, 0) << name;
    EXPECT_EQ(base.Points[i].X, p.X) << name;
    EXPECT_EQ(base.Points[i].Y, p.Y) << name;
    EXPECT_EQ(base.Points[i].Kind, p.Kind) << name;
  }
  ASSERT_FALSE(Work().Objects.Items.empty());
  ASSERT_FALSE(Work().Objects.Items[0]->Houses.empty());
  EXPECT_EQ(Work().Objects.Items[0]->Houses[0]->Computed, 1);
}

// A picket of the building renamed in its station page: the run names the
// building it could no longer compute, and why.
TEST_F(SampleRuns, ARunNamesTheBuildingItCouldNotCompute) {
  TPage* page = nullptr;
  for (TPage* p : Work().Book.Pages)
    if (p->StationName == "1") page = p;
  ASSERT_NE(page, nullptr);
  bool renamed = false;
  for (TJournalPagePoint& o : page->Points)
    if (std::string(o.Name) == "Угол1") {
      o.SetName("Угол1а");
      renamed = true;
    }
  ASSERT_TRUE(renamed);
  client->RouteCommand(128);
  EXPECT_TRUE(Logged("Не вычислена Экспликация - 1 объекта 1: нет координат точки Угол1")) << LastLine();
  EXPECT_EQ(LastLine(), "Сеть уравнена.");
  ASSERT_FALSE(Work().Objects.Items.empty());
  ASSERT_FALSE(Work().Objects.Items[0]->Houses.empty());
  EXPECT_EQ(Work().Objects.Items[0]->Houses[0]->Computed, 0);
}

TPage* PageOf(TWork& work, const char* station) {
  for (TPage* p : work.Book.Pages)
    if (p->StationName == station) return p;
  return nullptr;
}

// After F9 a row with a number and nothing measured stops the preliminary
// stage: the base is left as the stage found it, every computed point with
// its kind and coordinates, and the pickets are those of that base.
TEST_F(SampleRuns, AFailingPreliminaryStageLeavesTheBaseAsItWas) {
  client->RouteCommand(128);
  ASSERT_EQ(LastLine(), "Сеть уравнена.");
  const std::vector<TDataPoint> adjusted = Work().Base.Copy();
  TPage* page = PageOf(Work(), "1");
  ASSERT_NE(page, nullptr);
  TJournalPagePoint row;
  row.SetName("NEW");
  page->Points.push_back(row);
  client->RouteCommand(128);
  EXPECT_EQ(LastLine().rfind("Сеть не уравнена. Не вычислены предварительные координаты", 0), 0u) << LastLine();
  EXPECT_TRUE(SameBase(Work().Base.Copy(), adjusted));
}

// The empty row that Enter leaves at the end of a station page is no
// observation: F9 computes past it, and Правка → "Удалить" removes it.
TEST_F(SampleRuns, AnEmptyRowIsNoObservationAndCanBeDeleted) {
  TPage* page = PageOf(Work(), "1");
  ASSERT_NE(page, nullptr);
  const size_t rows = page->Points.size();
  page->Points.push_back(TJournalPagePoint());
  page->Show();
  client->RouteCommand(128);
  EXPECT_EQ(LastLine(), "Сеть уравнена.");
  EXPECT_FALSE(Logged("Недопустимое название на точке стояния 1."));
  auto* w = dynamic_cast<TGridItemWindow*>(page->Window);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Grid->GetLineNum(), int(rows + 1));
  w->Grid->SetCurPos(0, int(rows));
  // The menu's command goes where the focus is: the grid's body.
  ASSERT_FALSE(w->Grid->Children().empty());
  TWindow* grid = w->Grid->Children().front();
  TCommandEnabler ce(24325);
  grid->RouteCommandEnable(ce);
  EXPECT_TRUE(ce.IsEnabled());
  grid->RouteCommand(24325);
  EXPECT_EQ(page->Points.size(), rows);
  EXPECT_EQ(w->Grid->GetLineNum(), int(rows));
}

// A base with no room left: the pickets that cannot be stored are named.
TEST_F(SampleRuns, AFullBaseNamesThePicketsItCouldNotTake) {
  client->RouteCommand(128);
  ASSERT_EQ(LastLine(), "Сеть уравнена.");
  TPage* page = PageOf(Work(), "1");
  ASSERT_NE(page, nullptr);
  for (int i = 0; i < 2; ++i) {
    TJournalPagePoint row;
    row.SetName(i ? "PK2" : "PK1");
    row.Direction = 0.5 + i;
    row.Distance = 12.5;
    page->Points.push_back(row);
  }
  char name[21];
  for (int i = 0; Work().Base.Count < Work().Base.Capacity; ++i) {
    std::snprintf(name, sizeof name, "Z%05d", i);
    Work().Base.AddPoint(name, 1000 + i, 2000, pkUser);
  }
  client->RouteCommand(128);
  EXPECT_EQ(LastLine(), "Сеть уравнена.");
  // The base has room for some of the pickets; every one it has not taken
  // is named.
  int refused = 0;
  for (const TPage* p : Work().Book.Pages)
    for (const TJournalPagePoint& o : p->Points) {
      if (!IsSet(o.Direction) || !IsSet(o.Distance) || Work().Base.FindPoint(o.Name) >= 0) continue;
      ++refused;
      EXPECT_TRUE(Logged("Пикет " + std::string(o.Name) + " точки стояния " + p->StationName +
                         " не записан в базу: в базе точек нет места (10000 точек)"))
          << o.Name;
    }
  EXPECT_GE(refused, 2);
  EXPECT_EQ(Work().Base.Count, Work().Base.Capacity);
}

// The base's window lists what the base holds, line for line: each line
// shows its record, in the form of a point added or of one loaded with the
// work.
::testing::AssertionResult ListsTheBase(TWork& work) {
  TListBox* list = work.BaseWindow->List;
  if (list->GetCount() != work.Base.Count)
    return ::testing::AssertionFailure() << list->GetCount() << " lines, " << work.Base.Count << " points";
  for (int i = 0; i < work.Base.Count; ++i) {
    const std::string line = list->GetString(i);
    if (line != work.Base.LineText(i) && line != work.Base.LineText(i, true))
      return ::testing::AssertionFailure() << "line " << i << ": " << line << " for " << work.Base.LineText(i);
  }
  return ::testing::AssertionSuccess();
}

// `act` at the n-th turn of the message loop from now.
void AtTurn(int n, std::function<void()> act) {
  QTimer::singleShot(0, [n, act] {
    if (n <= 1)
      act();
    else
      AtTurn(n - 1, act);
  });
}

// After F9, whole or stopped at a turn of its pump (0: not stopped), the
// base's window lists the base; the line chosen before stays with its point.
TEST_F(SampleRuns, TheBaseWindowListsTheBaseAfterARun) {
  for (int turn : {0, 1, 3, 6, 12, 0}) {
    SCOPED_TRACE(turn);
    TListBox* list = Work().BaseWindow->List;
    int chosen = -1;
    for (int i = 0; i < Work().Base.Count && chosen < 0; ++i)
      if (Work().Base.Points[i].Kind == pkSource) chosen = i;
    ASSERT_GE(chosen, 0);
    const std::string name = Work().Base.Points[chosen].Name;
    list->SetSelIndex(chosen);
    if (turn) AtTurn(turn, [this] { Work().Book.Stop = 1; });
    client->RouteCommand(128);
    if (!turn) {
      EXPECT_EQ(LastLine(), "Сеть уравнена.");
    }
    EXPECT_TRUE(ListsTheBase(Work()));
    ASSERT_GE(list->GetSelIndex(), 0);
    EXPECT_EQ(Work().Base.Points[list->GetSelIndex()].Name, name);
  }
}

// While F9 runs, the program's window takes neither a click nor a key (the
// base window's chosen line stays), while a click on "Стоп" in the progress
// box stops the run.
TEST_F(SampleRuns, AClickOnStopStopsTheRunWhileTheProgramTakesNoInput) {
  TListBox* list = Work().BaseWindow->List;
  list->SetSelIndex(2);
  QWidget* lines = nullptr;  // the list's innermost widget
  for (QWidget* q : QApplication::allWidgets())
    if (TWindow::FromNative(q) == list && !q->inherits("QScrollBar") && (!lines || lines->isAncestorOf(q))) lines = q;
  ASSERT_NE(lines, nullptr);
  bool clicked = false;
  AtTurn(2, [&] {
    const QPointF top(4, 4);
    QMouseEvent press(QEvent::MouseButtonPress, top, lines->mapToGlobal(top), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(lines, &press);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(lines, &home);
    for (QWidget* w : QApplication::topLevelWidgets())
      for (auto* button : w->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text() == QString::fromUtf16(u"Стоп")) {
          const QPointF at = QRectF(button->rect()).center();
          QMouseEvent down(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
          QMouseEvent up(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                         Qt::NoModifier);
          QApplication::sendEvent(button, &down);
          QApplication::sendEvent(button, &up);
          clicked = true;
        }
  });
  client->RouteCommand(128);
  ASSERT_TRUE(clicked);
  EXPECT_EQ(LastLine(), "Сеть не уравнена. Операция прервана пользователем.");
  EXPECT_EQ(list->GetSelIndex(), 2);
}

// The progress box is on the screen, "Стоп" painted, before the
// preliminary stage writes its first line.
TEST_F(SampleRuns, TheProgressBoxIsPaintedBeforeThePreliminaryStage) {
  struct Watch : QObject {
    explicit Watch(TMessageLog& messages) : log(messages) {}
    bool eventFilter(QObject* o, QEvent* e) override {
      auto* button = qobject_cast<QAbstractButton*>(o);
      if (lines < 0 && e->type() == QEvent::Paint && button && button->text() == QString::fromUtf16(u"Стоп"))
        lines = log.Count();
      return false;
    }
    TMessageLog& log;
    int lines = -1;  // the lines of the log when "Стоп" was first painted
  } watch(Work().Log);
  qApp->installEventFilter(&watch);
  client->RouteCommand(128);
  qApp->removeEventFilter(&watch);
  int stage = -1;
  for (int i = 0; i < Work().Log.Count() && stage < 0; ++i)
    if (Work().Log.Text(i) == "Вычисление предварительных координат ходовых точек...") stage = i;
  ASSERT_GE(stage, 0);
  ASSERT_GE(watch.lines, 0) << "never painted";
  EXPECT_LE(watch.lines, stage);
}

// An NXY import that fills the base to its 10,000 points, one of them a user
// point at new coordinates whose question is asked halfway: the window
// lists the base when the question comes and after the import; then a
// point deleted with "Удалить точку...".
TEST_F(SampleRuns, TheBaseWindowListsTheBaseAfterAnImportAndADeletion) {
  client->RouteCommand(128);
  ASSERT_TRUE(Work().Base.AddPoint("Ю1", 7000.25, 8000.5, pkUser));
  std::string file;
  int added = 0;
  for (int i = 0; Work().Base.Count + added < Work().Base.Capacity; ++i) {
    char name[21];
    std::snprintf(name, sizeof name, "И%05d", i);
    if (Work().Base.FindPoint(name) >= 0) continue;
    file += std::string(name) + " " + std::to_string(5000 + i) + ".25 " + std::to_string(9000 - i) + ".5\r\n";
    ++added;
    if (added == 5000) file += "Ю1 7001.75 8002.5\r\n";
  }
  const std::string path = Path("points.nxy");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  bool listed = false;
  user.Answer(ModalKind::MessageBox, [&](ModalRequest& r) {
    EXPECT_NE(r.text.find("Ю1"), std::string::npos) << r.text;
    listed = ListsTheBase(Work());
    return int(IDYES);
  });
  ASSERT_TRUE(ImportNXYFile(*client, path));
  EXPECT_TRUE(listed) << "the window lists the base when the question comes";
  EXPECT_EQ(user.Pending(), 0u);
  ASSERT_EQ(Work().Base.Count, Work().Base.Capacity);
  EXPECT_EQ(Work().Base.Points[Work().Base.FindPoint("Ю1")].X, 7001.75);
  EXPECT_TRUE(ListsTheBase(Work()));

  user.Answer(ModalKind::InputDialog, [](ModalRequest& r) {
    static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4090)->SetText("И00007");
    return IDOK;
  });
  Work().BaseWindow->RouteCommand(112);
  EXPECT_LT(Work().Base.FindPoint("И00007"), 0);
  EXPECT_EQ(Work().Base.Count, Work().Base.Capacity - 1);
  EXPECT_TRUE(ListsTheBase(Work()));
}

// "Разбить на ходы" after F9: each traverse begins with a point, computes
// when it opens, and leaves no status text of a point not found.
TEST_F(SampleRuns, TraversesOfTheSplitCompute) {
  auto* bar = new TStatusBar(frame);
  frame->Insert(*bar, TDecoratedMDIFrame::Bottom);
  client->RouteCommand(128);
  Work().Book.CmSplitIntoHods();
  ASSERT_FALSE(Work().Book.Hods.empty());
  for (THod* hod : Work().Book.Hods) {
    for (const std::string& point : hod->Points) EXPECT_FALSE(point.empty());
    hod->Show();
    EXPECT_EQ(hod->Computed, 1) << bar->GetText();
  }
  EXPECT_EQ(bar->GetText().find("не найдена"), std::string::npos) << bar->GetText();
}

// A blunder of 0.5 m in a leg of the traverse, with the traverse's window
// closed and open: the run names the traverse's excesses once, and its
// ending is the last line, also once the windows have followed the
// adjusted base.
TEST_F(SampleRuns, TheEndingIsTheLastLineAndTheTraverseIsToldOnce) {
  TPage* page = PageOf(Work(), "2");
  ASSERT_NE(page, nullptr);
  for (TJournalPagePoint& o : page->Points)
    if (std::string(o.Name) == "3") o.Distance = double(o.Distance) + 0.5;
  const std::string absolute = "Абсолютная ошибка в теодолитном ходе № 1 вне допуска";
  ASSERT_EQ(Work().Book.Hods.size(), 1u);
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "window open" : "window closed");
    if (open) Work().Book.Hods[0]->Show();
    client->RouteCommand(128);
    orvtest::Pump();
    TMessageLog& log = Work().Log;
    int told = 0;
    for (int i = 0; i < log.Count(); ++i) told += log.Text(i) == absolute;
    EXPECT_EQ(told, 1);
    EXPECT_EQ(LastLine(), "Сеть уравнена, но не прошла контроль искажений.");
    // A line with a place to open (a traverse, a measurement) is one finding.
    for (int i = 0; i < log.Count(); ++i) {
      if (log.Text(i).find("теодолитном ходе") == std::string::npos) continue;
      for (int j = i + 1; j < log.Count(); ++j) EXPECT_NE(log.Text(i), log.Text(j)) << i << " " << j;
    }
    if (open) continue;
    // The traverse opened from its line computes again and adds nothing.
    int line = 0;
    while (line < log.Count() && log.Text(line) != absolute) ++line;
    ASSERT_LT(line, log.Count());
    user.Answer(ModalKind::Dialog, IDCANCEL);  // its characteristics
    log.Execute(line);
    EXPECT_NE(Work().Book.Hods[0]->Window, nullptr);
    EXPECT_EQ(user.Pending(), 0u);
    EXPECT_EQ(LastLine(), "Сеть уравнена, но не прошла контроль искажений.");
  }
}

// F9 in a station page ends with one line in the status bar, as in every
// window: the pickets computed, or why none were (that also in the log).
TEST_F(SampleRuns, F9InAStationPageEndsWithALine) {
  auto* bar = new TStatusBar(frame);
  frame->Insert(*bar, TDecoratedMDIFrame::Bottom);
  TPage* none = PageOf(Work(), "2");
  TPage* lost = PageOf(Work(), "4");
  TPage* away = PageOf(Work(), "П3");
  ASSERT_TRUE(none && lost && away);
  // Station 4 sees only pickets; П3 gets a number the base does not hold.
  for (TJournalPagePoint& o : lost->Points) o.SetName((std::string("Кол-") + o.Name).c_str());
  ASSERT_EQ(away->Rename("Нет9"), 1);
  const struct {
    const char* station;
    const char* line;
    bool logged;
  } cases[] = {
      {"1", "На точке стояния 1 вычислено пикетов: 2", false},
      {"2", "На точке стояния 2 нет пикетов", false},
      {"4", "Подсчет пикетов на точке стояния 4 невозможен: нет ориентирного направления", true},
      {"Нет9", "Подсчет пикетов на точке стояния Нет9 невозможен: не определены координаты точки стояния", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.station);
    TPage* page = PageOf(Work(), c.station);
    ASSERT_NE(page, nullptr);
    page->Show();
    ASSERT_NE(page->Window, nullptr);
    bar->SetText("");
    Work().Log.ClearList();
    EXPECT_TRUE(frame->TranslateAccelerator(VK_F9, 0));
    EXPECT_EQ(bar->GetText(), c.line);
    EXPECT_EQ(Logged(c.line), c.logged);
    EXPECT_EQ(Work().Log.Count(), c.logged ? 1 : 0);
  }
}

// The sample with F9 and the program's keys, and a status bar to read.
class SplitTraverseKeys : public SampleKeys {
 protected:
  void Prepare() override {
    CopyField(JurnalConfig->Tolerances->TeodolitError, "0.00003427632667");
    CopyField(JurnalConfig->Tolerances->DalnomerErrorA, "0.01");
    CopyField(JurnalConfig->Tolerances->DalnomerErrorB, "0.000005");
    frame->SetAccelTable(IDM_MAIN);
    InstallNetworkAdjustment();
    bar = new TStatusBar(frame);
    frame->Insert(*bar, TDecoratedMDIFrame::Bottom);
  }
  // The window that holds `grid` active, the focus in the grid, as when the
  // user clicks into it after a run.
  void Activate(TTabula& grid) {
    QWidget* top = orvtest::Native(&grid)->window();
    for (int i = 0; i < 100 && QApplication::activeWindow() != top; ++i) {
      top->activateWindow();
      QApplication::setActiveWindow(top);
      orvtest::Pump();
    }
    grid.SetFocus();
    orvtest::Pump();
  }
  void TearDown() override {
    TJurnalWindow::Calculate = nullptr;
    SampleKeys::TearDown();
  }
  struct Figures {
    double fx, fy, angular, length;
    bool operator==(const Figures&) const = default;
  };
  static Figures Of(const THod& hod) { return {hod.Fx, hod.Fy, hod.AngleMisclosure, hod.Length}; }
  TStatusBar* bar = nullptr;
};

// After F9 and "Разбить на ходы", the first traverse given an empty row
// above its first point and one after its last by Enter: F9 in its window
// computes the same figures, its characteristics show them, the rows of
// the points show their coordinates, and so it is again once saved and
// opened anew.
TEST_F(SplitTraverseKeys, EmptyRowsAtTheStartAndTheEndChangeNothing) {
  client->RouteCommand(128);
  ASSERT_EQ(Work().Log.Text(Work().Log.Count() - 1), "Сеть уравнена.");
  Work().JurnalWindow->RouteCommand(233);
  ASSERT_FALSE(Work().Book.Hods.empty());
  THod& hod = *Work().Book.Hods.at(0);
  TTabula& grid = GridAt(hod, 0, 0);
  Activate(grid);
  ASSERT_EQ(hod.Computed, 1) << bar->GetText();
  const Figures plain = Of(hod);
  const std::vector<std::string> points = hod.Points;
  const std::vector<std::string> xs = Column(grid, 4);

  Key(Qt::Key_Insert);
  grid.SetCurPos(0, grid.GetLineNum() - 1);
  Key(Qt::Key_Return);
  ASSERT_EQ(hod.Points.size(), points.size() + 2);
  EXPECT_EQ(hod.Points.front(), "");
  EXPECT_EQ(hod.Points.back(), "");

  std::vector<std::string> shown;
  user.Answer(ModalKind::Dialog, [&shown](ModalRequest& r) {
    auto* dialog = static_cast<TDialog*>(r.object);
    for (int id = 4101; id <= 4108; ++id) shown.push_back(dialog->ControlAs<TEdit>(id)->GetText());
    return int(IDOK);
  });
  Key(Qt::Key_F9);
  EXPECT_EQ(hod.Computed, 1) << bar->GetText();
  EXPECT_TRUE(Of(hod) == plain);
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[0], std::to_string(points.size() - 2));
  for (const std::string& text : shown) EXPECT_NE(text, "Нет");
  std::vector<std::string> withRows = xs;
  withRows.insert(withRows.begin(), "");
  withRows.push_back("");
  EXPECT_EQ(Column(grid, 4), withRows);
  EXPECT_EQ(bar->GetText().find("не найдена"), std::string::npos) << bar->GetText();

  SaveAndReopen();
  THod& again = *Work().Book.Hods.at(0);
  ASSERT_NE(again.Window, nullptr);  // it was open: it opens and computes
  EXPECT_EQ(again.Points.size(), points.size() + 2);
  EXPECT_EQ(again.Computed, 1) << bar->GetText();
  EXPECT_TRUE(Of(again) == plain);
}

}  // namespace
