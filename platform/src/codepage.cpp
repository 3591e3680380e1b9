#include "codepage.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cerrno>

namespace {

// Upper half of Windows-1251 below the Cyrillic letters (0x80..0xBF).
constexpr std::array<char16_t, 64> kHigh1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[i]; returns the code point and advances
// i past it, or returns -1 for a malformed sequence and advances past the
// whole of it: a lead byte with the continuation bytes that follow it (up to
// the number the lead announces), or one stray byte. Overlong forms (C0 80
// would smuggle a NUL into a text), surrogates and values above U+10FFFF are
// malformed.
long DecodeUtf8(std::string_view text, size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  int extra = 0;
  char32_t u = 0;
  char32_t least = 0;
  if (b0 < 0x80) { ++i; return b0; }
  if ((b0 & 0xE0) == 0xC0) { extra = 1; u = b0 & 0x1F; least = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; u = b0 & 0x0F; least = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { extra = 3; u = b0 & 0x07; least = 0x10000; }
  else { ++i; return -1; }
  ++i;
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size()) return -1;
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) return -1;
    u = (u << 6) | (b & 0x3F);
    ++i;
  }
  if (u < least || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return -1;
  return static_cast<long>(u);
}

// OEM 866 0xB0..0xDF are box-drawing and shade characters: the nearest plain
// character keeps tables in exchange files readable.
char PseudoGraphic(unsigned char c) {
  if (c <= 0xB2 || c == 0xDB || c == 0xDC || c == 0xDD || c == 0xDE || c == 0xDF) return '#';
  if (c == 0xB3 || c == 0xBA) return '|';
  if (c == 0xC4 || c == 0xCD) return '-';
  return '+';
}

}  // namespace

char32_t Cp1251ToUnicode(unsigned char c) {
  if (c < 0x80) return c;
  if (c >= 0xC0) return 0x0410 + (c - 0xC0);
  const char16_t u = kHigh1251[c - 0x80];
  return u ? u : 0xFFFD;
}

int UnicodeToCp1251(char32_t u) {
  if (u < 0x80) return static_cast<int>(u);
  if (u >= 0x0410 && u <= 0x044F) return static_cast<int>(0xC0 + (u - 0x0410));
  for (size_t k = 0; k < kHigh1251.size(); ++k)
    if (kHigh1251[k] == u && u != 0) return static_cast<int>(0x80 + k);
  return -1;
}

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1251(std::string_view text, char missing) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const long u = DecodeUtf8(text, i);
    const int c = u < 0 ? -1 : UnicodeToCp1251(static_cast<char32_t>(u));
    out += c < 0 ? missing : static_cast<char>(c);
  }
  return out;
}

namespace {
unsigned char Oem866To1251(unsigned char c) {
  if (c < 0x80) return c;
  if (c <= 0xAF) return static_cast<unsigned char>(0xC0 + (c - 0x80));  // А..Я, а..п
  if (c >= 0xE0 && c <= 0xEF) return static_cast<unsigned char>(0xF0 + (c - 0xE0));  // р..я
  switch (c) {
    case 0xF0: return 0xA8;  // Ё
    case 0xF1: return 0xB8;  // ё
    case 0xF2: return 0xAA;  // Є
    case 0xF3: return 0xBA;  // є
    case 0xF4: return 0xAF;  // Ї
    case 0xF5: return 0xBF;  // ї
    case 0xF6: return 0xA1;  // Ў
    case 0xF7: return 0xA2;  // ў
    case 0xF8: return 0xB0;  // °
    case 0xF9: return 0x95;  // bullet
    case 0xFA: return 0xB7;  // middle dot
    case 0xFB: return 'v';   // square root has no place in 1251
    case 0xFC: return 0xB9;  // №
    case 0xFD: return 0xA4;  // currency sign
    case 0xFE: return '#';   // black square
    case 0xFF: return 0xA0;  // no-break space
    default: return static_cast<unsigned char>(PseudoGraphic(c));
  }
}
}  // namespace

std::string_view FirstLine(std::string_view text) { return text.substr(0, text.find_first_of("\t\r\n")); }

size_t FirstControl(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) < 32 || text[i] == 127) return i;
  return std::string_view::npos;
}

size_t NewControl(std::string_view name, std::string_view held) {
  const size_t first = FirstControl(name);
  if (first == std::string_view::npos) return first;
  // Of each control character (127 counted as 32), how many `held` has.
  int count[33] = {};
  const auto slot = [](unsigned char c) { return c == 127 ? 32 : int(c); };
  for (unsigned char c : held)
    if (c < 32 || c == 127) ++count[slot(c)];
  for (size_t i = first; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if ((c < 32 || c == 127) && --count[slot(c)] < 0) return i;
  }
  return std::string_view::npos;
}

std::string NameProblem(std::string_view name, std::string_view held) {
  const size_t at = NewControl(name, held);
  if (at == std::string_view::npos) return std::string();
  // The name as far as it can be shown, and what stops it.
  const unsigned code = static_cast<unsigned char>(name[at]);
  const char* what = code == 9 ? "табуляция" : code == 10 || code == 13 ? "перевод строки" : "управляющий символ";
  return "Номер точки \"" + std::string(name.substr(0, FirstControl(name))) + "...\" не принят: в нём " + what +
         " (код " + std::to_string(code) + "). Номер точки пишется одной строкой видимых знаков.";
}

std::string Cp866ToCp1251(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Oem866To1251(static_cast<unsigned char>(c)));
  return out;
}

void OemToAnsi(const char* src, char* dst) {
  if (!src || !dst) return;
  for (;; ++src, ++dst) {
    *dst = static_cast<char>(Oem866To1251(static_cast<unsigned char>(*src)));
    if (*src == 0) break;
  }
}

std::string Cp1251ToTerminal(std::string_view text) {
  std::string codeset = "UTF-8";
  // The environment's locale, asked for without touching the process's own.
  if (locale_t env = ::newlocale(LC_CTYPE_MASK, "", locale_t(0))) {
    if (const char* name = ::nl_langinfo_l(CODESET, env)) codeset = name;
    ::freelocale(env);
  }
  if (codeset == "UTF-8" || codeset == "utf8" || codeset == "ANSI_X3.4-1968" || codeset.empty())
    return Cp1251ToUtf8(text);
  if (codeset == "CP1251") return std::string(text);
  iconv_t cd = ::iconv_open((codeset + "//TRANSLIT").c_str(), "CP1251");
  if (cd == iconv_t(-1)) return Cp1251ToUtf8(text);
  std::string in(text), out;
  char* from = in.data();
  size_t left = in.size();
  char buf[256];
  while (left > 0) {
    char* to = buf;
    size_t room = sizeof buf;
    const bool stopped = ::iconv(cd, &from, &left, &to, &room) == size_t(-1);
    const int error = errno;
    out.append(buf, size_t(to - buf));
    if (!stopped || error == E2BIG) continue;
    if (error != EILSEQ) break;
    // A character the set lacks even by a likeness.
    out += '?';
    ++from;
    --left;
  }
  ::iconv_close(cd);
  return out;
}
