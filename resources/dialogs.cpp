// Dialog templates of the program (positions in dialog units). A combo box
// is given the height of its closed field: the layer opens its list itself.
#include "modal.h"
#include "orvresources.h"
#include "resource.h"

// Hands the layer four ready templates: a progress window, an about box, a choice of angle units
// and the accuracy settings. Each is one braced value of id, caption, position, size and a list of
// controls, passed straight to RegisterDialog, so nothing is kept here. Control ids need to differ
// only inside one template: 6101 is a combo box in two of them. Controls with id -1 share that
// number, so code cannot single one out by it.
void RegisterProgramDialogs();
void RegisterProgramDialogs() {
  // The progress of a long computation: the step's name, its progress and "Стоп".
  RegisterDialog({IDD_CALC, "Процесс", 0, 0, 220, 72,
                  {{TCtlKind::Static, 4101, "", 8, 8, 204, 18},
                   {TCtlKind::Frame, 4102, "", 8, 30, 204, 10, SS_SUNKEN},
                   {TCtlKind::DefButton, 5001, "Стоп", 85, 50, 50, 14}}});

  // Three of the texts, 22001 to 22003, start empty, one every 12 units from y 24, and the
  // description follows at 64.
  RegisterDialog({IDD_ABOUT, "О программе", 0, 0, 220, 112,
                  {{TCtlKind::Icon, -1, "12001", 10, 10, 20, 20, SS_ICON},
                   {TCtlKind::Static, 22004, "Orvena 2.11", 40, 10, 172, 10},
                   {TCtlKind::Static, 22001, "", 40, 24, 172, 10},
                   {TCtlKind::Static, 22002, "", 40, 36, 172, 10},
                   {TCtlKind::Static, 22003, "", 40, 48, 172, 10},
                   {TCtlKind::Static, -1, "Камеральная обработка полевых измерений и землеустроительные документы", 40,
                    64, 172, 18},
                   {TCtlKind::DefButton, IDOK, "OK", 85, 90, 50, 14}}});

  // CBS_SORT orders the list by text, so an item's index need not match the order in which it was
  // added.
  RegisterDialog({IDD_KTXUNITS, "Установка угловых единиц", 0, 0, 200, 62,
                  {{TCtlKind::Static, -1, "Формат углов:", 8, 8, 184, 8},
                   {TCtlKind::ComboBox, 6101, "", 8, 18, 184, 12, CBS_DROPDOWNLIST | CBS_SORT},
                   {TCtlKind::DefButton, IDOK, "OK", 8, 42, 50, 14},
                   {TCtlKind::Button, IDCANCEL, "Отмена", 75, 42, 50, 14},
                   {TCtlKind::Button, 998, "Справка", 142, 42, 50, 14}}});

  // This 6101 has no CBS_SORT and keeps the order of insertion, unlike the one in the units
  // dialog. Field 4120 starts disabled and takes no typing until code enables it. Labels lie 2
  // units below the top of their field, which centres 8 units of text on a height of 12.
  RegisterDialog({IDD_DOPERRORS, "Точность", 0, 0, 220, 170,
                  {{TCtlKind::GroupBox, -1, "Приборные ошибки", 6, 4, 208, 62},
                   {TCtlKind::Static, 4117, "Точность теодолита :", 12, 17, 132, 8},
                   {TCtlKind::Edit, 4116, "", 146, 15, 62, 12},
                   {TCtlKind::Static, -1, "Постоянная составляющая (A) (м):", 12, 33, 132, 8},
                   {TCtlKind::Edit, 4114, "", 146, 31, 62, 12},
                   {TCtlKind::Static, -1, "Дополнительная составляющая (B) (м):", 12, 49, 132, 8},
                   {TCtlKind::Edit, 4115, "", 146, 47, 62, 12},
                   {TCtlKind::GroupBox, -1, "Допуски", 6, 70, 208, 74},
                   {TCtlKind::Static, -1, "Угловая:", 12, 83, 80, 8},
                   {TCtlKind::ComboBox, 6101, "", 96, 81, 112, 12, CBS_DROPDOWNLIST},
                   {TCtlKind::Static, -1, "Абсолютная (м):", 12, 99, 132, 8},
                   {TCtlKind::Edit, 4118, "", 146, 97, 62, 12},
                   {TCtlKind::Static, -1, "Относительная  1 :", 12, 115, 132, 8},
                   {TCtlKind::Edit, 4119, "", 146, 113, 62, 12},
                   {TCtlKind::Static, -1, "Допустимая ошибка (м):", 12, 131, 132, 8},
                   {TCtlKind::Edit, 4120, "", 146, 129, 62, 12, WS_DISABLED},
                   {TCtlKind::DefButton, IDOK, "OK", 6, 150, 50, 14},
                   {TCtlKind::Button, IDCANCEL, "Отмена", 85, 150, 50, 14},
                   {TCtlKind::Button, 998, "Справка", 164, 150, 50, 14}}});
}
