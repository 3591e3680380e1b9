// F9 on the sample work in the program's own windows: it runs whichever
// window of the work is active, and its log names what it could not compute.
#include <gtest/gtest.h>

#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>

#include "adjustdriver.h"
#include "codepage.h"
#include "config.h"
#include "contouritems.h"
#include "cwindow.h"
#include "fixedfield.h"
#include "jurnalwnd.h"
#include "landobject.h"
#include "page.h"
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

// Whether two bases hold the same points, each with its kind and coordinates.
bool SameBase(const std::vector<TDataPoint>& a, const std::vector<TDataPoint>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::strcmp(a[i].Name, b[i].Name) || a[i].X != b[i].X || a[i].Y != b[i].Y || a[i].Kind != b[i].Kind)
      return false;
  return true;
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

// A close of the work asked for while F9 runs: the main window's title bar,
// "Выход" and "Закрыть", each answered Да, Нет or Отмена; the close arrives
// at a turn of the run's message pump.
enum class Closing { TitleBar, Exit, CloseWork };
struct CloseCase {
  Closing way;
  int answer;
  int turn;
};

class CloseDuringRun : public SampleRuns, public ::testing::WithParamInterface<CloseCase> {};

// The run ends first, and puts back what it had not finished; only then is
// the question asked and the work saved or closed. What is saved is the
// work as it stood before the run or as the run adjusted it, never a part
// of each.
TEST_P(CloseDuringRun, WaitsForTheRunAndKeepsAWholeWork) {
  const CloseCase c = GetParam();
  const std::string file = Utf8ToCp1251(client->FileName());
  const std::vector<TDataPoint> before = Work().Base.Copy();
  client->RouteCommand(128);
  ASSERT_EQ(LastLine(), "Сеть уравнена.");
  const std::vector<TDataPoint> adjusted = Work().Base.Copy();
  ASSERT_FALSE(SameBase(before, adjusted));
  user.Answer(ModalKind::MessageBox, IDNO);
  client->RouteCommand(24339);
  ChooseFile(client->FileName().empty() ? Cp1251ToUtf8(file) : client->FileName());
  client->RouteCommand(24332);
  ASSERT_TRUE(client->IsWorkOpen());

  bool held = false;
  AtTurn(c.turn, [&] {
    held = Work().Book.Running;
    if (c.way == Closing::TitleBar) frame->SendMessage(WM_CLOSE);
    if (c.way == Closing::Exit) frame->SendMessage(WM_COMMAND, CM_EXIT);
    if (c.way == Closing::CloseWork) client->SendMessage(WM_COMMAND, 24339);
  });
  std::vector<TDataPoint> asked;
  user.Answer(ModalKind::MessageBox, [&](ModalRequest& r) {
    EXPECT_EQ(r.text, "Хотите сохранить изменения ?");
    // The question comes after the run, over a work that nothing holds.
    EXPECT_FALSE(Work().Book.Running);
    asked = Work().Base.Copy();
    return c.answer;
  });
  client->RouteCommand(128);
  EXPECT_TRUE(held) << "the close came after the run";
  orvtest::Pump();
  ASSERT_EQ(user.Pending(), 0u);
  EXPECT_TRUE(SameBase(asked, before) || SameBase(asked, adjusted));
  const bool mainCloses = c.way != Closing::CloseWork;
  EXPECT_EQ(client->IsWorkOpen(), c.answer == IDCANCEL);
  EXPECT_EQ(frame->IsWindow(), c.answer == IDCANCEL || !mainCloses);
  if (c.answer == IDYES && !mainCloses) {
    // The file holds what was asked about.
    ChooseFile(Cp1251ToUtf8(file));
    client->RouteCommand(24332);
    ASSERT_TRUE(client->IsWorkOpen());
    EXPECT_TRUE(SameBase(Work().Base.Copy(), asked));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CloseDuringRun,
    ::testing::Values(CloseCase{Closing::TitleBar, IDYES, 1}, CloseCase{Closing::TitleBar, IDNO, 6},
                      CloseCase{Closing::TitleBar, IDCANCEL, 12}, CloseCase{Closing::Exit, IDYES, 12},
                      CloseCase{Closing::Exit, IDNO, 1}, CloseCase{Closing::Exit, IDCANCEL, 6},
                      CloseCase{Closing::CloseWork, IDYES, 6}, CloseCase{Closing::CloseWork, IDYES, 12},
                      CloseCase{Closing::CloseWork, IDNO, 1}, CloseCase{Closing::CloseWork, IDCANCEL, 1}));

}  // namespace
