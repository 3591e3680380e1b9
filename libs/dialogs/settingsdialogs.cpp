/*
 * Builds the tolerance and angle format dialogs, whose controls follow their transfer buffers. The
 * tolerance dialog also fills its combo box once the window is set up.
 */
#include "ovdialogs.h"

TDopErrorsDialog::TDopErrorsDialog(TWindow* parent, TResId resId, TModule* module) : TDialog(parent, resId, module) {
  // In the order of the transfer buffer.
  new TEdit(this, 4116, TextSize);
  new TEdit(this, 4114, TextSize);
  new TEdit(this, 4115, TextSize);
  // The combo box stands between the third and fourth edits because its record lies there in the
  // buffer.
  new TComboBox(this, 6101, TextSize);
  new TEdit(this, 4118, TextSize);
  new TEdit(this, 4119, TextSize);
  new TEdit(this, 4120, TextSize);
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTENTS, 0); });
}

void TDopErrorsDialog::SetupWindow() {
  TDialog::SetupWindow();
  // The angular tolerance is offered for show; nothing reads the choice.
  if (auto* c = ControlAs<TComboBox>(6101)) {
    // Clearing first leaves just the two lines added below, whatever the base setup put in the
    // list.
    c->ClearList();
    c->AddString("1'·sqrt(n)");
    c->AddString("0.5'·sqrt(n)");
    c->SetSelIndex(0);
  }
}

TKTXUnitsDialog::TKTXUnitsDialog(TWindow* parent, TResId resId, TModule* module) : TDialog(parent, resId, module) {
  new TComboBox(this, 6101, 100);
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTENTS, 0); });
}
