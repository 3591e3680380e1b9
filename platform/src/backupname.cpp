#include "backupname.h"

#include <cstdint>
#include <cstdio>

#include "newfile.h"

namespace {

// "~" and eight hex digits that stand for the whole of `name`, the same on
// every save.
std::string MarkOf(const std::string& name) {
  uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  char text[16];
  std::snprintf(text, sizeof text, "~%08x", static_cast<unsigned>(hash));
  return text;
}

}  // namespace

std::string BackupName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t nameLen = path.size() - nameStart;
  const bool extension = nameLen > 4 && path[path.size() - 4] == '.';
  std::string base = extension ? path.substr(0, path.size() - 4) : path;
  if (base + ".old" == path) base = path;
  const size_t max = LongestName(path);
  if (base.size() - nameStart + 4 <= max || nameLen > max) return base + ".old";
  // Too long for its folder: the name is cut, and a mark of the whole name
  // keeps backups of names that differ apart. Room is left for the names the
  // backup's own new files take, so that they are never cut.
  const std::string tail = MarkOf(path.substr(nameStart)) + ".old";
  const size_t longest = max > NewFileTail ? max - NewFileTail : max;
  const size_t cut = base.size() - nameStart + tail.size() > longest ? base.size() - nameStart + tail.size() - longest : 0;
  return NameWithTail(base, tail, cut);
}
