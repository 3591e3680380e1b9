// Saving a file so that its name holds a whole file at every moment.
//
// The new contents are written into a new file beside the file (TNewFile) and
// flushed to the disk; then the previous file becomes the backup as well,
// while it keeps its name (a second name of it, or where the file system has
// none a copy), made beside the backup and taking its name in one rename, so
// that the previous backup stays until the new one is whole; then the new
// file takes the name in one rename. A save cut short at any moment leaves
// the previous or the new file under the name, and the previous or the new
// backup. A name that is a symbolic link stays one: the file it leads to is
// replaced, and its folder holds the new file while it is written and the
// backup.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "newfile.h"

// The steps of a save.
enum class TSaveStep {
  Written,        // the new file is whole on the disk beside the file
  BackupWritten,  // the backup's second name, or its copy, is whole beside it
  BackupKept,     // the previous file is also the backup (a hard link, or a copy)
  Replaced,       // the new file has taken the name in one step
};

struct TSaveHooks {
  // Called once each step is done; false stops the save there and leaves its
  // files as they stand, as a program killed at that moment would.
  std::function<bool(TSaveStep)> StepDone;
  // The backup is made as a copy, as on a file system without hard links.
  bool NoHardLinks = false;
  // Changing permissions fails as on a file system that keeps none.
  bool NoPermissions = false;
};

struct TSaveResult {
  bool Saved = false;
  bool Stopped = false;  // a hook stopped the save
  int Error = 0;         // errno of the failure
  // The backup's name when keeping the backup failed; "" otherwise.
  std::string BackupFailed;
  // The new file that was gone from beside the file when it was to take the
  // name (another program removed it, or its folder); "" otherwise.
  std::string Vanished;
};

// Why the save failed, in the program's words (Windows-1251): the system's
// reason, after what could not be done where a step of its own failed.
std::string SaveFailureText(const TSaveResult& result);

// Saves `bytes` as the file `path` with its backup BackupName(...) of the
// file the name leads to. The new file is made with the permissions of the
// previous one. The save removes nothing but the files it made itself and did
// not put in place: what a save killed on its way left beside the file or the
// backup stays for the user (newfile.h). Two saves of one file at once both
// end whole, the later one under the name.
TSaveResult SaveFileKeepingBackup(const std::string& path, std::string_view bytes, const TSaveHooks& hooks = {});
