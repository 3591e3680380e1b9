// A file written whole before it takes the place of another.
//
// It is made new in the folder of the file it will replace, under a name of
// the program's own ("<target>.~orv" and six letters or digits, drawn anew
// for every file), created exclusively (never through a link, never a FIFO or
// a device), flushed to the device and only then renamed onto its place.
// Until then the file it replaces is as it was.
//
// The program removes only what this run of it made: a new file that is not
// put in place is removed by the object that made it, and only while its name
// still leads to the file it made, and what a file put in place replaced,
// as a rename would have removed it. Nothing else is ever removed, whatever its
// name, age, lock or kind: a file under the program's mark that this run did
// not make (what a killed writer left, a file another program writes, a
// person's note) is only found (LeftFilesOf) for the writers' owners to name.
#pragma once
#include <sys/types.h>

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// An entry under the program's mark beside a target, of any kind, as it
// stood when it was found.
struct TLeftFile {
  std::string Path;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Written{};  // st_mtim: when its bytes were last written
};

// What taking a file back from under its name came to (TNewFile::TakeBack).
struct TTakenBack {
  // The name holds neither the file nor anything else: what it held before
  // the file may go back.
  bool Free = false;
  // Where what another program put under the name meanwhile lies: the name
  // itself, or beside it under the program's mark where the name was taken
  // once more before it could go back; "" when nothing of another's was met.
  std::string Others;
  // errno of a failure to move what the name holds; it then holds it still.
  int Error = 0;
  // errno of a failure to give what another program put under the name back
  // to it: the name then holds nothing, and that lies at Others. 0 where it
  // went back, or where the name was taken once more.
  int OthersError = 0;
  // Where the file made here lies when it was moved from under the name but
  // could not be removed, and errno of that; "" when it went.
  std::string OwnLeft;
  int OwnError = 0;
};

class TNewFile {
 public:
  // Creates the file beside `target`, with the permissions of the file at
  // `modeOf` where there is one (with those new files get otherwise): the
  // umask can only narrow them, so a private file is never readable by
  // others, whatever a later change of permissions answers.
  explicit TNewFile(const std::string& target, const std::string& modeOf = std::string());
  // Made with the permissions `mode`.
  TNewFile(const std::string& target, unsigned mode);
  ~TNewFile();
  TNewFile(const TNewFile&) = delete;
  TNewFile& operator=(const TNewFile&) = delete;

  bool Write(std::string_view bytes);
  // Appends the whole regular file at `path` (a FIFO or a device is refused
  // without waiting on it).
  bool CopyFrom(const std::string& path);
  // Flushes the contents to the device and closes the file (this knows it
  // until it is put in place or removed). Where the file was made with given
  // permissions it then takes them exactly, as far as its file system keeps
  // permissions (TakePermissions); `keepsNone` acts as a file system that
  // keeps none.
  bool Finish(bool keepsNone = false);
  // Renames the finished file onto `name`, a file of the same folder.
  bool PutInPlace(const std::string& name);
  // Puts the finished file under `name`, a file of the same folder, by
  // exchanging the two names in one step: what the name held, whatever put
  // it there and however late, then lies under the file's former name
  // (Displaced), kept for GiveBack until this goes, which removes it as a
  // rename onto it would have. A folder under the name stays there and the
  // file is refused (EISDIR), as a rename refuses it. Where the file system
  // exchanges no names, a plain rename.
  bool PutInPlaceKeeping(const std::string& name);
  // Where what PutInPlaceKeeping displaced lies; "" when nothing was, or it
  // went back or was left.
  const std::string& Displaced() const { return displaced_; }
  // Gives what PutInPlaceKeeping displaced the name `name` back (once the
  // file is taken back from it) only while nothing has it: 0, EEXIST with it
  // still at Displaced(), or errno of the failure.
  int GiveBack(const std::string& name);
  // Leaves what was displaced where it lies, for the user.
  void KeepDisplaced() { displaced_.clear(); }
  // Gives the finished file the name `name`, of the same folder, only while
  // nothing has that name (a symbolic link that leads nowhere has it too):
  // in one rename that never replaces, or where the file system has none, a
  // second name made exclusively, or a copy made so. 0 when the file has the
  // name; EEXIST when the name is taken, the file still beside it to be put
  // under another; else errno of the failure.
  int TakeFreeName(const std::string& name);
  // Puts the finished file under the first of the names `nameOf(first)`,
  // `nameOf(first + 1)`, ... that is free when its turn comes, each taken as
  // TakeFreeName takes it: nothing that appeared under a name meanwhile is
  // replaced. The name taken; "" when none could be (Error() says why).
  std::string TakeFirstFreeName(const std::function<std::string(int)>& nameOf, int first = 1);
  // Takes the file, put in place, back from under `name`, deciding and
  // acting in one step of the file system each time: what the name holds is
  // renamed, never replacing, to a name of the program's own beside it and
  // looked at there by device and inode; the file made here is then
  // removed, and anything else goes back under `name` while nothing has it.
  TTakenBack TakeBack(const std::string& name);
  // Leaves the file on the disk as it stands, as a program killed now would.
  void Abandon();

