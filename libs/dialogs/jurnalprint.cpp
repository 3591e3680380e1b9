/*
 * Binds controls to the dialog template; creation order, with 3104 ahead of 3102, fixes the buffer
 * layout and must not be sorted.
 */
#include "jurnalprint.h"

TJurnalPrint::TJurnalPrint(TWindow* parent, TResId resId, TModule* module) : TDialog(parent, resId, module) {
  // In the order of the transfer buffer.
  new TCheckBox(this, 3101);
  new TCheckBox(this, 3104);
  new TCheckBox(this, 3102);
  new TCheckBox(this, 3103);
  new TCheckBox(this, 3105);
  new TListBox(this, 6501);
  new TListBox(this, 6502);
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTENTS, 0); });
}
