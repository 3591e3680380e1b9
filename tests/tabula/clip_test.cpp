#include <gtest/gtest.h>

#include "grid_fixture.h"
#include "scripted.h"

using Events = std::vector<std::string>;

TEST(Clipboard, CopyGivesTabsAndLineEnds) {
  Grid g({4, 4, 4}, {"a|b|x", "c|d|y"});
  g.t.SelectSomeCell(0, 0, 1, 1);
  EXPECT_EQ(g.t.CmCopy(), "a\tb\r\nc\td\r\n");
  EXPECT_EQ(g.t.SelActive, 1);
  g.t.ClearSelection();
  g.t.SetCurPos(2, 1);
  EXPECT_EQ(g.t.CmCopy(), "y\r\n");
  EXPECT_TRUE(g.Take().empty());

  // Full cells of many rows: the text holds them all.
  std::string row(254, 'z');
  row += '|';
  row.append(254, 'q');
  std::vector<std::string> rows(400, row);
  Grid big({254, 254}, rows);
  big.t.SelectSomeCell(0, 0, 1, 399);
  EXPECT_EQ(big.t.CmCopy().size(), 400u * (254 * 2 + 3));
}

// An empty line is a row of its own: past the last row it is appended
// empty, and the next line goes below it.
TEST(Clipboard, PastePastTheLastRowAppendsAndOneUndoRevertsIt) {
  Grid g(Describe({4, 4, 4}, 6));
  g.t.SetCurPos(1, 5);
  g.t.CmPaste("x\ty\r\n\r\nz");
  EXPECT_EQ(g.Row(5), "|x|y");
  EXPECT_EQ(g.Row(6), "||");
  EXPECT_EQ(g.Row(7), "|z|");
  EXPECT_EQ(g.Take(), (Events{"cell 1,5", "cell 2,5", "ins 6", "ins 7", "cell 1,7"}));
  EXPECT_EQ(g.t.HPos, 1);
  EXPECT_EQ(g.t.VPos, 7);
  g.t.CmUndo();
  EXPECT_EQ(g.t.GetLineNum(), 6);
  EXPECT_EQ(g.Row(5), "||");
  EXPECT_EQ(g.Take(), (Events{"cell 1,7", "del 7", "del 6", "cell 2,5", "cell 1,5"}));
}

