/*
 * Keeps the program's settings: reads them from the INI file with defaults for what is missing or
 * out of range, turns them into colours, fonts and texts, and writes part of them back. Readers
 * split a value at its commas and check the numbers one by one; writers put the fields out in the
 * order the readers expect, so the two must change together. Other functions apply dialog results
 * to the configuration object and turn data file names into paths. Such changes stay in memory
 * until SaveSettingsAsDefault calls SaveToIni.
 */
#include "config.h"

#include <cstdio>
#include <cstring>

#include "angle.h"
#include "codepage.h"
#include "fixedfield.h"
#include "modal.h"
#include "newfile.h"
#include "profile.h"

// Null until a configuration is set up, so code that can run earlier tests it first, as
// ClassifierFile does.
TJurnalConfiguration* JurnalConfig = nullptr;

namespace {

// The integer at the head of a field as atoi reads it; false when it holds
// no digits.
bool ParseInt(const std::string& field, int& value) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  // A sign without a digit after it fails here, and value is left untouched. Text after the digits
  // is ignored, so " 10 " gives 10.
  if (i >= field.size() || field[i] < '0' || field[i] > '9') return false;
  long long v = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    // Further digits are skipped once v reaches 10^11, so v stays below 10^12 and cannot overflow.
    // A row of twenty nines stops at 999999999999 and is then clamped to 2147483647.
    if (v < 100000000000LL) v = v * 10 + (field[i] - '0');
  }
  if (negative) v = -v;
  if (v > 2147483647LL) v = 2147483647LL;
  if (v < -2147483647LL - 1) v = -2147483647LL - 1;
  value = static_cast<int>(v);
  return true;
}

std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    // There is one field more than there are commas, and an empty text gives one empty field, so
    // element 0 exists for any input. Blanks around a field are kept; ParseInt skips the leading
    // ones.
    fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

// The range a number of the INI file must lie in.
struct TRange {
  // Both ends are allowed values.
  int Min, Max;
};
constexpr TRange ColorPart{0, 255};
// In a LOGFONT a negative height asks for a character height and a positive one for a cell height,
// so both signs are let through.
constexpr TRange FontHeight{-1000, 1000};  // pixels of window fonts, 0.1 mm of print fonts
constexpr TRange FontWidth{0, 1000};
constexpr TRange FontByte{0, 255};  // italic, character set
constexpr TRange FontWeight{0, 1000};

// Reads a value of integer fields, field i bounded by ranges[i]; a field that
// is missing, holds no number or lies outside its range keeps the value the
// default gives it.
std::vector<int> ReadIntFields(const char* section, const char* key, const char* def,
                               const std::vector<TRange>& ranges, size_t skip = 0) {
  char buf[255];
  GetPrivateProfileString(section, key, def, buf, sizeof buf, IniFileName);
  std::vector<std::string> given = SplitFields(buf), defaults = SplitFields(def);
  std::vector<int> values(ranges.size(), 0);
  for (size_t i = 0; i < ranges.size(); ++i) {
    int v = 0;
    // The default goes in first and a valid given number then replaces it, field by field. With
    // the default "255,255,255" the value "10,300" gives 10, 255, 255: 300 is out of range and the
    // third field is missing. `skip` passes over leading fields that are not numbers, such as a
    // font face.
    if (skip + i < defaults.size() && ParseInt(defaults[skip + i], v)) values[i] = v;
    if (skip + i < given.size() && ParseInt(given[skip + i], v) && v >= ranges[i].Min && v <= ranges[i].Max)
      values[i] = v;
  }
  return values;
}

std::string ReadFace(const char* section, const char* key, const char* def) {
  char buf[255];
  GetPrivateProfileString(section, key, def, buf, sizeof buf, IniFileName);
  std::string face = SplitFields(buf)[0];
  // A value that starts with a comma, or is empty, has no face, and the default's face is used
  // while the numbers after it are still read.
  if (face.empty()) face = SplitFields(def)[0];
  return face;
}

