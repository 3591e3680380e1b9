/*
 * Runs the settings commands against scripted dialogs and checks the configuration, the windows
 * and the ini file afterwards. The answers are queued first; each command then opens its dialog,
 * takes its answer and changes the configuration only if the input was accepted. The changes stay
 * in memory until the save command is answered Yes, and loading a second configuration shows what
 * was really written. The current angle format is global state shared by the tests, so a test that
 * compares angle texts sets it before the command runs.
 */
#include <cstring>

#include "angle.h"
#include "orvresources.h"
#include "settingscmds.h"
#include "settingstest.h"

namespace {

class SettingsCommands : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    RegisterProgramResources();
    cfg.LoadFromIni();
  }
  // "Сохранить..." answered `answer`.
  void Save(int answer) {
    // Makes its own answerer, so the tests close the block of an earlier one before they call
    // this.
    ScriptedAnswerer user;
    user.Answer(ModalKind::MessageBox, [answer](ModalRequest& r) {
      EXPECT_EQ(r.text, "Вы хотите сохранить конфирурацию системы, как конфигурацию по умолчанию ?");
      EXPECT_EQ(r.caption, "orvena");
      EXPECT_EQ(r.flags, unsigned(MB_YESNO | MB_ICONQUESTION));
      return answer;
    });
    CmSaveSettings(nullptr, cfg);
  }
  TJurnalConfiguration cfg;
};

// The user's answers in the four dialogs whose values are saved.
// The theodolite's error shows as `shown` (7.07" in the angle format) and
// 10" is typed in "ггг.ммсс".
void TypeTolerances(ScriptedAnswerer& user, int button, const char* shown) {
  user.Answer(ModalKind::Dialog, [button, shown](ModalRequest& r) {
    TDialog* d = Live(r);
    EXPECT_EQ(r.resId, 10012);
    // Depends on TAngle::Mode at the time of the call: the stored 0.00003427632667 radians is 7.07
    // seconds, which reads 0.000707 in mode 5 and 0.001964 in mode 3, that is 7.07 / 3600 degrees.
    EXPECT_EQ(d->ControlAs<TEdit>(4116)->GetText(), shown);
    // 0 degrees, 00 minutes, 10 seconds in mode 5: 10 / 3600 degrees, or 0.00004848136811 radians,
    // the text expected after the restart.
    d->ControlAs<TEdit>(4116)->SetText("0.0010");
    d->ControlAs<TEdit>(4114)->SetText("0.005");
    d->ControlAs<TEdit>(4119)->SetText("123456789012345678901234567");  // 24 fit
    return button;
  });
}
void ChooseUnit(ScriptedAnswerer& user, int button) {
  user.Answer(ModalKind::Dialog, [button](ModalRequest& r) {
    auto* c = Live(r)->ControlAs<TComboBox>(6101);
    EXPECT_EQ(r.resId, 10046);
    // The box starts from the configuration's unit and not from TAngle::Mode, which the tests have
    // set to something else by then.
    EXPECT_EQ(c->GetText(), "Радианы");
    c->SetSelString("Градусы, минуты и секунды ггг.ммсс");
    return button;
  });
}
void TypeBaseFile(ScriptedAnswerer& user, int button) {
  user.Answer(ModalKind::InputDialog, [button](ModalRequest& r) {
    auto* d = static_cast<TInputDialog*>(r.object);
    EXPECT_EQ(r.caption, "orvena");
    EXPECT_STREQ(d->GetPrompt(), "Введите имя и полный путь файла");
    EXPECT_EQ(d->ControlAs<TEdit>(4090)->GetText(), "d:orvwork\\basic.dat");
    d->ControlAs<TEdit>(4090)->SetText("e:\\база\\пункты.dat");
    return button;
  });
}
void ChooseFont(ScriptedAnswerer& user, int button) {
  user.Answer(ModalKind::Font, [button](ModalRequest& r) {
    auto* data = static_cast<TChooseFontData*>(r.object);
    // Starts from the window font and its colour.
    EXPECT_TRUE(data->Flags & TChooseFontData::InitToLogFontStruct);
    EXPECT_STREQ(data->LogFont.lfFaceName, "Arial");
    EXPECT_EQ(data->LogFont.lfItalic, 255);
    EXPECT_EQ(COLORREF(data->Color), RGB(255, 0, 0));
    std::strcpy(data->LogFont.lfFaceName, "Times New Roman");
    data->LogFont.lfHeight = -16;
    data->LogFont.lfWeight = 700;
    data->LogFont.lfItalic = 0;
    data->Color = RGB(0, 0, 255);
    return button;
  });
}

