// Program-wide settings: instrument errors and tolerances, the angle format,
// plan colours and layers, window and print fonts, the reference-points file.
// One object, reached through JurnalConfig; loaded from "orvena.ini" once and
// written back only by the save-as-default command.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "dialog.h"
#include "gdi.h"
#include "wintypes.h"

// The INI file of the program (kept in the user's configuration directory).
inline constexpr const char* IniFileName = "orvena.ini";

// The tolerance record, also the transfer buffer of the tolerance dialog, in
// the order of its controls.
struct TDopErrorsDialogXfer {
  char TeodolitError[25] = {};
  char DalnomerErrorA[25] = {};
  char DalnomerErrorB[25] = {};
  TComboBoxData AngularTolerances;  // filled by the dialog itself; never saved
  char LineErrorAbsolute[25] = {};
  char LineErrorRelative[25] = {};
  char PredvXYError[25] = {};
};

// The grid of the plan.
struct TGridParams {
  int Show = 1;
  int Labels = 0;
  char Step[255] = "500";
};

class TJurnalConfiguration {
 public:
  TJurnalConfiguration();
  ~TJurnalConfiguration();
  TJurnalConfiguration(const TJurnalConfiguration&) = delete;
  TJurnalConfiguration& operator=(const TJurnalConfiguration&) = delete;

  // Reads the INI file; missing keys, values with too few fields and numbers
  // outside their ranges (colours 0..255, font heights -1000..1000, widths
  // and weights 0..1000, italic and character set 0..255, AngleUnit 1..5)
  // take their defaults. Replaces every colour and font.
  void LoadFromIni();
  // Writes windowcolors, windowfonts and config (and nothing else). False
  // when the file could not be written.
  bool SaveToIni() const;

  std::unique_ptr<TDopErrorsDialogXfer> Tolerances;
  std::unique_ptr<int[]> ShowFlags;  // eight layer switches
  std::unique_ptr<TGridParams> GridParams;
  std::unique_ptr<TColor> ActiveColor, HodColor, GroundColor, HouseColor, ParcelColor, NetColor;
  std::unique_ptr<TColor> BaseTextColor, HodTextColor, PiketTextColor, UserTextColor;
  std::unique_ptr<TFont> BaseFont, HodFont, PiketFont, UserFont;
  int LoadVersion = 0;
  char ClassifierDir[255] = {};  // the program directory, ends with '/'
  char BasicFileName[255] = {};  // as the user gave it; see BasicFilePath
  std::unique_ptr<TFont> PrintFont, PrintBoldFont, PrintItalicFont, PrintSmallFont, PrintTitleFont;
  int PrintLineStep = 0;
  std::unique_ptr<TFont> DesktopFont;
  std::unique_ptr<TColor> DesktopTextColor;
  int AngleUnit = 1;
};

extern TJurnalConfiguration* JurnalConfig;

// The reference-points file as a real path. A name in the drive-letter form
// ("d:orvwork\basic.dat", "c:\data\b.dat") lies under the configuration
// directory, its folders kept ("<config>/orvwork/basic.dat"); a relative name
// too; an absolute path is taken as it is.
std::string ResolveDataPath(const char* name);

// A classifier file of the program directory (the name alone while there is
// no configuration).
std::string ClassifierFile(const char* name);

// The five angle formats: their texts in the order of the format list, and
// the unit of each.
struct TAngleUnitName {
  int Unit;
  const char* Text;
};
extern const TAngleUnitName AngleUnitNames[5];
// The unit of a text of the list, or 0.
int AngleUnitOfText(const char* text);
// The text of a unit, or null outside 1..5.
const char* AngleUnitText(int unit);

// The data of the angle-format dialog: the five texts and the selection.
struct TKTXUnitsDialogXfer {
  TComboBoxData Units;
};
// The list offered for the current unit (nothing selected outside 1..5).
TKTXUnitsDialogXfer MakeAngleFormatXfer(int unit);
// After the dialog: on OK the selected text gives the unit (an unknown text
// keeps it); whatever the result the angle library follows the unit.
void ApplyAngleFormat(TJurnalConfiguration& cfg, const TKTXUnitsDialogXfer& xfer, bool ok);

// The desktop font chosen in the font dialog replaces the old one (the chosen
// colour is not taken). A print font chosen there replaces PrintFont with
// that face only: height 50, width 25, weight 400, upright, default charset.
void ApplyWindowFont(TJurnalConfiguration& cfg, const LOGFONT& chosen);
void ApplyPrintFont(TJurnalConfiguration& cfg, const LOGFONT& chosen);
// Save as default: asks, and on Yes writes the INI file; a write that fails
// is reported. True when the file was written.
bool SaveSettingsAsDefault(const void* owner, const TJurnalConfiguration& cfg);

// The reference-points file typed in the input dialog (cut to its field).
void ApplyBasicFileName(TJurnalConfiguration& cfg, const char* text);
