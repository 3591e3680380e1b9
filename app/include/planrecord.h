// The plan's view as the work file keeps it: the window head of the plan,
// the offsets of the view from the north-west corner of the base's extent and
// its scale in metres per pixel. The work keeps the record it read and writes
// it back unchanged, until the plan has a window of its own.
#pragma once
#include "records.h"
#include "saveable.h"

class TPlanRecord : public TSaveable {
 public:
  // The head (type 12) and the three doubles.
  void Write(opstream& stream) override;
  // After the type word. Files of version 10 and below hold an older view
  // of 14 bytes, which is dropped: the plan is then fitted to the base, as
  // it is for the view a plan starts with (TStoredPlanView).
  void Read(ipstream& stream, int version) override;

  TWindowHead Head{12, 0, 300, 720, 300, 1, fsNormal};
  double OffsetX = 0;
  double OffsetY = 0;
  double Scale = 1.0;
  // The view of an older file, none chosen or one no transform can use:
  // fit the whole base when the plan is shown.
  bool FitToBase = false;
};