TEST_F(SettingsCommands, ValuesTypedInTheDialogsSurviveARestart) {
  TWindow base(nullptr), jurnal(nullptr);
  {
    ScriptedAnswerer user;
    // Set before CmTolerances runs, which shows and reads the theodolite's error in this format;
    // the configuration itself still has unit 1.
    TAngle::Mode = 5;
    TypeTolerances(user, IDOK, "0.000707");
    ChooseUnit(user, IDOK);
    TypeBaseFile(user, IDOK);
    ChooseFont(user, IDOK);
    CmTolerances(nullptr, cfg);
    CmAngleFormat(nullptr, cfg);
    CmBaseFileName(nullptr, cfg);
    // The null entry stands for a window that is not there; the command has to pass over it and
    // still reach the one after it.
    CmWindowFont(nullptr, cfg, {&base, nullptr, &jurnal});
  }
  EXPECT_EQ(TAngle::Mode, 5);
  // The windows were sent the new font.
  EXPECT_EQ(base.GetWindowFont(), cfg.DesktopFont.get());
  // Compared by address: the windows hold the configuration's own font and not a copy, so
  // replacing DesktopFont means telling them anew.
  EXPECT_EQ(jurnal.GetWindowFont(), cfg.DesktopFont.get());
  // Nothing is written before "Сохранить...".
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config/orvena.ini"));
  Save(IDYES);

  // A second object has no values of the first, so whatever it holds came through the ini file or
  // from the defaults.
  TJurnalConfiguration restarted;
  restarted.LoadFromIni();
  EXPECT_STREQ(restarted.Tolerances->TeodolitError, "0.00004848136811");  // 10" in radians
  EXPECT_STREQ(restarted.Tolerances->DalnomerErrorA, "0.005");
  EXPECT_STREQ(restarted.Tolerances->DalnomerErrorB, "0.000005");
  EXPECT_STREQ(restarted.Tolerances->LineErrorRelative, "123456789012345678901234");
  EXPECT_EQ(restarted.AngleUnit, 5);
  EXPECT_STREQ(restarted.BasicFileName, "e:\\база\\пункты.dat");
  const LOGFONT& lf = restarted.DesktopFont->GetObject();
  EXPECT_STREQ(lf.lfFaceName, "Times New Roman");
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 0);
  EXPECT_EQ(lf.lfCharSet, 204);
  EXPECT_EQ(COLORREF(*restarted.DesktopTextColor), RGB(255, 0, 0));  // the chosen colour is not taken
}

TEST_F(SettingsCommands, CancelledDialogsAndANoChangeNothing) {
  // Differs from the configuration's unit 1, so the check of TAngle::Mode below can tell whether
  // the command set it.
  TAngle::Mode = 3;
  TWindow base(nullptr);
  const TFont* desktop = cfg.DesktopFont.get();
  {
    ScriptedAnswerer user;
    TypeTolerances(user, IDCANCEL, "0.001964");
    ChooseUnit(user, IDCANCEL);
    TypeBaseFile(user, IDCANCEL);
    ChooseFont(user, IDCANCEL);
    user.Answer(ModalKind::Font, IDCANCEL);
    CmTolerances(nullptr, cfg);
    CmAngleFormat(nullptr, cfg);
    CmBaseFileName(nullptr, cfg);
    CmWindowFont(nullptr, cfg, {&base});
    CmPrintFont(nullptr, cfg);
  }
  EXPECT_STREQ(cfg.Tolerances->TeodolitError, "0.00003427632667");
  EXPECT_STREQ(cfg.Tolerances->LineErrorRelative, "2000");
  EXPECT_EQ(cfg.AngleUnit, 1);
  EXPECT_EQ(TAngle::Mode, 1);  // the angle library follows the unit even on Cancel
  EXPECT_STREQ(cfg.BasicFileName, "d:orvwork\\basic.dat");
  EXPECT_EQ(cfg.DesktopFont.get(), desktop);
  EXPECT_EQ(base.GetWindowFont(), nullptr);
  Save(IDNO);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config/orvena.ini"));
}

