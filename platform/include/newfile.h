// A file written whole before it takes the place of another.
//
// It is made new in the folder of the file it will replace, under a name of
// the program's own ("<target>.~orv" and six letters or digits: nothing a
// person names a file), created exclusively (never through a link, never a
// FIFO or a device), held with a lock on the file while it is written,
// flushed to the device and only then renamed onto its place. Until then the
// file it replaces is as it was; a new file that is not put in place is
// removed again.
//
// The one clean-up of such files: a writer killed before its rename leaves
// its file under its name, and the next new file for the same target removes
// it. Only names with the program's mark are removed, only regular files,
// only those no process holds by any lock the system keeps (a whole-file
// lock, as ours, or a record lock, as other programs take; the lock is taken
// before the name goes, and the name must still lead to the locked file), and
// only those that have not changed for LeftFileQuietSeconds: a writer takes
// seconds, so one that another program writes without a lock, or a new file
// of ours on a share whose locks stay on each computer, is never taken.
// Anything else beside the target stays as it is, the names earlier versions
// gave included.
#pragma once
#include <sys/types.h>

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A file under the program's mark beside its target that no process holds
// by any lock: what a writer killed before its rename left (or one written
// now where no lock reaches), as it stood when it was found.
struct TLeftFile {
  std::string Path;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Written{};  // st_mtim: when its bytes were last written
  timespec Changed{};  // st_ctim: when its bytes, links, owner or mode last moved
  // The same file, unchanged since.
  bool SameAs(const TLeftFile& other) const;
};
// Which of the left files a clean-up may take; all of them when empty.
using TMayRemove = std::function<bool(const TLeftFile&)>;

// How long a left file must have stood unchanged (by the program's clock,
// tdate.h) before a clean-up takes it.
constexpr time_t LeftFileQuietSeconds = 10 * 60;

class TNewFile {
 public:
  // Creates the file beside `target`, first removing what earlier writers
  // for `target` left (RemoveLeftNewFiles, of those `mayRemove` allows). It
  // is made with the permissions
  // of the file at `modeOf` where there is one (with those new files get
  // otherwise): the umask can only narrow them, so a private file is never
  // readable by others, whatever a later change of permissions answers.
  explicit TNewFile(const std::string& target, const std::string& modeOf = std::string(),
                    const TMayRemove& mayRemove = TMayRemove());
  // Made with the permissions `mode`.
  TNewFile(const std::string& target, unsigned mode);
  ~TNewFile();
  TNewFile(const TNewFile&) = delete;
  TNewFile& operator=(const TNewFile&) = delete;

  bool Write(std::string_view bytes);
  // Appends the whole regular file at `path` (a FIFO or a device is refused
  // without waiting on it).
  bool CopyFrom(const std::string& path);
  // Flushes the contents to the device and closes the file (it stays held
  // until it is put in place or removed). Where the file was made with given
  // permissions it then takes them exactly, as far as its file system keeps
  // permissions (TakePermissions); `keepsNone` acts as a file system that
  // keeps none.
  bool Finish(bool keepsNone = false);
  // Renames the finished file onto `name`, a file of the same folder.
  bool PutInPlace(const std::string& name);
  // Leaves the file on the disk as it stands, as a program killed now would.
  void Abandon();

  bool Good() const { return error_ == 0; }
  // errno of the first failure; 0 when none.
  int Error() const { return error_; }
  // Whether the file was made (a failure came later, in writing it).
  bool Made() const { return !name_.empty(); }
  const std::string& Name() const { return name_; }

 private:
  void Create(const std::string& target, unsigned mode, const TMayRemove& mayRemove = TMayRemove());
  bool Fail(int error);
  void Close();

  std::string name_;
  int fd_ = -1;
  int hold_ = -1;  // the held lock, until the file is in place or gone
  int error_ = 0;
  unsigned mode_ = 0;
  bool exactMode_ = false;
  bool gone_ = false;  // put in place or left alone: not removed
};

// A second name (a hard link) of the entry at `path` under a name a TNewFile
// for `target` would take, held while this lives (a regular file with the
// lock a new file has, so that no clean-up takes it) and removed with this
// unless it is put in place. Not Good() when the file system gives no second
// name, or a regular file cannot be held (another process holds it to
// itself): a copy then serves.
class TSecondName {
 public:
  TSecondName(const std::string& path, const std::string& target);
  ~TSecondName();
  TSecondName(const TSecondName&) = delete;
  TSecondName& operator=(const TSecondName&) = delete;

  // Renames the second name onto `name`, a name of the same folder. Where
  // `name` already was the same file, the second name goes.
  bool PutInPlace(const std::string& name);
  // Leaves the name on the disk, as a program killed now would.
  void Abandon();

  bool Good() const { return error_ == 0; }
  int Error() const { return error_; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  int hold_ = -1;
  int error_ = 0;
  bool gone_ = false;
};

// Gives the open file `fd` the permissions `mode`. A file system that keeps
// no permissions (FAT on a memory stick, some shares: changing them is not
// implemented, not supported or not permitted there) leaves the file those it
// was made with, and that is no failure. `keepsNone` acts as such a file
// system. 0, or errno of a failure.
int TakePermissions(int fd, unsigned mode, bool keepsNone = false);

// The longest name, in bytes, that the folder of `path` takes.
size_t LongestName(const std::string& path);

// `path` with `tail` appended. Where the name of `path` fits its folder and
// the longer one would not, the name is first cut at a whole character to
// make room; `cutAtLeast` bytes of it (rounded to a whole character) are cut
// in any case.
std::string NameWithTail(const std::string& path, const std::string& tail, size_t cutAtLeast = 0);

// The bytes that a new file's name adds to its target's (the names of the
// backups leave room for them).
constexpr size_t NewFileTail = 11;

// The files beside `target` that a TNewFile (or a TSecondName) made for it
// and that no process holds by any lock: what a writer killed before its
// rename left. Sorted by name.
std::vector<TLeftFile> LeftFilesOf(const std::string& target);
std::vector<std::string> LeftNewFiles(const std::string& target);
// Removes those of them that have not changed for LeftFileQuietSeconds and
// that `mayRemove` allows; how many went.
int RemoveLeftNewFiles(const std::string& target, const TMayRemove& mayRemove = TMayRemove());
// The names that earlier versions of the program gave their new files
// beside `target` ("<target>.tmp", "<target>.tmp.NNNNNN"): only ever named
// to the user, never removed, since a person may well have chosen them.
std::vector<std::string> EarlierNewFiles(const std::string& target);

// The file that `path` names once its symbolic links are followed, so that a
// save through a link replaces the linked file and keeps the link; `path`
// itself when it is no link. A link that leads nowhere gives the name it
// leads to; a loop of links gives `path`.
std::string LinkedFile(const std::string& path);
