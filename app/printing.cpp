// The print frame of the reports, reached through the MDI client.
#include "ovclient.h"

#include <algorithm>
#include <memory>

#include "bookprint.h"
#include "messages.h"

namespace {

// Whether `w` is one of the windows inside `frame` (compared, never reached
// through: it may have gone).
bool Holds(const TWindow& frame, const TWindow* w) {
  for (const TWindow* child : frame.Children())
    if (child == w || Holds(*child, w)) return true;
  return false;
}

}  // namespace

std::function<void()> TOvMDIClient::HoldKeys() {
  TMDIChild* from = GetActiveMDIChild();
  if (!from) return nullptr;
  TWindow* focus = TWindow::GetFocus();
  return [this, from, focus] {
    const std::vector<TMDIChild*> now = GetChildren();
    if (std::find(now.begin(), now.end(), from) == now.end() || !from->IsWindow()) return;
    from->Activate();
    if (focus && focus != from && Holds(*from, focus) && focus->IsWindow()) focus->SetFocus();
  };
}

TDC* TOvMDIClient::BeginPrint(const char* documentName) {
  if (!Printing.Status) Printing.Status = [this](const char* t) { SetStatusText(t); };
  if (!Printing.Message) Printing.Message = [this](const char* t) { MessageBox(t, "Orvena", MB_OK); };
  if (!Printing.Log) Printing.Log = [this](const char* t) {
    if (Messages) Messages->AddMessage(t);
  };
  // The keys go back to the work's window the print command came from, and
  // in it to the control that had them, when they are still there; a window
  // outside the work's (a dialog) keeps them whatever comes forward.
  if (!Printing.HoldKeys) Printing.HoldKeys = [this] { return HoldKeys(); };
  // The job keeps the loop waiting: the windows paint at its steps, what the
  // user does meanwhile is dropped, and a command that comes (a close of
  // the main window) waits for its end.
  if (!Printing.Paint) Printing.Paint = [] { TApplication::PaintWithoutInput(); };
  if (!Printing.Hold) Printing.Hold = [] { return std::shared_ptr<void>(std::make_shared<TCommandHold>()); };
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
