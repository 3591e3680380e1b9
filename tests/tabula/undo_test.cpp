// Undo and redo with a host that keeps its own values behind the cells, an
// edit open when undo or redo comes, and cells typed longer than they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "grid_fixture.h"
#include "scripted.h"

namespace {

// A host of one column whose cells show the first 5 characters of the value
// it holds for each row; a value "!" cannot be given back. With `whole` F2
// begins an edit with the value whole.
struct ValueHost : GridLog {
  TVellTable* t = nullptr;
  std::vector<std::string> values;
  bool whole = false;
  bool EditText(int, int row, std::string& text) override {
    text = values[size_t(row)];
    return whole;
  }
  // A text the host refuses: the cell shows its value again.
  std::string refused = "\x01";
  bool CellChanged(int col, int row) override {
    GridLog::CellChanged(col, row);
    if (t->Cell(col, row) == refused) {
      t->SetData(col, row, values[size_t(row)].substr(0, 5));
      return false;
    }
    values[size_t(row)] = t->Cell(col, row);
    return true;
  }
  void LineInserted(int row) override {
    GridLog::LineInserted(row);
    values.insert(values.begin() + row, "");
  }
  void LineDeleted(int row) override {
    GridLog::LineDeleted(row);
    values.erase(values.begin() + row);
  }
  bool CellValue(int, int row, TTabulaValue& value) override {
    value.SetText(values[size_t(row)]);
    return true;
  }
  // With `bounds` the steps' bounds are logged.
  bool bounds = false;
  void StepBegins() override {
    if (bounds) events.push_back("step");
  }
  void StepEnds() override {
    if (bounds) events.push_back("end");
  }
  bool PutValue(int col, int row, const TTabulaValue& value) override {
    if (value.Text == "!") return false;
    events.push_back("put " + std::to_string(col) + "," + std::to_string(row));
    values[size_t(row)] = value.Text;
    t->SetData(col, row, value.Text.substr(0, 5));
    return true;
  }
};

struct RefusalView : TVellView {
  std::vector<int> refused;
  void Refused(int col) override { refused.push_back(col); }
};

struct ValueGrid {
  explicit ValueGrid(std::vector<std::string> held, uint32_t typedWidth = 0) : t(&host, &view, nullptr) {
    TTBTableInfo info = Describe({5}, int(held.size()));
    info.ColTypeWidth = {typedWidth};
    t.ReInitTable(&info);
    host.t = &t;
    host.values = held;
    for (size_t r = 0; r < held.size(); ++r) t.SetData(0, int(r), held[r].substr(0, 5));
  }
  std::vector<std::string> Take() {
    std::vector<std::string> e;
    e.swap(host.events);
    return e;
  }
  ValueHost host;
  RefusalView view;
  TVellTable t;
};

using Events = std::vector<std::string>;

TEST(UndoValues, DeletedRowsAndTypedCellsComeBackAsTheHostHeldThem) {
  ValueGrid g({"45.149", "2.123456789", "abc"});
  g.t.SetCurPos(0, 1);
  g.t.CmDeleteLine();
  EXPECT_EQ(g.host.values, (std::vector<std::string>{"45.149", "abc"}));
  g.Take();
  g.t.CmUndo();
  EXPECT_EQ(g.host.values, (std::vector<std::string>{"45.149", "2.123456789", "abc"}));
  EXPECT_EQ(g.t.Cell(0, 1), std::string("2.123"));
  // The value goes back to the host in place of the text to be read again.
  EXPECT_EQ(g.Take(), (Events{"ins 1", "put 0,1"}));
  g.t.CmRedo();
  g.t.CmUndo();
  EXPECT_EQ(g.host.values[1], "2.123456789");

  // A typed text over a rounded one, undone and redone.
  g.t.SetCurPos(0, 0);
  g.t.StartEditKey();
  g.t.EditChanged("7");
  g.t.EndEdit();
  ASSERT_EQ(g.host.values[0], "7");
  g.t.CmUndo();
  EXPECT_EQ(g.host.values[0], "45.149");
  EXPECT_EQ(g.t.Cell(0, 0), std::string("45.14"));
  g.t.CmRedo();
  EXPECT_EQ(g.host.values[0], "7");
}

// Inserting or deleting a cell moves the host's values down or up the
// column, and one undo puts them back where they were.
TEST(UndoValues, ShiftingAColumnMovesTheHostsValues) {
  const std::vector<std::string> held = {"45.149", "2.123456789", "abc"};
  ValueGrid g(held);
  g.t.SetCurPos(0, 0);
  g.t.CmInsertCell();
  EXPECT_EQ(g.host.values, (std::vector<std::string>{"", "45.149", "2.123456789"}));
  EXPECT_EQ(g.t.Cell(0, 2), std::string("2.123"));
  g.t.CmUndo();
  EXPECT_EQ(g.host.values, held);
  g.t.CmDeleteCell();
  EXPECT_EQ(g.host.values, (std::vector<std::string>{"2.123456789", "abc", ""}));
  g.t.CmUndo();
  EXPECT_EQ(g.host.values, held);
}

// A record whose value the host cannot take back changes nothing and is
// dropped, and the undo says so; the group it was in takes back the rest,
// and the group's redo replays only what was undone, leaving the step below
// it on the stack.
TEST(UndoValues, ARecordTheHostCannotTakeBackIsDropped) {
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDOK);
  ValueGrid g({"!", "b", "c"});
  g.t.SelectSomeCell(0, 0, 0, 1);
  std::string clip;
  ASSERT_TRUE(g.t.CmCut(clip));
  ASSERT_EQ(g.host.values, (std::vector<std::string>{"", "", "c"}));
  g.t.SetCurPos(0, 2);
  g.t.StartEditKey();
  g.t.EditChanged("z");
  g.t.EndEdit();
  g.t.CmUndo();  // the z
  ASSERT_TRUE(user.Asked().empty());
  g.t.CmUndo();  // the cut: row 0 cannot come back
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].text, "Вы не можете оменить действие");
  EXPECT_EQ(g.host.values, (std::vector<std::string>{"", "b", "c"}));
  EXPECT_EQ(g.t.Cell(0, 0), std::string(""));
  g.t.CmRedo();  // the cut of row 1 alone
  EXPECT_EQ(g.host.values, (std::vector<std::string>{"", "", "c"}));
  ASSERT_EQ(g.t.RedoCount(), 1u);
  g.t.CmRedo();  // the z
  EXPECT_EQ(g.host.values, (std::vector<std::string>{"", "", "z"}));
  EXPECT_EQ(g.t.RedoCount(), 0u);
  EXPECT_EQ(user.Asked().size(), 1u);
}

