/*
 * Drives the list of source points and the add and change dialogs it opens, with a scripted user
 * in place of a person. A test queues answers in a ScriptedAnswerer and calls RunList; the answer
 * to the list dialog presses buttons, and each press opens a nested dialog or message box that
 * takes the next queued answer. An inner answer must therefore be queued before the press that
 * needs it. Afterwards the test compares the rows left in the transfer buffer, the bytes of the
 * store file and the log in Asked(), where the list dialog is entry 0, the dialog opened from it
 * entry 1 and a message box entry 2.
 */
#include <cstring>

#include "basicdlg.h"
#include "basicxy.h"
#include "pivotsettest.h"
#include "sourcepoints.h"

namespace {

using Dialogs = PivotTest;

// The cast is unchecked, so call this only from an answer queued for ModalKind::Dialog.
TDialog* Live(ModalRequest& r) { return static_cast<TDialog*>(r.object); }

std::vector<std::string> Rows(TListBox* list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetString(i));
  return rows;
}

// The add dialog filled as the user types it; `answer` ends it.
ModalAnswer Type(const char* number, const char* x, const char* y, bool toFile, int answer = IDOK) {
  // Captured by value because the answer runs after Type has returned. The texts are copied as
  // pointers only, so the strings must outlive the dialog.
  return [=](ModalRequest& r) {
    EXPECT_EQ(r.resId, 10028);
    EXPECT_EQ(r.caption, "Добавить пункт");
    TDialog* d = Live(r);
    d->ControlAs<TEdit>(4101)->SetText(number);
    d->ControlAs<TEdit>(4102)->SetText(x);
    d->ControlAs<TEdit>(4103)->SetText(y);
    // Set either way, so that no test depends on the state the check box opens with.
    d->ControlAs<TCheckBox>(3101)->SetCheck(toFile ? BF_CHECKED : BF_UNCHECKED);
    return answer;
  };
}

// Runs the list over `rows`; `act` is what the user does in it before
// "Закрыть" (or Esc when it returns IDCANCEL).
TBasicXYDialogXfer RunList(const std::string& file, const std::vector<std::string>& rows, ScriptedAnswerer& user,
                           std::function<int(TDialog&)> act) {
  TBasicXYDialogXfer xfer;
  for (const std::string& row : rows) xfer.List.AddString(row.c_str());
  // Queued before Execute, which runs the dialog to its end and needs the answer ready.
  user.Answer(ModalKind::Dialog, [act](ModalRequest& r) {
    EXPECT_EQ(r.resId, 10029);
    EXPECT_EQ(r.caption, "Исходные пункты");
    return act(*Live(r));
  });
  TBasicXYDialog dialog(file.c_str(), nullptr, 10029);
  // The buffer carries the rows both ways: it fills the list box at the start and holds what is
  // left there after OK, so it must outlive the dialog.
  dialog.SetTransferBuffer(&xfer);
  dialog.Execute();
  return xfer;
}

// The number padded to 15 characters, then X and Y with three decimals, each right-aligned in 10,
// with tabs between.
const std::string Row12 = "12             \t   100.500\t   200.250";

TEST_F(Dialogs, AddedPointReachesListAndFileWithoutItsBlanks) {
  ScriptedAnswerer user;
  auto xfer = RunList(file_, {}, user, [&](TDialog& d) {
    // Blanks go even from inside the number, so "1 2" becomes 12; the comma in "100,5" is read as
    // a decimal point.
    user.Answer(ModalKind::Dialog, Type("1 2", "100,5", " 200.25 ", true));
    user.Answer(ModalKind::MessageBox, IDOK);  // the file is not there yet
    d.PressButton(5001);
    return IDOK;
  });
  EXPECT_EQ(xfer.List.Strings, std::vector<std::string>{Row12});
  // The file form has no padding: "#" between the fields, three decimals and a CRLF line end.
  EXPECT_EQ(Read(file_), "12#100.500#200.250\r\n");
}

