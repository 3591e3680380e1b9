// F9 on the sample work in the program's own windows: it runs whichever
// window of the work is active, and its log names what it could not compute.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "adjustdriver.h"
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

}  // namespace
