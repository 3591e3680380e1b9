/*
 * Reads and changes settings kept in small text files as section headers followed by key=value
 * lines. A lookup turns the file name into a path, loads and splits the whole file afresh and
 * searches its lines; nothing is cached between calls. A write does the same under writeMutex,
 * edits the lines in memory and hands the joined text to SaveFile, so comments and untouched lines
 * keep their places. Readers do not take writeMutex: the new text is renamed over the old file, so
 * they open one or the other. The folder for bare file names is kept apart, under dirMutex.
 */
#include "profile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "newfile.h"
#include "wholefile.h"

namespace {

// Guards dirOverride, which is empty while the folder is to be taken from the environment.
std::mutex dirMutex;
std::string dirOverride;

// One read-modify-write at a time inside the program, so that two writers do
// not lose each other's keys.
std::mutex writeMutex;

// A settings file is a few kilobytes; anything above a megabyte is not one.
constexpr off_t kMaxProfileBytes = off_t(1) << 20;

// '\n' is left out because SplitLines has already cut the text at it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Upper case of a Windows-1251 letter: Latin a-z, Cyrillic а-я and ё.
unsigned char Fold(unsigned char c) {
  // Bytes outside these three cases compare exactly. For example, 0xE0 folds to 0xC0, the capital
  // 32 places below it.
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0) return static_cast<unsigned char>(c - 32);
  if (c == 0xB8) return 0xA8;
  return c;
}

bool SameName(std::string_view a, std::string_view b) {
  // Folding maps one byte to one byte, so names of different length can't match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// "[name]" (a missing ']' takes the rest of the line).
bool SectionLine(std::string_view line, std::string_view& name) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return false;
  t.remove_prefix(1);
  // Without a ']' the position is npos and substr takes the whole rest. Text after the ']' is
  // ignored: "[ main ] x" names the section "main".
  const size_t close = t.find(']');
  name = Trim(t.substr(0, close));
  return true;
}

// "key=value"; comments, section lines and lines without '=' are none.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return false;
  // Only the first '=' divides the line, so "a=b=c" has the key "a" and the value "b=c". Both
  // results are views into the line and live no longer than it does.
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return !key.empty();
}

// Strips one pair of matching quotes. The value was trimmed before this, so quotes are what lets
// it keep blanks at its ends.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

using Lines = std::vector<std::string>;

Lines SplitLines(const std::string& text) {
  Lines lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Lines from a CRLF file lose the '\r' here and JoinLines ends each line with '\n' alone, so a
    // saved file has plain LF endings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // Text ending in '\n' stops the loop here without adding an empty last line; a last line
    // without '\n' is still kept.
    start = end + 1;
  }
  return lines;
}

