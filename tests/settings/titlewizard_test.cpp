/*
 * Drives RunTitleWizard through its four modal pages with scripted answers and checks the
 * TWorkInfo it leaves behind. The fixture writes a list file into the test's program directory,
 * each test queues its answers in page order, and Run then opens the pages, whose requests take
 * those answers one by one. The answers run only inside Run, so their checks see live controls,
 * while the checks after it see the stored fields. A page stores its fields when it ends with OK;
 * a cancelled page ends the run.
 */
#include <cstring>

#include "settingstest.h"
#include "titlewizard.h"

namespace {

class TitleWizard : public SettingsTest {
 protected:
  void SetUp() override {
    // The base SetUp must come first: it creates programDir_, where the list file goes. The first
    // list below ends its lines with CR LF and the others with LF, so both endings have to be
    // read.
    SettingsTest::SetUp();
    // Seven lists; the executors and instruments not in sorted order. A
    // count of 0 is followed directly by the next list's count.
    WriteProgramFile("jrntitle.dat",
                     "2\r\nГеоцентр\r\nАльфа-Гео\r\n"
                     "3\nСидоров\nИванов\nПетров\n"
                     "0\n"
                     "1\nКузнецов\n"
                     "1\nОрлова\n"
                     "2\n3Т5КП\n2Т30\n"
                     "1\nСТ-5\n");
  }
  // True when all four pages end with OK, false once one is cancelled. The record is changed in
  // place, so after false it still holds what the earlier pages stored.
  bool Run(TWorkInfo& info) { return RunTitleWizard(nullptr, info, programDir_.c_str()); }
};

// The record as it stands before the wizard opens. The firm and the teodolit are in none of the
// written lists while the field worker is in one, so the pages are tested with both kinds of
// value.
TWorkInfo Sample() {
  TWorkInfo w;
  std::strcpy(w.Firm, "Старая фирма");
  std::strcpy(w.OrderCode, "A-17");
  std::strcpy(w.RegDate, "01.02.1999");
  std::strcpy(w.CustomerName, "ООО Заказчик");
  w.CustomerKind = 1;
  std::strcpy(w.FieldWorker, "Петров");
  std::strcpy(w.Teodolit, "Theo 020");
  return w;
}

// Entries in the order the control holds them, which shows whether a page sorted its list. The id
// must name a combo box on that page, as the pointer is used untested.
std::vector<std::string> Items(TDialog* d, int id) {
  std::vector<std::string> r;
  auto* c = d->ControlAs<TComboBox>(id);
  for (int i = 0; i < c->GetCount(); ++i) r.push_back(c->GetString(i));
  return r;
}

// The user fills the four pages; each check also looks at what the page shows.
void FillAllPages(ScriptedAnswerer& user) {
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    TDialog* d = Live(r);
    EXPECT_EQ(r.resId, 10038);
    EXPECT_EQ(r.caption, "Регистрация");
    EXPECT_EQ(Items(d, 6101), (std::vector<std::string>{"Геоцентр", "Альфа-Гео"}));  // file order
    EXPECT_EQ(d->ControlAs<TComboBox>(6101)->GetText(), "Старая фирма");  // shown though not listed
    EXPECT_EQ(d->ControlAs<TEdit>(4103)->GetText(), "01.02.1999");
    d->ControlAs<TComboBox>(6101)->SetText("Фирма с очень длинным названием");  // 31 characters
    d->ControlAs<TEdit>(4101)->SetText("B-2");
    d->ControlAs<TEdit>(4102)->SetText("12:34:5678901234567");  // 14 fit
    d->ControlAs<TEdit>(4104)->SetText("примечание");
    return IDOK;
  });
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    TDialog* d = Live(r);
    EXPECT_EQ(r.resId, 10037);
    EXPECT_EQ(d->ControlAs<TEdit>(4101)->GetText(), "ООО Заказчик");
    EXPECT_EQ(d->ControlAs<TRadioButton>(2001)->GetCheck(), BF_CHECKED);
    d->ControlAs<TEdit>(4102)->SetText("г. Город, ул. Длинная, 1");
    d->ControlAs<TEdit>(4103)->SetText(std::string(60, 'N').c_str());  // 49 fit
    // The record came in with CustomerKind 1, shown as 2001 checked; this click moves the choice
    // to 2002, which is stored as 2.
    d->ControlAs<TRadioButton>(2002)->Click();
    return IDOK;
  });
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    TDialog* d = Live(r);
    EXPECT_EQ(r.resId, 10036);
    EXPECT_EQ(Items(d, 6101), (std::vector<std::string>{"Иванов", "Петров", "Сидоров"}));  // sorted
    EXPECT_EQ(d->ControlAs<TComboBox>(6101)->GetText(), "Петров");
    // This list has count 0. Had a line been consumed for it, the following lists would shift and
    // 6103 would not show its one name.
    EXPECT_TRUE(Items(d, 6102).empty());
    EXPECT_EQ(Items(d, 6103), std::vector<std::string>{"Кузнецов"});
    d->ControlAs<TComboBox>(6101)->SetSelString("Сидоров");
    d->ControlAs<TComboBox>(6102)->SetText(std::string(70, 'x').c_str());  // 54 fit
    d->ControlAs<TComboBox>(6103)->SetSelString("Кузнецов");
    d->ControlAs<TComboBox>(6104)->SetSelString("Орлова");
    return IDOK;
  });
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    TDialog* d = Live(r);
    EXPECT_EQ(r.resId, 10035);
    EXPECT_EQ(Items(d, 6101), (std::vector<std::string>{"2Т30", "3Т5КП"}));
    EXPECT_EQ(d->ControlAs<TComboBox>(6101)->GetText(), "Theo 020");
    d->ControlAs<TComboBox>(6101)->SetSelString("3Т5КП");
    d->ControlAs<TComboBox>(6102)->SetSelString("СТ-5");
    return IDOK;
  });
}

