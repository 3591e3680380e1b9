// The status bar of the sample work, with real keys: a line that tells of an
// event (F9's pickets, a refusal, a cut that only emptied its cell) stands
// until the user moves on (Esc, Ins, an edit, an undo, a redo, a paste), and
// then the window's standing line shows: the building's area, or nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "basicdlg.h"
#include "contour.h"
#include "gdi.h"
#include "contouritems.h"
#include "hod.h"
#include "messages.h"
#include "landobject.h"
#include "page.h"
#include "samplekeys.h"

namespace {

class StatusLines : public SampleKeys {
 protected:
  void Prepare() override { PrepareMainWindow(); }
  THouse& Building() { return *Work().Objects.Items.at(0)->Houses.at(0); }
  TPage& Station(const char* name) {
    for (TPage* p : Work().Book.Pages)
      if (p->StationName == name) return *p;
    throw std::runtime_error(name);
  }
  std::string Status() { return statusBar->GetText(); }
  void Reopen() {
    user.Answer(ModalKind::MessageBox, IDNO);
    client->RouteCommand(24339);
    ASSERT_FALSE(client->IsWorkOpen());
    Open();
  }
  // `text` typed over cell (col, row), committed by leaving the cell upwards.
  void TypeOver(TTabula& grid, int col, int row, const char* text) {
    grid.SetCurPos(col, row);
    Key(Qt::Key_F2);
    Key(Qt::Key_Home);
    Key(Qt::Key_End, Qt::ShiftModifier);
    Type(text);
    Key(Qt::Key_Up);
  }
  static int LastRow(TTabula& grid) { return grid.GetLineNum() - 1; }
};

// For each window and each kind of line it says of an event, every way of
// moving on brings back the line the window stands on now.
TEST_F(StatusLines, AnEventsLineGivesWayToTheStandingLineWhenTheUserMovesOn) {
  struct Window {
    const char* name;
    std::function<TTabula&()> open;
    // Two texts the name column takes (the second an undo takes back), and
    // one a paste brings.
    const char *first, *second, *pasted;
    std::function<void(TTabula&)> say;
    std::function<std::string()> standing;
    bool redoLeft = true;  // a cut is a change: nothing is left to redo
    // What the window's refill after an import says of its item anew (a
    // traverse computes again), when not its standing line.
    const char* refillSays = nullptr;
  };
  auto f9 = [this](TTabula&) { Key(Qt::Key_F9); };
  auto cutOnly = [this](TTabula& grid) {
    grid.SetCurPos(0, LastRow(grid));
    Key(Qt::Key_Delete, Qt::ShiftModifier);
  };
  auto refused = [this](TTabula& grid) {
    grid.SetCurPos(4, 0);  // Угол1, a source point
    Key(Qt::Key_F2);
    Key(Qt::Key_Home);
    Key(Qt::Key_End, Qt::ShiftModifier);
    Type("6000");
    Key(Qt::Key_Return);
  };
  auto nothing = [] { return std::string(); };
  auto area = [this] {
    EXPECT_EQ(Building().Computed, 1);
    return FormatText("Площадь контура составляет %.2f кв.м.", Building().Area);
  };
  auto station = [this]() -> TTabula& { return GridAt(Station("1"), 0, 0); };
  auto building = [this]() -> TTabula& { return GridAt(Building(), 0, 0); };
  auto traverse = [this]() -> TTabula& { return GridAt(*Work().Book.Hods.at(0), 0, 0); };
  const Window windows[] = {
      {"F9 on a station page", station, "П50", "П51", "П52", f9, nothing},
      {"a cut with no selection", station, "П50", "П51", "П52", cutOnly, nothing, false},
      {"F9's failure on a traverse", traverse, "П50", "П51", "П52", f9, nothing, true,
       "Точка П50 не является точкой системы ходов"},
      {"a building's refusal", building, "К7-3", "К7-4", "К7-5", refused, area},
  };
  const struct {
    const char* name;
    std::function<void(TTabula&, const Window&)> move;
  } moves[] = {
      {"Esc", [this](TTabula&, const Window&) { Key(Qt::Key_Escape); }},
      {"Ins", [this](TTabula& grid, const Window&) {
         grid.SetCurPos(0, LastRow(grid));
         Key(Qt::Key_Insert);
       }},
      {"edit", [this](TTabula& grid, const Window& w) { TypeOver(grid, 0, LastRow(grid) - 1, w.second); }},
      {"undo", [this](TTabula&, const Window&) { Key(Qt::Key_Backspace, Qt::AltModifier); }},
      {"redo", [this](TTabula&, const Window&) { Key(Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier); }},
      {"paste", [this](TTabula& grid, const Window& w) {
         ClipboardSetText(w.pasted);
         grid.SetCurPos(0, LastRow(grid) - 1);
         Key(Qt::Key_Insert, Qt::ShiftModifier);
       }},
      {"import", [this](TTabula&, const Window&) {
         // П50 found where it was not: a traverse that names it no longer
         // fails for that.
         const std::string list = Path("new.nxy");
         FILE* f = std::fopen(list.c_str(), "wb");
         ASSERT_NE(f, nullptr);
         std::fputs("П50 6100.00 2100.00\r\n", f);
         std::fclose(f);
         ChooseFile(list);
         client->RouteCommand(218);
         orvtest::Pump();
       }},
  };
  for (const Window& w : windows)
    for (const auto& m : moves) {
      if (!w.redoLeft && std::string(m.name) == "redo") continue;
      SCOPED_TRACE(std::string(w.name) + ", then " + m.name);
      Reopen();
      TTabula& grid = w.open();
      // An undo and a redo to be had: a row below the last holds the first
      // text, its second undone; an empty row below it.
      grid.SetCurPos(0, LastRow(grid));
      if (*grid.GetData(0, LastRow(grid))) Key(Qt::Key_Return);
      const int row = LastRow(grid);
      ASSERT_STREQ(grid.GetData(0, row), "");
      Key(Qt::Key_Return);
      ASSERT_EQ(LastRow(grid), row + 1);
      TypeOver(grid, 0, row, w.first);
      TypeOver(grid, 0, row, w.second);
      Key(Qt::Key_Backspace, Qt::AltModifier);
      ASSERT_STREQ(grid.GetData(0, row), w.first);
      w.say(grid);
      const std::string said = Status();
      if (said == w.standing()) {
        ADD_FAILURE() << "the event is not said";
        continue;
      }
      m.move(grid, w);
      const bool import = std::string(m.name) == "import";
      EXPECT_EQ(Status(), import && w.refillSays ? w.refillSays : w.standing()) << "said: " << Cp1251ToUtf8(said);
      EXPECT_EQ(user.Pending(), 0u);
    }
}

}  // namespace

