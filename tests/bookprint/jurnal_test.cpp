// The field book's sheets and its print command.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "commandoutput.h"
#include "angle.h"
#include "bookprint.h"
#include "codepage.h"
#include "printframe.h"
#include "sample_work.h"
#include "fixedpage.h"
#include "fixture.h"
#include "jurnalprint.h"
#include "jurnalwnd.h"
#include "orvresources.h"
#include "qtfixture.h"
#include "scripted.h"
#include "workinfo.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

class LayerEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    orvtest::EnsureQtApplication();
    InstallWindowLayer();
    RegisterProgramResources();
  }
};
// The initializer registers the environment before main, so its SetUp runs once ahead of the
// tests. Google Test takes ownership of the object; it must not be deleted here.
const auto* env = ::testing::AddGlobalTestEnvironment(new LayerEnv);

// A field book with its window (not shown).
struct Journal : Book {
  // Must be declared before the window, which is built on it. The destructor deletes the window
  // first, while the client and the book are still alive.
  TMDIClient mdi;
  TJurnalWindow* window = new TJurnalWindow(mdi, nullptr, book);
  ~Journal() { delete window; }
};

// Keeps only the calls that put text on the page. A DrawText with DT_CALCRECT just measures, and
// the sheets measure before drawing, so counting those would report texts twice. Args holds left,
// top, right, bottom and the flags.
std::vector<TDrawCall> Drawn(const TFixedPage& page) {
  std::vector<TDrawCall> r;
  for (const auto& c : page.CallsOf("DrawText"))
    if (!(c.Args[4] & DT_CALCRECT)) r.push_back(c);
  return r;
}

// Returns the first drawn text equal to the given one, or null. The pointer leads into a static
// list that the next call replaces, so read what you need from it before calling again.
const TDrawCall* DrawnText(const TFixedPage& page, const std::string& text) {
  static std::vector<TDrawCall> keep;
  keep = Drawn(page);
  for (const auto& c : keep)
    if (c.Text == text) return &c;
  return nullptr;
}

}  // namespace

TEST(TitleSheet, AWrappedFirmMovesTheBlocksButNotThePlace) {
  // Characters 100 units wide: 16 to a line of the band 250..1850.
  auto tops = [](const char* firm) {
    // WorkInfo is global: it is filled before the sheet is printed and emptied at the end of the
    // test, so that the firm does not reach other tests.
    CopyField(WorkInfo.Firm, firm);
    Journal j;
    TFixedPage page;
    page.CharWidth = 100;
    j.window->PrintControlTitle(page);
    EXPECT_EQ(page.Count("StartPage"), 1);
    EXPECT_EQ(page.Count("EndPage"), 1);
    EXPECT_NE(DrawnText(page, "Ведомость вычисления координат\r\n планового обоснования"), nullptr);
    auto place = DrawnText(page, "Санкт-Петербург");
    // Copied out now because the next DrawnText call invalidates the pointer.
    int placeTop = place ? place->Args[1] : 0;
    auto label = DrawnText(page, "Заказчик :");
    return std::make_pair(label ? label->Args[1] : 0, placeTop);
  };
  auto one = tops("Фирма");
  auto two = tops("Землемерная фирма Восток");  // 24 characters: two lines
  // The y axis falls down the page, so 40 less is one line lower. 24 characters at 100 units make
  // 2400, more than the 1600 of the band, hence the second line.
  EXPECT_EQ(two.first, one.first - 40);
  EXPECT_EQ(one.second, -2000);
  EXPECT_EQ(two.second, -2000);
  WorkInfo.Firm[0] = 0;
}

// A field surveyor's name as long as the field holds: wrapped whole beside
// its label, and the next label below its last line.
TEST(TitleSheet, ALongNameIsWholeAndTheNextLineBelowIt) {
  const std::string name = "Константинопольский Аполлинарий-Евграф Всеволодович";
  CopyField(WorkInfo.FieldWorker, name.c_str());
  Journal j;
  TRecordingDC page;  // measures as a page of 600 dpi does
  page.SetMapMode(MM_LOMETRIC);
  j.window->PrintBoundaryTitle(page);
  // Cleared before the assertions: a failing ASSERT leaves the test at once and would leave the
  // name behind.
  WorkInfo.FieldWorker[0] = 0;
  std::vector<int> value, next, measured;
  for (const auto& c : page.CallsOf("DrawText")) {
    if (c.Text == name && (c.Args[4] & DT_CALCRECT) == 0) value = c.Args;
    if (c.Text == "Вычислил : " && (c.Args[4] & DT_CALCRECT) == 0) next = c.Args;
  }
  // The vectors stay empty if the text was never drawn, so their size is checked before they are
  // indexed.
  ASSERT_EQ(value.size(), 5u);
  ASSERT_EQ(next.size(), 5u);
  EXPECT_EQ(value[2], 1850);
  // The name needs more than one line there, and its rectangle holds them all.
  TRect r(value[0], value[1], 1850, value[1]);
  // Measures the name again in the font and width expected of the sheet. With DT_WORDBREAK the
  // width is kept and the bottom moves down to the last line, so the results depend on this font
  // being selected first.
  page.SelectObject(PrintFontOf(2));
  page.DrawText(name.c_str(), -1, r, DT_CALCRECT | DT_WORDBREAK);
  // Down is negative: a bottom further below the top than one line height means that the name was
  // wrapped.
  EXPECT_LT(r.bottom, value[1] - page.GetTextExtent("Вычислил").cy);
  EXPECT_LE(value[3], r.bottom);
  EXPECT_LE(next[1], r.bottom);  // the next label starts under the name
}

