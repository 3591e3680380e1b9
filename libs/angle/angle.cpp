#include "angle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

#include "modal.h"

int TAngle::Mode = 5;

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2.0 * std::numbers::pi;
constexpr char DegreeSign = '\xB0';

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The little reader both classes share: a position in a NUL-terminated text.
struct Reader {
  const char* p;

  void SkipBlanks() {
    while (IsBlank(*p)) ++p;
  }
  bool AtEnd() const { return *p == '\0'; }

  // A leading "-" or "+": -1 or +1.
  int Sign() {
    if (*p == '-' || *p == '+') return *p++ == '-' ? -1 : 1;
    return 1;
  }

  // Digits with at most one decimal point ("." or ","), appended to `digits`
  // with the point as "."; false when there was no digit. Sets `fraction`
  // when the point was there.
  bool Digits(std::string& digits, bool& fraction) {
    fraction = false;
    bool anyDigit = false;
    for (;; ++p) {
      if (*p >= '0' && *p <= '9') {
        digits.push_back(*p);
        anyDigit = true;
      } else if ((*p == '.' || *p == ',') && !fraction) {
        digits.push_back('.');
        fraction = true;
      } else {
        break;
      }
    }
    return anyDigit;
  }

  // Such digits read as a number.
  bool Number(double& value, bool& fraction) {
    std::string digits;
    if (!Digits(digits, fraction)) return false;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                   std::chars_format::fixed);
    return r.ec == std::errc() && std::isfinite(value);
  }
};

// One signed decimal number and nothing else but blanks; with `exponent` an
// "e" or "E" may follow the digits, with a sign and at least one digit.
bool ReadDecimal(const char* text, double& out, bool exponent = false) {
  if (!text) return false;
  Reader r{text};
  r.SkipBlanks();
  const int sign = r.Sign();
  std::string digits;
  bool fraction = false;
  if (!r.Digits(digits, fraction)) return false;
  if (exponent && (*r.p == 'e' || *r.p == 'E')) {
    const char* e = r.p + 1;
    std::string power = "e";
    if (*e == '-' || *e == '+') power.push_back(*e++);
    if (!(*e >= '0' && *e <= '9')) return false;
    while (*e >= '0' && *e <= '9') power.push_back(*e++);
    digits += power;
    r.p = e;
  }
  r.SkipBlanks();
  if (!r.AtEnd()) return false;
  double v = 0;
  const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), v,
                                   exponent ? std::chars_format::general : std::chars_format::fixed);
  if (res.ec != std::errc() || !std::isfinite(v)) return false;
  out = sign * v;
  return true;
}

// Degrees, minutes and seconds (see the header), in degrees.
bool ReadSexagesimal(const char* text, double& out) {
  if (!text) return false;
  Reader r{text};
  r.SkipBlanks();
  const int sign = r.Sign();
  double parts[3] = {0, 0, 0};
  int next = 0;         // the part a number without a sign stands for
  bool closed = false;  // a number with a fraction must be the last
  for (;;) {
    r.SkipBlanks();
    if (r.AtEnd()) break;
    double v = 0;
    bool fraction = false;
    if (closed || !r.Number(v, fraction)) return false;
    r.SkipBlanks();
    int part = next;
    if (*r.p == DegreeSign || *r.p == '\'' || *r.p == '"') {
      part = *r.p == DegreeSign ? 0 : *r.p == '\'' ? 1 : 2;
      ++r.p;
    }
    if (part < next || part > 2) return false;
    parts[part] = v;
    next = part + 1;
    closed = fraction;
  }
  if (next == 0) return false;  // no number at all
  if (parts[1] >= 60 || parts[2] >= 60) return false;
  out = sign * (parts[0] + parts[1] / 60 + parts[2] / 3600);
  return true;
}

