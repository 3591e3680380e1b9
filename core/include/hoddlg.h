// "Характерискики хода" (template 10045): the misclosures of the last
// computation of a traverse, read-only, and the check box "Висячий". Its
// transfer record is THodInfoDialogXfer (hod.h): eight texts of 25 bytes and
// the 16-bit check state.
#pragma once
#include "dialog.h"

class THodInfoDialog : public TDialog {
 public:
  THodInfoDialog(TWindow* parent, TResId resId = 10045, TModule* module = nullptr);

  TEdit* Fields[8];    // 4101 to 4108
  TCheckBox* Hanging;  // 3101
};

// Registers template 10045 with the program's resources unless it is there.
void RegisterHodInfoDialog();