std::unique_ptr<TColor> ReadColor(const char* key, const char* def) {
  std::vector<int> rgb = ReadIntFields("windowcolors", key, def, {ColorPart, ColorPart, ColorPart});
  return std::make_unique<TColor>(rgb[0], rgb[1], rgb[2]);
}

LOGFONT MakeLogFont(const std::string& face, int height, int width, int italic, int weight, int charset) {
  // lf starts uninitialised, so each field has to be set here. The zeros for precision, quality
  // and pitch are the Windows defaults, which leave the choice to the font mapper.
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = 0;
  lf.lfOrientation = 0;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<uint8>(italic & 0xFF);
  lf.lfUnderline = 0;
  lf.lfStrikeOut = 0;
  lf.lfCharSet = static_cast<uint8>(charset & 0xFF);
  lf.lfOutPrecision = 0;
  lf.lfClipPrecision = 0;
  lf.lfQuality = 0;
  lf.lfPitchAndFamily = 0;
  CopyField(lf.lfFaceName, sizeof lf.lfFaceName, face.c_str());
  return lf;
}

const char* const DefaultWindowFont = "Arial, 10 ,0, 255, 400 ,204, 255, 0, 0";

// A window font and its text colour from the section windowfonts.
void ReadWindowFont(const char* key, std::unique_ptr<TFont>& font, std::unique_ptr<TColor>& color) {
  // The same key is read twice: field 0 as the face, then with skip = 1 the eight numbers, so v[0]
  // is the height and v[5] to v[7] are the colour.
  std::string face = ReadFace("windowfonts", key, DefaultWindowFont);
  // height, width, italic, weight, charset, red, green, blue
  std::vector<int> v = ReadIntFields(
      "windowfonts", key, DefaultWindowFont,
      {FontHeight, FontWidth, FontByte, FontWeight, FontByte, ColorPart, ColorPart, ColorPart}, 1);
  font = std::make_unique<TFont>(MakeLogFont(face, v[0], v[1], v[2], v[3], v[4]));
  color = std::make_unique<TColor>(v[5], v[6], v[7]);
}

void WriteColor(const char* key, const TColor* color, bool& ok) {
  // A colour that was never loaded is passed over: its key in the file stays as it is and does not
  // count as a failure.
  if (!color) return;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d ,%d, %d", color->Red(), color->Green(), color->Blue());
  // The write stands before `&& ok` so that it still runs after an earlier failure; once false, ok
  // stays false.
  ok = WritePrivateProfileString("windowcolors", key, buf, IniFileName) && ok;
}

void WriteFont(const char* key, const TFont* font, const TColor* color, bool& ok) {
  if (!font) return;
  const LOGFONT& lf = font->GetObject();
  // A font without a text colour is written with black, because ReadWindowFont expects three
  // colour fields after the character set.
  TColor c = color ? *color : TColor(0, 0, 0);
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s, %d ,%d, %d, %d ,%d, %d, %d, %d", lf.lfFaceName, lf.lfHeight, lf.lfWidth,
                int(lf.lfItalic), lf.lfWeight, int(lf.lfCharSet), c.Red(), c.Green(), c.Blue());
  ok = WritePrivateProfileString("windowfonts", key, buf, IniFileName) && ok;
}

void WriteConfig(const char* key, const char* value, bool& ok) {
  ok = WritePrivateProfileString("config", key, value, IniFileName) && ok;
}

}  // namespace

// Tolerances has to exist from the start, since LoadFromIni and SaveToIni use it without a null
// test. Colours and fonts stay null until LoadFromIni makes them.
TJurnalConfiguration::TJurnalConfiguration()
    : Tolerances(std::make_unique<TDopErrorsDialogXfer>()),
      ShowFlags(std::make_unique<int[]>(8)),
      GridParams(std::make_unique<TGridParams>()) {
  for (int i = 0; i < 8; ++i) ShowFlags[i] = 1;
}

