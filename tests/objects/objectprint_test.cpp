// The land object's prints on a recorded page with fixed letter metrics: the
// header block and title page, the documents' reports, the act of handing
// the boundary marks over, the object print command with its dialog, and a
// whole object printed to PDF and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "commandoutput.h"
#include "codepage.h"
#include "config.h"
#include "datatable.h"
#include "fixedpage.h"
#include "landobject.h"
#include "objectjob.h"
#include "objectprint.h"
#include "orvresources.h"
#include "ovdialogs.h"
#include "printframe.h"
#include "qtfixture.h"
#include "scripted.h"
#include "tdate.h"
#include "workinfo.h"

namespace {

struct Host : TObjectHost {
  TDataTable base;
  TPhisicalRegister natural;
  TUridicalRegister legal;
  std::string dir;
  TDataTable* Base() override { return &base; }
  std::string ClassifierDir() override { return dir; }
  TPhisicalRegister* PhisicalSubjects() override { return &natural; }
  TUridicalRegister* UridicalSubjects() override { return &legal; }
  int Natural(const char* shortName, const char* fullName) {
    auto* p = new TPhisicalSubject;
    CopyField(p->ShortName, shortName);
    CopyField(p->FullName, fullName);
    natural.Add(p);
    return natural.Count() - 1;
  }
  int Legal(const char* shortName, const char* fullName) {
    auto* p = new TUridicalSubject;
    CopyField(p->ShortName, shortName);
    CopyField(p->FullName, fullName);
    legal.Add(p);
    return legal.Count() - 1;
  }
};

struct Fixture : ::testing::Test {
  std::filesystem::path qlf = std::filesystem::temp_directory_path() / ("orvobjprint_" + std::to_string(::getpid()));
  Host host;
  TPrintFrame frame;
  TFixedPage page;
  // What a job said and printed.
  struct Recorded {
    std::vector<std::string> boxes, logged, status;
    TFixedPage* printer = nullptr;
  };
  TDC* BeginRecorded(Recorded& r) {
    frame.Message = [&r](const char* t) { r.boxes.push_back(t); };
    frame.Log = [&r](const char* t) { r.logged.push_back(t); };
    frame.Status = [&r](const char* t) { r.status.push_back(t); };
    frame.MakePrinter = [&r](const TPrintData&) -> std::unique_ptr<TDC> {
      auto p = std::make_unique<TFixedPage>();
      r.printer = p.get();
      return p;
    };
    return frame.BeginPrint(TPrintData(), "Объект");
  }
  // The job ends having said `said`, each line in the log and all of them in
  // one box, and "Готов." where it printed.
  void EndSaying(Recorded& r, TDC& job, const std::string& why, bool printed, const std::vector<std::string>& said) {
    frame.EndPrint(job, why.c_str());
    EXPECT_EQ(frame.LastJob(), printed ? TPrintFrame::TJobEnd::Printed : TPrintFrame::TJobEnd::NoPage);
    EXPECT_EQ(r.logged, said);
    std::string box;
    for (const std::string& line : said) box += (box.empty() ? "" : "\n") + line;
    EXPECT_EQ(r.boxes, std::vector<std::string>{box});
    ASSERT_FALSE(r.status.empty());
    EXPECT_EQ(r.status.back(), printed ? std::string("Готов.") : said.front());
  }
  void SetUp() override {
    PrintToday = [] { return TDate(14, 12, 2024); };
    CopyField(WorkInfo.Firm, "Геоплан");
    CopyField(WorkInfo.Administrator, "Петров");
    std::filesystem::create_directories(qlf);
    for (const char* name : {"qlf_04.qlf", "qlf_05.qlf", "qlf_06.qlf", "qlf_07.qlf", "qlf_09.qlf", "qlf_09_.qlf", "qlf_10.qlf"})
      std::ofstream(qlf / name, std::ios::binary) << "4#Весь участок#0\r\n5#Под зданиями#0\r\n8##0\r\n";
    host.dir = qlf.string() + "/";
  }
  void TearDown() override {
    PrintToday = [] { return TDate(); };
    std::filesystem::remove_all(qlf);
  }
};

std::vector<std::string> Texts(const TRecordingDC& dc) {
  std::vector<std::string> r;
  for (const auto& c : dc.Calls())
    if ((c.Op == "TextOut" || c.Op == "DrawText") && !(c.Args.size() > 4 && (c.Args[4] & DT_CALCRECT)))
      r.push_back(c.Text);
  return r;
}

bool Has(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

int Count(const TRecordingDC& dc, const char* op) {
  return int(std::count_if(dc.Calls().begin(), dc.Calls().end(), [&](const TDrawCall& c) { return c.Op == op; }));
}

// Where a text was written with TextOut: {x, y}, or {-1, 0}.
// Where a text was written (a drawn block: its rectangle's top-left).
std::pair<int, int> At(const TRecordingDC& dc, const std::string& t) {
  for (const auto& c : dc.Calls())
    if ((c.Op == "TextOut" || (c.Op == "DrawText" && !(c.Args[4] & DT_CALCRECT))) && c.Text == t)
      return {c.Args[0], c.Args[1]};
  return {-1, 0};
}

TEST_F(Fixture, HeaderBlockAndTitlePage) {
  TObject none(nullptr, 0, lkNone, -1, 0, &host);
  int y = -300;
  EXPECT_EQ(none.PrintHeader(page, y), 1);
  // Three lines of 1.1 letter heights; the second label stands alone, centred.
  EXPECT_EQ(y, -300 - 3 * 44);
  const std::string label = "Объект : ";
  EXPECT_EQ(At(page, label), std::make_pair(250 + (1600 - 20 * int(label.size())) / 2, -344));
  EXPECT_EQ(Count(page, "StartPage"), 0);

  page.Clear();
  none.PrintTitle(page);
  auto texts = Texts(page);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "2024 г.");
  EXPECT_TRUE(Has(texts, ""));  // the land user's line
  EXPECT_EQ(Count(page, "StartPage"), 1);
  EXPECT_EQ(Count(page, "EndPage"), 1);

  TObject person(nullptr, 1, lkPhisical, host.Natural("Иванов И.И.", "Иванов Иван Иванович"), 0, &host);
  page.Clear();
  y = -300;
  person.PrintHeader(page, y);
  EXPECT_NE(At(page, "Заказчик : ").first, -1);
  EXPECT_NE(At(page, "Иванов И.И.").first, -1);
  page.Clear();
  person.PrintTitle(page);
  EXPECT_TRUE(Has(Texts(page), "Иванов Иван Иванович"));
}

TEST_F(Fixture, DocumentReportsCellsTotalsAndEmptyDocuments) {
  TObject o(nullptr, 0, lkNone, -1, 0, &host);
  o.AreaDescription->Codes = {5, 6, 4, 8};
  o.AreaDescription->Areas = {31, 69.25, 100.25, 7};
  EXPECT_EQ(o.AreaDescription->Print(frame, page), 1);
  auto texts = Texts(page);
  for (const char* want : {"Ведомость площадей", "Производитель работ : ", "31", "69", "100", "Под зданиями",
                           "Не найдено", "Весь участок"})
    EXPECT_TRUE(Has(texts, want)) << want;
  EXPECT_FALSE(Has(texts, "Итого"));
  // Only the key the classifier lacks is not found; key 8 has an empty text.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Не найдено"), 1);
  EXPECT_EQ(Count(page, "StartPage"), 1);
  EXPECT_EQ(Count(page, "EndPage"), 1);

  // The lands by kind total the whole square metres their rows show.
  const struct {
    std::vector<double> areas;
    std::vector<std::string> rows;
    std::string total;
  } lands[] = {{{100.4, 200.4}, {"100", "200"}, "300"},
               {{200.5, 100.4999999, 0.5, 1000.5, 0.4999999}, {"201", "101", "1", "1001"}, "1305"},
               {{0.5, 0.5, 0.5, 4575.5}, {"1", "4576"}, "4579"}};
  for (const auto& l : lands) {
    SCOPED_TRACE(l.total);
    page.Clear();
    o.AreaByType->Codes.assign(l.areas.size(), 7);
    o.AreaByType->Codes[0] = -1;
    o.AreaByType->Areas = l.areas;
    o.AreaByType->Print(frame, page);
    texts = Texts(page);
    for (const std::string& want : l.rows) EXPECT_TRUE(Has(texts, want)) << want;
    for (const char* want : {"Экспликация земель по видам", "-1", "Не найдено", "Итого"})
      EXPECT_TRUE(Has(texts, want)) << want;
    const auto total = std::find(texts.begin(), texts.end(), "Итого");
    ASSERT_NE(total, texts.end());
    EXPECT_EQ(std::find(total, texts.end(), l.total) - total, 1);  // the total's cell follows its label
  }

  // A document without rows prints no page.
  page.Clear();
  o.DocumentList->Codes.clear();
  EXPECT_EQ(o.DocumentList->Print(frame, page), 0);
  EXPECT_EQ(Count(page, "StartPage"), 0);
}

// A row as a new one is made (no key, no area, no mark's number) is no row to
// a report: each report of a document with such rows among its own prints
// what it prints without them, numbered and totalled alike; a row with any
// one field filled prints.
TEST_F(Fixture, EmptyRowsAreNoRowsToTheReports) {
  TObject with(nullptr, 0, lkNone, -1, 0, &host), without(nullptr, 0, lkNone, -1, 0, &host);
  for (TObject* o : {&with, &without}) {
    o->AreaDescription->Codes = {5, -1};  // a key without an area, an area without a key
    o->AreaDescription->Areas = {0, 12};
    o->AreaByType->Codes = {-1, 8};
    o->AreaByType->Areas = {7.4, 0};
    o->DocumentList->Codes = {4, 9};
    o->MZDescription->Names = {"", "12"};  // a kind without a number, a number without a kind
    o->MZDescription->Codes = {5, -1};
  }
  for (TObjectDocument* d : std::initializer_list<TObjectDocument*>{with.AreaDescription, with.AreaByType,
                                                                     with.DocumentList, with.MZDescription})
    for (int row : {0, 2, 4}) d->InsertRow(row);
  const struct {
    const char* name;
    std::function<int(TObject&)> print;
  } reports[] = {
      {"statement", [&](TObject& o) { return o.AreaDescription->Print(frame, page); }},
      {"lands by kind", [&](TObject& o) { return o.AreaByType->Print(frame, page); }},
      {"inventory", [&](TObject& o) { return o.DocumentList->Print(frame, page); }},
      {"marks", [&](TObject& o) { return o.MZDescription->PrintDescription(frame, page); }},
  };
  for (const auto& r : reports) {
    SCOPED_TRACE(r.name);
    page.Clear();
    EXPECT_EQ(r.print(without), 1);
    const std::vector<std::string> want = Texts(page);
    EXPECT_EQ(std::count(want.begin(), want.end(), "Не найдено"), 1);
    page.Clear();
    EXPECT_EQ(r.print(with), 1);
    EXPECT_EQ(Texts(page), want);
  }
  // Saved, every row is kept.
  EXPECT_EQ(with.AreaByType->RowCount(), 5);
  EXPECT_EQ(with.MZDescription->Names, (std::vector<std::string>{"", "", "", "12", ""}));
}

TEST_F(Fixture, LongInventoryAndDescriptionContinueUnderTheirTitles) {
  TObject o(nullptr, 0, lkNone, -1, 0, &host);
  o.DocumentList->Codes.assign(80, 9);
  o.DocumentList->Print(frame, page);
  EXPECT_GT(Count(page, "StartPage"), 1);
  auto texts = Texts(page);
  EXPECT_GT(std::count(texts.begin(), texts.end(), "Содержание документа"), 1);
  // The inventory runs to x = 1950.
  bool wide = false;
  for (const auto& c : page.Calls())
    if (c.Op == "LineTo" && c.Args[0] == 1950) wide = true;
  EXPECT_TRUE(wide);

  page.Clear();
  o.MZDescription->Names.assign(80, "12");
  o.MZDescription->Codes.assign(80, -1);
  o.MZDescription->PrintDescription(frame, page);
  texts = Texts(page);
  EXPECT_TRUE(Has(texts, "Описание межевых знаков"));
  EXPECT_TRUE(Has(texts, "Описание межевых знаков (продолжение)"));
}

TEST_F(Fixture, MarkActParagraphsClosingLinesAndRefusal) {
  ScriptedAnswerer user;
  TObject o(nullptr, 0, lkUridical, host.Legal("ООО Луч", "Общество Луч"), 0, &host);
  TMZDescription& marks = *o.MZDescription;
  marks.Names = {"1", "", "2"};  // a row left empty is no mark
  marks.Codes = {-1, -1, -1};

  // No land user taking the marks: the message and no page.
  user.Answer(ModalKind::MessageBox, IDOK);
  EXPECT_EQ(marks.PrintAkt(page), 0);
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].text,
            "Акт сдачи межевых знаков печататься не будет, не определены землепользователи, или нет межевых знаков!");
  EXPECT_EQ(Count(page, "StartPage"), 0);
  // A land user but only empty rows: no marks, the same message.
  {
    TMZDescription none(nullptr, &o);
    none.Names = {""};
    none.Codes = {-1};
    none.LandUserKind = lkUridical;
    none.LandUserIndex = 0;
    user.Answer(ModalKind::MessageBox, IDOK);
    EXPECT_EQ(none.PrintAkt(page), 0);
    EXPECT_EQ(user.Asked().size(), 2u);
    EXPECT_EQ(Count(page, "StartPage"), 0);
  }

  struct Case {
    int kind, rep;
    std::string taker;
    std::string repName;
  };
  const int legal = host.Legal("ЗАО Дом", "Закрытое общество Дом");
  const int natural = host.Natural("Сидоров С.С.", "Сидоров Семен Семенович");
  for (const Case& c : {Case{lkUridical, lkNone, "а представитель Закрытое общество Дом" + std::string(32, ' ') + "принял", ""},
                        Case{lkPhisical, lkUridical, "а  Сидоров Семен Семенович принял", "ЗАО Дом"},
                        Case{lkUridical, lkPhisical, "а представитель Закрытое общество Дом  Сидоров С.С. принял",
                             "Сидоров С.С."}}) {
    SCOPED_TRACE(c.taker);
    page.Clear();
    marks.LandUserKind = c.kind;
    marks.LandUserIndex = c.kind == lkUridical ? legal : natural;
    marks.RepKind = c.rep;
    marks.RepIndex = c.rep == lkUridical ? legal : c.rep == lkPhisical ? natural : -1;
    EXPECT_EQ(marks.PrintAkt(page), 1);
    const auto texts = Texts(page);
    bool found = false;
    for (const auto& t : texts)
      if (t.find("представитель  Геоплан   Петров  сдал, " + c.taker + " межевые знаки, в количестве 2 штук") !=
          std::string::npos)
        found = true;
    EXPECT_TRUE(found);
    EXPECT_TRUE(Has(texts, "Общество Луч"));  // the object's land user
    EXPECT_TRUE(Has(texts, "1, 2."));
    EXPECT_EQ(At(page, "Акт составлен : "), std::make_pair(250, -2400));
    EXPECT_EQ(At(page, "14.12.2024"), std::make_pair(250 + 20 * 16, -2400));
    EXPECT_EQ(At(page, "Представитель заказчика : "), std::make_pair(250, -2448));
    if (!c.repName.empty()) {
      EXPECT_EQ(At(page, c.repName), std::make_pair(1150, -2448));
    }
    EXPECT_EQ(At(page, "Представитель Геоплан: "), std::make_pair(250, -2592));
    EXPECT_EQ(At(page, "Петров"), std::make_pair(1150, -2592));
  }
}

