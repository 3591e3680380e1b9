#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "codepage.h"
#include "commandoutput.h"
#include "filesizelimit.h"
#include "fixedpage.h"
#include "goodtextdc.h"
#include "laterclock.h"
#include "newfile.h"
#include "printframe.h"
#include "qtfixture.h"
#include "racednames.h"
#include "tableprint.h"
#include "tdate.h"
#include "workinfo.h"

namespace {

// A frame whose jobs go to a recorded page, with what it said kept.
struct Frame {
  TPrintFrame frame;
  TFixedPage* page = nullptr;  // the current job's page
  std::vector<std::string> status, messages;
  bool noPrinter = false, refuse = false;
  Frame() {
    frame.Status = [this](const char* t) { status.push_back(t); };
    frame.Message = [this](const char* t) { messages.push_back(t); };
    frame.MakePrinter = [this](const TPrintData&) -> std::unique_ptr<TDC> {
      if (noPrinter) return nullptr;
      auto p = std::make_unique<TFixedPage>();
      p->RefusePages = refuse;
      page = p.get();
      return p;
    };
  }
};

std::vector<std::string> Texts(const TRecordingDC& dc, const char* op) {
  std::vector<std::string> r;
  for (const auto& c : dc.CallsOf(op)) r.push_back(c.Text);
  return r;
}

}  // namespace

TEST(PrintFrame, PageBreaksWhenTheBlockWouldReachTheBottom) {
  CopyField(WorkInfo.OrderCode, "Заказ 12-34");
  struct Case { int h; int broke; int y; };
  for (Case c : {Case{1549, 0, -1000}, Case{1550, 1, -100}, Case{100000, 1, -100}}) {
    TPrintFrame frame;
    TFixedPage page;
    int y = -1000;
    EXPECT_EQ(frame.NewPageIfNeeded(page, y, c.h), c.broke) << c.h;
    EXPECT_EQ(y, c.y) << c.h;
    EXPECT_EQ(page.Count("EndPage"), c.broke);
    EXPECT_EQ(page.Count("StartPage"), c.broke);
    if (c.broke) {
      // The new page has its header band with the official-use mark and
      // the main print font selected.
      auto texts = Texts(page, "DrawText");
      ASSERT_EQ(texts.size(), 2u);
      EXPECT_EQ(texts[0], "Заказ 12-34");
      EXPECT_EQ(texts[1], "Для служебного пользования ");
      auto mark = page.CallsOf("DrawText")[1];
      EXPECT_EQ(mark.Args, (std::vector<int>{250, -50, 1850, -200, DT_RIGHT}));
      EXPECT_EQ(mark.Font.lfWeight, FW_BOLD);
      EXPECT_TRUE(mark.Font.lfItalic);
      EXPECT_EQ(page.GetMapMode(), MM_LOMETRIC);
      EXPECT_EQ(page.CurrentFont().lfWeight, FW_NORMAL);
    }
  }
}

TEST(PrintFrame, HeaderWithoutMarkAndWithoutOrderCode) {
  CopyField(WorkInfo.OrderCode, "");
  TPrintFrame frame;
  TFixedPage page;
  frame.PrintPageHeader(page, 0);
  for (const auto& t : Texts(page, "DrawText")) EXPECT_EQ(t, "");
}

TEST(PrintFrame, SignaturesStepDownBelowEachLabel) {
  SetClockForTests([] { return time_t(1781352000); });  // 13.06.2026
  CopyField(WorkInfo.Operator, "Петров П.П.");
  CopyField(WorkInfo.Checker, "");
  TPrintFrame frame;
  TFixedPage page;
  page.Height = 45;
  int y = -100;
  EXPECT_EQ(frame.PrintSignatures(page, y), 1);
  EXPECT_EQ(y, -247);
  auto calls = page.CallsOf("TextOut");
  // The empty checker leaves its label alone on the line.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].Text, "Оператор : ");
  EXPECT_EQ(calls[0].Args, (std::vector<int>{250, -100}));
  EXPECT_EQ(calls[0].Font.lfWeight, FW_BOLD);
  EXPECT_EQ(calls[1].Text, "Петров П.П.");
  EXPECT_EQ(calls[1].Args, (std::vector<int>{250 + 20 * 11, -100}));
  EXPECT_TRUE(calls[1].Font.lfItalic);
  EXPECT_EQ(calls[2].Text, "Проверил : ");
  EXPECT_EQ(calls[2].Args, (std::vector<int>{250, -149}));
  EXPECT_EQ(calls[3].Text, "Дата : ");
  EXPECT_EQ(calls[3].Args, (std::vector<int>{250, -198}));
  EXPECT_EQ(calls[4].Text, "13.06.2026");
  EXPECT_FALSE(page.CurrentFont().lfItalic);
  SetClockForTests(nullptr);
}

