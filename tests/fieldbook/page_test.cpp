// Station pages: pickets, the grid's cells, renaming, the boundary code, the
// weights and free terms the adjustment reads, deletion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fixture.h"
#include "intlist.h"
#include "scripted.h"
#include "trigon.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// The orientation ω comes from the first row that has both a known point and a direction. K lies
// due north of ST and reads 0, so ω is 0 and the picket directions serve directly as direction
// angles.
TEST(Pickets, PolarPointFromTheFirstOrientedKnownPoint) {
  // Declared before the book, so the maker is still installed while the book is being destroyed.
  FakeWindows windows;
  Book b;
  b.Point("ST", 100, 200);
  b.Point("K", 150, 200);
  b.Point("K2", 100, 300);  // a second known point that would orient differently
  b.Point("P2", 1, 1, pkUser);
  TPage* page = b.Page("ST", {{"K", NoValue, 50},   // known, distance only: not the orientation
                              {"K", 0, NoValue},     // orients: ω = 0 up to a turn
                              {"K2", 0.3, NoValue},  // ignored for ω
                              {"P1", Pi / 2, 30},
                              {"P2", Pi, 10},      // a user point, replaced without a question
                              {"P3", Pi / 4, NoValue},  // no distance: skipped
                              {"P2", 0, 20}});     // the later row of the same name stays
  // The window has to be open for the grid checks at the end, since ComputePickets writes the
  // coordinates into its cells.
  page->Show();
  EXPECT_EQ(page->ComputePickets(), 1);
  EXPECT_TRUE(b.Messages().empty());

  int i = b.base.FindPoint("P1");
  ASSERT_GE(i, 0);
  // P1 is 30 m from ST at π/2: X = 100 + 30·cos(π/2) = 100 and Y = 200 + 30·sin(π/2) = 230.
  EXPECT_NEAR(b.base.Points[i].X, 100.00, 1e-9);
  EXPECT_NEAR(b.base.Points[i].Y, 230.00, 1e-9);
  EXPECT_EQ(b.base.Points[i].Kind, pkCoordinated);
  i = b.base.FindPoint("P2");
  // The last P2 row gives X = 100 + 20 = 120. The earlier one, 10 m at π, would have left X = 90.
  EXPECT_NEAR(b.base.Points[i].X, 120.00, 1e-9);
  EXPECT_NEAR(b.base.Points[i].Y, 200.00, 1e-9);
  EXPECT_EQ(b.base.Points[i].Kind, pkCoordinated);
  EXPECT_EQ(b.base.FindPoint("P3"), -1);
  EXPECT_EQ(page->StationX, 100);

  auto* w = windows.open.at(0);
  // Columns 4 and 5 hold X and Y, and the grid row is the observation's index, so P1 stands in row
  // 3.
  EXPECT_EQ(w->Cell(4, 3), "100.00");
  EXPECT_EQ(w->Cell(5, 3), "230.00");
  EXPECT_EQ(w->Cell(3, 5), "");  // P3 is not in the base
}

// A picket named with a tab by an earlier version is the page's own: it is
// computed into the base; one the base refuses for its coordinates is named
// with that reason.
TEST(Pickets, ANameThePageHoldsGoesIntoTheBaseAsItIs) {
  Book b;
  b.Point("ST", 100, 200);
  b.Point("K", 150, 200);
  // Q lies at direction 0 and distance 2e9, so its X is 100 + 2000000000 = 2000000100, beyond the
  // limit of 1000000000. Its refusal does not stop P from being stored, and the call still returns
  // 1.
  TPage* page = b.Page("ST", {{"K", 0, NoValue}, {"P\t1", Pi / 2, 30}, {"Q\t2", 0, 2e9}});
  EXPECT_EQ(page->ComputePickets(), 1);
  const int i = b.base.FindPoint("P\t1");
  ASSERT_GE(i, 0);
  EXPECT_NEAR(b.base.Points[i].Y, 230.00, 1e-9);
  EXPECT_EQ(b.base.Points[i].Kind, pkCoordinated);
  EXPECT_EQ(b.base.FindPoint("Q\t2"), -1);
  ASSERT_EQ(b.Messages().size(), 1u);
  EXPECT_EQ(b.Messages()[0], "Пикет Q\t2 точки стояния ST не записан в базу: Точка Q\t2: координата X = 2000000100.00 "
                             "не может быть принята (допустимо не более 1000000000 м по модулю).");
}

