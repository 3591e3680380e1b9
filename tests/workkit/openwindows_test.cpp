// The open windows of the sample work while its data changes under them: a
// boundary code added to a number being typed, imports that come while a
// cell is being typed, and changes of the base of points. After each step
// the grids show what the work holds, also once it is saved and opened again.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "angle.h"
#include "config.h"
#include "exchangecmds.h"
#include "fod.h"
#include "griditemwnd.h"
#include "hod.h"
#include "orvresources.h"
#include "page.h"
#include "samplekeys.h"

namespace {

using orvtest::Pump;

class SampleWindows : public SampleKeys {
 protected:
  void Prepare() override {
    InstallExchangeCommands(*client);
    frame->SetAccelTable(IDM_MAIN);
  }
  TPage& Page(const char* station) {
    for (TPage* p : Work().Book.Pages)
      if (p->StationName == station) return *p;
    ADD_FAILURE() << station;
    return *Work().Book.Pages.at(0);
  }
  static int Row(const TPage& page, const char* target) {
    for (size_t i = 0; i < page.Points.size(); ++i)
      if (std::strcmp(page.Points[i].Name, target) == 0) return int(i);
    ADD_FAILURE() << target;
    return 0;
  }
  static TTabula& GridOf(TWindowsShell& item) { return *dynamic_cast<TGridItemWindow*>(item.Window)->Grid; }
  // What the page's window would show for what the page holds, column by
  // column (names, directions, distances, X and Y).
  std::vector<std::string> Held(const TPage& page, int col) {
    std::vector<std::string> texts;
    for (const TJournalPagePoint& p : page.Points) {
      const int at = Work().Base.FindPoint(p.Name);
      switch (col) {
        case 0: texts.emplace_back(p.Name); break;
        case 1: texts.emplace_back(p.Direction.AsString()); break;
        case 2: texts.emplace_back(p.Distance.AsString()); break;
        default: texts.emplace_back(at < 0 ? "" : TLinear(col == 4 ? Work().Base.Points[at].X : Work().Base.Points[at].Y).AsString());
      }
    }
    return texts;
  }
  void ExpectGridHolds(TPage& page) {
    for (int col : {0, 1, 2, 4, 5}) EXPECT_EQ(Column(GridOf(page), col), Held(page, col)) << "column " << col;
  }
  // The import `command` of `file`; the questions it asks answered Yes.
  void Import(int command, const std::string& file, int questions) {
    ChooseFile(file);
    for (int i = 0; i < questions; ++i) user.Answer(ModalKind::MessageBox, IDYES);
    client->RouteCommand(command);
    Pump();
  }

  // A pair of exchange files in degrees, minutes and seconds: a field book
  // of one station of its own and a register with nothing in it.
  std::string DegreesJournal() {
    auto write = [this](const char* name, int type, const std::string& content) {
      std::string text = "_FILE = 1251\r\n[\r\n_ЗАГОЛОВОК_ФАЙЛА = [ _ФОРМАТ = ФОД _ВЕРСИЯ = 1 _РО = [ 1 ] _ТГО = [ 1 ]\r\n" +
                         FormatText("_ТИП_ФАЙЛА = %d", type) +
                         " _ФОРМАТ_УГЛОВ = 1 _ДАТА = 01.02.2003 _ШИФР = К7\r\n_ВЕРСИИ_КЛАССИФИКАТОРОВ = [\r\n";
      for (int i = 1; i <= 15; ++i) text += FormatText("_КЛАССИФИКАТОР_%02d = \"1.00\"\r\n", i);
      text += "] ]\r\n" + content + "\r\n]";
      text += " = " + std::to_string(FodChecksum(text));
      const std::string file = Path(name);
      FILE* f = std::fopen(file.c_str(), "wb");
      EXPECT_NE(f, nullptr);
      if (f) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
      }
      return file;
    };
    write("degrees.fo3", 3, "_ТАБЛИЦА_ЗЕМЛЕПОЛЬЗОВАТЕЛЕЙ = [ ] _ТАБЛИЦА_КООРДИНАТ = [ ]");
    return write("degrees.fo2", 2, "_ЖУРНАЛ = [ _КК_ИП = [ ] _ТОЧКА_СТОЯНИЯ = Н1 [ [ 1 90.0001 10 ] ] _СДЕЛАЛ = \"\" _ПРОВЕРИЛ = \"\" ]");
  }
};

// "77" typed after the number "1", then Ctrl+Q: the code goes after what
// was typed, in the cell and in the page, and Enter afterwards changes
// nothing more.
TEST_F(SampleWindows, CtrlQAddsTheCodeToTheNumberBeingTyped) {
  TPage& page = Page("П2");
  const int row = Row(page, "1");
  TTabula& grid = GridAt(page, 0, row);
  Type("77");
  ASSERT_STREQ(grid.GetData(0, row), "177");
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_STREQ(grid.GetData(0, row), "177/К7");
  EXPECT_STREQ(page.Points[size_t(row)].Name, "177/К7");
  Key(Qt::Key_Return);
  EXPECT_STREQ(page.Points[size_t(row)].Name, "177/К7");
  EXPECT_EQ(Column(grid, 0), Held(page, 0));
  SaveAndReopen();
  EXPECT_STREQ(Page("П2").Points[size_t(row)].Name, "177/К7");
}