// The compact form surveyors type, one number whose fraction holds the parts
// that follow the degrees, two digits each: "197.4530" is 197°45'30" (minutes
// then seconds, `parts` 2) and "197.453" is 197°45.3' (minutes, `parts` 1).
// Digits left out are zeros ("197.45" is 197°45'); further digits are the
// fraction of the last part.
bool ReadPacked(const char* text, int parts, double& out) {
  if (!text) return false;
  Reader r{text};
  r.SkipBlanks();
  const int sign = r.Sign();
  std::string whole, fraction;
  while (*r.p >= '0' && *r.p <= '9') whole.push_back(*r.p++);
  if (*r.p == '.' || *r.p == ',') {
    ++r.p;
    while (*r.p >= '0' && *r.p <= '9') fraction.push_back(*r.p++);
  }
  r.SkipBlanks();
  if (!r.AtEnd() || (whole.empty() && fraction.empty())) return false;
  if (fraction.size() < size_t(2 * parts)) fraction.resize(size_t(2 * parts), '0');
  double degrees = 0, minutes = 0, seconds = 0;
  auto number = [](const std::string& digits, double& v) {
    if (digits.empty()) return v = 0, true;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::fixed);
    return res.ec == std::errc() && std::isfinite(v);
  };
  const std::string last = fraction.substr(size_t(2 * (parts - 1)), 2) + "." + fraction.substr(size_t(2 * parts));
  if (!number(whole, degrees) || !number(last, parts == 1 ? minutes : seconds)) return false;
  if (parts == 2 && !number(fraction.substr(0, 2), minutes)) return false;
  if (minutes >= 60 || seconds >= 60) return false;
  out = sign * (degrees + minutes / 60 + seconds / 3600);
  return true;
}

// A text of one number alone (blanks around it, a sign and a decimal point
// allowed): the compact forms are read from it, any other form by its parts.
bool IsLoneNumber(const char* text) {
  if (!text) return false;
  Reader r{text};
  r.SkipBlanks();
  r.Sign();
  while ((*r.p >= '0' && *r.p <= '9') || *r.p == '.' || *r.p == ',') ++r.p;
  r.SkipBlanks();
  return r.AtEnd();
}

int CurrentMode() { return TAngle::Mode >= 1 && TAngle::Mode <= 5 ? TAngle::Mode : 5; }

bool ShowsZero(const char* text);
// A negative number whose text shows only zeros is shown without its sign:
// "-0.00" is "0.00".
void DropSignOfZero(char* text) {
  if (ShowsZero(text)) std::memmove(text, text + 1, std::strlen(text));
}

// The text of an angle in a format (2 to 5) with `extra` more digits after
// those the format shows, rounded at its last digit with the carry done right
// (AsString's text when `extra` is 0).
std::string AngleText(double value, int mode, int extra) {
  extra = std::clamp(extra, 0, 11);  // a count of the last digit fits 64 bits
  bool negative = value < 0;
  double m = std::fabs(value);
  if (m >= TwoPi) m = std::fmod(m, TwoPi);
  long long scale = 1;
  for (int i = 0; i < extra; ++i) scale *= 10;
  // The angle as a whole number of the last digit shown; a full turn in the
  // same count (none for radians, where no text equals one).
  double units = 0;
  long long turn = 0;
  switch (mode) {
    case 1: units = m * 1e6; break;
    case 2: units = m / Pi * 200 * 1e4; turn = 400LL * 10000; break;
    case 3: units = m / Pi * 180 * 1e4; turn = 360LL * 10000; break;
    case 4: units = m / Pi * 180 * 60 * 10; turn = 360LL * 60 * 10; break;
    case 5: units = m / Pi * 180 * 3600; turn = 360LL * 3600; break;
  }
  long long count = std::llround(units * double(scale));
  if (turn && count >= turn * scale) count = 0;
  if (count == 0) negative = false;
  const char* sign = negative ? "-" : "";
  char text[64];
  switch (mode) {
    case 1:
      std::snprintf(text, sizeof text, "%s%lld.%0*lld", sign, count / (1000000 * scale), 6 + extra,
                    count % (1000000 * scale));
      break;
    case 2:
    case 3:
      std::snprintf(text, sizeof text, "%s%lld.%0*lld", sign, count / (10000 * scale), 4 + extra,
                    count % (10000 * scale));
      break;
    case 4:
      std::snprintf(text, sizeof text, "%s%lld.%02lld%0*lld", sign, count / (600 * scale),
                    count % (600 * scale) / (10 * scale), 1 + extra, count % (10 * scale));
      break;
    case 5:
      std::snprintf(text, sizeof text, "%s%lld.%02lld%0*lld", sign, count / (3600 * scale),
                    count % (3600 * scale) / (60 * scale), 2 + extra, count % (60 * scale));
      break;
  }
  return text;
}

