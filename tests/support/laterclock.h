// The program's clock read, for the life of the object, an hour after every
// file of now was last changed: nothing a writer finds beside its file may
// then go for its age.
#pragma once
#include <ctime>

#include "tdate.h"

namespace orvtest {

class LaterClock {
 public:
  LaterClock() {
    SetClockForTests([] { return std::time(nullptr) + 60 * 60; });
  }
  ~LaterClock() { SetClockForTests(nullptr); }
  LaterClock(const LaterClock&) = delete;
  LaterClock& operator=(const LaterClock&) = delete;
};

}  // namespace orvtest
