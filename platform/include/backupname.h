// The backup a save keeps of a file it replaces.
#pragma once
#include <string>

// The backup's name: the last four characters (the extension with its dot)
// replaced by ".old". A file that is its own backup (one opened from its
// ".old") keeps one under its name with ".old" appended, and so does a file
// without such an extension. A name too long for its folder is cut at a whole
// character and ends in "~", eight hex digits that stand for the file's whole
// name, and ".old": files whose names differ keep backups of their own, and
// the names of the backup's new files (newfile.h) fit beside it uncut.
std::string BackupName(const std::string& path);