TEST_F(SettingsCommands, ToleranceThatIsNoPositiveNumberKeepsTheDialogOpen) {
  // What the computations would read as 0 (or not at all) is refused with a
  // message; the user then cancels and the record is as it was.
  // A text that is no number is told as in every dialog, naming its field.
  struct Case {
    int field;
    const char* text;
    const char* told;
  } cases[] = {
      {4116, "", "В поле \"Точность теодолита\" должно быть число"},
      {4114, "0,0,1", "В поле \"Постоянная составляющая (A)\" должно быть число"},
      {4115, "abc", "В поле \"Дополнительная составляющая (B)\" должно быть число"},
      {4116, "1e999", "В поле \"Точность теодолита\" должно быть число"},
      {4115, "5e-", "В поле \"Дополнительная составляющая (B)\" должно быть число"},
      {4119, "2000x", "В поле \"Относительная\" должно быть число"},
      {4119, "2 000", "В поле \"Относительная\" должно быть число"},
      {4116, "3.428e-5", "В поле \"Точность теодолита\" должно быть число"},  // an angle has no exponent
      {4116, "-0.0007", "Неверно задано значение \"Точность теодолита\": нужно положительное число."},
      {4118, "-0.2", "Неверно задано значение \"Абсолютная\": нужно положительное число."},
      {4119, "0", "Неверно задано значение \"Относительная\": нужно положительное число."},
  };
  // Each round goes OK with the bad text, one message, the dialog again, Cancel. cfg is shared by
  // the rounds, so a text that slipped through would also show in the later ones.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScriptedAnswerer user;
    user.Answer(ModalKind::Dialog, [&c](ModalRequest& r) {
      Live(r)->ControlAs<TEdit>(c.field)->SetText(c.text);
      return IDOK;
    });
    user.Answer(ModalKind::MessageBox, [&c](ModalRequest& r) {
      EXPECT_EQ(r.text, c.told);
      return IDOK;
    });
    user.Answer(ModalKind::Dialog, IDCANCEL);
    CmTolerances(nullptr, cfg);
    EXPECT_STREQ(cfg.Tolerances->TeodolitError, "0.00003427632667");
    EXPECT_STREQ(cfg.Tolerances->DalnomerErrorA, "0.01");
    EXPECT_STREQ(cfg.Tolerances->LineErrorRelative, "2000");
  }
  // Blanks around a number, a decimal comma and an exponent are no fault.
  TAngle::Mode = 5;
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    Live(r)->ControlAs<TEdit>(4118)->SetText(" 0.15 ");
    Live(r)->ControlAs<TEdit>(4114)->SetText("0,02");
    Live(r)->ControlAs<TEdit>(4116)->SetText(" 0,0010 ");
    Live(r)->ControlAs<TEdit>(4115)->SetText("5E-6");
    Live(r)->ControlAs<TEdit>(4119)->SetText("2e+3");
    return IDOK;
  });
  CmTolerances(nullptr, cfg);
  // The plain numbers are stored just as typed, blanks, comma and exponent included, so code that
  // reads the record has to accept these forms. The angle alone is converted, to radians.
  EXPECT_STREQ(cfg.Tolerances->LineErrorAbsolute, " 0.15 ");
  EXPECT_STREQ(cfg.Tolerances->DalnomerErrorA, "0,02");
  EXPECT_STREQ(cfg.Tolerances->TeodolitError, "0.00004848136811");
  EXPECT_STREQ(cfg.Tolerances->DalnomerErrorB, "5E-6");
  EXPECT_STREQ(cfg.Tolerances->LineErrorRelative, "2e+3");
}

// The theodolite's error, kept in radians, is shown in the angle format with
// its unit beside it, to a thousandth of a second; it is read back in that
// format, and a text left as shown keeps the stored one to the last digit.
TEST_F(SettingsCommands, TheodoliteErrorInTheAngleFormat) {
  // One stored angle and one typed angle in the five formats. In mode 4 the minutes follow the
  // point: 7.07 seconds is 0.11783 minutes, written 0.0011783, and 10 seconds is 0.16667 minutes,
  // written 0.0016667 to the same precision. In mode 2 a full circle has 400 units, so 10 seconds
  // is 10 / 3600 / 0.9, about 0.003086.
  struct Case {
    int mode;
    const char* unit;
    const char* shown;  // 7.07" as stored by default
    const char* typed;  // 10"
  } cases[] = {
      {1, "радианы", "0.00003428", "0.0000484813681109536"},
      {2, "грады", "0.002182", "0.00308641975308642"},
      {3, "ггг.гггг", "0.001964", "0.0027777777777778"},
      {4, "ггг.ммм", "0.0011783", "0.0016666666666667"},
      {5, "ггг.ммсс", "0.000707", "0.0010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TAngle::Mode = c.mode;
    // Without typing the stored text must stay. Reading the shown text back would lose digits: in
    // mode 1 it is 0.00003428, where the record holds 0.00003427632667.
    for (bool typing : {false, true}) {
      ScriptedAnswerer user;
      user.Answer(ModalKind::Dialog, [&](ModalRequest& r) {
        EXPECT_EQ(Live(r)->ControlAs<TEdit>(4116)->GetText(), c.shown);
        char label[64] = {};
        if (auto* s = Live(r)->ControlAs<TStatic>(4117)) s->GetText(label, sizeof label);
        EXPECT_EQ(std::string(label), std::string("Точность теодолита (") + c.unit + "):");
        if (typing) Live(r)->ControlAs<TEdit>(4116)->SetText(c.typed);
        return IDOK;
      });
      CmTolerances(nullptr, cfg);
      EXPECT_STREQ(cfg.Tolerances->TeodolitError, typing ? "0.00004848136811" : "0.00003427632667");
      // The typing pass has changed the record; it is put back so that the next format starts from
      // 7.07 seconds again.
      std::strcpy(cfg.Tolerances->TeodolitError, "0.00003427632667");
    }
  }
  // A stored text that is no number is shown as it is, to be mended.
  std::strcpy(cfg.Tolerances->TeodolitError, "abc");
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    EXPECT_EQ(Live(r)->ControlAs<TEdit>(4116)->GetText(), "abc");
    return IDCANCEL;
  });
  CmTolerances(nullptr, cfg);
  EXPECT_STREQ(cfg.Tolerances->TeodolitError, "abc");
}