namespace {

// A point taken out of the base from its window is a change of the work
// too: the building's refusal, kept with its window while the base's window
// was active, does not come back with it.
TEST_F(StatusLines, APointDeletedFromTheBaseMovesOnFromARefusal) {
  GridAt(Building(), 4, 0);  // Угол1, a source point
  Key(Qt::Key_F2);
  Key(Qt::Key_Home);
  Key(Qt::Key_End, Qt::ShiftModifier);
  Type("6000");
  Key(Qt::Key_Return);
  ASSERT_EQ(Status(), "Вы не можете изменить координаты точки Угол1");
  user.Answer(ModalKind::InputDialog, [](ModalRequest& r) {
    static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4090)->SetText("Столб");
    return IDOK;
  });
  Work().BaseWindow->RouteCommand(112);
  orvtest::Pump();
  ASSERT_LT(Work().Base.FindPoint("Столб"), 0);
  GridAt(Building(), 0, 0);
  EXPECT_EQ(Status(), FormatText("Площадь контура составляет %.2f кв.м.", Building().Area));
}

}  // namespace

namespace {

// An import that fails leaves the work as it was and refills no window: the
// open traverse, whose failure the user has moved on from, is not computed
// again to say it anew over the import's own line, nor to add its findings
// after that line.
TEST_F(StatusLines, AnImportThatFailsRefillsNoWindow) {
  THod& hod = *Work().Book.Hods.at(0);
  TTabula& grid = GridAt(hod, 0, 0);
  grid.SetCurPos(0, LastRow(grid));
  if (*grid.GetData(0, LastRow(grid))) Key(Qt::Key_Return);
  TypeOver(grid, 0, LastRow(grid), "П50");
  const std::string list = Path("list.nxy"), ktx = ResolveDataPath("c:\\orv.ktx");
  const struct {
    const char* name;
    std::string file;  // what the file holds; none: it is not there
    bool nxy;
  } imports[] = {
      {"an NXY list that is not there", "", true},
      {"a damaged NXY list", "П51 100.00 200.00\r\nП52 1 z\r\n", true},
      {"a Kartex file that is not there", "", false},
      {"a damaged Kartex file", "\x05", false},
  };
  for (const auto& import : imports) {
    SCOPED_TRACE(import.name);
    const std::string path = import.nxy ? list : ktx;
    std::filesystem::remove(path);
    if (!import.file.empty()) {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs(import.file.c_str(), f);
      std::fclose(f);
    }
    grid.SetCurPos(0, 0);
    Key(Qt::Key_F9);
    ASSERT_EQ(Status(), "Точка П50 не найдена");
    Key(Qt::Key_Escape);
    ASSERT_EQ(Status(), "");
    const int points = Work().Base.Count;
    const size_t pages = Work().Book.Pages.size();
    if (import.nxy) ChooseFile(list);
    user.Answer(ModalKind::MessageBox, IDOK);
    client->RouteCommand(import.nxy ? 218 : 193);
    orvtest::Pump();
    EXPECT_EQ(user.Pending(), 0u);
    EXPECT_EQ(Work().Base.Count, points);
    EXPECT_EQ(Work().Book.Pages.size(), pages);
    const std::string last = Work().Log.Text(Work().Log.Count() - 1);
    EXPECT_EQ(last.rfind("Импорт", 0), 0u) << Cp1251ToUtf8(last);
    EXPECT_EQ(Status(), "") << Cp1251ToUtf8(Status());
  }
}

}  // namespace