TEST_F(TitleWizard, FourPagesGiveEveryField) {
  ScriptedAnswerer user;
  FillAllPages(user);
  TWorkInfo w = Sample();
  EXPECT_TRUE(Run(w));
  // All four answers were used, so no page was skipped.
  EXPECT_EQ(user.Pending(), 0u);

  EXPECT_STREQ(w.Firm, "Фирма с очень длинным на");  // cut to 24
  EXPECT_STREQ(w.OrderCode, "B-2");
  EXPECT_STREQ(w.BoundaryCode, "12:34:56789012");
  // Page one showed this date and the answer left it alone, so OK must write it back unchanged.
  EXPECT_STREQ(w.RegDate, "01.02.1999");
  EXPECT_STREQ(w.Notes, "примечание");
  EXPECT_STREQ(w.CustomerName, "ООО Заказчик");
  EXPECT_STREQ(w.CustomerAddress, "г. Город, ул. Длинная, 1");
  EXPECT_EQ(std::string(w.CustomerShortName), std::string(49, 'N'));
  EXPECT_EQ(w.CustomerKind, 2);
  EXPECT_STREQ(w.FieldWorker, "Сидоров");
  EXPECT_EQ(std::string(w.Operator), std::string(54, 'x'));
  EXPECT_STREQ(w.Checker, "Кузнецов");
  EXPECT_STREQ(w.Administrator, "Орлова");
  EXPECT_STREQ(w.Teodolit, "3Т5КП");
  EXPECT_STREQ(w.Dalnomer, "СТ-5");
  // The list file is only read.
  std::ifstream in(programDir_ + "jrntitle.dat", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The firm typed on page one would turn up here if new entries were added to the list. Its
  // beginning is searched for, since that part survives the cut to 24.
  EXPECT_EQ(text.find("Фирма с"), std::string::npos);
}

TEST_F(TitleWizard, CancelOnAPageKeepsWhatEarlierPagesStored) {
  // Page k is cancelled (by "Отмена" or the close box); pages before it end
  // with OK after changing one field each.
  for (int cancelAt = 1; cancelAt <= 4; ++cancelAt) {
    SCOPED_TRACE(cancelAt);
    ScriptedAnswerer user;
    // Edit to change on pages one and two. The zeros are not read, because page three changes a
    // combo box and page four is never passed with OK.
    const int editOn[] = {4101, 4101, 0, 0};
    for (int page = 1; page < cancelAt; ++page) {
      // The answer runs after this loop has ended, so page is captured by value; editOn outlives
      // the Run call and can stay a reference.
      user.Answer(ModalKind::Dialog, [&, page](ModalRequest& r) {
        TDialog* d = Live(r);
        if (page <= 2) d->ControlAs<TEdit>(editOn[page - 1])->SetText("новое");
        if (page == 3) d->ControlAs<TComboBox>(6101)->SetText("новое");
        return IDOK;
      });
    }
    user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
      TDialog* d = Live(r);
      // Whatever was typed on the cancelled page is dropped.
      if (auto* e = d->ControlAs<TEdit>(4101)) e->SetText("брошено");
      // The null tests let one answer serve every page: page two has the edit 4101, for example,
      // and page three the two combo boxes.
      if (auto* c = d->ControlAs<TComboBox>(6101)) c->SetText("брошено");
      if (auto* c = d->ControlAs<TComboBox>(6102)) c->SetText("брошено");
      return IDCANCEL;
    });
    TWorkInfo w = Sample();
    TWorkInfo expected = Sample();
    if (cancelAt > 1) std::strcpy(expected.OrderCode, "новое");
    if (cancelAt > 2) std::strcpy(expected.CustomerName, "новое");
    if (cancelAt > 3) std::strcpy(expected.FieldWorker, "новое");
    EXPECT_FALSE(Run(w));
    EXPECT_EQ(user.Asked().size(), size_t(cancelAt));  // no later page shown
    // Compares the bytes behind the terminators too. The old customer name is longer than "новое",
    // so its tail stays in expected and has to stay in w as well.
    EXPECT_EQ(std::memcmp(&w, &expected, sizeof w), 0);
  }
}

