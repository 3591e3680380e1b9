// The exchange commands on the program's client with the sample work open:
// dialogs, questions and what reaches the disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <utility>

#include "angle.h"
#include "basicxy.h"
#include "bytestext.h"
#include "codepage.h"
#include "config.h"
#include "contouritems.h"
#include "exchangecmds.h"
#include "exchangetest.h"
#include "exports.h"
#include "fod.h"
#include "fieldbook.h"
#include "fieldbookwindows.h"
#include "gdi.h"
#include "griditemwnd.h"
#include "hod.h"
#include "jurnalwnd.h"
#include "adjustdriver.h"
#include "messages.h"
#include "newfile.h"
#include "landobject.h"
#include "landobjects.h"
#include "laterclock.h"
#include "pstream.h"
#include "orvresources.h"
#include "nodescriptors.h"
#include "ovclient.h"
#include "qtfixture.h"
#include "racednames.h"
#include "resource.h"
#include "scripted.h"
#include "tdate.h"
#include "shelltest.h"
#include "syserror.h"
#include "tabula.h"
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
    WriteAll(Path("qlf_04.qlf"), "1#Штырь#2\r\n");
    WriteAll(Path("qlf_10.qlf"), "1#План участка#0\r\n");
    std::filesystem::copy_file(ORVENA_EXAMPLES "/sample.jrn", Path("site.jrn"));
    user.Answer(ModalKind::FileOpen, [this](ModalRequest& r) {
      static_cast<TOpenSaveData*>(r.object)->FileName = Utf8ToCp1251(Path("site.jrn"));
      return int(IDOK);
    });
    client->RouteCommand(24332);
    ASSERT_TRUE(client->IsWorkOpen());
    // The commands are tested on the sample's points and field book; the
    // land objects come in where a test makes them.
    TLandObjects& objects = kit->Work()->Objects;
    while (!objects.Items.empty()) objects.DeleteObject(*objects.Items.back());
  }
  void TearDown() override {
    delete frame;
    app.reset();
    orvtest::DeleteClosedWindows();
    ShellTest::TearDown();
  }
  // The next file-open dialog chooses `name` of the test's folder.
  void OpenFile(const char* name) {
    user.Answer(ModalKind::FileOpen, [this, name](ModalRequest& r) {
      static_cast<TOpenSaveData*>(r.object)->FileName = Path(name);
      return int(IDOK);
    });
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
  SetClockForTests([] {
    std::tm day{};
    day.tm_year = 97, day.tm_mon = 8, day.tm_mday = 5, day.tm_hour = 12;
    return std::mktime(&day);
  });
  client->RouteCommand(197);
  SetClockForTests(nullptr);
  EXPECT_EQ(user.Pending(), 0u);
  std::string topo = ReadAll(Path("site.fo3")), jurnal = ReadAll(Path("site.fo2"));
  EXPECT_NE(topo.find("_РО =  [ 7 ]\r\n_ТГО =  [ 3 ]\r\n"), std::string::npos);
  EXPECT_NE(jurnal.find("_РО =  [ 7 ]\r\n_ТГО =  [ 3 ]\r\n"), std::string::npos);
  EXPECT_NE(jurnal.find("_ДАТА = 05.09.1997\r\n"), std::string::npos);
  // Nothing but the pair and the work beside it.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 7);  // the work, its four classifiers and the pair
}

// OK with no office chosen from the list says so and keeps the dialog: the
// pair is written once an office is chosen, or not at all on Cancel.
TEST_F(ExchangeCommands, OKWithNoOfficeChosenAsksForOne) {
  CopyField(WorkInfo.Firm, "Межа");
  const std::string ask = "Районный отдел не выбран: выберите в списке отдел, в который будет сдаваться работа, "
                          "или нажмите \"Отмена\".";
  for (int last : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(last);
    std::filesystem::remove(Path("d.fo3"));
    std::filesystem::remove(Path("d.fo2"));
    ChooseDistrict(-1);
    user.Answer(ModalKind::MessageBox, IDOK);
    ChooseDistrict(last == IDOK ? 0 : -1, last);
    const size_t before = user.Asked().size();
    EXPECT_EQ(ExportFODTo(*client, Path("d"), 5, 9, 1997), last == IDOK);
    EXPECT_EQ(user.Pending(), 0u);
    std::vector<std::string> boxes;
    for (size_t i = before; i < user.Asked().size(); ++i)
      if (user.Asked()[i].kind == ModalKind::MessageBox) boxes.push_back(user.Asked()[i].text);
    EXPECT_EQ(boxes, std::vector<std::string>{ask});
    if (last == IDOK) EXPECT_NE(ReadAll(Path("d.fo3")).find("_РО =  [ 5 ]\r\n"), std::string::npos);
    else EXPECT_FALSE(std::filesystem::exists(Path("d.fo3")));
  }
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

  // A folder in the place of the .fo2: the .fo3 written before it is put
  // back, and the message names the .fo2 with the system's reason.
  std::filesystem::remove(Path("old.fo2"));
  std::filesystem::create_directory(Path("old.fo2"));
  CopyField(WorkInfo.Firm, "Межа");
  ChooseDistrict(0);
  user.Answer(ModalKind::MessageBox, IDOK);
  EXPECT_FALSE(ExportFODTo(*client, Path("old"), 5, 9, 1997));
  const std::string why = "Не могу открыть файл " + Path("old.fo2") + ": " + SystemErrorText(EISDIR);
  EXPECT_EQ(user.Asked().back().text, why);
  EXPECT_EQ(kit->Work()->Log.Text(kit->Work()->Log.Count() - 1), "Экспорт не выполнен, файлы не записаны: " + why);
  EXPECT_EQ(ReadAll(Path("old.fo3")), "old3");
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".~orv"), std::string::npos) << e.path();
  EXPECT_EQ(user.Pending(), 0u);
}

// Every export ends with one line, in the status bar and in the messages:
// the files written, or that none was and why.
TEST_F(ExchangeCommands, EveryExportSaysWhatItWrote) {
  auto* status = new TStatusBar(frame);
  frame->Insert(*status, TDecoratedMDIFrame::Bottom);
  TWork& w = *kit->Work();
  auto told = [&](const std::string& line) {
    EXPECT_EQ(status->GetText(), line);
    ASSERT_GT(w.Log.Count(), 0);
    EXPECT_EQ(w.Log.Text(w.Log.Count() - 1), line);
  };
  CopyField(WorkInfo.Firm, "Межа");
  ChooseDistrict(0);
  ASSERT_TRUE(ExportFODTo(*client, Path("s"), 5, 9, 1997));
  told("Экспорт: записаны файлы " + Path("s.fo3") + ", " + Path("s.fo2"));

  // A land object without its land user stops the pair.
  w.Objects.NewObject(2, -1, 0);
  ChooseDistrict(0);
  user.Answer(ModalKind::MessageBox, IDOK);
  EXPECT_FALSE(ExportFODTo(*client, Path("t"), 5, 9, 1997));
  told("Экспорт не выполнен, файлы не записаны: Не определен землевладелец по объекту 1");
  EXPECT_FALSE(std::filesystem::exists(Path("t.fo2")));

  user.Answer(ModalKind::FileSave, IDOK);
  client->RouteCommand(236);
  told("Экспорт: записан файл " + Path("site.dxf"));

  user.Answer(ModalKind::FileSave, [this](ModalRequest& r) {
    static_cast<TOpenSaveData*>(r.object)->FileName = Path("missing/new.xyn");
    return int(IDOK);
  });
  user.Answer(ModalKind::MessageBox, IDOK);
  client->RouteCommand(232);
  told("Экспорт не выполнен, файлы не записаны: Не могу создать файл " + Path("missing/new.xyn") +
       ": нет такого файла или папки");

  user.Answer(ModalKind::FileSave, IDCANCEL);
  client->RouteCommand(219);
  told("Экспорт не выполнен, файлы не записаны: отменено пользователем.");
  EXPECT_EQ(user.Pending(), 0u);
}

// A point list that gives the points where the base has them asks nothing;
// one moved point still asks.
TEST_F(ExchangeCommands, ReimportingTheWorksOwnPointListAsksNothing) {
  TWork& w = *kit->Work();
  ASSERT_GT(w.Base.Count, 10);
  user.Answer(ModalKind::FileSave, IDOK);
  client->RouteCommand(219);
  std::vector<TDataPoint> before(w.Base.Points, w.Base.Points + w.Base.Count);
  OpenFile("site.nxy");
  client->RouteCommand(218);
  for (const ModalRequest& r : user.Asked()) EXPECT_NE(r.kind, ModalKind::MessageBox) << r.text;
  ASSERT_EQ(w.Base.Count, int(before.size()));
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_STREQ(w.Base.Points[i].Name, before[i].Name);
    EXPECT_EQ(w.Base.Points[i].X, before[i].X) << before[i].Name;
    EXPECT_EQ(w.Base.Points[i].Kind, before[i].Kind) << before[i].Name;  // a source point stays one
  }
  const std::string first = before[0].Name;
  char line[80];
  std::snprintf(line, sizeof line, " %.2f %.2f\r\n", before[0].X + 0.01, before[0].Y);
  WriteAll(Path("moved.nxy"), first + line);
  OpenFile("moved.nxy");
  user.Answer(ModalKind::MessageBox, IDNO);
  client->RouteCommand(218);
  EXPECT_EQ(user.Asked().back().text.rfind("Внимание, подтвердите изменение координат точки " + first, 0), 0u);

  // Each import ends with one line: what it added, changed and did not take.
  WriteAll(Path("more.nxy"), "NEW 1 2\r\n" + first + line + std::string(30, '9') + " 1 2\r\n");
  OpenFile("more.nxy");
  user.Answer(ModalKind::MessageBox, IDYES);
  client->RouteCommand(218);
  const std::string head = "Импорт из файла ";
  EXPECT_EQ(w.Log.Text(w.Log.Count() - 1), head + Path("more.nxy") + ": точек добавлено 1, изменено 1, не принято 1.");
  EXPECT_EQ(w.Log.Text(w.Log.Count() - 2), head + Path("moved.nxy") + ": точек добавлено 0, изменено 0, не принято 1.");
  EXPECT_EQ(w.Log.Text(w.Log.Count() - 3), head + Path("site.nxy") + ": точек добавлено 0, изменено 0, не принято 0, " +
                                               "совпало с базой " + std::to_string(before.size()) + ".");
  EXPECT_EQ(user.Pending(), 0u);
}

TEST_F(ExchangeCommands, TheSampleComesBackIntoANewWorkInEveryAngleFormat) {
  TWork& w = *kit->Work();
  // A text with a lone bracket, as a note of the sample's first person.
  auto* person = new TPhisicalSubject;
  CopyField(person->FullName, "Пе]тров");
  CopyField(person->Note, "см. [1");
  w.PhisicalSubjects.Add(person);
  CopyField(WorkInfo.Firm, "Межа");
  const int savedUnit = JurnalConfig->AngleUnit, savedMode = TAngle::Mode;
  for (int unit = 1; unit <= 5; ++unit) {
    SCOPED_TRACE(unit);
    JurnalConfig->AngleUnit = TAngle::Mode = unit;
    ChooseDistrict(0);
    ASSERT_TRUE(ExportFODTo(*client, Path("s"), 5, 9, 1997));
    TDataTable b;
    TMessageLog l;
    TFieldBook fb(nullptr, &b, &l);
    TPhisicalRegister pr;
    TUridicalRegister ur;
    ImportFODPair({nullptr, &b, &fb, &l, &pr, &ur, nullptr, {}}, Path("s.fo2"));
    for (int i = 0; i < l.Count(); ++i) EXPECT_EQ(l.Text(i).find("Внимание"), std::string::npos) << l.Text(i);
    EXPECT_EQ(b.Count, w.Base.Count);  // one point per number
    ASSERT_EQ(fb.Pages.size(), w.Book.Pages.size());
    int directions = 0;
    for (size_t i = 0; i < fb.Pages.size(); ++i) {
      std::vector<TJournalPagePoint> want;  // the rows that hold a value are written
      for (const TJournalPagePoint& p : w.Book.Pages[i]->Points)
        if (IsSet(p.Direction) || IsSet(p.Distance)) want.push_back(p);
      const auto& got = fb.Pages[i]->Points;
      ASSERT_EQ(got.size(), want.size());
      for (size_t k = 0; k < want.size(); ++k)
        if (IsSet(want[k].Direction)) {
          ++directions;
          EXPECT_NEAR(got[k].Direction, want[k].Direction, 1e-6) << i << " " << k;
        }
    }
    EXPECT_GT(directions, 10);
    ASSERT_EQ(pr.Count(), w.PhisicalSubjects.Count());
    EXPECT_STREQ(pr[pr.Count() - 1]->FullName, "Пе]тров");
    EXPECT_STREQ(pr[pr.Count() - 1]->Note, "см. [1");
  }
  JurnalConfig->AngleUnit = savedUnit;
  TAngle::Mode = savedMode;
}

TEST_F(ExchangeCommands, WithoutClassifiersOKWritesThePairWithTheOfficeLeftOpen) {
  for (const char* f : {"qlf_08.qlf", "qlf_02.qlf", "qlf_04.qlf", "qlf_10.qlf"}) std::filesystem::remove(Path(f));
  user.Answer(ModalKind::FileSave, IDOK);
  user.Answer(ModalKind::MessageBox, IDOK);  // the missing list of offices
  ChooseDistrict(-1);                        // an empty list: nothing to choose
  user.Answer(ModalKind::MessageBox, IDOK);  // the missing list of firms, and nothing of the firm's code
  client->RouteCommand(197);
  EXPECT_EQ(user.Pending(), 0u);
  std::vector<std::string> boxes;
  for (const ModalRequest& r : user.Asked())
    if (r.kind == ModalKind::MessageBox) boxes.push_back(r.caption + ": " + r.text);
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "Не могу найти файл классификатора: " + Path("qlf_08.qlf") + "\r\nнет такого файла или папки",
                       "Не могу найти файл классификатора: " + Path("qlf_02.qlf") + "\r\nнет такого файла или папки"}));
  EXPECT_NE(ReadAll(Path("site.fo3")).find("_РО =  [ -1 ]\r\n"), std::string::npos);
  EXPECT_NE(ReadAll(Path("site.fo2")).find("_РО =  [ -1 ]\r\n"), std::string::npos);
  // The office left as none is said in the messages.
  const TMessageLog& log = kit->Work()->Log;
  bool said = false;
  for (int i = 0; i < log.Count(); ++i)
    said = said || log.Text(i) == "Внимание! Районный отдел не выбран (список отделов пуст): в файлах ФОДа записано _РО = [ -1 ]";
  EXPECT_TRUE(said);
}