TJurnalConfiguration::~TJurnalConfiguration() = default;

void TJurnalConfiguration::LoadFromIni() {
  HodColor = ReadColor("hod", "255,255,255");
  NetColor = ReadColor("net", "255,255,255");
  HouseColor = ReadColor("house", "255,255,255");
  ParcelColor = ReadColor("parcel", "255,255,255");
  ActiveColor = ReadColor("active", "255,255,255");
  GroundColor = ReadColor("ground", "0,0,0");

  ReadWindowFont("desktop", DesktopFont, DesktopTextColor);
  ReadWindowFont("base", BaseFont, BaseTextColor);
  ReadWindowFont("hod", HodFont, HodTextColor);
  ReadWindowFont("piket", PiketFont, PiketTextColor);
  ReadWindowFont("user", UserFont, UserTextColor);

  const char* mainDef = "Courier, 40, 20, 0, 400, 204";
  std::string face = ReadFace("printfonts", "main", mainDef);
  const std::vector<TRange> printFields = {FontHeight, FontWidth, FontByte, FontWeight, FontByte};
  std::vector<int> m = ReadIntFields("printfonts", "main", mainDef, printFields, 1);  // height, width, italic, weight, charset
  PrintFont = std::make_unique<TFont>(MakeLogFont(face, m[0], m[1], m[2], m[3], m[4]));
  // The bold, italic and title fonts are variants of the main print font and have no keys of their
  // own. With the default height 40 and width 20 the title font gets 80 and 40 at weight 600.
  PrintBoldFont = std::make_unique<TFont>(MakeLogFont(face, m[0], m[1], m[2], 700, m[4]));
  PrintItalicFont = std::make_unique<TFont>(MakeLogFont(face, m[0], m[1], 1, m[3], m[4]));
  PrintTitleFont = std::make_unique<TFont>(MakeLogFont(face, m[0] * 2, m[1] * 2, m[2], 600, m[4]));
  // A line takes 1.2 times the font height: 40 gives 48, which is 4.8 mm in units of 0.1 mm.
  PrintLineStep = static_cast<int>(static_cast<long long>(m[0]) * 12 / 10);
  const char* smallDef = "Courier, 20, 10, 1, 400, 204";
  face = ReadFace("printfonts", "small", smallDef);
  std::vector<int> s = ReadIntFields("printfonts", "small", smallDef, printFields, 1);
  PrintSmallFont = std::make_unique<TFont>(MakeLogFont(face, s[0], s[1], s[2], s[3], s[4]));

  // The name is kept as written in the file, drive letter included; ResolveDataPath is what turns
  // such a name into a real path.
  GetPrivateProfileString("config", "BasicFileName", "d:orvwork\\basic.dat", BasicFileName, sizeof BasicFileName,
                          IniFileName);
  // A unit outside the five formats would be stored in every work saved
  // under it, and such a work cannot be read back.
  AngleUnit = GetPrivateProfileInt("config", "AngleUnit", 1, IniFileName);
  if (AngleUnit < 1 || AngleUnit > 5) AngleUnit = 1;
  TDopErrorsDialogXfer& t = *Tolerances;
  // 25 is the size of the record's text fields, closing zero included. The numbers stay text and
  // are not checked here, so SaveToIni writes back the same characters.
  GetPrivateProfileString("config", "TeodolitError", "0.00003427632667", t.TeodolitError, 25, IniFileName);
  GetPrivateProfileString("config", "DalnomerErrorA", "0.01", t.DalnomerErrorA, 25, IniFileName);
  GetPrivateProfileString("config", "DalnomerErrorB", "0.000005", t.DalnomerErrorB, 25, IniFileName);
  GetPrivateProfileString("config", "LineErrorAbsolute", "0.2", t.LineErrorAbsolute, 25, IniFileName);
  GetPrivateProfileString("config", "LineErrorRelative", "2000", t.LineErrorRelative, 25, IniFileName);
  GetPrivateProfileString("config", "PredvXYError", "0.5", t.PredvXYError, 25, IniFileName);
}