TEST(PrintFrame, SignaturesOnADrawingDeviceGoThroughItsFreeCells) {
  TPrintFrame frame;
  TFixedPage page;
  TGoodTextDC dc(page);
  ASSERT_EQ(dc.Init(1600, 2400, 250, 50, 100, 100, 0, 0, 0), 1);
  int y = -100;
  frame.PrintSignatures(dc, y);
  // The labels now occupy their cells.
  EXPECT_EQ(dc.CheckLine(260, -110, 300, -110), 0);
}

TEST(PrintFrame, JobStatesAndRefusals) {
  {
    Frame f;
    TDC* dc = f.frame.BeginPrint(TPrintData(), "Отчёт");
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(f.status, (std::vector<std::string>{"Печатаю..."}));
    EXPECT_EQ(Texts(*f.page, "StartDoc"), (std::vector<std::string>{"Отчёт"}));
    // A job in which the report drew no page still ends cleanly.
    EXPECT_EQ(f.frame.EndPrint(*dc), 1);
    EXPECT_FALSE(f.frame.InJob());
  }
  {
    // A job with no page never says "Готов.": with the report's reason it
    // says that in the status bar, the log and a box; without one the user
    // cancelled its dialog, said in the status bar alone. Only a page makes
    // it "Готов.".
    struct Case {
      bool page;
      const char* reason;
      std::string status;
      size_t told;
      TPrintFrame::TJobEnd end;
    };
    const char* why = "Не могу печатать: Мало точек для формирования хода";
    for (const Case& c : {Case{false, why, why, 1, TPrintFrame::TJobEnd::NoPage},
                          Case{false, nullptr, "Печать отменена.", 0, TPrintFrame::TJobEnd::Cancelled},
                          Case{false, "", "Печать отменена.", 0, TPrintFrame::TJobEnd::Cancelled},
                          Case{true, why, "Готов.", 0, TPrintFrame::TJobEnd::Printed}}) {
      Frame f;
      std::vector<std::string> log;
      f.frame.Log = [&log](const char* t) { log.push_back(t); };
      TDC* dc = f.frame.BeginPrint(TPrintData(), "Отчёт");
      ASSERT_NE(dc, nullptr);
      if (c.page) {
        dc->StartPage();
        dc->EndPage();
      }
      f.frame.EndPrint(*dc, c.reason);
      EXPECT_EQ(f.status.back(), c.status);
      EXPECT_EQ(f.messages.size(), c.told);
      EXPECT_EQ(log.size(), c.told);
      if (c.told) {
        EXPECT_EQ(log[0], why);
      }
      EXPECT_EQ(f.frame.LastJob(), c.end);
    }
  }
  {
    Frame f;
    f.noPrinter = true;
    EXPECT_EQ(f.frame.BeginPrint(TPrintData(), "Отчёт"), nullptr);
    EXPECT_EQ(f.messages, (std::vector<std::string>{"Can't get DC"}));
  }
  {
    // A printer that refuses pages: whether the report or the frame asked
    // for the page, the failure is told and "Готов." is not shown.
    Frame f;
    f.refuse = true;
    TDC* dc = f.frame.BeginPrint(TPrintData(), "Отчёт");
    ASSERT_NE(dc, nullptr);
    TGoodTextDC wrapper(*dc);
    wrapper.StartPage();
    int y = -2500;
    f.frame.NewPageIfNeeded(wrapper, y, 100);
    wrapper.EndPage();
    f.frame.EndPrint(wrapper);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_NE(f.messages[0].find("Печать не удалась"), std::string::npos);
    EXPECT_NE(f.status.back(), "Готов.");
  }
}

