/*
 * Drives the selection dialog through scripted answers and checks what it leaves in the caller's
 * record. The record carries the entries in and the choice out, and SelectedItem turns that choice
 * into the key. The list shows the texts sorted, so a position on screen says nothing about the
 * order of adding, and equal texts must still lead to their own keys.
 */
#include "selectdialog.h"
#include "settingstest.h"

namespace {

// Entries added in key order, as the callers walk a classifier; two share a
// text.
TSelectDialogXfer Classifier() {
  TSelectDialogXfer x;
  x.List.AddStringItem("Пашня", 101);
  x.List.AddStringItem("Выгон", 102);
  x.List.AddStringItem("Сад", 103);
  x.List.AddStringItem("Выгон", 104);
  x.List.AddStringItem("Лес", 105);
  return x;
}

// Runs the dialog over the record.
int RunSelect(TSelectDialogXfer& x) {
  TSelectDialog dlg(nullptr, 10041);
  dlg.SetTransferBuffer(&x);
  return dlg.Execute();
}

int Choose(ModalRequest& r, const char* text, int nth = 0) {
  auto* list = Live(r)->ControlAs<TListBox>(6501);
  // nth counts equal texts from 0, each further search starting after the last hit. With the list
  // as sorted here, "Выгон" and nth 1 gives index 0, then 1.
  int at = list->FindExactString(text);
  while (nth-- > 0) at = list->FindExactString(text, at);
  list->SetSelIndex(at);
  return at;
}

TEST(SelectDialog, OkWaitsForAChoiceAndTheKeyFollowsItsText) {
  // The chosen entry by text, which of equal texts, and the key it must give.
  struct Case {
    const char* text;
    int nth;
    uint32 key;
  } cases[] = {{"Лес", 0, 105}, {"Выгон", 0, 102}, {"Выгон", 1, 104}, {"Пашня", 0, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScriptedAnswerer user;
    user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
      EXPECT_EQ(r.caption, "Выбор");
      auto* list = Live(r)->ControlAs<TListBox>(6501);
      std::vector<std::string> shown;
      for (int i = 0; i < list->GetCount(); ++i) shown.push_back(list->GetString(i));
      EXPECT_EQ(shown, (std::vector<std::string>{"Выгон", "Выгон", "Лес", "Пашня", "Сад"}));
      EXPECT_EQ(list->GetSelIndex(), -1);
      return IDOK;  // nothing chosen: refused without a word
    });
    user.Answer(ModalKind::Dialog, [&c](ModalRequest& r) {
      Choose(r, c.text, c.nth);
      return IDOK;
    });
    TSelectDialogXfer x = Classifier();
    EXPECT_EQ(RunSelect(x), IDOK);
    // Two dialog answers were used up: the refused OK and the one that followed the choice.
    EXPECT_EQ(user.Asked().size(), 2u);
    uint32 key = 0;
    ASSERT_TRUE(SelectedItem(x, key));
    EXPECT_EQ(key, c.key);
  }
}

TEST(SelectDialog, DoubleClickChoosesAndCloses) {
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    Choose(r, "Сад");
    Live(r)->EvChildNotify(6501, LBN_DBLCLK, nullptr);
    EXPECT_EQ(Live(r)->Result(), IDOK);
    return IDCANCEL;  // too late: the dialog has ended
  });
  TSelectDialogXfer x = Classifier();
  EXPECT_EQ(RunSelect(x), IDOK);
  uint32 key = 0;
  ASSERT_TRUE(SelectedItem(x, key));
  EXPECT_EQ(key, 103u);
}

TEST(SelectDialog, EmptyListLeavesOnlyByCancel) {
  ScriptedAnswerer user;
  // Each refused OK asks for the next answer, so with nothing to choose the first two come to
  // nothing and the third, Cancel, ends it.
  user.Answer(ModalKind::Dialog, IDOK);
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    Live(r)->EvChildNotify(6501, LBN_DBLCLK, nullptr);
    return IDOK;
  });
  user.Answer(ModalKind::Dialog, IDCANCEL);
  TSelectDialogXfer x;
  EXPECT_EQ(RunSelect(x), IDCANCEL);
  EXPECT_EQ(user.Asked().size(), 3u);
  // A value no entry has, to show that a failed SelectedItem leaves the key untouched.
  uint32 key = 7;
  EXPECT_FALSE(SelectedItem(x, key));
  EXPECT_EQ(key, 7u);
}

TEST(SelectDialog, CancelAfterAChoiceLeavesTheRecord) {
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    Choose(r, "Лес");
    return IDCANCEL;
  });
  TSelectDialogXfer x = Classifier();
  EXPECT_EQ(RunSelect(x), IDCANCEL);
  EXPECT_TRUE(x.List.SelIndices.empty());
}

}  // namespace
