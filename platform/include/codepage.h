// Code pages: the system's texts are Windows-1251 bytes; Unicode is met only
// at the window layer and in tests, and exchange files may come in OEM 866.
#pragma once
#include <string>
#include <string_view>

// Windows-1251 bytes to UTF-8.
std::string Cp1251ToUtf8(std::string_view text);
// Windows-1251 bytes as the process's terminal shows them: in the character
// set that the locale of the environment (LC_ALL, LC_CTYPE, LANG) names, UTF-8
// where it names plain ASCII (the C locale); a character the set lacks
// becomes '?'.
std::string Cp1251ToTerminal(std::string_view text);
// UTF-8 to Windows-1251; a character the code page lacks becomes `missing`,
// and so does each malformed sequence (a lead byte cut short with the
// continuation bytes it has, a stray byte, an overlong form, a surrogate).
std::string Utf8ToCp1251(std::string_view text, char missing = '?');
// One Unicode code point of a Windows-1251 byte, and back (-1: not in 1251).
char32_t Cp1251ToUnicode(unsigned char c);
int UnicodeToCp1251(char32_t u);

// One line of a text, as a paste into a field or a cell takes it: the text
// up to its first tab or line break.
std::string_view FirstLine(std::string_view text);
// Where a text holds its first control character (a byte below 32, or 127),
// or npos: no name or one-line field holds one.
size_t FirstControl(std::string_view text);
// Where `name` holds a control character that `held` did not hold (more of
// one kind than `held` has), or npos. `held` is the number the work holds
// where `name` is given, "" for a new one: a number an earlier version let a
// tab into is the work's, and given back, or edited with its tab kept, it
// passes; a control character the user would bring does not.
size_t NewControl(std::string_view name, std::string_view held = {});
// Why a point number given where the work holds `held` ("" for a new number)
// cannot be taken, or "" when it can: a control character it brings (a tab, a
// line break), which nobody sees on the screen or on paper (NewControl). The
// one rule of every door a number comes in by (typed, pasted, replaced,
// imported, given in a dialog).
std::string NameProblem(std::string_view name, std::string_view held = {});

// OEM code page 866 to Windows-1251, byte for byte (the length never changes);
// pseudo-graphics become the nearest plain character.
std::string Cp866ToCp1251(std::string_view text);
// The classic in-place form: src and dst may be the same buffer.
void OemToAnsi(const char* src, char* dst);
