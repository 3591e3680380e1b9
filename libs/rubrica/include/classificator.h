// A classifier: a coded dictionary of one attribute (land use, document kind,
// material, mark kind...), read whole from its text file when constructed.
//
// File: Windows-1251 bytes, one entry a line, three fields separated by "#":
//   key#text#svalue
// The key and the text end at the next "#" wherever it stands (a line break
// before it belongs to the field); the svalue ends at the line break. Key and
// svalue are read like atol: leading blanks, an optional sign, the digits that
// follow, 0 when there are none. Bytes are kept as they are, except that a CR
// before the LF ending a line is not part of the svalue.
//
// How the reader settles what the file format leaves open:
// - A field longer than its limit (key and svalue 14 bytes, text 254) is cut
//   to the limit and the rest of the field is skipped up to its delimiter.
// - What is left after the last entry, when it holds nothing but blanks and
//   line breaks, is no entry: a file ending with one or more line breaks has
//   exactly as many entries as lines with text. A last line without a line
//   break is an entry like any other; so is a last line without "#" that has
//   something in it (an empty text and svalue 0 then).
// - A key or svalue beyond the 32-bit range is held at its nearest end.
// - A Ctrl+Z byte (0x1A) ends the file, as the DOS editors meant it.
// - A read failure part way keeps the entries read before it.
#pragma once
#include <string>
#include <vector>

class TClassificator {
 public:
  // Reads the whole file. A file that cannot be opened gives a message box
  // (the file name and, on a line of its own, the system's reason as text;
  // "Не могу найти файл классификатора" as caption for a file that is not
  // there, "Не могу открыть файл классификатора" for one that is; OK) and an
  // empty classifier.
  explicit TClassificator(const char* fileName);
  ~TClassificator();
  TClassificator(const TClassificator&) = delete;
  TClassificator& operator=(const TClassificator&) = delete;

  // Copies the text of the first entry with this key into out (at most
  // len - 1 bytes and a zero; nothing when len <= 0) and returns the key; for
  // a key not present copies "Не найдено" the same way and returns -1.
  int GetValue(int key, char* out, int len);
  // The svalue of the first entry with this key, or -1.
  int GetSValue(int key);
  // Restarts the walk: the first key in file order, or -1 when empty.
  int GetFirstKey();
  // The key after the one last returned, or -1 after the last (and on every
  // call after that until GetFirstKey).
  int GetNextKey();

  // Whether the file was opened (its box was shown when it was not).
  bool FileRead() const { return fileRead_; }

  // Limits of the fields, in bytes.
  static constexpr int KeyLimit = 14;
  static constexpr int TextLimit = 254;
  static constexpr int SValueLimit = 14;

 private:
  int Find(int key) const;

  std::vector<long> Keys;
  std::vector<std::string> Texts;
  std::vector<long> SValues;
  int Cursor = 0;
  bool fileRead_ = false;
};
