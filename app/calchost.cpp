// What the client gives the calculation dialogs: the open work's base of
// points and the print frame.
#include "ovclient.h"

TDataTable* TOvMDIClient::CalcBase() { return kit_ && session_.IsOpen() ? kit_->Base() : nullptr; }

TDC* TOvMDIClient::CalcBeginPrint(const char* name) { return BeginPrint(name); }

void TOvMDIClient::CalcEndPrint(TDC& dc) { EndPrint(dc); }