// Digits of a number's text from its first digit that is not zero.
int SignificantDigits(const std::string& text) {
  int n = 0;
  for (char c : text)
    if ((c >= '1' && c <= '9') || (c == '0' && n > 0)) ++n;
  return n;
}

constexpr int EditDigits = 15;  // a double's digits that are all meaningful

// The text an edit begins with, chosen from a value's texts with 0, 1, 2, …
// more digits (`text` gives them, "" when there are no more): the first that
// `readsBack` to the very value; when none does within 15 significant digits
// and `limit` characters, the last that keeps within them. Zeros that end
// the fraction are dropped, and the point with them.
template <class Text, class ReadsBack>
std::string EditStart(Text text, ReadsBack readsBack, size_t limit) {
  std::string best = text(0);
  for (int extra = 1;; ++extra) {
    if (readsBack(best)) break;
    std::string more = text(extra);
    if (more.empty() || more.size() > limit || SignificantDigits(more) > EditDigits) break;
    best = std::move(more);
  }
  if (best.find('.') != std::string::npos) {
    best.erase(best.find_last_not_of('0') + 1);
    if (best.back() == '.') best.pop_back();
  }
  return best;
}

// A decimal number with `decimals` decimals, with no sign when it shows no
// digit but zeros.
std::string Decimal(double value, int decimals) {
  char text[400];
  const auto r = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return std::string();
  *r.ptr = '\0';
  DropSignOfZero(text);
  return text;
}

// The edit's text of a decimal number shown with `decimals` decimals.
std::string EditDecimal(double value, int decimals, size_t limit) {
  // A double's smallest digits come some 330 places after the point.
  return EditStart([&](int extra) { return decimals + extra > 330 ? std::string() : Decimal(value, decimals + extra); },
                   [&](const std::string& text) {
                     double back = 0;
                     return ReadDecimal(text.c_str(), back) && back == value;
                   },
                   limit);
}

}  // namespace

const char* TAngle::AsString() const {
  static char text[64];
  text[0] = '\0';
  if (!IsSet(Value_) || !std::isfinite(Value_)) return text;
  std::snprintf(text, sizeof text, "%s", AngleText(Value_, CurrentMode(), 0).c_str());
  return text;
}

std::string TAngle::WholeText() const {
  if (!IsSet(Value_) || !std::isfinite(Value_)) return std::string();
  const int mode = CurrentMode();
  if (mode == 1 && std::fabs(Value_) < TwoPi) return EditDecimal(Value_, 6, WholeTextLimit);
  return EditStart([&](int extra) { return extra > 11 ? std::string() : AngleText(Value_, mode, extra); },
                   [&](const std::string& text) {
                     TAngle back;
                     return back.SetFromString(text.c_str()) && double(back) == Value_;
                   },
                   WholeTextLimit);
}

std::string TAngle::TextWithin(double within) const {
  if (!IsSet(Value_) || !std::isfinite(Value_)) return std::string();
  const int mode = CurrentMode();
  return EditStart([&](int extra) { return extra > 11 ? std::string() : AngleText(Value_, mode, extra); },
                   [&](const std::string& text) {
                     TAngle back;
                     return back.SetFromString(text.c_str()) && std::fabs(double(back) - Value_) <= within;
                   },
                   WholeTextLimit);
}