// A return of 0 covers both a refusal and a page with nothing to compute; only the message tells
// them apart. The unnamed row comes last, after a valid picket, to show that names are tested
// before anything is written.
TEST(Pickets, FailuresChangeNothingAndSayWhy) {
  struct Case {
    const char* what;
    bool stationKnown;
    std::vector<Obs> obs;
    const char* message;  // null: no message
  };
  const std::vector<Case> cases = {
      {"station not in the base", false, {{"K", 0, 10}, {"P", 1, 10}},
       "Подсчет пикетов на точке стояния ST невозможен: не определены координаты точки стояния"},
      {"a direction without a name in the last row", true, {{"K", 0, 10}, {"P", 1, 10}, {"", 2, NoValue}},
       "Недопустимое название на точке стояния ST"},
      {"no known point with a direction", true, {{"K", NoValue, 10}, {"P", 1, 10}},
       "Подсчет пикетов на точке стояния ST невозможен: нет ориентирного направления"},
      {"only known points", true, {{"K", 0, 10}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Book b;
    if (c.stationKnown) b.Point("ST", 100, 200);
    b.Point("K", 150, 200);
    TPage* page = b.Page("ST", c.obs);
    // The count is taken before the call because a picket stored ahead of the failure would raise
    // it.
    int before = b.base.Count;
    EXPECT_EQ(page->ComputePickets(), 0);
    EXPECT_EQ(b.base.Count, before);
    if (c.message)
      EXPECT_EQ(b.Messages(), std::vector<std::string>{c.message});
    else
      EXPECT_TRUE(b.Messages().empty());
  }
}

// The message carries an action that leads to the faulty row. The page was never shown, so
// executing the message must also open its window.
TEST(Pickets, EmptyNameLeadsToItsRowAndGoesInertWithThePage) {
  FakeWindows windows;
  Book b;
  b.Point("ST", 0, 0);
  TPage* page = b.Page("ST", {{"P", 0, 1}, {"", 0, 1}});
  EXPECT_EQ(page->ComputePickets(), 0);
  ASSERT_EQ(b.log.Count(), 1);
  b.log.Execute(0);
  ASSERT_EQ(windows.open.size(), 1u);
  EXPECT_EQ(windows.open[0]->cursorColumn, 0);
  EXPECT_EQ(windows.open[0]->cursorRow, 1);

  // Deleting the page closes its window but leaves the message in the log, whose action must no
  // longer reach the deleted page.
  b.book.DeletePage(0);
  EXPECT_TRUE(windows.open.empty());
  b.log.Execute(0);  // the page is gone: nothing happens
  // Still one window made: the second execution did not open another.
  EXPECT_EQ(windows.made, 1);
}

TEST(PageCells, TypedValuesAreStoredCleaned) {
  Book b;
  TPage* page = b.Page("ST", {{"", NoValue, NoValue}});
  // The mode is shared by the whole program, and mode 1 takes typed angles as plain radians. It is
  // set back to 5 at the end so that later tests do not inherit it.
  TAngle::Mode = 1;
  EXPECT_EQ(page->StoreCell(0, 0, "1 2"), "12");
  EXPECT_STREQ(page->Points[0].Name, "12");
  // A name is cut to its first 20 characters, here dropping the final "1234".
  EXPECT_EQ(page->StoreCell(0, 0, "123456789012345678901234"), "12345678901234567890");

  page->StoreCell(1, 0, "1.5");
  EXPECT_DOUBLE_EQ(page->Points[0].Direction, 1.5);
  page->StoreCell(1, 0, "");  // a cleared cell leaves no direction
  EXPECT_EQ(page->Points[0].Direction, NoValue);

  // Zero, negative and empty distances all count as not measured. The value 7 is put back before
  // each pass so that a leftover NoValue cannot hide a cell that was not cleared.
  for (const char* text : {"0", "-3.5", ""}) {
    page->Points[0].Distance = 7;
    EXPECT_EQ(page->StoreCell(2, 0, text), "") << text;
    EXPECT_EQ(page->Points[0].Distance, NoValue) << text;
  }
  EXPECT_EQ(page->StoreCell(2, 0, "12.345"), "12.35");
  // The text still comes back for the grid, but no row is created to hold it.
  EXPECT_EQ(page->StoreCell(2, 5, "1"), "1");  // a row the page does not have
  TAngle::Mode = 5;
}

TEST(PageCells, InsertAndDeleteRowsKeepRowOrder) {
  Book b;
  TPage* page = b.Page("ST", {{"A", 1, 1}, {"B", 2, 2}, {"C", 3, 3}});
  // The new row goes in front of the one at that index, so C moves from 2 to 3 and the blank row
  // starts without a direction.
  page->InsertRow(2);
  ASSERT_EQ(page->Points.size(), 4u);
  EXPECT_STREQ(page->Points[2].Name, "");
  EXPECT_EQ(page->Points[2].Direction, NoValue);
  EXPECT_STREQ(page->Points[3].Name, "C");
  page->DeleteRow(2);
  // An index past the end is ignored, which the final size of 3 confirms.
  page->DeleteRow(9);
  EXPECT_STREQ(page->Points[2].Name, "C");
  EXPECT_EQ(page->Points.size(), 3u);
}

TEST(PageCommands, BoundaryCodeIsAppendedEachTime) {
  FakeWindows windows;
  Book b;
  TPage* page = b.Page("ST", {{"1", 0, 1}, {"15", 0, 1}});
  page->Show();
  // CmAddCode takes its row from the window's current row, whereas AddCode is given the row
  // directly.
  windows.open[0]->currentRow = 1;
  page->CmAddCode();
  EXPECT_STREQ(page->Points[1].Name, "15/K7");
  EXPECT_EQ(windows.open[0]->Cell(0, 1), "15/K7");
  page->CmAddCode();
  EXPECT_STREQ(page->Points[1].Name, "15/K7/K7");
  b.host.code = "12345678901234";
  page->AddCode(1);
  // "15/K7/K7" has 8 characters and the slash makes 9, which leaves room for 11 characters of the
  // code.
  EXPECT_STREQ(page->Points[1].Name, "15/K7/K7/12345678901");  // cut to 20
}

TEST(PageCommands, RenameRefusesAnotherPagesNumber) {
  FakeWindows windows;
  Book b;
  b.Page("12", {});
  TPage* page = b.Page("7", {});
  page->Show();
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  // Spaces are removed before the comparison, so "1 2" becomes "12" and clashes with the first
  // page.
  EXPECT_EQ(page->Rename("1 2"), 0);
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].text, "Такая точка уже существует");
  EXPECT_EQ(user.Asked()[0].caption, "");
  EXPECT_EQ(page->StationName, "7");

  // The page itself is left out of the duplicate test, so keeping its number succeeds without a
  // question.
  EXPECT_EQ(page->Rename("7"), 1);  // its own number
  EXPECT_EQ(page->Rename("a 7"), 1);
  EXPECT_EQ(page->StationName, "a7");
  EXPECT_EQ(b.book.StationList[1], "Точка стояния - a7");
  EXPECT_EQ(windows.open[0]->caption, "Точка стояния - a7");

  // The dialog buffer arrives filled with the current number, and its size of 21 is 20 characters
  // plus the terminating null. What comes back is cleaned like any other name: "B 1" becomes "B1".
  b.host.input = [](char* buffer, int size) {
    EXPECT_STREQ(buffer, "a7");
    EXPECT_EQ(size, 21);
    std::strcpy(buffer, "B 1");
    return IDOK;
  };
  EXPECT_EQ(page->CmRename(), 1);
  EXPECT_EQ(page->StationName, "B1");

  // Without the window layer's input dialog the rename is refused unasked.
  b.host.input = nullptr;
  EXPECT_EQ(page->CmRename(), 0);
  EXPECT_EQ(page->StationName, "B1");
  EXPECT_EQ(user.Asked().size(), 1u);
}

