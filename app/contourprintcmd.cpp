#include "contourprintcmd.h"

#include "contourprint.h"
#include "contourwnd.h"
#include "ovclient.h"
#include "ovdialogs.h"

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

void InstallContourPrinting() {
  TCatalogWnd::Print = [](TCatalog& parcel, TWindow* parent) {
    TOvMDIClient* client = parcel.Client;
    if (!client) return;
    TDC* dc = client->BeginPrint("Каталог координат");
    if (!dc) return;
    PrintParcel(parcel, client->Printing, *dc, Runner<TCatalogPrintDialog>(client));
    client->EndPrint(*dc);
  };
  THouseWnd::Print = [](THouse& house, TWindow* parent) {
    TOvMDIClient* client = house.Client;
    if (!client) return;
    TDC* dc = client->BeginPrint("Экспликация");
    if (!dc) return;
    PrintBuilding(house, client->Printing, *dc, Runner<THousePrintDialog>(parent));
    client->EndPrint(*dc);
  };
}