// Names as long as their fields hold: each wraps within the band under its
// place, and the line after it moves down, so nothing runs off the page or
// over another line.
TEST_F(Fixture, ActClosingNamesOfAnyLengthAreWhole) {
  const std::string admin = "Константинопольский Аполлинарий-Евграф Всеволодович";  // 52 letters
  const std::string rep = "Преображенская-Толстопятова Евдокия Варфоломеевна";  // 49 letters
  CopyField(WorkInfo.Administrator, admin.c_str());
  TObject o(nullptr, 0, lkUridical, host.Legal("ООО Луч", "Общество Луч"), 0, &host);
  TMZDescription& marks = *o.MZDescription;
  marks.Names = {"1"};
  marks.Codes = {-1};
  marks.LandUserKind = lkUridical;
  marks.LandUserIndex = 0;
  marks.RepKind = lkPhisical;
  marks.RepIndex = host.Natural(rep.c_str(), "Полное имя");
  ASSERT_EQ(marks.PrintAkt(page), 1);
  auto block = [&](const std::string& t) {
    for (const auto& c : page.Calls())
      if (c.Op == "DrawText" && !(c.Args[4] & DT_CALCRECT) && c.Text == t) return c.Args;
    return std::vector<int>{};
  };
  const auto repName = block(rep), repLabel = block("Представитель заказчика : ");
  const auto adminName = block(admin), adminLabel = block("Представитель Геоплан: ");
  for (const auto* b : {&repName, &repLabel, &adminName, &adminLabel}) ASSERT_EQ(b->size(), 5u);
  // The names from x 1150 to the band's edge, as many lines as they take.
  for (const auto* b : {&repName, &adminName}) {
    EXPECT_EQ((*b)[0], 1150);
    EXPECT_EQ((*b)[2], 1850);
    EXPECT_LE((*b)[3], (*b)[1] - 2 * page.Height);
  }
  EXPECT_EQ(repName[1], repLabel[1]);
  EXPECT_LE(adminLabel[1], repName[3] - PrintLineStep());
  EXPECT_EQ(adminName[1], adminLabel[1]);
  EXPECT_GT(adminName[3], -2870);  // on the printable area
}