// A failed write does not stop the rest: the remaining keys are still tried, and the result is
// true only if no write failed.
bool TJurnalConfiguration::SaveToIni() const {
  bool ok = true;
  WriteColor("hod", HodColor.get(), ok);
  WriteColor("net", NetColor.get(), ok);
  WriteColor("house", HouseColor.get(), ok);
  WriteColor("parcel", ParcelColor.get(), ok);
  WriteColor("ground", GroundColor.get(), ok);
  WriteColor("active", ActiveColor.get(), ok);

  WriteFont("base", BaseFont.get(), BaseTextColor.get(), ok);
  WriteFont("hod", HodFont.get(), HodTextColor.get(), ok);
  WriteFont("piket", PiketFont.get(), PiketTextColor.get(), ok);
  WriteFont("user", UserFont.get(), UserTextColor.get(), ok);
  WriteFont("desktop", DesktopFont.get(), DesktopTextColor.get(), ok);

  char unit[16];
  std::snprintf(unit, sizeof unit, "%d", AngleUnit);
  WriteConfig("AngleUnit", unit, ok);
  WriteConfig("BasicFileName", BasicFileName, ok);
  const TDopErrorsDialogXfer& t = *Tolerances;
  WriteConfig("TeodolitError", t.TeodolitError, ok);
  WriteConfig("DalnomerErrorA", t.DalnomerErrorA, ok);
  WriteConfig("DalnomerErrorB", t.DalnomerErrorB, ok);
  WriteConfig("LineErrorAbsolute", t.LineErrorAbsolute, ok);
  WriteConfig("LineErrorRelative", t.LineErrorRelative, ok);
  WriteConfig("PredvXYError", t.PredvXYError, ok);
  return ok;
}