// A paste is one step between the host's bounds, its undo and redo too:
// each runs every record of the step between them, whatever the host does
// of its own data meanwhile, and passes the step whole to the other stack.
TEST(UndoValues, AStepRunsWholeBetweenTheHostsBounds) {
  ValueGrid g({"a", "b"});
  g.host.bounds = true;
  g.t.SetCurPos(0, 1);
  g.t.CmPaste("x\r\ny", nullptr);
  ASSERT_EQ(g.host.values, (std::vector<std::string>{"a", "x", "y"}));
  for (int turn = 0; turn < 3; ++turn) {
    const Events events = g.Take();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "step");
    EXPECT_EQ(events.back(), "end");
    EXPECT_EQ(std::count(events.begin(), events.end(), "step"), 1);
    if (turn == 2) break;
    if (turn == 0) g.t.CmUndo();
    else g.t.CmRedo();
    const bool undone = turn == 0;
    EXPECT_EQ(g.host.values, undone ? (std::vector<std::string>{"a", "b"}) : (std::vector<std::string>{"a", "x", "y"}));
    // The step's records, all on one stack.
    EXPECT_EQ(g.t.UndoCount() == 0, undone);
    EXPECT_EQ(g.t.RedoCount() == 0, !undone);
  }
}

// The host's answer to a change is the whole handshake. A change it refuses,
// typed, pasted, cut or replaced, makes no step and gives redo back what it
// held; an undo with such a text open takes back nothing more; a paste or a
// cut the host took nothing of, text or carried values, pushes no step at
// all.
TEST(UndoValues, AChangeTheHostRefusesMakesNoStepAndKeepsRedo) {
  ValueGrid g({"a", "b", "!"});
  g.host.refused = "no";
  g.t.SetCurPos(0, 0);
  g.t.StartEditKey();
  g.t.EditChanged("x");
  g.t.EndEdit();
  g.t.StartEditKey();
  g.t.EditChanged("y");
  g.t.EndEdit();
  g.t.CmUndo();
  ASSERT_EQ(g.host.values[0], "x");
  ASSERT_EQ(g.t.UndoCount(), 1u);
  ASSERT_EQ(g.t.RedoCount(), 1u);
  auto unchanged = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(g.host.values, (std::vector<std::string>{"x", "b", "!"}));
    EXPECT_EQ(g.t.UndoCount(), 1u);
    EXPECT_EQ(g.t.RedoCount(), 1u);
  };
  g.t.SetCurPos(0, 1);
  g.t.StartEditKey();
  g.t.EditChanged("no");
  g.t.EndEdit();
  unchanged("typed");
  EXPECT_EQ(g.t.Cell(0, 1), std::string("b"));
  g.t.CmPaste("no\r\n");
  unchanged("pasted text");
  // The value "!" the host cannot take: a copy of it pasted takes nothing.
  g.t.SetCurPos(0, 2);
  TVellClip clip;
  g.t.CmCopy(&clip);
  g.t.SetCurPos(0, 1);
  g.t.CmPaste(clip.Text, &clip);
  unchanged("pasted value");
  // An emptied cell the host refuses: cut alone, then as a block.
  g.host.refused = "";
  g.t.SetCurPos(0, 1);
  std::string cut;
  g.t.CmCut(cut);
  unchanged("cut cell");
  EXPECT_EQ(g.t.Cell(0, 1), std::string("b"));
  g.t.SelectSomeCell(0, 1, 0, 1);
  g.t.CmCut(cut);
  unchanged("cut block");
  EXPECT_EQ(g.t.Cell(0, 1), std::string("b"));
  g.host.refused = "no";
  TVellReplaceDialogXfer replace;
  std::strcpy(replace.FindText, "b");
  std::strcpy(replace.NewText, "no");
  replace.Confirm = 0;
  g.t.SetCurPos(0, 0);
  g.t.CmReplace(replace);
  unchanged("replaced");
  // The refused text open when undo comes is that undo's whole step.
  g.t.StartEditKey();
  g.t.EditChanged("no");
  g.t.CmUndo();
  unchanged("undo over a refused text");
  g.t.CmRedo();
  EXPECT_EQ(g.host.values[0], "y");
  g.t.CmUndo();
  g.t.CmUndo();
  EXPECT_EQ(g.host.values[0], "a");
}

