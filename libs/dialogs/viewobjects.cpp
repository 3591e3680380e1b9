/*
 * Supplies the object list dialog together with its template, which is registered from code when
 * the dialog is constructed, before it can be run.
 */
#include "viewobjects.h"

#include "resource.h"

void RegisterViewObjectsDialog() {
  if (FindDialog(10031)) return;
  TDlgTemplate t{10031, "Объекты", 0, 0, 260, 150, {}};
  t.Items = {
      {TCtlKind::ListBox, 6501, "", 8, 8, 186, 134, LBS_NOTIFY | WS_VSCROLL},
      {TCtlKind::DefButton, IDOK, "OK", 202, 8, 50, 14},
      {TCtlKind::Button, IDCANCEL, "Отмена", 202, 26, 50, 14},
  };
  RegisterDialog(t);
}

TViewObjectsDialog::TViewObjectsDialog(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module) {
  RegisterViewObjectsDialog();
  List = new TListBox(this, 6501);
  Notify(6501, LBN_DBLCLK, [this] {
    // A double click with no line selected gives a negative index and must not close the dialog
    // with OK.
    if (List->GetSelIndex() >= 0) CmOk();
  });
}
