// The pick-one dialog (template 10041 "Выбор"): a sorted list of entries of
// which the user must choose one before OK; a double click chooses and
// closes. The caller gives each entry an item value (a classifier key) and
// reads the choice back by that value, since the list sorts the texts.
#pragma once
#include "dialog.h"

enum : int { IDD_SELECT = 10041, IDC_SELECTLIST = 6501 };

struct TSelectDialogXfer {
  TListBoxData List;
};

class TSelectDialog : public TDialog {
 public:
  TSelectDialog(TWindow* parent, TResId resId = IDD_SELECT, TModule* module = nullptr);
  void SetupWindow() override;
  // Only with an entry chosen.
  bool CanClose() override;

  TListBox* List;
  // A character typed before the dialog opened (on the cell whose value it
  // chooses): it goes to the list's type-ahead once the list shows its
  // entries. 0 for none.
  unsigned Typed = 0;
};

// The item value of the entry chosen on OK; false when the dialog ended
// otherwise (or the record holds no valid choice).
bool SelectedItem(const TSelectDialogXfer& xfer, uint32& item);
