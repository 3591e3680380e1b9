// The last five works created or opened, kept in the section "files" of the
// INI file (file0 the newest) and offered at the end of the File menu.
#pragma once
#include <functional>
#include <string>

inline constexpr int RecentFileCount = 5;
// The menu command of each entry, by its index.
inline constexpr int RecentFileCommands[RecentFileCount] = {176, 180, 179, 178, 177};
// The index of an entry command, or -1.
int RecentFileIndex(int command);

class TRecentFiles {
 public:
  // Reads file0 to file4 (each a whole path, "" when missing).
  void Load();
  // A path already in the list changes nothing; otherwise it becomes entry 0
  // (whole, never cut), the others move down, the oldest is dropped, and the
  // five entries are written at once. False when the INI file could not be written.
  bool Add(const char* path);
  const std::string& operator[](int index) const { return files_[index]; }

 private:
  std::string files_[RecentFileCount];
};

// What the client's menu does for a refresh: put the separator once and the
// five entries at the end of the File popup with these texts.
using TRecentMenuSetter = std::function<void(int command, const std::string& text)>;
// Loads the list and hands each entry's command and text to `set`, in index order.
void RefreshRecentMenu(TRecentFiles& files, const TRecentMenuSetter& set);
