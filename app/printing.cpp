// The print frame of the reports, reached through the MDI client.
#include "ovclient.h"

#include "bookprint.h"
#include "messages.h"

TDC* TOvMDIClient::BeginPrint(const char* documentName) {
  if (!Printing.Status) Printing.Status = [this](const char* t) { SetStatusText(t); };
  if (!Printing.Message) Printing.Message = [this](const char* t) { MessageBox(t, "Orvena", MB_OK); };
  if (!Printing.Log) Printing.Log = [this](const char* t) {
    if (Messages) Messages->AddMessage(t);
  };
  return Printing.BeginPrint(PrintData, documentName);
}
int TOvMDIClient::EndPrint(TDC& dc, const char* noPage) { return Printing.EndPrint(dc, noPage); }
int TOvMDIClient::NewPage(TDC& dc) { return Printing.NewPage(dc); }
int TOvMDIClient::PrintPageHeader(TDC& dc, int officialUse) { return Printing.PrintPageHeader(dc, officialUse); }
int TOvMDIClient::NewPageIfNeeded(TDC& dc, int& y, int height) { return Printing.NewPageIfNeeded(dc, y, height); }
int TOvMDIClient::PrintSignatures(TDC& dc, int& y) { return Printing.PrintSignatures(dc, y); }

void InstallReportPrinting() {
  TBookPrintJob::Begin = [](TOvMDIClient* client, const char* name) -> TDC* {
    return client ? client->BeginPrint(name) : nullptr;
  };
  TBookPrintJob::End = [](TOvMDIClient* client, TDC& dc, const char* noPage) {
    if (client) client->EndPrint(dc, noPage);
  };
  TBookPrintJob::Refused = [](TOvMDIClient* client, const std::string& line, bool inLog) {
    if (client) client->Printing.PartRefused(line, inLog);
  };
  InstallFieldBookPrinting();
}
