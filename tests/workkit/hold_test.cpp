// Closes, exits and keys that come while a command holds the work, tried at
// every turn of the message loop from the command's start to the first turn
// after it has returned: F9 and the preliminary coordinates (command 214) on
// the sample, with "Закрыть", "Выход", the main window's close, that close
// followed by "Файл → Закрыть" from the menu, and a close of the progress
// box. The save question turns the loop while it waits, as the real box
// does, and is answered Да, Нет and Отмена each at every turn (in the
// sanitizer build, and after the menu's close, the answers take turns,
// unless ORVENA_SCAN_ALL_ANSWERS=1; =0 has them take turns here too). Each
// try opens the work afresh. ORVENA_SCAN_WORK names a larger work to run the
// same scans on (the sample by default).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adjustdriver.h"
#include "codepage.h"
#include "config.h"
#include "contourwnd.h"
#include "fieldbookwindows.h"
#include "fixedfield.h"
#include "frame.h"
#include "jurnalwnd.h"
#include "messages.h"
#include "orvresources.h"
#include "page.h"
#include "trigon.h"
#include "ovclient.h"
#include "qtfixture.h"
#include "scripted.h"
#include "shelltest.h"
#include "workkit.h"
#include "workfixture.h"

namespace holdscan {

// Every step of a run is a turn of the pump here, so that a stop or a close
// can come at any of them.
const bool kEveryStepATurn = (TAdjustProgress::SetTurnInterval(0), true);

enum class Way { CloseWork, Exit, MainWindow, MainWindowThenMenu, ProgressBox };

const char* WayName(Way way) {
  switch (way) {
    case Way::CloseWork: return "Закрыть";
    case Way::Exit: return "Выход";
    case Way::MainWindow: return "закрытие главного окна";
    case Way::MainWindowThenMenu: return "закрытие главного окна, затем \"Файл - Закрыть\"";
    case Way::ProgressBox: return "закрытие окна \"Процесс\"";
  }
  return "";
}

// The turns of the message loop, counted by a zero timer that sets itself
// again at each turn; `act` comes at turn `at` (1: the first), `each` at
// every turn.
struct Turns {
  int seen = 0;
  int at = 0;
  bool on = true;
  std::function<void()> act, each;
};

void Count(std::shared_ptr<Turns> turns) {
  QTimer::singleShot(0, [turns] {
    if (!turns->on) return;
    if (turns->each) turns->each();
    if (++turns->seen == turns->at && turns->act) turns->act();
    Count(turns);
  });
}

// What the window system does when the user closes a top-level window (its
// title bar, Alt+F4): a close event to its widget, whether or not the
// program still shows it.
void CloseByWindowSystem(QWidget* w) {
  ASSERT_NE(w, nullptr);
  QCloseEvent e;
  QApplication::sendEvent(w, &e);
}

// The main window of the tries: where the program would end (its window
// destroyed once the save question has let it close), the window stays for
// the next try and says that it would have gone.
class TStayingFrame : public TDecoratedMDIFrame {
 public:
  using TDecoratedMDIFrame::TDecoratedMDIFrame;
  void Destroy(int retVal = 0) override {
    if (staying) {
      ended = true;
      return;
    }
    TDecoratedMDIFrame::Destroy(retVal);
  }
  bool staying = true, ended = false;
};

// The ways to stop F9 that leave the work open: "Стоп" clicked, Esc in the
// progress box, the box closed by the window system (Alt+F4, its title
// bar), and the main window's close answered Отмена.
enum class StopWay { Button, Escape, Box, MainWindowCancelled };

class HoldScan : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterProgramResources();
    RegisterWorkTemplates();
    const char* larger = std::getenv("ORVENA_SCAN_WORK");
    source = larger && *larger ? larger : ORVENA_SAMPLE;
    path = Path("scan.jrn");
  }
  void TearDown() override {
    if (frame) Finish();
    ShellTest::TearDown();
  }

  // A program with the work open, as it stands in `source`.
  void Start() {
    app = std::make_unique<TApplication>("Orvena");
    client = new TOvMDIClient;
    kit = new TOvWorkKit(*client);
    client->SetWorkKit(std::unique_ptr<TWorkKit>(kit));
    frame = new TStayingFrame("Orvena", IDM_MAIN, *client);
    frame->SetMenuDescr(TMenuDescr(IDM_MAIN, 4, 0, 4, 0, 0, 0));
    app->SetMainWindow(frame);
    frame->Create();
    frame->SetAccelTable(IDM_MAIN);
    bookWindows = std::make_unique<TFieldBookWindows>(client);
    objectWindows = std::make_unique<TContourWindows>(client);
    std::snprintf(JurnalConfig->ClassifierDir, sizeof JurnalConfig->ClassifierDir, "%s/", ORVENA_CLASSIFIERS);
    CopyField(JurnalConfig->Tolerances->TeodolitError, "0.00003427632667");
    CopyField(JurnalConfig->Tolerances->DalnomerErrorA, "0.01");
    CopyField(JurnalConfig->Tolerances->DalnomerErrorB, "0.000005");
    InstallNetworkAdjustment();
    Fresh();
  }
  // The work as it stands in `source`, open.
  void Fresh() {
    if (client->IsWorkOpen()) {
      user.Answer(ModalKind::MessageBox, IDNO);
      client->RouteCommand(24339);
    }
    orvtest::Pump();
    frame->ended = false;
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
    Open();
  }
  void Open() {
    user.Answer(ModalKind::FileOpen, [this](ModalRequest& r) {
      static_cast<TOpenSaveData*>(r.object)->FileName = Utf8ToCp1251(path);
      return int(IDOK);
    });
    client->RouteCommand(24332);
    ASSERT_TRUE(client->IsWorkOpen());
  }
  void Finish() {
    frame->staying = false;
    if (frame->IsWindow() && client->IsWorkOpen()) {
      user.Answer(ModalKind::MessageBox, IDNO);
      client->RouteCommand(24339);
    }
    TJurnalWindow::Calculate = nullptr;
    objectWindows.reset();
    bookWindows.reset();
    delete frame;
    frame = nullptr;
    app.reset();
    orvtest::DeleteClosedWindows();
  }
  TWork& Work() { return *kit->Work(); }
  QWidget* MainWidget() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (TWindow::FromNative(w) == frame && !w->parentWidget()) return w;
    return nullptr;
  }
  std::string LastLine() {
    TMessageLog& log = Work().Log;
    return log.Count() ? log.Text(log.Count() - 1) : std::string();
  }

  // The command under test, sent as the field book's window gets it.
  void Run(int command) { kit->WorkWindow(TWorkWindowKind::Jurnal)->SendMessage(WM_COMMAND, TParam1(command)); }

  // The turns `command` takes on the work, and the base it leaves.
  int TurnsOf(int command, std::vector<TDataPoint>& after) {
    Fresh();
    if (HasFatalFailure()) return 0;
    auto turns = std::make_shared<Turns>();
    Count(turns);
    Run(command);
    const int seen = turns->seen;
    turns->on = false;
    after = Work().Base.Copy();
    orvtest::Pump();
    return seen;
  }

  // The user's act of `way`, as it reaches the program at a turn of the loop.
  void Act(Way way) {
    switch (way) {
      case Way::CloseWork: client->PostMessage(WM_COMMAND, 24339); break;
      case Way::Exit: frame->PostMessage(WM_COMMAND, CM_EXIT); break;
      case Way::MainWindow: CloseByWindowSystem(MainWidget()); break;
      case Way::MainWindowThenMenu:
        CloseByWindowSystem(MainWidget());
        ChooseFromMenu("&Закрыть...");
        break;
      case Way::ProgressBox:
        // Every dialog still there, the progress box among them, also one
        // whose window is gone and whose widget waits to be deleted.
        for (QWidget* w : QApplication::topLevelWidgets())
          if (qobject_cast<QDialog*>(w)) CloseByWindowSystem(w);
        break;
    }
  }

  // The item of the main menu's first popup with `text`, chosen as a click
  // does; nothing when the popup shows it disabled.
  void ChooseFromMenu(const char* text) {
    QMenuBar* bar = MainWidget() ? MainWidget()->findChild<QMenuBar*>() : nullptr;
    ASSERT_TRUE(bar && !bar->actions().isEmpty() && bar->actions().front()->menu());
    QMenu* file = bar->actions().front()->menu();
    emit file->aboutToShow();
    for (QAction* a : file->actions())
      if (Utf8ToCp1251(a->text().toStdString()) == text) return a->trigger();
    ADD_FAILURE() << "no item " << Cp1251ToUtf8(text);
  }

  // One try: `command` with `way` at turn `at`, the question answered
  // `answer`. What is asked comes after the command, over a whole work (as
  // it was before the command or as the command left it), and what is
  // saved is that work.
  void Try(int command, Way way, int answer, int at, const std::vector<TDataPoint>& done) {
    SCOPED_TRACE(std::string(WayName(way)) + ", ответ " + std::to_string(answer) + ", ход " + std::to_string(at));
    // The windows are painted from the act on (or from the command's
    // return, should that come first): up to it the try is the run that
    // counted the turns, painted at each of them, and the work opened again
    // is the one opened then.
    auto unpainted = std::make_shared<orvtest::Unpainted>();
    ASSERT_NO_FATAL_FAILURE(Fresh());
    const std::vector<TDataPoint> before = Work().Base.Copy();
    bool returned = false;
    int asked = 0, inside = 0;
    std::vector<TDataPoint> whenAsked;
    auto question = [&](ModalRequest& r) {
      EXPECT_EQ(r.text, "Хотите сохранить изменения ?");
      EXPECT_EQ(inside, 0) << "a question inside the question";
      EXPECT_TRUE(returned) << "the question came before the command returned";
      if (++asked == 1) whenAsked = Work().Base.Copy();
      // The box turns the loop while it waits for the user: what was kept
      // for later may come meanwhile.
      ++inside;
      TApplication::PumpWaitingMessages();
      --inside;
      return answer;
    };
    const bool asks = way != Way::ProgressBox;
    // After the main window's close is cancelled, the menu's close asks again.
    const int questions = way == Way::MainWindowThenMenu && answer == IDCANCEL ? 2 : 1;
    if (asks)
      for (int i = 0; i < questions; ++i) user.Answer(ModalKind::MessageBox, question);
    auto turns = std::make_shared<Turns>();
    turns->at = at;
    turns->act = [this, way, unpainted] {
      unpainted->End();
      Act(way);
    };
    Count(turns);
    Run(command);
    unpainted->End();
    returned = true;
    for (int i = 0; i < 3 && turns->seen <= at; ++i) orvtest::Pump();
    turns->on = false;
    orvtest::Pump();
    ASSERT_GT(turns->seen, at);
    EXPECT_EQ(user.Pending(), 0u);
    if (!asks) {
      // "Стоп": the work stays open, the program runs on.
      EXPECT_FALSE(frame->ended);
      EXPECT_TRUE(client->IsWorkOpen());
      return;
    }
    EXPECT_EQ(asked, questions);
    EXPECT_TRUE(SameBase(whenAsked, before) || SameBase(whenAsked, done));
    EXPECT_EQ(client->IsWorkOpen(), answer == IDCANCEL);
    EXPECT_EQ(frame->ended, answer != IDCANCEL && way != Way::CloseWork);
    if (answer == IDYES) {
      orvtest::Unpainted reading;
      ASSERT_NO_FATAL_FAILURE(Open());
      EXPECT_TRUE(SameBase(Work().Base.Copy(), whenAsked)) << "the file holds the work asked about";
    }
  }

  // Every way at every turn, with every answer or the answers taking turns
  // (see above).
  void Scan(int command) {
    ASSERT_NO_FATAL_FAILURE(Start());
    std::vector<TDataPoint> done;
    const int turns = TurnsOf(command, done);
    if (HasFatalFailure()) return;
    const char* all = std::getenv("ORVENA_SCAN_ALL_ANSWERS");
#if defined(__SANITIZE_ADDRESS__)
    // Several times slower under the sanitizer: the answers take turns.
    const bool everyAnswer = all && *all && std::strcmp(all, "0") != 0;
#else
    const bool everyAnswer = !all || std::strcmp(all, "0") != 0;
#endif
    const int answers[] = {IDYES, IDNO, IDCANCEL};
    int next = 0;
    for (Way way : {Way::CloseWork, Way::Exit, Way::MainWindow, Way::MainWindowThenMenu, Way::ProgressBox})
      for (int at = 1; at <= turns + 1; ++at)
        for (int a = 0; a < 3; ++a) {
          const bool asks = way != Way::ProgressBox;
          // The menu's close after the main window's is there for the order
          // of the two; the answers to the first are each tried above.
          const bool takeTurns = !everyAnswer || way == Way::MainWindowThenMenu;
          if (asks && takeTurns && a != next % 3) continue;
          if (!asks && a > 0) continue;  // nothing is asked
          Try(command, way, answers[a], at, done);
          if (HasFatalFailure()) return;
          if (asks && takeTurns) {
            ++next;
            break;
          }
        }
  }

  struct Counts {
    int kept = 0;     // tries that left the base as before F9
    int stopped = 0;  // tries whose last line is not the undisturbed run's
    int inChecks = 0;  // tries stopped in the checks that report
  };

  // The scan on the open work, an undisturbed F9 ending with `doneLine`:
  // computed and fresh, or fresh only.
  Counts StopScan(const std::string& doneLine, bool computedToo = true) {
    Counts all;
    for (bool fresh : {false, true}) {
      if (!fresh && !computedToo) continue;
      SCOPED_TRACE(fresh ? "свежая работа" : "посчитанная работа");
      if (fresh) {
        Work().Base.DeleteCalculated();
      } else {
        // Computed by F9 as the program computes it: adjusted, pickets and all.
        Run(129);
        orvtest::Pump();
      }
      const std::vector<TDataPoint> before = Work().Base.Copy();
      auto counted = std::make_shared<Turns>();
      Count(counted);
      Run(129);
      const int turns = counted->seen;
      counted->on = false;
      orvtest::Pump();
      const std::vector<TDataPoint> done = Work().Base.Copy();
      EXPECT_EQ(LastLine(), doneLine);
      if (fresh) {
        EXPECT_FALSE(SameBase(before, done));
      }
      Counts counts;
      for (int at = 1; at <= turns + 1; ++at) {
        const StopWay way = StopWay(at % 4);
        SCOPED_TRACE("ход " + std::to_string(at) + ", способ " + std::to_string(int(way)));
        Work().Base.PutBack(before);
        if (way == StopWay::MainWindowCancelled) user.Answer(ModalKind::MessageBox, IDCANCEL);
        // Painted from the stop on, as the tries of Scan are.
        auto unpainted = std::make_shared<orvtest::Unpainted>();
        auto clock = std::make_shared<Turns>();
        clock->at = at;
        clock->act = [this, way, unpainted] {
          unpainted->End();
          for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QDialog*>(w);
            if (!box || !box->isVisible()) continue;
            if (way == StopWay::Button)
              for (auto* button : box->findChildren<QAbstractButton*>())
                if (button->isVisible() && button->text() == QString::fromUtf16(u"Стоп")) button->click();
            if (way == StopWay::Escape) {
              QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
              QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &esc);
            }
            if (way == StopWay::Box) CloseByWindowSystem(box);
          }
          if (way == StopWay::MainWindowCancelled) CloseByWindowSystem(MainWidget());
        };
        Count(clock);
        Run(129);
        unpainted->End();
        for (int i = 0; i < 3 && clock->seen <= at; ++i) orvtest::Pump();
        clock->on = false;
        orvtest::Pump();
        EXPECT_GT(clock->seen, at);
        EXPECT_EQ(user.Pending(), 0u);
        if (!client->IsWorkOpen()) {
          ADD_FAILURE() << "the work was closed";
          return all;
        }
        const std::vector<TDataPoint> after = Work().Base.Copy();
        const bool asBefore = SameBase(after, before);
        EXPECT_TRUE(asBefore || SameBase(after, done));
        const std::string last = LastLine();
        // The run ends as undisturbed or with the one line that says it was
        // stopped, and no line before it says so too or tells of points
        // put back.
        const bool saysStopped = last.find("Операция прервана пользователем.") != std::string::npos;
        EXPECT_TRUE(saysStopped || last == doneLine) << Cp1251ToUtf8(last);
        int stopLines = 0, putBack = 0;
        for (int i = 0; i < Work().Log.Count(); ++i) {
          stopLines += Work().Log.Text(i).find("Операция прервана пользователем.") != std::string::npos;
          putBack += Work().Log.Text(i) == "Координаты точек возвращены к предварительным.";
        }
        EXPECT_EQ(stopLines, saysStopped ? 1 : 0);
        EXPECT_EQ(putBack, 0);
        if (asBefore && !SameBase(before, done)) {
          ++counts.kept;
          EXPECT_EQ(last, "Сеть не уравнена. Операция прервана пользователем.");
          for (int i = 0; i < Work().Log.Count(); ++i)
            EXPECT_EQ(Work().Log.Text(i).rfind("Подсчет пикетов", 0), std::string::npos) << Work().Log.Text(i);
        }
        // A stop in the checks names only those not made: the base is the
        // finished run's.
        if (last.rfind("Сеть уравнена, но не прошла контроль искажений. Операция прервана пользователем.", 0) == 0) {
          ++counts.inChecks;
          EXPECT_EQ(last.find("перевычисление"), std::string::npos) << Cp1251ToUtf8(last);
        }
        counts.stopped += last != doneLine;
      }
      // The stops came while the run was there to take them.
      EXPECT_GT(counts.stopped, turns / 2);
      if (fresh) {
        EXPECT_GT(counts.kept, 0);
      }
      all.kept += counts.kept;
      all.stopped += counts.stopped;
      all.inChecks += counts.inChecks;
      Work().Base.PutBack(before);
    }
    return all;
  }

  // The sample made into a network with distortions: the distance from 2 to
  // 3 read 0.3 m too long, and a station 5 tied to 4 alone (4 sees it, 5
  // sees 4 back), which stays out of the adjustment and is computed again
  // from 4's adjusted place once the test has found the distortions.
  void Distort() {
    TFieldBook& book = Work().Book;
    const TDataTable& base = Work().Base;
    TPage* two = book.FindPage("2");
    TPage* four = book.FindPage("4");
    ASSERT_TRUE(two && four);
    for (TJournalPagePoint& obs : two->Points)
      if (std::string(obs.Name) == "3") obs.Distance = double(obs.Distance) + 0.3;
    const int at4 = base.FindPoint("4"), at3 = base.FindPoint("П3");
    ASSERT_TRUE(at4 >= 0 && at3 >= 0);
    const TDataPoint p4 = base.Points[at4], p3 = base.Points[at3];
    double circle = 0;
    for (const TJournalPagePoint& obs : four->Points)
      if (std::string(obs.Name) == "П3") circle = NormUgolRad(DirUgol(p4.X, p4.Y, p3.X, p3.Y) - double(obs.Direction));
    const double x5 = p4.X + 55, y5 = p4.Y + 40;
    TJournalPagePoint five;
    five.SetName("5");
    five.Direction = NormUgolRad(DirUgol(p4.X, p4.Y, x5, y5) - circle);
    five.Distance = Rasst(p4.X, p4.Y, x5, y5);
    four->Points.push_back(five);
    TPage* page = new TPage(book.Client, static_cast<int>(book.Pages.size()), &book, 0, "5");
    book.Pages.push_back(page);
    TJournalPagePoint back;
    back.SetName("4");
    back.Distance = five.Distance;
    page->Points.push_back(back);
  }

  ScriptedAnswerer user;
  std::string source, path;
  std::unique_ptr<TApplication> app;
  TOvMDIClient* client = nullptr;
  TOvWorkKit* kit = nullptr;
  TStayingFrame* frame = nullptr;
  std::unique_ptr<TFieldBookWindows> bookWindows;
  std::unique_ptr<TContourWindows> objectWindows;
};

