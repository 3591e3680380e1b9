// The plan's drawing parameters and its grid dialog: what waits for OK, what
// is taken at once, and the step the grid dialog lets through.
#include <cstring>

#include "netparam.h"
#include "orvresources.h"
#include "paintparam.h"
#include "settingstest.h"

namespace {

// Fixture for the plan tests. The resources are registered after the base set-up so that the
// dialogs the commands open can be built. A test that runs the command twice loads its own
// configuration for each round instead of using cfg.
class PaintParams : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    RegisterProgramResources();
    cfg.LoadFromIni();
  }
  TJurnalConfiguration cfg;
};

// The colour dialog answered with `button`, choosing `color` on OK.
void ChooseColor(ScriptedAnswerer& user, int button, COLORREF color, COLORREF expectInitial) {
  // The answer runs later, when a colour dialog opens, so everything it needs is captured by
  // value; a reference to a parameter would dangle by then.
  user.Answer(ModalKind::Color, [=](ModalRequest& r) {
    auto* data = static_cast<TChooseColorData*>(r.object);
    EXPECT_EQ(COLORREF(data->Color), expectInitial);
    // The colour is written whatever the button is, so a refused choice still leaves a changed
    // value in the data; the caller has to go by the button.
    data->Color = TColor(color);
    return button;
  });
}

TEST_F(PaintParams, SwitchesWaitForOkWhileColoursAndFontsAreTakenAtOnce) {
  // A fresh configuration in each round: colours and fonts stay changed even after Cancel, so a
  // shared one would spoil the second round's initial values.
  for (int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button);
    TJurnalConfiguration c;
    c.LoadFromIni();
    const COLORREF house = *c.HouseColor;
    ScriptedAnswerer user;
    // The outer answer queues further answers while its dialog is open, each just before the
    // button press that uses it up.
    user.Answer(ModalKind::Dialog, [&, button](ModalRequest& r) {
      TDialog* d = Live(r);
      EXPECT_EQ(r.resId, 10016);
      EXPECT_EQ(r.caption, "Параметры отрисовки");
      // Ids 3101 to 3108 stand for ShowFlags[0] to [7], so the clicks on 3108 and 3102 below must
      // clear flags 7 and 1.
      for (int id = 3101; id <= 3108; ++id) EXPECT_EQ(d->ControlAs<TCheckBox>(id)->GetCheck(), BF_CHECKED) << id;
      d->ControlAs<TCheckBox>(3108)->Click();  // "Сетка" off
      d->ControlAs<TCheckBox>(3102)->Click();  // "Ходовые" off
      // A new ground colour, accepted; a building colour, refused.
      ChooseColor(user, IDOK, RGB(10, 20, 30), RGB(0, 0, 0));
      d->PressButton(5009);
      ChooseColor(user, IDCANCEL, RGB(1, 2, 3), house);
      d->PressButton(5006);
      // The label font of user points, started from the current one.
      user.Answer(ModalKind::Font, [](ModalRequest& fr) {
        auto* data = static_cast<TChooseFontData*>(fr.object);
        EXPECT_TRUE(data->Flags & TChooseFontData::Effects);
        EXPECT_TRUE(data->Flags & TChooseFontData::InitToLogFontStruct);
        EXPECT_STREQ(data->LogFont.lfFaceName, "Arial");
        std::strcpy(data->LogFont.lfFaceName, "Times New Roman");
        data->LogFont.lfHeight = -16;
        data->Color = RGB(0, 128, 0);
        return IDOK;
      });
      d->PressButton(5004);
      return button;
    });
    CmPaintParams(nullptr, c, nullptr);
    // && binds tighter than ?:, so this expects 0 for flags 1 and 7 after OK and 1 in every other
    // case, Cancel included.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.ShowFlags[i], button == IDOK && (i == 1 || i == 7) ? 0 : 1) << i;
    EXPECT_EQ(COLORREF(*c.GroundColor), RGB(10, 20, 30));
    EXPECT_EQ(COLORREF(*c.HouseColor), house);
    EXPECT_STREQ(c.UserFont->GetObject().lfFaceName, "Times New Roman");
    EXPECT_EQ(c.UserFont->GetObject().lfHeight, -16);
    EXPECT_EQ(COLORREF(*c.UserTextColor), RGB(0, 128, 0));
    EXPECT_STREQ(c.BaseFont->GetObject().lfFaceName, "Arial");
  }
}

