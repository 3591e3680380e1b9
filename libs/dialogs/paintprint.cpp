/*
 * Binds the plan's print controls to the template in buffer order, with 2009 first although its
 * number is the highest.
 */
#include "paintprint.h"

TPaintPrintDialog::TPaintPrintDialog(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module) {
  // In the order of the transfer buffer.
  auto* automatic = new TRadioButton(this, 2009);
  for (int id = 2001; id <= 2008; ++id) new TRadioButton(this, id);
  for (int id : {3101, 3102, 3103}) new TCheckBox(this, id);
  // Buttons 2007 and 2008 get no handler, since they choose the area and not a scale.
  for (int id = 2001; id <= 2006; ++id) Notify(id, BN_CLICKED, [automatic] { automatic->Uncheck(); });
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTENTS, 0); });
}