// Runs as a test of its own, workkit_tests_part (CMakeLists.txt beside).
TEST_F(HoldScan, F9AtEveryTurn) { Scan(129); }

TEST_F(HoldScan, PreliminaryCoordinatesAtEveryTurn) { Scan(214); }

}  // namespace holdscan

namespace holdscan {

// A second close while the save question is open waits for the answer: Да
// and Нет end the program (or close the work, then the program) without a
// second question; Отмена asks again.
TEST_F(HoldScan, ASecondCloseWhileTheQuestionIsOpenComesAfterIt) {
  for (Way first : {Way::CloseWork, Way::MainWindow})
    for (int answer : {IDYES, IDNO, IDCANCEL}) {
      SCOPED_TRACE(std::string(WayName(first)) + ", ответ " + std::to_string(answer));
      if (frame) Fresh();
      else Start();
      if (HasFatalFailure()) return;
      int asked = 0, inside = 0;
      auto question = [&](ModalRequest&) {
        EXPECT_EQ(inside, 0) << "a question inside the question";
        ++inside;
        if (++asked == 1) {
          // The window system's close of the main window, while the box waits.
          QTimer::singleShot(0, [this] { CloseByWindowSystem(MainWidget()); });
          TApplication::PumpWaitingMessages();
        }
        --inside;
        return asked == 1 ? answer : int(IDCANCEL);
      };
      user.Answer(ModalKind::MessageBox, question);
      if (answer == IDCANCEL) user.Answer(ModalKind::MessageBox, question);
      if (first == Way::CloseWork) client->RouteCommand(24339);
      else CloseByWindowSystem(MainWidget());
      orvtest::Pump();
      EXPECT_EQ(user.Pending(), 0u);
      EXPECT_EQ(asked, answer == IDCANCEL ? 2 : 1);
      EXPECT_EQ(client->IsWorkOpen(), answer == IDCANCEL);
      EXPECT_EQ(frame->ended, answer != IDCANCEL);
    }
}

}  // namespace holdscan

