#include "backupname.h"

std::string BackupName(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t nameLen = path.size() - nameStart;
  std::string backup;
  if (nameLen > 4 && path[path.size() - 4] == '.')
    backup = path.substr(0, path.size() - 4) + ".old";
  else
    backup = path + ".old";
  if (backup == path) backup = path + ".old";
  return backup;
}
