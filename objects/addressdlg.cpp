/*
 * Describes the address dialog as a template in code and fills its list of geonyms to suit the
 * chosen prefix. The constructor registers the template and ties the controls to it by id. A
 * change of prefix then runs CbnPrefixSelchange, which reads the classifier through FillGeonyms
 * and rebuilds the second list.
 */
#include "addressdlg.h"

#include "classificator.h"
#include "resource.h"

// Adds the entries whose GetSValue equals prefix. The key goes along as item data, so a chosen
// text leads back to its entry; key -1 ends the walk.
void FillGeonyms(TComboBoxData& data, const std::string& geonymFile, int prefix) {
  TClassificator geonyms(geonymFile.c_str());
  char text[256];
  for (int key = geonyms.GetFirstKey(); key != -1; key = geonyms.GetNextKey()) {
    if (geonyms.GetSValue(key) != prefix) continue;
    geonyms.GetValue(key, text, sizeof text);
    data.AddStringItem(text, static_cast<uint32>(key));
  }
}

void RegisterAddressDialog() {
  // A second dialog finds the template already registered.
  if (FindDialog(10053)) return;
  TDlgTemplate t{10053, "Адрес", 0, 0, 250, 110, {}};
  t.Items = {
      {TCtlKind::Static, -1, "Индекс", 8, 10, 70, 8},
      {TCtlKind::Edit, 4101, "", 82, 8, 100, 12},
      {TCtlKind::Static, -1, "Префикс адреса", 8, 28, 70, 8},
      {TCtlKind::ComboBox, 6101, "", 82, 26, 100, 80, CBS_DROPDOWNLIST},
      {TCtlKind::Static, -1, "Геоним", 8, 46, 70, 8},
      {TCtlKind::ComboBox, 6102, "", 82, 44, 100, 80, CBS_DROPDOWNLIST},
      {TCtlKind::Static, -1, "Дом-корпус", 8, 64, 70, 8},
      {TCtlKind::Edit, 4102, "", 82, 62, 100, 12},
      {TCtlKind::DefButton, IDOK, "OK", 192, 8, 50, 14},
      {TCtlKind::Button, IDCANCEL, "Отмена", 192, 26, 50, 14},
      {TCtlKind::Button, 998, "Справка", 192, 44, 50, 14},
  };
  RegisterDialog(t);
}

TAddressDlg::TAddressDlg(TWindow* parent, const std::string& geonymFile, TResId resId, TModule* module)
    : TDialog(parent, resId, module), geonymFile_(geonymFile) {
  RegisterAddressDialog();
  Index = new TEdit(this, 4101, 255);
  Prefix = new TComboBox(this, 6101, 1);
  Geonym = new TComboBox(this, 6102, 1);
  House = new TEdit(this, 4102, 255);
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5001); });
  Notify(6101, CBN_SELCHANGE, [this] { CbnPrefixSelchange(); });
}

void TAddressDlg::CbnPrefixSelchange() {
  SetCursor(WaitCursor);
  const int sel = Prefix->GetSelIndex();
  // Item data is unsigned; the cast through int32_t brings a negative prefix back. No selection
  // counts as -1.
  const int prefix = sel < 0 ? -1 : static_cast<int>(static_cast<int32_t>(Prefix->GetItemData(sel)));
  TComboBoxData data;
  FillGeonyms(data, geonymFile_, prefix);
  Geonym->ClearList();
  for (size_t i = 0; i < data.Strings.size(); ++i) {
    // The returned index is used, not i, because a sorted list may place the text elsewhere.
    int at = Geonym->AddString(data.Strings[i].c_str());
    Geonym->SetItemData(at, data.ItemDatas[i]);
  }
  Geonym->SetSelIndex(-1);
  SetCursor(ArrowCursor);
  Geonym->ShowList();
}