// Names are compared after their spaces are removed but with case kept. "ab" and "AB" are
// therefore two stations, "a b" repeats "ab", and "   " counts as the empty name, which can be
// used once.
TEST(PageCommands, NewStationTestsNamesByteForByte) {
  Book b;
  ScriptedAnswerer user;
  EXPECT_NE(b.book.NewStation("   "), nullptr);  // an empty name, once
  EXPECT_NE(b.book.NewStation("ab"), nullptr);
  EXPECT_NE(b.book.NewStation("AB"), nullptr);
  // One answer for each of the two refusals below; the three accepted names needed none.
  user.Answer(ModalKind::MessageBox, IDOK).Answer(ModalKind::MessageBox, IDOK);
  EXPECT_EQ(b.book.NewStation(""), nullptr);
  EXPECT_EQ(b.book.NewStation("a b"), nullptr);
  EXPECT_EQ(b.book.StationList,
            (std::vector<std::string>{"Точка стояния - ", "Точка стояния - ab", "Точка стояния - AB"}));
  EXPECT_EQ(b.book.Pages[2]->Index, 2);
  EXPECT_EQ(b.book.Pages[2]->IsOpen, 1);
}

// A station's number given with a tab or another control character, for a
// new station or a rename, is refused aloud and nothing changes.
TEST(PageCommands, AStationNumberWithAControlCharacterIsRefusedAloud) {
  FakeWindows windows;
  Book b;
  TPage* page = b.Page("7", {});
  page->Show();
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK).Answer(ModalKind::MessageBox, IDOK);
  EXPECT_EQ(page->Rename("7\t1.2345"), 0);
  EXPECT_EQ(b.book.NewStation("П\x01"), nullptr);
  ASSERT_EQ(user.Asked().size(), 2u);
  EXPECT_EQ(user.Asked()[0].text, "Номер точки \"7...\" не принят: в нём табуляция (код 9). Номер точки пишется "
                                  "одной строкой видимых знаков.");
  // rfind from position 0 tests only the beginning of the text, so the rest of the message is left
  // open.
  EXPECT_EQ(user.Asked()[1].text.rfind("Номер точки \"П...\" не принят: в нём управляющий символ (код 1)", 0), 0u);
  EXPECT_EQ(page->StationName, "7");
  EXPECT_EQ(b.book.StationList, (std::vector<std::string>{"Точка стояния - 7"}));
  // A number an earlier version let in is the page's own: given back
  // unchanged, it is no new number and nothing is said.
  TPage* old = b.Page("2\tA", {});
  // The fixture adds this page directly to the list, past the check in NewStation, which is how it
  // can have a tab in its number.
  EXPECT_EQ(old->Rename("2\tA"), 1);
  EXPECT_EQ(old->StationName, "2\tA");
  EXPECT_EQ(user.Asked().size(), 2u);
}

