/*
 * Edits the grid's drawing settings. The controls exchange the two flags and the step through the
 * transfer buffer, while the colour goes through ChoosePlanColor straight into the caller's
 * pointer, which must therefore outlive the dialog. CanClose holds back OK until IsGridStep
 * accepts the text.
 */
#include "netparam.h"

#include <cstring>
#include <string>

TColor* PlanCustomColors() {
  static TColor colors[16];
  static bool filled = false;
  if (!filled) {
    colors[0] = TColor(COLORREF(0x010101));
    for (int k = 1; k < 16; ++k) colors[k] = TColor(COLORREF(k * 0x101010));
    filled = true;
  }
  return colors;
}

bool ChoosePlanColor(TWindow* parent, std::unique_ptr<TColor>& setting) {
  TChooseColorData data;
  data.Color = setting ? *setting : TColor(0, 0, 0);
  data.CustColors = PlanCustomColors();
  if (TChooseColorDialog(parent, data).Execute() != IDOK) return false;
  // The previous TColor is destroyed here, so a raw pointer taken from the setting earlier no
  // longer holds.
  setting = std::make_unique<TColor>(data.Color);
  return true;
}

// The text is scanned, not converted, so the length of the number is not limited here: " 050 "
// passes, while "", "00", "1.5" and "5 0" fail.
bool IsGridStep(const char* text) {
  if (!text) return false;
  const char* p = text;
  while (*p == ' ') ++p;
  bool nonZero = false;
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits) nonZero = nonZero || *p != '0';
  while (*p == ' ') ++p;
  return *p == 0 && digits > 0 && nonZero;
}

TNetParamDlg::TNetParamDlg(TWindow* parent, std::unique_ptr<TColor>& color, TResId resId, TModule* module)
    : TDialog(parent, resId, module), color_(color) {
  // In the order of the transfer buffer.
  new TRadioButton(this, 2001);
  new TRadioButton(this, 2002);
  new TEdit(this, 4101, StepSize);
  Command(5001, [this] { PickColor(); });
}

void TNetParamDlg::PickColor() { ChoosePlanColor(this, color_); }

bool TNetParamDlg::CanClose() {
  if (!TDialog::CanClose()) return false;
  auto* edit = ControlAs<TEdit>(4101);
  if (!edit) return true;
  std::string text = edit->GetText();
  if (IsGridStep(text.c_str())) {
    // The plan reads the step from its first digit.
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    // For " 50 " b is 1 and e is 2, so two characters from index 1 are put back as "50".
    if (b != 0 || e + 1 != text.size()) edit->SetText(text.substr(b, e + 1 - b).c_str());
    return true;
  }
  MessageBox("Шаг сетки задается целым положительным числом метров.", "Параметры сетки", MB_OK | MB_ICONEXCLAMATION);
  edit->SetFocus();
  return false;
}
