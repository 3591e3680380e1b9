/*
 * Fills the static Print hooks of TDocumentWnd and TObjectWindow, so that both kinds of window
 * print through their client's print job. Each hook runs BeginPrint, the drawing, then EndPrint;
 * without a client or a device context it returns before there is a job to end.
 */
#include "objectprintcmd.h"

#include "config.h"
#include "contourprintcmd.h"
#include "objectjob.h"
#include "objectwnd.h"
#include "ovclient.h"
#include "ovdialogs.h"
#include "profile.h"

void InstallObjectPrinting() {
  TDocumentWnd::Print = [](TObjectDocument& document, const char* jobName) {
    TOvMDIClient* client = document.Client;
    if (!client) return;
    TDC* dc = client->BeginPrint(jobName);
    if (!dc) return;
    // The reason stays empty when Print returns true. It lives in a local because EndPrint
    // receives a pointer into it.
    const std::string why = document.Print(client->Printing, *dc) ? std::string() : NothingInDocument(document);
    client->EndPrint(*dc, why.c_str());
  };
  TObjectWindow::Print = [](TObject& object, TWindow* parent) {
    TOvMDIClient* client = object.Client;
    if (!client) return;
    TDC* dc = client->BeginPrint("Объект");
    if (!dc) return;
    const std::string why =
        PrintObject(object, client->Printing, *dc, PrintDialogRunner<TObjectPrintDialog>(parent),
                    PrintDialogRunner<TCatalogPrintDialog>(client),
                    [] { return GetPrivateProfileInt("config", "FillAkt", 0, IniFileName); });
    client->EndPrint(*dc, why.c_str());
  };
}