TEST_F(ExchangeCommands, AWorkOpenedByARelativeNameIsKeptByItsFullName) {
  user.Answer(ModalKind::MessageBox, IDNO);  // not saved
  client->RouteCommand(24339);
  ASSERT_FALSE(client->IsWorkOpen());
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::create_directories(Path("elsewhere"));
  std::filesystem::current_path(dir_);
  user.Answer(ModalKind::FileOpen, [](ModalRequest& r) {
    static_cast<TOpenSaveData*>(r.object)->FileName = "elsewhere/../site.jrn";
    return int(IDOK);
  });
  client->RouteCommand(24332);
  std::filesystem::current_path(was);
  ASSERT_TRUE(client->IsWorkOpen());
  EXPECT_EQ(client->FileName(), Path("site.jrn"));
  // The exports offer names beside the work, wherever the process now is.
  user.Answer(ModalKind::FileSave, [this](ModalRequest& r) {
    EXPECT_EQ(static_cast<TOpenSaveData*>(r.object)->FileName, Path("site.000"));
    return int(IDOK);
  });
  client->RouteCommand(238);
  EXPECT_TRUE(std::filesystem::exists(Path("site.000")));
}

TEST_F(ExchangeCommands, ExportsOfferTheWorksNameAndReportAFileThatCannotBeWritten) {
  for (int id : {236, 198, 219, 232, 237, 238, 239, 218, 193}) EXPECT_TRUE(Enabled(id)) << id;
  const struct {
    int command;
    const char* offered;
    const char* filter;
  } cases[] = {{236, "site.dxf", "AutoCAD (DXF)|*.dxf|"}, {219, "site.nxy", "NXY|*.nxy|"}, {232, "site.xyn", "XYN|*.xyn|"},
               {238, "site.000", "PK1|*.000|"},           {239, "site.RWO", "RWO|*.RWO|"}};
  for (const auto& c : cases) {
    user.Answer(ModalKind::FileSave, [&](ModalRequest& r) {
      auto* data = static_cast<TOpenSaveData*>(r.object);
      EXPECT_EQ(data->FileName, Path(c.offered));
      EXPECT_EQ(data->Filter, c.filter);
      return int(IDOK);
    });
    client->RouteCommand(c.command);
    EXPECT_TRUE(std::filesystem::exists(Path(c.offered))) << c.offered;
  }
  const TDataTable& base = kit->Work()->Base;
  ASSERT_GT(base.Count, 0);
  EXPECT_EQ(ReadAll(Path("site.nxy")).rfind(std::string(base.Points[0].Name) + " ", 0), 0u);

  // The boundary marks are offered in the user's own folder, every time.
  for (int i = 0; i < 2; ++i)
    user.Answer(ModalKind::FileSave, [this](ModalRequest& r) {
      auto* data = static_cast<TOpenSaveData*>(r.object);
      EXPECT_EQ(data->FileName, dir_.string() + "/config/mz.nxy");
      data->FileName = Path("marks.nxy");
      return int(IDOK);
    });
  client->RouteCommand(237);
  client->RouteCommand(237);
  EXPECT_EQ(ReadAll(Path("marks.nxy")), "");

  // The UCM script goes to its own file in the user's folder.
  client->RouteCommand(198);
  EXPECT_EQ(ReadAll(dir_.string() + "/config/orv.ucm").rfind("lv=10\r\n", 0), 0u);

  WriteAll(Path("old.xyn"), "old");
  user.Answer(ModalKind::FileSave, [this](ModalRequest& r) {
    static_cast<TOpenSaveData*>(r.object)->FileName = Path("missing/new.xyn");
    return int(IDOK);
  });
  user.Answer(ModalKind::MessageBox, IDOK);
  client->RouteCommand(232);
  EXPECT_EQ(user.Asked().back().text, "Не могу создать файл " + Path("missing/new.xyn") + ": нет такого файла или папки");
}

TEST_F(ExchangeCommands, ImportsReportAMissingOrDamagedFileAndAddNothing) {
  TWork& w = *kit->Work();
  const size_t pages = w.Book.Pages.size();
  const int points = w.Base.Count;
  const std::string ktx = dir_.string() + "/config/orv.ktx";
  // Each import that fails ends on its line in the messages, as one that
  // is kept does.
  auto lastLine = [&w] { return w.Log.Text(w.Log.Count() - 1); };
  user.Answer(ModalKind::MessageBox, IDOK);
  client->RouteCommand(193);
  EXPECT_EQ(user.Asked().back().text, "Не могу открыть файл " + ktx + ": нет такого файла или папки");
  EXPECT_EQ(lastLine(), "Импорт Kartex не выполнен: файл " + ktx + " не прочитан, в работу ничего не добавлено.");

  TKTXMeasure m;
  m.Stations.resize(2);
  m.Stations[0].Name = "K1";
  m.Stations[1].Name = "K2";
  opstream out;
  m.Write(out);
  std::filesystem::create_directories(dir_ / "config");
  WriteAll(ktx, out.data().substr(0, out.size() - 1));
  user.Answer(ModalKind::MessageBox, IDOK);
  client->RouteCommand(193);
  EXPECT_EQ(user.Asked().back().text, "Файл " + ktx + " поврежден: измерения не добавлены");
  EXPECT_EQ(lastLine(), "Импорт Kartex не выполнен: файл " + ktx + " поврежден, в работу ничего не добавлено.");
  EXPECT_EQ(w.Book.Pages.size(), pages);

  WriteAll(ktx, out.data());
  client->RouteCommand(193);
  ASSERT_EQ(w.Book.Pages.size(), pages + 2);
  EXPECT_EQ(w.Book.Pages[pages]->StationName, "K1");

  // A list damaged at its third line: nothing of it is taken, and the point
  // of its first line, which the base holds elsewhere, is not asked about.
  const int n0 = w.Base.AddPoint("N0", 5, 6, pkUser);
  ASSERT_GE(n0, 0);
  WriteAll(Path("list.nxy"), "N0 7 8\r\nN1 1 2\r\nN2 1 z\r\n");
  user.Answer(ModalKind::FileOpen, [this](ModalRequest& r) {
    static_cast<TOpenSaveData*>(r.object)->FileName = Path("list.nxy");
    return int(IDOK);
  });
  const size_t asked = user.Asked().size();
  user.Answer(ModalKind::MessageBox, IDOK);
  client->RouteCommand(218);
  EXPECT_EQ(user.Asked().size(), asked + 2);  // the file and the one box
  EXPECT_EQ(user.Asked().back().text,
            "В строке 3 нет координат точки N2: 1 z\r\nФайл " + Path("list.nxy") + " поврежден: точки не добавлены.");
  EXPECT_EQ(lastLine(), "Импорт не выполнен: файл " + Path("list.nxy") + " поврежден, в работу ничего не добавлено.");
  EXPECT_EQ(w.Base.Count, points + 1);
  EXPECT_LT(w.Base.FindPoint("N1"), 0);
  EXPECT_EQ(w.Base.Points[w.Base.FindPoint("N0")].X, 5);

  // A full base: the points it could not take are named, in the box as many
  // as it can show, in the closing line every one.
  for (int i = 0; w.Base.Count < TDataTable::MaxPoints; ++i)
    w.Base.AddPoint(("F" + std::to_string(i)).c_str(), 0, 0, pkSource);
  auto importList = [&](const std::string& list, bool confirm) {
    WriteAll(Path("list.nxy"), list);
    user.Answer(ModalKind::FileOpen, [this](ModalRequest& r) {
      static_cast<TOpenSaveData*>(r.object)->FileName = Path("list.nxy");
      return int(IDOK);
    });
    if (confirm) user.Answer(ModalKind::MessageBox, IDYES);
    user.Answer(ModalKind::MessageBox, IDOK);
    client->RouteCommand(218);
    EXPECT_EQ(user.Pending(), 0u);
  };
  const std::string full = " (в базе может быть не более 10000 точек): ";
  importList("X1 1 2\r\nF0 5 6\r\nX2 3 4\r\n", true);  // F0 is there: its new coordinates are confirmed
  EXPECT_EQ(user.Asked().back().text, "Не добавлено точек: 2" + full + "X1, X2.");
  EXPECT_EQ(w.Log.Text(w.Log.Count() - 1), "Импорт из файла " + Path("list.nxy") +
                                               ": точек добавлено 0, изменено 1, не принято 2. Не добавлено точек: 2" +
                                               full + "X1, X2.");
  EXPECT_EQ(w.Base.Points[w.Base.FindPoint("F0")].X, 5);

  std::string list, boxNames, allNames;
  for (int i = 1; i <= 25; ++i) {
    const std::string name = "M" + std::to_string(i);
    list += name + " 1 2\r\n";
    allNames += (i > 1 ? ", " : "") + name;
    if (i <= 20) boxNames = allNames;
  }
  importList(list, false);
  EXPECT_EQ(user.Asked().back().text, "Не добавлено точек: 25" + full + boxNames +
                                          " и ещё 5 (все названы в окне \"Сообщения\").");
  EXPECT_EQ(w.Log.Text(w.Log.Count() - 1), "Импорт из файла " + Path("list.nxy") +
                                               ": точек добавлено 0, изменено 0, не принято 25. Не добавлено точек: 25" +
                                               full + allNames + ".");
}

TEST_F(ExchangeCommands, ImportsOfWhatIsNoFileOrTooLargeAreToldAtOnceAndAddNothing) {
  TWork& w = *kit->Work();
  const size_t pages = w.Book.Pages.size();
  const int points = w.Base.Count;
  std::filesystem::create_directories(dir_ / "config");
  const std::string ktx = dir_.string() + "/config/orv.ktx";
  enum Kind { Directory, Fifo, DevZero, TooLarge };
  // Puts at `path` what the case names; a file over `limit` bytes for TooLarge.
  auto make = [](const std::string& path, Kind kind, size_t limit) {
    std::filesystem::remove_all(path);
    switch (kind) {
      case Directory: std::filesystem::create_directory(path); break;
      case Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
      case DevZero: std::filesystem::create_symlink("/dev/zero", path); break;
      case TooLarge:
        WriteAll(path, "N1 1 2\r\n");
        std::filesystem::resize_file(path, limit + 1);
        break;
    }
  };
  for (Kind kind : {Directory, Fifo, DevZero, TooLarge}) {
    SCOPED_TRACE(kind);
    const struct {
      int command;
      std::vector<std::string> paths;
      size_t limit;
    } imports[] = {
        {218, {Path("list.nxy")}, NXYMaxBytes},
        {193, {ktx}, KartexMaxBytes},
        {194, {Path("o.fo2"), Path("o.fo3")}, FODMaxBytes},
    };
    for (const auto& import : imports) {
      SCOPED_TRACE(import.command);
      for (const std::string& path : import.paths) make(path, kind, import.limit);
      if (import.command == 194)
        user.Answer(ModalKind::FileOpen, [this](ModalRequest& r) {
          static_cast<TOpenSaveData*>(r.object)->FileName = Utf8ToCp1251(Path("o.fo2"));
          return int(IDOK);
        });
      else if (import.command == 218)
        user.Answer(ModalKind::FileOpen, [this](ModalRequest& r) {
          static_cast<TOpenSaveData*>(r.object)->FileName = Utf8ToCp1251(Path("list.nxy"));
          return int(IDOK);
        });
      const size_t asked = user.Asked().size();
      for (size_t i = 0; i < import.paths.size(); ++i) user.Answer(ModalKind::MessageBox, IDOK);
      const auto start = std::chrono::steady_clock::now();
      client->RouteCommand(import.command);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
      std::vector<std::string> told;
      for (size_t i = asked; i < user.Asked().size(); ++i)
        if (user.Asked()[i].kind == ModalKind::MessageBox) told.push_back(user.Asked()[i].text);
      ASSERT_EQ(told.size(), import.paths.size());
      // Each file is named with why it was not read.
      for (size_t i = 0; i < told.size(); ++i) {
        const std::string path = Utf8ToCp1251(import.paths[i]);
        EXPECT_EQ(told[i], kind == TooLarge ? "Файл " + path + " больше " + std::to_string(import.limit >> 20) +
                                                  " МБ: такой файл не может быть прочитан."
                                            : "Не могу открыть файл " + path + ": " +
                                                  (kind == Directory ? "это папка, а не файл" : "это не обычный файл"));
      }
      EXPECT_EQ(w.Book.Pages.size(), pages);
      EXPECT_EQ(w.Base.Count, points);
    }
  }
  EXPECT_EQ(user.Pending(), 0u);
  EXPECT_TRUE(client->IsWorkOpen());
}

// With no descriptor left every import and export names each file it could
// not open once, with the system's reason, and leaves what stands under the
// names as it was.
TEST_F(ExchangeCommands, WithNoDescriptorLeftEachFileIsNamedOnceWithItsReason) {
  std::filesystem::create_directories(dir_ / "config");
  const std::string ktx = dir_.string() + "/config/orv.ktx";
  std::filesystem::copy_file(ORVENA_EXAMPLES "/sample.ktx", ktx);
  std::filesystem::copy_file(ORVENA_EXAMPLES "/sample.fo2", Path("o.fo2"));
  std::filesystem::copy_file(ORVENA_EXAMPLES "/sample.fo3", Path("o.fo3"));
  WriteAll(Path("list.nxy"), "N1 6000 2000\r\n");
  const struct {
    int command;
    const char* opened;  // the import's file chosen, nullptr for an export
    std::vector<std::string> named;
  } cases[] = {
      {218, "list.nxy", {Path("list.nxy")}},
      {193, "", {ktx}},
      {194, "o.fo2", {Path("o.fo2"), Path("o.fo3")}},
      {236, nullptr, {Path("site.dxf")}},
      {198, nullptr, {Path("config/orv.ucm")}},
      {219, nullptr, {Path("site.nxy")}},
      {232, nullptr, {Path("site.xyn")}},
      {237, nullptr, {Path("config/mz.nxy")}},
      {238, nullptr, {Path("site.000")}},
      {239, nullptr, {Path("site.RWO")}},
      {197, nullptr, {Path("qlf_08.qlf"), Path("qlf_02.qlf"), Path("site.fo3")}},
  };
  TWork& w = *kit->Work();
  const int points = w.Base.Count;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    if (c.opened && *c.opened)
      user.Answer(ModalKind::FileOpen, [this, &c](ModalRequest& r) {
        static_cast<TOpenSaveData*>(r.object)->FileName = Utf8ToCp1251(Path(c.opened));
        return int(IDOK);
      });
    if (!c.opened) {
      WriteAll(c.named.back(), "old");
      if (c.command != 198) user.Answer(ModalKind::FileSave, IDOK);
    }
    for (size_t i = 0; i < c.named.size(); ++i) {
      user.Answer(ModalKind::MessageBox, IDOK);
      if (c.command == 197 && i == 0) ChooseDistrict(-1);
    }
    const size_t asked = user.Asked().size();
    {
      NoDescriptorLeft none;
      client->RouteCommand(c.command);
    }
    EXPECT_EQ(user.Pending(), 0u);
    std::vector<std::string> boxes;
    for (size_t i = asked; i < user.Asked().size(); ++i)
      if (user.Asked()[i].kind == ModalKind::MessageBox) boxes.push_back(user.Asked()[i].text);
    ASSERT_EQ(boxes.size(), c.named.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_NE(boxes[i].find(Utf8ToCp1251(c.named[i])), std::string::npos) << boxes[i];
      EXPECT_NE(boxes[i].find(SystemErrorText(EMFILE)), std::string::npos) << boxes[i];
    }
    if (!c.opened) {
      EXPECT_EQ(ReadAll(c.named.back()), "old");
    }
  }
  EXPECT_EQ(w.Base.Count, points);
}

