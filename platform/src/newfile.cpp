#include "newfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "bytestext.h"
#include "codepage.h"
#include "nameseam.h"
#include "tdate.h"

namespace {

constexpr int NewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// The program's mark: a new file's name is its target's, then the mark and
// six letters or digits, drawn anew for every file.
constexpr std::string_view Mark = ".~orv";
constexpr size_t Drawn = 6;
static_assert(Mark.size() + Drawn == NewFileTail);
constexpr std::string_view Letters = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string OwnTail() {
  unsigned char bytes[Drawn];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
    // No randomness to be had yet: the clock, the process and a count.
    static unsigned counter = 0;
    uint64_t mix = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   (uint64_t(::getpid()) << 32) ^ (uint64_t(++counter) * 2654435761u);
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005u + 1442695040888963407u;
    }
  }
  std::string tail(Mark);
  for (unsigned char b : bytes) tail += Letters[b % Letters.size()];
  return tail;
}

bool IsOwnTail(std::string_view text) {
  if (text.size() != NewFileTail || text.substr(0, Mark.size()) != Mark) return false;
  for (char c : text.substr(Mark.size()))
    if (Letters.find(c) == std::string_view::npos) return false;
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

size_t NameStart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// Whether the name `path` leads to the entry `device`, `inode`.
bool Leads(const std::string& path, dev_t device, ino_t inode) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

// Removes `path` while it leads to the entry `device`, `inode`: what this
// process made and nothing that has taken its name since. 0, or errno of a
// failure to remove it.
int RemoveOwn(const std::string& path, dev_t device, ino_t inode) {
  if (!Leads(path, device, inode)) return 0;
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

// The new name reaches the disk with its folder.
void SyncFolderOf(const std::string& name) {
  const int folder = ::open(FolderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

// Whether a failed rename or link says the file system cannot do it that way.
bool Unsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == ENOTSUP
#if EOPNOTSUPP != ENOTSUP
         || error == EOPNOTSUPP
#endif
      ;
}

// What the seam does at the instant between a name's check and its taking.
void AtInstant(const std::string& name) {
  const TNameSeam& seam = NameSeam();
  if (seam.Instant) seam.Instant(name);
}

// Renames `from` onto `to` only while nothing has that name; 0 or errno.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (NameSeam().NoRenameNoReplace) return EINVAL;
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

// Exchanges the names `from` and `to` in one step; 0 or errno (ENOENT where
// either has nothing).
int RenameExchange(const std::string& from, const std::string& to) {
  if (NameSeam().NoRenameExchange) return EINVAL;
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

// A plain rename of `from` onto `to` while nothing has `to`, as near to one
// step as a file system with no other way allows; 0, EEXIST, or errno.
int RenameOntoFree(const std::string& from, const std::string& to) {
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Gives the entry at `from` the second name `to`, made only where there is
// none; 0 or errno.
int SecondName(const std::string& from, const std::string& to) {
  if (NameSeam().NoSecondNames) return EPERM;
  return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves the entry `device`, `inode` at `from` to `to` only while nothing has
// that name: in one rename that never replaces, or where the file system has
// none, a second name made exclusively, the first then going. 0; EEXIST when
// `to` is taken; else errno, `noWay` telling whether the file system has
// neither way (a copy may then serve).
int MoveToFreeName(const std::string& from, dev_t device, ino_t inode, const std::string& to, bool* noWay = nullptr) {
  if (noWay) *noWay = false;
  int error = RenameNoReplace(from, to);
  if (error == 0 || !Unsupported(error)) return error;
  error = SecondName(from, to);
  if (error == 0) {
    RemoveOwn(from, device, inode);
    return 0;
  }
  if (noWay) *noWay = Unsupported(error) || error == EPERM;
  return error;
}

// Each name beside `target` that a new file for it takes, whatever lies there.
template <typename Each>
void ForEachOwnName(const std::string& target, Each each) {
  const size_t start = NameStart(target);
  const std::string name = target.substr(start);
  DIR* folder = ::opendir(FolderOf(target).c_str());
  if (!folder) return;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string other = entry->d_name;
    if (other.size() <= NewFileTail) continue;
    const std::string tail = other.substr(other.size() - NewFileTail), before = other.substr(0, other.size() - NewFileTail);
    if (!IsOwnTail(tail)) continue;
    // The target's name, or a cut of it that left no more room.
    if (before == name || (before.size() < name.size() && name.compare(0, before.size(), before) == 0 &&
                           NameWithTail(target, tail) == target.substr(0, start) + other))
      each(target.substr(0, start) + other);
  }
  ::closedir(folder);
}

TLeftFile LeftFileAt(const std::string& path, const struct stat& st) {
  TLeftFile file;
  file.Path = path;
  file.Device = st.st_dev;
  file.Inode = st.st_ino;
  file.Size = st.st_size;
  file.Written = st.st_mtim;
  return file;
}

bool IsSuffix(const std::string& text) {
  if (text.size() != 7 || text[0] != '.') return false;
  for (size_t i = 1; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

TNameSeam& NameSeam() {
  static TNameSeam seam;
  return seam;
}

size_t LongestName(const std::string& path) {
  const long max = ::pathconf(FolderOf(path).c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : 255;
}

std::string NameWithTail(const std::string& path, const std::string& tail, size_t cutAtLeast) {
  const size_t start = NameStart(path), max = LongestName(path);
  const size_t length = path.size() - start;
  if (length > max || (cutAtLeast == 0 && length + tail.size() <= max)) return path + tail;
  const size_t room = max > tail.size() ? max - tail.size() : 0;
  size_t keep = start + std::min(room, length > cutAtLeast ? length - cutAtLeast : 0);
  // A character of several bytes stays whole.
  while (keep > start && (static_cast<unsigned char>(path[keep]) & 0xC0) == 0x80) --keep;
  return path.substr(0, keep) + tail;
}

TNewFile::TNewFile(const std::string& target, const std::string& modeOf) {
  struct stat st;
  if (!modeOf.empty() && ::stat(modeOf.c_str(), &st) == 0) {
    exactMode_ = true;
    Create(target, st.st_mode);
  } else {
    Create(target, 0666);
  }
}

TNewFile::TNewFile(const std::string& target, unsigned mode) {
  exactMode_ = true;
  Create(target, mode);
}

void TNewFile::Create(const std::string& target, unsigned mode) {
  mode_ = mode & 07777;
  errno = 0;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string name = NameWithTail(target, OwnTail());
    const int fd = ::open(name.c_str(), NewFileFlags, static_cast<mode_t>(mode_ & 0777));
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    // The file stays open while it is closed after its writing, so that
    // only the file made is ever removed under its name.
    hold_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (hold_ < 0) {
      const int error = errno;
      ::unlink(name.c_str());
      ::close(fd);
      errno = error;
      break;
    }
    fd_ = fd;
    name_ = std::move(name);
    return;
  }
  Fail(errno ? errno : EEXIST);
  gone_ = true;
}

TNewFile::~TNewFile() {
  Close();
  struct stat st;
  if (!gone_ && !name_.empty() && hold_ >= 0 && ::fstat(hold_, &st) == 0) RemoveOwn(name_, st.st_dev, st.st_ino);
  if (hold_ >= 0) ::close(hold_);
  // What the file replaced goes, as a rename would have taken it.
  if (!displaced_.empty()) RemoveOwn(displaced_, displacedDevice_, displacedInode_);
}

bool TNewFile::Fail(int error) {
  if (error_ == 0) error_ = error ? error : EIO;
  return false;
}

void TNewFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TNewFile::Write(std::string_view bytes) {
  if (!Good() || fd_ < 0) return Fail(EBADF);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(n < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool TNewFile::CopyFrom(const std::string& path) {
  if (!Good() || fd_ < 0) return Fail(EBADF);
  const int from = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (from < 0) return Fail(errno);
  struct stat st;
  bool ok = ::fstat(from, &st) == 0 ? S_ISREG(st.st_mode) || Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL)
                                    : Fail(errno);
  char chunk[65536];
  while (ok) {
    const ssize_t n = ::read(from, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = Fail(errno);
    if (n <= 0) break;
    ok = Write(std::string_view(chunk, static_cast<size_t>(n)));
  }
  ::close(from);
  return ok;
}

int TakePermissions(int fd, unsigned mode, bool keepsNone) {
  if (!keepsNone && ::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0) return 0;
  const int error = keepsNone ? ENOSYS : errno;
  if (error == ENOSYS || error == EPERM || error == ENOTSUP) return 0;
#if EOPNOTSUPP != ENOTSUP
  if (error == EOPNOTSUPP) return 0;
#endif
  return error;
}

bool TNewFile::Finish(bool keepsNone) {
  if (!Good() || fd_ < 0) return Fail(EBADF);
  if (exactMode_)
    if (const int error = TakePermissions(fd_, mode_, keepsNone)) return Fail(error);
  if (::fsync(fd_) != 0) return Fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  return closed == 0 || Fail(errno);
}

bool TNewFile::PutInPlace(const std::string& name) {
  if (!Good() || fd_ >= 0 || gone_) return Fail(EBADF);
  AtInstant(name);
  if (::rename(name_.c_str(), name.c_str()) != 0) return Fail(errno);
  gone_ = true;
  SyncFolderOf(name);
  return true;
}

bool TNewFile::PutInPlaceKeeping(const std::string& name) {
  if (!Good() || fd_ >= 0 || gone_) return Fail(EBADF);
  int error = EEXIST;
  bool exchanged = false;
  for (unsigned attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    AtInstant(name);
    error = RenameExchange(name_, name);
    exchanged = error == 0;
    // Nothing under the name: it is taken while nothing has it, and where
    // something came meanwhile, exchanged with that.
    if (error == ENOENT) error = RenameNoReplace(name_, name);
  }
  if (Unsupported(error)) error = ::rename(name_.c_str(), name.c_str()) == 0 ? 0 : errno;
  if (error) return Fail(error);
  // Exchanged: what the name held lies under the file's former name.
  struct stat st;
  if (exchanged && ::lstat(name_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      // A folder is no file to replace: it goes back under its name.
      error = RenameExchange(name_, name);
      return Fail(error ? error : EISDIR);
    }
    displaced_ = name_;
    displacedDevice_ = st.st_dev;
    displacedInode_ = st.st_ino;
  }
  gone_ = true;
  SyncFolderOf(name);
  return true;
}

int TNewFile::GiveBack(const std::string& name) {
  if (displaced_.empty()) return ENOENT;
  AtInstant(name);
  bool noWay = false;
  int error = MoveToFreeName(displaced_, displacedDevice_, displacedInode_, name, &noWay);
  if (noWay) error = RenameOntoFree(displaced_, name);
  if (error == 0) {
    displaced_.clear();
    SyncFolderOf(name);
  }
  return error;
}

int TNewFile::TakeFreeName(const std::string& name) {
  if (!Good() || fd_ >= 0 || gone_) {
    Fail(EBADF);
    return error_;
  }
  struct stat own;
  if (::fstat(hold_, &own) != 0) {
    Fail(errno);
    return error_;
  }
  AtInstant(name);
  bool noWay = false;
  int error = MoveToFreeName(name_, own.st_dev, own.st_ino, name, &noWay);
  if (error == EEXIST) return EEXIST;
  if (noWay) {
    // Nor second names (FAT on a memory stick): a copy, made exclusively.
    error = CopyUnderFreeName(own.st_dev, own.st_ino, name);
    if (error == EEXIST) return EEXIST;
    if (!error) RemoveOwn(name_, own.st_dev, own.st_ino);
  }
  if (error) {
    Fail(error);
    return error_;
  }
  gone_ = true;
  SyncFolderOf(name);
  return 0;
}

TTakenBack TNewFile::TakeBack(const std::string& name) {
  TTakenBack back;
  struct stat own;
  if (hold_ < 0 || ::fstat(hold_, &own) != 0) {
    back.Error = hold_ < 0 ? EBADF : errno;
    return back;
  }
  // Whatever the name holds is moved under a name of the program's own, in
  // one step, and only there is it looked at.
  std::string aside;
  int error = EEXIST;
  for (unsigned attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    aside = NameWithTail(name, OwnTail());
    AtInstant(name);
    error = RenameNoReplace(name, aside);
    // A name of the program's own, drawn anew, that nothing has: a plain
    // rename onto it replaces nothing.
    if (Unsupported(error)) error = !NameIsFree(aside) ? EEXIST : ::rename(name.c_str(), aside.c_str()) == 0 ? 0 : errno;
  }
  if (error == ENOENT) {
    back.Free = true;
    return back;
  }
  struct stat st;
  if (!error && ::lstat(aside.c_str(), &st) != 0) error = errno;
  if (error) {
    back.Error = error;
    return back;
  }
  if (st.st_dev == own.st_dev && st.st_ino == own.st_ino) {
    AtInstant(aside);
    if (const int removed = RemoveOwn(aside, st.st_dev, st.st_ino)) {
      back.OwnLeft = aside;
      back.OwnError = removed;
    }
    back.Free = true;
    return back;
  }
  // Another program's: it goes back under its name while nothing has it,
  // else it stays where it is.
  AtInstant(name);
  bool noWay = false;
  error = MoveToFreeName(aside, st.st_dev, st.st_ino, name, &noWay);
  // A file system with neither way (or an entry that takes no second name,
  // as a folder): a plain rename while the name is free.
  if (noWay) error = RenameOntoFree(aside, name);
  back.Others = error == 0 ? name : aside;
  if (error != EEXIST) back.OthersError = error;
  return back;
}

int TNewFile::CopyUnderFreeName(dev_t device, ino_t inode, const std::string& name) {
  const int from = ::open(name_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (from < 0) return errno;
  struct stat st;
  if (::fstat(from, &st) != 0 || st.st_dev != device || st.st_ino != inode) {
    ::close(from);
    return ENOENT;
  }
  const int to = ::open(name.c_str(), NewFileFlags, static_cast<mode_t>(mode_ & 0777));
  if (to < 0) {
    const int error = errno;
    ::close(from);
    return error;
  }
  struct stat made;
  int error = ::fstat(to, &made) == 0 ? 0 : errno;
  char chunk[65536];
  while (!error) {
    const ssize_t n = ::read(from, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    for (ssize_t done = 0; !error && done < n;) {
      const ssize_t w = ::write(to, chunk + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) error = w < 0 ? errno : ENOSPC;
      else done += w;
    }
  }
  if (!error && exactMode_) error = TakePermissions(to, mode_);
  if (!error && ::fsync(to) != 0) error = errno;
  if (::close(to) != 0 && !error) error = errno;
  ::close(from);
  // A copy that is not whole is no file of the user's: it goes, while it is
  // still the one made here.
  if (error) RemoveOwn(name, made.st_dev, made.st_ino);
  return error;
}

bool NameIsFree(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

std::string TNewFile::TakeFirstFreeName(const std::function<std::string(int)>& nameOf, int first) {
  for (int n = first; n < first + 10000; ++n) {
    const std::string name = nameOf(n);
    if (!NameIsFree(name)) continue;
    const int error = TakeFreeName(name);
    if (error == 0) return name;
    if (error != EEXIST) return std::string();
  }
  Fail(EEXIST);
  return std::string();
}

void TNewFile::Abandon() {
  Close();
  gone_ = true;
  if (hold_ >= 0) ::close(hold_);
  hold_ = -1;
}

TSecondName::TSecondName(const std::string& path, const std::string& target) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    error_ = errno;
    return;
  }
  device_ = st.st_dev;
  inode_ = st.st_ino;
  errno = 0;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string name = NameWithTail(target, OwnTail());
    if (const int error = SecondName(path, name)) {
      errno = error;
      if (error == EEXIST) continue;
      break;
    }
    // The second name must lead to the entry looked at: `path` may have been
    // replaced in the meantime.
    if (!Leads(name, device_, inode_)) {
      struct stat other;
      if (::lstat(name.c_str(), &other) == 0) RemoveOwn(name, other.st_dev, other.st_ino);
      error_ = EAGAIN;
      return;
    }
    name_ = std::move(name);
    return;
  }
  error_ = errno ? errno : EEXIST;
}

TSecondName::~TSecondName() {
  if (!gone_ && !name_.empty()) RemoveOwn(name_, device_, inode_);
}

bool TSecondName::PutInPlace(const std::string& name) {
  if (!Good() || name_.empty() || gone_) {
    if (error_ == 0) error_ = EBADF;
    return false;
  }
  if (::rename(name_.c_str(), name.c_str()) != 0) {
    error_ = errno;
    return false;
  }
  // A name that already was this file leaves both names to the rename.
  RemoveOwn(name_, device_, inode_);
  gone_ = true;
  return true;
}

int TSecondName::TakeFreeName(const std::string& name) {
  if (!Good() || name_.empty() || gone_) return error_ ? error_ : (error_ = EBADF);
  AtInstant(name);
  const int error = MoveToFreeName(name_, device_, inode_, name);
  if (error == 0) {
    gone_ = true;
    SyncFolderOf(name);
  } else if (error != EEXIST) {
    error_ = error;
  }
  return error;
}

void TSecondName::Abandon() { gone_ = true; }

std::vector<TLeftFile> LeftFilesOf(const std::string& target) {
  std::vector<TLeftFile> found;
  ForEachOwnName(target, [&found](const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) found.push_back(LeftFileAt(path, st));
  });
  std::sort(found.begin(), found.end(), [](const TLeftFile& a, const TLeftFile& b) { return a.Path < b.Path; });
  return found;
}

std::vector<std::string> LeftNewFiles(const std::string& target) {
  std::vector<std::string> found;
  for (TLeftFile& file : LeftFilesOf(target)) found.push_back(std::move(file.Path));
  return found;
}

namespace {

// True the first time this run that `file` (its name and the file under it)
// is asked for: it counts as named from then on.
bool NotYetNamed(const TLeftFile& file) {
  static std::set<std::tuple<std::string, dev_t, ino_t>> named;
  return named.emplace(file.Path, file.Device, file.Inode).second;
}

}  // namespace

std::vector<TLeftFile> LeftFilesNotNamed(const std::string& target) {
  std::vector<TLeftFile> found;
  for (TLeftFile& file : LeftFilesOf(target))
    if (NotYetNamed(file)) found.push_back(std::move(file));
  return found;
}

std::vector<TLeftFile> EarlierFilesNotNamed(const std::string& target) {
  std::vector<TLeftFile> found;
  for (const std::string& path : EarlierNewFiles(target)) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    TLeftFile file = LeftFileAt(path, st);
    if (NotYetNamed(file)) found.push_back(std::move(file));
  }
  return found;
}

std::string SizeAndTimeText(const TLeftFile& file) {
  const TTime when(file.Written.tv_sec);
  return Utf8ToCp1251(file.Path.substr(NameStart(file.Path))) + " (" + BytesText(static_cast<unsigned long long>(file.Size)) + ", изменён " + when.Date().AsString() + " в " + when.AsString() + ")";
}

std::vector<std::string> EarlierNewFiles(const std::string& target) {
  std::vector<std::string> found;
  const size_t start = NameStart(target);
  const std::string name = target.substr(start);
  DIR* folder = ::opendir(FolderOf(target).c_str());
  if (!folder) return found;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string other = entry->d_name;
    // The target's name, or a cut of it that left no more room, then ".tmp"
    // and perhaps a suffix of six digits.
    const size_t tmp = other.rfind(".tmp");
    if (tmp == std::string::npos || tmp == 0) continue;
    const std::string after = other.substr(tmp + 4);
    if (!after.empty() && !IsSuffix(after)) continue;
    const std::string before = other.substr(0, tmp);
    if (before == name || (before.size() < name.size() && name.compare(0, before.size(), before) == 0 &&
                           NameWithTail(target, ".tmp" + after) == target.substr(0, start) + other))
      found.push_back(target.substr(0, start) + other);
  }
  ::closedir(folder);
  std::sort(found.begin(), found.end());
  return found;
}

std::string LinkedFile(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string to(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<size_t>(n) >= to.size()) return path;
    to.resize(static_cast<size_t>(n));
    // A relative link is read from the link's own folder.
    if (to[0] != '/') {
      const size_t slash = at.rfind('/');
      if (slash != std::string::npos) to = at.substr(0, slash + 1) + to;
    }
    at = std::move(to);
  }
  return path;
}
