// Texts in the fixed-size character fields of records and transfer buffers:
// a field holds at most its size less one byte, then a terminating zero, or
// is full to its end with no zero at all (read so by FieldText).
#pragma once
#include <cstddef>
#include <cstring>
#include <string>

// Copies text into a field of `size` bytes, cut to size - 1 bytes (a null
// text gives an empty field). The text may lie inside the field itself.
inline void CopyField(char* field, size_t size, const char* text) {
  if (size == 0) return;
  if (!text) text = "";
  size_t n = strnlen(text, size - 1);
  std::memmove(field, text, n);
  field[n] = 0;
}
inline void CopyField(char* field, size_t size, const std::string& text) { CopyField(field, size, text.c_str()); }
template <size_t N>
void CopyField(char (&field)[N], const char* text) {
  CopyField(field, N, text);
}
template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
  CopyField(field, N, text.c_str());
}

// The text of a field of `size` bytes: up to its first zero or its end.
inline std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}