TEST_F(ExchangeCommands, AKartexFileTheWorkCouldNotSaveAddsNothing) {
  TWork& w = *kit->Work();
  const size_t pages = w.Book.Pages.size();
  const std::string ktx = dir_.string() + "/config/orv.ktx";
  std::filesystem::create_directories(dir_ / "config");
  auto importing = [&](const TKTXMeasure& m) {
    opstream out;
    m.Write(out);
    WriteAll(ktx, out.data());
    user.Answer(ModalKind::MessageBox, IDOK);
    client->RouteCommand(193);
    EXPECT_EQ(w.Book.Pages.size(), pages);
    return user.Asked().back().text;
  };
  {  // more stations than the field book can store
    TKTXMeasure m;
    m.Stations.resize(size_t(TFieldBook::MaxItems) - pages + 1);
    EXPECT_EQ(importing(m), "Файл " + ktx + ": с этими измерениями работу нельзя было бы сохранить: " +
                                "Журнал не может быть записан: в нем 32768 точек стояния, а допускается не более "
                                "32767.\r\nИзмерения не добавлены.");
  }
  {  // a work file the program would not open again
    const std::string name(19, 'n');
    TJournalPagePoint o;
    o.SetName(name.c_str());
    w.Book.Pages[0]->Points.assign(1'500'000, o);
    TKTXMeasure m;
    m.Stations.resize(1);
    m.Stations[0].Points.resize(400'000);
    for (TKTXPoint& p : m.Stations[0].Points) p.Name = name;
    const std::string told = importing(m);
    EXPECT_EQ(told.rfind("Файл " + ktx + ": с этими измерениями работу нельзя было бы сохранить: работа заняла бы ", 0),
              0u)
        << told;
    EXPECT_NE(told.find(" МБ, а файл работы больше 64 МБ не открывается.\r\nИзмерения не добавлены."), std::string::npos);
    w.Book.Pages[0]->Points.clear();
  }
  // A number with a control character, wherever it stands, is named with
  // its reason.
  for (int where = 0; where < 3; ++where) {
    TKTXMeasure m;
    m.Stations.resize(2);
    m.Stations[1].Points.resize(2);
    std::string& name = where == 0 ? m.Stations[1].Name : where == 1 ? m.Stations[1].BackSight : m.Stations[1].Points[1].Name;
    name = "2\tA";
    EXPECT_EQ(importing(m), "Файл " + ktx + ": Номер точки \"2...\" не принят: в нём табуляция (код 9). Номер точки "
                                "пишется одной строкой видимых знаков.\r\nИзмерения не добавлены.")
        << where;
  }
  EXPECT_EQ(user.Pending(), 0u);
}

namespace {

// The topo-register file with its object blocks repeated to `objects` in
// all, and its checksum made right again.
std::string WithObjects(const std::string& topo, size_t objects) {
  const size_t first = topo.find("_ОБЪЕКТ =");
  const size_t close = topo.rfind(']');
  if (first == std::string::npos || close == std::string::npos || close < first) return topo;
  const std::string block = topo.substr(first, close - first);
  std::string body = topo.substr(0, close);
  body.reserve(body.size() + block.size() * objects);
  for (size_t i = 1; i < objects; ++i) body += block;
  body += "]";
  return body + " = " + std::to_string(FodChecksum(body)) + "\r\n";
}

}  // namespace

TEST_F(ExchangeCommands, WhatAFODPairWouldKeepTheWorkFromBeingSavedIsTakenBack) {
  TWork& first = *kit->Work();
  // Persons at full length, the last the land user of the one object.
  for (int i = 0; i < 300; ++i) {
    auto* person = new TPhisicalSubject;
    std::memset(person->FullName, 'f', sizeof person->FullName - 1);
    std::memset(person->IssuedBy, 'v', sizeof person->IssuedBy - 1);
    std::memset(person->Address, 'a', sizeof person->Address - 1);
    std::memset(person->Note, 'p', sizeof person->Note - 1);
    first.PhisicalSubjects.Add(person);
  }
  first.Objects.NewObject(2, first.PhisicalSubjects.Count() - 1, 0);
  TFODFiles files = BuildFODFiles(ExchangeWorkOf(*client), TFODExportValues{}, FODObjectsOf(*client));
  ASSERT_TRUE(files.Problem.empty()) << files.Problem;
  WriteAll(Path("j.fo2"), files.Jurnal);
  const int persons = first.PhisicalSubjects.Count() + first.UridicalSubjects.Count();
  while (!first.Objects.Items.empty()) first.Objects.DeleteObject(*first.Objects.Items.back());
  first.PhisicalSubjects.Flush();
  first.UridicalSubjects.Flush();

  struct Case {
    const char* what;
    size_t objects;     // in the topo-register file
    bool nearlyFull;    // the work just below the size the reader opens
    std::string why;    // what the log says after "сохранить: "
  };
  const Case cases[] = {
      {"the size, by the persons", 1, true, "работа заняла бы 65 МБ"},
      {"the count of land objects", 0x10000, false, "слишком много объектов (не более 65535)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TWork& w = *kit->Work();  // the work reopened by the case before
    // Points of the user's would be asked about: the base takes them anew.
    for (int i = w.Base.Count - 1; i >= 0; --i)
      if (w.Base.Points[i].Kind == pkUser) w.Base.DeletePoint(std::string(w.Base.Points[i].Name).c_str());
    WriteAll(Path("j.fo3"), WithObjects(files.Topo, c.objects));
    TJournalPagePoint o;
    o.SetName(std::string(19, 'n').c_str());
    if (c.nearlyFull) {
      // Observations up to 100 KB short of the limit: the journal file's
      // stations fit, the persons of the topo-register file do not.
      w.Book.Pages[0]->Points.assign(1000, o);
      const size_t with = client->Session().FileBytes();
      w.Book.Pages[0]->Points.clear();
      const size_t without = client->Session().FileBytes(), each = (with - without) / 1000;
      w.Book.Pages[0]->Points.assign((WorkFileMaxBytes - (100 << 10) - without) / each, o);
    }
    const size_t pages = w.Book.Pages.size(), hods = w.Book.Hods.size();
    const int logged = w.Log.Count();
    // The line the reader writes for each object is left out of the log.
    TExchangeWork quiet = ExchangeWorkOf(*client);
    quiet.Log = nullptr;
    user.Answer(ModalKind::MessageBox, IDYES);  // the work's own stations again: kept
    ImportFODPair(quiet, Path("j.fo2"));
    EXPECT_GT(w.Book.Pages.size(), pages);  // the journal file was taken
    EXPECT_GT(w.Book.Hods.size(), hods);
    EXPECT_EQ(w.Objects.Items.size(), 0u);
    EXPECT_EQ(w.PhisicalSubjects.Count() + w.UridicalSubjects.Count(), 0);
    std::vector<std::string> told;
    for (int i = logged; i < w.Log.Count(); ++i)
      if (w.Log.Text(i).rfind("Внимание! С ", 0) == 0) told.push_back(w.Log.Text(i));
    ASSERT_EQ(told.size(), 1u);
    const std::string head = "Внимание! С файлом-топорегистром ФОДа работу нельзя было бы сохранить: " + c.why;
    EXPECT_EQ(told[0].rfind(head, 0), 0u) << told[0];
    EXPECT_NE(told[0].find("Из него не добавлены объекты (" + std::to_string(c.objects) + ") и землепользователи (" +
                              std::to_string(persons) + ")."),
              std::string::npos)
        << told[0];

    // The work saves and comes back as it was.
    const size_t keptPages = w.Book.Pages.size(), keptPoints = w.Book.Pages[0]->Points.size();
    ASSERT_TRUE(client->Session().Save());
    client->Session().Discard();
    ASSERT_TRUE(client->OpenWork(Path("site.jrn")));
    TWork& back = *kit->Work();
    EXPECT_EQ(back.Book.Pages.size(), keptPages);
    EXPECT_EQ(back.Book.Pages[0]->Points.size(), keptPoints);
    EXPECT_EQ(back.Objects.Items.size(), 0u);
    EXPECT_EQ(back.PhisicalSubjects.Count() + back.UridicalSubjects.Count(), 0);
    back.Book.Pages[0]->Points.clear();
  }
  EXPECT_EQ(user.Pending(), 0u);
}

// A pair that fails in either of its files takes back all that it added or
// changed, and the log says that nothing was taken.
TEST_F(ExchangeCommands, AFODPairThatFailsLeavesTheWorkAsItWas) {
  TWork& w = *kit->Work();
  w.PhisicalSubjects.Add(new TPhisicalSubject);
  JurnalConfig->AngleUnit = TAngle::Mode = 5;
  const TFODFiles files = BuildFODFiles(ExchangeWorkOf(*client), TFODExportValues{}, FODObjectsOf(*client));
  ASSERT_TRUE(files.Problem.empty()) << files.Problem;
  // A point far beyond any survey at the end of the coordinate table.
  std::string topo = files.Topo.substr(0, files.Topo.rfind(" = "));
  const size_t table = topo.find("_ТАБЛИЦА_КООРДИНАТ"), end = topo.find("\r\n]\r\n", table);
  ASSERT_NE(end, std::string::npos);
  topo.insert(end + 2, "[ FAR 2500000000.00 1.00 [ 7 ] [ 1 ] [ 1  ] ]\r\n");
  topo += " = " + std::to_string(FodChecksum(topo));
  const std::string jurnal = files.Jurnal, cutJurnal = files.Jurnal.substr(0, files.Jurnal.size() / 2);

  // What the pair would change: a computed point moved since, a point
  // deleted since, the angle unit and the order code.
  int moved = -1;
  for (int i = 0; i < w.Base.Count && moved < 0; ++i)
    if (w.Base.Points[i].Kind == pkControl) moved = i;
  ASSERT_GE(moved, 0);
  const TDataPoint before = w.Base.Points[moved];
  w.Base.AddPoint(before.Name, before.X + 1, before.Y, pkControl);
  w.Base.DeletePoint(std::string(w.Base.Points[w.Base.Count - 1].Name).c_str());
  JurnalConfig->AngleUnit = TAngle::Mode = 3;
  CopyField(WorkInfo.OrderCode, "before");

  const struct {
    const char* what;
    const std::string& jurnal;
    const std::string& topo;
  } cases[] = {{"the topo-register file", jurnal, topo}, {"the journal file", cutJurnal, files.Topo}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(Path("f.fo2"), c.jurnal);
    WriteAll(Path("f.fo3"), c.topo);
    const TDataTable::TState points = w.Base.State();
    const size_t pages = w.Book.Pages.size(), hods = w.Book.Hods.size();
    const int persons = w.PhisicalSubjects.Count();
    ImportFODPair(ExchangeWorkOf(*client), Path("f.fo2"));
    EXPECT_EQ(w.Book.Pages.size(), pages);
    EXPECT_EQ(w.Book.Hods.size(), hods);
    EXPECT_EQ(w.PhisicalSubjects.Count(), persons);
    ASSERT_EQ(w.Base.Count, int(points.Points.size()));
    for (int i = 0; i < w.Base.Count; ++i) {
      const TDataPoint &now = w.Base.Points[i], &was = points.Points[size_t(i)];
      EXPECT_STREQ(now.Name, was.Name);
      EXPECT_EQ(now.X, was.X) << was.Name;
      EXPECT_EQ(now.Y, was.Y) << was.Name;
      EXPECT_EQ(now.Kind, was.Kind) << was.Name;
    }
    EXPECT_EQ(JurnalConfig->AngleUnit, 3);
    EXPECT_EQ(TAngle::Mode, 3);
    EXPECT_STREQ(WorkInfo.OrderCode, "before");
    EXPECT_EQ(w.Log.Text(w.Log.Count() - 1), "Импорт ФОДа не выполнен: в работу ничего не добавлено.");
  }
  EXPECT_EQ(user.Pending(), 0u);
}

TEST_F(ExchangeCommands, AKartexDistanceIsWhatTheWorkReadsBack) {
  TKTXMeasure m;
  m.Stations.resize(1);
  TKTXStation& s = m.Stations[0];
  s.Name = "K1";
  s.BackSight = "K0";
  s.Points.resize(4);
  const double zenith[] = {M_PI / 2, 3 * M_PI / 2, M_PI / 2, NAN}, slope[] = {0, 100, 50, 10};
  for (size_t i = 0; i < 4; ++i) {
    s.Points[i].Name = "T" + std::to_string(i);
    // a direction only, the second face, the first face, no number
    s.Points[i].Values[1] = zenith[i];
    s.Points[i].Values[7] = slope[i];
  }
  opstream out;
  m.Write(out);
  std::filesystem::create_directories(dir_ / "config");
  const std::string ktx = dir_.string() + "/config/orv.ktx";
  WriteAll(ktx, out.data());
  TWork& w = *kit->Work();
  const size_t page = w.Book.Pages.size();
  client->RouteCommand(193);
  ASSERT_EQ(w.Book.Pages.size(), page + 1);
  ASSERT_GE(w.Log.Count(), 3);
  EXPECT_EQ(w.Log.Text(w.Log.Count() - 3),
            "Файл " + ktx + ": расстояний при втором круге 1, их горизонтальные проложения взяты по абсолютной величине.");
  EXPECT_EQ(w.Log.Text(w.Log.Count() - 2), "Внимание! Файл " + ktx +
                                               ": расстояний, равных нулю (короче 0.005 м) или не являющихся числом, 2, они "
                                               "приняты как не измеренные.");
  // A file that met none of the work's stations asks nothing and says what it added.
  EXPECT_EQ(w.Log.Text(w.Log.Count() - 1), "Импорт Kartex выполнен: из файла " + ktx + " добавлены точки стояния (1).");
  auto distances = [](const TPage& p) {
    std::vector<std::string> d;
    for (const TJournalPagePoint& o : p.Points) d.push_back(IsSet(o.Distance) ? TLinear(o.Distance).AsString() : "-");
    return d;
  };
  const std::vector<std::string> imported = distances(*w.Book.Pages[page]);
  EXPECT_EQ(imported, (std::vector<std::string>{"-", "-", "100.00", "50.00", "-"}));
  ASSERT_TRUE(client->Session().Save());
  client->Session().Discard();
  ASSERT_TRUE(client->OpenWork(Path("site.jrn")));
  ASSERT_EQ(kit->Work()->Book.Pages.size(), page + 1);
  EXPECT_EQ(distances(*kit->Work()->Book.Pages[page]), imported);
  EXPECT_EQ(user.Pending(), 0u);
}

TEST_F(ExchangeCommands, LandObjectsGoOutAndComeBackThroughTheExchangeFiles) {
  TWork& w = *kit->Work();
  w.PhisicalSubjects.Add(new TPhisicalSubject);
  const int person = w.PhisicalSubjects.Count() - 1;
  TObject* o = w.Objects.NewObject(2, person, 0);
  auto* parcel = new TCatalog(client, 0, o, 0);
  parcel->Points = {"1", "@2", "3", "4"};
  parcel->Regime = 1003;
  o->Catalogs.push_back(parcel);
  o->CatalogCount = 1;
  o->MZDescription->ClearRows();
  o->MZDescription->InsertRow(0);
  o->MZDescription->Names[0] = "1";
  o->MZDescription->LandUserKind = 2, o->MZDescription->LandUserIndex = person;
  o->MZDescription->RepKind = 2, o->MZDescription->RepIndex = person;
  CopyField(o->Address->House, "7");
  // Empty rows, as an earlier build's new object holds in each document, are
  // no rows of the files.
  o->MZDescription->InsertRow(1);
  o->DocumentList->InsertRow(0);
  o->AreaByType->InsertRow(0);

  std::string dxf = WriteDXF(w.Base, ExportObjectsOf(*client));
  EXPECT_NE(dxf.find("8\r\nparcel\r\n70\r\n1\r\n66\r\n1\r\n"), std::string::npos);
  EXPECT_NE(dxf.find("8\r\nangle\r\n"), std::string::npos);

  ChooseDistrict(0);
  CopyField(WorkInfo.Firm, "Межа");
  user.Answer(ModalKind::MessageBox, IDOK);  // the empty agreement protocol
  ASSERT_TRUE(ExportFODTo(*client, Path("o"), 5, 9, 1997));
  EXPECT_EQ(user.Asked().back().text, "Не заполнен  протокол согласования по объекту 1");
  EXPECT_NE(ReadAll(Path("o.fo3")).find("_ОПИСЬ_ДОКУМЕНТОВ = [ \r\n]\r\n_ЭКСПЛИКАЦИЯ_ЗЕМЕЛЬ = [\r\n]\r\n"),
            std::string::npos);
  // What the box said stays in the messages, before the line of the files.
  ASSERT_GE(w.Log.Count(), 2);
  EXPECT_EQ(w.Log.Text(w.Log.Count() - 2), "Не заполнен  протокол согласования по объекту 1");

  // Points of the user's would be asked about: the base takes them anew.
  for (int i = w.Base.Count - 1; i >= 0; --i)
    if (w.Base.Points[i].Kind == pkUser) w.Base.DeletePoint(std::string(w.Base.Points[i].Name).c_str());
  const int persons = w.PhisicalSubjects.Count();
  user.Answer(ModalKind::MessageBox, IDYES);  // the work's own stations again: kept
  ImportFODPair(ExchangeWorkOf(*client), Path("o.fo2"));
  ASSERT_EQ(w.Objects.Items.size(), 2u);
  TObject& back = *w.Objects.Items[1];
  EXPECT_EQ(back.LandUserKind, 2);
  EXPECT_EQ(back.LandUserIndex, persons + person);  // the persons were read in again
  EXPECT_STREQ(back.Address->House, "7");
  ASSERT_EQ(back.CatalogCount, 1);
  EXPECT_EQ(back.Catalogs[0]->Points, parcel->Points);
  EXPECT_EQ(back.Catalogs[0]->Regime, 1003);
  EXPECT_EQ(back.MZDescription->Names, std::vector<std::string>{"1"});
  EXPECT_EQ(back.AreaByType->RowCount(), 0);
  // Its parcel's area is told under its number among the work's objects.
  bool told = false;
  for (int i = 0; i < w.Log.Count(); ++i) told = told || w.Log.Text(i).rfind("Площадь участка 1 объекта 2 ", 0) == 0;
  EXPECT_TRUE(told);
}

// Return on a parcel's last row leaves an empty row: it is no corner, and the
// pair is written as it is without it, by the menu and by what make_exchange
// runs. An empty row among the corners stops the pair with the row's place.
TEST_F(ExchangeCommands, AParcelsEmptyRowIsNoPointOfThePair) {
  TWork& w = *kit->Work();
  w.PhisicalSubjects.Add(new TPhisicalSubject);
  const int person = w.PhisicalSubjects.Count() - 1;
  TObject* o = w.Objects.NewObject(2, person, 0);
  o->MZDescription->LandUserKind = 2, o->MZDescription->LandUserIndex = person;
  o->MZDescription->RepKind = 2, o->MZDescription->RepIndex = person;
  auto* parcel = new TCatalog(client, 0, o, 0);
  parcel->Points = {"1", "2", "3", "4", ""};
  o->Catalogs.push_back(parcel);
  o->CatalogCount = 1;
  CopyField(WorkInfo.Firm, "Межа");

  user.Answer(ModalKind::FileSave, IDOK);
  ChooseDistrict(0);
  user.Answer(ModalKind::MessageBox, IDOK);  // the empty agreement protocol
  client->RouteCommand(197);
  EXPECT_EQ(user.Pending(), 0u);
  EXPECT_EQ(user.Asked().back().text, "Не заполнен  протокол согласования по объекту 1");
  const std::string topo = ReadAll(Path("site.fo3"));
  const std::string head = "_КОНТУР = [\r\n";
  const size_t contour = topo.find(head);
  ASSERT_NE(contour, std::string::npos);
  const size_t first = contour + head.size();
  std::istringstream refs(topo.substr(first, topo.find(']', first) - first));
  int corners = 0;
  for (int ref; refs >> ref;) ++corners;
  EXPECT_EQ(corners, 4);
  EXPECT_FALSE(ReadAll(Path("site.fo2")).empty());

  TFODExportValues values;
  values.DistrictCode = 1;
  EXPECT_EQ(BuildFODFiles(ExchangeWorkOf(*client), values, FODObjectsOf(*client)).Problem, "");

  parcel->Points = {"1", "", "2", "3", "4"};
  EXPECT_EQ(BuildFODFiles(ExchangeWorkOf(*client), values, FODObjectsOf(*client)).Problem,
            "Нет номера точки в строке 2 каталога № 1  объекта № 1 при формировании ФОДа");
}

// A point of an old work whose coordinate is no number, or lies beyond what
// any survey holds, is left out of every export (no reader of ours would take
// it back) and named by the closing line; every other point reads back.
TEST_F(ExchangeCommands, ExportsLeaveOutThePointsNoReaderTakesAndNameThem) {
  TWork& w = *kit->Work();
  int source = -1;
  for (int i = 0; i < w.Base.Count && source < 0; ++i)
    if (w.Base.Points[i].Kind == pkSource) source = i;
  ASSERT_GE(source, 0);
  const int far = source == 0 ? 1 : 0;
  w.Base.Points[source].X = std::nan("");
  w.Base.Points[far].Y = 2e9;
  const std::string nanName = w.Base.Points[source].Name, farName = w.Base.Points[far].Name;
  std::vector<TDataPoint> kept;
  for (int i = 0; i < w.Base.Count; ++i)
    if (i != source && i != far) kept.push_back(w.Base.Points[i]);
  const std::string leftOut = ". Не записаны точки, которых не принял бы ни импорт, ни план (координата не число или "
                              "больше 1000000000 м по модулю): " +
                              (source < far ? nanName + " (X = не число), " + farName + " (Y = 2000000000.00)"
                                            : farName + " (Y = 2000000000.00), " + nanName + " (X = не число)") +
                              ".";
  auto lastLine = [&w] { return w.Log.Text(w.Log.Count() - 1); };
  auto sameAsKept = [&kept](const TDataTable& b) {
    ASSERT_EQ(b.Count, int(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i) {
      EXPECT_STREQ(b.Points[i].Name, kept[i].Name);
      EXPECT_EQ(CoordinateText(b.Points[i].X), CoordinateText(kept[i].X)) << kept[i].Name;
      EXPECT_EQ(CoordinateText(b.Points[i].Y), CoordinateText(kept[i].Y)) << kept[i].Name;
    }
  };
  {  // NXY, read back through the import
    user.Answer(ModalKind::FileSave, IDOK);
    client->RouteCommand(219);
    EXPECT_EQ(lastLine(), "Экспорт: записан файл " + Path("site.nxy") + leftOut);
    TDataTable b;
    TNXYCounts counts;
    EXPECT_EQ(ImportNXY(b, ReadAll(Path("site.nxy")), &counts), "");
    EXPECT_EQ(counts.Refused, 0);
    sameAsKept(b);
  }
  {  // XYN: each line's three fields, numbers first
    user.Answer(ModalKind::FileSave, IDOK);
    client->RouteCommand(232);
    EXPECT_EQ(lastLine(), "Экспорт: записан файл " + Path("site.xyn") + leftOut);
    std::istringstream in(ReadAll(Path("site.xyn")));
    TDataTable b;
    std::string x, y, name;
    while (in >> x >> y >> name) b.AddPoint(name.c_str(), std::stod(x), std::stod(y), pkUser);
    sameAsKept(b);
  }
  {  // DXF: a POINT per point kept, no coordinate that is no number
    user.Answer(ModalKind::FileSave, IDOK);
    client->RouteCommand(236);
    EXPECT_EQ(lastLine(), "Экспорт: записан файл " + Path("site.dxf") + leftOut);
    const std::string dxf = ReadAll(Path("site.dxf"));
    size_t points = 0;
    for (size_t at = 0; (at = dxf.find("\r\nPOINT\r\n", at)) != std::string::npos; ++at) ++points;
    EXPECT_EQ(points, kept.size());
    EXPECT_EQ(dxf.find("nan"), std::string::npos);
    EXPECT_EQ(dxf.find("2000000000"), std::string::npos);
    EXPECT_EQ(dxf.find("TEXT\r\n1\r\n" + farName + "\r\n"), std::string::npos);
  }
  {  // the ФОД pair, read back into a new work
    CopyField(WorkInfo.Firm, "Межа");
    ChooseDistrict(0);
    ASSERT_TRUE(ExportFODTo(*client, Path("s"), 5, 9, 1997));
    EXPECT_EQ(lastLine(), "Экспорт: записаны файлы " + Path("s.fo3") + ", " + Path("s.fo2") + leftOut);
    TDataTable b;
    TMessageLog l;
    TFieldBook fb(nullptr, &b, &l);
    TPhisicalRegister pr;
    TUridicalRegister ur;
    ImportFODPair({nullptr, &b, &fb, &l, &pr, &ur, nullptr, {}}, Path("s.fo2"));
    for (int i = 0; i < l.Count(); ++i) EXPECT_EQ(l.Text(i).find("Внимание"), std::string::npos) << l.Text(i);
    sameAsKept(b);
  }
  {  // a parcel with both points among its corners: what is drawn beside
     // them goes with them, in the DXF (labels) and the UCM (lines)
    ASSERT_GE(kept.size(), 4u);
    TObject* o = w.Objects.NewObject(2, -1, 0);
    auto* parcel = new TCatalog(client, 0, o, 0);
    parcel->Points = {nanName, kept[0].Name, kept[1].Name, kept[2].Name, farName, kept[3].Name};
    o->Catalogs.push_back(parcel);
    o->CatalogCount = 1;
    user.Answer(ModalKind::FileSave, IDOK);
    client->RouteCommand(236);
    client->RouteCommand(198);
    EXPECT_EQ(lastLine(), "Экспорт: записан файл " + Path("config/orv.ucm") + leftOut);
    const std::string dxf = ReadAll(Path("site.dxf"));
    // Every coordinate of the drawing is one that fits.
    std::istringstream groups(dxf);
    std::string code, value;
    while (std::getline(groups, code) && std::getline(groups, value))
      if (code == "10\r" || code == "20\r" || code == "11\r" || code == "21\r") {
        const double v = std::strtod(value.c_str(), nullptr);
        EXPECT_TRUE(CoordinateFits(v)) << code << value;
      }
    EXPECT_EQ(dxf.find("nan"), std::string::npos);
    // Of the six sides two keep their lengths, and the angle between them.
    auto count = [&dxf](const std::string& text) {
      size_t n = 0;
      for (size_t at = 0; (at = dxf.find(text, at)) != std::string::npos; ++at) ++n;
      return n;
    };
    EXPECT_EQ(count("8\r\nangle\r\n"), 1u);
    EXPECT_EQ(count("8\r\ndistance\r\n"), 2u);
    const std::string ucm = ReadAll(Path("config/orv.ucm"));
    EXPECT_EQ(ucm.find("nan"), std::string::npos);
    EXPECT_EQ(ucm.find("2000000000"), std::string::npos);
  }
  EXPECT_EQ(user.Pending(), 0u);
}

// A pair whose second file cannot take its name (a folder takes it at that
// instant) takes back only what it put under the first, each step decided
// and done at once: whatever another program puts under the name before the
// undo, as the undo takes the name, as the old file goes back, or as the undo
// takes the name and once more as it gives it back, stays, and what the name
// held before the export is kept beside it. Both are named: the first where
// the undo met it. On a file system of each way of taking a name.
TEST_F(ExchangeCommands, APairTakesBackOnlyWhatItPutUnderItsNames) {
  namespace fs = std::filesystem;
  enum class When { BeforeTheUndo, AsTheUndoTakesIt, AsTheOldGoesBack, AsTheUndoTakesItAndGivesItBack };
  const std::string fo3 = Path("r.fo3"), fo2 = Path("r.fo2"), users = Path("users.txt");
  for (const orvtest::Taking taking : orvtest::Takings)
    for (const orvtest::Planted kind : orvtest::Plants)
      for (const When when : {When::BeforeTheUndo, When::AsTheUndoTakesIt, When::AsTheOldGoesBack,
                              When::AsTheUndoTakesItAndGivesItBack})
        for (const bool before : {true, false}) {
          SCOPED_TRACE(testing::Message() << "taking " << int(taking) << ", planted " << int(kind) << ", when "
                                          << int(when) << ", before " << before);
          for (const std::string& name : {fo3, fo2, users}) fs::remove_all(name);
          for (const std::string& left : LeftNewFiles(fo3)) fs::remove_all(left);
          if (before) WriteAll(fo3, "old3");
          int instants = 0;  // at the name of the first file
          TFilesPut put;
          {
            const orvtest::RacedNames race(taking, [&](const std::string& name) {
              if (name == fo2) {
                if (when == When::BeforeTheUndo) orvtest::Plant(kind, fo3, users);
                fs::create_directory(fo2);
              }
              if (name != fo3) return;
              // The new file takes it, the undo takes it, and something goes back.
              ++instants;
              if (instants == 2 && (when == When::AsTheUndoTakesIt || when == When::AsTheUndoTakesItAndGivesItBack))
                orvtest::Plant(kind, fo3, users);
              if (instants == 3 && when == When::AsTheOldGoesBack) orvtest::Plant(kind, fo3, users);
              if (instants == 3 && when == When::AsTheUndoTakesItAndGivesItBack) WriteAll(fo3, "again");
            });
            put = WriteWholeFiles({{fo3, "new3"}, {fo2, "new2"}});
          }
          fs::remove_all(fo2);
          EXPECT_EQ(put.Failed, fo2);
          EXPECT_EQ(put.Error, EISDIR);
          std::vector<std::string> beside;  // what is to lie under the program's mark
          if (when == When::AsTheUndoTakesItAndGivesItBack) {
            EXPECT_EQ(ReadAll(fo3), "again");
            ASSERT_EQ(put.OthersKept.size(), 1u);
            EXPECT_EQ(put.OthersKept[0].first, fo3);
            EXPECT_TRUE(orvtest::StaysPlanted(kind, put.OthersKept[0].second, users));
            beside.push_back(put.OthersKept[0].second);
          } else if (when != When::AsTheOldGoesBack || before) {
            EXPECT_TRUE(orvtest::StaysPlanted(kind, fo3, users));
            const std::vector<std::pair<std::string, std::string>> named{{fo3, fo3}};
            EXPECT_EQ(put.OthersKept, when == When::AsTheOldGoesBack ? decltype(named){} : named);
          } else {
            // Nothing came: the undo removed its file and there was nothing to put back.
            EXPECT_FALSE(fs::exists(fs::symlink_status(fo3)));
            EXPECT_TRUE(put.OthersKept.empty());
          }
          ASSERT_EQ(put.KeptBeside.size(), before ? 1u : 0u);
          if (before) {
            EXPECT_EQ(ReadAll(put.KeptBeside[0]), "old3");
            beside.push_back(put.KeptBeside[0]);
          }
          std::sort(beside.begin(), beside.end());
          EXPECT_EQ(LeftNewFiles(fo3), beside);
        }
}

// The folder of the files turns read-only for this process at Refuse(), as
// a share may while it is written, until this goes: the superuser writes
// into any folder, so it then acts as another user, keeping the right to
// come back.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::permissions(folder_, std::filesystem::perms(0755));
  }
  ~ReadOnlyFolder() {
    if (::geteuid() != uid_) {
      EXPECT_EQ(::seteuid(uid_), 0);
    }
    if (::getegid() != gid_) {
      EXPECT_EQ(::setegid(gid_), 0);
    }
    std::filesystem::permissions(folder_, std::filesystem::perms(0700));
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  void Refuse() {
    if (std::exchange(refused_, true)) return;
    std::filesystem::permissions(folder_, std::filesystem::perms(0555));
    if (uid_ == 0) {
      EXPECT_TRUE(::setegid(65534) == 0 && ::seteuid(65534) == 0);
    }
  }

 private:
  std::filesystem::path folder_;
  bool refused_ = false;
  const uid_t uid_ = ::geteuid();
  const gid_t gid_ = ::getegid();

 public:
  // Whether the folder can be made read-only for this process: the
  // superuser must be let act as another user and come back.
  static bool CanRefuse() {
    if (::geteuid() != 0) return true;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const bool can = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    if (::geteuid() != uid && ::seteuid(uid) != 0) return false;
    if (::getegid() != gid && ::setegid(gid) != 0) return false;
    return can;
  }
};

// A pair whose second file cannot take its place, where the folder refuses
// to give the first's name back: as the first is taken back, the export's
// own file stays under it, and what the name held before lies beside it
// (a link where no second name can be had is named); as what it held goes
// back, that lies beside it. Either is named with the system's reason, and
// nothing else is said. On a file system of each way of taking a name, with
// and without the exchange of two names.
TEST_F(ExchangeCommands, APairNamesWhatTheFolderRefusedToTakeBack) {
  if (!ReadOnlyFolder::CanRefuse()) GTEST_SKIP() << "the superuser may not act as another user here";
  namespace fs = std::filesystem;
  enum class When { TheTakeBack, TheOldGoingBack };
  enum class Before { Nothing, File, Link };
  const std::string fo3 = Path("r.fo3"), fo2 = Path("r.fo2"), users = Path("users.txt");
  for (const bool exchanges : {true, false})
    for (const orvtest::Taking taking : orvtest::Takings)
      for (const When when : {When::TheTakeBack, When::TheOldGoingBack})
        for (const Before before : {Before::Nothing, Before::File, Before::Link}) {
          SCOPED_TRACE(testing::Message() << "taking " << int(taking) << ", when " << int(when) << ", before "
                                          << int(before) << ", exchanges " << exchanges);
          // Only a link neither exchanged nor given a second name is kept as
          // the place it leads to.
          const bool keptAsPlace = !exchanges && taking == orvtest::Taking::Copy;
          for (const std::string& name : {fo3, fo2, users}) fs::remove_all(name);
          for (const std::string& name : {fo3, fo2})
            for (const std::string& left : LeftNewFiles(name)) fs::remove_all(left);
          if (before == Before::File) WriteAll(fo3, "old3");
          if (before == Before::Link) orvtest::Plant(orvtest::Planted::LinkToUsersFile, fo3, users);
          TFilesPut put;
          {
            ReadOnlyFolder folder(dir_);
            int instants = 0;  // at the name of the first file
            const orvtest::RacedNames race(taking, [&](const std::string& name) {
              if (name == fo2 && when == When::TheTakeBack) folder.Refuse();
              if (name == fo2 && when == When::TheOldGoingBack) fs::create_directory(fo2);
              if (name == fo3 && ++instants == 3) folder.Refuse();
            }, exchanges);
            put = WriteWholeFiles({{fo3, "new3"}, {fo2, "new2"}});
          }
          fs::remove_all(fo2);
          EXPECT_EQ(put.Failed, fo2);
          EXPECT_EQ(put.Error, when == When::TheTakeBack ? EACCES : EISDIR);
          EXPECT_TRUE(put.KeptBeside.empty());
          EXPECT_TRUE(put.OthersKept.empty());
          // A link made again, where no second name keeps it, is the one
          // step of the undo that the folder is not asked for in turn.
          const bool linkBack = when == When::TheOldGoingBack && before == Before::Link && keptAsPlace;
          if (when == When::TheOldGoingBack && (before == Before::Nothing || linkBack)) {
            EXPECT_TRUE(put.NotPutBack.empty());
            if (linkBack) {
              EXPECT_TRUE(orvtest::StaysPlanted(orvtest::Planted::LinkToUsersFile, fo3, users));
            } else {
              EXPECT_FALSE(fs::exists(fs::symlink_status(fo3)));
            }
            EXPECT_TRUE(LeftNewFiles(fo3).empty());
            continue;
          }
          ASSERT_EQ(put.NotPutBack.size(), 1u);
          const TNotPutBack& back = put.NotPutBack[0];
          EXPECT_EQ(back.Name, fo3);
          // (Acting as another user, the test is refused a second name of the
          // superuser's file before the folder is asked: the same words.)
          EXPECT_EQ(SystemErrorText(back.Error), SystemErrorText(EACCES));
          EXPECT_EQ(back.NewStays, when == When::TheTakeBack);
          if (when == When::TheTakeBack) {
            EXPECT_FALSE(fs::is_symlink(fo3));
            EXPECT_EQ(ReadAll(fo3), "new3");
          } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(fo3)));
          }
          // What the name held, beside it; a link without a second name is named.
          if (before == Before::Link && keptAsPlace) {
            EXPECT_EQ(back.Beside, "");
            EXPECT_EQ(back.Link, "users.txt");
            EXPECT_EQ(ReadAll(users), "users");
          } else if (before == Before::Link) {
            EXPECT_TRUE(orvtest::StaysPlanted(orvtest::Planted::LinkToUsersFile, back.Beside, users));
          } else if (before == Before::File) {
            EXPECT_EQ(ReadAll(back.Beside), "old3");
          } else {
            EXPECT_EQ(back.Beside, "");
          }
          EXPECT_EQ(LeftNewFiles(fo3), back.Beside.empty() ? std::vector<std::string>{} : std::vector{back.Beside});
        }
}

