// What a shell command writes to its standard output (for the tests that read
// a printed PDF back with the system's tools); empty when it cannot be run.
#pragma once
#include <cstdio>
#include <string>

namespace orvtest {

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

}  // namespace orvtest
