#include "settingscmds.h"

#include <algorithm>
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

// The unit the angle format gives a typed angle, for a field's label.
const char* AngleUnitWord(int mode) {
  switch (mode) {
    case 1: return "радианы";
    case 2: return "грады";
    case 3: return "ггг.гггг";
    case 4: return "ггг.ммм";
    default: return "ггг.ммсс";
  }
}

// The tolerance dialog that keeps OK until every edited value is a number
// the computations can use; the texts themselves are stored as typed. The
// theodolite's error is kept in radians, as the adjustment reads it, and is
// shown and typed in the angle format in force, its unit in its label: to a
// thousandth of a second, and a text left as shown keeps the stored one.
class TCheckedTolerances : public TDopErrorsDialog {
 public:
  TCheckedTolerances(TWindow* parent, TDopErrorsDialogXfer& record)
      : TDopErrorsDialog(parent, 10012), record_(record) {}
  void SetupWindow() override {
    TDopErrorsDialog::SetupWindow();
    if (auto* label = ControlAs<TStatic>(4117))
      label->SetText((std::string("Точность теодолита (") + AngleUnitWord(TAngle::Mode) + "):").c_str());
    stored_.assign(record_.TeodolitError, strnlen(record_.TeodolitError, sizeof record_.TeodolitError));
    double radians = 0;
    // A stored text that is no number is shown as it is, to be mended.
    if (!ReadPlainNumber(stored_.c_str(), radians)) return;
    shown_ = TAngle(radians).TextWithin(Pi / (180 * 3600) / 1000);
    if (auto* edit = ControlAs<TEdit>(4116)) edit->SetText(shown_.c_str());
  }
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
      if (f.Id == 4116 ? ReadTheodolite(edit->GetText(), value) : ReadNumberField(this, edit->GetText().c_str(), f.Name, value)) {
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
  void CmOk() override {
    if (!CanClose()) return;
    auto* edit = ControlAs<TEdit>(4116);
    const std::string typed = edit ? edit->GetText() : shown_;
    TransferData(tdGetData);
    // Radians again, as written before; what was left as shown stays as stored.
    std::string radians = stored_;
    double value = 0;
    if (typed != shown_ && ReadTheodolite(typed, value)) {
      radians = FixedText(value, 14);
      if (radians.size() >= sizeof record_.TeodolitError) radians = FormatText("%.15g", value);
    }
    std::memset(record_.TeodolitError, 0, sizeof record_.TeodolitError);
    std::memcpy(record_.TeodolitError, radians.data(), std::min(radians.size(), sizeof record_.TeodolitError - 1));
    EndDialog(IDOK);
  }

 private:
  static constexpr double Pi = 3.14159265358979323846;
  // The field's text as an angle of the format; a text that is no angle is
  // refused as a number is.
  bool ReadTheodolite(const std::string& text, double& value) {
    TAngle angle(0.0);
    if (text.find_first_not_of(" \t") != std::string::npos && angle.SetFromString(text.c_str())) {
      value = angle;
      return true;
    }
    RefuseNumberField(this, "Точность теодолита");
    return false;
  }
  TDopErrorsDialogXfer& record_;
  std::string stored_, shown_;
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
  TCheckedTolerances dialog(parent, *cfg.Tolerances);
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
