// The open work of the program: its data (base of points, field book,
// message log, the registers of land users, the land objects, the plan's
// view) and the windows that show them, made for New and for reading a work
// file, kept while the work is open and destroyed on Close.
//
#pragma once
#include <memory>
#include <string>

#include "datatable.h"
#include "datatablewnd.h"
#include "fieldbook.h"
#include "jurnalwnd.h"
#include "landobjects.h"
#include "messages.h"
#include "messagewnd.h"
#include "ovclient.h"
#include "planrecord.h"
#include "registers.h"
#include "workfile.h"

// A content window's record in the work file through the window itself. A
// window that cannot write itself whole fails the stream (the save stops);
// one that finds its record damaged fails the reading stream.
template <class W>
class TWindowRecord : public TSaveable {
 public:
  void Write(opstream& os) override {
    if (!Window || Window->Write(os) != 0) os.setFail();
  }
  void Read(ipstream& is, int version) override {
    if (!Window || Window->Read(is, version) != 0) is.setFail();
  }
  W* Window = nullptr;
};

// What the field book asks of the program.
class TWorkBookHost : public TFieldBookHost {
 public:
  explicit TWorkBookHost(TOvMDIClient& client) : client_(client) {}
  std::string LineErrorAbsolute() override;
  std::string LineErrorRelative() override;
  std::string BoundaryCode() override;
  void SetStatusText(const char* text) override;
  // The client's command 160.
  void HideHods(TFieldBook& book) override;
  // The preliminary coordinates of the network (command 214 of the field book).
  int CalcPredvXY(TFieldBook& book) override;
  // The layer's one-line input dialog, owned by `owner` (a window) or the client.
  int InputText(const void* owner, const char* caption, const char* prompt, char* buffer, int size) override;
  // Every land object recomputes its buildings and parcels.
  void ComputeObjects() override;

  // The land objects of the work.
  TLandObjects* Objects = nullptr;

 private:
  TOvMDIClient& client_;
};

// One work. The windows go before the data they show.
class TWork {
 public:
  explicit TWork(TOvMDIClient& client);
  ~TWork();
  TWork(const TWork&) = delete;
  TWork& operator=(const TWork&) = delete;

  // Makes the three windows and shows their frames: the field book, the base
  // of points and the messages side by side.
  void MakeWindows();
  TWorkParts Parts();

  TOvMDIClient& Client;
  TDataTable Base;
  TMessageLog Log;
  TWorkBookHost BookHost;
  TFieldBook Book;
  TPhisicalRegister PhisicalSubjects;
  TUridicalRegister UridicalSubjects;
  TLandObjects Objects;
  TPlanRecord Plan;

  std::unique_ptr<TJurnalWindow> JurnalWindow;
  std::unique_ptr<TDataTableWindow> BaseWindow;
  std::unique_ptr<TMessageWindow> MessageWindow;

 private:
  TWindowRecord<TDataTableWindow> baseRecord_;
  TWindowRecord<TJurnalWindow> jurnalRecord_;
  TWindowRecord<TMessageWindow> messageRecord_;
};

class TOvWorkKit : public TWorkKit {
 public:
  explicit TOvWorkKit(TOvMDIClient& client);
  ~TOvWorkKit() override;

  void WillRead(const std::string& path) override { reading_ = path; }
  TWorkParts FreshParts() override;
  // The work just read is the open one; what reading its base repaired is
  // told in the message log.
  void AdoptParts() override;
  void DiscardParts() override;
  TWorkParts OpenParts() override;
  void CreateWork() override;
  void DestroyWork() override;
  // The base of points, the plan and the messages minimised; the field book
  // as it is.
  void StandardLayout() override;
  // 158 closes every parcel window, 159 every explication window, 160 every
  // traverse window, 161 every station-page window.
  void HideItems(int command) override;
  void ShowObjects() override;
  TCWindow* WorkWindow(TWorkWindowKind kind) override;

  // The open work, or null.
  TWork* Work() const { return work_.get(); }

 private:
  TOvMDIClient& client_;
  std::unique_ptr<TWork> work_;
  std::unique_ptr<TWork> fresh_;
  std::string reading_;
};

// The program's templates of the work's dialogs: 10048 "Ввод координат пункта".
void RegisterWorkTemplates();
