// The work window "Журнал": the station pages above and the traverses below,
// one line each in item order; a double click opens the item of its line. The
// field book itself (its items, record and commands) is TFieldBook, which
// belongs to the open work; the window shows it and passes its commands on.
#pragma once
#include "cwindow.h"
#include "dialog.h"
#include "fieldbook.h"

class TJurnalWindow : public TCWindow, public TFieldBookLines {
 public:
  TJurnalWindow(TOvMDIClient* client, TFieldBook& book);
  // With the MDI client window given.
  TJurnalWindow(TMDIClient& mdiClient, TOvMDIClient* client, TFieldBook& book);
  ~TJurnalWindow() override;

  // The field book's record, with this window's placement in its head.
  int Write(opstream& os) override;
  // The head is applied to the frame; -1 when the record is damaged.
  int Read(ipstream& is, int version) override;
  int GetTypeId() override { return 9; }

  // F9 ("Посчитать"): the network computation of the field book, which the
  // program installs in Calculate (nothing runs without one).
  void CmCalculate();
  static void (*Calculate)(TJurnalWindow& window);

  // Command 119: the statements of the field book chosen in the print dialog,
  // in one print job; and its sheets, each on pages of its own.
  void CmPrint();
  void PrintControlTitle(TDC& dc);
  void PrintBoundaryTitle(TDC& dc);
  // The network scheme on a page of its own; "" when printed, else why not
  // (a station or sighted station without coordinates is told to the job).
  std::string PrintNetworkScheme(TDC& dc);
  void PrintSourcePoints(TDC& dc);

  TFieldBook& Book;
  TListBox* StationList;
  TListBox* HodList;

 protected:
  void SetupWindow() override;
  void EvSize(uint sizeType, const TSize& size) override;
  void EvSetFocus(HWND lostFocus) override;
  void EvSetFont(TParam1 font, bool redraw) override;

 private:
  void Init();
  void Layout(int w, int h);
  void StationLineInserted(int index, const std::string& text) override;
  void StationLineDeleted(int index) override;
  void HodLineInserted(int index, const std::string& text) override;
  void HodLineDeleted(int index) override;
};
