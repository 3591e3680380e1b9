/*
 * Sets the print hooks of the parcel and building windows. Each hook opens a print job through the
 * document's client, prints, and closes the job; without a client or a device context it does
 * nothing.
 */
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
    // The returned text goes to EndPrint as its noPage argument.
    const std::string why = PrintParcel(parcel, client->Printing, *dc, PrintDialogRunner<TCatalogPrintDialog>(client));
    client->EndPrint(*dc, why.c_str());
  };
  THouseWnd::Print = [](THouse& house, TWindow* parent) {
    TOvMDIClient* client = house.Client;
    if (!client) return;
    TDC* dc = client->BeginPrint("Экспликация");
    if (!dc) return;
    const std::string why = PrintBuilding(house, client->Printing, *dc, PrintDialogRunner<THousePrintDialog>(parent));
    client->EndPrint(*dc, why.c_str());
  };
}
