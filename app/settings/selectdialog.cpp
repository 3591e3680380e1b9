#include "selectdialog.h"

#include "titlewizard.h"

namespace {

// The list of the dialog. Each entry's item value is set on the entry just
// added, so that two entries with the same text keep their own values.
class TSelectList : public TListBox {
 public:
  TSelectList(TWindow* parent, int id) : TListBox(parent, id) {}
  uint Transfer(void* buffer, TTransferDirection direction) override {
    uint size = TListBox::Transfer(buffer, direction);
    if (direction == tdSetData) {
      auto* d = reinterpret_cast<TListBoxData*>(static_cast<char*>(buffer) + size - sizeof(TListBoxData));
      int sel = GetSelIndex();
      ClearList();
      for (size_t i = 0; i < d->Strings.size(); ++i) {
        int at = AddString(d->Strings[i].c_str());
        if (i < d->ItemDatas.size()) SetItemData(at, d->ItemDatas[i]);
      }
      SetSelIndex(sel);
    }
    return size;
  }
};

}  // namespace

TSelectDialog::TSelectDialog(TWindow* parent, TResId resId, TModule* module) : TDialog(parent, resId, module) {
  RegisterSettingsDialogs();
  List = new TSelectList(this, IDC_SELECTLIST);
  Notify(IDC_SELECTLIST, LBN_DBLCLK, [this] { CmOk(); });
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5022); });
}

void TSelectDialog::SetupWindow() {
  TDialog::SetupWindow();
  // Entries wider than the list scroll sideways.
  List->SetHorizontalExtent(1000);
}

bool TSelectDialog::CanClose() { return TDialog::CanClose() && List->GetSelIndex() >= 0; }

bool SelectedItem(const TSelectDialogXfer& xfer, uint32& item) {
  if (xfer.List.SelIndices.empty()) return false;
  int at = xfer.List.SelIndices.front();
  if (at < 0 || size_t(at) >= xfer.List.ItemDatas.size()) return false;
  item = xfer.List.ItemDatas[size_t(at)];
  return true;
}