TEST(SchemeSheet, SourcePointMarksAndTheNorthArrow) {
  Journal j;
  j.Point("R", 2000, 2000);
  j.Point("A", 1000, 1000, pkControl);
  j.Point("B", 1000, 1200, pkControl);
  j.Point("C", 1200, 1100, pkControl);
  // Each of the three stations observes R, which lies far outside their triangle, so R should be
  // marked once per station.
  j.Page("A", {{"R", 0, NoValue}, {"B", 1, 200}});
  j.Page("B", {{"R", 0, NoValue}, {"C", 1, 200}});
  j.Page("C", {{"R", 0, NoValue}, {"A", 1, 200}});
  TFixedPage page;
  j.window->PrintNetworkScheme(page);
  int labels = 0;
  for (const auto& t : page.CallsOf("TextOut")) labels += t.Text == "R";
  EXPECT_EQ(labels, 3);  // one direction mark from each station
  ASSERT_EQ(page.stretched.size(), 1u);
  EXPECT_EQ(page.stretched[0], TRect(100, -150, 200, -550));
  EXPECT_NE(DrawnText(page, "Схема планового обоснования"), nullptr);
  EXPECT_EQ(page.Count("StartPage"), 1);
}

TEST(SchemeSheet, LoneStationCannotBeLaidOut) {
  Journal j;
  j.Point("A", 1000, 1000, pkControl);
  j.Point("P", 1010, 1000, pkCoordinated);
  j.Page("A", {{"P", 0, 10}});
  ScriptedAnswerer user;
  // The answer is queued before printing, since the message box comes up inside the print call.
  user.Answer(ModalKind::MessageBox, IDOK);
  TFixedPage page;
  j.window->PrintNetworkScheme(page);
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].text, "Can't build a theme !!!");
  EXPECT_EQ(user.Asked()[0].caption, "Orvena");
  // The page is closed even though the scheme could not be drawn.
  EXPECT_EQ(page.Count("EndPage"), 1);
}

TEST(SourcePointsSheet, ColumnsBottomAndTheAngleFormat) {
  Journal j;
  j.Point("R1", 1000, 1000);
  // R1 and R2 differ only in X, by 100, so the row between them shows a distance of 100.000 and a
  // direction of zero.
  j.Point("R2", 1100, 1000);
  j.Point("K", 1050, 1050, pkControl);
  j.Page("R1", {{"K", 0, 70}, {"R2", 1, 100}});
  // Sets the mode to 1 and remembers it. The sheet prints its angles in another format, so the
  // check after printing proves that it puts the caller's mode back.
  int saved = TAngle::Mode = 1;
  TFixedPage page;
  j.window->PrintSourcePoints(page);
  EXPECT_EQ(TAngle::Mode, saved);
  std::set<int> edges;
  // A line whose two ends share one x is a vertical rule. The set merges the pieces drawn row by
  // row, leaving seven edges for six columns, 360, 240, 240, 360, 220 and 220 wide.
  for (const auto& l : page.CallsOf("LineTo"))
    if (l.Args[0] == l.Args[2]) edges.insert(l.Args[0]);
  EXPECT_EQ(edges, (std::set<int>{250, 610, 850, 1090, 1450, 1670, 1890}));
  std::vector<std::string> texts;
  for (const auto& c : Drawn(page)) texts.push_back(c.Text);
  EXPECT_TRUE(std::count(texts.begin(), texts.end(), "R2") == 2);  // its own row and R1's target
  // K is a control point, so it appears neither as a row nor as a target of R1, although R1
  // observes it.
  EXPECT_TRUE(std::count(texts.begin(), texts.end(), "K") == 0);
  EXPECT_TRUE(std::count(texts.begin(), texts.end(), "100.000") == 1);
  // The direction R1 to R2 in degrees, minutes and seconds (radians would
  // show "0.000000").
  EXPECT_TRUE(std::count(texts.begin(), texts.end(), "0.0000") == 1);
  EXPECT_FALSE(page.CallsOf("TextOut").empty());  // the signatures
}