TEST_F(Fixture, MarkListBreaksToNumberedSheetsAndLosesNoMark) {
  TObject o(nullptr, 0, lkUridical, host.Legal("ООО Луч", "Общество Луч"), 0, &host);
  TMZDescription& marks = *o.MZDescription;
  marks.LandUserKind = lkUridical;
  marks.LandUserIndex = 0;
  for (int i = 0; i < 600; ++i) marks.Names.push_back("ДЛИННЫЙ-НОМЕР-" + std::to_string(1000 + i));
  marks.Codes.assign(marks.Names.size(), -1);
  marks.PrintAkt(page);
  const auto texts = Texts(page);
  std::string all;
  int notes2 = 0, notes3 = 0;
  for (const auto& t : texts) {
    if (t.find("(Продолжение см. лист № 2)") != std::string::npos) ++notes2;
    if (t.find("(Продолжение см. лист № 3)") != std::string::npos) ++notes3;
    if (t.find("ДЛИННЫЙ-НОМЕР-") != std::string::npos) all += t;
  }
  EXPECT_EQ(notes2, 1);
  EXPECT_EQ(notes3, 1);
  for (int i : {1000, 1300, 1599}) EXPECT_NE(all.find("ДЛИННЫЙ-НОМЕР-" + std::to_string(i)), std::string::npos) << i;
  EXPECT_NE(all.find("ДЛИННЫЙ-НОМЕР-1599."), std::string::npos);
  // No list text reaches below the closing lines, which stand on the last
  // page only.
  for (const auto& c : page.Calls()) {
    if (c.Op == "DrawText" && c.Text.find("ДЛИННЫЙ-НОМЕР-") != std::string::npos && !(c.Args[4] & DT_CALCRECT)) {
      EXPECT_GT(c.Args[3], -2400);
    }
  }
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Акт составлен : "), 1);
  EXPECT_EQ(Count(page, "StartPage"), Count(page, "EndPage"));
  EXPECT_EQ(Count(page, "StartPage"), 3);
}

