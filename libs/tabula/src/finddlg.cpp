// The find and replace dialogs of the grid body. Their templates belong to
// the grid library and are registered from here; nothing is loaded from a
// file.
#include "finddlg.h"

#include <mutex>

#include "resource.h"

// Both constructors below call this, so whichever dialog is built first registers both templates.
// The control numbers here must equal those given to the control objects there; the buttons 1, 2
// and 998 and the texts numbered -1 get no object.
void RegisterGridDialogs() {
  static std::once_flag once;
  // Later calls pass without running the lambda, and a concurrent first call waits until it has
  // ended. If it throws, the flag stays unset and the next call tries again.
  std::call_once(once, [] {
    // WS_GROUP on 3006 and 3004 splits the four radio buttons into two independent pairs, and on
    // 10 it closes the second; without it a choice of area would compete with the choice of
    // direction. The group boxes only frame them: 3001 spans y 24 to 62, round the buttons at 34
    // and 47.
    RegisterDialog({2000, "Найти Техт", 40, 41, 207, 124,
                    {
                        {TCtlKind::Edit, 3007, "", 8, 6, 100, 12, WS_TABSTOP | WS_GROUP},
                        {TCtlKind::RadioButton, 3006, "Вниз от курсора", 12, 34, 76, 12, WS_GROUP},
                        {TCtlKind::RadioButton, 3005, "Вверх от курсора", 12, 47, 79, 12},
                        {TCtlKind::RadioButton, 3004, "Вся таблица", 12, 73, 60, 12, WS_GROUP},
                        {TCtlKind::RadioButton, 3003, "Выделенная область", 12, 86, 82, 12},
                        {TCtlKind::CheckBox, 10, "Искать ячейки целиком", 8, 105, 95, 12, WS_GROUP | WS_TABSTOP},
                        {TCtlKind::DefButton, 1, "OK", 148, 6, 50, 14},
                        {TCtlKind::Button, 2, "Отмена", 148, 24, 50, 14},
                        {TCtlKind::Button, 998, "Справка", 148, 42, 50, 14},
                        {TCtlKind::GroupBox, 3001, "Направление", 8, 24, 101, 38},
                        {TCtlKind::GroupBox, 3002, "Область поиска", 8, 64, 101, 36},
                    }});
    RegisterDialog({2001, "Заменить Техт", 24, 17, 207, 176,
                    {
                        {TCtlKind::Edit, 3008, "", 11, 20, 112, 10, WS_TABSTOP},
                        {TCtlKind::Edit, 3009, "", 11, 44, 113, 10, WS_TABSTOP},
                        {TCtlKind::CheckBox, 3017, "Собщать о замене", 10, 73, 72, 11, WS_TABSTOP},
                        {TCtlKind::CheckBox, 3018, "Заменить по всей области", 10, 85, 106, 12, WS_TABSTOP},
                        {TCtlKind::CheckBox, 3019, "Искать ячейки целиком", 10, 98, 91, 12, WS_GROUP | WS_TABSTOP},
                        {TCtlKind::RadioButton, 3010, "Вся таблица", 9, 131, 60, 12, WS_GROUP},
                        {TCtlKind::RadioButton, 3011, "Выделенная область", 9, 144, 82, 12},
                        {TCtlKind::RadioButton, 3012, "Вниз от курсора", 112, 131, 66, 12, WS_GROUP},
                        {TCtlKind::RadioButton, 3013, "Вверх от курсора", 112, 144, 67, 12},
                        {TCtlKind::DefButton, 1, "OK", 148, 6, 50, 14},
                        {TCtlKind::Button, 2, "Отмена", 148, 24, 50, 14},
                        {TCtlKind::Button, 998, "Справка", 148, 42, 50, 14},
                        {TCtlKind::GroupBox, 3014, "Опции", 7, 65, 112, 47},
                        {TCtlKind::GroupBox, 3015, "Область поиска", 6, 122, 87, 36},
                        {TCtlKind::GroupBox, 3016, "Направление", 108, 122, 87, 36},
                        {TCtlKind::Static, -1, "Найти Техт", 11, 8, 110, 9, WS_GROUP},
                        {TCtlKind::Static, -1, "Новый Техт", 11, 33, 87, 11, WS_GROUP},
                    }});
  });
}

TVellSearchDialog::TVellSearchDialog(TWindow* parent, TVellSearchDialogXfer& data)
    : TDialog(parent, kFindDialog) {
  // The TDialog base is built before this line runs, with the template's number alone, so the
  // template itself may not be registered until here.
  RegisterGridDialogs();
  // sizeof takes the size of the whole array in the record, so Text must stay an array; for a
  // pointer it would give the pointer's size.
  new TEdit(this, 3007, sizeof data.Text);
  new TGroupBox(this, 3001);
  new TGroupBox(this, 3002);
  new TRadioButton(this, 3006);
  new TRadioButton(this, 3005);
  new TRadioButton(this, 3004);
  new TRadioButton(this, 3003);
  new TCheckBox(this, 10);
  // The record's address is handed over, not a copy, so the caller's record must outlive the
  // dialog.
  SetTransferBuffer(&data);
}

TVellReplaceDialog::TVellReplaceDialog(TWindow* parent, TVellReplaceDialogXfer& data)
    : TDialog(parent, kReplaceDialog) {
  RegisterGridDialogs();
  new TEdit(this, 3008, sizeof data.FindText);
  new TEdit(this, 3009, sizeof data.NewText);
  new TGroupBox(this, 3015);
  new TRadioButton(this, 3010);
  new TRadioButton(this, 3011);
  new TGroupBox(this, 3016);
  new TRadioButton(this, 3012);
  new TRadioButton(this, 3013);
  new TGroupBox(this, 3014);
  // 3018 is made before 3017, the reverse of their order in the template, so the order here cannot
  // be read off the template.
  new TCheckBox(this, 3018);
  new TCheckBox(this, 3017);
  new TCheckBox(this, 3019);
  SetTransferBuffer(&data);
}
