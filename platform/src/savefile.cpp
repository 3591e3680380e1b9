#include "savefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "backupname.h"
#include "codepage.h"
#include "newfile.h"
#include "syserror.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Makes `backup` a whole copy of the file at `path`, which keeps its name:
// a second name of the same file where the file system has them, else a copy
// written beside the backup. Either is made under a name of its own and
// renamed onto the backup once whole, so the previous backup stays until then
// and the backup is at every moment the previous one or the new one. 0 when
// done, else errno; `stopped` when a hook stopped the save.
int KeepBackup(const std::string& path, const std::string& backup, const TSaveHooks& hooks, bool& stopped) {
  auto stop = [&hooks, &stopped] {
    stopped = hooks.StepDone && !hooks.StepDone(TSaveStep::BackupWritten);
    return stopped;
  };
  // Where a rename is no single step (FAT through FUSE), the name is gone for
  // a moment while another save replaces the file: it is looked for again.
  for (int attempt = 0;; ++attempt) {
    int error = 0;
    if (!hooks.NoHardLinks) {
      TSecondName second(path, backup);
      if (second.Good()) {
        if (stop()) {
          second.Abandon();
          return 0;
        }
        return second.PutInPlace(backup) ? 0 : second.Error();
      }
      error = second.Error();
    }
    if (error != ENOENT) {
      TNewFile copy(backup, path);
      if (copy.CopyFrom(path) && copy.Finish(hooks.NoPermissions)) {
        if (stop()) {
          copy.Abandon();
          return 0;
        }
        if (copy.PutInPlace(backup)) return 0;
      }
      error = copy.Error();
    }
    if (error != ENOENT || attempt >= 50) return error;
    ::usleep(2000);
  }
}

}  // namespace

std::string SaveFailureText(const TSaveResult& result) {
  std::string why = SystemErrorText(result.Error);
  if (!result.Vanished.empty()) {
    const size_t slash = result.Vanished.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : result.Vanished.substr(0, slash ? slash : 1);
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return "папка " + Utf8ToCp1251(folder) + " исчезла во время сохранения (" + why + ")";
    return "записанный новый файл " + Utf8ToCp1251(result.Vanished) +
           " удалила другая программа, прежде чем он занял своё место (" + why + ")";
  }
  if (!result.BackupFailed.empty())
    why = "не удалось сохранить прежний файл как " + Utf8ToCp1251(result.BackupFailed) + ": " + why;
  return why;
}

TSaveResult SaveFileKeepingBackup(const std::string& path, std::string_view bytes, const TSaveHooks& hooks) {
  TSaveResult result;
  auto stopped = [&hooks, &result](TSaveStep step) {
    result.Stopped = hooks.StepDone && !hooks.StepDone(step);
    return result.Stopped;
  };
  const std::string target = LinkedFile(path);
  // A folder under the name is refused before anything is written.
  struct stat st;
  if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    result.Error = EISDIR;
    return result;
  }
  TNewFile fresh(target, target);
  if (!fresh.Write(bytes) || !fresh.Finish(hooks.NoPermissions)) {
    result.Error = fresh.Error();
    return result;
  }
  if (stopped(TSaveStep::Written)) {
    fresh.Abandon();
    return result;
  }
  if (Exists(target)) {
    const std::string backup = BackupName(target);
    if (const int error = KeepBackup(target, backup, hooks, result.Stopped); error != 0) {
      result.Error = error;
      result.BackupFailed = backup;
      return result;
    }
    if (result.Stopped) {
      fresh.Abandon();
      return result;
    }
  }
  if (stopped(TSaveStep::BackupKept)) {
    fresh.Abandon();
    return result;
  }
  if (!fresh.PutInPlace(target)) {
    result.Error = fresh.Error();
    if (result.Error == ENOENT && !Exists(fresh.Name())) result.Vanished = fresh.Name();
    return result;
  }
  result.Saved = true;
  stopped(TSaveStep::Replaced);
  result.Stopped = false;
  return result;
}
