// The system's reason for a failed file operation, as the program's messages
// show it.
#pragma once
#include <string>

// The reason of the errno value `error` in the system's code page: the
// program's own Russian words for what a user meets (no room on the disk, a
// read-only file system, no permission, no such file or folder, a name too
// long, a folder where a file is wanted, a part of the path that is no
// folder, a loop of links, an invalid name, too many open files, a file
// beyond the limit of the process's file size, or without such a limit too
// large for the disk), the system's own text for any other.
std::string SystemErrorText(int error);
