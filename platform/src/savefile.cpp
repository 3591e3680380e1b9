#include "savefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "backupname.h"
#include "newfile.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Whether the regular file at `part` holds the first bytes of the file at
// `whole` (all of them, or none at all).
bool PartOf(const std::string& part, const std::string& whole) {
  const int a = ::open(part.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  const int b = ::open(whole.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat sa, sb;
  bool same = a >= 0 && b >= 0 && ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && S_ISREG(sa.st_mode) &&
              S_ISREG(sb.st_mode) && sa.st_size <= sb.st_size;
  char x[65536], y[sizeof x];
  while (same) {
    const ssize_t n = ::read(a, x, sizeof x);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      same = n == 0;
      break;
    }
    ssize_t got = 0;
    while (got < n) {
      const ssize_t m = ::read(b, y + got, static_cast<size_t>(n - got));
      if (m < 0 && errno == EINTR) continue;
      if (m <= 0) break;
      got += m;
    }
    same = got == n && std::memcmp(x, y, static_cast<size_t>(n)) == 0;
  }
  if (a >= 0) ::close(a);
  if (b >= 0) ::close(b);
  return same;
}

// A save stopped while it made the backup leaves, under a name of the
// backup's new files, a second name of the file at `path` or a copy of it,
// whole or in part. The file still holds all of that, so it goes; anything
// else under such a name (a new file of this save, whose name a name cut to
// fit may share, or of a file named as the backup is) stays.
void RemoveBackupLeft(const std::string& path, const std::string& backup, const std::string& own) {
  struct stat file;
  if (::stat(path.c_str(), &file) != 0) return;
  for (const std::string& left : LeftNewFiles(backup)) {
    struct stat st;
    if (left == own || ::lstat(left.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if ((st.st_dev == file.st_dev && st.st_ino == file.st_ino) || PartOf(left, path)) ::unlink(left.c_str());
  }
}

// Makes `backup` a whole copy of the file at `path`, which keeps its name:
// a second name of the same file where the file system has them, else a copy
// written beside the backup. Either is made under a name of its own and
// renamed onto the backup once whole, so the previous backup stays until then
// and the backup is at every moment the previous one or the new one. 0 when
// done, else errno; `stopped` when a hook stopped the save. `fresh` is the
// save's new file.
int KeepBackup(const std::string& path, const std::string& backup, const std::string& fresh,
               const TSaveHooks& hooks, bool& stopped) {
  RemoveBackupLeft(path, backup, fresh);
  auto stop = [&hooks, &stopped] {
    stopped = hooks.StepDone && !hooks.StepDone(TSaveStep::BackupWritten);
    return stopped;
  };
  if (!hooks.NoHardLinks) {
    int error = 0;
    const std::string second = LinkBeside(path, backup, error);
    if (!second.empty()) {
      if (stop()) return 0;
      const bool renamed = ::rename(second.c_str(), backup.c_str()) == 0;
      error = renamed ? 0 : errno;
      // A backup that already was this file leaves both names to the rename.
      ::unlink(second.c_str());
      return error;
    }
  }
  TNewFile copy(backup);
  if (copy.CopyFrom(path) && copy.Finish(path, hooks.NoPermissions)) {
    if (stop()) {
      copy.Abandon();
      return 0;
    }
    if (copy.PutInPlace(backup)) return 0;
  }
  return copy.Error();
}

}  // namespace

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
  TNewFile fresh(target);
  if (!fresh.Write(bytes) || !fresh.Finish(target, hooks.NoPermissions)) {
    result.Error = fresh.Error();
    return result;
  }
  if (stopped(TSaveStep::Written)) {
    fresh.Abandon();
    return result;
  }
  if (Exists(target)) {
    const std::string backup = BackupName(target);
    if (const int error = KeepBackup(target, backup, fresh.Name(), hooks, result.Stopped); error != 0) {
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
    return result;
  }
  result.Saved = true;
  stopped(TSaveStep::Replaced);
  result.Stopped = false;
  return result;
}
