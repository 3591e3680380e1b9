// The backup a save keeps of a file it replaces.
#pragma once
#include <string>

// The backup's name: the last four characters (the extension with its dot)
// replaced by ".old". A file that is its own backup (one opened from its
// ".old") keeps one under its name with ".old" appended, and so does a file
// without such an extension. A name too long for its folder is cut to fit as
// the temporary name of a save is (NameWithTail), and never back to the
// file's own name.
std::string BackupName(const std::string& path);
