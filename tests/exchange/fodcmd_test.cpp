// The exchange commands on the program's client with the sample work open:
// dialogs, questions and what reaches the disk.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "codepage.h"
#include "config.h"
#include "exchangecmds.h"
#include "orvresources.h"
#include "ovclient.h"
#include "qtfixture.h"
#include "resource.h"
#include "scripted.h"
#include "shelltest.h"
#include "workinfo.h"
#include "workkit.h"

namespace {

class ExchangeCommands : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterProgramResources();
    RegisterWorkTemplates();
    app = std::make_unique<TApplication>("Orvena");
    client = new TOvMDIClient;
    kit = new TOvWorkKit(*client);
    client->SetWorkKit(std::unique_ptr<TWorkKit>(kit));
    InstallExchangeCommands(*client);
    frame = new TDecoratedMDIFrame("Orvena", IDM_MAIN, *client);
    app->SetMainWindow(frame);
    frame->Create();
    CopyField(JurnalConfig->ClassifierDir, (dir_.string() + "/").c_str());
    WriteAll(Path("qlf_08.qlf"), "5#Северный отдел#0\r\n7#Южный отдел#0\r\n");
    WriteAll(Path("qlf_02.qlf"), "3#Межа#0\r\n4#Другая#0\r\n");
    std::filesystem::copy_file(ORVENA_EXAMPLES "/sample.jrn", Path("site.jrn"));
    user.Answer(ModalKind::FileOpen, [this](ModalRequest& r) {
      static_cast<TOpenSaveData*>(r.object)->FileName = Utf8ToCp1251(Path("site.jrn"));
      return int(IDOK);
    });
    client->RouteCommand(24332);
    ASSERT_TRUE(client->IsWorkOpen());
  }
  void TearDown() override {
    delete frame;
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ShellTest::TearDown();
  }
  // The district office chosen by its place in the list (-1: none).
  void ChooseDistrict(int index, int button = IDOK) {
    user.Answer(ModalKind::Dialog, [index, button](ModalRequest& r) {
      EXPECT_EQ(r.resId, IDD_COMBOINPUTEX);
      auto* dialog = static_cast<TDialog*>(r.object);
      if (index >= 0) dialog->ControlAs<TComboBox>(6101)->SetSelIndex(index);
      return button;
    });
  }
  bool Enabled(int id) {
    TCommandEnabler ce(id);
    client->RouteCommandEnable(ce);
    return ce.IsEnabled();
  }

  ScriptedAnswerer user;
  std::unique_ptr<TApplication> app;
  TOvMDIClient* client = nullptr;
  TOvWorkKit* kit = nullptr;
  TDecoratedMDIFrame* frame = nullptr;
};

}  // namespace

TEST(OfferedName, OnlyTheExtensionOfTheFileNameIsReplaced) {
  EXPECT_EQ(OfferedName("/w/works.2024/site.jrn", ".fo2"), "/w/works.2024/site.fo2");
  EXPECT_EQ(OfferedName("/w/works.2024/site", ".dxf"), "/w/works.2024/site.dxf");
  EXPECT_EQ(OfferedName("/w/a.b.jrn", ""), "/w/a.b");
  EXPECT_EQ(FodPartnerName("/w/x.1/pair.fo2"), "/w/x.1/pair.fo3");
  EXPECT_EQ(FodPartnerName("/w/x.1/pair"), "/w/x.1/pair.fo3");
}

TEST_F(ExchangeCommands, ExportWritesThePairWithTheChosenOfficeAndTheFirmsCode) {
  EXPECT_TRUE(Enabled(197));
  EXPECT_TRUE(Enabled(194));
  CopyField(WorkInfo.Firm, "Межа");
  user.Answer(ModalKind::FileSave, [this](ModalRequest& r) {
    auto* data = static_cast<TOpenSaveData*>(r.object);
    EXPECT_EQ(data->FileName, Utf8ToCp1251(Path("site.fo2")));
    EXPECT_EQ(data->Filter, "ФОД|*.fo2|");
    return int(IDOK);
  });
  ChooseDistrict(1);
  client->RouteCommand(197);
  EXPECT_EQ(user.Pending(), 0u);
  std::string topo = ReadAll(Path("site.fo3")), jurnal = ReadAll(Path("site.fo2"));
  EXPECT_NE(topo.find("_РО =  [ 7 ]\r\n_ТГО =  [ 3 ]\r\n"), std::string::npos);
  EXPECT_NE(jurnal.find("_РО =  [ 7 ]\r\n_ТГО =  [ 3 ]\r\n"), std::string::npos);
  // Nothing but the pair and the work beside it.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 5);  // the work, its two classifiers and the pair
}

TEST_F(ExchangeCommands, CancelOrAFailedWriteLeavesThePreviousPair) {
  WriteAll(Path("old.fo3"), "old3");
  WriteAll(Path("old.fo2"), "old2");
  ChooseDistrict(0, IDCANCEL);
  EXPECT_FALSE(ExportFODTo(*client, Path("old"), 5, 9, 1997));
  EXPECT_EQ(ReadAll(Path("old.fo3")), "old3");
  EXPECT_EQ(ReadAll(Path("old.fo2")), "old2");

  // No firm of the classifier: the code 1 after the message.
  ChooseDistrict(0);
  user.Answer(ModalKind::MessageBox, IDOK);
  user.Answer(ModalKind::MessageBox, IDOK);
  EXPECT_FALSE(ExportFODTo(*client, Path("missing/pair"), 5, 9, 1997));
  ASSERT_GE(user.Asked().size(), 2u);
  EXPECT_EQ(user.Asked()[user.Asked().size() - 2].text, "Не могу найти код ТГО в классификаторе");
  EXPECT_EQ(user.Asked().back().text.rfind("Не могу открыть файл ", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}
