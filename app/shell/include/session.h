// The open work's life: New, Open (also from a recent-files entry or the
// command line), Save, Close and the question at exit. The MDI client runs
// the file dialogs and owns the windows; it hands this class the chosen path
// and does what TWorkWindows asks of it. Paths are the file system's (UTF-8)
// bytes; the recent-files list and the captions hold them in Windows-1251.
#pragma once
#include <string>
#include <vector>

#include "newfile.h"
#include "recent.h"
#include "workfile.h"

// The parts and windows of a work: made fresh for reading, adopted or thrown
// away, written, created by New, destroyed on Close.
class TWorkContent {
 public:
  virtual ~TWorkContent();
  // Reading: fresh, empty, not yet shown records of every part.
  virtual TWorkParts FreshParts() = 0;
  // The parts just read become the open work (their windows are shown), or
  // are thrown away when the file was refused.
  virtual void AdoptParts() = 0;
  virtual void DiscardParts() = 0;
  // The open work's parts, for writing.
  virtual TWorkParts OpenParts() = 0;
  // New: the work's empty windows, in the standard layout.
  virtual void CreateWork() = 0;
  // Deletes the windows, the land objects and empties the registers.
  virtual void DestroyWork() = 0;
};

// What the client does with the windows and lists of a work.
class TWorkWindows : public TWorkContent {
 public:
  virtual void SetCaption(const std::string& caption) = 0;
  // The main window takes no commands while a work is read.
  virtual void EnableMainWindow(bool enable) = 0;
  // Handles the window messages waiting (between records of a long read).
  virtual void PumpMessages() = 0;
  // The four-page title wizard over WorkInfo; false when a page was cancelled.
  virtual bool RunTitleWizard() = 0;
  // One entry of the recent files at the end of the File menu.
  virtual void SetRecentEntry(int command, const std::string& text) = 0;
  // A line (Windows-1251) in the open work's message window.
  virtual void AddMessage(const std::string& line) = 0;
};

class TWorkSession {
 public:
  TWorkSession(TWorkWindows& windows, TJurnalConfiguration& config, TWorkInfo& info, const void* owner);

  bool IsOpen() const { return open_; }
  const std::string& FileName() const { return fileName_; }
  TRecentFiles& Recent() { return recent_; }

  // New with the path chosen in the file dialog. True when the work was made.
  bool New(const std::string& path);
  // Open: from the file dialog the order code is the file's name and a
  // missing file is told first; from a recent-files entry the order code is
  // the file's name too; from the command line it is left to the file. A
  // file that cannot be read gets the reader's own message. Only a work
  // that opened goes into the recent files.
  enum class TOpenedFrom { Dialog, Recent, CommandLine };
  bool Open(const std::string& path, TOpenedFrom from = TOpenedFrom::Dialog);
  // A work's name as the session keeps it (caption, recent list, the names
  // that exports offer): absolute, whether it came from the command line,
  // the recent list or a dialog, so it still names the work after a dialog
  // has gone to another folder.
  static std::string AbsolutePath(const std::string& path);
  bool Save();
  // The size of the open work's file as Save would write it now (0 without
  // a work).
  size_t FileBytes();
  // Why Save would refuse the open work as it stands ("" when it would not,
  // or without a work); nothing is shown.
  std::string SaveProblem();
  // Asks whether to save; Cancel keeps the work, and so does a failed save.
  // True when the work was closed.
  bool Close();
  // Closes the work without the question, unsaved (the batch walk).
  void Discard();
  // The main window is closing: false keeps the program running.
  bool CanClose();
  // Reloads the recent files and hands them to the menu.
  void RefreshRecentMenu();
  // The main window's caption follows the order code of the work's title
  // data: when an import or the title page changed it, the caption names
  // the new one.
  void FollowTitle();

 private:
  TWorkFileHost Host();
  // Names in the message window, as the work opens, every file under the
  // program's mark beside the work's file and beside its backup, and the
  // files under the names earlier versions gave their new files: each with
  // its size and time and what the user may do with it. No save removes any
  // of them.
  void TellLeftFiles();
  // Names there, once a run, what lies under the mark beside the settings
  // file (which opening and making a work write).
  void TellSettingsFiles();
  // 0 Cancel, 1 saved or not wanted.
  int AskToSave();
  void CloseWork();

  TWorkWindows& windows_;
  TJurnalConfiguration& config_;
  TWorkInfo& info_;
  const void* owner_;
  TRecentFiles recent_;
  std::string fileName_;
  std::string captionCode_;  // the order code when the caption was made
  bool open_ = false;
};
