#include "contourprintcmd.h"

#include "contourprint.h"
#include "contourwnd.h"
#include "ovclient.h"
#include "ovdialogs.h"

void InstallContourPrinting() {
  TCatalogWnd::Print = [](TCatalog& parcel, TWindow* parent) {
    TOvMDIClient* client = parcel.Client;
    if (!client) return;
    TDC* dc = client->BeginPrint("Каталог координат");
    if (!dc) return;
    PrintParcel(parcel, client->Printing, *dc, PrintDialogRunner<TCatalogPrintDialog>(client));
    client->EndPrint(*dc);
  };
  THouseWnd::Print = [](THouse& house, TWindow* parent) {
    TOvMDIClient* client = house.Client;
    if (!client) return;
    TDC* dc = client->BeginPrint("Экспликация");
    if (!dc) return;
    PrintBuilding(house, client->Printing, *dc, PrintDialogRunner<THousePrintDialog>(parent));
    client->EndPrint(*dc);
  };
}