TEST_F(PaintParams, EveryColourButtonEditsItsSettingAndSharesTheCustomColours) {
  const struct {
    int button;
    std::unique_ptr<TColor> TJurnalConfiguration::*setting;
  } buttons[] = {{5005, &TJurnalConfiguration::HodColor},    {5006, &TJurnalConfiguration::HouseColor},
                 {5007, &TJurnalConfiguration::ParcelColor}, {5009, &TJurnalConfiguration::GroundColor},
                 {5010, &TJurnalConfiguration::ActiveColor}};
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [&](ModalRequest& r) {
    TDialog* d = Live(r);
    int n = 0;
    for (const auto& b : buttons) {
      // n counts the dialogs from 1 to 5. Dialog n stores its mark in custom slot n and dialog n +
      // 1 looks for it there: the third expects RGB(2, 7, 7) in slot 2 and writes slot 3.
      ++n;
      user.Answer(ModalKind::Color, [n](ModalRequest& cr) {
        auto* data = static_cast<TChooseColorData*>(cr.object);
        EXPECT_NE(data->CustColors, nullptr);
        if (!data->CustColors) return IDCANCEL;
        if (n == 1) {
          // The first choice of the run offers the near-black and the greys.
          EXPECT_EQ(COLORREF(data->CustColors[0]), 0x010101u);
          // The greys run from 0x101010 in slot 1 to 0xF0F0F0 in slot 15. Slot 0 would be 0 by
          // this rule, hence its own check above.
          for (int k = 1; k < 16; ++k) EXPECT_EQ(COLORREF(data->CustColors[k]), COLORREF(k * 0x101010)) << k;
        } else {
          // What the user defined before is offered again.
          EXPECT_EQ(COLORREF(data->CustColors[n - 1]), RGB(n - 1, 7, 7));
        }
        data->CustColors[n] = TColor(n, 7, 7);
        data->Color = TColor(n, 0, 0);
        return IDOK;
      });
      d->PressButton(b.button);
    }
    return IDCANCEL;
  });
  CmPaintParams(nullptr, cfg, nullptr);
  int n = 0;
  for (const auto& b : buttons) EXPECT_EQ(COLORREF(*(cfg.*b.setting)), RGB(++n, 0, 0)) << b.button;
}

// The grid dialog reached by "Параметры": its record, its colour and its step.
TEST_F(PaintParams, GridDialogTakesItsRecordOnOkAndItsColourAtOnce) {
  for (int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button);
    TJurnalConfiguration c;
    c.LoadFromIni();
    ScriptedAnswerer user;
    user.Answer(ModalKind::Dialog, [&, button](ModalRequest& r) {
      user.Answer(ModalKind::Dialog, [&, button](ModalRequest& gr) {
        TDialog* g = Live(gr);
        EXPECT_EQ(gr.resId, 10017);
        EXPECT_EQ(gr.caption, "Параметры сетки");
        EXPECT_EQ(g->ControlAs<TRadioButton>(2001)->GetCheck(), BF_CHECKED);
        EXPECT_EQ(g->ControlAs<TRadioButton>(2002)->GetCheck(), BF_UNCHECKED);
        EXPECT_EQ(g->ControlAs<TEdit>(4101)->GetText(), "500");
        g->ControlAs<TRadioButton>(2002)->Click();
        EXPECT_EQ(g->ControlAs<TRadioButton>(2001)->GetCheck(), BF_UNCHECKED);
        ChooseColor(user, IDOK, RGB(0, 0, 200), RGB(255, 255, 255));
        g->PressButton(5001);
        // The refused OK is pressed by hand, so the dialog can be looked at while it still runs;
        // the OK that ends it is the returned button.
        if (button == IDOK) {
          // A step that draws no grid keeps the dialog open with a word why.
          g->ControlAs<TEdit>(4101)->SetText("-500");
          user.Answer(ModalKind::MessageBox, [](ModalRequest& m) {
            EXPECT_EQ(m.text, "Шаг сетки задается целым положительным числом метров.");
            return IDOK;
          });
          g->PressButton(IDOK);
          EXPECT_TRUE(g->IsRunning());
        }
        // The blanks pass the check but are not kept: the record must hold "250".
        g->ControlAs<TEdit>(4101)->SetText(" 250 ");
        return button;
      });
      Live(r)->PressButton(5008);
      // The outer Cancel does not undo what the grid dialog's own OK has already put into the
      // record.
      return IDCANCEL;
    });
    CmPaintParams(nullptr, c, nullptr);
    EXPECT_EQ(COLORREF(*c.NetColor), RGB(0, 0, 200));
    EXPECT_EQ(c.GridParams->Show, button == IDOK ? 0 : 1);
    EXPECT_EQ(c.GridParams->Labels, button == IDOK ? 1 : 0);
    EXPECT_STREQ(c.GridParams->Step, button == IDOK ? "250" : "500");
  }
}

TEST(GridStep, OnlyAWholePositiveNumberOfMetres) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"500", true}, {" 250 ", true}, {"1", true},     {"0", false},   {"00", false}, {"-500", false},
               {"abc", false}, {"", false},     {"500m", false}, {"2.5", false}, {"5 0", false}};
  // The value counts and not just the digits, since "00" fails like "0"; blanks may stand around
  // the number but not inside it, as in "5 0".
  for (const auto& c : cases) EXPECT_EQ(IsGridStep(c.text), c.ok) << '"' << c.text << '"';
}

}  // namespace
