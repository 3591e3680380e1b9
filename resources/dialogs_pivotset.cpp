// Templates of the reference-points dialogs: the list of source points, adding
// and changing a point, and the question on a conflict with the firm's file.
#include "modal.h"
#include "resource.h"

// Registers four dialogs around the source points: the list, adding a point, changing one, and the
// question asked when a number is already in the base with other coordinates. The style sets at
// the top are shared by the first three. Adding and changing agree on 4101, 4102 and 4103 for
// number, X and Y, but 5001 adds a point in the list dialog and asks for variants in the adding
// one.
void RegisterPivotsetDialogs();
void RegisterPivotsetDialogs() {
  // LBS_SORT places items by their text, so a position in the list says nothing about the order of
  // the points behind it.
  const uint32 list = LBS_SORT | LBS_USETABSTOPS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
  const uint32 edit = ES_AUTOHSCROLL | WS_TABSTOP;
  // Disabled as well as read-only: such a field takes no focus, and it has no tab stop either.
  const uint32 shown = ES_AUTOHSCROLL | ES_READONLY | WS_DISABLED;

  // Adding is the default button, so Enter does not close the list. Closing has IDOK, and there is
  // no cancel button.
  RegisterDialog({10029, "Исходные пункты", 0, 0, 272, 176,
                  {{TCtlKind::ListBox, 6501, "", 8, 8, 192, 160, list},
                   {TCtlKind::DefButton, 5001, "Добавить", 208, 8, 56, 14, WS_GROUP | WS_TABSTOP},
                   {TCtlKind::Button, 5002, "Изменить", 208, 26, 56, 14, WS_TABSTOP},
                   {TCtlKind::Button, 5003, "Удалить", 208, 44, 56, 14, WS_TABSTOP},
                   {TCtlKind::Button, IDOK, "Закрыть", 208, 136, 56, 14, WS_TABSTOP},
                   {TCtlKind::Button, 998, "Справка", 208, 154, 56, 14, WS_TABSTOP}}});

  // The default button is the one for variants and OK is an ordinary one, so Enter after typing a
  // number does not yet accept the point.
  RegisterDialog({10028, "Добавить пункт", 0, 0, 276, 214,
                  {{TCtlKind::Static, -1, "Номер", 8, 6, 80, 8},
                   {TCtlKind::Static, -1, "X", 96, 6, 80, 8},
                   {TCtlKind::Static, -1, "Y", 184, 6, 80, 8},
                   {TCtlKind::Edit, 4101, "", 8, 16, 80, 12, edit},
                   {TCtlKind::Edit, 4102, "", 96, 16, 80, 12, edit},
                   {TCtlKind::Edit, 4103, "", 184, 16, 80, 12, edit},
                   {TCtlKind::Static, -1, "Номенклатура планшета (М 1:500):", 8, 34, 256, 8},
                   {TCtlKind::Edit, 4104, "", 8, 44, 256, 12, shown},
                   {TCtlKind::Static, -1, "Адрес", 8, 60, 256, 8},
                   {TCtlKind::Edit, 4105, "", 8, 70, 256, 12, shown},
                   {TCtlKind::Static, -1, "Примечание, описание", 8, 86, 256, 8},
                   {TCtlKind::Edit, 4106, "", 8, 96, 256, 12, shown},
                   {TCtlKind::DefButton, 5001, "Варианты", 8, 114, 60, 14, WS_GROUP | WS_TABSTOP},
                   {TCtlKind::ListBox, 6501, "", 8, 132, 196, 60, list},
                   {TCtlKind::CheckBox, 3101, "Добавлять в общую базу", 8, 198, 196, 10, WS_TABSTOP},
                   {TCtlKind::Button, IDOK, "OK", 212, 132, 56, 14, WS_GROUP | WS_TABSTOP},
                   {TCtlKind::Button, IDCANCEL, "Отмена", 212, 150, 56, 14, WS_TABSTOP},
                   {TCtlKind::Button, 998, "Справка", 212, 168, 56, 14, WS_TABSTOP}}});

  // The number is read-only, which leaves X and Y as the editable values. The check box for the
  // common base starts disabled and without a tab stop, so it stays out of reach until code
  // enables it.
  RegisterDialog({10027, "Изменить координаты исходного пункта", 0, 0, 210, 112,
                  {{TCtlKind::Static, -1, "Номер", 8, 8, 124, 8},
                   {TCtlKind::Edit, 4101, "", 8, 18, 124, 12, ES_AUTOHSCROLL | ES_READONLY},
                   {TCtlKind::Static, -1, "X", 8, 34, 124, 8},
                   {TCtlKind::Edit, 4102, "", 8, 44, 124, 12, edit},
                   {TCtlKind::Static, -1, "Y", 8, 60, 124, 8},
                   {TCtlKind::Edit, 4103, "", 8, 70, 124, 12, edit},
                   {TCtlKind::CheckBox, 3101, "Изменять в общей базе", 8, 92, 124, 10, WS_DISABLED},
                   {TCtlKind::DefButton, IDOK, "OK", 146, 18, 56, 14, WS_GROUP | WS_TABSTOP},
                   {TCtlKind::Button, IDCANCEL, "Отмена", 146, 36, 56, 14, WS_TABSTOP},
                   {TCtlKind::Button, 998, "Справка", 146, 54, 56, 14, WS_TABSTOP}}});

  // The answers are 1 to replace and 2 to add. The second equals IDCANCEL, so the caller must not
  // take it for a plain refusal.
  RegisterDialog({10047, "База исходных пунктов", 0, 0, 220, 66,
                  {{TCtlKind::Static, -1,
                    "Пункт с этим номером уже есть в базе с другими координатами. Заменить его или добавить "
                    "пункт с новыми координатами ещё раз?",
                    8, 8, 204, 28},
                   {TCtlKind::DefButton, 1, "Заменить", 8, 44, 60, 14, WS_GROUP | WS_TABSTOP},
                   {TCtlKind::Button, 2, "Добавить", 80, 44, 60, 14, WS_TABSTOP},
                   {TCtlKind::Button, 998, "Help", 152, 44, 60, 14, WS_TABSTOP}}});
}
