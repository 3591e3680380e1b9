#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "grid_fixture.h"
#include "scripted.h"

using Events = std::vector<std::string>;

static TVellReplaceDialogXfer Replace(const char* find, const char* with, bool whole = false, bool confirm = false,
                                      bool all = true) {
  TVellReplaceDialogXfer x;
  std::strcpy(x.FindText, find);
  std::strcpy(x.NewText, with);
  x.WholeCells = whole;
  x.Confirm = confirm;
  x.ReplaceAll = all;
  return x;
}

static TVellSearchDialogXfer Find(const char* text, bool whole = false, bool down = true) {
  TVellSearchDialogXfer x;
  std::strcpy(x.Text, text);
  x.WholeCells = whole;
  x.Down = down;
  x.Up = !down;
  return x;
}

TEST(Replace, AllInOneCellAndOneUndo) {
  Grid g({10, 10}, {"start|", "a-a-a|x"});
  g.t.CmReplace(Replace("a", "b"));
  EXPECT_EQ(g.Row(1), "b-b-b|x");
  EXPECT_EQ(g.Take(), (Events{"cell 0,1", "cell 0,1", "cell 0,1"}));
  EXPECT_EQ(g.t.Modified, 1);
  g.t.CmUndo();
  EXPECT_EQ(g.Row(1), "a-a-a|x");
}

TEST(Replace, EveryScanEnds) {
  struct Case {
    const char* cell;
    const char* find;
    const char* with;
    const char* result;
  } cases[] = {
      {"a-a", "a", "ab", "ab-ab"},        // the new text holds the find text
      {"a", "a", "aa", "aa"},
      {"aaaa", "aa", "a", "a"},            // ends by itself: every occurrence in turn
      {"abc", "b", "xxxxx", "axxxx"},      // cut to the column
      {"ab", "ab", "aab", "aaaaa"},        // grows until the cut removes the match
      // thousands of steps, each a new text: the whole sort is made
      {"70 a, 70 b", "ab", "ba", "70 b, 70 a"},
  };
  auto expand = [](const char* text) {
    if (std::strcmp(text, "70 a, 70 b") == 0) return std::string(70, 'a') + std::string(70, 'b');
    if (std::strcmp(text, "70 b, 70 a") == 0) return std::string(70, 'b') + std::string(70, 'a');
    return std::string(text);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell + std::string(" ") + c.find + "->" + c.with);
    const std::string cell = expand(c.cell);
    Grid g({uint32_t(std::max<size_t>(cell.size(), 5))}, {"", cell});
    g.t.CmReplace(Replace(c.find, c.with));
    EXPECT_EQ(g.t.Cell(0, 1), expand(c.result));
  }
}

TEST(Replace, EmptyFindText) {
  Grid g({5, 5}, {"", "x|", "|y"});
  {
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    g.t.CmReplace(Replace("", "z"));
    EXPECT_EQ(user.Asked().at(0).text, "Не задан текст для замены.");
    EXPECT_TRUE(g.Take().empty());
  }
  // Whole cells: exactly the empty cells after the cursor get the new text.
  g.t.CmReplace(Replace("", "z", true));
  EXPECT_EQ(g.Row(0), "|z");
  EXPECT_EQ(g.Row(1), "x|z");
  EXPECT_EQ(g.Row(2), "z|y");
}

TEST(Replace, ConfirmReadOnlyAndNothingFound) {
  {
    Grid g({5}, {"", "a", "a"});
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDNO).Answer(ModalKind::MessageBox, IDNO);
    g.t.CmReplace(Replace("a", "b", false, true));
    EXPECT_EQ(user.Asked().size(), 2u);  // no "not found" after No to every question
    EXPECT_EQ(user.Asked()[0].text, "Заменить 'a' на 'b'");
    EXPECT_EQ(g.Column(0), (Events{"", "a", "a"}));
  }
  {
    Grid g({5, 5}, {"", "a|a", "a|a"}, {COL_READONLY});
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDYES).Answer(ModalKind::MessageBox, IDCANCEL);
    g.t.CmReplace(Replace("a", "b", false, true));
    EXPECT_EQ(g.Row(1), "a|b");  // read-only column untouched
    EXPECT_EQ(g.Row(2), "a|a");  // Cancel ended the command
    g.t.CmUndo();
    EXPECT_EQ(g.Row(1), "a|a");
  }
  {
    Grid g({5, 5}, {"", "a|", "a|"}, {COL_READONLY});
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, IDOK);
    g.t.CmReplace(Replace("a", "b", false, false, false));
    EXPECT_EQ(user.Asked().at(0).text, "Техт не найден.");
    EXPECT_TRUE(g.Take().empty());
    EXPECT_EQ(g.t.UndoCount(), 0u);
  }
}

TEST(Find, CaseRulesAndTheMessage) {
  struct Case {
    const char* cell;
    const char* find;
    bool whole;
    bool found;
  } cases[] = {
      {"AB", "ab", false, false}, {"AB", "ab", true, true},  {"ab ", "ab", true, false},
      {"xab", "ab", true, false}, {"xab", "ab", false, true}, {"ПТ", "пт", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cell) + (c.whole ? " whole" : " part"));
    Grid g({5}, {"", c.cell});
    ScriptedAnswerer user;
    if (!c.found) user.Answer(ModalKind::MessageBox, IDOK);
    g.t.CmFind(Find(c.find, c.whole));
    EXPECT_EQ(g.t.VPos, c.found ? 1 : 0);
    if (!c.found) {
      EXPECT_EQ(user.Asked().at(0).text, "Техт не найден.");
      EXPECT_EQ(user.Asked()[0].caption, "Orvena");
    }
  }
}