int TAngle::SetFromString(const char* text) {
  double v = 0;
  switch (CurrentMode()) {
    case 1:
      if (!ReadDecimal(text, v)) return 0;
      Value_ = v;
      return 1;
    case 2:
      if (!ReadDecimal(text, v)) return 0;
      Value_ = v / 200 * Pi;
      return 1;
    case 3:
      if (!ReadSexagesimal(text, v)) return 0;
      Value_ = v / 180 * Pi;
      return 1;
    default:
      if (!(IsLoneNumber(text) ? ReadPacked(text, CurrentMode() == 4 ? 1 : 2, v) : ReadSexagesimal(text, v)))
        return 0;
      Value_ = v / 180 * Pi;
      return 1;
  }
}

const char* TLinear::AsString() const {
  // Room for the largest double written out in full.
  static char text[400];
  text[0] = '\0';
  if (!IsSet(Value_) || !std::isfinite(Value_)) return text;
  const auto r = std::to_chars(text, text + sizeof text - 1, Value_, std::chars_format::fixed, 2);
  *r.ptr = '\0';
  DropSignOfZero(text);
  return text;
}

std::string TLinear::WholeText() const {
  if (!IsSet(Value_) || !std::isfinite(Value_)) return std::string();
  return EditDecimal(Value_, 2, std::string::npos);
}

int TLinear::SetFromString(const char* text) {
  double v = 0;
  if (!ReadDecimal(text, v)) return 0;
  Value_ = v;
  return 1;
}

bool ReadDecimalNumber(const char* text, double& value) { return ReadDecimal(text, value); }

void RefuseNumberField(const void* owner, const std::string& field) {
  const std::string message = "В поле \"" + field + "\" должно быть число";
  MessageBox(owner, message.c_str(), nullptr, MB_OK);
}

bool ReadPlainNumber(const char* text, double& value) { return ReadDecimal(text, value, true); }

bool ReadNumberField(const void* owner, const char* text, const std::string& field, double& value) {
  if (text && ReadPlainNumber(text, value)) return true;
  RefuseNumberField(owner, field);
  return false;
}

double LeadingNumber(const char* text) {
  if (!text) return 0;
  Reader r{text};
  r.SkipBlanks();
  std::string number = r.Sign() < 0 ? "-" : "";
  bool fraction = false;
  if (!r.Digits(number, fraction)) return 0;
  // An exponent belongs to the number only when digits follow it.
  if (*r.p == 'e' || *r.p == 'E') {
    const char* e = r.p + 1;
    if (*e == '-' || *e == '+') ++e;
    if (*e >= '0' && *e <= '9') {
      number.append(r.p, e);
      while (*e >= '0' && *e <= '9') number.push_back(*e++);
    }
  }
  double v = 0;
  const auto res = std::from_chars(number.data(), number.data() + number.size(), v, std::chars_format::general);
  return res.ec == std::errc() && std::isfinite(v) ? v : 0;
}

namespace {

// A text of a negative number that shows no digit but zeros.
bool ShowsZero(const char* text) {
  return std::strchr(text, '-') && !std::strpbrk(text, "123456789");
}

// One conversion of printf with its stars (width and precision) and value.
template <class T>
std::string Conversion(const std::string& form, int stars, const int* star, T value) {
  char small[256];
  const char* f = form.c_str();
  auto print = [&](char* buf, size_t size) {
    switch (stars) {
      case 0: return std::snprintf(buf, size, f, value);
      case 1: return std::snprintf(buf, size, f, star[0], value);
      default: return std::snprintf(buf, size, f, star[0], star[1], value);
    }
  };
  const int n = print(small, sizeof small);
  if (n < 0) return std::string();
  if (size_t(n) < sizeof small) return std::string(small, size_t(n));
  std::string big(size_t(n) + 1, '\0');
  print(big.data(), big.size());
  big.resize(size_t(n));
  return big;
}

// A floating-point conversion: a value that shows as zero is written as
// zero, with the same width, flags and precision.
template <class T>
std::string FloatConversion(const std::string& form, int stars, const int* star, T value) {
  std::string text = Conversion(form, stars, star, value);
  if (std::signbit(value) && std::isfinite(value) && ShowsZero(text.c_str()))
    text = Conversion(form, stars, star, T(0));
  return text;
}

}  // namespace