// An object with two parcels and two buildings at 12.5 (turning the other
// way) and 20.4 square metres.
struct WholeObject {
  Host& host;
  TObject o;
  explicit WholeObject(Host& h) : host(h), o(nullptr, 0, lkNone, -1, 0, &h) {
    Add("1", 0, 0), Add("2", 0, 12.5), Add("3", 1, 12.5), Add("4", 1, 0);
    Add("5", 10, 0), Add("6", 12, 0), Add("7", 12, 10.2), Add("8", 10, 10.2);
    House({"1", "4", "3", "2"});
    House({"5", "6", "7", "8"});
    Parcel({"1", "2", "7", "6"});
    Parcel({"5", "6", "7", "8"});
  }
  void Add(const char* n, double x, double y) { host.base.AddPoint(n, x, y, pkSource); }
  void House(std::vector<std::string> pts) {
    auto* h = new THouse(nullptr, o.HouseCount, &o, 0);
    h->Points = pts;
    o.Houses.push_back(h);
    ++o.HouseCount;
  }
  void Parcel(std::vector<std::string> pts) {
    auto* c = new TCatalog(nullptr, o.CatalogCount, &o, 0);
    c->Points = pts;
    o.Catalogs.push_back(c);
    ++o.CatalogCount;
  }
};

