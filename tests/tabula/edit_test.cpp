/*
 * Drives the table grid as a user and its host would, by characters, keys, presses and direct
 * calls, and checks the cells, the cursor, the undo steps and what the host was told. A Grid is
 * made from the longest text each column takes and from rows whose cells are parted by "|". Take
 * hands over the host's reports and empties the list, so each call sees what came since the one
 * before; input.said, what the grid told the user, grows until a test clears it. Cells are named
 * column first, then row, both from 0.
 */
#include <gtest/gtest.h>

#include <functional>

#include "grid_fixture.h"
#include "scripted.h"

using Events = std::vector<std::string>;

// The character goes after the text already there, "12" and "7" giving "127", but the host hears
// nothing until Enter takes the edit. Undo and redo bring the cell back and forth; the undo is
// reported like an edit and returns the cursor from row 1 to row 0.
TEST(Edit, TypingAndEnterReportOnceAndUndoRestores) {
  Grid g({5, 5}, {"12|", "|"});
  g.Type("7");
  EXPECT_TRUE(g.t.IsEditing());
  EXPECT_STREQ(g.t.Cell(0, 0), "127");  // the cell follows the edit at once
  EXPECT_TRUE(g.t.IsModifyCurrentCell());
  EXPECT_TRUE(g.Take().empty());
  g.t.KeyDown(TVellKey::Enter, false, false);
  EXPECT_EQ(g.Take(), Events{"cell 0,0"});
  EXPECT_EQ(g.t.VPos, 1);
  g.t.CmUndo();
  EXPECT_STREQ(g.t.Cell(0, 0), "12");
  EXPECT_EQ(g.Take(), Events{"cell 0,0"});
  EXPECT_EQ(g.t.VPos, 0);
  g.t.CmRedo();
  EXPECT_STREQ(g.t.Cell(0, 0), "127");
}

