/*
 * Writes and reads the fixed heads of stored items and windows, and splits an older text block
 * into separate numbers. A head is written as seven 16-bit words but read as six: the type word
 * comes first and must already have been consumed by the caller. A failed read leaves the head
 * unchanged.
 */
#include "records.h"

#include <cstdint>
#include <cstring>

#include "pstream.h"

namespace {

void WriteSeven(opstream& os, const int (&w)[7]) {
  // Only values from -32768 to 32767 survive the round trip; -1 is written as 0xFFFF and comes
  // back as -1.
  for (int v : w) os.writeWord16(static_cast<uint16_t>(v));
}

// Reads six words; nothing is handed out unless all six arrived.
bool ReadSix(ipstream& is, int (&w)[6]) {
  for (int& v : w) v = is.readShort();
  return is.good();
}

}  // namespace

void WriteItemHead(opstream& os, const TItemHead& h) {
  WriteSeven(os, {h.TypeId, h.X, h.Y, h.W, h.H, h.IsOpen, 0});
}

void WriteWindowHead(opstream& os, const TWindowHead& h) {
  WriteSeven(os, {h.TypeId, h.X, h.Y, h.W, h.H, h.Shown, h.State});
}

bool ReadItemHead(ipstream& is, TItemHead& h) {
  int w[6];
  if (!ReadSix(is, w)) return false;
  h.X = w[0];
  h.Y = w[1];
  h.W = w[2];
  h.H = w[3];
  h.IsOpen = w[4];  // the reserved word w[5] is skipped
  return true;
}

bool ReadWindowHead(ipstream& is, TWindowHead& h) {
  int w[6];
  if (!ReadSix(is, w)) return false;
  h.X = w[0];
  h.Y = w[1];
  h.W = w[2];
  h.H = w[3];
  h.Shown = w[4];
  h.State = w[5];
  return true;
}

bool ReadOldNumberBlock(ipstream& is, size_t length, size_t limit, std::vector<std::string>& out) {
  std::string block(length, '\0');
  if (!is.readBytes(block.data(), block.size())) return false;
  block.resize(std::strlen(block.c_str()));
  size_t pos = 0;
  while (pos < block.size()) {
    size_t end = block.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = block.size();
    // Empty pieces are skipped, so "12\r\n15" gives just "12" and "15".
    if (end > pos) {
      if (end - pos > limit) {
        is.setFail();
        return false;
      }
      out.push_back(block.substr(pos, end - pos));
    }
    pos = end + 1;
  }
  return true;
}
