#include "backupname.h"

#include "newfile.h"

std::string BackupName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t nameLen = path.size() - nameStart;
  const bool extension = nameLen > 4 && path[path.size() - 4] == '.';
  std::string backup = NameWithTail(extension ? path.substr(0, path.size() - 4) : path, ".old");
  if (backup == path) backup = NameWithTail(path, ".old");
  // Cut to fit, that name came back to the file's own: one character more
  // is cut.
  if (backup == path) backup = NameWithTail(path, ".old", 5);
  return backup;
}
