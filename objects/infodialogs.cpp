/*
 * Builds the two property dialogs of land contours, 10042 and 10043, from templates held in code,
 * and turns a choice in their combo boxes back into a classifier key. Each dialog's constructor
 * registers the templates first and then binds its controls by id, so the ids in a template and in
 * its constructor have to agree. A caller fills the lists of a transfer record, runs the dialog
 * and passes the returned list to ChosenKey.
 */
#include "infodialogs.h"

#include "resource.h"

// The last entry has no number: box 6102 is CBS_DROPDOWN and can be typed into, so a higher count
// can be put in front of it. The two other boxes of 10043 are CBS_DROPDOWNLIST and take list
// entries alone.
const char* const FloorsList[7] = {"1-этажный", "2-этажный", "3-этажный", "4-этажный",
                                   "5-этажный", "6-этажный", "-этажный"};

// The key travels as the unsigned item data of the chosen line, so 0xFFFFFFFF comes back as -1. A
// selection outside the strings or the item data (SelIndex -1 when nothing is chosen) leaves
// `current` standing.
int ChosenKey(const TComboBoxData& data, int current) {
  const int i = data.SelIndex;
  if (i < 0 || i >= static_cast<int>(data.Strings.size()) || i >= static_cast<int>(data.ItemDatas.size()))
    return current;
  return static_cast<int>(static_cast<int32_t>(data.ItemDatas[static_cast<size_t>(i)]));
}

// Both dialog constructors call this, so each template is looked up first: repeated calls add
// nothing, and a template already registered under the id is kept.
void RegisterContourInfoDialogs() {
  if (!FindDialog(10042)) {
    TDlgTemplate t{10042, "Характеристики участка", 14, 39, 209, 130, {}};
    t.Items = {
        {TCtlKind::ComboBox, 6101, "", 9, 108, 190, 82, CBS_DROPDOWNLIST},
        {TCtlKind::Edit, 4101, "", 101, 11, 50, 12, ES_READONLY},
        {TCtlKind::Edit, 4102, "", 101, 30, 50, 12, ES_READONLY | WS_DISABLED},
        {TCtlKind::Edit, 4103, "", 101, 49, 50, 12, ES_READONLY | WS_DISABLED},
        {TCtlKind::Edit, 4104, "", 101, 68, 50, 12, ES_READONLY},
        {TCtlKind::Static, -1, "Режим использования", 8, 90, 81, 8},
        {TCtlKind::Static, -1, "Площадь (кв.м)", 8, 10, 60, 8},
        {TCtlKind::Static, -1, "Поправка к площади (кв.м)", 8, 30, 91, 8, WS_DISABLED},
        {TCtlKind::Static, -1, "Общая площадь (кв.м)", 8, 50, 76, 8, WS_DISABLED},
        {TCtlKind::Static, -1, "Периметр (м)", 8, 70, 60, 8},
        {TCtlKind::DefButton, IDOK, "OK", 155, 10, 50, 14},
        {TCtlKind::Button, IDCANCEL, "Отмена", 155, 29, 50, 14},
        {TCtlKind::Button, 998, "Справка", 155, 48, 50, 14},
    };
    RegisterDialog(t);
  }
  if (!FindDialog(10043)) {
    TDlgTemplate t{10043, "Характеристики экспликации", 19, 27, 215, 146, {}};
    t.Items = {
        {TCtlKind::Edit, 4101, "", 102, 9, 50, 12, ES_READONLY},
        {TCtlKind::Edit, 4103, "", 102, 45, 50, 12, ES_READONLY},
        {TCtlKind::Edit, 4104, "", 102, 63, 50, 12, ES_READONLY},
        {TCtlKind::ComboBox, 6101, "", 73, 89, 135, 70, CBS_DROPDOWNLIST},
        {TCtlKind::ComboBox, 6102, "", 73, 127, 135, 70, CBS_DROPDOWN},
        {TCtlKind::ComboBox, 6103, "", 73, 108, 135, 70, CBS_DROPDOWNLIST},
        {TCtlKind::DefButton, IDOK, "OK", 158, 8, 50, 14},
        {TCtlKind::Button, IDCANCEL, "Отмена", 158, 26, 50, 14},
        {TCtlKind::Button, 998, "Справка", 158, 44, 50, 14},
        {TCtlKind::Edit, 4102, "", 102, 27, 50, 12, ES_READONLY | WS_DISABLED},
        {TCtlKind::Static, -1, "Площадь (кв.м)", 7, 12, 60, 8},
        {TCtlKind::Static, -1, "Поправка к площади (кв.м)", 7, 31, 94, 8, WS_DISABLED},
        {TCtlKind::Static, -1, "Общая площадь (кв.м)", 7, 48, 78, 8},
        {TCtlKind::Static, -1, "Периметр (м)", 7, 64, 60, 8},
        {TCtlKind::Static, -1, "Материал", 7, 91, 60, 8},
        {TCtlKind::Static, -1, "Назначение", 7, 110, 60, 8},
        {TCtlKind::Static, -1, "Этажность", 8, 129, 57, 8},
    };
    RegisterDialog(t);
  }
}

TCatalogInfoDialog::TCatalogInfoDialog(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module) {
  RegisterContourInfoDialogs();
  // Ids 4101 to 4104 run without a gap, so Fields[i] is control 4101 + i; renumbering one in the
  // template breaks the loop.
  for (int i = 0; i < 4; ++i) Fields[i] = new TEdit(this, 4101 + i, 20);
  Regime = new TComboBox(this, 6101, 1);
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5010); });
}

THouseInfoDialog::THouseInfoDialog(TWindow* parent, TResId resId, TModule* module) : TDialog(parent, resId, module) {
  RegisterContourInfoDialogs();
  for (int i = 0; i < 4; ++i) Fields[i] = new TEdit(this, 4101 + i, 20);
  Material = new TComboBox(this, 6101, 1);
  Purpose = new TComboBox(this, 6103, 1);
  Floors = new TComboBox(this, 6102, 1);
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5019); });
}
