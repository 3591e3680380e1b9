// The dialog "Выбор координат" and the question it asks.
#include <cstdio>

#include "cwindow.h"
#include "angle.h"
#include "resource.h"
#include "solver.h"

// Asks the user which of two computed positions of a point to take and returns the choice as 0 or
// 1. ChooseSolution puts the question and both coordinate pairs into a transfer record, runs the
// dialog on it and reads the selected index back from the same record. The dialog's constructor
// registers its own template, so callers need no setup step.
void RegisterCoordSelectDialog() {
  // Runs for each dialog constructed; after the first registration there is nothing left to add.
  if (FindDialog(TCoordSelectDialog::IDD_COORDSELECT)) return;
  TDlgTemplate t{TCoordSelectDialog::IDD_COORDSELECT, "Выбор координат", 70, 66, 263, 148, {}};
  t.Items.push_back({TCtlKind::DefButton, IDOK, "OK", 204, 6, 50, 14, WS_TABSTOP});
  t.Items.push_back({TCtlKind::Button, IDCANCEL, "Отмена", 204, 24, 50, 14, WS_TABSTOP | WS_DISABLED});
  t.Items.push_back({TCtlKind::Button, 998, "Справка", 204, 42, 50, 14, WS_TABSTOP});
  t.Items.push_back({TCtlKind::ListBox, TCoordSelectDialog::IDC_VARIANTS, "", 10, 90, 180, 50,
                     LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP});
  t.Items.push_back({TCtlKind::Edit, TCoordSelectDialog::IDC_MESSAGE, "", 10, 10, 180, 65,
                     ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP});
  RegisterDialog(t);
}

TCoordSelectDialog::TCoordSelectDialog(TWindow* parent, TResId resId, TModule* module)
    : TDialog(parent, resId, module) {
  RegisterCoordSelectDialog();
  // The text limit comes from the transfer field, so resizing Message changes both together.
  MessageEdit = new TEdit(this, IDC_MESSAGE, sizeof(TCoordSelectDialogXfer::Message));
  VariantList = new TListBox(this, IDC_VARIANTS);
  // A double click only selects.
  Notify(IDC_VARIANTS, LBN_DBLCLK, [] {});
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5003); });
}

int ChooseSolution(TFieldBook* book, const std::string& name, const std::string& from1, const std::string& from2,
                   double x1, double y1, double x2, double y2) {
  TCoordSelectDialogXfer xfer;
  // A message longer than the field is cut but still terminated.
  std::snprintf(xfer.Message, sizeof xfer.Message,
                "Координаты точки %s могут быть\r\nопределены двояко, исходя из измерений\r\nс(на) точки %s и "
                "точки %s.\r\nВыберете один из вариантов.",
                name.c_str(), from1.c_str(), from2.c_str());
  // The first variant starts selected, so pressing OK at once returns 0. Two decimals are shown:
  // 100.001 and 100.004 both read 100.00.
  xfer.Solutions.AddString(FormatText(" X = %.2f ; Y = %.2f", x1, y1).c_str(), true);
  xfer.Solutions.AddString(FormatText(" X = %.2f ; Y = %.2f", x2, y2).c_str(), false);
  TWindow* parent = nullptr;
  if (book && book->Client && TCWindow::MDIClientOf) parent = TCWindow::MDIClientOf(book->Client);
  TCoordSelectDialog dialog(parent);
  dialog.SetTransferBuffer(&xfer);
  int result = dialog.Execute();
  // Only OK with the second line selected gives 1; any other outcome gives 0. The emptiness test
  // must precede front(), which is undefined on an empty list.
  return result == IDOK && !xfer.Solutions.SelIndices.empty() && xfer.Solutions.SelIndices.front() == 1;
}
