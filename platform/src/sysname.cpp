/*
 * Wraps uname, returning a default TSystemName when the call fails.
 */
#include "sysname.h"

#include <sys/utsname.h>

TSystemName RunningSystem() {
  utsname u{};
  if (uname(&u) != 0) return {};
  return {u.sysname, u.release, u.machine};
}