TEST_F(TitleWizard, NaturalPersonIsShownCheckedNextTime) {
  TWorkInfo w = Sample();
  {
    // The block ends this answerer's life before the second one is created.
    ScriptedAnswerer user;
    user.Answer(ModalKind::Dialog, IDOK);
    user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
      Live(r)->ControlAs<TRadioButton>(2002)->Click();
      return IDOK;
    });
    user.Answer(ModalKind::Dialog, IDOK).Answer(ModalKind::Dialog, IDOK);
    ASSERT_TRUE(Run(w));
  }
  EXPECT_EQ(w.CustomerKind, 2);
  // Titles unchanged by pages ended with OK untouched.
  EXPECT_STREQ(w.FieldWorker, "Петров");
  EXPECT_STREQ(w.Teodolit, "Theo 020");
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, IDOK);
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    EXPECT_EQ(Live(r)->ControlAs<TRadioButton>(2001)->GetCheck(), BF_UNCHECKED);
    EXPECT_EQ(Live(r)->ControlAs<TRadioButton>(2002)->GetCheck(), BF_CHECKED);
    // Cancelling here ends the run, so pages three and four need no answers.
    return IDCANCEL;
  });
  EXPECT_FALSE(Run(w));
  EXPECT_EQ(w.CustomerKind, 2);
}

TEST_F(TitleWizard, WithoutListFileThePagesTakeTypedValues) {
  std::filesystem::remove(programDir_ + "jrntitle.dat");
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    EXPECT_TRUE(Items(Live(r), 6101).empty());
    Live(r)->ControlAs<TComboBox>(6101)->SetText("Новая фирма");
    return IDOK;
  });
  user.Answer(ModalKind::Dialog, IDOK);
  user.Answer(ModalKind::Dialog, IDOK);
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    EXPECT_TRUE(Items(Live(r), 6102).empty());
    Live(r)->ControlAs<TComboBox>(6102)->SetText("Дальномер-1");
    return IDOK;
  });
  TWorkInfo w;
  w.Reset();
  EXPECT_TRUE(Run(w));
  EXPECT_STREQ(w.Firm, "Новая фирма");
  EXPECT_STREQ(w.Dalnomer, "Дальномер-1");
  EXPECT_STREQ(w.FieldWorker, "");
  // Page two was ended with OK untouched, so a record fresh from Reset comes out with kind 1.
  EXPECT_EQ(w.CustomerKind, 1);
}

TEST_F(TitleWizard, HelpOpensThePageTopic) {
  ScriptedAnswerer user;
  const int pages[] = {10038, 10037, 10036, 10035};
  for (int i = 0; i < 4; ++i) {
    // The button is pressed while the dialog's answer is still running, so the help request comes
    // between this page and the next and its answer is queued right after.
    user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
      Live(r)->PressButton(998);
      return IDOK;
    });
    user.Answer(ModalKind::Help, IDOK);
  }
  TWorkInfo w = Sample();
  EXPECT_TRUE(Run(w));
  ASSERT_EQ(user.Asked().size(), 8u);
  for (int i = 0; i < 4; ++i) {
    // Requests alternate: entry 2i is the page and 2i + 1 its help. Page ids fall from 10038 to
    // 10035 while topics rise from 5033 to 5036.
    EXPECT_EQ(user.Asked()[size_t(2 * i)].resId, pages[i]);
    EXPECT_EQ(user.Asked()[size_t(2 * i + 1)].text, "ovhelp.hlp");
    EXPECT_EQ(user.Asked()[size_t(2 * i + 1)].resId, 5033 + i);
  }
}

}  // namespace
