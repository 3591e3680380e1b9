// The road of one request: the sample work read from its file, F9 pressed in
// the field-book window of a main window, offscreen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <cmath>
#include <filesystem>

#include "adjustdriver.h"
#include "angle.h"
#include "codepage.h"
#include "config.h"
#include "cwindow.h"
#include "datatable.h"
#include "fieldbook.h"
#include "jurnalwnd.h"
#include "landobject.h"
#include "messagewnd.h"
#include "orvresources.h"
#include "profile.h"
#include "pstream.h"
#include "saveable.h"
#include "qtfixture.h"
#include "scripted.h"
#include "workfile.h"

namespace {

struct BaseRecord : TSaveable {
  TDataTable& base;
  explicit BaseRecord(TDataTable& b) : base(b) {}
  void Write(opstream& os) override { base.Write(os); }
  void Read(ipstream& is, int version) override { base.Read(is, version); }
};
struct BookRecord : TSaveable {
  TFieldBook& book;
  explicit BookRecord(TFieldBook& b) : book(b) {}
  void Write(opstream& os) override { book.Write(os); }
  void Read(ipstream& is, int version) override { book.Read(is, version); }
};
struct LogRecord : TSaveable {
  TMessageLog& log;
  explicit LogRecord(TMessageLog& l) : log(l) {}
  void Write(opstream& os) override { log.Write(os); }
  void Read(ipstream& is, int version) override { log.Read(is, version); }
};
struct PlanRecord : TSaveable {
  TWindowHead head{};
  void Write(opstream& os) override { WriteWindowHead(os, head); }
  void Read(ipstream& is, int) override {
    ReadWindowHead(is, head);
    for (int i = 0; i < 3; ++i) is.readDouble();
  }
};
// The sample's land objects, read and kept; the run leaves them alone.
struct SampleObjects : TWorkObjects {
  struct Record : TSaveable {
    TObject object;
    explicit Record(int index, TObjectHost* host) : object(nullptr, index, host) {}
    void Read(ipstream& is, int version) override {
      if (object.Read(is, version) != 0) is.setFail();
    }
  };
  TObjectHost host;
  std::vector<std::unique_ptr<Record>> items;
  int Count() const override { return static_cast<int>(items.size()); }
  TSaveable* At(int i) override { return items[static_cast<size_t>(i)].get(); }
  TSaveable* Append(int i) override {
    items.push_back(std::make_unique<Record>(i, &host));
    return items.back().get();
  }
};

// Notes what the main window looked like while the land objects were recomputed.
struct WatchingHost : TFieldBookHost {
  TFrameWindow* main = nullptr;
  int objects = 0;
  bool enabledDuringRun = true;
  void ComputeObjects() override {
    ++objects;
    enabledDuringRun = main->IsWindowEnabled();
  }
};

// The main window with the sample work's field book and message windows,
// the settings read from an empty INI file (their defaults).
class Road : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/orvadjustXXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    SetProfileDirectory(dir_.string() + "/config/");
    RegisterProgramResources();
    frame = new TDecoratedMDIFrame("Orvena", IDM_MAIN, *mdi);
    frame->SetAccelTable(IDM_MAIN);
    app.SetMainWindow(frame);
    frame->Create();
    config.LoadFromIni();
    JurnalConfig = &config;
    host.main = frame;

    BaseRecord baseRecord(base);
    BookRecord bookRecord(book);
    LogRecord logRecord(log);
    TPhisicalRegister phisical;
    TUridicalRegister uridical;
    SampleObjects objects;
    PlanRecord plan;
    TWorkParts parts{&baseRecord, &bookRecord, &phisical, &uridical, &objects, &plan, &logRecord};
    TWorkFileHost fileHost;
    fileHost.Config = &config;
    fileHost.Info = &info;
    ASSERT_EQ(ReadWorkFile(SAMPLE_WORK, parts, fileHost), TWorkReadResult::Opened);
    // The sample keeps no instrument errors of its own: the settings' defaults.
    CopyField(config.Tolerances->TeodolitError, "0.00003427632667");
    CopyField(config.Tolerances->DalnomerErrorA, "0.01");
    CopyField(config.Tolerances->DalnomerErrorB, "0.000005");

