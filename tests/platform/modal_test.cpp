#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modal.h"
#include "scripted.h"

TEST(Modal, MessageBoxGoesToTheScriptWithItsCaptionRule) {
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDNO).Answer(ModalKind::MessageBox, IDOK);
  EXPECT_EQ(MessageBox(nullptr, "Хотите сохранить изменения ?", nullptr, MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBox(nullptr, "Такого пункта нет", "", MB_OK), IDOK);
  ASSERT_EQ(user.Asked().size(), 2u);
  EXPECT_EQ(user.Asked()[0].caption, "Orvena");
  EXPECT_EQ(user.Asked()[0].flags & MB_TYPEMASK, MB_YESNOCANCEL);
  EXPECT_EQ(user.Asked()[1].caption, "");
  EXPECT_EQ(user.Asked()[1].text, "Такого пункта нет");
}

// Without windows a box takes its default button: the first, or the second
// where the box names it.
TEST(Modal, WithoutWindowsAMessageBoxTakesItsDefaultButton) {
  const struct {
    unsigned type;
    int answer;
  } cases[] = {{MB_OK, IDOK},
               {MB_YESNO, IDYES},
               {MB_OKCANCEL, IDOK},
               {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES},
               {MB_YESNO | MB_DEFBUTTON2, IDNO},
               {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
               {MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO}};
  for (const auto& c : cases) EXPECT_EQ(MessageBox(nullptr, "x", nullptr, c.type), c.answer) << c.type;
  ModalRequest r;
  r.kind = ModalKind::Dialog;
  EXPECT_EQ(RunModal(r), IDCANCEL);
}

// What waits for the answers runs once the outermost open question is
// answered (a box over a box), and at once when none is open: a dialog is
// no question.
TEST(Modal, AfterQuestionsRunsWhenTheLastOpenQuestionIsAnswered) {
  ScriptedAnswerer user;
  std::vector<std::string> said;
  user.Answer(ModalKind::Dialog, [&](ModalRequest&) {
    EXPECT_EQ(QuestionsOpen(), 0);
    AfterQuestions([&] { said.push_back("in the dialog"); });
    MessageBox(nullptr, "outer", nullptr, MB_OK);
    said.push_back("outer answered");
    return IDOK;
  });
  user.Answer(ModalKind::MessageBox, [&](ModalRequest&) {
    AfterQuestions([&] { said.push_back("after"); });
    EXPECT_EQ(QuestionsOpen(), 1);
    MessageBox(nullptr, "inner", nullptr, MB_OK);
    said.push_back("inner answered");
    return IDOK;
  });
  user.Answer(ModalKind::MessageBox, [&](ModalRequest&) {
    EXPECT_EQ(QuestionsOpen(), 2);
    return IDOK;
  });
  ModalRequest r;
  r.kind = ModalKind::Dialog;
  EXPECT_EQ(RunModal(r), IDOK);
  EXPECT_EQ(said, (std::vector<std::string>{"in the dialog", "inner answered", "after", "outer answered"}));
  EXPECT_EQ(QuestionsOpen(), 0);
  AfterQuestions([&] { said.push_back("now"); });
  EXPECT_EQ(said.back(), "now");
}
