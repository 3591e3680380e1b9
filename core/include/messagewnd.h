// The work window "Сообщения": the lines of the work's message log in an
// unsorted list box, line i belonging to entry i of the log. The window only
// shows the log; the log belongs to the open work.
#pragma once
#include "cwindow.h"
#include "dialog.h"
#include "messages.h"

class TMessageWindow : public TCWindow, public TMessageLines {
 public:
  TMessageWindow(TOvMDIClient* client, TMessageLog& log);
  // With the MDI client window given.
  TMessageWindow(TMDIClient& mdiClient, TOvMDIClient* client, TMessageLog& log);
  ~TMessageWindow() override;

  int AddMessage(const char* text, TAbstractMessageResponse* response = nullptr) {
    return Log.AddMessage(text, response);
  }
  int ClearList() { return Log.ClearList(); }
  // Shows the frame in its normal state (a minimised one is restored) and
  // makes it the active child.
  int Activate();
  int GetTypeId() override { return 13; }

  TMessageLog& Log;
  TListBox* List;

 protected:
  void SetupWindow() override;
  void EvSize(uint sizeType, const TSize& size) override;
  void EvSetFocus(HWND lostFocus) override;
  void EvSetFont(TParam1 font, bool redraw) override;

 private:
  void Init();
  void EvListDblClk();
  void LineAdded(int index, const std::string& text) override;
  void LinesCleared() override;
  void BringForward() override { Activate(); }
};
