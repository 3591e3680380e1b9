#include "newfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

TNewFile::TNewFile(const std::string& target) {
  const std::string base = target + ".tmp";
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string name = attempt == 0 ? base : base + Suffix(attempt);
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
  bool ok = ::fstat(from, &st) == 0 ? S_ISREG(st.st_mode) || Fail(EINVAL) : Fail(errno);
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

bool TNewFile::Finish(const std::string& modeOf) {
  if (!Good() || fd_ < 0) return Fail(EBADF);
  struct stat st;
  if (!modeOf.empty() && ::stat(modeOf.c_str(), &st) == 0 && ::fchmod(fd_, st.st_mode & 07777) != 0)
    return Fail(errno);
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
