#include <gtest/gtest.h>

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

TEST(Modal, WithoutWindowsAMessageBoxTakesItsFirstButton) {
  EXPECT_EQ(MessageBox(nullptr, "x", nullptr, MB_YESNO), IDYES);
  EXPECT_EQ(MessageBox(nullptr, "x", nullptr, MB_OKCANCEL), IDOK);
  ModalRequest r;
  r.kind = ModalKind::Dialog;
  EXPECT_EQ(RunModal(r), IDCANCEL);
}
