// Persistent binary streams of the work file and the other binary files.
//
// Layout: 16-bit and 32-bit words little-endian, doubles as their 8 IEEE bytes
// least significant first, bytes as they are, and texts length-prefixed: one
// byte of length for a text shorter than 255 bytes, else the byte 0xFF and a
// 32-bit length; the bytes of the text follow without a terminating zero.
//
// A reader never reads out of bounds: reading past the end, or a text longer
// than the reader allows, puts the stream into the failed state, and from then
// on every read gives zeros and empty texts. Readers check `good()`.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class opstream {
 public:
  opstream() = default;
  virtual ~opstream() = default;
  opstream(const opstream&) = delete;
  opstream& operator=(const opstream&) = delete;

  void writeByte(uint8_t value);
  void writeBytes(const void* data, size_t size);
  void writeWord16(uint16_t value);
  void writeWord32(uint32_t value);
  void writeDouble(double value);
  // A null text is written as the empty text.
  void fwriteString(const char* text);
  void writeString(std::string_view text);

  const std::string& data() const { return buf_; }
  size_t size() const { return buf_.size(); }
  bool good() const { return ok_; }
  // A record that cannot be written whole fails the stream; a failed file
  // stream writes nothing when it is closed.
  void setFail() { ok_ = false; }

 protected:
  std::string buf_;
  bool ok_ = true;
};

// Writes to a file. Nothing reaches the disk until `close`, which writes the
// whole stream, flushes it to the device and reports whether all of it landed.
class ofpstream : public opstream {
 public:
  explicit ofpstream(std::string path);
  ~ofpstream() override;
  bool close();
  // The reason of the last failure in the system's code page (empty when none).
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
  bool closed_ = false;
};

class ipstream {
 public:
  ipstream() = default;
  explicit ipstream(std::string data) : buf_(std::move(data)) {}
  virtual ~ipstream() = default;
  ipstream(const ipstream&) = delete;
  ipstream& operator=(const ipstream&) = delete;

  uint8_t readByte();
  bool readBytes(void* data, size_t size);
  uint16_t readWord16();
  int16_t readShort() { return static_cast<int16_t>(readWord16()); }
  uint32_t readWord32();
  int32_t readLong() { return static_cast<int32_t>(readWord32()); }
  double readDouble();
  // Reads a text into buf, which holds maxLen bytes: at most maxLen - 1 bytes
  // and a terminating zero. A longer text fails the stream (buf gets "").
  char* freadString(char* buf, size_t maxLen);
  // The same for a text of at most maxLen bytes.
  std::string readString(size_t maxLen);

  bool good() const { return ok_; }
  bool eof() const { return pos_ >= buf_.size(); }
  size_t tell() const { return pos_; }
  size_t remaining() const { return ok_ ? buf_.size() - pos_ : 0; }
  size_t size() const { return buf_.size(); }
  // A reader that finds a value out of its bounds fails the stream itself.
  void setFail() { ok_ = false; }

 protected:
  bool take(size_t n);  // true when n more bytes are there; else fails
  std::string buf_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Reads a whole file. Only a regular file is read: the file is opened without
// blocking (a FIFO or a device never holds the program up) and a directory, a
// FIFO, a device or a socket counts as a file that cannot be opened. A file
// above `maxBytes` is not read at all (tooLarge), so memory stays near what a
// file of the kind may hold. Either way the stream is failed.
class ifpstream : public ipstream {
 public:
  static constexpr size_t DefaultMaxBytes = size_t(64) << 20;
  explicit ifpstream(const std::string& path, size_t maxBytes = DefaultMaxBytes);
  // The file was opened and is a regular file (it may still be too large).
  bool opened() const { return opened_; }
  bool tooLarge() const { return tooLarge_; }
  const std::string& error() const { return error_; }

 private:
  bool opened_ = false;
  bool tooLarge_ = false;
  std::string error_;
};
