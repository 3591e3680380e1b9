#include "classificator.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "modal.h"
#include "syserror.h"

namespace {

constexpr char EndOfText = 0x1A;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// atol of a field of at most 14 bytes. Keys and svalues are 32-bit numbers: a
// value beyond that range is held at its nearest end, so that every key read
// can be asked for again through the int of GetValue.
long ReadLong(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;  // 14 digits cannot overflow it
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10 + (s[i] - '0');
  if (negative) v = -v;
  return static_cast<long>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// Reads one field from pos up to the delimiter (consumed, not kept), keeping
// at most `limit` bytes of it. Returns false when the data ended first.
bool ReadField(std::string_view data, size_t& pos, char delimiter, size_t limit,
               std::string& field) {
  field.clear();
  while (pos < data.size()) {
    const char c = data[pos++];
    if (c == delimiter) return true;
    if (field.size() < limit) field.push_back(c);
  }
  return false;
}

std::string ReadFile(std::FILE* f) {
  std::string data;
  char chunk[8192];
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, f);
    data.append(chunk, n);
    if (n < sizeof chunk) break;  // end of file or a read failure
  }
  return data;
}

// Where the last entry ends: blanks and line breaks after it make no entry.
size_t EndOfEntries(std::string_view s) {
  size_t end = s.size();
  while (end > 0 && IsBlank(s[end - 1])) --end;
  return end;
}

}  // namespace

TClassificator::TClassificator(const char* fileName) {
  Keys.reserve(101);
  Texts.reserve(101);
  SValues.reserve(101);

  std::FILE* f = fileName ? std::fopen(fileName, "rb") : nullptr;
  int error = f ? 0 : fileName ? errno : ENOENT;
  struct stat st;
  if (f && ::fstat(::fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    f = nullptr;
    error = EISDIR;
  }
  if (!f) {
    const std::string text = std::string(fileName ? fileName : "") + "\r\n" + SystemErrorText(error);
    MessageBox(nullptr, text.c_str(),
               error == ENOENT ? "Не могу найти файл классификатора" : "Не могу открыть файл классификатора", MB_OK);
    return;
  }
  fileRead_ = true;
  const std::string content = ReadFile(f);
  std::fclose(f);

  std::string_view data = content;
  if (const size_t eof = data.find(EndOfText); eof != std::string_view::npos)
    data = data.substr(0, eof);

  std::string key, text, svalue;
  const size_t end = EndOfEntries(data);
  size_t pos = 0;
  while (pos < end) {
    ReadField(data, pos, '#', KeyLimit, key);
    ReadField(data, pos, '#', TextLimit, text);
    ReadField(data, pos, '\n', SValueLimit + 1, svalue);  // room for the CR
    if (!svalue.empty() && svalue.back() == '\r') svalue.pop_back();
    if (svalue.size() > SValueLimit) svalue.resize(SValueLimit);
    Keys.push_back(ReadLong(key));
    Texts.push_back(text);
    SValues.push_back(ReadLong(svalue));
  }
}

TClassificator::~TClassificator() = default;

int TClassificator::Find(int key) const {
  for (size_t i = 0; i < Keys.size(); ++i)
    if (Keys[i] == key) return static_cast<int>(i);
  return -1;
}

int TClassificator::GetValue(int key, char* out, int len) {
  const int i = Find(key);
  const std::string_view text = i >= 0 ? std::string_view(Texts[i]) : "Не найдено";
  if (out && len > 0) {
    const size_t n = std::min(text.size(), static_cast<size_t>(len - 1));
    text.copy(out, n);
    out[n] = '\0';
  }
  return i >= 0 ? key : -1;
}

int TClassificator::GetSValue(int key) {
  const int i = Find(key);
  return i >= 0 ? static_cast<int>(SValues[i]) : -1;
}

int TClassificator::GetFirstKey() {
  Cursor = 0;
  return Keys.empty() ? -1 : static_cast<int>(Keys[0]);
}

int TClassificator::GetNextKey() {
  if (Cursor < static_cast<int>(Keys.size())) ++Cursor;
  return Cursor < static_cast<int>(Keys.size()) ? static_cast<int>(Keys[Cursor]) : -1;
}
