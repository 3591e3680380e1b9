/*
 * Drives the source points command through its list dialog and checks what ends up in the point
 * base and in the points file. A case hands Run a function that acts as the user while the list is
 * open; Run queues it as an answer, starts the command, and the case compares the base and file
 * once the command has returned. The base, the scripted user and the file are shared by everything
 * inside one test, so loops either call Fill again or rely on what the previous pass left. Answers
 * for nested dialogs and message boxes have to be queued before the step that opens them.
 */
#include <algorithm>

#include "datatable.h"
#include "dialog.h"
#include "pivotsettest.h"
#include "sourcepointscmd.h"

namespace {

class SourcePointsCommand : public PivotTest {
 protected:
  void SetUp() override {
    PivotTest::SetUp();
    Fill();
  }
  // The base of every case: two source points, a computed and a user point.
  void Fill() {
    // Deleting first lets a loop call Fill again: points that an earlier pass moved, removed or
    // changed in kind come back as the same four.
    for (const char* name : {"S1", "S2", "C1", "U1"}) base.DeletePoint(name);
    base.AddPoint("S1", 12.3456, 5.43219, pkSource);
    base.AddPoint("S2", 7.0004, 8.0006, pkSource);
    base.AddPoint("C1", 1.234, 2.345, pkControl);
    base.AddPoint("U1", 3.4, 4.5, pkUser);
    // The file starts empty, so whatever a case later reads from it was written by the command.
    Write(file_, "");
  }
  // Runs the command; `act` is the user in the list dialog.
  void Run(std::function<int(TDialog&)> act) {
    // The answer is queued before the command starts, because the list is modal and the call below
    // returns after it has closed. Answers that act queues itself serve the boxes opened from the
    // list or after it.
    user.Answer(ModalKind::Dialog, [act](ModalRequest& r) {
      EXPECT_EQ(r.resId, 10029);
      return act(*static_cast<TDialog*>(r.object));
    });
    CmSourcePoints(nullptr, base, file_.c_str());
  }
  // Gives a pointer into the base's own storage, or null when the number is absent. Look the point
  // up again after each Run instead of keeping the pointer, since the command changes the table.
  const TDataPoint* At(const char* name) {
    int i = base.FindPoint(name);
    return i < 0 ? nullptr : &base.Points[i];
  }
  // A failed ASSERT here leaves this helper alone, and the calling test goes on.
  void ExpectOthersUntouched() {
    ASSERT_NE(At("C1"), nullptr);
    // Fill added 1.234 and the base holds a computed point to two decimals, hence 1.23. A source
    // point keeps its digits, as 12.3456 does for S1.
    EXPECT_EQ(At("C1")->X, 1.23);
    EXPECT_EQ(At("C1")->Kind, pkControl);
    ASSERT_NE(At("U1"), nullptr);
    EXPECT_EQ(At("U1")->Y, 4.5);
    EXPECT_EQ(At("U1")->Kind, pkUser);
  }

