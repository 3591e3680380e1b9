#include "planrecord.h"

void TPlanRecord::Write(opstream& os) {
  Head.TypeId = 12;
  WriteWindowHead(os, Head);
  os.writeDouble(OffsetX);
  os.writeDouble(OffsetY);
  os.writeDouble(Scale);
}

void TPlanRecord::Read(ipstream& is, int version) {
  if (!ReadWindowHead(is, Head)) return;
  if (version <= 10) {
    char older[14];
    is.readBytes(older, sizeof older);
    FitToBase = true;
    return;
  }
  OffsetX = is.readDouble();
  OffsetY = is.readDouble();
  Scale = is.readDouble();
  FitToBase = false;
}
