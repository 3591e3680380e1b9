#include "records.h"

#include <cstdint>

#include "pstream.h"

namespace {

void WriteSeven(opstream& os, const int (&w)[7]) {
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
