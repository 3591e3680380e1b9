// What the reader and the writer of the ФОД files share.
#include <cstring>

#include "fod.h"

// Sums the bytes from the first "[" to the "]" that closes it, both included, as 16-bit words with
// the low byte first. "[A]" gives 91 + 65 * 256 + 93 = 16824. Text without "[" gives 0.
unsigned FodChecksum(std::string_view bytes) {
  size_t start = bytes.find('[');
  if (start == std::string_view::npos) return 0;
  unsigned sum = 0;
  int depth = 0;
  bool low = true;
  for (size_t i = start; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    sum = (sum + (low ? c : c * 256u)) & 0xFFFFu;
    low = !low;
    if (c == '[') ++depth;
    else if (c == ']' && --depth == 0) break;
  }
  return sum;
}

// Replaces byte for byte, so the length stays the same. An "A" changes only together with an "M"
// after it.
std::string LatinToCyr(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == 'H') out[i] = '\xCD';
    else if (out[i] == 'A' && i + 1 < out.size() && out[i + 1] == 'M') {
      out[i] = '\xC0';
      out[i + 1] = '\xCC';
      ++i;
    }
  }
  return out;
}

// dst needs room for the length of src and the closing zero.
int strcpy_LatinToCyr(char* dst, const char* src) {
  std::string out = LatinToCyr(src);
  std::memcpy(dst, out.c_str(), out.size() + 1);
  return 1;
}

// A quote inside is doubled: a"b becomes "a""b".
std::string FodQuoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

std::string FodBareValue(std::string_view text) {
  if (text.empty() || text.find_first_of(" \t\r\n\"") != std::string_view::npos) return FodQuoted(text);
  return std::string(text);
}

namespace {
// The angle unit of each code 1..5 of the files.
constexpr int UnitOfCode[] = {0, 5, 4, 3, 1, 2};
}  // namespace

int FodAngleCode(int angleUnit) {
  for (int code = 1; code <= 5; ++code)
    if (UnitOfCode[code] == angleUnit) return code;
  return 0;
}

int AngleUnitOfFodCode(int code) { return code >= 1 && code <= 5 ? UnitOfCode[code] : 0; }

std::string OfferedName(const std::string& workFile, const char* extension) {
  size_t slash = workFile.find_last_of('/');
  size_t dot = workFile.find_last_of('.');
  // A dot before the last slash belongs to a folder: "a.b/work" keeps its whole name.
  std::string base = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? workFile
                                                                                              : workFile.substr(0, dot);
  return base + extension;
}

std::string FodPartnerName(const std::string& path) { return OfferedName(path, ".fo3"); }
