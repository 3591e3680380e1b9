// Private-profile (INI) files: texts and integers by section and key.
//
// The file is text in Windows-1251, taken byte for byte: lines "[section]" and
// "key=value"; CR LF or LF ends a line on reading, LF on writing. Section and
// key names match without regard to case (Latin and Cyrillic letters) and
// without their surrounding blanks. A line beginning with ';' is a comment.
// Comments and lines of no known form survive a rewrite, and a rewrite keeps
// the order of the sections and keys already there. When a section occurs
// twice, its first occurrence is the one read and written.
//
// Nothing is cached: every call reads the file as it is now. A write goes to a
// temporary file beside the old one, which is then renamed over it, so a
// failed write never leaves half a file. A file that belongs to another user,
// is not a plain file or is above 1 MB is never read (it counts as missing)
// nor written.
// Nothing here depends on the user's locale.
#pragma once
#include <string>

// Reads a text; returns its length. A missing file, section or key gives def
// (a null def is ""). The result is cut to size-1 bytes and terminated; a null
// buf or a size below 1 gives 0. Blanks around the value are trimmed, and a
// value in matching double or single quotes loses them.
// A null key lists the key names of the section, a null section the section
// names: each name terminated, the list ended by an extra zero; the result
// counts the bytes before that extra zero. A list cut short ends in two zeros
// and gives size-2.
int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf, int size,
                            const char* file);

// Reads an integer as the C library's atoi reads it (leading blanks, an
// optional sign, the digits up to the first other character; no digits give
// 0), held within the range of int. A missing file, section or key gives def.
int GetPrivateProfileInt(const char* section, const char* key, int def, const char* file);

// Writes key=value into the section, creating the file, its directory and the
// section as needed; a new key goes to the end of its section, a new section
// to the end of the file. A null value deletes the key, a null key deletes the
// whole section (with the comments inside it). Returns false, leaving the old
// file as it was, when the file cannot be read or written, belongs to another
// user, or when a name or value would break the file's lines (a line break in
// any of them, ']' in a section name, '=' in a key name, an empty name).
bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);

// The directory of files named without one, ending with '/':
// $XDG_CONFIG_HOME/orvena/ when that variable holds an absolute path, else
// ~/.config/orvena/.
std::string ProfileDirectory();
// Puts the directory elsewhere (tests, and the program's own override); an
// empty text restores the default.
void SetProfileDirectory(const std::string& dir);
// The path of a profile file: a bare name lies in ProfileDirectory(); a name
// with a '/' is taken as it is. A null name gives "".
std::string ProfilePath(const char* file);