  TDataTable base;
  ScriptedAnswerer user;
};

TEST_F(SourcePointsCommand, UneditedRowsGiveTheirPointsBackExactly) {
  // There is no Fill between the passes: the second starts from the points the first gave back, so
  // a loss in either would show.
  for (int answer : {IDCANCEL, IDOK}) {  // Esc, "Закрыть"
    SCOPED_TRACE(answer);
    Run([&](TDialog& d) {
      auto* list = d.ControlAs<TListBox>(6501);
      EXPECT_EQ(list->GetCount(), 2);
      // The row shows three decimals, 12.346 for 12.3456. The exact values expected below
      // therefore cannot come from reading the row's text back.
      EXPECT_EQ(list->GetString(0), "S1             \t    12.346\t     5.432");
      return answer;
    });
    ASSERT_NE(At("S1"), nullptr);
    EXPECT_EQ(At("S1")->X, 12.3456);
    EXPECT_EQ(At("S1")->Y, 5.43219);
    EXPECT_EQ(At("S1")->Kind, pkSource);
    EXPECT_EQ(At("S2")->X, 7.0004);
    ExpectOthersUntouched();
  }
}

TEST_F(SourcePointsCommand, AnEditedRowTakesTheTypedValue) {
  Run([&](TDialog& d) {
    // Queued ahead of the button, which opens the edit dialog and waits for it. The comma in
    // "12,5" is taken as a decimal point.
    user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
      static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4102)->SetText("12,5");
      return IDOK;
    });
    d.ControlAs<TListBox>(6501)->SetSelIndex(0);
    d.PressButton(5002);
    return IDOK;
  });
  ASSERT_NE(At("S1"), nullptr);
  EXPECT_EQ(At("S1")->X, 12.5);
  // The edited row is read back from its texts, both coordinates together: Y was not retyped, yet
  // 5.43219 becomes the 5.432 that was shown. S2, not edited, keeps 7.0004.
  EXPECT_EQ(At("S1")->Y, 5.432);
  EXPECT_EQ(At("S2")->X, 7.0004);
  ExpectOthersUntouched();
  EXPECT_EQ(Read(file_), "S1#12.500#5.432\r\n");  // the file lacked it: added without a question
}

TEST_F(SourcePointsCommand, DeletedRowLeavesTheWorkOnCloseOnly) {
  // The order matters: the Esc pass leaves S1 in place, so the second pass still has a first row
  // to delete.
  for (int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    Run([&](TDialog& d) {
      d.ControlAs<TListBox>(6501)->SetSelIndex(0);
      d.PressButton(5003);
      if (answer == IDCANCEL) user.Answer(ModalKind::MessageBox, IDNO);  // Esc: the changes are not wanted
      return answer;
    });
    EXPECT_EQ(At("S1") != nullptr, answer == IDCANCEL);
    ExpectOthersUntouched();
  }
  EXPECT_EQ(Read(file_), "");
}

// Esc or the close box after a change asks; "Отмена" leaves the list open.
TEST_F(SourcePointsCommand, AChangedListClosedOtherwiseThanByCloseAsksWhetherToKeepIt) {
  struct Case {
    const char* how;
    bool closeBox;
    std::vector<int> answers;  // to the question, in turn; then "Закрыть" where the list is still open
    bool kept;
  };
  // "Добавить пункт" with a point for the work only.
  auto Typed = [](const char* name, const char* x, const char* y) {
    // Captures by copy, because the answer runs after Typed has returned.
    return [=](ModalRequest& r) {
      auto* add = static_cast<TDialog*>(r.object);
      add->ControlAs<TEdit>(4101)->SetText(name);
      add->ControlAs<TEdit>(4102)->SetText(x);
      add->ControlAs<TEdit>(4103)->SetText(y);
      // Unchecked, the point stays out of the file, which is still empty at the end of the test.
      add->ControlAs<TCheckBox>(3101)->SetCheck(BF_UNCHECKED);
      return IDOK;
    };
  };
  const Case cases[] = {
      {"Esc, Да", false, {IDYES}, true},
      {"Esc, Нет", false, {IDNO}, false},
      {"close box, Да", true, {IDYES}, true},
      {"close box, Нет", true, {IDNO}, false},
      {"Esc, Отмена, then Закрыть", false, {IDCANCEL}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Fill();
    // Fill does not know these two, so a point kept by one case would otherwise still be there for
    // the next.
    for (const char* name : {"N1", "N2"}) base.DeletePoint(name);
    Run([&](TDialog& d) {
      user.Answer(ModalKind::Dialog, Typed("N1", "10", "20"));
      d.PressButton(5001);
      for (int a : c.answers) user.Answer(ModalKind::MessageBox, a);
      if (c.closeBox) d.SendMessage(WM_CLOSE);
      else d.PressButton(IDCANCEL);
      // "Отмена" as the last answer means the list has survived the attempt to close it.
      const bool open = c.answers.back() == IDCANCEL;
      if (open) {
        // Still open: another point, and "Закрыть".
        user.Answer(ModalKind::Dialog, Typed("N2", "30", "40"));
        d.PressButton(5001);
        return IDOK;
      }
      return IDCANCEL;
    });
    EXPECT_EQ(user.Pending(), 0u);
    ASSERT_EQ(At("N1") != nullptr, c.kept);
    if (c.kept) {
      EXPECT_EQ(At("N1")->Kind, pkSource);
    }
    // N2 is typed after "Отмена" alone, so its presence shows that the list really stayed open and
    // took another point.
    EXPECT_EQ(At("N2") != nullptr, c.answers.back() == IDCANCEL);
    ASSERT_NE(At("S1"), nullptr);
    EXPECT_EQ(At("S1")->X, 12.3456);
    ExpectOthersUntouched();
  }
  const auto& asked = user.Asked();
  const auto questions = std::count_if(asked.begin(), asked.end(), [](const ModalRequest& r) {
    return r.kind == ModalKind::MessageBox && r.caption == "Исходные пункты";
  });
  // One question for each of the five cases. The last case closes with "Закрыть" after its
  // "Отмена", and that asks nothing more.
  EXPECT_EQ(questions, 5);
  EXPECT_EQ(Read(file_), "");
}

TEST_F(SourcePointsCommand, AddedPointJoinsTheWorkAsASourcePoint) {
  Run([&](TDialog& d) {
    user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
      auto* add = static_cast<TDialog*>(r.object);
      add->ControlAs<TEdit>(4101)->SetText("12345678901234567890");
      add->ControlAs<TEdit>(4102)->SetText("1.5");
      add->ControlAs<TEdit>(4103)->SetText("-2");
      return IDOK;
    });
    user.Answer(ModalKind::MessageBox, IDOK);  // not for the file: 20 characters
    d.PressButton(5001);
    return IDOK;
  });
  // The number is found whole in the base, although its 20 characters keep it out of the file.
  const TDataPoint* p = At("12345678901234567890");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->X, 1.5);
  EXPECT_EQ(p->Kind, pkSource);
  EXPECT_EQ(Read(file_), "");
}

