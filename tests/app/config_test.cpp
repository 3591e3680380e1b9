/*
 * Checks how the program's settings are loaded from an ini file, corrected where fields are
 * missing or out of range, changed by the dialogs' helpers, and saved again. A typical test puts
 * keys into the file, calls LoadFromIni and compares the resulting fonts, colours and texts, and
 * some then save and load into a second object to show that the file alone carries the values.
 * Loading has to come before the colours and fonts are used, since they are null until then.
 */
#include <cstring>

#include "angle.h"
#include "config.h"
#include "scripted.h"
#include "shelltest.h"

namespace {

// The name is local to this source file, yet the tests placed after the namespace closes can still
// use it.
class Config : public ShellTest {};

// The null check stops this helper before it dereferences the font, though the calling test goes
// on. Italic is compared as a number, not as yes or no, because the window fonts default to 255
// and the printed ones to 0 or 1.
void ExpectFont(const TFont* font, const char* face, int height, int width, int italic, int weight, int charset) {
  ASSERT_NE(font, nullptr);
  const LOGFONT& lf = font->GetObject();
  EXPECT_STREQ(lf.lfFaceName, face);
  EXPECT_EQ(lf.lfHeight, height);
  EXPECT_EQ(lf.lfWidth, width);
  EXPECT_EQ(lf.lfItalic, italic);
  EXPECT_EQ(lf.lfWeight, weight);
  EXPECT_EQ(lf.lfCharSet, charset);
  EXPECT_EQ(lf.lfEscapement, 0);
  EXPECT_EQ(lf.lfUnderline, 0);
}

TEST_F(Config, WithoutIniEveryDefault) {
  TJurnalConfiguration cfg;
  EXPECT_EQ(cfg.HodColor, nullptr);  // nothing before loading
  cfg.LoadFromIni();

  EXPECT_EQ(COLORREF(*cfg.GroundColor), RGB(0, 0, 0));
  // The loop goes over addresses because the colours are held in unique_ptr members, which cannot
  // be copied into a list. The first star reaches the member and the second the colour.
  for (auto* c : {&cfg.HodColor, &cfg.NetColor, &cfg.HouseColor, &cfg.ParcelColor, &cfg.ActiveColor})
    EXPECT_EQ(COLORREF(**c), RGB(255, 255, 255));
  for (auto* f : {&cfg.DesktopFont, &cfg.BaseFont, &cfg.HodFont, &cfg.PiketFont, &cfg.UserFont})
    ExpectFont(f->get(), "Arial", 10, 0, 255, 400, 204);
  for (auto* c : {&cfg.DesktopTextColor, &cfg.BaseTextColor, &cfg.HodTextColor, &cfg.PiketTextColor,
                  &cfg.UserTextColor})
    EXPECT_EQ(COLORREF(**c), RGB(255, 0, 0));

  ExpectFont(cfg.PrintFont.get(), "Courier", 40, 20, 0, 400, 204);
  ExpectFont(cfg.PrintBoldFont.get(), "Courier", 40, 20, 0, 700, 204);
  ExpectFont(cfg.PrintItalicFont.get(), "Courier", 40, 20, 1, 400, 204);
  ExpectFont(cfg.PrintTitleFont.get(), "Courier", 80, 40, 0, 600, 204);
  ExpectFont(cfg.PrintSmallFont.get(), "Courier", 20, 10, 1, 400, 204);
  // The line step is 1.2 times the height of the main print font: 40 gives 48.
  EXPECT_EQ(cfg.PrintLineStep, 48);

  EXPECT_EQ(cfg.AngleUnit, 1);
  EXPECT_STREQ(cfg.BasicFileName, "d:orvwork\\basic.dat");
  // Tolerances are kept as text, so they are compared character by character and can be saved
  // without a change of digits.
  EXPECT_STREQ(cfg.Tolerances->TeodolitError, "0.00003427632667");
  EXPECT_STREQ(cfg.Tolerances->DalnomerErrorA, "0.01");
  EXPECT_STREQ(cfg.Tolerances->DalnomerErrorB, "0.000005");
  EXPECT_STREQ(cfg.Tolerances->LineErrorAbsolute, "0.2");
  EXPECT_STREQ(cfg.Tolerances->LineErrorRelative, "2000");
  EXPECT_STREQ(cfg.Tolerances->PredvXYError, "0.5");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(cfg.ShowFlags[i], 1);
  EXPECT_EQ(cfg.GridParams->Show, 1);
  EXPECT_EQ(cfg.GridParams->Labels, 0);
  EXPECT_STREQ(cfg.GridParams->Step, "500");
  EXPECT_FALSE(std::filesystem::exists(IniPath()));  // loading writes nothing
}

TEST_F(Config, SaveWritesItsThreeSectionsInTheirTextForms) {
  // These two keys stand for settings that saving does not own. They are written first so that the
  // test can see them survive.
  ASSERT_TRUE(WritePrivateProfileString("files", "file0", "/w/a.jrn", IniFileName));
  ASSERT_TRUE(WritePrivateProfileString("config", "DB_Format", "2", IniFileName));
  TJurnalConfiguration cfg;
  cfg.LoadFromIni();
  ASSERT_TRUE(cfg.SaveToIni());

  // The uneven spaces around the commas are part of the expected text. A window font's line holds
  // face, height, width, italic, weight and charset, and its last three numbers are the text
  // colour, here 255, 0, 0.
  std::string ini = ReadAll(IniPath());
  EXPECT_NE(ini.find("[windowcolors]\nhod=255 ,255, 255\nnet=255 ,255, 255\nhouse=255 ,255, 255\n"
                     "parcel=255 ,255, 255\nground=0 ,0, 0\nactive=255 ,255, 255\n"),
            std::string::npos)
      << ini;
  EXPECT_NE(ini.find("[windowfonts]\nbase=Arial, 10 ,0, 255, 400 ,204, 255, 0, 0\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("desktop=Arial, 10 ,0, 255, 400 ,204, 255, 0, 0\n"), std::string::npos);
  EXPECT_NE(ini.find("AngleUnit=1\n"), std::string::npos);
  EXPECT_NE(ini.find("BasicFileName=d:orvwork\\basic.dat\n"), std::string::npos);
  EXPECT_NE(ini.find("PredvXYError=0.5\n"), std::string::npos);
  // Saving leaves the print fonts out of the file, although loading reads them from it.
  EXPECT_EQ(ini.find("printfonts"), std::string::npos);
  // What other parts of the program keep in the file stays.
  EXPECT_NE(ini.find("file0=/w/a.jrn"), std::string::npos);
  EXPECT_NE(ini.find("DB_Format=2"), std::string::npos);

  char sections[200];
  // With a null section name the call returns the names of the sections, each ended by a zero
  // character and the list by one more. The loop below steps over one name at a time and stops at
  // the empty one.
  GetPrivateProfileString(nullptr, nullptr, "", sections, sizeof sections, IniFileName);
  std::vector<std::string> names;
  for (const char* p = sections; *p; p += std::strlen(p) + 1) names.push_back(p);
  // Sections already in the file keep their place, and new ones follow them.
  EXPECT_EQ(names, (std::vector<std::string>{"files", "config", "windowcolors", "windowfonts"}));
}

TEST_F(Config, SaveAsDefaultAsksFirst) {
  TJurnalConfiguration cfg;
  cfg.LoadFromIni();
  ScriptedAnswerer user;
  // The answer is queued before the call that asks, because the message box is answered from the
  // script. A refusal must leave no file behind.
  user.Answer(ModalKind::MessageBox, IDNO);
  EXPECT_FALSE(SaveSettingsAsDefault(nullptr, cfg));
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
  EXPECT_EQ(user.Asked()[0].caption, "orvena");
  EXPECT_EQ(user.Asked()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
  user.Answer(ModalKind::MessageBox, IDYES);
  EXPECT_TRUE(SaveSettingsAsDefault(nullptr, cfg));
  EXPECT_TRUE(std::filesystem::exists(IniPath()));
}

TEST_F(Config, ChangedValuesSurviveSaveAndReload) {
  {
    // This object lives in its own block and is gone before the second one loads, so the values
    // checked below can have come only through the file.
    TJurnalConfiguration cfg;
    cfg.LoadFromIni();
    cfg.AngleUnit = 5;
    std::strcpy(cfg.Tolerances->TeodolitError, "0.0000484813681109");
    std::strcpy(cfg.BasicFileName, "c:\\база\\пункты.dat");
    cfg.NetColor = std::make_unique<TColor>(1, 2, 3);
    LOGFONT lf;
    std::strcpy(lf.lfFaceName, "Times New Roman");
    lf.lfHeight = -13;
    // Zero is a value of its own here: it must come back as 0 and not be taken for a missing
    // field, whose default is 255.
    lf.lfItalic = 0;
    lf.lfWeight = 700;
    ApplyWindowFont(cfg, lf);
    cfg.DesktopTextColor = std::make_unique<TColor>(0, 0, 128);
    ASSERT_TRUE(cfg.SaveToIni());
  }
  TJurnalConfiguration cfg;
  cfg.LoadFromIni();
  EXPECT_EQ(cfg.AngleUnit, 5);
  EXPECT_STREQ(cfg.Tolerances->TeodolitError, "0.0000484813681109");
  EXPECT_STREQ(cfg.BasicFileName, "c:\\база\\пункты.dat");
  EXPECT_EQ(COLORREF(*cfg.NetColor), RGB(1, 2, 3));
  ExpectFont(cfg.DesktopFont.get(), "Times New Roman", -13, 0, 0, 700, 204);
  EXPECT_EQ(COLORREF(*cfg.DesktopTextColor), RGB(0, 0, 128));
}

TEST_F(Config, ShortAndOddValuesKeepLoading) {
  // The text ends after the height, so the other fonts fields and the text colour come from the
  // defaults. The colour "10" below works the same way and becomes 10, 255, 255.
  WritePrivateProfileString("windowfonts", "hod", "Courier New, 14", IniFileName);
  WritePrivateProfileString("windowfonts", "user", "Arial, 10 ,0, 0, 400 ,204, 0, 0, 0", IniFileName);
  WritePrivateProfileString("windowcolors", "net", "10", IniFileName);
  WritePrivateProfileString("printfonts", "main", "Courier, 33, 16, 0, 400, 204", IniFileName);
  WritePrivateProfileString("config", "PredvXYError", "0.1234567890123456789012345678", IniFileName);
  TJurnalConfiguration cfg;
  cfg.LoadFromIni();
  cfg.LoadFromIni();  // a second loading replaces everything
  // Missing fields take the default's.
  ExpectFont(cfg.HodFont.get(), "Courier New", 14, 0, 255, 400, 204);
  EXPECT_EQ(COLORREF(*cfg.HodTextColor), RGB(255, 0, 0));
  ExpectFont(cfg.UserFont.get(), "Arial", 10, 0, 0, 400, 204);  // italic 0: upright
  EXPECT_EQ(COLORREF(*cfg.NetColor), RGB(10, 255, 255));
  EXPECT_EQ(cfg.PrintLineStep, 39);  // 33 x 1.2 cut toward zero
  // The text is cut to 24 characters, "0." and 22 digits, instead of being refused or running past
  // its field.
  EXPECT_STREQ(cfg.Tolerances->PredvXYError, "0.1234567890123456789012");
}

TEST_F(Config, AngleFormatDialogData) {
  TJurnalConfiguration cfg;
  cfg.AngleUnit = 1;
  TKTXUnitsDialogXfer x = MakeAngleFormatXfer(cfg.AngleUnit);
  ASSERT_EQ(x.Units.Strings.size(), 5u);
  EXPECT_EQ(x.Units.Strings[0], "Грады");
  // The list's order is not the numbering of the units: radians are unit 1 but stand last, at
  // index 4.
  EXPECT_EQ(x.Units.SelIndex, 4);
  EXPECT_EQ(x.Units.Selection, "Радианы");
  // An unknown unit selects nothing in the list.
  EXPECT_EQ(MakeAngleFormatXfer(9).Units.SelIndex, -1);

  struct Case {
    const char* chosen;
    bool ok;
    int unit;
  } cases[] = {
      {"Градусы, минуты и секунды ггг.ммсс", true, 5},
      {"Грады", false, 1},  // cancelled: unchanged
      {"что-то другое", true, 1},
      {"Градусы ггг.гггг", true, 3},
  };
  for (const Case& c : cases) {
    cfg.AngleUnit = 1;
    // The mode starts at a value none of the cases expects, so the check shows that it was really
    // set. On Cancel it becomes 1, the unit the configuration still holds.
    TAngle::Mode = 4;
    x.Units.Selection = c.chosen;
    ApplyAngleFormat(cfg, x, c.ok);
    EXPECT_EQ(cfg.AngleUnit, c.unit) << c.chosen;
    EXPECT_EQ(TAngle::Mode, c.unit) << c.chosen;  // the library follows even on Cancel
  }
}

TEST_F(Config, PrintFontTakesOnlyTheFace) {
  TJurnalConfiguration cfg;
  cfg.LoadFromIni();
  LOGFONT lf;
  std::strcpy(lf.lfFaceName, "Liberation Mono");
  lf.lfHeight = 99;
  lf.lfItalic = 1;
  ApplyPrintFont(cfg, lf);
  // The height of 99 and the italic flag passed in are ignored: the chosen face always gets 50 by
  // 25, upright. The line step stays as loaded, and the bold font keeps its old face.
  ExpectFont(cfg.PrintFont.get(), "Liberation Mono", 50, 25, 0, 400, DEFAULT_CHARSET);
  EXPECT_EQ(cfg.PrintLineStep, 48);
  ExpectFont(cfg.PrintBoldFont.get(), "Courier", 40, 20, 0, 700, 204);
}

// A drive letter is dropped, backslashes become slashes and ".." parts disappear, so
// "..\\..\\etc\\passwd" lands in etc under the base. A path that begins with a slash is taken as
// it is. The base already ends with a separator, since the names are joined to it directly.
TEST_F(Config, DataPathsStayUnderTheConfigurationDirectory) {
  std::string base = ProfileDirectory();
  struct Case {
    const char* given;
    std::string expected;
  } cases[] = {
      {"d:orvwork\\basic.dat", base + "orvwork/basic.dat"},
      {"C:\\data\\b.dat", base + "data/b.dat"},
      {"..\\..\\etc\\passwd", base + "etc/passwd"},
      {"basic.dat", base + "basic.dat"},
      {"/srv/orvena/basic.dat", "/srv/orvena/basic.dat"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveDataPath(c.given), c.expected) << c.given;
}

}  // namespace

// Numbers outside their ranges take the field's default, so that nothing the
// loading takes in can overflow later or be written into a work that the
// reader would refuse.
TEST_F(Config, NumbersOutsideTheirRangesTakeTheDefaults) {
  std::filesystem::create_directories(dir_ / "config");
  // The file is written directly, so the odd numbers reach the loader exactly as given. Fields are
  // judged one by one: for the desktop font the height of 12 and the italic 1 are kept while the
  // width of 5000 becomes 0, and in the colour 300, -1, 17 only the last number stays.
  WriteAll(IniPath(),
           "[config]\nAngleUnit=7\n"
           "[printfonts]\nmain=Courier, 1073741824, 20, 0, 400, 204\nsmall=Courier, -2147483648, 99999, 256, 400\n"
           "[windowcolors]\nhod=300, -1, 17\n"
           "[windowfonts]\ndesktop=Arial, 12 ,5000, 1, 400 ,204, 0, 256, 0\n");
  TJurnalConfiguration cfg;
  cfg.LoadFromIni();
  EXPECT_EQ(cfg.AngleUnit, 1);
  ExpectFont(cfg.PrintFont.get(), "Courier", 40, 20, 0, 400, 204);
  ExpectFont(cfg.PrintTitleFont.get(), "Courier", 80, 40, 0, 600, 204);
  EXPECT_EQ(cfg.PrintLineStep, 48);
  ExpectFont(cfg.PrintSmallFont.get(), "Courier", 20, 10, 1, 400, 204);
  EXPECT_EQ(COLORREF(*cfg.HodColor), RGB(255, 255, 17));
  ExpectFont(cfg.DesktopFont.get(), "Arial", 12, 0, 1, 400, 204);
  // The green part, 256, is one too large and takes the default's 0, so the text colour is black.
  EXPECT_EQ(COLORREF(*cfg.DesktopTextColor), RGB(0, 0, 0));

  // What the loading took can be saved and loaded again unchanged.
  ASSERT_TRUE(cfg.SaveToIni());
  TJurnalConfiguration again;
  again.LoadFromIni();
  EXPECT_EQ(again.AngleUnit, 1);
  EXPECT_EQ(COLORREF(*again.HodColor), RGB(255, 255, 17));
}

TEST_F(Config, AnIniFileAboveOneMegabyteIsNotRead) {
  std::filesystem::create_directories(dir_ / "config");
  std::string ini = "[config]\nAngleUnit=3\nPredvXYError=0.7\n";
  // Two megabytes of line ends add no settings, so the size alone is what makes the loader fall
  // back to the defaults.
  WriteAll(IniPath(), ini + std::string(2 << 20, '\n'));
  TJurnalConfiguration cfg;
  cfg.LoadFromIni();
  EXPECT_EQ(cfg.AngleUnit, 1);
  EXPECT_STREQ(cfg.Tolerances->PredvXYError, "0.5");
  EXPECT_EQ(cfg.PrintLineStep, 48);
  // Nor written over: the user's file stays as it is.
  EXPECT_FALSE(WritePrivateProfileString("config", "AngleUnit", "2", IniFileName));

  // The same settings without the padding are read, which shows that the text itself was
  // acceptable. The object is also reused after the refused loading.
  WriteAll(IniPath(), ini);
  cfg.LoadFromIni();
  EXPECT_EQ(cfg.AngleUnit, 3);
}
