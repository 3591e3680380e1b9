/*
 * Reads a regular file into memory up to a byte limit. ReadWholeFile checks the type, the caller's
 * condition and the size before reading any content. NotReadReason then words the stored outcome,
 * with an empty string for those it has no text for.
 */
#include "wholefile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "syserror.h"

TWholeFile ReadWholeFile(const std::string& path, size_t maxBytes,
                         const std::function<bool(const struct stat&)>& accept) {
  TWholeFile f;
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, which the type check then
  // rejects.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    f.error = errno;
    return f;
  }
  auto done = [&f, fd](TWholeFile::Outcome outcome) {
    ::close(fd);
    f.outcome = outcome;
    if (outcome != TWholeFile::Read) f.bytes = std::string();
    return std::move(f);
  };
  if (::fstat(fd, &f.st) != 0 || !S_ISREG(f.st.st_mode)) return done(TWholeFile::NotRegular);
  if (accept && !accept(f.st)) return done(TWholeFile::NotAccepted);
  if (f.st.st_size < 0 || static_cast<unsigned long long>(f.st.st_size) > maxBytes) return done(TWholeFile::TooLarge);
  f.bytes.reserve(static_cast<size_t>(f.st.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // errno is saved before done calls close, which may change it.
      f.error = errno;
      return done(TWholeFile::ReadFailed);
    }
    if (n == 0) return done(TWholeFile::Read);
    // The file may grow after fstat, so the limit is applied again to the bytes actually read.
    if (f.bytes.size() + static_cast<size_t>(n) > maxBytes) return done(TWholeFile::TooLarge);
    f.bytes.append(chunk, static_cast<size_t>(n));
  }
}

std::string NotReadReason(const TWholeFile& f) {
  switch (f.outcome) {
    case TWholeFile::NotOpened:
    case TWholeFile::ReadFailed:
      return SystemErrorText(f.error);
    case TWholeFile::NotRegular:
      return S_ISDIR(f.st.st_mode) ? SystemErrorText(EISDIR) : "это не обычный файл";
    default:
      return std::string();
  }
}