TEST_F(SourcePointsCommand, AnAddedNumberOfAUserPointAsksBeforeItsCoordinatesGo) {
  struct Case {
    const char* name;
    const char* x;
    int answer;  // to the question; 0: none is asked
    double keptX;
    int keptKind;
  } cases[] = {
      {"U1", "9", IDNO, 3.4, pkUser},     // the typed point stays as it was
      {"U1", "9", IDYES, 9, pkSource},    // it becomes the source point
      {"U1", "3.4", 0, 3.4, pkSource},    // where it is: nothing to ask
      {"C1", "9", 0, 9, pkSource},        // a computed point gives way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.x + " " + std::to_string(c.answer));
    Fill();
    std::string asked;
    Run([&](TDialog& d) {
      user.Answer(ModalKind::Dialog, [&c](ModalRequest& r) {
        auto* add = static_cast<TDialog*>(r.object);
        add->ControlAs<TEdit>(4101)->SetText(c.name);
        add->ControlAs<TEdit>(4102)->SetText(c.x);
        // The same Y that U1 already has, so X alone decides whether the point moves: 9 against
        // 3.4 does, 3.4 against 3.4 does not.
        add->ControlAs<TEdit>(4103)->SetText("4.5");
        add->ControlAs<TCheckBox>(3101)->SetCheck(BF_UNCHECKED);
        return IDOK;
      });
      d.PressButton(5001);
      // Queued after the button press, since the question comes when the list closes and not when
      // the point is added. With 0 nothing is queued.
      if (c.answer)
        user.Answer(ModalKind::MessageBox, [&](ModalRequest& r) {
          asked = r.text;
          return c.answer;
        });
      return IDOK;
    });
    EXPECT_EQ(user.Pending(), 0u);
    ASSERT_NE(At(c.name), nullptr);
    EXPECT_EQ(At(c.name)->X, c.keptX);
    EXPECT_EQ(At(c.name)->Kind, c.keptKind);
    if (c.answer) {
      EXPECT_EQ(asked, "Внимание, подтвердите изменение координат точки U1,\r\nстарые координаты точки - X = 3.40 "
                       "Y = 4.50,\r\nновые координаты - X = 9.00 Y = 4.50");
    }
    ASSERT_NE(At("S1"), nullptr);
    EXPECT_EQ(At("S1")->Kind, pkSource);
  }
}

