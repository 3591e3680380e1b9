// The open work of the program: its data (base of points, field book,
// message log, the registers of land users, the land objects, the plan's
// view) and the windows that show them, made for New and for reading a work
// file, kept while the work is open and destroyed on Close.
//
// Land objects have no reader yet: a work file that holds any is refused
// whole with a message, so that no work is ever half read and no object is
// lost by a later save.
#pragma once
#include <memory>
#include <string>

#include "datatable.h"
#include "datatablewnd.h"
#include "fieldbook.h"
#include "jurnalwnd.h"
#include "messages.h"
#include "messagewnd.h"
#include "ovclient.h"
#include "paintwnd.h"
#include "registers.h"
#include "workfile.h"

// The land objects of a work: none can be kept yet. Writes the count 0;
// reading a work with objects fails the stream and tells the reader why the
// work cannot be opened.
class TLandObjects : public TWorkObjects {
 public:
  int Count() const override { return 0; }
  TSaveable* At(int) override { return nullptr; }
  TSaveable* Append(int index) override;

  // The file being read, named in the message.
  std::string FileName;

 private:
  class TRefusal : public TSaveable {
   public:
    explicit TRefusal(TLandObjects& list) : list_(list) {}
    void Read(ipstream& stream, int version) override;
    std::string RefusalText() const override;

   private:
    TLandObjects& list_;
  };
  TRefusal refusal_{*this};
};

// The text of that message.
std::string LandObjectsRefusedText(const std::string& fileName);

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
  // "Показать на плане": the plan shows the rectangle and comes to the front.
  void ZoomPlan(double x1, double y1, double x2, double y2) override;
  // The preliminary coordinates of the network (command 214 of the field book).
  int CalcPredvXY(TFieldBook& book) override;
  // The layer's one-line input dialog, owned by `owner` (a window) or the client.
  int InputText(const void* owner, const char* caption, const char* prompt, char* buffer, int size) override;

 private:
  TOvMDIClient& client_;
};

// What the plan draws of the work besides its points, and its status bar.
// Traverses draw themselves once the field book offers it; the work keeps no
// land objects yet, so none are drawn.
class TWorkPlanHost : public TPlanHost {
 public:
  explicit TWorkPlanHost(TOvMDIClient& client) : client_(client) {}
  void SetStatusText(const char* text) override;
  void ReleaseButton(int command) override;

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

  // Makes the four windows and shows their frames: the field book, the base
  // of points and the messages side by side, the plan below them.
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
  TWorkPlanHost PlanHost;

  std::unique_ptr<TJurnalWindow> JurnalWindow;
  std::unique_ptr<TDataTableWindow> BaseWindow;
  std::unique_ptr<TMessageWindow> MessageWindow;
  std::unique_ptr<TPaintWindow> PlanWindow;

 private:
  TWindowRecord<TDataTableWindow> baseRecord_;
  TWindowRecord<TJurnalWindow> jurnalRecord_;
  TWindowRecord<TMessageWindow> messageRecord_;
  TWindowRecord<TPaintWindow> planRecord_;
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
  // 160 closes every traverse window, 161 every station-page window; a work
  // has no land objects, so 158 and 159 find nothing to hide.
  void HideItems(int command) override;
  TCWindow* WorkWindow(TWorkWindowKind kind) override;
  TDataTable* Base() override { return work_ ? &work_->Base : nullptr; }
  void SourcePoints() override;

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
