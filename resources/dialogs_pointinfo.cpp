// Template of the point information card: the points found, what holds the
// chosen one, and its coordinates and kind.
#include "modal.h"
#include "resource.h"

// Registers the layout of dialog 10049 once: two lists, a read-only text field under the second,
// and buttons to open, close or get help.
void RegisterPointInfoDialog();
void RegisterPointInfoDialog() {
  // A repeated call leaves the template already registered in place.
  if (FindDialog(10049)) return;
  // LBS_SORT orders 6501 by text, so a row's index need not follow the order of adding; 6502 lacks
  // the flag and keeps rows where they are put.
  RegisterDialog({10049, "Информация", 0, 0, 300, 150,
                  {{TCtlKind::Static, -1, "Номера точек", 8, 6, 80, 8},
                   {TCtlKind::ListBox, 6501, "", 8, 16, 80, 126, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
                   {TCtlKind::Static, -1, "Объекты, содержащие точку", 96, 6, 130, 8},
                   {TCtlKind::ListBox, 6502, "", 96, 16, 130, 70, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
                   {TCtlKind::Static, -1, "О точке", 96, 90, 130, 8},
                   {TCtlKind::Edit, 4101, "", 96, 100, 130, 42, ES_MULTILINE | ES_READONLY | WS_VSCROLL},
                   {TCtlKind::DefButton, IDOK, "Открыть", 234, 16, 58, 14, WS_GROUP | WS_TABSTOP},
                   {TCtlKind::Button, IDCANCEL, "Закрыть", 234, 34, 58, 14, WS_TABSTOP},
                   {TCtlKind::Button, 998, "Справка", 234, 52, 58, 14, WS_TABSTOP}}});
}