    messages = new TMessageWindow(*mdi, nullptr, log);
    messages->Frame()->Create();
    messages->Frame()->Minimize();
    jurnal = new TJurnalWindow(*mdi, nullptr, book);
    jurnal->Frame()->Create();
    jurnal->Frame()->Activate();
    InstallNetworkAdjustment();
  }
  void TearDown() override {
    TJurnalWindow::Calculate = nullptr;
    IfWindowsClosable = 1;
    delete frame;
    IfWindowsClosable = 0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    JurnalConfig = nullptr;
    SetProfileDirectory("");
    std::filesystem::remove_all(dir_);
  }
  // A line of the log begins with `text`.
  bool Has(const std::string& text) const {
    for (int i = 0; i < log.Count(); ++i)
      if (log.Text(i).rfind(text, 0) == 0) return true;
    return false;
  }
  void PressF9() { EXPECT_TRUE(frame->TranslateAccelerator(VK_F9, 0)); }

  std::filesystem::path dir_;
  ScriptedAnswerer user;
  TApplication app{"Orvena"};
  TMDIClient* mdi = new TMDIClient;
  TDecoratedMDIFrame* frame = nullptr;
  TJurnalConfiguration config;
  TWorkInfo info;
  TDataTable base;
  TMessageLog log;
  WatchingHost host;
  TFieldBook book{nullptr, &base, &log, &host};
  TMessageWindow* messages = nullptr;
  TJurnalWindow* jurnal = nullptr;
};

TEST_F(Road, SampleWorkAdjustedByF9) {
  // A line of an earlier run (which brings the message window forward).
  log.AddMessage("строка прошлого расчета");
  jurnal->Frame()->Activate();
  PressF9();
  EXPECT_TRUE(user.Asked().empty());
  // The main window was disabled while the run went on, and is enabled again.
  EXPECT_EQ(host.objects, 1);
  EXPECT_FALSE(host.enabledDuringRun);
  EXPECT_TRUE(frame->IsWindowEnabled());
  // The message window is in front, restored.
  EXPECT_EQ(mdi->GetActiveMDIChild(), messages->Frame());
  EXPECT_FALSE(messages->Frame()->IsIconic());
  EXPECT_EQ(messages->List->GetCount(), log.Count());

  EXPECT_FALSE(Has("строка прошлого расчета"));
  EXPECT_TRUE(Has("Точек, подлежащих уравниванию : 4"));
  EXPECT_TRUE(Has("Сеть не содержит искажений K = "));
  // The stations where they were measured from, to the rounding of the
  // readings; the pickets computed again from them.
  struct Place {
    const char* name;
    double x, y;
    int kind;
  } places[] = {{"1", 6010.00, 2120.00, pkControl}, {"2", 5980.00, 2250.00, pkControl},
                {"3", 6030.00, 2370.00, pkControl}, {"4", 6005.00, 2490.00, pkControl},
                {"Угол1", 6035.20, 2131.40, pkCoordinated}, {"Кол-5", 6012.60, 2392.45, pkCoordinated}};
  for (const Place& p : places) {
    const int i = base.FindPoint(p.name);
    ASSERT_GE(i, 0) << p.name;
    EXPECT_NEAR(base.Points[i].X, p.x, 0.02) << p.name;
    EXPECT_NEAR(base.Points[i].Y, p.y, 0.02) << p.name;
    EXPECT_EQ(base.Points[i].Kind, p.kind) << p.name;
  }
}

