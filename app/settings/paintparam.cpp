/*
 * Lets the user change how the plan is drawn. Check boxes travel through the transfer buffer that
 * CmDrawParams attaches, while the buttons open pickers that write straight into the settings, so
 * cancelling this dialog doesn't undo them. The dialog keeps a reference to the settings, which
 * must outlive it.
 */
#include "paintparam.h"

#include <memory>

#include "netparam.h"
#include "settingscmds.h"

TPaintParamDlg::TPaintParamDlg(TWindow* parent, TJurnalConfiguration& cfg, TResId resId, TModule* module)
    : TDialog(parent, resId, module), cfg_(cfg) {
  // The eight switches, in the order of the transfer buffer.
  for (int id = 3101; id <= 3108; ++id) new TCheckBox(this, id);
  Command(5001, [this] { PickFont(cfg_.BaseFont, cfg_.BaseTextColor); });
  Command(5002, [this] { PickFont(cfg_.HodFont, cfg_.HodTextColor); });
  Command(5003, [this] { PickFont(cfg_.PiketFont, cfg_.PiketTextColor); });
  Command(5004, [this] { PickFont(cfg_.UserFont, cfg_.UserTextColor); });
  Command(5005, [this] { PickColor(cfg_.HodColor); });
  Command(5006, [this] { PickColor(cfg_.HouseColor); });
  Command(5007, [this] { PickColor(cfg_.ParcelColor); });
  Command(5008, [this] { GridParams(); });
  Command(5009, [this] { PickColor(cfg_.GroundColor); });
  Command(5010, [this] { PickColor(cfg_.ActiveColor); });
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5015); });
}

void TPaintParamDlg::PickColor(std::unique_ptr<TColor>& setting) { ChoosePlanColor(this, setting); }

// Starts from the current font and colour, or black when no colour is set. Cancel leaves both as
// they were; OK replaces both, deleting the old objects.
void TPaintParamDlg::PickFont(std::unique_ptr<TFont>& font, std::unique_ptr<TColor>& textColor) {
  TChooseFontData data;
  data.Flags = TChooseFontData::ScreenFonts | TChooseFontData::Effects;
  if (font) {
    data.LogFont = font->GetObject();
    data.Flags |= TChooseFontData::InitToLogFontStruct;
  }
  data.Color = textColor ? *textColor : TColor(0, 0, 0);
  if (TChooseFontDialog(this, data).Execute() != IDOK) return;
  // The plan makes its own scaled fonts from this one at every painting.
  LOGFONT lf = data.LogFont;
  // Guarantees a terminated face name whatever the chooser returned.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  textColor = std::make_unique<TColor>(data.Color);
  font = std::make_unique<TFont>(lf);
}

void TPaintParamDlg::GridParams() {
  // The record must exist before the dialog gets it as its buffer; once made, it stays even after
  // Cancel.
  if (!cfg_.GridParams) cfg_.GridParams = std::make_unique<TGridParams>();
  TNetParamDlg dialog(this, cfg_.NetColor, 10017);
  dialog.SetTransferBuffer(cfg_.GridParams.get());
  dialog.Execute();
}

void CmPaintParams(TWindow* parent, TJurnalConfiguration& cfg, TWindow* plan) {
  TPaintParamDlg dialog(parent, cfg, 10016);
  CmDrawParams(dialog, cfg, plan);
}