// The parts a job left out: each line once, whoever says it, in the order
// said; a line the part's computation logged itself is not logged again but
// is in the box. With a page they come before "Готов.", without one the
// first is the status text.
TEST(PrintFrame, EveryLineOfTheLeftOutPartsOnce) {
  const std::string one = "Не могу печатать \"Участок - 1\": нет координат точки 9.";
  const std::string two = "Нечего печатать: в объекте нет участков.";
  const std::string logged = "Не могу печатать: Подсчет пикетов на точке стояния 5 невозможен";
  for (bool page : {true, false}) {
    SCOPED_TRACE(page ? "a page printed" : "no page");
    Frame f;
    std::vector<std::string> log;
    f.frame.Log = [&log](const char* t) { log.push_back(t); };
    TDC* dc = f.frame.BeginPrint(TPrintData(), "Отчёт");
    ASSERT_NE(dc, nullptr);
    f.frame.PartRefused(one);
    f.frame.PartRefused(two);
    f.frame.PartRefused(two);  // another part of the same name and reason
    f.frame.PartRefused(one);  // the same part again
    f.frame.PartRefused(logged, true);
    f.frame.PartRefused(logged, true);
    if (page) {
      dc->StartPage();
      dc->EndPage();
    }
    f.frame.EndPrint(*dc, "Нечего печатать.");
    EXPECT_EQ(log, (std::vector<std::string>{one, two}));
    EXPECT_EQ(f.messages, std::vector<std::string>{one + "\n" + two + "\n" + logged});
    EXPECT_EQ(f.status.back(), page ? "Готов." : one);
    EXPECT_EQ(f.frame.LastJob(), page ? TPrintFrame::TJobEnd::Printed : TPrintFrame::TJobEnd::NoPage);
  }
}

// Jobs into a directory: each takes a free name, the status bar and the log
// name it, and the page starts at the corner of the printable area, 5 mm in
// from the paper's edges.
TEST(PrintFrame, FilesAreNamedAndNeverReplaced) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("orvena-names-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  SetPrintTarget(dir.string());
  TPrintFrame frame;
  std::vector<std::string> status, log;
  frame.Status = [&](const char* t) { status.push_back(t); };
  frame.Log = [&](const char* t) { log.push_back(t); };
  auto print = [&](const char* name, const char* text) {
    TDC* job = frame.BeginPrint(TPrintData(), name);
    ASSERT_NE(job, nullptr);
    TGoodTextDC dc(*job);
    dc.StartPage();
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(PrintFontOf(0));
    dc.TextOut(0, 0, text);
    dc.EndPage();
    frame.EndPrint(dc);
  };
  print("Журнал", "Первый");
  print("Журнал", "Второй");
  print("Журнал", "Третий");
  SetPrintTarget("");
  const std::string first = (dir / Cp1251ToUtf8("Журнал.pdf")).string();
  const std::string second = (dir / Cp1251ToUtf8("Журнал (2).pdf")).string();
  const std::string third = (dir / Cp1251ToUtf8("Журнал (3).pdf")).string();
  for (const auto& [file, word] : {std::pair{first, "Первый"}, {second, "Второй"}, {third, "Третий"}})
    EXPECT_NE(orvtest::CommandOutput("pdftotext '" + file + "' -").find(Cp1251ToUtf8(word)), std::string::npos)
        << file;
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], "Отчёт записан в файл " + Utf8ToCp1251(second));
  EXPECT_EQ(status.back(), "Готов. Отчёт записан в файл " + Utf8ToCp1251(third));

  // The word's box and the page's, in points (72 to the inch).
  const std::string box = orvtest::CommandOutput("pdftotext -bbox '" + first + "' -");
  auto attr = [&](const char* tag, const char* name) {
    size_t at = box.find(name, box.find(tag));
    return at == std::string::npos ? -1.0 : std::atof(box.c_str() + at + std::strlen(name) + 2);
  };
  const double mm = 72 / 25.4;
  const double w = attr("<page", "width"), h = attr("<page", "height");
  EXPECT_NEAR(w, 210 * mm, 1);
  EXPECT_NEAR(h, 297 * mm, 1);
  const double left = attr("<word", "xMin"), top = attr("<word", "yMin");
  EXPECT_GE(left, 5 * mm) << box;
  EXPECT_GE(top, 5 * mm) << box;
  EXPECT_LT(left, 6 * mm) << box;
  EXPECT_LE(attr("<word", "xMax"), w - 5 * mm);
  fs::remove_all(dir);
}