// A link under the first name of a pair, on a file system without second
// names or the exchange of two, is kept only as the place it leads to: where another program takes
// the name before the link can be made again, what it put there stays and
// the link is named with where it led.
TEST_F(ExchangeCommands, ALinkThatCannotGoBackIsNamed) {
  const std::string fo3 = Path("r.fo3"), fo2 = Path("r.fo2"), users = Path("users.txt");
  orvtest::Plant(orvtest::Planted::LinkToUsersFile, fo3, users);
  TFilesPut put;
  {
    int instants = 0;  // at the name of the first file
    const orvtest::RacedNames race(orvtest::Taking::Copy, [&](const std::string& name) {
      if (name == fo2) std::filesystem::create_directory(fo2);
      if (name == fo3 && ++instants == 2) orvtest::Plant(orvtest::Planted::File, fo3, "");
    }, false);
    put = WriteWholeFiles({{fo3, "new3"}, {fo2, "new2"}});
  }
  EXPECT_TRUE(orvtest::StaysPlanted(orvtest::Planted::File, fo3, ""));
  EXPECT_EQ(ReadAll(users), "users");
  EXPECT_TRUE(LeftNewFiles(fo3).empty());
  EXPECT_EQ(NotWrittenText("Не могу открыть файл", put),
            "Не могу записать файл " + fo2 + ": " + SystemErrorText(EISDIR) + ". То, что другая программа положила под имя " +
                fo3 + ", пока шёл экспорт, не тронуто. Ссылку " + fo3 +
                " на users.txt вернуть не удалось (имя заняла другая программа, пока шёл экспорт)");
}

