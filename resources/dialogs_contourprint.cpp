// Templates of the print dialogs of parcels and buildings.
#include "modal.h"
#include "resource.h"

// Registers two print dialogs, one for a parcel and one for an explication or an outline, each
// passed to RegisterDialog as a single braced value. Both let the user tick what is drawn, but
// their ids are not interchangeable: 3101 is the coordinate list in the first and the point
// numbers in the second. The OK and cancel buttons carry the plain numbers 1 and 2, the values of
// IDOK and IDCANCEL.
void RegisterContourPrintDialogs();
void RegisterContourPrintDialogs() {
  // Check boxes take only a tab stop; the first of a group adds WS_GROUP to it where needed.
  const uint32 check = WS_TABSTOP;
  const uint32 edit = ES_AUTOHSCROLL | WS_TABSTOP;
  // The plan's options are 1013 to 1017, and their ids do not run down the screen: the grid, 1017,
  // is at y 137, above the area, 1016, at 149. Fields 4101 and 4102 are the A and B of the leaders
  // box.
  RegisterDialog({10023, "Печать участка", 71, 31, 205, 174,
                  {{TCtlKind::DefButton, 1, "OK", 147, 12, 50, 14, WS_GROUP | WS_TABSTOP},
                   {TCtlKind::Button, 2, "Отмена", 147, 30, 50, 14, WS_TABSTOP},
                   {TCtlKind::Button, 998, "Помощь", 147, 48, 50, 14, WS_TABSTOP},
                   {TCtlKind::CheckBox, 3101, "Каталог координат", 16, 18, 76, 12, check},
                   {TCtlKind::CheckBox, 3102, "План границ", 16, 32, 74, 12, check},
                   {TCtlKind::CheckBox, 3104, "С особым режимом", 16, 46, 84, 12, check},
                   {TCtlKind::GroupBox, 3105, "Что печатать", 10, 5, 112, 73},
                   {TCtlKind::CheckBox, 3108, "Схема границ", 16, 60, 94, 12, check},
                   {TCtlKind::CheckBox, 1013, "Номера", 15, 101, 60, 12, check},
                   {TCtlKind::CheckBox, 1014, "Углы", 15, 113, 60, 12, check},
                   {TCtlKind::CheckBox, 1015, "Расстояния", 15, 125, 60, 12, check},
                   {TCtlKind::CheckBox, 1016, "Площадь", 15, 149, 60, 12, check},
                   {TCtlKind::CheckBox, 1017, "Сетка", 15, 137, 60, 12, check},
                   {TCtlKind::GroupBox, 1011, "Отображать на плане границ", 10, 91, 112, 75},
                   {TCtlKind::CheckBox, 3106, "Делать выноски", 130, 104, 65, 12, check},
                   {TCtlKind::Edit, 4101, "", 146, 119, 35, 12, edit},
                   {TCtlKind::Edit, 4102, "", 146, 138, 35, 12, edit},
                   {TCtlKind::GroupBox, 1008, "Выноски", 127, 92, 73, 74},
                   {TCtlKind::Static, -1, "A:", 130, 123, 10, 8},
                   {TCtlKind::Static, -1, "B:", 130, 142, 12, 8}}});

  // WS_GROUP on 2001 opens the radio group and the one on check box 3101 closes it, so exactly the
  // two document types exclude each other. A third type belongs between them in the list, without
  // WS_GROUP.
  RegisterDialog({10030, "Печать экспликации", 71, 31, 190, 142,
                  {{TCtlKind::GroupBox, -1, "Тип документа", 8, 4, 112, 44},
                   {TCtlKind::RadioButton, 2001, "Экспликация", 16, 16, 96, 12, WS_GROUP | WS_TABSTOP},
                   {TCtlKind::RadioButton, 2002, "Абрис", 16, 30, 96, 12},
                   {TCtlKind::GroupBox, -1, "Отображать:", 8, 54, 112, 82},
                   {TCtlKind::CheckBox, 3101, "Номера", 16, 66, 96, 12, WS_GROUP | check},
                   {TCtlKind::CheckBox, 3102, "Углы", 16, 79, 96, 12, check},
                   {TCtlKind::CheckBox, 3103, "Расстояния", 16, 92, 96, 12, check},
                   {TCtlKind::CheckBox, 3104, "Площадь", 16, 105, 96, 12, check},
                   {TCtlKind::CheckBox, 3105, "Сетка", 16, 118, 96, 12, check},
                   {TCtlKind::DefButton, 1, "OK", 132, 8, 50, 14, WS_GROUP | WS_TABSTOP},
                   {TCtlKind::Button, 2, "Отмена", 132, 26, 50, 14, WS_TABSTOP},
                   {TCtlKind::Button, 998, "Помощь", 132, 44, 50, 14, WS_TABSTOP}}});
}