std::string FormatTextV(const char* format, va_list args) {
  std::string out;
  if (!format) return out;
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      out.push_back(*p++);
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out.push_back('%');
      ++p;
      continue;
    }
    int star[2] = {0, 0}, stars = 0;
    while (*p && std::strchr("-+ #0'", *p)) ++p;
    if (*p == '*') {
      star[stars++] = va_arg(args, int);
      ++p;
    }
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        star[stars++] = va_arg(args, int);
        ++p;
      }
      while (*p >= '0' && *p <= '9') ++p;
    }
    // The length: 'h' counts -1 each, 'l' +1 each; 'L', 'j', 'z', 't' alone.
    int longs = 0;
    char size = 0;
    while (*p == 'h' || *p == 'l') longs += *p++ == 'l' ? 1 : -1;
    if (*p == 'L' || *p == 'j' || *p == 'z' || *p == 't') size = *p++;
    const char c = *p;
    if (!c) {
      out.append(start);  // a conversion cut short is written as it stands
      break;
    }
    ++p;
    const std::string form(start, p);
    switch (c) {
      case 'd':
      case 'i':
        if (size == 'j') out += Conversion(form, stars, star, va_arg(args, intmax_t));
        else if (size == 'z') out += Conversion(form, stars, star, va_arg(args, size_t));
        else if (size == 't') out += Conversion(form, stars, star, va_arg(args, ptrdiff_t));
        else if (longs >= 2) out += Conversion(form, stars, star, va_arg(args, long long));
        else if (longs == 1) out += Conversion(form, stars, star, va_arg(args, long));
        else out += Conversion(form, stars, star, va_arg(args, int));
        break;
      case 'o':
      case 'u':
      case 'x':
      case 'X':
        if (size == 'j') out += Conversion(form, stars, star, va_arg(args, uintmax_t));
        else if (size == 'z') out += Conversion(form, stars, star, va_arg(args, size_t));
        else if (size == 't') out += Conversion(form, stars, star, va_arg(args, ptrdiff_t));
        else if (longs >= 2) out += Conversion(form, stars, star, va_arg(args, unsigned long long));
        else if (longs == 1) out += Conversion(form, stars, star, va_arg(args, unsigned long));
        else out += Conversion(form, stars, star, va_arg(args, unsigned));
        break;
      case 'c': out += Conversion(form, stars, star, va_arg(args, int)); break;
      case 's': out += Conversion(form, stars, star, va_arg(args, const char*)); break;
      case 'p': out += Conversion(form, stars, star, va_arg(args, void*)); break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (size == 'L') out += FloatConversion(form, stars, star, va_arg(args, long double));
        else out += FloatConversion(form, stars, star, va_arg(args, double));
        break;
      case 'n': (void)va_arg(args, void*); break;  // writes nothing back
      default: out += form; break;                 // no conversion: as it stands
    }
  }
  return out;
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatTextV(format, args);
  va_end(args);
  return text;
}

std::string FixedText(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  // A double has at most 309 digits before the point and 1074 after it; the
  // decimals beyond those are zeros.
  constexpr int kExactDecimals = 1074;
  const int exact = std::min(decimals, kExactDecimals);
  std::string text(size_t(320 + exact), '\0');
  const auto r = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, exact);
  if (r.ec != std::errc()) return std::string();
  text.resize(size_t(r.ptr - text.data()));
  if (!std::isfinite(value)) return text;
  if (decimals > exact) text.append(size_t(decimals - exact), '0');
  if (std::signbit(value) && ShowsZero(text.c_str())) text.erase(0, 1);
  return text;
}