// What another program puts under the first name of a pair at the very step
// the export's file takes it (over the file that was there, or where there
// was none) is what goes back when the second cannot take its place, as it
// was, whatever it is; the file that was there before it is the other
// program's affair, and nothing is left beside. A folder is never replaced:
// the pair is refused at it. When the second takes its place, what was
// replaced is gone, as any file the export replaces. On a file system of
// each way of taking a name.
TEST_F(ExchangeCommands, WhatTheFirstNameHeldAtTheVeryStepGoesBackWhenThePairFails) {
  namespace fs = std::filesystem;
  const std::string fo3 = Path("r.fo3"), fo2 = Path("r.fo2"), users = Path("users.txt");
  for (const orvtest::Taking taking : orvtest::Takings)
    for (const orvtest::Planted kind : orvtest::Plants)
      for (const bool before : {true, false})
        for (const bool fails : {true, false}) {
          SCOPED_TRACE(testing::Message() << "taking " << int(taking) << ", planted " << int(kind) << ", before "
                                          << before << ", fails " << fails);
          for (const std::string& name : {fo3, fo2, users}) fs::remove_all(name);
          if (before) WriteAll(fo3, "old3");
          TFilesPut put;
          {
            int instants = 0;  // at the name of the first file
            const orvtest::RacedNames race(taking, [&](const std::string& name) {
              if (name == fo3 && ++instants == 1) orvtest::Plant(kind, fo3, users);
              if (name == fo2 && fails) fs::create_directory(fo2);
            });
            put = WriteWholeFiles({{fo3, "new3"}, {fo2, "new2"}});
          }
          const bool folder = kind == orvtest::Planted::Folder;
          EXPECT_EQ(put.Failed, folder ? fo3 : fails ? fo2 : "");
          EXPECT_EQ(put.Error, folder || fails ? EISDIR : 0);
          if (folder || fails) {
            EXPECT_TRUE(orvtest::StaysPlanted(kind, fo3, users));
            EXPECT_EQ(NotWrittenText("Не могу открыть файл", put),
                      "Не могу записать файл " + put.Failed + ": " + SystemErrorText(EISDIR));
          } else {
            EXPECT_EQ(ReadAll(fo3), "new3");
          }
          EXPECT_TRUE(LeftNewFiles(fo3).empty());
          fs::remove_all(fo2);
        }
}

