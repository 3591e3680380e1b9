// Angle and length values: one double each, turned into text and back in the
// angle format in force. Records embed them and copy them byte for byte.
//
// Texts are Windows-1251; the degree sign is the byte 0xB0.
//
// TAngle::AsString, by TAngle::Mode (negative angles with a leading "-"):
//   1 radians                      1.234567       (6 decimals)
//   2 grads                        123.4567       (4 decimals)
//   3 decimal degrees  ггг.гггг    123.4567       (4 decimals)
//   4 degrees, minutes ггг.ммм     123.451        (123°45.1')
//   5 d, m and seconds ггг.ммсс    123.4506       (123°45'06")
// Formats 4 and 5 are the compact forms surveyors type: the fraction holds
// the minutes in two digits, then the tenths of a minute (4) or the seconds
// in two digits (5). An angle of a full turn or more is shown less whole
// turns (a turn angle of 2.5π shows as π/2). The text is rounded to its last
// digit with the carry done right (59.6" becomes the next minute); what
// rounds to a full turn shows as 0 (359°59'59.6" is 0.0000), and what rounds
// to zero has no sign. NoValue, and a value that is no finite number, show
// as "".
//
// TAngle::SetFromString reads the text in the unit of TAngle::Mode:
//   modes 1 and 2: one decimal number;
//   mode 3: one number is decimal degrees ("123.4506" is 123.4506°);
//   modes 4 and 5: one number is the compact form of the format ("123.4506"
//     is 123°45'06" in mode 5 and 123°45.06' in mode 4); digits left out are
//     zeros ("123.45" is 123°45'), further ones the fraction of the last part;
//   modes 3, 4, 5 also read degrees, minutes and seconds, each a number
//     followed by its sign (° ' ") or by blanks: "123°45'06.7"", "123 45 06.7",
//     "123°45.12'", "123 45.2", "45'30"" (signs name the part; a number
//     without a sign is the part after the one before it). Only the last
//     number may have a fraction; minutes and seconds are below 60.
// In every mode: blanks around the text are ignored, a leading "-" or "+"
// gives the sign, "," serves as the decimal point as well as ".", and no
// exponent is read. The result is 1 when the text was read; 0 when it holds
// no number or is malformed, and the value is then left as it was (so an
// object built with NoValue stays NoValue for an empty cell).
//
// TLinear::AsString shows metres to 2 decimals ("123.45", "-0.50"); NoValue
// shows "". TLinear::SetFromString reads one decimal number as above.
//
// WholeText is the value's text for F2 or a double click to begin an edit
// with: AsString's text with as many more digits as SetFromString needs to
// read back the very same value, at most 15 significant digits (the digits
// of a double that all mean something), and without the zeros that end its
// fraction (27.659 where AsString shows 27.66; 123.450612 in mode 5 for
// 123°45'06.12"; 341.5632 for 341°56'32" turned into radians and back). An
// edit inside it keeps the digits the column does not show. An angle's text
// keeps to WholeTextLimit characters. NoValue gives "".

// AsString returns a buffer of the library: it stays valid until the next
// AsString of the same class (any object), so a caller that needs two texts
// copies the first. Nothing depends on the user's locale.
//
// FormatText and FixedText are the numbers of the reports, dialogs and
// exchange files that have a printf form of their own; what rounds to zero
// has no sign there either.
#pragma once
#include <cstdarg>
#include <string>
#include <type_traits>

#include "novalue.h"

// One double and its conversions; the two value classes add their texts.
template <class Derived>
class TDoubleValue {
 public:
  TDoubleValue() = default;
  TDoubleValue(double v) : Value_(v) {}
  Derived& operator=(double v) {
    Value_ = v;
    return static_cast<Derived&>(*this);
  }
  operator double() const { return Value_; }

 protected:
  double Value_ = NoValue;
};

class TAngle : public TDoubleValue<TAngle> {
 public:
  // The angle format: 1 radians, 2 grads, 3 decimal degrees, 4 degrees and
  // minutes, 5 degrees, minutes and seconds (the start value). Any other
  // value is taken as 5.
  static int Mode;

  using TDoubleValue::TDoubleValue;  // from radians; NoValue when none given
  using TDoubleValue::operator=;

  static constexpr int WholeTextLimit = 20;

  const char* AsString() const;
  std::string WholeText() const;
  // The shortest of AsString's text and its texts with more digits that
  // SetFromString reads back within `within` radians of the value, without
  // the zeros that would end it: a small angle given to a fraction of a
  // second ("0.000707" in mode 5 for 7.07" within 0.005"). NoValue gives "".
  std::string TextWithin(double within) const;
  int SetFromString(const char* text);
};

class TLinear : public TDoubleValue<TLinear> {
 public:
  using TDoubleValue::TDoubleValue;  // from metres; NoValue when none given
  using TDoubleValue::operator=;

  const char* AsString() const;
  std::string WholeText() const;
  int SetFromString(const char* text);
};

// A typed number: one decimal number alone, read as TLinear::SetFromString
// reads it ("," or "." as the decimal point, blanks around, no exponent).
// False, with `value` untouched, when the text is no such number.
bool ReadDecimalNumber(const char* text, double& value);

// A number typed where a plain number is asked (a dialog's field, a stored
// tolerance): as ReadDecimalNumber, and an exponent may follow the digits
// ("5e-6", "3.428E-5", "1e+3"; digits must follow the "e").
bool ReadPlainNumber(const char* text, double& value);

// A dialog's field whose text is no number: the message box that names the
// field (В поле "…" должно быть число) over `owner`, with the program's name
// as its caption.
void RefuseNumberField(const void* owner, const std::string& field);
// The number typed in a dialog's field, read by ReadPlainNumber; a text
// that is no number is refused with RefuseNumberField, and false returned
// with `value` untouched.
bool ReadNumberField(const void* owner, const char* text, const std::string& field, double& value);

// The number at the head of a text, as the C library's atof reads it but
// without the user's locale and with "," also taken as the decimal point:
// blanks, a sign, digits with one point, an exponent; what follows is
// ignored. 0 when the text starts with no number or the number is not finite.
double LeadingNumber(const char* text);

// printf's text of the format and its values (the program keeps the C
// library's decimal point), except that a floating-point value whose text
// shows no digit but zeros has no sign: "%.2f" of -0.004 is "0.00", "%6.0f"
// of -0.3 is "     0". Texts and integers are as printf writes them.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatTextV(const char* format, va_list args);
// printf's "%.<decimals>f" of a value, with a decimal point whatever the
// locale and no sign when it rounds to zero.
std::string FixedText(double value, int decimals);

static_assert(sizeof(TAngle) == 8 && std::is_standard_layout_v<TAngle>);
static_assert(sizeof(TLinear) == 8 && std::is_standard_layout_v<TLinear>);
static_assert(std::is_trivially_copyable_v<TAngle> && std::is_trivially_copyable_v<TLinear>);