TEST(PageCommands, DeleteAfterYesRenumbersTheLaterPages) {
  Book b;
  for (const char* s : {"A", "B", "C", "D"}) b.Page(s, {});
  ScriptedAnswerer user;
  // Answers are used in order: the first deletion is declined and changes nothing, the second is
  // confirmed.
  user.Answer(ModalKind::MessageBox, IDNO).Answer(ModalKind::MessageBox, IDYES);
  EXPECT_EQ(b.book.Pages[1]->CmDelete(), 0);
  EXPECT_EQ(b.book.Pages.size(), 4u);
  EXPECT_EQ(b.book.Pages[1]->CmDelete(), 1);
  EXPECT_EQ(user.Asked()[1].caption, "Точка стояния - B");
  ASSERT_EQ(b.book.Pages.size(), 3u);
  // C and D move down by one, so both their stored index and their line in the station list have
  // to follow the new positions.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(b.book.Pages[i]->Index, i);
    EXPECT_EQ(b.book.StationList[i], "Точка стояния - " + b.book.Pages[i]->StationName);
  }
}

// Hide has to store the open edit and read the placement before it closes the window, because
// closing destroys it.
TEST(PageWindow, HideCommitsTheEditAndKeepsThePlacement) {
  FakeWindows windows;
  Book b;
  TPage* page = b.Page("ST", {{"", NoValue, NoValue}});
  page->X = 10, page->Y = -20, page->W = 300, page->H = 200;
  page->Show();
  FakeWindow* w = windows.open.at(0);
  EXPECT_EQ(w->x, 10);
  EXPECT_EQ(w->y, -20);
  // Stands for the user moving the window; the page should take over -5 in place of its own 10.
  w->x = -5;
  w->editing = true, w->editColumn = 0, w->editRow = 0, w->editText = "4 5";
  EXPECT_EQ(page->Hide(), 0);
  EXPECT_STREQ(page->Points[0].Name, "45");
  EXPECT_EQ(page->X, -5);
  EXPECT_EQ(page->IsOpen, 0);
  // From here on w points to a deleted window and must not be used.
  EXPECT_EQ(page->Window, nullptr);
  EXPECT_TRUE(windows.open.empty());
}

