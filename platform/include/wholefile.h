// Reading a whole file of bounded size, as the streams and the settings files
// do: the file is opened without blocking (a FIFO or a device never holds the
// program up) and read only when it is a regular file within the limit, also
// when it grows while it is read.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>

struct TWholeFile {
  enum Outcome { Read, NotOpened, NotRegular, NotAccepted, TooLarge, ReadFailed };
  Outcome outcome = NotOpened;
  int error = 0;      // errno of a failed open or read
  struct stat st {};  // what the opened file is (zeroes when that is unknown)
  std::string bytes;  // the contents, when read
};

// `accept` may refuse a regular file by what it is (its owner, say) before it
// is read.
TWholeFile ReadWholeFile(const std::string& path, size_t maxBytes,
                         const std::function<bool(const struct stat&)>& accept = {});
// Why a file was not read, in the program's words: the system's reason for a
// file that could not be opened or read, a folder or another file that is
// not a regular one named as such. "" for a file read, refused by `accept`
// or too large (the caller knows its limit).
std::string NotReadReason(const TWholeFile& f);
