// Templates of the title pages and of the pick-one dialog, in dialog units.
#include "modal.h"
#include "resource.h"
#include "selectdialog.h"
#include "titlewizard.h"

namespace {

// OK, "Отмена" and "Справка" along the bottom of a page `w` wide.
void AddButtons(TDlgTemplate& t, int y) {
  // The first button starts 8 units from the left edge and the last ends 8 units from the right
  // one, with equal steps between. On a 240-unit page step is (240 - 66) / 2 = 87, which puts them
  // at 8, 95 and 182, the last ending at 232.
  int step = (t.W - 16 - 50) / 2;
  t.Items.push_back({TCtlKind::DefButton, IDOK, "OK", 8, y, 50, 14, WS_GROUP | WS_TABSTOP});
  t.Items.push_back({TCtlKind::Button, IDCANCEL, "Отмена", 8 + step, y, 50, 14, WS_TABSTOP});
  t.Items.push_back({TCtlKind::Button, 998, "Справка", 8 + 2 * step, y, 50, 14, WS_TABSTOP});
}

// A caption over an editable drop-down list.
void AddCombo(TDlgTemplate& t, int id, const char* label, int y, uint32 sort) {
  // The caption takes y to y + 8 and the field y + 10 to y + 22, so rows placed 26 units apart
  // keep a gap of 4.
  t.Items.push_back({TCtlKind::Static, -1, label, 8, y, t.W - 16, 8});
  t.Items.push_back({TCtlKind::ComboBox, id, "", 8, y + 10, t.W - 16, 12,
                     CBS_DROPDOWN | CBS_AUTOHSCROLL | sort | WS_VSCROLL | WS_TABSTOP});
}

// A caption over an edit field.
void AddEdit(TDlgTemplate& t, int id, const char* label, int x, int y, int w, uint32 style = 0) {
  t.Items.push_back({TCtlKind::Static, -1, label, x, y, w, 8});
  t.Items.push_back({TCtlKind::Edit, id, "", x, y + 10, w, 12, ES_AUTOHSCROLL | WS_TABSTOP | style});
}

}  // namespace

// The page constructors call this on each run, so it has to bear repeated calls: with all five
// templates found it returns at once, and with one missing it builds and registers all five.
void RegisterSettingsDialogs() {
  if (FindDialog(IDD_WORKREG1) && FindDialog(IDD_WORKREG2) && FindDialog(IDD_WORKREG3) &&
      FindDialog(IDD_WORKREG4) && FindDialog(IDD_SELECT))
    return;

  TDlgTemplate p1{IDD_WORKREG1, "Регистрация", 0, 0, 240, 150, {}};
  // Sort style 0 leaves the firms in the order they are added, while the combos of the third and
  // fourth pages pass CBS_SORT.
  AddCombo(p1, 6101, "Фирма", 8, 0);
  AddEdit(p1, 4101, "Шифр заказа", 8, 34, 108);
  AddEdit(p1, 4102, "Межевой шифр", 124, 34, 108);
  AddEdit(p1, 4103, "Дата регистрации заказа", 8, 60, 108, ES_READONLY);
  AddEdit(p1, 4104, "Примечания", 8, 86, 224);
  AddButtons(p1, 128);
  RegisterDialog(p1);

  TDlgTemplate p2{IDD_WORKREG2, "Заказчик", 0, 0, 260, 184, {}};
  AddEdit(p2, 4101, "Полное наименование заказчика", 8, 8, 244);
  AddEdit(p2, 4102, "Полный адрес заказчика", 8, 34, 244);
  AddEdit(p2, 4103, "Краткое наименование заказчика", 8, 60, 244);
  AddEdit(p2, 4104, "Краткий адрес заказчика", 8, 86, 244);
  p2.Items.push_back({TCtlKind::GroupBox, 1006, "Юридический статус", 8, 112, 180, 42});
  // WS_GROUP here and on the button after the second radio button bounds the group, so the arrow
  // keys move between these two only.
  p2.Items.push_back({TCtlKind::RadioButton, 2001, "Юридическое лицо", 16, 125, 164, 10, WS_GROUP | WS_TABSTOP});
  p2.Items.push_back({TCtlKind::RadioButton, 2002, "Физическое лицо", 16, 139, 164, 10});
  p2.Items.push_back({TCtlKind::Button, 5001, "Импорт", 196, 118, 56, 14, WS_GROUP | WS_TABSTOP | WS_DISABLED});
  AddButtons(p2, 162);
  RegisterDialog(p2);

  TDlgTemplate p3{IDD_WORKREG3, "Исполнители", 0, 0, 240, 138, {}};
  AddCombo(p3, 6101, "Полевик", 8, CBS_SORT);
  AddCombo(p3, 6102, "Оператор", 34, CBS_SORT);
  AddCombo(p3, 6103, "Проверяющий", 60, CBS_SORT);
  AddCombo(p3, 6104, "Администратор", 86, CBS_SORT);
  AddButtons(p3, 116);
  RegisterDialog(p3);

  TDlgTemplate p4{IDD_WORKREG4, "Приборы", 0, 0, 240, 86, {}};
  AddCombo(p4, 6101, "Теодолит", 8, CBS_SORT);
  AddCombo(p4, 6102, "Дальномер", 34, CBS_SORT);
  AddButtons(p4, 64);
  RegisterDialog(p4);

  TDlgTemplate s{IDD_SELECT, "Выбор", 0, 0, 220, 160, {}};
  // LBS_SORT orders the rows by text, so a row's index need not be the position at which the
  // caller added it.
  s.Items.push_back({TCtlKind::ListBox, IDC_SELECTLIST, "", 8, 8, 204, 124,
                     LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP});
  AddButtons(s, 138);
  RegisterDialog(s);
}