namespace {

// A job of one page "План" with `text` on it, into the print target, what
// its frame said kept; End() ends it.
struct OnePageJob {
  TPrintFrame frame;
  std::vector<std::string> status, log;
  std::unique_ptr<TGoodTextDC> dc;
  explicit OnePageJob(const char* text) {
    frame.Status = [this](const char* t) { status.push_back(t); };
    frame.Log = [this](const char* t) { log.push_back(t); };
    TDC* job = frame.BeginPrint(TPrintData(), "План");
    if (!job) return;
    dc = std::make_unique<TGoodTextDC>(*job);
    dc->StartPage();
    dc->SetMapMode(MM_LOMETRIC);
    dc->SelectObject(PrintFontOf(0));
    dc->TextOut(250, -100, text);
    dc->EndPage();
  }
  void End() { frame.EndPrint(*dc); }
};

}  // namespace

// A name chosen as a job's first page began is the file's at its end only
// while nothing has it: another program's file or another job's that took it
// meanwhile stays as it is, and so does a link under it that leads nowhere;
// the job takes the next free name, and its line says why when the name it
// was to have was taken while it ran.
TEST(PrintFrame, AJobNeverReplacesWhatHasItsName) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("orvena-taken-" + std::to_string(::getpid()));
  const std::string plan = (dir / Cp1251ToUtf8("План.pdf")).string();
  const std::string next = (dir / Cp1251ToUtf8("План (2).pdf")).string();
  auto text = [](const std::string& file) { return orvtest::CommandOutput("pdftotext '" + file + "' -"); };
  enum class Meanwhile { OtherFile, OtherJob, NothingButALink };
  for (Meanwhile what : {Meanwhile::OtherFile, Meanwhile::OtherJob, Meanwhile::NothingButALink}) {
    SCOPED_TRACE(int(what));
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetPrintTarget(dir.string());
    if (what == Meanwhile::NothingButALink) fs::create_symlink("nowhere.pdf", plan);
    OnePageJob first("Первый");
    ASSERT_TRUE(first.dc);
    if (what == Meanwhile::OtherFile) std::ofstream(plan) << "mine";
    if (what == Meanwhile::OtherJob) {
      OnePageJob second("Второй");
      ASSERT_TRUE(second.dc);
      second.End();
    }
    first.End();
    SetPrintTarget("");
    EXPECT_NE(text(next).find(Cp1251ToUtf8("Первый")), std::string::npos);
    std::string said = "Готов. Отчёт записан в файл " + Utf8ToCp1251(next);
    switch (what) {
      case Meanwhile::OtherFile: {
        std::ifstream in(plan);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}).substr(0, 8), "mine");
        break;
      }
      case Meanwhile::OtherJob: EXPECT_NE(text(plan).find(Cp1251ToUtf8("Второй")), std::string::npos); break;
      case Meanwhile::NothingButALink:
        EXPECT_TRUE(fs::is_symlink(plan));
        EXPECT_EQ(fs::read_symlink(plan), "nowhere.pdf");
        EXPECT_FALSE(fs::exists(dir / "nowhere.pdf"));
        break;
    }
    // The log says it whole; the status bar's one line names the name only.
    std::string logged = said;
    if (what != Meanwhile::NothingButALink) {
      logged += ": файл " + Utf8ToCp1251(plan) + " появился, пока шла печать, и не тронут";
      said += ": имя План.pdf было занято";
    }
    ASSERT_FALSE(first.status.empty());
    EXPECT_EQ(first.status.back(), said);
    ASSERT_FALSE(first.log.empty());
    EXPECT_EQ("Готов. " + first.log.front(), logged);
    EXPECT_TRUE(LeftNewFiles(plan).empty());
  }
  fs::remove_all(dir);
}