TEST(Adjustment, WeightsAndFreeTerms) {
  Book b;
  b.book.DalnomerErrorA = 0.01;
  b.book.DalnomerErrorB = 0.000005;
  b.book.TeodolitError = 0.0001;
  b.Point("S", 0, 0);
  b.Point("T1", 100, 0);  // direction angle 0
  b.Point("T2", 0, 100);  // direction angle π/2
  b.Point("C", -100, 0, pkControl);
  TPage* page = b.Page("S", {{"T1", NoValue, 1000},  // no direction: not the reference
                             {"C", 5.0, NoValue},    // control point outside the adjusted list
                             {"T1", 0.25, NoValue},  // the reference: ω = −0.25
                             {"T2", Pi / 2 + 0.25 + 0.001, NoValue},
                             {"X", 1, 1}});
  // The expected error is A + B·distance = 0.01 + 0.000005·1000 = 0.015, and the weight is its
  // inverse. A direction's weight does not depend on the row: 1 / 0.0001 = 10000.
  EXPECT_DOUBLE_EQ(page->DistanceWeight(0), 1 / 0.015);
  EXPECT_DOUBLE_EQ(page->DirectionWeight(0), page->DirectionWeight(3));
  EXPECT_DOUBLE_EQ(page->DirectionWeight(0), 10000);

  TIntList none(0);
  EXPECT_NEAR(page->DirectionFreeTerm(2, &none), 0, 1e-15);
  // The free term is the computed direction angle minus the oriented reading. For T2 that is π/2 −
  // (π/2 + 0.251 − 0.25) = −0.001.
  EXPECT_NEAR(page->DirectionFreeTerm(3, &none), -0.001, 1e-12);
  EXPECT_EQ(page->DirectionFreeTerm(4, &none), 0);  // target not in the base

  // With the control point adjusted it becomes the reference.
  TIntList adjusted(1);
  // C lies due south of S, at direction angle π, and reads 5.0, so ω becomes π − 5. Row 1 then
  // closes to zero, and T1 gives 0 − 0.25 − (π − 5), about 1.608.
  adjusted[0] = b.base.FindPoint("C");
  EXPECT_NEAR(page->DirectionFreeTerm(1, &adjusted), 0, 1e-15);
  EXPECT_NEAR(page->DirectionFreeTerm(2, &adjusted), AngleInMinusPIPI(-0.25 - (Pi - 5.0)), 1e-12);

  TPage* lost = b.Page("nowhere", {{"T1", 0, NoValue}});
  // T1 is in the base but the station is not, so there is no direction angle to compare and the
  // term is 0.
  EXPECT_EQ(lost->DirectionFreeTerm(0, &none), 0);
}

// P has a distance but no stored direction; that exists only as text in the cell under edit. P can
// be computed only if the edit is committed first.
TEST(Recompute, PreliminaryCoordinatesUseTheEditedCellsThenPickets) {
  FakeWindows windows;
  Book b;
  b.Point("ST", 100, 200);
  b.Point("K", 150, 200);
  TPage* page = b.Page("ST", {{"K", 0, NoValue}, {"P", NoValue, 30}});
  page->Show();
  TAngle::Mode = 1;
  FakeWindow* w = windows.open.at(0);
  w->editing = true, w->editColumn = 1, w->editRow = 1, w->editText = "1.5707963";
  b.log.AddMessage("old");
  double seen = 0;
  // The direction is read inside the host's call, which proves the edit was stored before the
  // preliminary coordinates ran, not merely by the end of the command.
  b.host.onPredv = [&](TFieldBook& book) { seen = book.Pages[0]->Points[1].Direction; };
  b.book.CmPredvXY();
  TAngle::Mode = 5;
  EXPECT_EQ(b.host.predv, 1);
  EXPECT_DOUBLE_EQ(seen, 1.5707963);
  // CmPredvXY empties the log, so "old" is gone. CmRecompute below leaves "kept" in place.
  EXPECT_TRUE(b.Messages().empty());
  int i = b.base.FindPoint("P");
  ASSERT_GE(i, 0);
  EXPECT_NEAR(b.base.Points[i].Y, 230, 1e-9);

  b.log.AddMessage("kept");
  // P is removed so that finding it again shows that CmRecompute computes the pickets anew.
  b.base.DeletePoint("P");
  b.book.CmRecompute();
  EXPECT_EQ(b.Messages(), std::vector<std::string>{"kept"});
  EXPECT_GE(b.base.FindPoint("P"), 0);
  EXPECT_EQ(b.host.objects, 1);

  // A book without pages still passes both commands on to its host.
  Book empty;
  empty.book.CmPredvXY();
  empty.book.CmRecompute();
  EXPECT_EQ(empty.host.predv, 1);
  EXPECT_EQ(empty.host.objects, 1);
}

}  // namespace
