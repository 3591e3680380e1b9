// Templates of the plan's drawing parameters and of its grid.
#include "modal.h"
#include "resource.h"

// Registers the plan's drawing parameters and the dialog of its grid, once per program run as long
// as the first stays registered. A lookup of 10016 guards both, since they are registered together
// in one call. The two templates reuse ids: 5001 is a font button in the first and the grid's
// colour in the second, so each needs its own handling.
void RegisterPaintParamDialogs();
void RegisterPaintParamDialogs() {
  // A repeated call ends here. Only 10016 is looked up, so a template added to this function is
  // skipped too whenever that one is already present.
  if (FindDialog(10016)) return;
  const uint32 tab = WS_TABSTOP;
  // Check boxes and buttons pair up by their last digit: 3101 goes with 5001 and so on to 3108
  // with 5008. The first four buttons set a font, the next three a colour, and 5008 stands for the
  // grid's parameters. 5009 and 5010 have no check box.
  RegisterDialog({10016, "Параметры отрисовки", 0, 0, 272, 186,
                  {{TCtlKind::GroupBox, 1006, "Точки", 6, 4, 150, 74},
                   {TCtlKind::CheckBox, 3101, "Исходные", 12, 17, 84, 10, WS_GROUP | tab},
                   {TCtlKind::Button, 5001, "Шрифт", 100, 15, 50, 14, tab},
                   {TCtlKind::CheckBox, 3102, "Ходовые", 12, 33, 84, 10, tab},
                   {TCtlKind::Button, 5002, "Шрифт", 100, 31, 50, 14, tab},
                   {TCtlKind::CheckBox, 3103, "Лучи", 12, 49, 84, 10, tab},
                   {TCtlKind::Button, 5003, "Шрифт", 100, 47, 50, 14, tab},
                   {TCtlKind::CheckBox, 3104, "Пользователя", 12, 65, 84, 10, tab},
                   {TCtlKind::Button, 5004, "Шрифт", 100, 63, 50, 14, tab},
                   {TCtlKind::GroupBox, 1007, "Объекты", 6, 82, 150, 58},
                   {TCtlKind::CheckBox, 3105, "Хода", 12, 95, 84, 10, tab},
                   {TCtlKind::Button, 5005, "Цвет", 100, 93, 50, 14, tab},
                   {TCtlKind::CheckBox, 3106, "Дома", 12, 111, 84, 10, tab},
                   {TCtlKind::Button, 5006, "Цвет", 100, 109, 50, 14, tab},
                   {TCtlKind::CheckBox, 3107, "Участки", 12, 127, 84, 10, tab},
                   {TCtlKind::Button, 5007, "Цвет", 100, 125, 50, 14, tab},
                   {TCtlKind::CheckBox, 3108, "Сетка", 12, 151, 84, 10, tab},
                   {TCtlKind::Button, 5008, "Параметры", 100, 149, 50, 14, tab},
                   {TCtlKind::Button, 5009, "Цвет фона", 164, 8, 102, 14, tab},
                   {TCtlKind::Button, 5010, "Цвет активного объекта", 164, 26, 102, 14, tab},
                   {TCtlKind::DefButton, IDOK, "OK", 164, 112, 102, 14, WS_GROUP | tab},
                   {TCtlKind::Button, IDCANCEL, "Отмена", 164, 130, 102, 14, tab},
                   {TCtlKind::Button, 998, "Справка", 164, 148, 102, 14, tab}}});
  // WS_GROUP on the step field ends the radio group begun by 2001, so the choice between full
  // lines and crosses stays within two buttons.
  RegisterDialog({10017, "Параметры сетки", 0, 0, 184, 82,
                  {{TCtlKind::GroupBox, 1006, "Внешний вид", 6, 4, 116, 42},
                   {TCtlKind::RadioButton, 2001, "Полностью", 12, 16, 104, 10, WS_GROUP | tab},
                   {TCtlKind::RadioButton, 2002, "Только кресты", 12, 30, 104, 10},
                   {TCtlKind::Static, -1, "Шаг сетки (м)", 6, 58, 60, 8},
                   {TCtlKind::Edit, 4101, "", 70, 56, 52, 12, ES_AUTOHSCROLL | WS_GROUP | tab},
                   {TCtlKind::DefButton, IDOK, "OK", 128, 8, 50, 14, WS_GROUP | tab},
                   {TCtlKind::Button, IDCANCEL, "Отмена", 128, 26, 50, 14, tab},
                   {TCtlKind::Button, 5001, "Цвет", 128, 56, 50, 14, tab}}});
}
