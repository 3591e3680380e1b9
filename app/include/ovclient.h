// The MDI client of the main window: the holder of the one open work, of the
// printer set-up and of the file dialogs' record; it answers New, Open, Save,
// Close, the recent files, the settings commands and the printer set-up, and
// offers SetStatusText and ShowError to the whole program.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calcdialogs.h"
#include "dialog.h"
#include "frame.h"
#include "printframe.h"
#include "session.h"

class TCWindow;
class TFieldBook;
class TMessageLog;

// The windows of an open work that the client's commands reach.
enum class TWorkWindowKind { Jurnal, Base, Messages, Plan };

// The parts and windows of a work, with what the client's commands reach
// of them. The client has one only once every part of a work has a window to
// show it in; until then New and Open are not offered.
class TWorkKit : public TWorkContent {
 public:
  // The path of the work file about to be read (before FreshParts).
  virtual void WillRead(const std::string& path) {}
  // The standard layout of the work's windows (command 157), after the
  // client has hidden the items' windows (commands 158 to 161).
  virtual void StandardLayout() {}
  // Hides the windows of one kind of item: 158 parcels, 159 explications,
  // 160 traverses, 161 station pages.
  virtual void HideItems(int command) {}
  // "Объекты...": the list of the work's land objects; the chosen one's
  // window opens.
  virtual void ShowObjects() {}
  // A content window of the open work; null while none is open.
  virtual TCWindow* WorkWindow(TWorkWindowKind kind) { return nullptr; }
  // The open windows of the land objects, in the objects' order.
  virtual std::vector<TWindow*> ObjectWindows() { return {}; }
  // The base of points of the open work; null while none is open.
  virtual TDataTable* Base() { return nullptr; }
  // The field book of the open work; null while none is open.
  virtual TFieldBook* Book() { return nullptr; }
  // The work's source points in the reference-points list (command 181).
  virtual void SourcePoints() {}
  // The open item windows that show angles (station pages, traverses,
  // parcels and buildings) around a change of the angle format: their grids'
  // texts go into the items in the old format, and the grids are filled again
  // from the items in the new one.
  virtual void CommitItemWindows() {}
  virtual void RefillItemWindows() {}
};

class TOvMDIClient : public TMDIClient, public TWorkWindows, public TCalcHost {
 public:
  // Creates the settings with their defaults and the program directory, and
  // shows the splash (when the application has one) for more than one and
  // at most two seconds of the whole-second clock.
  TOvMDIClient();
  ~TOvMDIClient() override;

  void SetupWindow() override;
  // The main window is closing: the save question while a work is open.
  bool CanClose() override;

  // The text area of the main window's status bar.
  void SetStatusText(const char* text);
  // A window's own text (`window` a TWindow; null: the program's text): it
  // shows only while that window is the active one.
  void SetWindowStatusText(const void* window, const char* text);
  // A window's standing line: what it states of its current state.
  void SetWindowStandingText(const void* window, const char* text);
  // The user moved on (an import, the title page): what the status bar said
  // of earlier events gives way to the windows' standing lines.
  void StatusMovedOn();
  // The item windows of the open work are filled again from it (what is
  // being typed in them taken first), and the plan is drawn again, once the
  // running command has returned and no computation holds the main window:
  // one refill for every change made before it.
  void RefillItemWindowsLater();
  // An error box (caption "orvena", stop icon), also a line of the message
  // log when there is one. Returns 1.
  int ShowError(const char* text);

  void CmNew();
  void CmOpen();
  void CmSave();
  void CmClose();
  void CmPrinterSetup();
  // Ctrl+F9: F9 (command 129) sent to the field-book window.
  void CmCountAll();
  // Shows a work window in its normal state as the active MDI child.
  void CmShowWindow(TWorkWindowKind kind);
  // Reads the work file at `path` (the file system's bytes): Open, a
  // recent-files entry and the command line.
  bool OpenWork(const std::string& path, TWorkSession::TOpenedFrom from = TWorkSession::TOpenedFrom::Dialog);

  // Deletes a person of the open work's registers after the questions about
  // every place that names it, with every reference repaired: 1, or 0 when
  // the user refused.
  int DeletePhisicalSubject(int index);
  int DeleteUridicalSubject(int index);

  bool IsWorkOpen() const { return session_.IsOpen(); }
  // Answers command `id` with `fn`, enabled only while a work is open.
  void WorkCommand(int id, std::function<void()> fn);
  TWorkSession& Session() { return session_; }
  // Installs the parts and windows of a work (owned).
  void SetWorkKit(std::unique_ptr<TWorkKit> kit) { kit_ = std::move(kit); }
  TWorkKit* Kit() const { return kit_.get(); }

  // The program is about to end on an unknown error: the open work is
  // written beside its file under a name of its own (never over the work
  // file or its backup). Returns that file's path, or "" when no work is
  // open or the copy failed.
  std::string WriteRecoveryCopy();

  // Where the keys are now: the work's active window and in it the control
  // that has them. The answer puts them back there, the window active and on
  // top, when both are still there; a command whose messages bring the
  // message window forward (a print, an import) calls it as it ends.
  std::function<void()> HoldKeys();

  // The print frame of the reports, on the printer of PrintData (see
  // TPrintFrame::EndPrint for `noPage`).
  TDC* BeginPrint(const char* documentName);
  int EndPrint(TDC& dc, const char* noPage = nullptr);
  int NewPage(TDC& dc);
  int PrintPageHeader(TDC& dc, int officialUse);
  int NewPageIfNeeded(TDC& dc, int& y, int height);
  int PrintSignatures(TDC& dc, int& y);
  TPrintFrame Printing;

  TOpenSaveData FileData;
  TPrintData PrintData;
  // The work file's path (the file system's bytes); "" while none is open.
  const std::string& FileName() const { return session_.FileName(); }
  // The message log of the open work, when there is one.
  TMessageLog* Messages = nullptr;

  // The whole-second clock of the splash wait, and its pause between readings.
  static std::function<long()> Clock;
  static std::function<void()> Nap;

  // TWorkWindows
  TWorkParts FreshParts() override;
  void AdoptParts() override;
  void DiscardParts() override;
  TWorkParts OpenParts() override;
  void CreateWork() override;
  void DestroyWork() override;
  void SetCaption(const std::string& caption) override;
  void EnableMainWindow(bool enable) override;
  void PumpMessages() override;
  bool RunTitleWizard() override;
  void SetRecentEntry(int command, const std::string& text) override;
  void AddMessage(const std::string& line) override;

  // TCalcHost: what the calculation dialogs of the "Считать" menu reach.
  TDataTable* CalcBase() override;
  TDC* CalcBeginPrint(const char* name) override;
  void CalcEndPrint(TDC& dc) override;

 private:
  void ShowSplash();
  void CeNoWorkOpen(TCommandEnabler& ce);
  void CeWorkOpen(TCommandEnabler& ce);
  // The content windows of the open work (they take a new desktop font).
  std::vector<TWindow*> ContentWindows() const;
  void FileDialogsInWorkFolder();

  std::unique_ptr<TWorkKit> kit_;
  TWorkSession session_;
  std::shared_ptr<TWindow> herald_;
  bool refillPosted_ = false;
};

// Connects the reports' print commands to the client's print frame.
void InstallReportPrinting();
