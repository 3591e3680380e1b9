/*
 * Shows a list to pick one entry from and, once closed, turns the selected index in the transfer
 * record into that entry's item value.
 */
#include "selectdialog.h"

#include "titlewizard.h"

TSelectDialog::TSelectDialog(TWindow* parent, TResId resId, TModule* module) : TDialog(parent, resId, module) {
  RegisterSettingsDialogs();
  List = new TListBox(this, IDC_SELECTLIST);
  Notify(IDC_SELECTLIST, LBN_DBLCLK, [this] { CmOk(); });
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5022); });
}

void TSelectDialog::SetupWindow() {
  TDialog::SetupWindow();
  // Entries wider than the list scroll sideways.
  List->SetHorizontalExtent(1000);
  if (Typed) List->SendMessage(WM_CHAR, Typed, 1);
}

bool TSelectDialog::CanClose() { return TDialog::CanClose() && List->GetSelIndex() >= 0; }

bool SelectedItem(const TSelectDialogXfer& xfer, uint32& item) {
  if (xfer.List.SelIndices.empty()) return false;
  int at = xfer.List.SelIndices.front();
  // An index past the values, such as 2 with two of them, is refused and leaves `item` untouched.
  if (at < 0 || size_t(at) >= xfer.List.ItemDatas.size()) return false;
  item = xfer.List.ItemDatas[size_t(at)];
  return true;
}