TEST_F(Dialogs, WithTheCheckClearedOnlyTheListChanges) {
  Write(file_, "12#100.5#200.25\r\n");
  ScriptedAnswerer user;
  // A row of the same number gives way: the work holds one point of a number.
  auto xfer = RunList(file_, {Row12}, user, [&](TDialog& d) {
    // No message box is queued: the file's 12 has other coordinates, but with the check cleared no
    // conflict question comes up.
    user.Answer(ModalKind::Dialog, Type("12", "1", "2", false));
    d.PressButton(5001);
    return IDOK;
  });
  EXPECT_EQ(xfer.List.Strings, std::vector<std::string>{FormatSourceRow("12", 1, 2)});
  EXPECT_EQ(Read(file_), "12#100.5#200.25\r\n");
}

TEST_F(Dialogs, OkWaitsForANumberAndCoordinates) {
  // Entries OK refuses; the dialog stays until Cancel. A coordinate that is
  // no number is told, naming its field, and a number with a control
  // character, with its reason; the others are refused without a word.
  const struct {
    const char *number, *x, *y;
    // The whole text of the expected box, or empty where OK refuses silently. The number of 21
    // digits is one longer than the 20 that the list still takes in the next test.
    const char* told;
  } bad[] = {
      {"", "1", "2", ""},          {"   ", "1", "2", ""},
      {"123456789012345678901", "1", "2", ""},
      {"1\t2", "1", "2", "Номер точки \"1...\" не принят: в нём табуляция (код 9). Номер точки пишется одной строкой "
                          "видимых знаков."},
      {"П\x01", "1", "2", "Номер точки \"П...\" не принят: в нём управляющий символ (код 1). Номер точки пишется "
                          "одной строкой видимых знаков."},
      {"5", "", "2", ""},
      {"5", "1", "abc", "В поле \"Y\" должно быть число"},
      {"5", "1.2.3", "2", "В поле \"X\" должно быть число"},
      {"5", "1e", "2", "В поле \"X\" должно быть число"},
      {"5", "12,5,1", "2", "В поле \"X\" должно быть число"},
      {"5", "1", "2 000", "В поле \"Y\" должно быть число"},
  };
  for (const auto& e : bad) {
    SCOPED_TRACE(std::string(e.number) + "|" + e.x + "|" + e.y);
    ScriptedAnswerer user;
    RunList(file_, {}, user, [&](TDialog& d) {
      user.Answer(ModalKind::Dialog, [&](ModalRequest& r) {
        // Queued only where a box is expected, and before the press of OK that brings it up.
        if (*e.told) user.Answer(ModalKind::MessageBox, IDOK);
        // Called directly just to fill the fields; the answer it returns is dropped, and the press
        // of OK below is what is tested.
        Type(e.number, e.x, e.y, false)(r);
        Live(r)->PressButton(IDOK);
        EXPECT_NE(Live(r)->Result(), IDOK);
        return IDCANCEL;
      });
      d.PressButton(5001);
      EXPECT_EQ(d.ControlAs<TListBox>(6501)->GetCount(), 0);
      return IDOK;
    });
    // An expected box that never came up would leave its answer pending here.
    EXPECT_EQ(user.Pending(), 0u);
    const size_t boxes = *e.told ? 1 : 0;
    size_t told = 0;
    for (const auto& asked : user.Asked())
      if (asked.kind == ModalKind::MessageBox) {
        ++told;
        EXPECT_EQ(asked.text, e.told);
      }
    EXPECT_EQ(told, boxes);
  }
}