TEST_F(SourcePointsCommand, AFullBaseRefusesTheAddedPointAndKeepsEveryPointItHad) {
  char name[16];
  // Fills what room the four points leave: with the 10000 named in the message below, that is
  // Z00000 to Z09995. AddPoint returns 1 for each point it took.
  for (int i = 0; base.Count < base.Capacity; ++i) {
    std::snprintf(name, sizeof name, "Z%05d", i);
    ASSERT_EQ(base.AddPoint(name, i, i, pkUser), 1);
  }
  std::string said;
  Run([&](TDialog& d) {
    // While the dialog runs the base keeps its points: nothing can take their room.
    EXPECT_EQ(base.Count, base.Capacity);
    user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
      auto* add = static_cast<TDialog*>(r.object);
      add->ControlAs<TEdit>(4101)->SetText("A1");  // sorted before S1 and S2
      add->ControlAs<TEdit>(4102)->SetText("1");
      add->ControlAs<TEdit>(4103)->SetText("2");
      add->ControlAs<TCheckBox>(3101)->SetCheck(BF_UNCHECKED);
      return IDOK;
    });
    d.PressButton(5001);
    // The refusal also comes after the list has closed, so its answer is queued last.
    user.Answer(ModalKind::MessageBox, [&](ModalRequest& r) {
      said = r.text;
      return IDOK;
    });
    return IDOK;
  });
  EXPECT_EQ(base.Count, base.Capacity);
  EXPECT_EQ(At("A1"), nullptr);
  ASSERT_NE(At("S1"), nullptr);
  EXPECT_EQ(At("S1")->X, 12.3456);
  ASSERT_NE(At("S2"), nullptr);
  EXPECT_EQ(At("S2")->Kind, pkSource);
  ExpectOthersUntouched();
  EXPECT_NE(said.find("A1"), std::string::npos) << said;
  EXPECT_NE(said.find("нет места (10000 точек)"), std::string::npos) << said;
  // The message must name the point that was refused, not a source point pushed out by A1 coming
  // earlier in the order.
  EXPECT_EQ(said.find("S2"), std::string::npos) << said;
}

// In a full base a point that leaves the list gives its room to a new one.
TEST_F(SourcePointsCommand, APointLeavingAFullBaseGivesItsRoomToANewOne) {
  char name[16];
  for (int i = 0; base.Count < base.Capacity; ++i) {
    std::snprintf(name, sizeof name, "Z%05d", i);
    ASSERT_EQ(base.AddPoint(name, i, i, pkUser), 1);
  }
  Run([&](TDialog& d) {
    // The row goes before the new point is typed, and the room is counted when the list closes:
    // one point out and one in bring Count back to Capacity.
    d.ControlAs<TListBox>(6501)->SetSelIndex(1);  // S2
    d.PressButton(5003);
    user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
      auto* add = static_cast<TDialog*>(r.object);
      add->ControlAs<TEdit>(4101)->SetText("A1");
      add->ControlAs<TEdit>(4102)->SetText("1");
      add->ControlAs<TEdit>(4103)->SetText("2");
      add->ControlAs<TCheckBox>(3101)->SetCheck(BF_UNCHECKED);
      return IDOK;
    });
    d.PressButton(5001);
    return IDOK;
  });
  EXPECT_EQ(user.Pending(), 0u);
  EXPECT_EQ(user.Asked().size(), 2u);  // the list and the added row: no box
  EXPECT_EQ(base.Count, base.Capacity);
  EXPECT_EQ(At("S2"), nullptr);
  ASSERT_NE(At("A1"), nullptr);
  EXPECT_EQ(At("A1")->Kind, pkSource);
  ASSERT_NE(At("S1"), nullptr);
  ExpectOthersUntouched();
}

}  // namespace