// Every line break, CR LF or CR or LF alone, ends one row, so that each
// value goes to the row it was copied for. An empty line from elsewhere
// leaves its row as it is; only the breaks that end the text give no row.
// The program's own copy ends each of its rows with CR LF, and its empty
// line empties its cell.
TEST(Clipboard, EachLineBreakEndsOneRow) {
  const struct {
    const char* name;
    const char* text;
    std::vector<std::string> rows;
  } cases[] = {
      {"CR LF", "a\r\nb\r\nc", {"a", "b", "c", "7"}},
      {"LF alone", "a\nb\nc\n", {"a", "b", "c", "7"}},
      {"CR alone", "a\rb\rc\r", {"a", "b", "c", "7"}},
      {"mixed", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"an empty line between CR LF", "a\r\n\r\nc\r\n", {"a", "4", "c", "7"}},
      {"an empty line between LF", "a\n\nc", {"a", "4", "c", "7"}},
      {"an empty line between CR", "a\r\rc", {"a", "4", "c", "7"}},
      {"LF then CR is two breaks", "a\n\rc", {"a", "4", "c", "7"}},
      {"two empty lines", "a\r\n\r\n\r\nd", {"a", "4", "5", "d"}},
      {"an empty first line", "\r\nb", {"1", "b", "5", "7"}},
      {"breaks that end the text", "a\r\n\r\n\n\r", {"a", "4", "5", "7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Grid g({4}, {"1", "4", "5", "7"});
    g.t.CmPaste(c.text);
    EXPECT_EQ(g.Column(0), c.rows);
    EXPECT_EQ(g.t.GetLineNum(), 4);
    g.t.CmUndo();
    EXPECT_EQ(g.Column(0), (std::vector<std::string>{"1", "4", "5", "7"}));
  }
  // The program's own copy of a row with an empty cell empties it.
  Grid g({4}, {"a", "", "c", "7"});
  g.t.SelectSomeCell(0, 0, 0, 2);
  TVellClip clip;
  ASSERT_EQ(g.t.CmCopy(&clip), "a\r\n\r\nc\r\n");
  Grid h({4}, {"1", "4", "5", "7"});
  h.t.CmPaste(clip.Text, &clip);
  EXPECT_EQ(h.Column(0), (std::vector<std::string>{"a", "", "c", "7"}));
  // The same text from elsewhere leaves row 1 as it is.
  Grid k({4}, {"1", "4", "5", "7"});
  k.t.CmPaste(clip.Text);
  EXPECT_EQ(k.Column(0), (std::vector<std::string>{"a", "4", "c", "7"}));
}

TEST(Clipboard, PasteFields) {
  struct Case {
    const char* name;
    std::vector<uint32_t> flags;
    int tableFlags;
    const char* text;
    std::vector<std::string> rows;
    Events events;
  } cases[] = {
      // A field is taken whole or refused, as typing takes it: the cell keeps its text.
      {"too long for the column", {}, 0, "abcdef\tx", {"1|x|3", "4|5|6"}, {"cell 1,0"}},
      {"empty fields empty cells", {}, 0, "a\t\tb", {"a||b", "4|5|6"}, {"cell 0,0", "cell 1,0", "cell 2,0"}},
      {"a trailing tab empties the next", {}, 0, "a\t", {"a||3", "4|5|6"}, {"cell 0,0", "cell 1,0"}},
      {"read-only column loses its field", {0, COL_READONLY}, 0, "a\tb\tc", {"a|2|c", "4|5|6"},
       {"cell 0,0", "cell 2,0"}},
      {"fields past the last column dropped", {}, 0, "a\tb\tc\td", {"a|b|c", "4|5|6"},
       {"cell 0,0", "cell 1,0", "cell 2,0"}},
      {"rows refused", {}, TBL_NOINSERTROW, "a\r\nb\r\nc", {"a|2|3", "b|5|6"}, {"cell 0,0", "cell 0,1"}},
      {"nothing but line ends", {}, 0, "\r\n\r\n", {"1|2|3", "4|5|6"}, {}},
      {"long lines", {}, 0, "0123456789012345678901234567890123456789\r\nx", {"1|2|3", "x|5|6"}, {"cell 0,1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid g({4, 4, 4}, {"1|2|3", "4|5|6"}, c.flags, c.tableFlags);
    g.t.CmPaste(c.text);
    ASSERT_EQ(g.t.GetLineNum(), int(c.rows.size()));
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(g.Row(int(r)), c.rows[r]);
    EXPECT_EQ(g.Take(), c.events);
    // One undo takes the whole paste back.
    g.t.CmUndo();
    EXPECT_EQ(g.Row(0) + "/" + g.Row(1), "1|2|3/4|5|6");
  }
}

TEST(Clipboard, CutEmptiesEditableCellsAndOneUndoRestores) {
  Grid g({4, 4, 4}, {"a|b|x", "c|d|y"}, {0, COL_READONLY});
  g.t.SelectSomeCell(0, 0, 1, 1);
  std::string text;
  EXPECT_TRUE(g.t.CmCut(text));
  EXPECT_EQ(text, "a\tb\r\nc\td\r\n");
  EXPECT_EQ(g.Row(0), "|b|x");
  EXPECT_EQ(g.Take(), (Events{"cell 0,0", "cell 0,1"}));
  EXPECT_EQ(g.t.SelActive, 0);
  g.t.CmUndo();
  EXPECT_EQ(g.Row(0), "a|b|x");
  EXPECT_EQ(g.Row(1), "c|d|y");

  // Cut, then paste at the block's corner, gives the block back and leaves
  // the cells right of it as they are.
  g.t.SelectSomeCell(0, 0, 0, 1);
  EXPECT_TRUE(g.t.CmCut(text));
  EXPECT_EQ(g.Column(0), (std::vector<std::string>{"", ""}));
  g.t.SetCurPos(0, 0);
  g.t.CmPaste(text);
  EXPECT_EQ(g.Row(0), "a|b|x");
  EXPECT_EQ(g.Row(1), "c|d|y");

  // Without a selection only the cursor cell is emptied.
  g.Take();
  g.t.SetCurPos(2, 1);
  EXPECT_FALSE(g.t.CmCut(text));
  EXPECT_EQ(g.Row(0), "a|b|x");
  EXPECT_EQ(g.Row(1), "c|d|");
  EXPECT_EQ(g.Take(), (Events{"cell 2,1"}));
}

// A cut of cells already empty changes nothing: it is no step, tells the
// host nothing and leaves what redo holds, with a selection or without.
TEST(Clipboard, ACutOfEmptyCellsIsNoStepAndKeepsTheRedo) {
  Grid g({4, 4}, {"a|"});
  std::string text;
  EXPECT_FALSE(g.t.CmCut(text));  // the cursor's "a"
  g.t.CmUndo();
  EXPECT_EQ(g.Row(0), "a|");
  g.Take();
  for (const bool selected : {false, true}) {
    g.t.SetCurPos(1, 0);
    if (selected) g.t.SelectSomeCell(1, 0, 1, 0);
    g.t.CmCut(text);
    EXPECT_EQ(g.Take(), Events{}) << selected;
    EXPECT_EQ(g.t.RedoCount(), 1u) << selected;
  }
  g.t.CmRedo();
  EXPECT_EQ(g.Row(0), "|");
}

TEST(Clipboard, DeleteSelectedRows) {
  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(std::to_string(i) + "|" + std::to_string(i));
  Grid g({4, 4}, ten, {}, TBL_NOINSERTROW);  // deleting selected rows ignores the flag
  g.t.SelectSomeCell(0, 2, 1, 3);
  g.t.CmClear();
  EXPECT_EQ(g.Take(), (Events{"del 2", "del 2"}));
  EXPECT_EQ(g.t.GetLineNum(), 8);
  EXPECT_EQ(g.Row(2), "4|4");
  g.t.CmUndo();
  EXPECT_EQ(g.t.GetLineNum(), 10);
  EXPECT_EQ(g.Row(2), "2|2");
  EXPECT_EQ(g.Row(3), "3|3");

  struct Case {
    const char* name;
    int c1, r1, c2, r2;
    bool header;
    std::vector<std::string> boxes;
  } cases[] = {
      {"every row", 0, 0, 1, 9, false, {"Вы не можете удалить ВСЕ строки таблицы"}},
      {"part of a row", 0, 1, 0, 1, false, {"Для удаления Вы должны выделить всю строку"}},
      {"a column over all rows", 1, 0, 1, 9, false,
       {"Для удаления Вы должны выделить всю строку", "Вы не можете удалить ВСЕ строки таблицы"}},
      {"a header band", 1, 0, 1, 0, true, {"Вы не можете удалять столбцы таблицы"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid h({4, 4}, ten);
    if (c.header)
      h.t.HeaderPress(c.c1);
    else
      h.t.SelectSomeCell(c.c1, c.r1, c.c2, c.r2);
    ScriptedAnswerer user;
    for (size_t i = 0; i < c.boxes.size(); ++i) user.Answer(ModalKind::MessageBox, IDOK);
    h.t.CmClear();
    ASSERT_EQ(user.Asked().size(), c.boxes.size());
    for (size_t i = 0; i < c.boxes.size(); ++i) EXPECT_EQ(user.Asked()[i].text, c.boxes[i]);
    EXPECT_EQ(h.t.GetLineNum(), 10);
    EXPECT_TRUE(h.Take().empty());
  }

  // With no selection shown, a one-column table loses its cursor row, but
  // never its only row.
  Grid one({4}, {"a", "b", "c"});
  one.t.SetCurPos(0, 1);
  one.t.CmClear();
  EXPECT_EQ(one.Column(0), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(one.Take(), (Events{"del 1"}));
  Grid only({4}, {"a"});
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  only.t.CmClear();
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].text, "Вы не можете удалить ВСЕ строки таблицы");
  EXPECT_EQ(only.t.GetLineNum(), 1);
}

// A line's texts are all in their cells before the first is reported, so
// the host sees the row as pasted (a point's X and Y together); a cell the
// host rewrote while it took another holds its pasted text again when its
// own report comes.
TEST(Clipboard, ALinesTextsAreInTheirCellsBeforeTheFirstIsReported) {
  Grid g({5, 5, 5}, {"1|2|3", "4|5|6"});
  std::vector<std::string> seen;
  g.log.onChanged = [&](int col, int row) {
    seen.push_back(g.Row(row));
    if (col == 0) g.t.SetData(1, row, "h");
  };
  g.t.CmPaste("a\tb\tc\r\nd\te");
  g.log.onChanged = nullptr;
  EXPECT_EQ(seen, (std::vector<std::string>{"a|b|c", "a|b|c", "a|b|c", "d|e|6", "d|e|6"}));
  EXPECT_EQ(g.Row(0), "a|b|c");
  g.t.CmUndo();
  EXPECT_EQ(g.Row(0), "1|2|3");
  EXPECT_EQ(g.Row(1), "4|5|6");
}