TEST_F(SettingsCommands, PrintFontTakesTheFaceOnlyAndIsNotSaved) {
  ScriptedAnswerer user;
  user.Answer(ModalKind::Font, [](ModalRequest& r) {
    auto* data = static_cast<TChooseFontData*>(r.object);
    EXPECT_STREQ(data->LogFont.lfFaceName, "Courier");
    EXPECT_EQ(data->LogFont.lfHeight, 40);
    std::strcpy(data->LogFont.lfFaceName, "Liberation Serif");
    data->LogFont.lfHeight = -30;
    data->LogFont.lfItalic = 1;
    data->LogFont.lfWeight = 900;
    return IDOK;
  });
  CmPrintFont(nullptr, cfg);
  const LOGFONT& lf = cfg.PrintFont->GetObject();
  EXPECT_STREQ(lf.lfFaceName, "Liberation Serif");
  // Neither the 40 it had nor the -30 the dialog gave, so the size is the command's own. The
  // weight and slant chosen in the dialog are dropped too.
  EXPECT_EQ(lf.lfHeight, 50);
  EXPECT_EQ(lf.lfWidth, 25);
  EXPECT_EQ(lf.lfWeight, 400);
  EXPECT_EQ(lf.lfItalic, 0);
  EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
  // The other print fonts and the line step stay.
  EXPECT_STREQ(cfg.PrintBoldFont->GetObject().lfFaceName, "Courier");
  EXPECT_EQ(cfg.PrintLineStep, 48);
  // The same answerer is still in force, so the save question is queued here and the command
  // called directly instead of through Save.
  user.Answer(ModalKind::MessageBox, IDYES);
  CmSaveSettings(nullptr, cfg);
  TJurnalConfiguration restarted;
  restarted.LoadFromIni();
  // Loading gives the earlier face again although the save was answered Yes.
  EXPECT_STREQ(restarted.PrintFont->GetObject().lfFaceName, "Courier");
}

// The drawing-parameters dialog is the plan's; any dialog of eight check
// boxes stands in for it here.
class TEightFlags : public TDialog {
 public:
  TEightFlags() : TDialog(nullptr, 9016) {
    // The boxes are created without being kept: as child controls they belong to the dialog, which
    // deletes them. Their ids must match the template registered in the test.
    for (int i = 0; i < 8; ++i) new TCheckBox(this, 3001 + i);
  }
};

TEST_F(SettingsCommands, DrawParamsEditTheLayerSwitches) {
  TDlgTemplate t{9016, "Параметры", 0, 0, 120, 140, {}};
  for (int i = 0; i < 8; ++i) t.Items.push_back({TCtlKind::CheckBox, 3001 + i, "слой", 8, 8 + 12 * i, 100, 10});
  RegisterDialog(t);
  for (int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    ScriptedAnswerer user;
    user.Answer(ModalKind::Dialog, [button](ModalRequest& r) {
      EXPECT_EQ(Live(r)->ControlAs<TCheckBox>(3003)->GetCheck(), BF_CHECKED);
      Live(r)->ControlAs<TCheckBox>(3003)->Click();
      Live(r)->ControlAs<TCheckBox>(3008)->Click();
      return button;
    });
    TEightFlags dialog;
    CmDrawParams(dialog, cfg, nullptr);
    // Box 3001 + i goes with ShowFlags[i], so the clicks on 3003 and 3008 clear flags 2 and 7, and
    // only after OK.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(cfg.ShowFlags[i], button == IDOK && (i == 2 || i == 7) ? 0 : 1) << i;
    // cfg serves both rounds; with flag 2 left off by the OK round, the box would not be checked
    // when the second dialog opens.
    for (int i = 0; i < 8; ++i) cfg.ShowFlags[i] = 1;
  }
}

}  // namespace
