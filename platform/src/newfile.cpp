#include "newfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace {

constexpr int NewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// A suffix that differs from call to call and from process to process.
std::string Suffix(unsigned attempt) {
  static unsigned counter = 0;
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  unsigned long mix = static_cast<unsigned long>(ticks) ^ (static_cast<unsigned long>(::getpid()) << 12) ^
                      (++counter * 2654435761u) ^ attempt;
  char text[16];
  std::snprintf(text, sizeof text, ".%06lu", mix % 1000000);
  return text;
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

// "<target>.tmp<suffix>", cut to fit as NameWithTail cuts.
std::string TemporaryName(const std::string& target, const std::string& suffix) {
  return NameWithTail(target, ".tmp" + suffix);
}

bool IsSuffix(const std::string& text) {
  if (text.size() != 7 || text[0] != '.') return false;
  for (size_t i = 1; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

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

std::string LinkBeside(const std::string& path, const std::string& target, int& error) {
  error = 0;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(target, attempt == 0 ? std::string() : Suffix(attempt));
    if (::link(path.c_str(), name.c_str()) == 0) return name;
    if (errno != EEXIST) break;
  }
  error = errno ? errno : EIO;
  return std::string();
}

TNewFile::TNewFile(const std::string& target) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(target, attempt == 0 ? std::string() : Suffix(attempt));
    fd_ = ::open(name.c_str(), NewFileFlags, 0666);
    if (fd_ >= 0) {
      name_ = std::move(name);
      return;
    }
    if (errno != EEXIST) break;
  }
  Fail(errno);
  gone_ = true;
}

TNewFile::~TNewFile() {
  Close();
  if (!gone_ && !name_.empty()) ::unlink(name_.c_str());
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

bool TNewFile::Finish(const std::string& modeOf, bool keepsNone) {
  if (!Good() || fd_ < 0) return Fail(EBADF);
  struct stat st;
  if (!modeOf.empty() && ::stat(modeOf.c_str(), &st) == 0)
    if (const int error = TakePermissions(fd_, st.st_mode, keepsNone)) return Fail(error);
  if (::fsync(fd_) != 0) return Fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  return closed == 0 || Fail(errno);
}

bool TNewFile::PutInPlace(const std::string& name) {
  if (!Good() || fd_ >= 0 || gone_) return Fail(EBADF);
  if (::rename(name_.c_str(), name.c_str()) != 0) return Fail(errno);
  gone_ = true;
  // The new name itself reaches the disk with its folder.
  const int folder = ::open(FolderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

void TNewFile::Abandon() {
  Close();
  gone_ = true;
}

std::vector<std::string> LeftNewFiles(const std::string& target) {
  std::vector<std::string> found;
  const size_t start = NameStart(target);
  const std::string name = target.substr(start);
  DIR* folder = ::opendir(FolderOf(target).c_str());
  if (!folder) return found;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string other = entry->d_name;
    // A name TNewFile gives: the target's name, or a cut of it that left no
    // more room, then ".tmp" and perhaps a suffix.
    const size_t tmp = other.rfind(".tmp");
    if (tmp == std::string::npos || tmp == 0) continue;
    const std::string after = other.substr(tmp + 4);
    if (!after.empty() && !IsSuffix(after)) continue;
    const std::string before = other.substr(0, tmp);
    if (before == name || (before.size() < name.size() && name.compare(0, before.size(), before) == 0 &&
                           TemporaryName(target, after) == target.substr(0, start) + other))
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
