// What the program sets up in its own process before anything else.
#pragma once

// A write beyond the process's file-size limit fails (EFBIG, said by the
// save) instead of ending the program, and a few descriptors are kept in
// reserve for the box that tells the user of a failure.
void PrepareProcess();

// While one lives, the descriptors in reserve are let go: with every other
// descriptor taken (a failure of its own), the window system still needs some
// to draw a box. They are taken back afterwards as far as they can be.
class TReserveLetGo {
 public:
  TReserveLetGo();
  ~TReserveLetGo();
  TReserveLetGo(const TReserveLetGo&) = delete;
  TReserveLetGo& operator=(const TReserveLetGo&) = delete;
};