TEST_F(Fixture, ExplicationsPageTotalsTheChosenBuildings) {
  WholeObject w(host);
  PrintObjectExplications(w.o, frame, page, TObjectPrintDialogXfer(w.o).HouseLines);
  auto texts = Texts(page);
  EXPECT_TRUE(Has(texts, "Экспликация зданий и сооружений"));
  EXPECT_TRUE(Has(texts, "Принадлежность : "));
  EXPECT_TRUE(Has(texts, "Общая площадь под зданиями и сооружениями составляет 33 кв.м."))
      << w.o.Houses[0]->Compute() << w.o.Houses[0]->Area  << " " << host.base.Count;

  page.Clear();
  PrintObjectExplications(w.o, frame, page, TListBoxData());
  texts = Texts(page);
  EXPECT_TRUE(Has(texts, "Общая площадь под зданиями и сооружениями составляет 0 кв.м."));
  // With no explication the total keeps a line of its own below the
  // ownership line.
  const int owner = At(page, "Принадлежность : ").second;
  EXPECT_LE(At(page, "Общая площадь под зданиями и сооружениями составляет 0 кв.м.").second, owner - page.Height);
  EXPECT_TRUE(Has(texts, "Проверил : "));
  EXPECT_EQ(Count(page, "StartPage"), 1);
}

