/*
 * Builds three print choice dialogs that hold no logic beyond their controls and a help command.
 * Each constructor creates its controls in the sequence of the caller's buffer, so a reordered id
 * would silently move a flag to another option.
 */
#include "ovdialogs.h"

TCatalogPrintDialog::TCatalogPrintDialog(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module) {
  // In the order of the transfer buffer.
  for (int id : {3101, 3102, 3104, 3108, 1013, 1014, 1015, 1016, 1017, 3106}) new TCheckBox(this, id);
  new TEdit(this, 4101, TextSize);
  new TEdit(this, 4102, TextSize);
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTENTS, 0); });
}

THousePrintDialog::THousePrintDialog(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module) {
  new TRadioButton(this, 2001);
  new TRadioButton(this, 2002);
  // These five flags follow the two radio states, so 3101 is the third value of the buffer.
  for (int id : {3101, 3102, 3103, 3104, 3105}) new TCheckBox(this, id);
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTENTS, 0); });
}

TObjectPrintDialog::TObjectPrintDialog(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module) {
  // In the order of the transfer buffer.
  for (int id : {3101, 3102, 3103, 3104, 3106, 3105, 1013, 3107, 3108, 1014}) new TCheckBox(this, id);
  // Both lists come after the ten flags, 6501 before 6502, as their data does in the buffer.
  new TListBox(this, 6501);
  new TListBox(this, 6502);
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTENTS, 0); });
}
