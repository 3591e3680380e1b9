// The open work of the program: its data (base of points, field book,
// message log, the registers of land users, the land objects, the plan's
// view) and the windows that show them, made for New and for reading a work
// file, kept while the work is open and destroyed on Close.
//
#pragma once
#include <functional>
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
#include "paintwnd.h"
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
  // Only the field book has limits of its own.
  std::string SaveProblem() const override {
    if constexpr (requires(const W& w) { w.Book.SaveProblem(); })
      if (Window) return Window->Book.SaveProblem();
    return std::string();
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
  void SetWindowStatusText(const void* window, const char* text) override;
  void MovedOn() override;
  // The client's command 160.
  void HideHods(TFieldBook& book) override;
  // "Показать на плане": the plan shows the rectangle and comes to the front.
  void ZoomPlan(double x1, double y1, double x2, double y2) override;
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

// The plan window of the open work, or null; fitting a box into it, which
// also brings it forward.
TPaintWindow* WorkPlan(TOvMDIClient& client);
void ZoomWorkPlan(TOvMDIClient& client, double x1, double y1, double x2, double y2);

// What the plan draws of the work besides its points: the land objects'
// parcels and buildings and the field book's traverses; and its status bar.
class TWorkPlanHost : public TPlanHost {
 public:
  explicit TWorkPlanHost(TOvMDIClient& client) : client_(client) {}
  void SetStatusText(const char* text) override;
  void TakeBackStatusText(const char* text) override;
  void ReleaseButton(int command) override;
  int ObjectCount() override;
  void DrawParcels(int object, TDC& dc, const TPlanView& view, const TRect& clip) override;
  void DrawHouses(int object, TDC& dc, const TPlanView& view, const TRect& clip) override;
  void DrawHods(TDC& dc, const TPlanView& view, const TRect& clip) override;
  // The card of the points found, with the client as parent.
  void ShowPointInfo(TWindow* owner, const std::vector<int>& points) override;
  // Printing through the client's print frame (planprint.cpp).
  bool CanPrint() override { return true; }
  TDC* BeginPrint(const char* name) override;
  void EndPrint(TDC& dc, const char* noPage) override;
  int RunPrintDialog(TWindow* parent, TPlanPrintOptions& options) override;
  void DrawParcelsOnSheet(int object, TDC& dc, double x0, double y0, double l) override;
  void DrawHousesOnSheet(int object, TDC& dc, double x0, double y0, double l) override;
  void DrawHodsOnSheet(TDC& dc, double x0, double y0, double l, bool betweenSourcePoints) override;

  TLandObjects* Objects = nullptr;
  TFieldBook* Book = nullptr;
  TDataTable* Base = nullptr;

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
  // told in the message log, and the replacement questions that reading an
  // old base kept back are asked.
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
  std::vector<TWindow*> ObjectWindows() override;
  TDataTable* Base() override { return work_ ? &work_->Base : nullptr; }
  TFieldBook* Book() override { return work_ ? &work_->Book : nullptr; }
  void SourcePoints() override;
  void CommitItemWindows() override;
  void RefillItemWindows() override;

  // The open work, or null.
  TWork* Work() const { return work_.get(); }

 private:
  void ForEachAngleWindow(const std::function<void(TWindowsShell&)>& act);
  // The open work's windows follow its base: a refill after its changes, and
  // a point the user deleted named in the message window with the station
  // pages, traverses, parcels and buildings that use it.
  void FollowBase();
  void PointDeleted(const std::string& name);

  TOvMDIClient& client_;
  std::unique_ptr<TWork> work_;
  std::unique_ptr<TWork> fresh_;
  std::string reading_;
};

// The work of the client's kit, or null.
TWork* WorkOf(TOvMDIClient& client);

// The program's templates of the work's dialogs: 10048 "Ввод координат пункта".
void RegisterWorkTemplates();