namespace holdscan {

int countedRuns = 0;

// F9 pressed again and again while F9 runs, to the run's last turn of the
// loop (after the progress box has gone): one run. The main window takes no
// input at any turn of the run; it takes input again once the run has
// returned.
TEST_F(HoldScan, InputDuringARunIsDroppedToItsLastTurn) {
  Start();
  countedRuns = 0;
  TJurnalWindow::Calculate = [](TJurnalWindow& w) {
    ++countedRuns;
    CalculateNetwork(w);
  };
  int taking = 0;
  auto turns = std::make_shared<Turns>();
  turns->each = [&] {
    taking += frame->IsWindowEnabled();
    QWidget* main = MainWidget();
    QWidget* focus = QApplication::focusWidget();
    QWidget* to = focus && focus->window() == main ? focus : main;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent key(type, Qt::Key_F9, Qt::NoModifier);
      QApplication::sendEvent(to, &key);
    }
  };
  Count(turns);
  Run(129);
  turns->on = false;
  orvtest::Pump();
  EXPECT_GT(turns->seen, 2);
  EXPECT_EQ(taking, 0) << "turns of the run at which the main window took input";
  EXPECT_EQ(countedRuns, 1);
  EXPECT_TRUE(frame->IsWindowEnabled());
}

}  // namespace holdscan

