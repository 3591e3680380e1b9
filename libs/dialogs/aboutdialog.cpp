#include "ovdialogs.h"

OrvenaAboutDlg::OrvenaAboutDlg(TWindow* parent, TResId resId, TModule* module) : TDialog(parent, resId, module) {}

void OrvenaAboutDlg::SetupWindow() {
  TDialog::SetupWindow();
  if (auto* s = ControlAs<TStatic>(22001)) s->SetText("Версия 2.11");
  if (auto* s = ControlAs<TStatic>(22002)) s->SetText("Сборка от " __DATE__);
  if (auto* s = ControlAs<TStatic>(22003)) s->SetText("Тексты в кодировке Windows-1251");
}