// Another program puts its entry under the name a job chose at the very
// instant the finished file is to take it, after the name was found free:
// it stays, whatever it is, and the job takes the next free name and says
// why, on a file system of each way of taking a name.
TEST(PrintFrame, AJobTakesNoNameTakenAtTheInstantOfTaking) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("orvena-instant-" + std::to_string(::getpid()));
  const std::string plan = (dir / Cp1251ToUtf8("План.pdf")).string();
  const std::string next = (dir / Cp1251ToUtf8("План (2).pdf")).string();
  const std::string users = (dir / "users.txt").string();
  for (const orvtest::Taking taking : orvtest::Takings)
    for (const orvtest::Planted kind : orvtest::Plants) {
      SCOPED_TRACE(testing::Message() << "taking " << int(taking) << ", planted " << int(kind));
      fs::remove_all(dir);
      fs::create_directories(dir);
      SetPrintTarget(dir.string());
      OnePageJob job("Первый");
      ASSERT_TRUE(job.dc);
      std::vector<std::string> instants;
      {
        const orvtest::RacedNames race(taking, [&](const std::string& name) {
          instants.push_back(name);
          if (name == plan) orvtest::Plant(kind, plan, users);
        });
        job.End();
      }
      SetPrintTarget("");
      EXPECT_EQ(instants, (std::vector<std::string>{plan, next}));
      EXPECT_TRUE(orvtest::StaysPlanted(kind, plan, users));
      EXPECT_NE(orvtest::CommandOutput("pdftotext '" + next + "' -").find(Cp1251ToUtf8("Первый")), std::string::npos);
      ASSERT_FALSE(job.status.empty());
      EXPECT_EQ(job.status.back(), "Готов. Отчёт записан в файл " + Utf8ToCp1251(next) + ": имя План.pdf было занято");
      ASSERT_FALSE(job.log.empty());
      EXPECT_EQ(job.log.front(), "Отчёт записан в файл " + Utf8ToCp1251(next) + ": файл " + Utf8ToCp1251(plan) +
                                 " появился, пока шла печать, и не тронут");
      EXPECT_TRUE(LeftNewFiles(plan).empty());
      EXPECT_TRUE(LeftNewFiles(next).empty());
    }
  fs::remove_all(dir);
}

// A job into a file that cannot be written whole: in a path through a file,
// and past the file-size limit (the program ignores SIGXFSZ). Nothing stays
// under the file's name or beside it, and the frame says why with the file
// and the system's reason in a message, the status bar and the log, never
// that the report was written.
TEST(PrintFrame, AFileThatCannotBeWrittenIsSaidAndLeftNoPart) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("orvena-unwritten-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "file") << "x";
  struct Case {
    fs::path file;
    rlim_t limit;
    const char* reason;
  };
  for (const Case& c : {Case{dir / "file" / "report.pdf", RLIM_INFINITY, "часть пути не является папкой"},
                        Case{dir / "report.pdf", 8192, "превышен предел размера файла, заданный для процесса программы (8192 байта)"}}) {
    SCOPED_TRACE(c.reason);
    TPrintFrame frame;
    std::vector<std::string> status, messages, log;
    frame.Status = [&](const char* t) { status.push_back(t); };
    frame.Message = [&](const char* t) { messages.push_back(t); };
    frame.Log = [&](const char* t) { log.push_back(t); };
    SetPrintTarget(dir.string(), c.file.string());
    {
      orvtest::FileSizeLimit limit(c.limit);
      TDC* job = frame.BeginPrint(TPrintData(), "Отчёт");
      ASSERT_NE(job, nullptr);
      TGoodTextDC dc(*job);
      for (int page = 0; page < 20; ++page) {
        dc.StartPage();
        dc.SetMapMode(MM_LOMETRIC);
        dc.SelectObject(PrintFontOf(0));
        for (int line = 0; line < 40; ++line) {
          const std::string text = "Страница " + std::to_string(page) + ", строка " + std::to_string(line);
          dc.TextOut(250, -100 - 50 * line, text.c_str());
        }
        dc.EndPage();
      }
      frame.EndPrint(dc);
    }
    SetPrintTarget("");
    const std::string line = "Не удалось записать отчёт в файл " + Utf8ToCp1251(c.file.string()) + ": " + c.reason;
    EXPECT_EQ(messages, (std::vector<std::string>{line}));
    EXPECT_EQ(log, (std::vector<std::string>{line}));
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back(), line);
    for (const std::string& s : status) EXPECT_EQ(s.find("записан"), std::string::npos) << Cp1251ToUtf8(s);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{"file"}));
  }
  fs::remove_all(dir);
}