  bool Good() const { return error_ == 0; }
  // errno of the first failure; 0 when none.
  int Error() const { return error_; }
  // Whether the file was made (a failure came later, in writing it).
  bool Made() const { return !name_.empty(); }
  const std::string& Name() const { return name_; }

 private:
  void Create(const std::string& target, unsigned mode);
  int CopyUnderFreeName(dev_t device, ino_t inode, const std::string& name);
  bool Fail(int error);
  void Close();

  std::string name_;
  int fd_ = -1;
  int hold_ = -1;  // the file made, open until it is in place or gone
  int error_ = 0;
  unsigned mode_ = 0;
  bool exactMode_ = false;
  bool gone_ = false;  // put in place or left alone: not removed
  std::string displaced_;  // what PutInPlaceKeeping displaced, kept there
  dev_t displacedDevice_ = 0;
  ino_t displacedInode_ = 0;
};

// A second name (a hard link) of the entry at `path` under a name a TNewFile
// for `target` would take, removed with this unless it is put in place (and
// only while it still leads to that entry). Not Good() when the file system
// gives no second name: a copy then serves.
class TSecondName {
 public:
  TSecondName(const std::string& path, const std::string& target);
  ~TSecondName();
  TSecondName(const TSecondName&) = delete;
  TSecondName& operator=(const TSecondName&) = delete;

  // Renames the second name onto `name`, a name of the same folder. Where
  // `name` already was the same file, the second name goes.
  bool PutInPlace(const std::string& name);
  // Gives the entry the name `name`, of the same folder, only while nothing
  // has it, as TNewFile::TakeFreeName does (without its copy): 0, EEXIST
  // with the second name still beside it, or errno of the failure.
  int TakeFreeName(const std::string& name);
  // Leaves the name on the disk, as a program killed now would.
  void Abandon();

  bool Good() const { return error_ == 0; }
  int Error() const { return error_; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  dev_t device_ = 0;  // the entry the second name was made for
  ino_t inode_ = 0;
  int error_ = 0;
  bool gone_ = false;
};

// Whether nothing, of any kind, has the name `path` (a symbolic link that
// leads nowhere has it).
bool NameIsFree(const std::string& path);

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

// Every entry beside `target` under a name a TNewFile (or a TSecondName) for
// it takes, whoever made it and whatever it is. Sorted by name. Looked for
// where no writer of this process is at work on `target`.
std::vector<TLeftFile> LeftFilesOf(const std::string& target);
std::vector<std::string> LeftNewFiles(const std::string& target);
// Those of them this process has not yet asked for here; they count as
// asked for from now on (so that an owner names each once a run).
std::vector<TLeftFile> LeftFilesNotNamed(const std::string& target);
// "NAME (N байт, изменён DD.MM.YYYY в HH:MM:SS)" of the entry, its name
// without the folder (it lies beside the file it is named with), in
// Windows-1251.
std::string SizeAndTimeText(const TLeftFile& file);
// The names that earlier versions of the program gave their new files
// beside `target` ("<target>.tmp", "<target>.tmp.NNNNNN"): only ever named
// to the user, never removed, since a person may well have chosen them.
std::vector<std::string> EarlierNewFiles(const std::string& target);
// Those of them that are plain files and that this process has not yet asked
// for here (by LeftFilesNotNamed or this); they count as asked for from now on.
std::vector<TLeftFile> EarlierFilesNotNamed(const std::string& target);

// The file that `path` names once its symbolic links are followed, so that a
// save through a link replaces the linked file and keeps the link; `path`
// itself when it is no link. A link that leads nowhere gives the name it
// leads to; a loop of links gives `path`.
std::string LinkedFile(const std::string& path);
