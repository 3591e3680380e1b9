#include "settingscmds.h"

#include <cstring>
#include <memory>

#include "ovdialogs.h"

namespace {

// A font that was handed to windows is kept until the program ends: a window
// keeps the font it was sent, and one that the command does not reach must
// never be left pointing at a deleted font.
void Retire(std::unique_ptr<TFont> font) {
  static std::vector<std::unique_ptr<TFont>> retired;
  if (font) retired.push_back(std::move(font));
}

}  // namespace

void CmAngleFormat(TWindow* parent, TJurnalConfiguration& cfg) {
  TKTXUnitsDialogXfer xfer = MakeAngleFormatXfer(cfg.AngleUnit);
  TKTXUnitsDialog dialog(parent, 10046);
  dialog.SetTransferBuffer(&xfer);
  bool ok = dialog.Execute() == IDOK;
  ApplyAngleFormat(cfg, xfer, ok);
}

void CmTolerances(TWindow* parent, TJurnalConfiguration& cfg) {
  if (!cfg.Tolerances) cfg.Tolerances = std::make_unique<TDopErrorsDialogXfer>();
  // The texts come back into the record on OK only.
  TDopErrorsDialog dialog(parent, 10012);
  dialog.SetTransferBuffer(cfg.Tolerances.get());
  dialog.Execute();
}

void CmSaveSettings(TWindow* parent, const TJurnalConfiguration& cfg) { SaveSettingsAsDefault(parent, cfg); }

void CmDrawParams(TDialog& dialog, TJurnalConfiguration& cfg, TWindow* plan) {
  if (!cfg.ShowFlags) {
    cfg.ShowFlags = std::make_unique<int[]>(8);
    for (int i = 0; i < 8; ++i) cfg.ShowFlags[i] = 1;
  }
  dialog.SetTransferBuffer(cfg.ShowFlags.get());
  dialog.Execute();
  if (plan && plan->IsWindow()) {
    plan->Invalidate(true);
    plan->UpdateWindow();
  }
}

void CmPrintFont(TWindow* parent, TJurnalConfiguration& cfg) {
  TChooseFontData data;
  data.Flags = TChooseFontData::ScreenFonts | TChooseFontData::Effects;
  if (cfg.PrintFont) {
    data.LogFont = cfg.PrintFont->GetObject();
    data.Flags |= TChooseFontData::InitToLogFontStruct;
  }
  if (TChooseFontDialog(parent, data).Execute() != IDOK) return;
  Retire(std::move(cfg.PrintFont));
  ApplyPrintFont(cfg, data.LogFont);
}

void CmWindowFont(TWindow* parent, TJurnalConfiguration& cfg, const std::vector<TWindow*>& windows) {
  TChooseFontData data;
  data.Flags = TChooseFontData::ScreenFonts | TChooseFontData::Effects;
  if (cfg.DesktopFont) {
    data.LogFont = cfg.DesktopFont->GetObject();
    data.Flags |= TChooseFontData::InitToLogFontStruct;
    if (cfg.DesktopTextColor) data.Color = *cfg.DesktopTextColor;
  }
  if (TChooseFontDialog(parent, data).Execute() != IDOK) return;
  Retire(std::move(cfg.DesktopFont));
  ApplyWindowFont(cfg, data.LogFont);
  for (TWindow* w : windows)
    if (w) w->SetWindowFont(*cfg.DesktopFont, true);
}

void CmBaseFileName(TWindow* parent, TJurnalConfiguration& cfg) {
  char name[sizeof cfg.BasicFileName];
  std::memcpy(name, cfg.BasicFileName, sizeof name);
  name[sizeof name - 1] = 0;
  TInputDialog dialog(parent, "orvena", "Введите имя и полный путь файла", name, sizeof name);
  if (dialog.Execute() == IDOK) ApplyBasicFileName(cfg, name);
}