TEST(Find, DirectionSelectionAndFindNext) {
  Grid g({5, 5}, {"k|a", "a|b", "x|k"});
  g.t.CmFind(Find("a"));
  EXPECT_EQ((std::pair{g.t.HPos, g.t.VPos}), (std::pair{1, 0}));
  g.t.CmFindNext();
  EXPECT_EQ((std::pair{g.t.HPos, g.t.VPos}), (std::pair{0, 1}));
  g.t.SetCurPos(1, 2);
  g.t.CmFind(Find("k", false, false));
  EXPECT_EQ((std::pair{g.t.HPos, g.t.VPos}), (std::pair{0, 0}));

  // In a selection the start corner is not examined.
  TVellSearchDialogXfer sel = Find("k");
  sel.InSelection = 1;
  sel.WholeTable = 0;
  g.t.SelectSomeCell(0, 0, 1, 2);
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  g.t.CmFind(sel);
  EXPECT_EQ((std::pair{g.t.HPos, g.t.VPos}), (std::pair{1, 2}));
  EXPECT_EQ(g.t.SelActive, 0);
  g.t.CmFindNext();  // the selection is gone
  EXPECT_EQ(user.Asked().at(0).text, "Ошибка! Несогласованность действий пользователя и опций поиска.");
}

// A replacement goes in by the cell's one way in: a text the cell cannot
// hold (a control character) or the host cannot read is refused aloud, the
// command ends there, and the cells and both undo stacks stay as they were.
TEST(Replace, ATextTheCellRefusesIsRefusedAloudAndChangesNothing) {
  const struct {
    const char* what;
    const char* with;
    const char* unreadable;
    bool confirm;
    const char* said;
  } cases[] = {
      {"a control character", "o\x01", "", false, "control 0"},
      {"a control character, asked", "o\x01", "", true, "control 0"},
      {"a text the host cannot read", "x", "xm", false, "unread 0 xm"},
      {"a text the host cannot read, asked", "x", "xm", true, "unread 0 xm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Grid g({5, 5}, {"", "om|", "om|"});
    g.log.unreadable = c.unreadable;
    g.t.WriteAsTyped(1, 0, "q");
    g.t.WriteAsTyped(1, 0, "r");
    g.t.CmUndo();
    g.Take();
    g.input.said.clear();
    ScriptedAnswerer user;
    if (c.confirm) user.Answer(ModalKind::MessageBox, IDYES);
    g.t.CmReplace(Replace("o", c.with, false, c.confirm));
    EXPECT_EQ(user.Asked().size(), c.confirm ? 1u : 0u);
    EXPECT_EQ(g.input.said, (Events{c.said}));
    EXPECT_EQ(g.Column(0), (Events{"", "om", "om"}));
    EXPECT_TRUE(g.Take().empty());
    EXPECT_EQ(g.t.UndoCount(), 1u);
    EXPECT_EQ(g.t.RedoCount(), 1u);
    g.t.CmRedo();
    EXPECT_EQ(g.Row(0), "|r");
  }
}

// A replacement the host takes nothing of is no record and no count: the
// group's one undo takes back the others and leaves the step before it.
TEST(Replace, ARefusedReplacementIsNoPartOfItsGroup) {
  Grid g({5}, {"", "a", "a", "a"});
  g.t.WriteAsTyped(0, 0, "t");
  g.log.refuse = {{0, 2}};
  g.t.CmReplace(Replace("a", "b"));
  g.t.SetData(0, 2, "a");  // the host shows what it holds
  EXPECT_EQ(g.Column(0), (Events{"t", "b", "a", "b"}));
  g.log.refuse.clear();
  g.t.CmUndo();
  EXPECT_EQ(g.Column(0), (Events{"t", "a", "a", "a"}));
  g.t.CmUndo();
  EXPECT_EQ(g.Column(0), (Events{"", "a", "a", "a"}));
}

// Each confirmed replacement is an undo step of its own and the host hears
// it as one; the unconfirmed ones of a command are one step.
TEST(Replace, EachConfirmedReplacementIsAStepOfItsOwn) {
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "confirmed" : "unconfirmed");
    Grid g({5}, {"", "a", "a"});
    ScriptedAnswerer user;
    if (confirm) user.Answer(ModalKind::MessageBox, IDYES).Answer(ModalKind::MessageBox, IDYES);
    g.t.CmReplace(Replace("a", "b", false, confirm));
    EXPECT_EQ(g.Column(0), (Events{"", "b", "b"}));
    EXPECT_EQ(g.log.steps, confirm ? 2 : 1);
    g.t.CmUndo();
    EXPECT_EQ(g.Column(0), (Events{"", confirm ? "b" : "a", "a"}));
  }
}

// A cell that holds a tab an earlier version let into a name keeps it
// through a replacement or an edit of the rest of the name; a control
// character the user would bring is refused, whatever the cell holds.
TEST(Replace, ACellKeepsTheControlCharactersItHeldAndTakesNoNewOne) {
  const struct {
    const char* what;
    const char* find;
    const char* with;
    const char* cell;
    const char* said;
  } cases[] = {
      {"the tab held, the rest replaced", "A", "B", "2\tB", ""},
      {"a second tab", "A", "\tA", "2\tA", "control 0"},
      {"another control character", "A", "\x01", "2\tA", "control 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Grid g({5}, {"", "2\tA"});
    g.t.CmReplace(Replace(c.find, c.with));
    EXPECT_EQ(g.Column(0), (Events{"", c.cell}));
    EXPECT_EQ(g.input.said, c.said[0] ? Events{c.said} : Events{});
  }
}