TEST(FieldBookPrint, SheetsInOrderAndDeselectedItemsLeftOut) {
  Journal j;
  for (int k = 0; k < 4; ++k) j.Point(("H" + std::to_string(k)).c_str(), 1000 + 100.0 * k, 500);
  // P and Q are not in the base; they are the pickets that give stations H1 and H2 a polar
  // statement to print.
  j.Page("H1", {{"H0", Pi, 100}, {"H2", 0, 100}, {"P", 1, 10}});
  j.Page("H2", {{"H1", Pi, 100}, {"H3", 0, 100}, {"Q", 1, 10}});
  // Two equal traverses differ only in their number, which shows which of them was printed.
  j.Hod({"H0", "H1", "H2", "H3"});
  j.Hod({"H0", "H1", "H2", "H3"});

  TFixedPage* page = nullptr;
  std::unique_ptr<TFixedPage> owned;
  int ended = 0;
  // The hooks are static and capture locals by reference, so they must be reset before the test
  // returns. The page is owned here to stay readable after printing; a second job replaces it with
  // a fresh one.
  TBookPrintJob::Begin = [&](TOvMDIClient*, const char* name) -> TDC* {
    owned = std::make_unique<TFixedPage>();
    page = owned.get();
    EXPECT_STREQ(name, "Журнал");
    return page;
  };
  TBookPrintJob::End = [&](TOvMDIClient*, TDC&, const char*) { ++ended; };

  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    EXPECT_EQ(d->GetResId(), 10018);
    auto* hods = d->ControlAs<TListBox>(6501);
    auto* stations = d->ControlAs<TListBox>(6502);
    EXPECT_EQ(hods->GetCount(), 2);
    EXPECT_EQ(stations->GetString(1), "Точка стояния - H2");
    // Drops traverse 1 and station H2, the second in its list, so traverse 2 and station H1 must
    // remain.
    hods->SetSel(0, false);
    stations->SetSel(1, false);
    return IDOK;
  });
  j.window->CmPrint();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ended, 1);
  std::vector<std::string> order;
  // Collects the known headings in the order they were drawn. Traverse 1 is among them so that
  // printing it by mistake would show up as a sixth entry.
  for (const auto& c : Drawn(*page)) {
    for (const char* mark : {"Ведомость вычисления координат\r\n планового обоснования",
                             "Схема планового обоснования", "Теодолитный ход № 1 от точки H1 до точки H2",
                             "Теодолитный ход № 2 от точки H1 до точки H2", "Ведомость координат исходных пунктов"})
      if (c.Text == mark) order.push_back(mark);
    // Finding the text at position 0 is a prefix test. The heading is cut to 60 characters, as is
    // the expected one below.
    if (c.Text.rfind("Вычисление координат полярным", 0) == 0) order.push_back(c.Text.substr(0, 60));
  }
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order[0], "Ведомость вычисления координат\r\n планового обоснования");
  EXPECT_EQ(order[1], "Схема планового обоснования");
  EXPECT_EQ(order[2], "Теодолитный ход № 2 от точки H1 до точки H2");
  EXPECT_EQ(order[3], StationHeading("H1", "H0").substr(0, 60));
  EXPECT_EQ(order[4], "Ведомость координат исходных пунктов");

  // Cancel: the job is opened and closed with nothing in it.
  user.Answer(ModalKind::Dialog, IDCANCEL);
  j.window->CmPrint();
  EXPECT_EQ(ended, 2);
  // This is the page of the second job, so the sheets of the first do not count.
  EXPECT_EQ(page->Count("StartPage"), 0);
  TBookPrintJob::Begin = nullptr;
  TBookPrintJob::End = nullptr;
}

TEST(FieldBookPrint, TheSampleWorkToPdf) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("orvena-book-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  SetPrintTarget(dir.string(), (dir / "book.pdf").string());
  Journal j;
  BuildSampleWork(j.base, j.book);
  TPrintFrame frame;
  // Here the job goes through a real print frame into the PDF, not onto a recorded page.
  TBookPrintJob::Begin = [&](TOvMDIClient*, const char* name) { return frame.BeginPrint(TPrintData(), name); };
  TBookPrintJob::End = [&](TOvMDIClient*, TDC& dc, const char* noPage) { frame.EndPrint(dc, noPage); };
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, IDOK);
  j.window->CmPrint();
  // The hooks refer to the local frame and the print target is global, so both are reset before
  // the first ASSERT can leave the test.
  TBookPrintJob::Begin = nullptr;
  TBookPrintJob::End = nullptr;
  SetPrintTarget("");
  ASSERT_TRUE(fs::exists(dir / "book.pdf"));
  // The final dash sends the text to standard output. It comes as UTF-8, so the expected Cp1251
  // strings are converted before the search.
  const std::string text = orvtest::CommandOutput("pdftotext -layout '" + (dir / "book.pdf").string() + "' -");
  for (const char* want : {"Ведомость вычисления координат", "Санкт-Петербург", "Схема планового обоснования",
                           "Теодолитный ход № 1 от точки", "Количество углов", "Вычисление координат полярным",
                           "Ведомость координат исходных пунктов", "Проверил :"})
    EXPECT_NE(text.find(Cp1251ToUtf8(want)), std::string::npos) << Cp1251ToUtf8(want);
  fs::remove_all(dir);
}
