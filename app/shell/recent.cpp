/*
 * Keeps the recent-files list: paths live under "file0", "file1" and so on in the "files" section
 * of the settings file, newest at index 0.
 */
#include "recent.h"

#include <cstdio>
#include <vector>

#include "config.h"
#include "profile.h"

int RecentFileIndex(int command) {
  for (int i = 0; i < RecentFileCount; ++i)
    if (RecentFileCommands[i] == command) return i;
  return -1;
}

namespace {
std::string KeyOf(int index) { return "file" + std::to_string(index); }
}  // namespace

void TRecentFiles::Load() {
  for (int i = 0; i < RecentFileCount; ++i) {
    // A path is kept whole, however long.
    std::vector<char> buf(size_t(1) << 16);
    GetPrivateProfileString("files", KeyOf(i).c_str(), "", buf.data(), int(buf.size()), IniFileName);
    files_[i] = buf.data();
  }
}

// A path already listed returns true at once and keeps its place; otherwise the others shift down
// and the last drops out.
bool TRecentFiles::Add(const char* path) {
  std::string entry = path ? path : "";
  for (const std::string& f : files_)
    if (f == entry) return true;
  for (int i = RecentFileCount - 1; i > 0; --i) files_[i] = files_[i - 1];
  files_[0] = entry;
  bool ok = true;
  // The write stands before `&& ok`, so one failure doesn't skip the remaining keys.
  for (int i = 0; i < RecentFileCount; ++i)
    ok = WritePrivateProfileString("files", KeyOf(i).c_str(), files_[i].c_str(), IniFileName) && ok;
  return ok;
}

void RefreshRecentMenu(TRecentFiles& files, const TRecentMenuSetter& set) {
  files.Load();
  for (int i = 0; i < RecentFileCount; ++i) set(RecentFileCommands[i], files[i]);
}
