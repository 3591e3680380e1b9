/*
 * Runs the life of the one open work: created or read from a file, saved, then closed or
 * discarded. The session holds the file name and the open flag, while the windows object owns the
 * parts and the title data are shared by reference. Reading fills fresh parts that the windows
 * adopt only on success; saving and size checks ask for the open parts anew each time. New and
 * Open refuse while a work is open, so it must be closed first.
 */
#include "session.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "backupname.h"
#include "codepage.h"
#include "config.h"
#include "modal.h"
#include "profile.h"

TWorkContent::~TWorkContent() = default;

namespace {
// True for whatever has this name, a directory included; a path that cannot be examined counts as
// absent.
bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}
}  // namespace

TWorkSession::TWorkSession(TWorkWindows& windows, TJurnalConfiguration& config, TWorkInfo& info, const void* owner)
    : windows_(windows), config_(config), info_(info), owner_(owner) {}

// The pump captures this session, so the host must not outlive it; here it is passed straight to
// the work file calls.
TWorkFileHost TWorkSession::Host() {
  TWorkFileHost host;
  host.Owner = owner_;
  host.Config = &config_;
  host.Info = &info_;
  host.Pump = [this] { windows_.PumpMessages(); };
  return host;
}

// Makes the name independent of later changes of the current directory. An empty path stays empty,
// and a failure gives the path back as it came.
std::string TWorkSession::AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code failed;
  std::filesystem::path full = std::filesystem::absolute(path, failed);
  return failed ? path : full.lexically_normal().string();
}

namespace {

// The order code a file's name gives: its name without directory and
// extension, cut to 10 characters.
std::string OrderCodeFromName(const std::string& path) { return Utf8ToCp1251(OrderCodeOf(path)).substr(0, 10); }

// The length is bounded by the field, so a code without a terminator is not read past its end.
std::string ShownOrderCode(const TWorkInfo& info) {
  return std::string(info.OrderCode, strnlen(info.OrderCode, sizeof info.OrderCode));
}

}  // namespace

bool TWorkSession::New(const std::string& given) {
  if (open_) return false;
  const std::string path = AbsolutePath(given);
  if (FileExists(path)) {
    MessageBox(owner_, OrderCodeFromName(path).c_str(), "Журнал с такм шифром уже существует", MB_OK);
    return false;
  }
  // Every title text starts empty but the registration date.
  info_.Reset();
  // Cancelling the wizard leaves no work open, as neither the file name nor the windows have been
  // touched yet. Nothing is written to disk here; the file first appears on Save.
  if (!windows_.RunTitleWizard()) return false;
  fileName_ = path;
  windows_.CreateWork();
  open_ = true;
  TellSettingsFiles();
  // A new work is named by its whole path, whatever order code its title
  // took; a work read back, by its order code.
  windows_.SetCaption("Orvena - " + Utf8ToCp1251(path));
  // Remembering the code the title has now keeps FollowTitle from replacing the path in the
  // caption until the code really changes.
  captionCode_ = ShownOrderCode(info_);
  recent_.Add(Utf8ToCp1251(path).c_str());
  return true;
}

bool TWorkSession::Open(const std::string& given, TOpenedFrom from) {
  if (open_) return false;
  const std::string path = AbsolutePath(given);
  // This comes before the read because ReadWorkFile starts from these title data: for version 7
  // and below the order code set here stays and is also copied into the boundary code.
  info_.Reset();
  // The command line leaves the order code to the file (an older work keeps
  // it empty).
  if (from != TOpenedFrom::CommandLine) CopyField(info_.OrderCode, OrderCodeFromName(path).c_str());
  // Only the file dialog looks first; otherwise the reader says what failed.
  if (from == TOpenedFrom::Dialog && !FileExists(path)) {
    MessageBox(owner_, info_.OrderCode, "Журнала с таким именем нет", MB_OK);
    return false;
  }
  TWorkParts parts = windows_.FreshParts();
  TWorkReadInfo read;
  // The read pumps messages between records, so the main window is disabled to keep commands from
  // reaching a half-read work. It is enabled again whatever the result.
  windows_.EnableMainWindow(false);
  TWorkReadResult result = ReadWorkFile(path, parts, Host(), &read);
  windows_.EnableMainWindow(true);
  if (result != TWorkReadResult::Opened) {
    windows_.DiscardParts();
    return false;
  }
  // Only a work that opened is remembered: a name that failed would be
  // offered again as if it were a work.
  recent_.Add(Utf8ToCp1251(path).c_str());
  // The file name must be set before TellLeftFiles, which looks for leftovers beside it.
  fileName_ = path;
  windows_.AdoptParts();
  open_ = true;
  TellLeftFiles();
  TellSettingsFiles();
  // An old work's title data are checked at once.
  if (read.OldTitle) windows_.RunTitleWizard();
  // Set after the wizard, which may have changed the order code of an old work.
  windows_.SetCaption(WorkCaption(info_, path));
  captionCode_ = ShownOrderCode(info_);
  return true;
}

