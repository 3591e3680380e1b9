/*
 * Turns values into bytes and back, with numbers stored low byte first whatever the machine's own
 * order. Writers only append to a buffer in memory, and ofpstream puts it on disk in one go at
 * close. ifpstream loads the whole file up front, and the readers then move through its bytes. A
 * failed read clears ok_ for good, so a caller may read a run of values and check once at the end.
 */
#include "pstream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "syserror.h"
#include "wholefile.h"

void opstream::writeByte(uint8_t value) { buf_.push_back(static_cast<char>(value)); }

void opstream::writeBytes(const void* data, size_t size) {
  if (size) buf_.append(static_cast<const char*>(data), size);
}

void opstream::writeWord16(uint16_t value) {
  writeByte(static_cast<uint8_t>(value & 0xFF));
  writeByte(static_cast<uint8_t>(value >> 8));
}

void opstream::writeWord32(uint32_t value) {
  // 0x12345678 is stored as 78 56 34 12.
  for (int k = 0; k < 4; ++k) writeByte(static_cast<uint8_t>(value >> (8 * k)));
}

void opstream::writeDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int k = 0; k < 8; ++k) writeByte(static_cast<uint8_t>(bits >> (8 * k)));
}

void opstream::fwriteString(const char* text) { writeString(text ? std::string_view(text) : std::string_view()); }

void opstream::writeString(std::string_view text) {
  // Lengths up to 254 take one byte; 0xFF announces a four-byte length. 300 is written as FF 2C 01
  // 00 00, and 255 itself needs the long form.
  if (text.size() < 0xFF) {
    writeByte(static_cast<uint8_t>(text.size()));
  } else {
    writeByte(0xFF);
    writeWord32(static_cast<uint32_t>(text.size()));
  }
  writeBytes(text.data(), text.size());
}

ofpstream::ofpstream(std::string path) : path_(std::move(path)) {}

ofpstream::~ofpstream() {
  // A failure here reaches nobody, so a caller who needs the outcome calls close() itself.
  if (!closed_) close();
}

bool ofpstream::close() {
  if (closed_) return ok_;
  closed_ = true;
  // A stream that has already failed never opens the file, so what was there before is not
  // truncated.
  if (!ok_) {
    error_ = "запись прервана";
    return false;
  }
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error_ = SystemErrorText(errno);
    return ok_ = false;
  }
  size_t done = 0;
  while (done < buf_.size()) {
    // write may take fewer bytes than asked, so the loop goes on from what is done.
    const ssize_t n = ::write(fd, buf_.data() + done, buf_.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = SystemErrorText(errno);
      ok_ = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Write errors the system has put off can show up only here.
  if (ok_ && ::fsync(fd) != 0) {
    error_ = SystemErrorText(errno);
    ok_ = false;
  }
  // The descriptor is closed in any case, but an earlier error keeps its text.
  if (::close(fd) != 0 && ok_) {
    error_ = SystemErrorText(errno);
    ok_ = false;
  }
  return ok_;
}

bool ipstream::take(size_t n) {
  // Compares with what is left, as pos_ + n could overflow for a huge n. pos_ does not move here;
  // the reader advances it after taking the bytes.
  if (!ok_ || n > buf_.size() - pos_) {
    ok_ = false;
    return false;
  }
  return true;
}

uint8_t ipstream::readByte() {
  if (!take(1)) return 0;
  return static_cast<uint8_t>(buf_[pos_++]);
}

bool ipstream::readBytes(void* data, size_t size) {
  if (!take(size)) {
    // Short data is not delivered in part: the whole target is zeroed.
    std::memset(data, 0, size);
    return false;
  }
  if (size) std::memcpy(data, buf_.data() + pos_, size);
  pos_ += size;
  return true;
}

uint16_t ipstream::readWord16() {
  if (!take(2)) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(buf_.data() + pos_);
  pos_ += 2;
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ipstream::readWord32() {
  if (!take(4)) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(buf_.data() + pos_);
  pos_ += 4;
  // The bytes are widened before shifting, so the top one does not run into the sign bit of an
  // int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

double ipstream::readDouble() {
  if (!take(8)) return 0.0;
  uint64_t bits = 0;
  for (int k = 0; k < 8; ++k)
    bits |= static_cast<uint64_t>(static_cast<unsigned char>(buf_[pos_ + k])) << (8 * k);
  pos_ += 8;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string ipstream::readString(size_t maxLen) {
  size_t len = readByte();
  if (len == 0xFF) len = readWord32();
  // ok_ is tested because a failed length read gives 0, which would pass for an empty string.
  if (!ok_ || len > maxLen || !take(len)) {
    ok_ = false;
    return {};
  }
  std::string s = buf_.substr(pos_, len);
  pos_ += len;
  return s;
}

char* ipstream::freadString(char* buf, size_t maxLen) {
  if (!buf || maxLen == 0) {
    ok_ = false;
    return buf;
  }
  // maxLen is the size of the buffer, so one byte is kept for the zero. After a failed read the
  // buffer holds an empty string.
  const std::string s = readString(maxLen - 1);
  std::memcpy(buf, s.data(), s.size());
  buf[s.size()] = 0;
  return buf;
}

ifpstream::ifpstream(const std::string& path, size_t maxBytes) {
  // Stays false unless the whole file was read, so after any other outcome every read fails.
  ok_ = false;
  TWholeFile f = ReadWholeFile(path, maxBytes);
  switch (f.outcome) {
    case TWholeFile::Read:
      opened_ = true;
      buf_ = std::move(f.bytes);
      ok_ = true;
      break;
    case TWholeFile::TooLarge:
      opened_ = true;
      tooLarge_ = true;
      break;
    case TWholeFile::ReadFailed:
      opened_ = true;
      [[fallthrough]];
    default:
      error_ = NotReadReason(f);
  }
}
