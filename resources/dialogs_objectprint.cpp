// Template of the object print dialog.
#include "modal.h"
#include "resource.h"

// Registers the dialog that selects the documents to print for a whole object. Check boxes on the
// left choose the kinds of document, and two lists beside them hold the single parcels and
// explications. The template sets no ticks and no list items, so both have to be supplied when the
// dialog is used.
void RegisterObjectPrintDialogs();
void RegisterObjectPrintDialogs() {
  const uint32 check = WS_TABSTOP;
  // With LBS_MULTIPLESEL a click toggles one item and leaves the others, so the choice is a set of
  // items and must be read as such, not as one current index.
  const uint32 list = LBS_MULTIPLESEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
  // The ids follow neither the screen order nor the other print dialogs: 1013 and 1014 are
  // documents here, but point numbers and angles in the parcel dialog. Box 3106 starts disabled.
  RegisterDialog({10022, "Печать объекта", 40, 20, 300, 196,
                  {{TCtlKind::GroupBox, -1, "Что печатать", 8, 4, 132, 184},
                   {TCtlKind::CheckBox, 3103, "Титульный лист", 14, 16, 120, 12, WS_GROUP | check},
                   {TCtlKind::CheckBox, 3101, "Участки", 14, 32, 120, 12, check},
                   {TCtlKind::CheckBox, 3102, "Экспликации", 14, 48, 120, 12, check},
                   {TCtlKind::CheckBox, 3104, "Ведомость площадей", 14, 64, 120, 12, check},
                   {TCtlKind::CheckBox, 3105, "Опись документов", 14, 80, 120, 12, check},
                   {TCtlKind::CheckBox, 1013, "Акт внтутр. приемки", 14, 96, 120, 12, check},
                   {TCtlKind::CheckBox, 3107, "Акт сдачи межевых знаков", 14, 112, 120, 12, check},
                   {TCtlKind::CheckBox, 3108, "Описание межевых знаков", 14, 128, 120, 12, check},
                   {TCtlKind::CheckBox, 1014, "Экспликация земель", 14, 144, 120, 12, check},
                   {TCtlKind::CheckBox, 3106, "Протокол согласования", 14, 160, 120, 12, check | WS_DISABLED},
                   {TCtlKind::Static, -1, "Участки:", 148, 4, 80, 8},
                   {TCtlKind::ListBox, 6501, "", 148, 14, 84, 80, list},
                   {TCtlKind::Static, -1, "Экспликации:", 148, 98, 80, 8},
                   {TCtlKind::ListBox, 6502, "", 148, 108, 84, 80, list},
                   {TCtlKind::DefButton, 1, "OK", 240, 14, 52, 14, WS_GROUP | WS_TABSTOP},
                   {TCtlKind::Button, 2, "Отмена", 240, 32, 52, 14, WS_TABSTOP},
                   {TCtlKind::Button, 998, "Помощь", 240, 50, 52, 14, WS_TABSTOP}}});
}