namespace {

class WorkChanges : public StatusLines {
 protected:
  TObject& Object() { return *Work().Objects.Items.at(0); }
  // The item's window shown and made the active one.
  void Activate(TWindowsShell& item) {
    item.Show();
    auto* w = dynamic_cast<TWindow*>(item.Window);
    ASSERT_NE(w, nullptr);
    while (w && !dynamic_cast<TMDIChild*>(w)) w = w->GetParent();
    ASSERT_NE(w, nullptr);
    static_cast<TMDIChild*>(w)->Activate();
    orvtest::Pump();
  }
  // A report printed from the active window: "Готов." and the file.
  void Print() {
    SetPrintTarget(dir_.string(), Path("status.pdf"));
    TDC* job = client->BeginPrint("Проба");
    ASSERT_NE(job, nullptr);
    Work().Book.Hods.at(0)->Print(*job);
    client->EndPrint(*job);
    SetPrintTarget("");
    orvtest::Pump();
  }
  // The building's refusal of a source point's X, kept with its window.
  void Refuse() {
    GridAt(Building(), 4, 0);  // Угол1, a source point
    Key(Qt::Key_F2);
    Key(Qt::Key_Home);
    Key(Qt::Key_End, Qt::ShiftModifier);
    Type("6000");
    Key(Qt::Key_Return);
    ASSERT_EQ(Status(), "Вы не можете изменить координаты точки Угол1");
  }
  std::string Area() { return FormatText("Площадь контура составляет %.2f кв.м.", Building().Area); }
  // The list of land users (command 222) with `act` done in it.
  void InList(std::function<void(TDialog*)> act) {
    user.Answer(ModalKind::Dialog, [act](ModalRequest& r) {
      act(static_cast<TDialog*>(r.object));
      return int(IDCANCEL);
    });
    client->RouteCommand(222);
  }
  static void Choose(TDialog* d, int listId, int line) {
    d->ControlAs<TListBox>(listId)->SetSelIndex(line);
    d->EvChildNotify(listId, LBN_SELCHANGE, nullptr);
  }
};

// Every change of the work made through a window or a dialog outside the
// grids' steps moves on, as an edit does. Two lines of events stand in its
// way: the building's refusal, kept with the building's window, and
// "Готов." of a print said in the window the change is made from. After
// the change the line shown is that window's standing line, and the
// building's window, active again, shows its area.
TEST_F(WorkChanges, ChangesMadeThroughWindowsAndDialogsMoveOn) {
  struct Change {
    const char* name;
    std::function<void()> from;  // makes the window it is made from the active one
    std::function<void()> make;
    bool buildingStays = true;
  };
  using TItem = std::function<TWindowsShell&()>;
  const TItem object = [this]() -> TWindowsShell& { return Object(); };
  const TItem building = [this]() -> TWindowsShell& { return Building(); };
  const TItem areas = [this]() -> TWindowsShell& { return *Object().AreaDescription; };
  const TItem documents = [this]() -> TWindowsShell& { return *Object().DocumentList; };
  const TItem marks = [this]() -> TWindowsShell& { return *Object().MZDescription; };
  const TItem station = [this]() -> TWindowsShell& { return *Work().Book.Pages.at(0); };
  const TItem traverse = [this]() -> TWindowsShell& { return *Work().Book.Hods.at(0); };
  auto in = [this](const TItem& item) { return [this, item] { Activate(item()); }; };
  auto book = [this] {
    Work().JurnalWindow->Frame()->Activate();
    orvtest::Pump();
  };
  auto command = [](const TItem& of, int id) { return [of, id] { of().Window->Command(id); }; };
  auto dialogOK = [this] { user.Answer(ModalKind::Dialog, IDOK); };
  const Change changes[] = {
      {"the object's land user", in(object), [&] { dialogOK(); command(object, 103)(); }},
      {"the object's address", in(object), [&] { dialogOK(); command(object, 223)(); }},
      {"a segment added to the agreement protocol", in(object),
       [&] {
         user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
           static_cast<TDialog*>(r.object)->PressButton(5003);
           return int(IDCANCEL);
         });
         command(object, 199)();
       }},
      {"a new parcel", in(object), [&] { dialogOK(); command(object, 101)(); }},
      {"a new building", in(object), [&] { dialogOK(); command(object, 102)(); }},
      {"a new object", in(object), [&] { dialogOK(); client->RouteCommand(141); }},
      {"the object deleted", in(object),
       [&] {
         user.Answer(ModalKind::MessageBox, IDYES);
         command(object, 124)();
       },
       false},
      {"a person added to the registers", in(object),
       [&] {
         InList([this](TDialog* d) {
           user.Answer(ModalKind::Dialog, IDOK);
           d->PressButton(5001);
         });
       }},
      {"a person's card kept", in(object),
       [&] {
         Work().UridicalSubjects.Add(new TUridicalSubject);
         InList([this](TDialog* d) {
           Choose(d, 6502, d->ControlAs<TListBox>(6502)->GetCount() - 1);
           user.Answer(ModalKind::Dialog, IDOK);
           d->PressButton(5005);
         });
       }},
      {"a person deleted from the registers", in(object),
       [&] {
         Work().PhisicalSubjects.Add(new TPhisicalSubject);
         InList([this](TDialog* d) {
           Choose(d, 6501, d->ControlAs<TListBox>(6501)->GetCount() - 1);
           user.Answer(ModalKind::MessageBox, IDYES);
           d->PressButton(5003);
         });
       }},
      {"the building's characteristics", in(building), [&] { dialogOK(); command(building, 215)(); }},
      {"the building deleted", in(building),
       [&] {
         user.Answer(ModalKind::MessageBox, IDYES);
         command(building, 124)();
       },
       false},
      {"a kind of land chosen in the statement of areas", in(areas),
       [&] {
         user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
           static_cast<TDialog*>(r.object)->ControlAs<TListBox>(6501)->SetSelIndex(0);
           return int(IDOK);
         });
         command(areas, 216)();
       }},
      {"the statement of areas filled", in(areas), [&] { command(areas, 206)(); }},
      {"the inventory of documents filled", in(documents), [&] { command(documents, 205)(); }},
      {"the boundary marks filled", in(marks), [&] { command(marks, 204)(); }},
      {"the boundary marks' land user", in(marks), [&] { dialogOK(); command(marks, 221)(); }},
      {"a new station", book,
       [&] {
         user.Answer(ModalKind::InputDialog, [](ModalRequest& r) {
           static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4090)->SetText("П77");
           return IDOK;
         });
         Work().JurnalWindow->RouteCommand(116);
       }},
      {"a new traverse", book, [&] { Work().JurnalWindow->RouteCommand(115); }},
      {"a source point moved", book,
       [&] {
         // The store of reference points is there, empty.
         std::filesystem::create_directories(dir_ / "config" / "orvwork");
         std::fclose(std::fopen((dir_ / "config" / "orvwork" / "basic.dat").c_str(), "ab"));
         user.Answer(ModalKind::Dialog, [this](ModalRequest& r) {
           auto* list = static_cast<TDialog*>(r.object);
           list->ControlAs<TListBox>(IDC_BASICLIST)->SetSelIndex(0);
           user.Answer(ModalKind::Dialog, [](ModalRequest& m) {
             static_cast<TDialog*>(m.object)->ControlAs<TEdit>(IDC_BASICX)->SetText("6101.00");
             return int(IDOK);
           });
           list->PressButton(IDC_BASICCHANGE);
           return int(IDOK);
         });
         client->RouteCommand(181);
       }},
      {"the classifier keys recoded", book,
       [&] {
         user.Answer(ModalKind::InputDialog, [](ModalRequest& r) {
           static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4090)->SetText("mop_lanyard");
           return int(IDOK);
         });
         user.Answer(ModalKind::MessageBox, IDOK);
         client->RouteCommand(226);
       }},
      {"the traverses split anew", book, [&] { Work().JurnalWindow->RouteCommand(233); }},
      {"a station renamed", in(station),
       [&] {
         user.Answer(ModalKind::InputDialog, [](ModalRequest& r) {
           static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4090)->SetText("П77");
           return IDOK;
         });
         command(station, 104)();
       }},
      {"the boundary code added to a point", in(station), [&] { command(station, 170)(); }},
      {"a station deleted", in(station),
       [&] {
         user.Answer(ModalKind::MessageBox, IDYES);
         command(station, 124)();
       }},
      {"a traverse's characteristics", in(traverse), [&] { dialogOK(); command(traverse, 215)(); }},
      {"a traverse deleted", in(traverse),
       [&] {
         user.Answer(ModalKind::MessageBox, IDYES);
         command(traverse, 124)();
       }},
  };
  for (const Change& c : changes)
    for (const bool kept : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (kept ? ", the building's refusal" : ", \"Готов.\" in its window"));
      if (kept && !c.buildingStays) continue;
      Reopen();
      if (kept) Refuse();
      c.from();
      if (!kept) Print();
      const std::string said = kept ? "Вы не можете изменить координаты точки Угол1" : Status();
      ASSERT_EQ(said.rfind("Готов.", 0), kept ? std::string::npos : 0u) << Cp1251ToUtf8(said);
      c.make();
      orvtest::Pump();
      EXPECT_EQ(user.Pending(), 0u);
      if (kept) {
        Activate(Building());
        EXPECT_EQ(Status(), Area()) << Cp1251ToUtf8(Status());
        continue;
      }
      // The line shown is the active window's standing line: moving on
      // changes nothing.
      const std::string shown = Status();
      statusBar->MovedOn();
      EXPECT_EQ(shown, Status()) << "said: " << Cp1251ToUtf8(said);
    }
}

}  // namespace