std::string ResolveDataPath(const char* name) {
  std::string text = name ? name : "";
  if (!text.empty() && text[0] == '/') return text;
  size_t start = 0;
  if (text.size() >= 2 && text[1] == ':' &&
      ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z')))
    start = 2;
  // Folders of the name, without empty, "." and ".." steps: the file stays
  // inside the configuration directory.
  std::string path = ProfileDirectory();
  std::string part;
  // Ends one step of the name: at a separator, and once more after the loop for the last step. A
  // ".." is left out rather than followed, so "c:\data\..\b.dat" becomes data/b.dat under the
  // configuration directory. A null or empty name gives that directory itself.
  auto flush = [&] {
    if (!part.empty() && part != "." && part != "..") {
      if (path.empty() || path.back() != '/') path += '/';
      path += part;
    }
    part.clear();
  };
  for (size_t i = start; i < text.size(); ++i) {
    if (text[i] == '\\' || text[i] == '/')
      flush();
    else
      part += text[i];
  }
  flush();
  return path;
}

std::string ClassifierFile(const char* name) {
  std::string dir = JurnalConfig ? FieldText(JurnalConfig->ClassifierDir) : std::string();
  // No separator is added, so ClassifierDir must end with '/'. The name must not be null.
  return dir + name;
}

// The order is that of the list on screen and differs from the unit numbers: unit 1 stands last,
// at index 4. A list index must therefore be turned into a unit through this table.
const TAngleUnitName AngleUnitNames[5] = {
    {2, "Грады"},
    {3, "Градусы ггг.гггг"},
    {4, "Градусы и минуты ггг.ммм"},
    {5, "Градусы, минуты и секунды ггг.ммсс"},
    {1, "Радианы"},
};

int AngleUnitOfText(const char* text) {
  if (!text) return 0;
  for (const TAngleUnitName& n : AngleUnitNames)
    if (std::strcmp(n.Text, text) == 0) return n.Unit;
  // 0 is not a unit, so callers can test the result directly.
  return 0;
}

const char* AngleUnitText(int unit) {
  for (const TAngleUnitName& n : AngleUnitNames)
    if (n.Unit == unit) return n.Text;
  return nullptr;
}

TKTXUnitsDialogXfer MakeAngleFormatXfer(int unit) {
  TKTXUnitsDialogXfer x;
  for (const TAngleUnitName& n : AngleUnitNames) {
    if (n.Unit == unit) {
      // Taken before the text is added, so the size is the index this text will get: for unit 4
      // two texts are already there and SelIndex becomes 2.
      x.Units.SelIndex = static_cast<int>(x.Units.Strings.size());
      x.Units.Selection = n.Text;
    }
    x.Units.Strings.push_back(n.Text);
  }
  return x;
}

void ApplyAngleFormat(TJurnalConfiguration& cfg, const TKTXUnitsDialogXfer& xfer, bool ok) {
  if (ok) {
    // The dialog hands back at most 99 characters of the selected text.
    std::string text = xfer.Units.Selection.substr(0, 99);
    if (int unit = AngleUnitOfText(text.c_str())) cfg.AngleUnit = unit;
  }
  TAngle::Mode = cfg.AngleUnit;
}

void ApplyWindowFont(TJurnalConfiguration& cfg, const LOGFONT& chosen) {
  LOGFONT lf = chosen;
  // The face may fill its whole array without a closing zero, so the last byte is forced to zero
  // before the font is made.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  cfg.DesktopFont = std::make_unique<TFont>(lf);
}

void ApplyPrintFont(TJurnalConfiguration& cfg, const LOGFONT& chosen) {
  char face[LF_FACESIZE];
  // strnlen keeps the read inside the array when the face has no closing zero.
  CopyField(face, sizeof face, std::string(chosen.lfFaceName, strnlen(chosen.lfFaceName, LF_FACESIZE)).c_str());
  // Only PrintFont changes; the other print fonts and PrintLineStep keep their values. SaveToIni
  // writes no print fonts, so the choice lasts until the next LoadFromIni.
  cfg.PrintFont = std::make_unique<TFont>(MakeLogFont(face, 50, 25, 0, 400, DEFAULT_CHARSET));
}

void ApplyBasicFileName(TJurnalConfiguration& cfg, const char* text) {
  CopyField(cfg.BasicFileName, sizeof cfg.BasicFileName, text);
}

bool SaveSettingsAsDefault(const void* owner, const TJurnalConfiguration& cfg) {
  if (MessageBox(owner, "Вы хотите сохранить конфирурацию системы, как конфигурацию по умолчанию ?", "orvena",
                 MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  // The result is held back because the notice about files left beside the settings is shown after
  // a good and a failed write alike, and before the failure is reported.
  const bool saved = cfg.SaveToIni();
  // What lies under the program's mark beside the file is named once a run;
  // no write of the settings removes it.
  const std::string settings = LinkedFile(ProfilePath(IniFileName));
  std::string beside;
  for (const TLeftFile& file : LeftFilesNotNamed(settings))
    beside += "\r\n" + SizeAndTimeText(file);
  if (!beside.empty()) {
    const std::string text = "Рядом с файлом настроек " + Utf8ToCp1251(settings) +
                             " лежат файлы под именами, какие программа даёт новому файлу настроек при записи:" +
                             beside + "\r\nПрограмма эти файлы не удаляет; если они не нужны, удалите их сами.";
    MessageBox(owner, text.c_str(), "orvena", MB_OK | MB_ICONINFORMATION);
  }
  if (saved) return true;
  std::string text = "Не удалось записать настройки в файл " + Utf8ToCp1251(ProfilePath(IniFileName)) + ".";
  MessageBox(owner, text.c_str(), nullptr, MB_OK | MB_ICONSTOP);
  return false;
}