// Undo or redo with an edit open: a changed text is committed in its own
// cell first, as a step of its own, and the edit is closed.
TEST(UndoValues, UndoOrRedoDuringAnEditEndsItAsEscDoes) {
  Grid g({5}, {"a", "b", "c"});
  g.t.SetCurPos(0, 0);
  g.t.CmDeleteLine();
  g.t.SetCurPos(0, 1);
  g.Type("Q");
  ASSERT_TRUE(g.t.IsEditing());
  g.Take();
  // The typing is what the undo takes back: the host hears nothing.
  g.t.CmUndo();
  EXPECT_FALSE(g.t.IsEditing());
  EXPECT_EQ(g.Column(0), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(g.Take(), Events{});
  g.t.CmUndo();
  EXPECT_EQ(g.Column(0), (std::vector<std::string>{"a", "b", "c"}));
  // An edit that changed nothing ends, and the redo goes on.
  g.t.SetCurPos(0, 2);
  g.t.StartEditKey();
  g.t.CmRedo();
  EXPECT_FALSE(g.t.IsEditing());
  EXPECT_EQ(g.Column(0), (std::vector<std::string>{"b", "c"}));
  // A redo drops what is being typed and redoes.
  g.t.CmUndo();
  g.t.SetCurPos(0, 2);
  g.Type("Z");
  g.Take();
  g.t.CmRedo();
  EXPECT_FALSE(g.t.IsEditing());
  EXPECT_EQ(g.Column(0), (std::vector<std::string>{"b", "c"}));
  for (const std::string& e : g.Take()) EXPECT_EQ(e.find("cell"), std::string::npos) << e;
}

// A key typed on a cell goes on after the text the cell shows; F2 begins
// with the value whole, so that an edit inside it keeps the digits the cell
// does not show; an edit that changes nothing leaves the cell showing what
// it showed. A whole text longer than the cell takes is not offered.
TEST(UndoValues, TypingGoesOnAfterTheShownTextAndF2BeginsWithTheValueWhole) {
  ValueGrid g({"27.659", "122.577", "123456789012345"}, 12);
  g.host.whole = true;
  ASSERT_TRUE(g.t.CharTyped('5'));
  EXPECT_EQ(g.t.Cell(0, 0), std::string("27.65"));
  EXPECT_EQ(g.t.EditStartText(), "27.65");
  g.t.EditChanged("27.655");
  g.t.KeyDown(TVellKey::Enter, false, false);
  EXPECT_EQ(g.host.values[0], "27.655");
  g.t.CmUndo();
  EXPECT_EQ(g.host.values[0], "27.659");
  g.t.SetCurPos(0, 0);
  g.t.StartEditKey();
  EXPECT_EQ(g.t.EditStartText(), "27.659");
  g.t.EditChanged("27.6595");
  g.t.KeyDown(TVellKey::Enter, false, false);
  EXPECT_EQ(g.host.values[0], "27.6595");
  g.t.CmUndo();
  EXPECT_EQ(g.host.values[0], "27.659");
  EXPECT_EQ(g.t.Cell(0, 0), std::string("27.65"));
  g.Take();
  // F2 then Enter, or Esc: nothing reported, recorded or changed.
  for (bool cancel : {false, true}) {
    g.t.SetCurPos(0, 1);
    const size_t steps = g.t.UndoCount();
    g.t.StartEditKey();
    EXPECT_EQ(g.t.Cell(0, 1), std::string("122.577"));
    if (cancel)
      g.t.CancelEdit();
    else
      g.t.EndEdit();
    EXPECT_EQ(g.t.Cell(0, 1), std::string("122.5"));
    EXPECT_EQ(g.t.UndoCount(), steps);
    EXPECT_TRUE(g.Take().empty());
  }
  g.t.SetCurPos(0, 2);
  g.t.StartEditKey();
  EXPECT_EQ(g.t.Cell(0, 2), std::string("12345"));
  g.t.CancelEdit();
}

// An edit's undo step keeps what the cell held when the edit began, though
// the host's value changed under it before the edit ended.
TEST(UndoValues, AnEditsStepKeepsWhatTheCellHeldWhenItBegan) {
  ValueGrid g({"45.149"});
  g.t.StartEditKey();
  g.host.values[0] = "45.2";
  g.t.EditChanged("7");
  g.t.EndEdit();
  g.t.CmUndo();
  EXPECT_EQ(g.host.values[0], "45.149");
}

// A cut or copied column with an empty cell comes back where it was: each
// line of the copy takes the value of its own row, and the empty cell stays
// empty. The same text carried with the values of another table is read as
// typed, its rows kept.
TEST(UndoValues, ACopiedColumnWithAnEmptyCellPastesRowByRow) {
  const std::vector<std::string> held = {"10.111", "", "30.333", "40.444", "50.555"};
  ValueGrid g(held);
  g.t.SelectSomeCell(0, 0, 0, 3);
  std::string text;
  TVellClip clip;
  ASSERT_TRUE(g.t.CmCut(text, &clip));
  EXPECT_EQ(text, "10.11\r\n\r\n30.33\r\n40.44\r\n");
  g.t.SetCurPos(0, 0);
  g.t.CmPaste(text, &clip);
  EXPECT_EQ(g.host.values, held);
  g.t.CmUndo();
  EXPECT_EQ(g.host.values, (std::vector<std::string>{"", "", "", "", "50.555"}));
  g.t.CmRedo();
  EXPECT_EQ(g.host.values, held);

  g.t.SelectSomeCell(0, 0, 0, 2);
  text = g.t.CmCopy(&clip);
  g.t.SetCurPos(0, 2);
  g.t.CmPaste(text, &clip);
  EXPECT_EQ(g.host.values, (std::vector<std::string>{"10.111", "", "10.111", "", "30.333"}));

  clip.Titles = {"another"};
  g.t.SetCurPos(0, 1);
  g.t.CmPaste(text, &clip);
  EXPECT_EQ(g.host.values, (std::vector<std::string>{"10.111", "10.11", "", "30.33", "30.333"}));
}

// A column that takes more characters while typed than it shows: its place
// on the screen is its shown width; a text beyond what it takes is refused
// and the view is told which column refused it.
TEST(TypedWidth, ACellTakesItsTypedWidthAndRefusesMoreAloud) {
  TTBTableInfo info = Describe({4, 4}, 1);
  info.ColTypeWidth = {9};
  GridLog log;
  RefusalView view;
  TVellTable t(&log, &view, &info);
  TTBTableInfo plain = Describe({4, 4}, 1);
  TVellTable p(nullptr, nullptr, &plain);
  EXPECT_EQ(t.ColX(), p.ColX());
  EXPECT_EQ(t.TypedWidth(0), 9);
  EXPECT_EQ(t.TypedWidth(1), 4);
  t.StartEditKey();
  EXPECT_TRUE(t.EditChanged("123456789"));
  EXPECT_TRUE(view.refused.empty());
  EXPECT_FALSE(t.EditChanged("1234567890"));
  EXPECT_EQ(view.refused, std::vector<int>{0});
  EXPECT_EQ(t.Cell(0, 0), std::string("123456789"));
  t.EndEdit();
  t.SetCurPos(1, 0);
  t.StartEditKey();
  EXPECT_FALSE(t.EditChanged("12345"));
  EXPECT_EQ(view.refused, (std::vector<int>{0, 1}));
  t.SetData(0, 0, "abcdefghijkl");
  EXPECT_EQ(t.Cell(0, 0), std::string("abcdefghi"));
}

}  // namespace