std::string JoinLines(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

std::optional<size_t> FindSection(const Lines& lines, std::string_view name) {
  std::string_view found;
  for (size_t i = 0; i < lines.size(); ++i)
    if (SectionLine(lines[i], found) && SameName(found, name)) return i;
  return std::nullopt;
}

// The line after the last line of the section whose header is at `header`.
size_t SectionEnd(const Lines& lines, size_t header) {
  std::string_view name;
  size_t i = header + 1;
  while (i < lines.size() && !SectionLine(lines[i], name)) ++i;
  return i;
}

// Missing and Refused must stay apart: a write starts a new file on Missing, but on Refused it has
// to leave the existing one alone.
enum class Load { Missing, Loaded, Refused };

struct Loaded {
  Load state = Load::Missing;
  std::string text;
  mode_t mode = 0600;
};

// Reads the whole file. A file of another user, one that is not a plain file
// or is too large, and one that cannot be read are Refused.
Loaded LoadFile(const std::string& path) {
  Loaded result;
  TWholeFile f = ReadWholeFile(path, static_cast<size_t>(kMaxProfileBytes),
                               [](const struct stat& st) { return st.st_uid == ::geteuid(); });
  switch (f.outcome) {
    case TWholeFile::Read:
      result.state = Load::Loaded;
      result.text = std::move(f.bytes);
      // The permission bits are carried along so that SaveFile can give them to the replacement; a
      // file that did not exist gets the default 0600.
      result.mode = f.st.st_mode & 07777;
      break;
    case TWholeFile::NotOpened:
      // ENOTDIR means that a part of the path is not a folder, so there is no such file either.
      result.state = (f.error == ENOENT || f.error == ENOTDIR) ? Load::Missing : Load::Refused;
      break;
    default:
      result.state = Load::Refused;
  }
  return result;
}

std::optional<Lines> ReadLines(const char* file) {
  if (!file || !*file) return std::nullopt;
  Loaded loaded = LoadFile(ProfilePath(file));
  if (loaded.state != Load::Loaded) return std::nullopt;
  return SplitLines(loaded.text);
}

std::optional<std::string> FindValue(const char* section, const char* key, const char* file) {
  const std::optional<Lines> lines = ReadLines(file);
  if (!lines) return std::nullopt;
  const std::optional<size_t> header = FindSection(*lines, Trim(section));
  if (!header) return std::nullopt;
  const size_t end = SectionEnd(*lines, *header);
  const std::string_view wanted = Trim(key);
  std::string_view k, v;
  // The first matching key in the first section of that name wins; later duplicates are not looked
  // at.
  for (size_t i = *header + 1; i < end; ++i)
    if (KeyLine((*lines)[i], k, v) && SameName(k, wanted)) return std::string(Unquote(v));
  return std::nullopt;
}

// Adds the name unless an equal one, ignoring case, is already there, so the first spelling is the
// one listed. The views in `seen` point into the caller's lines, which must stay unchanged
// meanwhile.
void AddName(std::string& list, std::vector<std::string_view>& seen, std::string_view name) {
  for (std::string_view s : seen)
    if (SameName(s, name)) return;
  seen.push_back(name);
  list.append(name);
  list.push_back('\0');
}

// Names each followed by a zero, without the closing extra zero.
std::string ListNames(const Lines& lines, const char* section) {
  std::string list;
  std::vector<std::string_view> seen;
  std::string_view name, value;
  // No section asks for the names of the sections, otherwise the keys of the given one are listed.
  if (!section) {
    for (const std::string& line : lines)
      if (SectionLine(line, name)) AddName(list, seen, name);
    return list;
  }
  const std::optional<size_t> header = FindSection(lines, Trim(section));
  if (!header) return list;
  const size_t end = SectionEnd(lines, *header);
  for (size_t i = *header + 1; i < end; ++i)
    if (KeyLine(lines[i], name, value)) AddName(list, seen, name);
  return list;
}

// Copies the list with its closing extra zero and returns the length without that zero. A list
// that does not fit is cut to end in two zeros: "ab", "cd" take 6 bytes, so a buffer of 4 gets
// "ab" and two zeros, and the result is 2. The caller guarantees a size of at least 1.
int CopyList(const std::string& list, char* buf, int size) {
  const size_t room = static_cast<size_t>(size);
  if (list.size() + 1 <= room) {
    std::memcpy(buf, list.data(), list.size());
    buf[list.size()] = '\0';
    // An empty list has no name whose zero could come first, so the second zero is added by hand.
    if (list.empty() && room >= 2) buf[1] = '\0';
    return static_cast<int>(list.size());
  }
  if (room < 2) {
    buf[0] = '\0';
    return 0;
  }
  std::memcpy(buf, list.data(), room - 2);
  buf[room - 2] = '\0';
  buf[room - 1] = '\0';
  return size - 2;
}

bool MakeDirectories(const std::string& dir) {
  if (dir.empty()) return true;
  // Starting at 1 skips a leading '/', which would give an empty first part. "/a/b" makes "/a",
  // then "/a/b".
  for (size_t pos = 1;; ++pos) {
    pos = dir.find('/', pos);
    const std::string part = dir.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (pos == std::string::npos) break;
  }
  struct stat st {};
  // EEXIST is also what mkdir reports for a plain file of that name, so the result is checked to
  // be a folder.
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes the text to a new file beside `path` made with `mode` and renames it
// over the old file (newfile.h); a symbolic link is followed, so the file it
// names is replaced.
bool SaveFile(std::string path, const std::string& text, mode_t mode) {
  struct stat lst {};
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
  // The new file is made beside the old one, so the folder has to exist first.
  if (!MakeDirectories(dir)) return false;
  TNewFile file(path, static_cast<unsigned>(mode));
  return file.Write(text) && file.Finish() && file.PutInPlace(path);
}

bool HasAny(std::string_view s, const char* chars) { return s.find_first_of(chars) != std::string_view::npos; }

// Applies one write to the lines; false when nothing changed.
bool Apply(Lines& lines, std::string_view section, const char* key, const char* value) {
  if (!key) {
    bool changed = false;
    // Each erase shifts the lines, so the search starts over until no section of this name is
    // left, duplicates included.
    while (const std::optional<size_t> header = FindSection(lines, section)) {
      const size_t end = SectionEnd(lines, *header);
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*header), lines.begin() + static_cast<std::ptrdiff_t>(end));
      changed = true;
    }
    return changed;
  }
  const std::string_view name = Trim(key);
  const std::optional<size_t> header = FindSection(lines, section);
  if (!header) {
    // Deleting a key from a section that does not exist changes nothing, so no empty header is
    // added.
    if (!value) return false;
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(std::string(name) + "=" + value);
    return true;
  }
  size_t end = SectionEnd(lines, *header);
  std::string_view k, v;
  bool changed = false;
  for (size_t i = *header + 1; i < end;) {
    if (KeyLine(lines[i], k, v) && SameName(k, name)) {
      if (value) {
        // Replaces the first match, the one FindValue reads, and takes the caller's spelling of
        // the key.
        lines[i] = std::string(name) + "=" + value;
        return true;
      }
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      // The next line has moved into place i, so i stays and the end moves up by one. Going on to
      // the end removes duplicates too; otherwise the next one would come to light as the value.
      --end;
      changed = true;
    } else {
      ++i;
    }
  }
  if (!value) return changed;
  // After the section's last line that is not blank, so that a blank line
  // before the next section stays where it is.
  size_t at = end;
  while (at > *header + 1 && Trim(lines[at - 1]).empty()) --at;
  // For "[a]", "x=1" and a blank line, `at` goes from 3 to 2 and the new key lands right after
  // "x=1".
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::string(name) + "=" + value);
  return true;
}

}  // namespace