TEST(PrintFrame, OnePageToPdf) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("orvena-frame-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  SetPrintTarget(dir.string(), (dir / "report.pdf").string());
  // A job killed before its file took its name left it beside; it stays,
  // and is named once; a file of the user's under the name earlier versions
  // gave stays.
  std::ofstream(dir / "report.pdf.tmp") << "mine";
  std::string killedName;
  {
    TNewFile killed((dir / "report.pdf").string());
    ASSERT_TRUE(killed.Write("%PDF-1.4"));
    killed.Abandon();
    killedName = killed.Name();
  }
  ASSERT_EQ(LeftNewFiles((dir / "report.pdf").string()).size(), 1u);
  CopyField(WorkInfo.OrderCode, "Заказ 77");
  CopyField(WorkInfo.Operator, "Иванов И.И.");
  CopyField(WorkInfo.Checker, "Сидоров С.С.");

  // The job comes an hour after the killed one.
  const orvtest::LaterClock later;
  TPrintFrame frame;
  std::vector<std::string> log;
  frame.Log = [&log](const char* line) { log.push_back(line); };
  TDC* job = frame.BeginPrint(TPrintData(), "Каталог координат");
  ASSERT_NE(job, nullptr);
  {
    TGoodTextDC dc(*job);
    dc.StartPage();
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(PrintFontOf(0));
    dc.SelectObject(TPen(TColor(0, 0, 0), 3));
    frame.PrintPageHeader(dc, 1);
    int y = -100;
    dc.SelectObject(PrintFontOf(1));
    dc.TextOut(250, y, "Каталог координат пунктов");
    dc.SelectObject(PrintFontOf(0));
    y -= 100;
    TTablePrint table;
    table.AddColumn("Номер\r\nпункта", 300, 4).Cells = {"101", "102"};
    table.AddColumn("X, м", 400, 1).Cells = {"1000.00", "1010.50"};
    table.AddColumn("Y, м", 400, 1).Cells = {"500.00", "520.25"};
    table.Print(dc, y, 0);
    y -= 60;
    frame.PrintSignatures(dc, y);
    dc.EndPage();
    frame.EndPrint(dc);
  }
  SetPrintTarget("");
  ASSERT_TRUE(fs::exists(dir / "report.pdf"));
  EXPECT_EQ(LeftNewFiles((dir / "report.pdf").string()), std::vector<std::string>{killedName});
  std::ifstream killedFile(killedName);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(killedFile), {}), "%PDF-1.4");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].rfind("Внимание! Рядом с файлом " + Utf8ToCp1251((dir / "report.pdf").string()) + " лежит файл " +
                             Utf8ToCp1251(fs::path(killedName).filename().string()) + " (8 байт, изменён ",
                         0),
            0u)
      << log[1];
  EXPECT_TRUE(fs::exists(dir / "report.pdf.tmp"));
  std::string text = orvtest::CommandOutput("pdftotext -layout '" + (dir / "report.pdf").string() + "' -");
  for (const char* want : {"Заказ 77", "Для служебного пользования", "Каталог координат пунктов", "Номер",
                           "пункта", "X, м", "1010.50", "Оператор :", "Иванов И.И.", "Проверил :",
                           "Сидоров С.С.", "Дата :"})
    EXPECT_NE(text.find(Cp1251ToUtf8(want)), std::string::npos) << Cp1251ToUtf8(want) << "\n" << text;
  if (!getenv("KEEPPDF")) fs::remove_all(dir);
}
