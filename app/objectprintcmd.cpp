#include "objectprintcmd.h"

#include "config.h"
#include "objectjob.h"
#include "objectwnd.h"
#include "ovclient.h"
#include "ovdialogs.h"
#include "profile.h"

namespace {

template <class Dialog>
TRunPrintDialog Runner(TWindow* parent) {
  return [parent](void* transfer) {
    Dialog dialog(parent);
    dialog.SetTransferBuffer(transfer);
    return dialog.Execute();
  };
}

}  // namespace

void InstallObjectPrinting() {
  TDocumentWnd::Print = [](TObjectDocument& document, const char* jobName) {
    TOvMDIClient* client = document.Client;
    if (!client) return;
    TDC* dc = client->BeginPrint(jobName);
    if (!dc) return;
    document.Print(client->Printing, *dc);
    client->EndPrint(*dc);
  };
  TObjectWindow::Print = [](TObject& object, TWindow* parent) {
    TOvMDIClient* client = object.Client;
    if (!client) return;
    TDC* dc = client->BeginPrint("Объект");
    if (!dc) return;
    PrintObject(object, client->Printing, *dc, Runner<TObjectPrintDialog>(parent),
                Runner<TCatalogPrintDialog>(client),
                [] { return GetPrivateProfileInt("config", "FillAkt", 0, IniFileName); });
    client->EndPrint(*dc);
  };
}
