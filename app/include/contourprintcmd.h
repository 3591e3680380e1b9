// The print command of the parcel and building windows.
#pragma once

#include "contourprint.h"

class TWindow;

// Installs the printing of parcels and buildings into their windows.
void InstallContourPrinting();

// Runs a print-choice dialog of the dialogs library over the transfer record
// its document hands over.
template <class Dialog>
TRunPrintDialog PrintDialogRunner(TWindow* parent) {
  return [parent](void* transfer) {
    Dialog dialog(parent);
    dialog.SetTransferBuffer(transfer);
    return dialog.Execute();
  };
}
