#include "settingscmds.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "angle.h"
#include "ovdialogs.h"

namespace {

// A font that was handed to windows is kept until the program ends: a window
// keeps the font it was sent, and one that the command does not reach must
// never be left pointing at a deleted font.
void Retire(std::unique_ptr<TFont> font) {
  static std::vector<std::unique_ptr<TFont>> retired;
  if (font) retired.push_back(std::move(font));
}

// The tolerance dialog that keeps OK until every edited value is a number
// the computations can use; the texts themselves are stored as typed.
class TCheckedTolerances : public TDopErrorsDialog {
 public:
  explicit TCheckedTolerances(TWindow* parent) : TDopErrorsDialog(parent, 10012) {}
  bool CanClose() override {
    if (!TDopErrorsDialog::CanClose()) return false;
    static const struct {
      int Id;
      const char* Name;
    } fields[] = {{4116, "Точность теодолита"},
                  {4114, "Постоянная составляющая (A)"},
                  {4115, "Дополнительная составляющая (B)"},
                  {4118, "Абсолютная"},
                  {4119, "Относительная"}};
    for (const auto& f : fields) {
      auto* edit = ControlAs<TEdit>(f.Id);
      if (!edit) continue;
      double value = 0;
      if (ReadNumberField(this, edit->GetText().c_str(), f.Name, value)) {
        if (value > 0 && std::isfinite(value)) continue;
        std::string text = std::string("Неверно задано значение \"") + f.Name +
                           "\": нужно положительное число.";
        MessageBox(text.c_str(), "Точность", MB_OK | MB_ICONEXCLAMATION);
      }
      edit->SetFocus();
      return false;
    }
    return true;
  }
};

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
  TCheckedTolerances dialog(parent);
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