TEST_F(Dialogs, APointTheFileCannotHoldReachesTheWorkNotTheFile) {
  const struct {
    const char* number;
    const char* x;
    // The value of the text in x, from which the expected row is built.
    double X;
    const char* told;
  } cases[] = {
      {"12345678901234567890", "1", 1, "19 символов"},
      {"5", "10000000000", 1e10, "меньше 10000000000 м"},  // "%.3f" gives 15 characters
      {"6", "-1000000000", -1e9, "больше -1000000000 м"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    // The file exists beforehand, so the only box is the refusal, and an unwanted write would show
    // in its bytes.
    Write(file_, "1#1#1\r\n");
    ScriptedAnswerer user;
    auto xfer = RunList(file_, {}, user, [&](TDialog& d) {
      user.Answer(ModalKind::Dialog, Type(c.number, c.x, "2", true));
      user.Answer(ModalKind::MessageBox, IDOK);
      d.PressButton(5001);
      return IDOK;
    });
    EXPECT_EQ(xfer.List.Strings, std::vector<std::string>{FormatSourceRow(c.number, c.X, 2)});
    // The list, the add dialog and the box. ASSERT stops the test before entry 2 is read if one is
    // absent.
    ASSERT_EQ(user.Asked().size(), 3u);
    EXPECT_NE(user.Asked()[2].text.find(c.number), std::string::npos);
    EXPECT_NE(user.Asked()[2].text.find(c.told), std::string::npos) << user.Asked()[2].text;
    EXPECT_EQ(Read(file_), "1#1#1\r\n");
  }
}

TEST_F(Dialogs, VariantsListEveryStoredNumberHoldingTheText) {
  Write(file_, "120#3#3\r\n12#1#1\r\n13#9#9\r\n112#2#2\r\n");
  ScriptedAnswerer user;
  RunList(file_, {}, user, [&](TDialog& d) {
    user.Answer(ModalKind::Dialog, [&](ModalRequest& r) {
      TDialog* add = Live(r);
      add->ControlAs<TEdit>(4101)->SetText("1 2");
      add->PressButton(5001);
      auto* list = add->ControlAs<TListBox>(6501);
      // Rows come in text order, not in file order (120, 12, 112). The blank in "1 2" is dropped
      // before the search, and 13 is left out as it does not hold "12".
      EXPECT_EQ(Rows(list), (std::vector<std::string>{FormatSourceRow("112", 2, 2), FormatSourceRow("12", 1, 1),
                                                     FormatSourceRow("120", 3, 3)}));
      // A double click on a variant fills the number, X and Y.
      list->SetSelIndex(0);
      add->EvChildNotify(6501, LBN_DBLCLK, nullptr);
      EXPECT_EQ(add->ControlAs<TEdit>(4101)->GetText(), "112");
      EXPECT_EQ(add->ControlAs<TEdit>(4102)->GetText(), "2.000");
      EXPECT_EQ(add->ControlAs<TEdit>(4103)->GetText(), "2.000");
      return IDCANCEL;
    });
    d.PressButton(5001);
    return IDOK;
  });
  EXPECT_EQ(Read(file_), "120#3#3\r\n12#1#1\r\n13#9#9\r\n112#2#2\r\n");
}

// "Варианты" that find nothing say so, and the list is empty.
TEST_F(Dialogs, VariantsThatFindNothingSaySo) {
  const struct {
    const char* stored;
    const char* typed;
    // A std::string, since the second message is put together with the path of this test's file.
    std::string told;
  } cases[] = {
      {"12#1#1\r\n", "7", "В базе исходных пунктов нет пунктов, в номере которых есть \"7\"."},
      {"", "", "В базе исходных пунктов " + file_ + " нет ни одного пункта."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Even the empty text creates the file, so the box is about an empty store and not a missing
    // one.
    Write(file_, c.stored);
    ScriptedAnswerer user;
    RunList(file_, {}, user, [&](TDialog& d) {
      user.Answer(ModalKind::Dialog, [&](ModalRequest& r) {
        TDialog* add = Live(r);
        // A row left from before, so that a count of 0 proves the search cleared the list.
        add->ControlAs<TListBox>(6501)->AddString(Row12.c_str());
        add->ControlAs<TEdit>(4101)->SetText(c.typed);
        user.Answer(ModalKind::MessageBox, IDOK);
        add->PressButton(5001);
        EXPECT_EQ(add->ControlAs<TListBox>(6501)->GetCount(), 0);
        return IDCANCEL;
      });
      d.PressButton(5001);
      return IDOK;
    });
    ASSERT_EQ(user.Asked().size(), 3u);
    EXPECT_EQ(user.Asked()[2].kind, ModalKind::MessageBox);
    EXPECT_EQ(user.Asked()[2].text, c.told);
    EXPECT_EQ(user.Pending(), 0u);
  }
}

TEST_F(Dialogs, DeletedRowLeavesTheListButNeverTheFile) {
  Write(file_, "12#100.5#200.25\r\n");
  ScriptedAnswerer user;
  std::string other = FormatSourceRow("7", 1, 2);
  auto xfer = RunList(file_, {Row12, other}, user, [&](TDialog& d) {
    auto* list = d.ControlAs<TListBox>(6501);
    d.PressButton(5003);  // nothing selected: nothing goes
    EXPECT_EQ(list->GetCount(), 2);
    // Found by its text, so the test does not rely on the order in which the list keeps its rows.
    list->SetSelIndex(list->FindExactString(Row12.c_str()));
    d.PressButton(5003);
    return IDOK;
  });
  EXPECT_EQ(xfer.List.Strings, std::vector<std::string>{other});
  EXPECT_EQ(Read(file_), "12#100.5#200.25\r\n");
}

// The change dialog holds OK as the add dialog does: the row and the file
// keep the old coordinates until Cancel.
TEST_F(Dialogs, ChangedCoordinateThatIsNoNumberIsTold) {
  Write(file_, "12#100.5#200.25\r\n");
  ScriptedAnswerer user;
  auto xfer = RunList(file_, {Row12}, user, [&](TDialog& d) {
    user.Answer(ModalKind::Dialog, [&](ModalRequest& r) {
      TDialog* m = Live(r);
      m->ControlAs<TEdit>(4103)->SetText("200.25.1");
      user.Answer(ModalKind::MessageBox, IDOK);
      m->PressButton(IDOK);
      EXPECT_NE(m->Result(), IDOK);
      return IDCANCEL;
    });
    // The change dialog works on the selected row, so the selection comes before the press.
    d.ControlAs<TListBox>(6501)->SetSelIndex(0);
    d.PressButton(5002);
    return IDOK;
  });
  ASSERT_EQ(user.Asked().size(), 3u);
  EXPECT_EQ(user.Asked()[2].text, "В поле \"Y\" должно быть число");
  EXPECT_EQ(xfer.List.Strings, std::vector<std::string>{Row12});
  EXPECT_EQ(Read(file_), "12#100.5#200.25\r\n");
}

TEST_F(Dialogs, ChangingAPointThatDiffersFromTheFileAsksTheConflictQuestion) {
  Write(file_, "12#100.5#200.25\r\n");
  ScriptedAnswerer user;
  auto xfer = RunList(file_, {Row12}, user, [&](TDialog& d) {
    user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
      EXPECT_EQ(r.resId, 10027);
      TDialog* m = Live(r);
      EXPECT_EQ(m->ControlAs<TEdit>(4101)->GetText(), "12");
      EXPECT_EQ(m->ControlAs<TEdit>(4102)->GetText(), "100.500");
      EXPECT_EQ(m->ControlAs<TEdit>(4103)->GetText(), "200.250");
      // Only X changes. The row becomes 101.25 while the file still has 100.5 for point 12, and
      // this difference brings up the box and then the choice queued below.
      m->ControlAs<TEdit>(4102)->SetText("101,25");
      return IDOK;
    });
    user.Answer(ModalKind::MessageBox, IDOK);
    user.Answer(ModalKind::Dialog, 1);  // "Заменить"
    auto* list = d.ControlAs<TListBox>(6501);
    list->SetSelIndex(0);
    // A double click opens the same change dialog as button 5002.
    d.EvChildNotify(6501, LBN_DBLCLK, nullptr);
    return IDOK;
  });
  EXPECT_EQ(xfer.List.Strings, std::vector<std::string>{FormatSourceRow("12", 101.25, 200.25)});
  // Replacing rewrites the line with three decimals, so the unchanged Y also goes from 200.25 to
  // 200.250.
  EXPECT_EQ(Read(file_), "12#101.250#200.250\r\n");
  // Entry 3 is the choice dialog, after the list, the change dialog and the message box.
  EXPECT_EQ(user.Asked()[3].resId, 10047);
}

}  // namespace