// An edit that ends with the text it began with must leave no trace: no report, no undo step,
// Modified still 0. A difference in case alone, in Latin or Cyrillic letters, counts as a change
// and gives one of each.
TEST(Edit, ChangesCompareExactly) {
  struct Case {
    const char* before;
    const char* after;
    bool change;
  } cases[] = {
      {"abc", "ABC", true},  // point numbers are case-sensitive
      {"abc", "abc", false},
      {"пт1", "ПТ1", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    Grid g({5}, {c.before});
    g.t.BeginEdit(0, 0);
    g.t.EditChanged(c.after);
    EXPECT_EQ(g.t.IsModifyCurrentCell(), c.change) << c.after;
    g.t.EndEdit();
    EXPECT_EQ(g.Take().size(), c.change ? 1u : 0u) << c.after;
    EXPECT_EQ(g.t.Modified, c.change ? 1 : 0);
    EXPECT_EQ(g.t.UndoCount(), c.change ? 1u : 0u);
  }
}

// The column takes three characters, so "abcd" is refused whole, not cut. Cancelling after "x"
// brings "abc" back, and neither step reaches the host or sets Modified.
TEST(Edit, TooLongAndCancel) {
  Grid g({3}, {"abc"});
  g.Type("d");
  EXPECT_STREQ(g.t.Cell(0, 0), "abc");
  g.t.EditChanged("x");
  g.t.CancelEdit();
  EXPECT_STREQ(g.t.Cell(0, 0), "abc");
  EXPECT_FALSE(g.t.IsEditing());
  EXPECT_TRUE(g.Take().empty());
  EXPECT_EQ(g.t.Modified, 0);
}

// What the host does while "7" is being typed after "12" in (0, 0): the
// typed text reaches the host once at most, and Esc afterwards comes back to
// what the host holds rather than to the text the edit began with.
TEST(Edit, HostOperationsDuringAnEdit) {
  struct Case {
    const char* name;
    void (*host)(TVellTable&);
    bool editing;   // the edit still open afterwards
    Events told;    // the reports the operation brought
    const char* escaped;  // (0, 0) after Esc
  } cases[] = {
      {"commit", [](TVellTable& t) { t.CommitEdit(); }, true, {"cell 0,0"}, "127"},
      {"commit, the host rewriting the cell", [](TVellTable& t) {
         // The commit makes "127" the text Esc returns to; the host's write then replaces it with
         // "0127", and the edit stays open throughout.
         t.CommitEdit();
         t.SetData(0, 0, "0127");
       }, true, {"cell 0,0"}, "0127"},
      {"the host writes the cell", [](TVellTable& t) { t.SetData(0, 0, "99"); }, true, {}, "99"},
      {"the host writes another cell", [](TVellTable& t) { t.SetData(1, 0, "99"); }, true, {}, "12"},
      {"refill, rows kept", [](TVellTable& t) {
         // Setting the row count ends the edit without a report, even when the count stays 2, so
         // the host's "K1" is written to a cell that no edit holds.
         t.SetRowNum(2);
         t.SetData(0, 0, "K1");
       }, false, {}, "K1"},
      {"refill, rows removed", [](TVellTable& t) { t.SetRowNum(1); }, false, {}, "127"},
      {"cursor moved", [](TVellTable& t) { t.SetCurPos(0, 1); }, false, {"cell 0,0"}, "127"},
      {"cursor set where it is", [](TVellTable& t) { t.SetCurPos(0, 0); }, true, {}, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid g({5, 5}, {"12|", "|"});
    g.Type("7");
    c.host(g.t);
    EXPECT_EQ(g.t.IsEditing(), c.editing);
    EXPECT_EQ(g.Take(), c.told);
    // The number of reports serves as the number of undo steps: a taken edit makes one of each,
    // while the host's own writes and a refill make none.
    EXPECT_EQ(g.t.UndoCount(), c.told.size());
    // Where the operation has closed the edit already, this must leave the cell alone: after the
    // cursor moved, (0, 0) keeps the "127" that was taken.
    g.t.CancelEdit();
    EXPECT_STREQ(g.t.Cell(0, 0), c.escaped);
    // A commit has nothing more to tell.
    g.t.EndEdit();
    EXPECT_TRUE(g.Take().empty());
  }
}

// Backspace (8) and Esc (27) open the edit just as a letter does; Tab (9), Enter (13) and the
// control character 2 do not. What CharTyped returns must agree with IsEditing.
TEST(Edit, WhichCharactersOpenTheEdit) {
  struct Case {
    unsigned ch;
    bool opens;
  } cases[] = {{'x', true}, {8, true}, {27, true}, {9, false}, {13, false}, {2, false}};
  for (const Case& c : cases) {
    Grid g({5}, {"ab"});
    EXPECT_EQ(g.t.CharTyped(c.ch), c.opens) << c.ch;
    EXPECT_EQ(g.t.IsEditing(), c.opens) << c.ch;
  }
}

TEST(Edit, ReadOnlyCellsReportTheAttempt) {
  // 301 rows make row 300, used by the double click, the last one; column 3 is the read-only one.
  Grid g({5, 5, 5, 5}, std::vector<std::string>(301, "|||"), {0, 0, 0, COL_READONLY});
  g.t.SetCurPos(3, 5);
  g.Type("x");
  g.t.KeyDown(TVellKey::F2, false, false);
  g.t.DoubleClick(3, 300);
  // A typed character is passed on at the end of its report; F2 and the double click have none to
  // pass. The double click reports its own cell, not the one the cursor was on.
  EXPECT_EQ(g.Take(), (Events{"ro 3,5 x", "ro 3,5", "ro 3,300"}));
  EXPECT_FALSE(g.t.IsEditing());
  g.Type(std::string(1, '\x02'));  // Ctrl+B does nothing
  EXPECT_TRUE(g.Take().empty());
  // Unanswered, each attempt but Esc tells where typing goes; a host that
  // answers says its own.
  g.t.CharTyped(27);
  EXPECT_EQ(g.Take(), (Events{"ro 3,300"}));
  // These three come from "x", F2 and the double click: Esc reached the host as well, but added
  // nothing here.
  EXPECT_EQ(g.input.said, (Events{"ro 3", "ro 3", "ro 3"}));
  g.log.answerReadOnly = true;
  g.Type("y");
  g.t.KeyDown(TVellKey::F2, false, false);
  EXPECT_EQ(g.input.said.size(), 3u);
}

// What the grid said of a text it refused goes with the edit: at Esc, or
// once an edit of another cell is taken; an edit ended without taking the
// text (a press elsewhere) leaves it said.
TEST(Edit, WhatTheGridSaidGoesWithTheEdit) {
  Grid g({5, 5}, {"1|2", "3|4"});
  // The host refuses this text, which is what typing "x" after the "1" in (0, 0) gives.
  g.log.unreadable = "1x";
  g.Type("x");
  g.t.KeyDown(TVellKey::Enter, false, false);
  EXPECT_TRUE(g.t.IsEditing());
  EXPECT_EQ(g.input.said, (Events{"unread 0 1x"}));
  g.t.CancelEdit();
  EXPECT_EQ(g.input.said, (Events{"unread 0 1x", "back"}));
  EXPECT_EQ(g.Row(0), "1|2");
  g.input.said.clear();
  g.Type("x");
  // The press ends the edit without taking "1x", so the cell shows "1" again, yet no "back" is
  // said. That comes when "45", typed in the pressed cell, is taken.
  g.t.PressCell(1, 1);
  g.t.Release();
  EXPECT_FALSE(g.t.IsEditing());
  EXPECT_EQ(g.Row(0), "1|2");
  EXPECT_EQ(g.input.said, (Events{"unread 0 1x"}));
  g.Type("5");
  g.t.KeyDown(TVellKey::Enter, false, false);
  EXPECT_EQ(g.Row(1), "3|45");
  EXPECT_EQ(g.input.said, (Events{"unread 0 1x", "back"}));
}

// A refusal left said by an edit ended elsewhere goes at Ins, undo and
// redo: it no longer applies.
TEST(Edit, InsUndoAndRedoTakeBackWhatTheGridSaid) {
  const std::function<void(TVellTable&)> keys[] = {[](TVellTable& t) { t.CmInsertLine(); },
                                                   [](TVellTable& t) { t.CmUndo(); },
                                                   [](TVellTable& t) { t.CmRedo(); }};
  for (const auto& key : keys) {
    Grid g({5, 5}, {"1|2", "3|4"});
    // Inserting a row and undoing it leaves redo a step to do; the list is then cleared so that it
    // holds just what the refusal brings.
    g.t.CmInsertLine();
    g.t.CmUndo();
    g.input.said.clear();
    g.log.unreadable = "1x";
    g.Type("x");
    g.t.PressCell(1, 1);
    g.t.Release();
    // The refusal must still stand after the press, or the "back" below would not be the key's
    // doing.
    ASSERT_EQ(g.input.said, (Events{"unread 0 1x"}));
    key(g.t);
    EXPECT_EQ(g.input.said, (Events{"unread 0 1x", "back"}));
  }
}

// The 1001 edits write "0" to "1000", one more than the undo list holds, so the step from "" to
// "0" is lost. A thousand undos therefore end at "0", not at the empty cell.
TEST(Edit, UndoKeepsAThousandSteps) {
  Grid g({5}, {""});
  for (int i = 0; i < 1001; ++i) {
    g.t.BeginEdit(0, 0);
    g.t.EditChanged(std::to_string(i));
    g.t.EndEdit();
  }
  for (int i = 0; i < 1000; ++i) g.t.CmUndo();
  EXPECT_STREQ(g.t.Cell(0, 0), "0");  // the first edit fell off
  ScriptedAnswerer user;
  // One box is for the undo past the oldest step, the other for the redo after a new edit; a box
  // that did not come would fail the test when the script ends.
  user.Answer(ModalKind::MessageBox, IDOK).Answer(ModalKind::MessageBox, IDOK);
  g.t.CmUndo();
  EXPECT_EQ(user.Asked()[0].text, "Вы не можете оменить действие");
  EXPECT_EQ(user.Asked()[0].caption, "Orvena");
  // A new edit after undoing empties the redo stack.
  g.t.CmRedo();
  g.t.BeginEdit(0, 0);
  g.t.EditChanged("new");
  g.t.EndEdit();
  // One redo has used a single step of the thousand; the edit to "new" drops the rest, so this one
  // finds nothing and asks the second box.
  g.t.CmRedo();
  EXPECT_EQ(user.Asked()[1].text, "Вы не можете повторить действие");
}

// Rows grow by Enter on the last row or Tab in the last cell, unless the table refuses new rows.
// Enter keeps its column and Tab goes to column 0, even when refused and left on the same row.
// Left and Right pass on to the neighbouring row, but Shift+Tab in the first cell goes to the end
// of its own row.
TEST(Keys, MovingAtTheEdges) {
  struct Case {
    const char* name;
    int rows, flags, col, row;
    TVellKey key;
    bool shift;
    int wantCol, wantRow, wantRows;
  } cases[] = {
      {"enter on the last row appends", 3, 0, 2, 2, TVellKey::Enter, false, 2, 3, 4},
      {"tab at the very end appends", 3, 0, 3, 2, TVellKey::Tab, false, 0, 3, 4},
      {"enter refused", 3, TBL_NOINSERTROW, 2, 2, TVellKey::Enter, false, 2, 2, 3},
      {"tab refused", 3, TBL_NOINSERTROW, 3, 2, TVellKey::Tab, false, 0, 2, 3},
      {"shift+tab on the first cell", 3, 0, 0, 0, TVellKey::Tab, true, 3, 0, 3},
      {"left wraps up", 5, 0, 0, 4, TVellKey::Left, false, 3, 3, 5},
      {"right wraps down", 5, 0, 3, 1, TVellKey::Right, false, 0, 2, 5},
      {"down on the last row", 3, 0, 1, 2, TVellKey::Down, false, 1, 2, 3},
      {"up on the first row", 3, 0, 1, 0, TVellKey::Up, false, 1, 0, 3},
      {"page down near the end", 100, 0, 0, 95, TVellKey::PageDown, false, 0, 99, 100},
      {"page up near the top", 100, 0, 0, 3, TVellKey::PageUp, false, 0, 0, 100},
      {"end", 3, 0, 1, 1, TVellKey::End, false, 3, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid g(Describe({4, 4, 4, 4}, c.rows, {}, c.flags));
    // With ten rows to a page, a page down from row 95 and a page up from row 3 would both leave
    // the table; they stop at 99 and 0.
    g.t.SetPageRows(10);
    g.t.SetCurPos(c.col, c.row);
    g.t.KeyDown(c.key, c.shift, false);
    EXPECT_EQ(g.t.HPos, c.wantCol);
    EXPECT_EQ(g.t.VPos, c.wantRow);
    EXPECT_EQ(g.t.GetLineNum(), c.wantRows);
    // The report names the new row by its index, which equals the old row count: a table of 3 rows
    // tells "ins 3". One undo takes the row away again.
    EXPECT_EQ(g.Take(), c.wantRows > c.rows ? Events{"ins " + std::to_string(c.rows)} : Events{});
    if (c.wantRows > c.rows) {
      g.t.CmUndo();
      EXPECT_EQ(g.t.GetLineNum(), c.rows);
    }
  }
}

// The cursor has nowhere to go, but Down still takes the edit and reports it once. Unlike Enter,
// it appends no row.
TEST(Keys, DownOnTheLastRowCommitsTheEdit) {
  Grid g({4}, {"a", "b"});
  g.t.SetCurPos(0, 1);
  g.Type("c");
  g.t.KeyDown(TVellKey::Down, false, false);
  EXPECT_FALSE(g.t.IsEditing());
  EXPECT_EQ(g.t.GetLineNum(), 2);
  EXPECT_EQ(g.Take(), Events{"cell 0,1"});
}

TEST(Selection, ByProgramByMouseAndByKeys) {
  Grid g(Describe({4, 4, 4}, 4));
  // Three columns end at index 2, so a block reaching column 3 is refused with 0.
  EXPECT_EQ(g.t.SelectSomeCell(0, 0, 3, 1), 0);
  EXPECT_EQ(g.t.SelectSomeCell(0, 0, 2, 1), 1);
  int c1, r1, c2, r2;
  g.t.SelRect(c1, r1, c2, r2);
  EXPECT_EQ((std::vector<int>{c1, r1, c2, r2}), (std::vector<int>{0, 0, 2, 1}));

  g.t.PressCell(2, 3);
  EXPECT_EQ(g.t.SelActive, 0);  // a press alone shows nothing
  // Dragged up and to the left, from (2, 3) to (0, 1): SelRect still gives the smaller column and
  // row first, while the cursor stays on the pressed cell.
  g.t.DragToCell(0, 1);
  g.t.Release();
  g.t.SelRect(c1, r1, c2, r2);
  EXPECT_EQ((std::vector<int>{c1, r1, c2, r2}), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(g.t.HPos, 2);

  g.t.SetCurPos(0, 1);
  g.t.ClearSelection();
  // As many presses as there are columns: the block stops at the last one and stays on row 1,
  // where Right without Shift would go on to the next row.
  for (int i = 0; i < 3; ++i) g.t.KeyDown(TVellKey::Right, true, false);
  g.t.SelRect(c1, r1, c2, r2);
  EXPECT_EQ((std::vector<int>{c1, r1, c2, r2}), (std::vector<int>{0, 1, 2, 1}));
  EXPECT_EQ(g.t.HPos, 0);  // the cursor stays

  // A header press and drag take whole columns, so the block runs from row 0 to the last row, 3.
  g.t.HeaderPress(1);
  g.t.HeaderDrag(2);
  g.t.HeaderRelease();
  g.t.SelRect(c1, r1, c2, r2);
  EXPECT_EQ((std::vector<int>{c1, r1, c2, r2}), (std::vector<int>{1, 0, 2, 3}));
  EXPECT_EQ(g.t.SelColLast, 2);
  g.t.KeyDown(TVellKey::Home, false, false);
  EXPECT_EQ(g.t.SelActive, 1);  // Home leaves the selection shown
}