// A zero tolerance: its box, and the run goes on with a log that starts
// afresh.
TEST_F(Road, ZeroInstrumentErrorIsReportedAndTheRunGoesOn) {
  CopyField(config.Tolerances->DalnomerErrorA, "0");
  user.Answer(ModalKind::MessageBox, IDOK);
  PressF9();
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].text, "Неверно задана постоянная ошибка дальномера");
  EXPECT_EQ(book.DalnomerErrorA, 0);
  EXPECT_FALSE(Has("Неверно задана"));
  EXPECT_TRUE(Has("Общий контроль искажений сети..."));
  EXPECT_EQ(host.objects, 1);
  EXPECT_TRUE(frame->IsWindowEnabled());
}

// A stored tolerance that is no number stops F9 before anything is
// computed: the box and the log name the field; the base is untouched.
TEST_F(Road, InstrumentErrorThatIsNoNumberStopsTheRun) {
  CopyField(config.Tolerances->DalnomerErrorB, "abc");
  std::vector<TDataPoint> before(base.Points, base.Points + base.Count);
  user.Answer(ModalKind::MessageBox, IDOK);
  PressF9();
  const std::string said =
      "Неверно задана дополнительная ошибка дальномера: в поле \"Дополнительная составляющая (B)\" окна "
      "\"Точность...\" должно быть число, а не \"abc\". Сеть не уравнивалась.";
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].text, said);
  EXPECT_TRUE(Has(said));
  EXPECT_FALSE(Has("Поиск точек, подлежащих уравниванию..."));
  EXPECT_EQ(host.objects, 0);
  ASSERT_EQ(base.Count, int(before.size()));
  for (int i = 0; i < base.Count; ++i) {
    EXPECT_STREQ(base.Points[i].Name, before[size_t(i)].Name);
    EXPECT_EQ(base.Points[i].X, before[size_t(i)].X);
  }
  EXPECT_TRUE(frame->IsWindowEnabled());
}

// Errors stored with an exponent adjust the network as their decimal texts do.
TEST_F(Road, InstrumentErrorsWithAnExponentAreTheirNumbers) {
  auto run = [&](const char* teodolit, const char* perMetre) {
    CopyField(config.Tolerances->TeodolitError, teodolit);
    CopyField(config.Tolerances->DalnomerErrorB, perMetre);
    PressF9();
    std::vector<std::string> lines;
    for (int i = 0; i < log.Count(); ++i) lines.push_back(log.Text(i));
    for (int i = 0; i < base.Count; ++i)
      lines.push_back(std::string(base.Points[i].Name) + FormatText(" %.9f %.9f", base.Points[i].X, base.Points[i].Y));
    return lines;
  };
  const std::vector<std::string> decimal = run("0.00003428", "0.000005");
  EXPECT_DOUBLE_EQ(book.TeodolitError, 0.00003428);
  const std::vector<std::string> exponent = run("3.428e-5", "5e-6");
  EXPECT_DOUBLE_EQ(book.TeodolitError, 3.428e-5);
  EXPECT_DOUBLE_EQ(book.DalnomerErrorB, 5e-6);
  EXPECT_TRUE(user.Asked().empty());
  EXPECT_EQ(exponent, decimal);
}

// "Стоп" pressed in the progress dialog at the first pump, right after the
// preliminary coordinates: the dialog works while the main window is
// disabled, and the run ends without a line and without the closing
// recomputation.
TEST_F(Road, StopInTheProgressDialog) {
  bool clicked = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::allWidgets())
      if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->text() == QString::fromStdU16String(u"Стоп")) {
        EXPECT_TRUE(b->isEnabled());
        b->click();
        clicked = true;
      }
  });
  PressF9();
  EXPECT_TRUE(clicked);
  EXPECT_EQ(book.Stop, 1);
  EXPECT_FALSE(Has("Операция прервана пользователем."));
  EXPECT_FALSE(Has("Поиск точек, подлежащих уравниванию..."));
  EXPECT_EQ(host.objects, 0);
  EXPECT_TRUE(frame->IsWindowEnabled());
  EXPECT_EQ(mdi->GetActiveMDIChild(), messages->Frame());
}

}  // namespace