// A direction being typed in radians when a ФОД pair in degrees, minutes
// and seconds is read: the typed text is the radians it was typed as, and
// every open grid shows the page in the new format.
TEST_F(SampleWindows, AFODImportInAnotherFormatTakesTheTypedAngleFirst) {
  ChooseAngleFormat("Радианы");
  ASSERT_EQ(TAngle::Mode, 1);
  TPage& other = Page("П2");
  other.Show();
  TPage& page = Page("1");
  const int row = Row(page, "Угол2");
  GridAt(page, 1, row);
  EmptyCell();
  Type("1.5");
  Import(194, DegreesJournal(), 0);
  ASSERT_EQ(TAngle::Mode, 5);
  EXPECT_EQ(double(Page("1").Points[size_t(row)].Direction), 1.5);
  ExpectGridHolds(Page("1"));
  ExpectGridHolds(Page("П2"));
  // A row typed again afterwards is read in the new format.
  GridAt(Page("1"), 1, 0);
  EmptyCell();
  Type("90.0001");
  Key(Qt::Key_Return);
  EXPECT_NEAR(double(Page("1").Points[0].Direction), (90 + 1.0 / 3600) / 180 * 3.14159265358979, 1e-12);
  SaveAndReopen();
  EXPECT_EQ(double(Page("1").Points[size_t(row)].Direction), 1.5);
  Page("1").Show();
  ExpectGridHolds(Page("1"));
}

// An NXY list that moves a picket while its distance is being typed: the
// distance is taken as typed, and the open page shows the new coordinates
// once the import has returned, without being computed again.
TEST_F(SampleWindows, APointMovedByAnImportIsShownWhereItIsNow) {
  TPage& page = Page("1");
  const int row = Row(page, "Угол1");
  GridAt(page, 2, row);
  TLinear typed;
  ASSERT_TRUE(typed.SetFromString((std::string(page.Points[size_t(row)].Distance.AsString()) + "1").c_str()));
  Type("1");
  const std::string list = Path("moved.nxy");
  FILE* f = std::fopen(list.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("Угол1 6100.00 2200.00\r\n", f);
  std::fclose(f);
  Import(218, list, 1);
  const int at = Work().Base.FindPoint("Угол1");
  ASSERT_GE(at, 0);
  ASSERT_EQ(Work().Base.Points[at].X, 6100.0);
  EXPECT_STREQ(GridOf(page).GetData(4, row), "6100.00");
  EXPECT_STREQ(GridOf(page).GetData(5, row), "2200.00");
  EXPECT_EQ(double(page.Points[size_t(row)].Distance), double(typed));
  ExpectGridHolds(page);
  SaveAndReopen();
  EXPECT_EQ(double(Page("1").Points[size_t(row)].Distance), double(typed));
}

// "Удалить точку..." of a point that pages and the traverse use: the open
// windows no longer show its coordinates, and the message window names its
// users.
TEST_F(SampleWindows, ADeletedPointIsNamedWithItsUsers) {
  TPage& page = Page("1");
  const int row = Row(page, "2");
  GridAt(page, 0, row);
  THod& hod = *Work().Book.Hods.at(0);
  hod.Show();
  Pump();
  ASSERT_STREQ(GridOf(page).GetData(4, row), "5980.00");
  user.Answer(ModalKind::InputDialog, [](ModalRequest& r) {
    static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4090)->SetText("2");
    return IDOK;
  });
  Work().BaseWindow->RouteCommand(112);
  Pump();
  ASSERT_LT(Work().Base.FindPoint("2"), 0);
  EXPECT_STREQ(GridOf(page).GetData(4, row), "");
  ExpectGridHolds(page);
  EXPECT_STREQ(GridOf(hod).GetData(4, 3), "");
  const TMessageLog& log = Work().Log;
  ASSERT_GT(log.Count(), 0);
  EXPECT_EQ(log.Text(log.Count() - 1),
            "Точка 2 удалена из базы, а её используют: Точка стояния - 1; Точка стояния - 2; Точка стояния - 3; "
            "Теодолитный ход - 1");
  // Parcels and buildings are named by their object; a point nothing uses
  // goes without a line.
  ASSERT_TRUE(Work().Base.AddPoint("Свободная", 1, 1, pkUser));
  const struct {
    const char* point;
    const char* users;  // "" for no line
  } cases[] = {{"Угол1", "Точка стояния - 1; Объект № 1 - Здание № 1"},
               {"К7-1", "Объект № 1 - Участок № 1"},
               {"Свободная", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    const int lines = log.Count();
    user.Answer(ModalKind::InputDialog, [&c](ModalRequest& r) {
      static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4090)->SetText(c.point);
      return IDOK;
    });
    Work().BaseWindow->RouteCommand(112);
    EXPECT_LT(Work().Base.FindPoint(c.point), 0);
    if (*c.users) {
      ASSERT_EQ(log.Count(), lines + 1);
      EXPECT_EQ(log.Text(lines), std::string("Точка ") + c.point + " удалена из базы, а её используют: " + c.users);
    } else {
      EXPECT_EQ(log.Count(), lines);
    }
  }
}

}  // namespace
