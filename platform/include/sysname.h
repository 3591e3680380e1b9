// The system the program runs on, as it names itself at run time.
#pragma once
#include <string>

struct TSystemName {
  std::string Name;     // "Linux"
  std::string Release;  // "6.8.0-45-generic"
  std::string Machine;  // "x86_64"
};

// Empty texts when the system does not say.
TSystemName RunningSystem();