int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf, int size,
                            const char* file) {
  // `size` counts the closing zero, so a buffer of 1 can hold only an empty string.
  if (!buf || size < 1) return 0;
  if (!section || !key) {
    const std::optional<Lines> lines = ReadLines(file);
    return CopyList(lines ? ListNames(*lines, section) : std::string(), buf, size);
  }
  const std::optional<std::string> found = FindValue(section, key, file);
  // The default stands in only when the key is not found; a key with an empty value gives an empty
  // string.
  const std::string_view text = found ? std::string_view(*found) : std::string_view(def ? def : "");
  const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return static_cast<int>(n);
}

// Reads an optional sign and the digits up to the first other character: "12abc" gives 12. A found
// value without digits gives 0, not `def`.
int GetPrivateProfileInt(const char* section, const char* key, int def, const char* file) {
  if (!section || !key) return def;
  const std::optional<std::string> found = FindValue(section, key, file);
  if (!found) return def;
  std::string_view s = *found;
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  long long n = 0;
  // One more than INT_MAX, so that the negated limit is exactly INT_MIN. Capping n at every digit
  // also keeps n * 10 within long long however many digits follow.
  const long long limit = static_cast<long long>(INT_MAX) + 1;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    n = std::min(limit, n * 10 + (c - '0'));
  }
  if (negative) return static_cast<int>(-n);
  return static_cast<int>(std::min<long long>(n, INT_MAX));
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
  if (!section || !file || !*file) return false;
  const std::string_view sec = Trim(section);
  // A ']' would end the name early when the header is read back, and a line break would split it.
  if (sec.empty() || HasAny(sec, "\r\n]")) return false;
  if (key) {
    const std::string_view k = Trim(key);
    // Such a key would be read back as another key, a comment or a section header.
    if (k.empty() || HasAny(k, "\r\n=") || k.front() == ';' || k.front() == '[') return false;
  }
  if (value && HasAny(value, "\r\n")) return false;

  // Worked out before writeMutex is taken, so that it and dirMutex are not held together.
  const std::string path = ProfilePath(file);
  const std::lock_guard<std::mutex> lock(writeMutex);
  Loaded loaded = LoadFile(path);
  // Going on with empty lines here would replace a file that could not be read by one holding just
  // the new key.
  if (loaded.state == Load::Refused) return false;
  Lines lines = SplitLines(loaded.text);
  if (!Apply(lines, sec, key, value)) return true;  // nothing to delete
  return SaveFile(path, JoinLines(lines), loaded.mode);
}

// The result ends in '/', so ProfilePath can append a name directly. The order is the override, an
// absolute XDG_CONFIG_HOME, HOME, the user's home from the password database, and at last the
// current folder.
std::string ProfileDirectory() {
  {
    const std::lock_guard<std::mutex> lock(dirMutex);
    if (!dirOverride.empty()) return dirOverride;
  }
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home && *home) {
      base = home;
    } else {
      struct passwd pw {};
      struct passwd* found = nullptr;
      char scratch[4096];
      if (::getpwuid_r(::geteuid(), &pw, scratch, sizeof scratch, &found) == 0 && found && found->pw_dir)
        base = found->pw_dir;
      else
        base = ".";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // For a base of "/" the slash is already there, giving "/.config" and not "//.config".
    base += base == "/" ? ".config" : "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + (base == "/" ? "orvena/" : "/orvena/");
}

// An empty `dir` drops the override and brings back the folder from the environment.
void SetProfileDirectory(const std::string& dir) {
  const std::lock_guard<std::mutex> lock(dirMutex);
  dirOverride = dir;
  if (!dirOverride.empty() && dirOverride.back() != '/') dirOverride += '/';
}

std::string ProfilePath(const char* file) {
  if (!file) return std::string();
  // A name with a '/' is taken as a path as it stands; only a bare name goes into the settings
  // folder.
  if (std::strchr(file, '/')) return file;
  return ProfileDirectory() + file;
}
