/*
 * Writes and reads the plan window's head followed by its offsets and scale; Read must keep to
 * Write's order.
 */
#include "planrecord.h"

#include "paintwnd.h"

void TPlanRecord::Write(opstream& os) {
  Head.TypeId = 12;
  WriteWindowHead(os, Head);
  TStoredPlanView{OffsetX, OffsetY, Scale}.Write(os);
}

void TPlanRecord::Read(ipstream& is, int version) {
  if (!ReadWindowHead(is, Head)) return;
  TStoredPlanView view;
  view.Read(is, version);
  // A dropped view leaves the offsets and scale as they were, but FitToBase is still set.
  if (!view.Dropped) {
    OffsetX = view.OffsetX;
    OffsetY = view.OffsetY;
    Scale = view.Scale;
  }
  FitToBase = view.ShowsWholeBase();
}