// Where the file system exchanges no names, the pair is put in place by
// plain renames: written whole, or, when the second cannot take its place,
// the first taken back and what was there before put back.
TEST_F(ExchangeCommands, WithoutTheExchangeOfNamesAPairIsPutInPlaceAndTakenBack) {
  namespace fs = std::filesystem;
  const std::string fo3 = Path("r.fo3"), fo2 = Path("r.fo2");
  for (const orvtest::Taking taking : orvtest::Takings)
    for (const bool fails : {true, false}) {
      SCOPED_TRACE(testing::Message() << "taking " << int(taking) << ", fails " << fails);
      WriteAll(fo3, "old3");
      WriteAll(fo2, "old2");
      TFilesPut put;
      {
        const orvtest::RacedNames race(taking, [&](const std::string& name) {
          if (name == fo2 && fails) {
            fs::remove(fo2);
            fs::create_directory(fo2);
          }
        }, false);
        put = WriteWholeFiles({{fo3, "new3"}, {fo2, "new2"}});
      }
      EXPECT_EQ(bool(put), !fails);
      EXPECT_EQ(ReadAll(fo3), fails ? "old3" : "new3");
      if (!fails) {
        EXPECT_EQ(ReadAll(fo2), "new2");
      }
      EXPECT_TRUE(LeftNewFiles(fo3).empty());
      EXPECT_TRUE(LeftNewFiles(fo2).empty());
      fs::remove_all(fo2);
    }
}

// A name that another program emptied before the export takes its file back
// is no failure of the take-back: what the name held before goes back, and
// nothing but the second file's failure is said.
TEST_F(ExchangeCommands, ANameEmptiedBeforeTheTakeBackIsNoFailure) {
  namespace fs = std::filesystem;
  const std::string fo3 = Path("r.fo3"), fo2 = Path("r.fo2");
  for (const bool exchanges : {true, false})
    for (const orvtest::Taking taking : orvtest::Takings)
      for (const bool before : {true, false}) {
        SCOPED_TRACE(testing::Message() << "taking " << int(taking) << ", before " << before << ", exchanges "
                                        << exchanges);
        fs::remove_all(fo3);
        if (before) WriteAll(fo3, "old3");
        TFilesPut put;
        {
          const orvtest::RacedNames race(taking, [&](const std::string& name) {
            if (name != fo2) return;
            fs::remove(fo3);
            fs::create_directory(fo2);
          }, exchanges);
          put = WriteWholeFiles({{fo3, "new3"}, {fo2, "new2"}});
        }
        fs::remove_all(fo2);
        EXPECT_EQ(NotWrittenText("Не могу открыть файл", put),
                  "Не могу записать файл " + fo2 + ": " + SystemErrorText(EISDIR));
        EXPECT_FALSE(put.NewStays());
        if (before) {
          EXPECT_EQ(ReadAll(fo3), "old3");
        } else {
          EXPECT_FALSE(fs::exists(fs::symlink_status(fo3)));
        }
        EXPECT_TRUE(LeftNewFiles(fo3).empty());
      }
}

// As the export takes its file back from under the first name of a pair,
// the folder turns read-only: where another program's file was under the
// name, it could not go back, and the name is empty; where the export's own
// file was, it could not be removed. Either is said with the system's reason
// and where it lies; no other program is blamed for what the folder refused.
TEST_F(ExchangeCommands, WhatTheFolderRefusedAsTheFileWasTakenBackIsSaidWithItsReason) {
  if (!ReadOnlyFolder::CanRefuse()) GTEST_SKIP() << "the superuser may not act as another user here";
  namespace fs = std::filesystem;
  const std::string fo3 = Path("r.fo3"), fo2 = Path("r.fo2");
  const std::string why = SystemErrorText(EACCES);
  for (const orvtest::Taking taking : orvtest::Takings)
    for (const bool others : {true, false}) {
      SCOPED_TRACE(testing::Message() << "taking " << int(taking) << ", another's file " << others);
      for (const std::string& name : {fo3, fo2}) fs::remove_all(name);
      for (const std::string& left : LeftNewFiles(fo3)) fs::remove_all(left);
      WriteAll(fo3, "old3");
      TFilesPut put;
      {
        ReadOnlyFolder folder(dir_);
        int instants = 0;  // at the name of the first file
        const orvtest::RacedNames race(taking, [&](const std::string& name) {
          if (name == fo2) {
            if (others) orvtest::Plant(orvtest::Planted::File, fo3, "");
            fs::create_directory(fo2);
          }
          // What the name held is moved aside: it is to go back, or to be removed.
          if (name == fo3 && ++instants == 3 && others) folder.Refuse();
          if (name.rfind(fo3 + ".~orv", 0) == 0 && !others) folder.Refuse();
        });
        put = WriteWholeFiles({{fo3, "new3"}, {fo2, "new2"}});
      }
      fs::remove_all(fo2);
      const std::vector<std::string> left = LeftNewFiles(fo3);
      ASSERT_EQ(left.size(), 2u);
      // The old file, and the other's or the export's own.
      const bool oldFirst = ReadAll(left[0]) == "old3";
      const std::string old = left[oldFirst ? 0 : 1], moved = left[oldFirst ? 1 : 0];
      EXPECT_EQ(ReadAll(old), "old3");
      EXPECT_EQ(ReadAll(moved), others ? "theirs" : "new3");
      EXPECT_FALSE(fs::exists(fs::symlink_status(fo3)));
      const std::string head = "Не могу записать файл " + fo2 + ": " + SystemErrorText(EISDIR);
      if (others) {
        EXPECT_EQ(NotWrittenText("Не могу открыть файл", put),
                  head + ". То, что другая программа положила под имя " + fo3 +
                      ", пока шёл экспорт, не тронуто, но вернуть его под это имя не удалось (" + why +
                      "): оно лежит рядом как " + moved + ", а под именем " + fo3 +
                      " сейчас ничего нет. Файл, что был под именем прежде, сохранён рядом как " + old +
                      ": имя заняла другая программа, пока шёл экспорт");
      } else {
        EXPECT_EQ(NotWrittenText("Не могу открыть файл", put),
                  head + ". Файл " + fo3 + ", уже записанный этим экспортом, убран из-под этого имени, но удалить его "
                  "не удалось (" + why + "): он лежит рядом как " + moved + ". Файл, что был под именем " + fo3 +
                      " прежде, вернуть не удалось (" + why + "): он сохранён рядом как " + old);
      }
      for (const std::string& name : left) fs::remove(name);
    }
}

// The ФОД export into a pair whose folder turns read-only as the journal
// takes its place: the box and the closing line say that the register is
// this export's, why it could not be taken back, and where the old one
// lies; the journal is as it was.
TEST_F(ExchangeCommands, TheExportSaysWhichOfItsFilesItCouldNotTakeBack) {
  if (!ReadOnlyFolder::CanRefuse()) GTEST_SKIP() << "the superuser may not act as another user here";
  const std::string fo3 = Path("x.fo3"), fo2 = Path("x.fo2");
  WriteAll(fo3, "old3");
  WriteAll(fo2, "old2");
  CopyField(WorkInfo.Firm, "Межа");
  ChooseDistrict(0);
  user.Answer(ModalKind::MessageBox, IDOK);
  {
    ReadOnlyFolder folder(dir_);
    const orvtest::RacedNames race(orvtest::Taking::Rename, [&](const std::string& name) {
      if (name == fo2) folder.Refuse();
    });
    EXPECT_FALSE(ExportFODTo(*client, Path("x"), 5, 9, 1997));
  }
  EXPECT_EQ(ReadAll(fo3).rfind("_FILE = 1251", 0), 0u);
  EXPECT_EQ(ReadAll(fo2), "old2");
  const std::vector<std::string> kept = LeftNewFiles(fo3);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadAll(kept[0]), "old3");
  const std::string why = "Не могу записать файл " + fo2 + ": " + SystemErrorText(EACCES) + ". Файл " + fo3 +
                          ", уже записанный этим экспортом, убрать не удалось (" + SystemErrorText(EACCES) +
                          "): под этим именем остался новый файл, а файл, что был под именем прежде, сохранён "
                          "рядом как " + kept[0];
  EXPECT_EQ(user.Asked().back().text, why);
  TWork& w = *kit->Work();
  EXPECT_EQ(w.Log.Text(w.Log.Count() - 1), "Экспорт не выполнен, записаны не все файлы: " + why);
  EXPECT_EQ(user.Pending(), 0u);
}

// The ФОД export into a pair whose journal's name a folder takes as the
// export puts the pair in place, while another program renames its file over
// the register's name as the export takes it back: that file stays, and the
// box and the closing line name it, and where the old register lies.
TEST_F(ExchangeCommands, TheExportNamesWhatAnotherProgramPutUnderItsName) {
  namespace fs = std::filesystem;
  const std::string fo3 = Path("x.fo3"), fo2 = Path("x.fo2");
  WriteAll(fo3, "old3");
  CopyField(WorkInfo.Firm, "Межа");
  ChooseDistrict(0);
  user.Answer(ModalKind::MessageBox, IDOK);
  int instants = 0;
  {
    const orvtest::RacedNames race(orvtest::Taking::Rename, [&](const std::string& name) {
      if (name == fo2) fs::create_directory(fo2);
      if (name == fo3 && ++instants == 2) orvtest::Plant(orvtest::Planted::File, fo3, "");
    });
    EXPECT_FALSE(ExportFODTo(*client, Path("x"), 5, 9, 1997));
  }
  EXPECT_EQ(ReadAll(fo3), "theirs");
  const std::vector<std::string> kept = LeftNewFiles(fo3);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadAll(kept[0]), "old3");
  const std::string why = "Не могу записать файл " + fo2 + ": " + SystemErrorText(EISDIR) +
                          ". То, что другая программа положила под имя " + fo3 +
                          ", пока шёл экспорт, не тронуто. Файл, что был под именем прежде, сохранён рядом как " +
                          kept[0] + ": имя заняла другая программа, пока шёл экспорт";
  EXPECT_EQ(user.Asked().back().text, why);
  TWork& w = *kit->Work();
  EXPECT_EQ(w.Log.Text(w.Log.Count() - 1), "Экспорт не выполнен, файлы не записаны: " + why);
  EXPECT_EQ(user.Pending(), 0u);
}

// A failed export of the pair leaves whatever stands under its two names as
// it was, also what is no regular file.
TEST_F(ExchangeCommands, AFailedPairLeavesAFIFOAndAFolderUnderItsNames) {
  ASSERT_EQ(::mkfifo(Path("x.fo3").c_str(), 0600), 0);
  std::filesystem::create_directory(Path("x.fo2"));
  CopyField(WorkInfo.Firm, "Межа");
  ChooseDistrict(0);
  user.Answer(ModalKind::MessageBox, IDOK);
  EXPECT_FALSE(ExportFODTo(*client, Path("x"), 5, 9, 1997));
  EXPECT_EQ(user.Asked().back().text, "Не могу открыть файл " + Path("x.fo2") + ": " + SystemErrorText(EISDIR));
  EXPECT_EQ(std::filesystem::symlink_status(Path("x.fo3")).type(), std::filesystem::file_type::fifo);
  EXPECT_TRUE(std::filesystem::is_directory(Path("x.fo2")));
  EXPECT_TRUE(std::filesystem::is_empty(Path("x.fo2")));
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".~orv"), std::string::npos) << e.path();

  EXPECT_EQ(user.Pending(), 0u);
}

// A FIFO under a name of the pair that cannot be kept to be put back (no
// second name may be given to another's FIFO) is not replaced, and the
// message says so: nothing was opened or written. Run where the test may
// act as another user.
TEST_F(ExchangeCommands, AFIFOThatCannotBeKeptIsSaidNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to act as another user";
  ASSERT_EQ(::mkfifo(Path("x.fo3").c_str(), 0600), 0);
  std::filesystem::permissions(dir_, std::filesystem::perms::all);
  CopyField(WorkInfo.Firm, "Межа");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ChooseDistrict(0);
    user.Answer(ModalKind::MessageBox, IDOK);
    const bool other = ::setresgid(65534, 65534, 65534) == 0 && ::setresuid(65534, 65534, 65534) == 0;
    const bool exported = other && ExportFODTo(*client, Path("x"), 5, 9, 1997);
    const std::string why = "Не могу заменить файл " + Path("x.fo3") +
                            ": это не обычный файл, а сохранить его, чтобы вернуть при неудаче, нельзя (" +
                            SystemErrorText(EPERM) + ")";
    const bool said = !user.Asked().empty() && user.Asked().back().text == why &&
                      kit->Work()->Log.Text(kit->Work()->Log.Count() - 1) ==
                          "Экспорт не выполнен, файлы не записаны: " + why;
    ::_exit(!other ? 2 : exported ? 3 : said ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(std::filesystem::symlink_status(Path("x.fo3")).type(), std::filesystem::file_type::fifo);
  EXPECT_FALSE(std::filesystem::exists(Path("x.fo2")));
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".~orv"), std::string::npos) << e.path();
}