namespace holdscan {

// "Стоп" at every turn of F9, from the run's start to its first turn after
// it has returned, the ways taking turns: on the work as F9 computes it and on
// the same work fresh (its computed points and pickets out of the base, as a
// new work holds only its source points). The base after each try is the base
// before F9 or the base an undisturbed F9 leaves, nothing else; a run that
// kept nothing of itself ends with its one line and no line of pickets.
// Between the tries the base is put back in place, not read again from the
// file.
TEST_F(HoldScan, AStopAtEveryTurnLeavesTheBaseAsBeforeOrAsAfterTheRun) {
  ASSERT_NO_FATAL_FAILURE(Start());
  StopScan("Сеть уравнена.");
}

// On a network with distortions the residual control, the blunder search and
// the recomputation of the point left out all run: a stop in any of them
// still leaves the base as before F9 or as the finished run's.
TEST_F(HoldScan, AStopAtEveryTurnOfANetworkWithDistortionsLeavesTheBaseAsBeforeOrAsAfterTheRun) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(Distort());
  // Undisturbed, the run computes 5 again after the checks.
  Run(129);
  orvtest::Pump();
  bool recomputed = false;
  for (int i = 0; i < Work().Log.Count(); ++i) recomputed |= Work().Log.Text(i) == "Перевычисление координат точек...";
  EXPECT_TRUE(recomputed);
  EXPECT_NE(Work().Base.FindPoint("5"), -1);
#if defined(__SANITIZE_ADDRESS__)
  // Several times slower under the sanitizer: the fresh work only.
  const bool computedToo = false;
#else
  const bool computedToo = true;
#endif
  const Counts counts = StopScan("Сеть уравнена, но не прошла контроль искажений.", computedToo);
  EXPECT_GT(counts.inChecks, 0);
}

}  // namespace holdscan