// Renews the caption after the title data may have changed. With no work open or the same code it
// does nothing, so a new work keeps its path until then.
void TWorkSession::FollowTitle() {
  if (!open_ || ShownOrderCode(info_) == captionCode_) return;
  captionCode_ = ShownOrderCode(info_);
  windows_.SetCaption(WorkCaption(info_, fileName_));
}

void TWorkSession::TellLeftFiles() {
  // Saving through a link writes beside the file the link leads to, so leftovers are looked for
  // there and not beside the link.
  const std::string target = LinkedFile(fileName_), work = Utf8ToCp1251(target);
  // Without a slash rfind gives npos, and adding 1 wraps to 0, which takes the whole name.
  const std::string name = work.substr(work.rfind('/') + 1);
  // Each file is named once a run: opened again, the work names only what
  // turned up since.
  for (const TLeftFile& file : LeftFilesNotNamed(target)) {
    windows_.AddMessage("Внимание! Рядом с файлом работы " + work + " лежит файл " + SizeAndTimeText(file) +
                        ": программа его не удаляет.");
    windows_.AddMessage("Если его оставило прерванное сохранение, в нём может быть работа новее этой: закройте "
                        "работу без сохранения и дайте ему имя " + name + ". Если он не нужен, удалите его сами.");
  }
  const std::string backup = Utf8ToCp1251(BackupName(target));
  for (const TLeftFile& file : LeftFilesNotNamed(BackupName(target))) {
    windows_.AddMessage("Внимание! Рядом с резервной копией " + backup + " лежит файл " + SizeAndTimeText(file) +
                        ": программа его не удаляет.");
    windows_.AddMessage("Если его оставило прерванное сохранение, в нём прежняя работа или её часть. Если он не "
                        "нужен, удалите его сами.");
  }
  for (const TLeftFile& file : EarlierFilesNotNamed(target)) {
    windows_.AddMessage("Внимание! Рядом с файлом работы " + work + " лежит файл " + SizeAndTimeText(file) +
                        ": программа его не удаляет.");
    windows_.AddMessage("Под таким именем прежние версии программы записывали работу при сохранении; если его "
                        "оставило прерванное сохранение, в нём может быть работа новее этой.");
  }
}

void TWorkSession::TellSettingsFiles() {
  // The settings file may be a link too, so its target is resolved first.
  const std::string settings = LinkedFile(ProfilePath(IniFileName));
  for (const TLeftFile& file : LeftFilesNotNamed(settings))
    windows_.AddMessage("Внимание! Рядом с файлом настроек " + Utf8ToCp1251(settings) + " лежит файл " +
                        SizeAndTimeText(file) + ": программа его не удаляет; если он не нужен, удалите его сами.");
}

bool TWorkSession::Save() {
  if (!open_) return false;
  TWorkParts parts = windows_.OpenParts();
  return SaveWorkFile(fileName_, parts, Host());
}

size_t TWorkSession::FileBytes() {
  if (!open_) return 0;
  TWorkParts parts = windows_.OpenParts();
  return WorkFileBytes(parts, Host());
}

std::string TWorkSession::SaveProblem() {
  if (!open_) return std::string();
  TWorkParts parts = windows_.OpenParts();
  return WorkSaveProblem(parts, Host());
}

// Returns 1 when closing may go on and 0 when the work must stay open. "Yes" followed by a failed
// save gives 0, so unsaved changes are not lost; so does Cancel.
int TWorkSession::AskToSave() {
  int answer = MessageBox(owner_, "Хотите сохранить изменения ?", "Журнал был изменен", MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDYES) return Save() ? 1 : 0;
  return answer == IDNO ? 1 : 0;
}

bool TWorkSession::Close() {
  if (!open_) return false;
  if (!AskToSave()) return false;
  CloseWork();
  windows_.SetCaption("Orvena");
  fileName_.clear();
  RefreshRecentMenu();
  return true;
}

// Drops the work without asking or saving, and leaves the recent menu as it is.
void TWorkSession::Discard() {
  if (!open_) return;
  CloseWork();
  windows_.SetCaption("Orvena");
  fileName_.clear();
}

// Unlike a mere query, this closes the work when the answer allows it. A second call then finds
// nothing open and returns true without asking again.
bool TWorkSession::CanClose() {
  if (!open_) return true;
  if (!AskToSave()) return false;
  CloseWork();
  return true;
}

void TWorkSession::CloseWork() {
  windows_.DestroyWork();
  open_ = false;
}

void TWorkSession::RefreshRecentMenu() {
  ::RefreshRecentMenu(recent_, [this](int command, const std::string& text) { windows_.SetRecentEntry(command, text); });
}