// A pair without its topo-register file: the journal is read, the box and
// the log name the missing file with the system's reason, and the closing
// line says that the register was not read. What an export cut short left
// beside the pair is named by the import, with what it may be; an export an
// hour after names it once more and removes it no more than anything under a
// name an earlier version gave, which the import names too.
TEST_F(ExchangeCommands, APairWithoutItsRegisterOrBesideALeftoverSaysSo) {
  TWork& w = *kit->Work();
  CopyField(WorkInfo.Firm, "Межа");
  ChooseDistrict(0);
  ASSERT_TRUE(ExportFODTo(*client, Path("p"), 5, 9, 1997));
  std::string kept;
  {
    TSecondName second(Path("p.fo3"), Path("p.fo3"));
    ASSERT_TRUE(second.Good());
    kept = second.Name();
    second.Abandon();
  }
  std::filesystem::rename(Path("p.fo3"), Path("p.fo3.tmp.123456"));
  const int before = w.Log.Count();
  user.Answer(ModalKind::FileOpen, [this](ModalRequest& r) {
    auto* data = static_cast<TOpenSaveData*>(r.object);
    EXPECT_EQ(data->Filter, "ФОД|*.fo2|");  // named as the export names it
    data->FileName = Path("p.fo2");
    return int(IDOK);
  });
  user.Answer(ModalKind::MessageBox, IDOK);
  user.Answer(ModalKind::MessageBox, IDYES);  // the work's own stations again: kept
  client->RouteCommand(194);
  const std::string why = "Не могу открыть файл " + Path("p.fo3") + ": нет такого файла или папки";
  EXPECT_EQ(user.Asked().end()[-2].text, why);
  std::vector<std::string> lines;
  for (int i = before; i < w.Log.Count(); ++i) lines.push_back(w.Log.Text(i));
  ASSERT_GE(lines.size(), 5u);
  // What lies under the program's mark may be of an export cut short.
  struct stat st;
  ASSERT_EQ(::lstat(kept.c_str(), &st), 0);
  const TTime written(st.st_mtim.tv_sec);
  EXPECT_EQ(lines[0], "Внимание! Рядом с файлом " + Path("p.fo3") + " лежит файл " +
                          std::filesystem::path(kept).filename().string() + " (" +
                          BytesText(static_cast<unsigned long long>(st.st_size)) + ", изменён " + written.Date().AsString() + " в " +
                          written.AsString() +
                          ") под именем, какое программа даёт файлам при экспорте пары ФОДа: если его оставил "
                          "прерванный экспорт, файлы этой пары могут быть от разных экспортов. Программа этот файл "
                          "не удаляет.");
  EXPECT_EQ(lines[1], "Внимание! Рядом с файлом " + Path("p.fo3") + " лежит файл " + Path("p.fo3.tmp.123456") +
                          ": под таким именем прежние версии программы оставляли прежний файл пары при экспорте "
                          "ФОДа; если это он, файлы этой пары могут быть от разных экспортов.");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Импорт файла-журнала ФОДа прошел успешно"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), why), lines.end());
  EXPECT_EQ(lines.back(), "Импорт ФОДа выполнен не полностью: файл-топорегистр " + Path("p.fo3") + " не прочитан.");
  // Imported again in this run: both files were named once, and are not
  // named again.
  const int again = w.Log.Count();
  OpenFile("p.fo2");
  user.Answer(ModalKind::MessageBox, IDOK);
  user.Answer(ModalKind::MessageBox, IDYES);
  client->RouteCommand(194);
  EXPECT_EQ(user.Asked().end()[-2].text, why);
  for (int i = again; i < w.Log.Count(); ++i) EXPECT_EQ(w.Log.Text(i).find(" лежит файл "), std::string::npos) << i;

  // An export an hour after keeps what the program's own export left.
  const std::string keptBytes = ReadAll(kept);
  ChooseDistrict(0);
  {
    const orvtest::LaterClock later;
    ASSERT_TRUE(ExportFODTo(*client, Path("p"), 5, 9, 1997));
  }
  EXPECT_EQ(ReadAll(kept), keptBytes);
  EXPECT_TRUE(std::filesystem::exists(Path("p.fo3.tmp.123456")));
  EXPECT_EQ(user.Pending(), 0u);
}

// Files of the user's under the names the exports' new files had before (a
// note, a copy of the work under a second name, a FIFO) stay as they are
// through every export, and so does what a killed export left under a name of
// the program's own.
TEST_F(ExchangeCommands, ExportsLeaveTheUsersFilesUnderTheOldTemporaryNames) {
  const std::string work = Path("site.jrn");
  WriteAll(Path("x.fo2.tmp"), "мои заметки");
  std::filesystem::create_hard_link(work, Path("x.fo3.tmp.123456"));
  ASSERT_EQ(::mkfifo(Path("x.fo3.tmp").c_str(), 0600), 0);
  WriteAll(Path("q.nxy.tmp"), "mine");
  std::vector<std::string> killed;
  for (const char* target : {"x.fo3", "x.fo2", "q.nxy"}) {
    TNewFile left(Path(target));
    ASSERT_TRUE(left.Write("обрывок"));
    left.Abandon();
    killed.push_back(left.Name());
  }
  const std::string workBytes = ReadAll(work);
  CopyField(WorkInfo.Firm, "Межа");
  ChooseDistrict(0);
  // Long after the killed exports.
  {
    const orvtest::LaterClock later;
    ASSERT_TRUE(ExportFODTo(*client, Path("x"), 5, 9, 1997));
    EXPECT_TRUE(WriteWholeFile(Path("q.nxy"), "1 6000.00 2000.00\n").Failed.empty());
  }
  EXPECT_EQ(ReadAll(Path("x.fo2.tmp")), "мои заметки");
  EXPECT_EQ(ReadAll(Path("x.fo3.tmp.123456")), workBytes);
  EXPECT_TRUE(std::filesystem::equivalent(work, Path("x.fo3.tmp.123456")));
  EXPECT_EQ(std::filesystem::symlink_status(Path("x.fo3.tmp")).type(), std::filesystem::file_type::fifo);
  EXPECT_EQ(ReadAll(Path("q.nxy.tmp")), "mine");
  std::vector<std::string> marked;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    if (e.path().filename().string().find(".~orv") != std::string::npos) marked.push_back(e.path().string());
  std::sort(marked.begin(), marked.end());
  std::sort(killed.begin(), killed.end());
  EXPECT_EQ(marked, killed);
  for (const std::string& name : killed) EXPECT_EQ(ReadAll(name), "обрывок");
  EXPECT_EQ(user.Pending(), 0u);
}

// An export whose file was made but could not be written whole says so, with
// the system's reason: here the limit of a file's size.
TEST_F(ExchangeCommands, AnExportThatCannotBeWrittenSaysSo) {
  WriteAll(Path("big.fo3"), "old3");
  WriteAll(Path("big.fo2"), "old2");
  CopyField(WorkInfo.Firm, "Межа");
  ChooseDistrict(0);
  user.Answer(ModalKind::MessageBox, IDOK);
  struct rlimit limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  struct rlimit small = limit;
  small.rlim_cur = 64;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = ExportFODTo(*client, Path("big"), 5, 9, 1997);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  const std::string why = "Не могу записать файл " + Path("big.fo3") + ": превышен предел размера файла, заданный для процесса программы (64 байта)";
  EXPECT_EQ(user.Asked().back().text, why);
  EXPECT_EQ(kit->Work()->Log.Text(kit->Work()->Log.Count() - 1), "Экспорт не выполнен, файлы не записаны: " + why);
  EXPECT_EQ(ReadAll(Path("big.fo3")), "old3");
  EXPECT_EQ(ReadAll(Path("big.fo2")), "old2");
  EXPECT_EQ(user.Pending(), 0u);
}

// The program removes only what this run of it made. Under each mark that a
// writer of the program takes (the work's and its backup's, the settings',
// an export's, the ФОД pair's, the store's and its backup's, a print's), every
// kind of thing a person or another program may keep there stays as it was
// through saves, exports, a store's save and a print, all an hour after it
// was last written: a note, an empty file, a file another program writes in
// bursts without a lock, one it holds locked, a FIFO, a link, a folder and a
// second name of another file. Each is named once where it is met: the
// work's, its backup's and the settings' when the work opens, an export's
// and a print's when they run, the store's when it opens.
TEST_F(ExchangeCommands, NothingUnderTheMarkThatThisRunDidNotMakeIsRemoved) {
  namespace fs = std::filesystem;
  enum class Kind { Note, Empty, Burst, Locked, Fifo, Link, Folder, SecondName };
  const struct {
    Kind kind;
    const char* tail;
  } kinds[] = {{Kind::Note, "abc123"},   {Kind::Empty, "zz9999"}, {Kind::Burst, "qq0000"},
               {Kind::Locked, "lk0001"}, {Kind::Fifo, "ff0002"},  {Kind::Link, "sl0003"},
               {Kind::Folder, "dd0004"}, {Kind::SecondName, "hl0005"}};
  const std::string victim = Path("victim.txt");
  WriteAll(victim, "не трогать");
  const std::string first = "первая", second = "вторая";
  WriteAll(Path("points.txt"), "1#1.000#1.000\r\n");
  const std::vector<std::string> targets = {Path("site.jrn"), Path("site.old"), IniPath(),     Path("site.fo3"),
                                            Path("site.fo2"), Path("q.nxy"),    Path("points.txt"),
                                            Path("points.old"), Path("report.pdf")};
  struct Planted {
    std::string path;
    Kind kind;
    int fd = -1;
  };
  std::vector<Planted> planted;
  for (const std::string& target : targets)
    for (const auto& k : kinds) {
      Planted p{target + ".~orv" + k.tail, k.kind};
      switch (k.kind) {
        case Kind::Note: WriteAll(p.path, "заметка пользователя"); break;
        case Kind::Empty: WriteAll(p.path, ""); break;
        case Kind::Burst:
        case Kind::Locked:
          p.fd = ::open(p.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
          ASSERT_GE(p.fd, 0) << p.path;
          if (k.kind == Kind::Locked) {
            ASSERT_EQ(::flock(p.fd, LOCK_EX), 0);
          }
          ASSERT_EQ(::write(p.fd, first.data(), first.size()), ssize_t(first.size()));
          break;
        case Kind::Fifo: ASSERT_EQ(::mkfifo(p.path.c_str(), 0600), 0); break;
        case Kind::Link: fs::create_symlink(victim, p.path); break;
        case Kind::Folder:
          fs::create_directory(p.path);
          WriteAll(p.path + "/внутри", "внутри");
          break;
        case Kind::SecondName: fs::create_hard_link(victim, p.path); break;
      }
      planted.push_back(p);
    }

  // What was said, in the messages and the boxes.
  std::vector<std::string> said;
  auto hear = [this, &said](int from) {
    auto& log = kit->Work()->Log;
    for (int i = from; i < log.Count(); ++i) said.push_back(log.Text(i));
    return log.Count();
  };
  int heard = kit->Work()->Log.Count();
  const orvtest::LaterClock later;
  ASSERT_TRUE(client->Session().Save());
  heard = hear(heard);
  user.Answer(ModalKind::MessageBox, IDNO);
  client->RouteCommand(24339);
  ASSERT_FALSE(client->IsWorkOpen());
  OpenFile("site.jrn");
  client->RouteCommand(24332);
  ASSERT_TRUE(client->IsWorkOpen());
  heard = hear(0);
  ASSERT_TRUE(client->Session().Save());
  ASSERT_TRUE(client->Session().Save());
  CopyField(WorkInfo.Firm, "Межа");
  for (int run = 0; run < 2; ++run) {
    ChooseDistrict(0);
    ASSERT_TRUE(ExportFODTo(*client, Path("site"), 5, 9, 1997));
    user.Answer(ModalKind::FileSave, [this](ModalRequest& r) {
      static_cast<TOpenSaveData*>(r.object)->FileName = Utf8ToCp1251(Path("q.nxy"));
      return int(IDOK);
    });
    client->RouteCommand(219);
    ASSERT_TRUE(fs::exists(Path("q.nxy")));
    if (run == 0) user.Answer(ModalKind::MessageBox, IDOK);
    {
      TBasicXYArray store(Path("points.txt").c_str());
      store.Add(("7" + std::to_string(run)).c_str(), 7, 7);
    }
    SetPrintTarget(dir_.string(), Path("report.pdf"));
    TDC* job = client->BeginPrint("Отчёт");
    ASSERT_NE(job, nullptr);
    job->StartPage();
    job->TextOut(100, -100, "Отчёт");
    job->EndPage();
    client->EndPrint(*job);
    SetPrintTarget("");
    ASSERT_TRUE(fs::exists(Path("report.pdf")));
    fs::remove(Path("report.pdf"));
    heard = hear(heard);
  }
  EXPECT_EQ(user.Pending(), 0u);
  for (const ModalRequest& r : user.Asked()) said.push_back(r.text);

  // Another program's next burst goes on into the file under its name.
  for (Planted& p : planted)
    if (p.fd >= 0) {
      EXPECT_EQ(::write(p.fd, second.data(), second.size()), ssize_t(second.size()));
      ::close(p.fd);
    }
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.path);
    const fs::file_type type = fs::symlink_status(p.path).type();
    switch (p.kind) {
      case Kind::Note: EXPECT_EQ(ReadAll(p.path), "заметка пользователя"); break;
      case Kind::Empty:
        EXPECT_EQ(type, fs::file_type::regular);
        EXPECT_EQ(ReadAll(p.path), "");
        break;
      case Kind::Burst:
      case Kind::Locked: EXPECT_EQ(ReadAll(p.path), first + second); break;
      case Kind::Fifo: EXPECT_EQ(type, fs::file_type::fifo); break;
      case Kind::Link:
        EXPECT_EQ(type, fs::file_type::symlink);
        EXPECT_EQ(ReadAll(p.path), "не трогать");
        break;
      case Kind::Folder: EXPECT_EQ(ReadAll(p.path + "/внутри"), "внутри"); break;
      case Kind::SecondName: EXPECT_TRUE(fs::equivalent(p.path, victim)); break;
    }
    // By its name: it lies beside the file it is named with.
    const std::string name = Utf8ToCp1251(fs::path(p.path).filename().string());
    const std::string named = " файл " + name + " (", listed = "\r\n" + name + " (";
    EXPECT_EQ(std::count_if(said.begin(), said.end(),
                            [&](const std::string& line) {
                              return line.find(named) != std::string::npos || line.find(listed) != std::string::npos;
                            }),
              1);
  }
  EXPECT_EQ(ReadAll(victim), "не трогать");
}

// An import's lines bring the message window forward; at its end the window
// the import was asked from is on top again, with the keys at the control
// inside it that had them, as after a print.
TEST_F(ExchangeCommands, AnImportGivesTheKeysBackWhereItWasAskedFrom) {
  TWindow* base = kit->WorkWindow(TWorkWindowKind::Base);
  TWindow* messages = kit->WorkWindow(TWorkWindowKind::Messages);
  ASSERT_TRUE(base && messages);
  auto frameOf = [](TWindow* w) {
    while (w && !dynamic_cast<TMDIChild*>(w)) w = w->GetParent();
    return static_cast<TMDIChild*>(w);
  };
  TMDIChild* from = frameOf(base);
  ASSERT_TRUE(from && from != frameOf(messages));
  from->Activate();
  base->SetFocus();
  orvtest::Pump();
  TWindow* focus = TWindow::GetFocus();
  ASSERT_TRUE(focus);
  WriteAll(Path("keys.nxy"), "N71 1 2\r\nN72 3 4\r\n");
  user.Answer(ModalKind::FileOpen, [this](ModalRequest& r) {
    static_cast<TOpenSaveData*>(r.object)->FileName = Path("keys.nxy");
    return int(IDOK);
  });
  const int lines = client->Messages->Count();
  client->RouteCommand(218);
  EXPECT_GT(client->Messages->Count(), lines) << "the import said nothing in the message window";
  orvtest::Pump();
  ASSERT_NE(kit->Work()->Base.FindPoint("N72"), -1);
  EXPECT_EQ(client->GetActiveMDIChild(), from);
  EXPECT_EQ(TWindow::GetFocus(), focus);
}