TEST_F(Fixture, AcceptanceActCountsTheFilledMarksOnly) {
  WholeObject w(host);
  ASSERT_TRUE(w.o.MZDescription->Names.empty());  // a new object's documents hold no rows
  const struct {
    std::vector<std::string> names;
    const char* line;
  } cases[] = {{{}, "         - межевые знаки 0 шт."},
               {{""}, "         - межевые знаки 0 шт."},
               {{"", "7", "", "8"}, "         - межевые знаки 2 шт."}};
  for (const auto& c : cases) {
    page.Clear();
    w.o.MZDescription->Names = c.names;
    w.o.MZDescription->Codes.assign(c.names.size(), -1);
    TObjectPrintDialogXfer choice(w.o);
    choice.PrintCatalogs = choice.PrintHouses = choice.PrintTitlePage = choice.PrintAreaStatement = 0;
    choice.PrintDocumentList = choice.PrintMarksAkt = choice.PrintMarksDescription = choice.PrintLandsByKind = 0;
    PrintObjectReports(w.o, frame, page, choice, [](void*) { return IDCANCEL; }, 0);
    EXPECT_TRUE(Has(Texts(page), c.line)) << c.line;
  }
}

TEST_F(Fixture, ObjectPrintCommandFollowsTheDialog) {
  RegisterProgramResources();
  WholeObject w(host);
  std::vector<int> parcels;
  // The object's choice: only the parcels, the second of them.
  int asked = 0;
  PrintObject(
      w.o, frame, page,
      [&](void* t) {
        auto* choice = static_cast<TObjectPrintDialogXfer*>(t);
        EXPECT_EQ(choice->CatalogLines.Strings, (std::vector<std::string>{"Участок - 1", "Участок - 2"}));
        EXPECT_EQ(choice->HouseLines.SelIndices, (std::vector<int>{0, 1}));
        EXPECT_EQ(choice->PrintProtocol, 0u);
        *choice = TObjectPrintDialogXfer(w.o);
        choice->PrintTitlePage = choice->PrintHouses = choice->PrintAreaStatement = choice->PrintDocumentList = 0;
        choice->PrintAcceptAkt = choice->PrintMarksAkt = choice->PrintMarksDescription = 0;
        choice->PrintLandsByKind = 0;
        choice->CatalogLines.ResetSelections();
        choice->CatalogLines.Select(1);
        return IDOK;
      },
      [&](void* t) {
        ++asked;
        auto* x = static_cast<TCatalogPrintDialogXfer*>(t);
        *x = TCatalogPrintDialogXfer();
        x->Plan = 0;
        return IDOK;
      },
      [] { return 0; });
  EXPECT_EQ(asked, 1);
  // Cancel prints nothing.
  page.Clear();
  PrintObject(w.o, frame, page, [](void*) { return IDCANCEL; }, [](void*) { return IDOK; }, [] { return 0; });
  EXPECT_EQ(Count(page, "StartPage"), 0);
}

