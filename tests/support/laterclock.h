// The program's clock read, for the life of the object, as long after every
// file of now was last changed as a clean-up waits before it takes what a
// writer left (newfile.h): what killed writers left is then theirs no more.
#pragma once
#include <ctime>

#include "newfile.h"
#include "tdate.h"

namespace orvtest {

class LaterClock {
 public:
  LaterClock() {
    SetClockForTests([] { return std::time(nullptr) + LeftFileQuietSeconds + 5; });
  }
  ~LaterClock() { SetClockForTests(nullptr); }
  LaterClock(const LaterClock&) = delete;
  LaterClock& operator=(const LaterClock&) = delete;
};

}  // namespace orvtest
