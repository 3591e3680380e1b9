// A file written whole before it takes the place of another.
//
// It is made new in the folder of the file it will replace, under a name that
// nothing held before (created exclusively: never through a link, never a
// FIFO or a device), written, flushed to the device and only then renamed onto
// its place. Until then the file it replaces is as it was; a new file that is
// not put in place is removed again.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class TNewFile {
 public:
  // Creates the file beside `target`: "<target>.tmp", or "<target>.tmp.NNNNNN"
  // when that name is taken by anything at all. Where the target's name fits
  // its folder and these would not, the target's name in them is cut, at a
  // whole character, to make room.
  explicit TNewFile(const std::string& target);
  ~TNewFile();
  TNewFile(const TNewFile&) = delete;
  TNewFile& operator=(const TNewFile&) = delete;

  bool Write(std::string_view bytes);
  // Appends the whole regular file at `path` (a FIFO or a device is refused
  // without waiting on it).
  bool CopyFrom(const std::string& path);
  // Flushes the contents to the device and closes the file. It takes the
  // permissions of the file at `modeOf` when there is one (those that new
  // files get otherwise), as far as its file system keeps permissions
  // (TakePermissions); `keepsNone` acts as a file system that keeps none.
  bool Finish(const std::string& modeOf = std::string(), bool keepsNone = false);
  // Renames the finished file onto `name`, a file of the same folder.
  bool PutInPlace(const std::string& name);
  // Leaves the file on the disk as it stands, as a program killed now would.
  void Abandon();

  bool Good() const { return error_ == 0; }
  // errno of the first failure; 0 when none.
  int Error() const { return error_; }
  const std::string& Name() const { return name_; }

 private:
  bool Fail(int error);
  void Close();

  std::string name_;
  int fd_ = -1;
  int error_ = 0;
  bool gone_ = false;  // put in place or left alone: not removed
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

// A second name (a hard link) of the entry at `path` under a name that a
// TNewFile for `target` would take, so that LeftNewFiles finds it when it
// stays behind; "" with `error` set when the file system gives none.
std::string LinkBeside(const std::string& path, const std::string& target, int& error);

// The files beside `target` that a TNewFile made for it and left there (a
// write cut short), sorted by name.
std::vector<std::string> LeftNewFiles(const std::string& target);

// The file that `path` names once its symbolic links are followed, so that a
// save through a link replaces the linked file and keeps the link; `path`
// itself when it is no link. A link that leads nowhere gives the name it
// leads to; a loop of links gives `path`.
std::string LinkedFile(const std::string& path);