TEST_F(Fixture, DialogTransfersItsChoice) {
  RegisterProgramResources();
  WholeObject w(host);
  TObjectPrintDialogXfer choice(w.o);
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    EXPECT_EQ(r.resId, 10022);
    EXPECT_EQ(r.caption, "Печать объекта");
    auto* d = static_cast<TDialog*>(r.object);
    EXPECT_EQ(d->ControlAs<TCheckBox>(3106)->GetCheck(), uint(BF_UNCHECKED));
    d->ControlAs<TCheckBox>(3102)->SetCheck(BF_UNCHECKED);
    return IDOK;
  });
  TObjectPrintDialog dialog(nullptr);
  dialog.SetTransferBuffer(&choice);
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(choice.PrintHouses, 0u);
  EXPECT_EQ(choice.PrintCatalogs, 1u);
  EXPECT_EQ(choice.CatalogLines.SelIndices, (std::vector<int>{0, 1}));
}

// A part of an object print that cannot compute is said at the job's end,
// each once, whether or not the rest printed; the act without a land user
// says its own reason and nothing more.
TEST_F(Fixture, APartThatCannotPrintIsSaidBesideThePagesThatPrinted) {
  const std::string act =
      "Акт сдачи межевых знаков печататься не будет, не определены землепользователи, или нет межевых знаков!";
  const std::string broken = "Не могу печатать \"Участок - 2\": нет координат точки missing.";
  struct Case {
    const char* name;
    bool goodParcel;  // the first parcel computes
    bool marksAkt;    // the marks act is chosen, with no land user
    bool printed;
    std::vector<std::string> said;  // the log's lines and the one box, in order
  };
  const Case cases[] = {
      {"one parcel prints, the other cannot", true, false, true, {broken}},
      {"neither parcel prints", false, false, false,
       {"Не могу печатать \"Участок - 1\": нет координат точки missing.", broken}},
      {"the act without a land user, nothing else", false, true, false, {act}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WholeObject w(host);
    if (!c.goodParcel) w.o.Catalogs[0]->Points = {"1", "2", "missing"};
    w.o.Catalogs[1]->Points = {"5", "6", "missing"};
    ScriptedAnswerer user;
    Recorded r;
    TDC* job = BeginRecorded(r);
    ASSERT_NE(job, nullptr);
    TObjectPrintDialogXfer choice(w.o);
    choice = TObjectPrintDialogXfer(w.o);
    choice.PrintTitlePage = choice.PrintHouses = choice.PrintAreaStatement = choice.PrintDocumentList = 0;
    choice.PrintAcceptAkt = choice.PrintMarksDescription = choice.PrintLandsByKind = 0;
    choice.PrintCatalogs = c.marksAkt ? 0 : 1;
    choice.PrintMarksAkt = c.marksAkt ? 1 : 0;
    choice.CatalogLines.SelIndices = {0, 1};
    const std::string why = PrintObjectReports(
        w.o, frame, *job, choice,
        [](void* x) {
          auto* xfer = static_cast<TCatalogPrintDialogXfer*>(x);
          xfer->Catalog = 1, xfer->Plan = xfer->Special = xfer->Scheme = 0;
          return IDOK;
        },
        0);
    const int pages = r.printer->Count("StartPage");
    EndSaying(r, *job, why, c.printed, c.said);
    EXPECT_TRUE(user.Asked().empty());
    EXPECT_EQ(pages > 0, c.printed);
  }
}

// Every chosen part that prints nothing is named at the job's end with its
// reason, once, whether or not the rest printed: a new object (no parcels,
// no explications, documents without rows) printed with everything ticked
// prints its title page and names the rest, and so does an object whose
// documents hold one empty row each, as new objects of earlier builds do;
// its parcels and its acceptance act, left out for one reason, are one line.
TEST_F(Fixture, EveryPartLeftOutIsNamedOnceWithItsReason) {
  const std::string noParcels = "Нечего печатать: в объекте нет участков.";
  const std::string act =
      "Акт сдачи межевых знаков печататься не будет, не определены землепользователи, или нет межевых знаков!";
  const std::vector<std::string> everything{noParcels,
                                            "Нечего печатать: в объекте нет экспликаций.",
                                            "Нечего печатать: в документе \"Ведомость площадей\" нет строк.",
                                            "Нечего печатать: в документе \"Опись документов\" нет строк.",
                                            act,
                                            "Нечего печатать: в документе \"Межевые знаки\" нет строк.",
                                            "Нечего печатать: в документе \"Экспликация земель\" нет строк."};
  struct Case {
    const char* name;
    bool everything;  // else only the parcels and the acceptance act
    bool emptyRows;   // each document holds one empty row
    bool printed;
    std::vector<std::string> said;  // the log's lines and the one box, in order
  };
  const Case cases[] = {
      {"everything ticked", true, false, true, everything},
      {"everything ticked, one empty row in each document", true, true, true, everything},
      {"the parcels and the acceptance act", false, false, false, {noParcels}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TObject fresh(nullptr, 0, lkNone, -1, 0, &host);
    if (c.emptyRows)
      for (TObjectDocument* d : std::initializer_list<TObjectDocument*>{fresh.MZDescription, fresh.AreaDescription,
                                                                         fresh.DocumentList, fresh.AreaByType})
        d->InsertRow(0);
    ScriptedAnswerer user;
    Recorded r;
    TDC* job = BeginRecorded(r);
    ASSERT_NE(job, nullptr);
    TObjectPrintDialogXfer choice(fresh);
    if (!c.everything) {
      choice.PrintHouses = choice.PrintTitlePage = choice.PrintAreaStatement = choice.PrintDocumentList = 0;
      choice.PrintMarksAkt = choice.PrintMarksDescription = choice.PrintLandsByKind = 0;
    }
    const std::string why = PrintObjectReports(fresh, frame, *job, choice, [](void*) { return IDOK; }, 0);
    const int pages = r.printer->Count("StartPage");
    EndSaying(r, *job, why, c.printed, c.said);
    EXPECT_TRUE(user.Asked().empty());
    EXPECT_EQ(pages, c.printed ? 1 : 0);
  }
}

TEST_F(Fixture, WholeObjectToPdf) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("orvena-object-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  SetPrintTarget(dir.string(), (dir / "object.pdf").string());
  WholeObject w(host);
  w.o.AreaDescription->Codes = {5};
  w.o.AreaDescription->Areas = {31};
  w.o.DocumentList->Codes = {9};  // a key the classifier lacks
  w.o.MZDescription->Names = {"1"};
  w.o.MZDescription->Codes = {-1};
  w.o.AreaByType->Codes = {-1};
  w.o.AreaByType->Areas = {10};
  // The act, with no land user, is said once at the job's end, beside the
  // pages that printed; the marks document says no "no rows" of its own.
  ScriptedAnswerer user;
  std::vector<std::string> boxes, logged;
  frame.Message = [&](const char* t) { boxes.push_back(t); };
  frame.Log = [&](const char* t) { logged.push_back(t); };
  TDC* job = frame.BeginPrint(TPrintData(), "Объект");
  ASSERT_NE(job, nullptr);
  TObjectPrintDialogXfer choice(w.o);
  choice.PrintCatalogs = choice.PrintAcceptAkt = 0;
  PrintObjectReports(w.o, frame, *job, choice, [](void*) { return IDCANCEL; }, 0);
  frame.EndPrint(*job, "");
  SetPrintTarget("");
  const std::string act =
      "Акт сдачи межевых знаков печататься не будет, не определены землепользователи, или нет межевых знаков!";
  EXPECT_TRUE(user.Asked().empty());
  EXPECT_EQ(boxes, std::vector<std::string>{act});
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0], act);
  EXPECT_EQ(frame.LastJob(), TPrintFrame::TJobEnd::Printed);
  const std::string text = orvtest::CommandOutput("pdftotext '" + (dir / "object.pdf").string() + "' -");
  size_t at = text.find(Cp1251ToUtf8("Санкт-Петербург"));
  EXPECT_NE(at, std::string::npos) << text;
  for (const char* want : {"Экспликация зданий и сооружений", "Ведомость площадей", "Опись документов",
                           "Описание межевых знаков", "Экспликация земель по видам"}) {
    const size_t next = text.find(Cp1251ToUtf8(want), at == std::string::npos ? 0 : at);
    EXPECT_NE(next, std::string::npos) << Cp1251ToUtf8(want) << "\n" << text;
    at = next;
  }
  if (!getenv("KEEPPDF")) fs::remove_all(dir);
}

}  // namespace