// A pair of another work whose station and point numbers the open work has
// too: the box and the log name the stations and every point it replaced;
// "Нет", the default, leaves the work as it was, and F9 computes it as
// before; "Да" keeps the pair, and the open traverse shows what the base
// then holds.
TEST_F(ExchangeCommands, APairMeetingTheWorksNumbersNamesThemAndAsksBeforeItStays) {
  TWork& w = *kit->Work();
  const auto calculate = TJurnalWindow::Calculate;
  InstallNetworkAdjustment();
  CopyField(JurnalConfig->Tolerances->TeodolitError, "0.00003427632667");
  CopyField(JurnalConfig->Tolerances->DalnomerErrorA, "0.01");
  CopyField(JurnalConfig->Tolerances->DalnomerErrorB, "0.000005");
  while (!w.Book.Hods.empty()) w.Book.DeleteHod(int(w.Book.Hods.size()) - 1);
  while (!w.Book.Pages.empty()) w.Book.DeletePage(int(w.Book.Pages.size()) - 1);
  while (w.Base.Count > 0) w.Base.DeletePoint(std::string(w.Base.Points[0].Name).c_str());
  // The work: a closed traverse from A over the stations 1, 2 and 3.
  WriteAll(Path("own.fo2"), FodTestFile(2, 1,
                                    "_ЖУРНАЛ = [ _КК_ИП = [ [ A 1000.000 1000.000 ] [ B 1100.000 1000.000 ] ]\r\n"
                                    "_ТОЧКА_СТОЯНИЯ = A [ [ B 0.00000 -1 ] [ 1 90.00000 100.000 ] "
                                    "[ 3 141.20247 128.062 ] ]\r\n"
                                    "_ТОЧКА_СТОЯНИЯ = 1 [ [ A 270.00000 100.000 ] [ 2 122.00194 94.340 ] ]\r\n"
                                    "_ТОЧКА_СТОЯНИЯ = 2 [ [ 1 302.00194 94.340 ] [ 3 243.26058 111.803 ] ]\r\n"
                                    "_ТОЧКА_СТОЯНИЯ = 3 [ [ 2 63.26058 111.803 ] [ A 321.20247 128.062 ] ]\r\n"
                                    "_ТЕОДОЛИТНЫЙ_ХОД = [ B A 1 2 3 A B ]\r\n"
                                    "_СДЕЛАЛ = \"\" _ПРОВЕРИЛ = \"\" ]\r\n"));
  WriteAll(Path("own.fo3"), FodTestFile(3, 1, "_ТАБЛИЦА_ЗЕМЛЕПОЛЬЗОВАТЕЛЕЙ = [ ]\r\n_ТАБЛИЦА_КООРДИНАТ = [ ]\r\n"));
  ImportFODPair(ExchangeWorkOf(*client), Path("own.fo2"));
  ASSERT_EQ(w.Book.Pages.size(), 4u);
  client->RouteCommand(128);
  ASSERT_EQ(w.Log.Text(w.Log.Count() - 1), "Сеть уравнена.");
  const std::vector<TDataPoint> computed = w.Base.Copy();
  const int one = w.Base.FindPoint("1");
  ASSERT_GE(one, 0);
  const TDataPoint station1 = w.Base.Points[one];
  EXPECT_NEAR(station1.X, 1000, 0.01);
  EXPECT_NEAR(station1.Y, 1100, 0.01);
  EXPECT_EQ(station1.Kind, pkControl);
  auto itemWindows = std::make_unique<TFieldBookWindows>(client);
  THod* hod = w.Book.Hods[0];
  hod->Show();
  auto* traverse = dynamic_cast<TGridItemWindow*>(hod->Window);
  ASSERT_NE(traverse, nullptr);
  for (const char* name : {"sample.fo2", "sample.fo3"})
    std::filesystem::copy_file(std::string(ORVENA_EXAMPLES "/") + name, Path(name));

  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "Да" : "Нет");
    const int logged = w.Log.Count();
    OpenFile("sample.fo2");
    user.Answer(ModalKind::MessageBox, answer);
    client->RouteCommand(194);
    ASSERT_EQ(user.Pending(), 0u);
    const ModalRequest& box = user.Asked().back();
    EXPECT_EQ(box.caption, "Импорт ФОДа");
    EXPECT_EQ(box.flags & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(box.flags & MB_DEFMASK, MB_DEFBUTTON2);
    EXPECT_NE(box.text.find("Точки стояния, которые в работе уже были: 1, 2, 3.\r\n"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("Точки, координаты или вид которых импорт заменил: 1, 2, 3 "), std::string::npos)
        << box.text;
    std::vector<std::string> lines;
    for (int i = logged; i < w.Log.Count(); ++i) lines.push_back(w.Log.Text(i));
    auto logs = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(logs("Внимание! Импорт ФОДа: точки стояния, которые в работе уже были: 1, 2, 3."));
    EXPECT_TRUE(logs("Внимание! Импорт ФОДа заменил координаты или вид точек (3):"));
    EXPECT_TRUE(logs("Точка 1: была X " + FixedText(station1.X, 3) + ", Y " + FixedText(station1.Y, 3) +
                     " (точка планового обоснования), стала X 6010.000, Y 2120.000 (координированная точка)"));
    if (answer == IDNO) {
      EXPECT_EQ(lines.back(), "Импорт ФОДа отменён: работа возвращена к виду до импорта, в неё ничего не добавлено.");
      EXPECT_EQ(w.Book.Pages.size(), 4u);
      EXPECT_EQ(w.Book.Hods.size(), 1u);
      ASSERT_EQ(w.Base.Count, int(computed.size()));
      for (int i = 0; i < w.Base.Count; ++i) {
        EXPECT_STREQ(w.Base.Points[i].Name, computed[size_t(i)].Name);
        EXPECT_EQ(w.Base.Points[i].X, computed[size_t(i)].X) << computed[size_t(i)].Name;
        EXPECT_EQ(w.Base.Points[i].Kind, computed[size_t(i)].Kind) << computed[size_t(i)].Name;
      }
      // The next run computes the work's own stations.
      client->RouteCommand(128);
      EXPECT_EQ(w.Log.Text(w.Log.Count() - 1), "Сеть уравнена.");
      const int again = w.Base.FindPoint("1");
      ASSERT_GE(again, 0);
      EXPECT_NEAR(w.Base.Points[again].X, station1.X, 1e-6);
      EXPECT_NEAR(w.Base.Points[again].Y, station1.Y, 1e-6);
    } else {
      EXPECT_EQ(lines.back(), "Импорт ФОДа оставлен в работе.");
      EXPECT_EQ(w.Book.Pages.size(), 10u);
      EXPECT_EQ(w.Book.Hods.size(), 2u);
      const int now = w.Base.FindPoint("1");
      ASSERT_GE(now, 0);
      EXPECT_EQ(w.Base.Points[now].X, 6010);
      EXPECT_EQ(w.Base.Points[now].Kind, pkCoordinated);
      // The open traverse shows the coordinates the base holds, row by row.
      for (size_t row = 0; row < hod->Points.size(); ++row) {
        const int k = w.Base.FindPoint(hod->Points[row].c_str());
        ASSERT_GE(k, 0) << hod->Points[row];
        const char* x = traverse->Grid->GetData(4, int(row));
        EXPECT_EQ(std::string(x ? x : ""), TLinear(w.Base.Points[k].X).AsString()) << hod->Points[row];
      }
    }
  }
  hod->Hide();
  itemWindows.reset();
  TJurnalWindow::Calculate = calculate;
}

// The work's own pair read back: every station comes again, the first page's
// among them, the computed points come back as pickets at the coordinates
// they had, and the header's code (the boundary code) would become the order
// code. The box names all three; "Нет" leaves the work, its "База" lines and
// its file as they were, "Да" keeps the pair and its order code.
TEST_F(ExchangeCommands, TheWorksOwnPairReadBackNamesItsStationsPointsAndOrderCode) {
  TWork& w = *kit->Work();
  ASSERT_NE(w.BaseWindow, nullptr);
  TListBox& list = *w.BaseWindow->List;
  auto lines = [&list] {
    std::vector<std::string> l;
    for (int i = 0; i < list.GetCount(); ++i) l.push_back(list.GetString(i));
    return l;
  };
  const std::vector<std::string> loaded = lines();
  ASSERT_FALSE(loaded.empty());
  ASSERT_EQ(FieldText(WorkInfo.OrderCode), "sample");
  ASSERT_TRUE(client->Session().Save());
  const std::string saved = ReadAll(Path("site.jrn"));
  for (const char* name : {"sample.fo2", "sample.fo3"})
    std::filesystem::copy_file(std::string(ORVENA_EXAMPLES "/") + name, Path(name));
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "Да" : "Нет");
    const int logged = w.Log.Count();
    OpenFile("sample.fo2");
    user.Answer(ModalKind::MessageBox, answer);
    client->RouteCommand(194);
    ASSERT_EQ(user.Pending(), 0u);
    const ModalRequest& box = user.Asked().back();
    EXPECT_EQ(box.caption, "Импорт ФОДа");
    EXPECT_EQ(box.text,
              "Импортированные файлы ФОДа совпадают с работой по номерам точек.\r\n\r\n"
              "Точки стояния, которые в работе уже были: П2, 1, 2, 3, 4, П3.\r\nСтраницы файла с этими номерами "
              "добавлены к страницам работы; при расчёте (F9) страницы с одним номером считаются одной точкой "
              "стояния, и если это разные точки, сеть будет посчитана неверно.\r\n\r\n"
              "Точки, координаты или вид которых импорт заменил: 1, 2, 3, 4 (прежние и новые координаты - в окне "
              "сообщений).\r\n\r\n"
              "Поле титульного листа, которое импорт заменил: шифр заказа (был \"sample\", стал \"К7\").\r\n\r\n"
              "Оставить импорт в работе? \"Нет\" вернёт работу к виду до импорта.");
    std::vector<std::string> log;
    for (int i = logged; i < w.Log.Count(); ++i) log.push_back(w.Log.Text(i));
    EXPECT_NE(std::find(log.begin(), log.end(), "Импорт ФОДа заменил шифр заказа: был \"sample\", стал \"К7\"."),
              log.end());
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "Точка 1: была X 6010.000, Y 2120.000 (точка планового обоснования), стала X 6010.000, Y "
                        "2120.000 (координированная точка)"),
              log.end());
    if (answer == IDNO) {
      EXPECT_EQ(FieldText(WorkInfo.OrderCode), "sample");
      EXPECT_EQ(lines(), loaded);
      ASSERT_TRUE(client->Session().Save());
      EXPECT_TRUE(ReadAll(Path("site.jrn")) == saved) << "the work's file changed";
    } else {
      EXPECT_EQ(log.back(), "Импорт ФОДа оставлен в работе.");
      EXPECT_EQ(FieldText(WorkInfo.OrderCode), "К7");
      EXPECT_EQ(w.Book.Pages.size(), 12u);
    }
  }
}

// The sample's own measurements read again: the box names the stations the
// work has pages of; "Нет" leaves the work and its file as they were, "Да"
// keeps the second pages and says what was added.
TEST_F(ExchangeCommands, AKartexFileMeetingTheWorksStationsAsksBeforeItStays) {
  TWork& w = *kit->Work();
  std::filesystem::create_directories(dir_ / "config");
  const std::string ktx = dir_.string() + "/config/orv.ktx";
  std::filesystem::copy_file(ORVENA_EXAMPLES "/sample.ktx", ktx);
  ASSERT_TRUE(client->Session().Save());
  const std::string saved = ReadAll(Path("site.jrn"));
  ASSERT_EQ(w.Book.Pages.size(), 6u);
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "Да" : "Нет");
    const int logged = w.Log.Count();
    user.Answer(ModalKind::MessageBox, answer);
    client->RouteCommand(193);
    ASSERT_EQ(user.Pending(), 0u);
    const ModalRequest& box = user.Asked().back();
    EXPECT_EQ(box.caption, "Импорт Kartex");
    EXPECT_EQ(box.flags & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(box.flags & MB_DEFMASK, MB_DEFBUTTON2);
    EXPECT_EQ(box.text.rfind("Импортированный файл Kartex " + ktx +
                                 " совпадает с работой по номерам точек стояния.\r\n\r\nТочки стояния, которые в "
                                 "работе уже были: П2, 1, 2, 3, 4, П3.\r\n",
                             0),
              0u)
        << box.text;
    EXPECT_NE(box.text.find("\r\n\r\nОставить импорт в работе? \"Нет\" вернёт работу к виду до импорта."),
              std::string::npos);
    EXPECT_EQ(w.Log.Text(logged), "Внимание! Импорт Kartex: точки стояния, которые в работе уже были: П2, 1, 2, 3, "
                                   "4, П3.");
    if (answer == IDNO) {
      EXPECT_EQ(w.Log.Text(w.Log.Count() - 1),
                "Импорт Kartex отменён: работа возвращена к виду до импорта, в неё ничего не добавлено.");
      EXPECT_EQ(w.Book.Pages.size(), 6u);
      ASSERT_TRUE(client->Session().Save());
      EXPECT_TRUE(ReadAll(Path("site.jrn")) == saved) << "the work's file changed";
    } else {
      EXPECT_EQ(w.Log.Text(w.Log.Count() - 1),
                "Импорт Kartex выполнен: из файла " + ktx + " добавлены точки стояния (6).");
      ASSERT_EQ(w.Book.Pages.size(), 12u);
      EXPECT_EQ(w.Book.Pages[6]->StationName, "П2");
    }
  }
}

// The caption names the work's order code as it changes: not after a ФОД
// import answered "Нет", at once after one kept with "Да" and after the
// title page.
TEST_F(ExchangeCommands, TheCaptionFollowsTheOrderCode) {
  ASSERT_EQ(frame->GetCaption(), "Orvena - sample");
  for (const char* name : {"sample.fo2", "sample.fo3"})
    std::filesystem::copy_file(std::string(ORVENA_EXAMPLES "/") + name, Path(name));
  for (int answer : {IDNO, IDYES}) {
    OpenFile("sample.fo2");
    user.Answer(ModalKind::MessageBox, answer);
    client->RouteCommand(194);
    ASSERT_EQ(user.Pending(), 0u);
    EXPECT_EQ(frame->GetCaption(), answer == IDYES ? "Orvena - К7" : "Orvena - sample");
  }
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4101)->SetText("К7-2");
    return int(IDOK);
  });
  for (int page = 1; page < 4; ++page) user.Answer(ModalKind::Dialog, IDOK);
  client->RouteCommand(182);
  ASSERT_EQ(user.Pending(), 0u);
  EXPECT_EQ(frame->GetCaption(), "Orvena - К7-2");
}
