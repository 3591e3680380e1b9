// Reading a ФОД file into the open work: the tokenizer, the frame and header
// of both file types, the journal file and the topo-register file's land
// users and coordinates. Every failure adds its line to the message log, and
// each construct around it adds its own, out to the line number of the file.
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "angle.h"
#include "codepage.h"
#include "config.h"
#include "datatable.h"
#include "exports.h"
#include "fieldbook.h"
#include "fixedfield.h"
#include "fod.h"
#include "hod.h"
#include "importclash.h"
#include "landusers.h"
#include "messages.h"
#include "modal.h"
#include "newfile.h"
#include "ovclient.h"
#include "page.h"
#include "textout.h"
#include "trigon.h"
#include "workfile.h"
#include "workinfo.h"
#include "workkit.h"

namespace {

// Matches the 256-byte buffers that the readers pass to GetToken: 255 bytes of text and the
// closing zero. Raising it without enlarging each of those buffers would let GetToken write past
// their end.
constexpr size_t TokenLimit = 255;
constexpr size_t NumberLimit = 20;

// Only these four bytes separate tokens. A bracket or "=" written against a word without a blank
// is part of that word and will not match when the readers look for it alone.
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A decimal number that IsDouble accepted ("", "-" and "." are 0).
double Number(const char* text) {
  std::string_view s(text);
  bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  double v = 0;
  if (!s.empty() && s != ".") {
    std::string t(s);
    if (t.front() == '.') t.insert(t.begin(), '0');
    std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
  }
  return negative ? -v : v;
}

// `held` when the coordinate `read` from the decimal `text` is it as the
// files write it, to the text's decimals (the centimetre at least), else
// `read`.
double WithinRounding(double held, double read, const char* text) {
  // With the text "1234.57" a held 1234.567 prints as "1234.57" too and is kept, while a held
  // 1234.561 prints as "1234.56" and gives way to 1234.57. The text "1234.5" is still compared to
  // two decimals, as "1234.50", so a held 1234.567 is replaced by it.
  const char* point = std::strchr(text, '.');
  const int decimals = std::max(point ? int(std::strlen(point + 1)) : 0, 2);
  return FixedText(held, decimals) == FixedText(read, decimals) ? held : read;
}

}  // namespace

// The constructor does the whole import: it loads the bytes, parses them straight into the work
// and logs the outcome. The caller then asks FileRead and Succeeded, which tell a file that could
// not be had from one that was read and failed. What was added before a failure stays in the work;
// ImportFODPair is what takes it back.
TFODAnalyser::TFODAnalyser(const TExchangeWork& work, const char* fileName, int type) : work_(work) {
  // An empty answer means that the bytes were loaded; otherwise the answer is the text to show.
  const std::string why = ReadImportFile(fileName ? fileName : "", FODMaxBytes, bytes_);
  fileRead_ = why.empty();
  if (!fileRead_) {
    // The box and the log both name the file and why it was not read.
    MessageBox(work_.Owner, why.c_str(), nullptr, MB_OK);
    if (work_.Log) work_.Log->AddMessage(why.c_str());
    return;
  }
  // Type 2 is the journal and 3 the topo-register. Another type returns here without parsing and
  // without setting succeeded_.
  if (type != 2 && type != 3) return;
  const bool journal = type == 2;
  const int failed = journal ? ReadJurnalFile() : ReadTopoRegisterFile();
  // Runs before the failure check, so the log tells what was left out whether or not the parse got
  // to its end.
  ReportNotTaken();
  if (failed != 0) {
    char line[96];
    // Line counts the newlines consumed so far, so it points to where the tokenizer stopped, which
    // can be just past the offending token.
    std::snprintf(line, sizeof line,
                  journal ? "Ошибка в строке %u файла-журнала ФОДа" : "Ошибка в строке %u файла-топорегистра ФОДа",
                  Line);
    Message(line);
    return;
  }
  succeeded_ = true;
  // The sum covers the bytes from the start of the file through the "]" that closes the body; the
  // "=" and the stored number after it are outside. A mismatch is only a warning: succeeded_ is
  // already set and what was read stays.
  if (FodChecksum(std::string_view(bytes_).substr(0, bodyEnd_)) != FileCheckSum)
    Message(journal ? "Внимание! Ошибка контрольной суммы файла-журнала"
                    : "Внимание! Ошибка контрольной суммы файла-топорегистра");
}

TFODAnalyser::~TFODAnalyser() = default;

// What did not fit the work is told, also after a file that failed later.
void TFODAnalyser::ReportNotTaken() {
  const std::string most = std::to_string(TFieldBook::MaxItems);
  if (!pointsNotTaken_.empty()) Message("Внимание! " + PointsNotTakenText(pointsNotTaken_));
  if (subjectsNotTaken_)
    Message("Внимание! Не добавлено землепользователей: " + std::to_string(subjectsNotTaken_) +
            " (в реестре может быть не более " + std::to_string(MaxLandUsers) +
            " лиц каждого вида); у объектов, ссылающихся на них, землепользователь не указан.");
  if (pagesNotTaken_)
    Message("Внимание! Не добавлено точек стояния: " + std::to_string(pagesNotTaken_) +
            " (в журнале может быть не более " + most + ").");
  if (hodsNotTaken_)
    Message("Внимание! Не добавлено теодолитных ходов: " + std::to_string(hodsNotTaken_) +
            " (в журнале может быть не более " + most + ").");
}

void TFODAnalyser::Message(const std::string& text) {
  if (work_.Log) work_.Log->AddMessage(text.c_str());
}

// Returns 1, the readers' failure value, so that "return Fail(...)" both logs and fails. As each
// caller does the same, the log runs from the innermost cause outwards.
int TFODAnalyser::Fail(const char* message) {
  Message(message);
  return 1;
}

// ------------------------------------------------------------ tokens

int TFODAnalyser::ReadByte() {
  if (pos_ >= bytes_.size()) return -1;
  unsigned char c = static_cast<unsigned char>(bytes_[pos_++]);
  // counted_ is the furthest position whose newline was counted. GetToken may step pos_ back by
  // one byte, and without this mark a newline read twice would raise Line twice.
  if (pos_ > counted_) {
    counted_ = pos_;
    if (c == '\n') ++Line;
  }
  return c;
}

// Returns 1 with a token in `buf`, which must hold 256 bytes, or 0 with an empty text. A token
// ends at a blank, at the end of the file or at a closing quote. A quote may open inside a token:
// ab"c d" is the single token "abc d". An empty quoted value is a token as well, so callers that
// need text test for it themselves.
int TFODAnalyser::GetToken(char* buf) {
  // The buffer holds a text whatever comes: the token, or nothing.
  *buf = 0;
  // Stop is also set when the last token runs up to the end of the file. That token is still
  // delivered, and it is the next call that returns 0. Once set, Stop makes each later call fail,
  // so readers may leave a result unchecked when an Expect follows.
  if (Stop || pos_ >= bytes_.size()) {
    Stop = 1;
    return 0;
  }
  int c;
  do c = ReadByte();
  while (c >= 0 && IsBlank(c));
  if (c < 0) {
    Stop = 1;
    return 0;
  }
  std::string token;
  bool quoted = false, blankTaken = false;
  for (;;) {
    if (c == '"') {
      // A quoted part: up to the first quote that is not one of a pair.
      quoted = true;
      for (;;) {
        c = ReadByte();
        if (c < 0) {
          Stop = 1;
          break;
        }
        if (c == '"') {
          // A doubled quote stands for one quote inside the text. Both are kept for now and
          // UnquoteString folds them later, so "a""b" is gathered as a""b and ends as a"b. The
          // second byte is consumed here so that it is not taken for the closing quote.
          if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
            token += "\"\"";
            ReadByte();
            continue;
          }
          // The byte after the closing quote is looked at and left for the
          // next token.
          if (pos_ < bytes_.size()) {
            // Reading the byte and stepping back counts a newline that follows the quote at once,
            // as happens with the blank that ends an unquoted token. Line thus stands at the same
            // place after either form.
            ReadByte();
            --pos_;
          }
          break;
        }
        token += char(c);
      }
      break;
    }
    token += char(c);
    c = ReadByte();
    if (c < 0) {
      Stop = 1;
      break;
    }
    if (IsBlank(c)) {
      blankTaken = true;
      break;
    }
  }
  // Just past the token's last byte: the blank that ended it is not its own.
  tokenEnd_ = blankTaken ? pos_ - 1 : pos_;
  // CodePage is set by ReadCodePage from the token after "_FILE =", so the conversion works from
  // the next token on. The keywords and names compared later are therefore in 1251 for both kinds
  // of file.
  if (CodePage == 866) token = Cp866ToCp1251(token);
  if (quoted) {
    UnquoteString(token.data());
    // UnquoteString shortens the text in place and the string does not know it, so its size is set
    // again from the closing zero. Without this the length check below would count the removed
    // quotes.
    token.resize(std::strlen(token.c_str()));
  }
  // The limit applies to the text after conversion and unquoting, the form that goes into the
  // caller's buffer.
  if (token.size() > TokenLimit) {
    Message("Значение длиннее 255 байт");
    // Lets Value tell this case from the end of the file. Stop is set as well, so the rest of the
    // file is not read on after a value that could not be delivered.
    tokenTooLong_ = true;
    Stop = 1;
    return 0;
  }
  std::memcpy(buf, token.c_str(), token.size() + 1);
  return 1;
}

// Folds each pair of quotes into one by moving the tail, closing zero included, one byte left. The
// scan then steps past the quote that was kept, so four quotes in a row become two and not one.
int TFODAnalyser::UnquoteString(char* s) {
  for (char* p = s; *p; ++p)
    if (p[0] == '"' && p[1] == '"') std::memmove(p + 1, p + 2, std::strlen(p + 2) + 1);
  return 1;
}

// The token is consumed even when it does not match. Where several keywords may come next, the
// reader must fetch the token itself and compare it with each.
bool TFODAnalyser::Expect(const char* expected) {
  char buf[256];
  return GetToken(buf) && std::strcmp(buf, expected) == 0;
}

// Reads the keyword and the "=" after it and says itself what was missing, so callers need only
// return a failure. `missing` replaces the standard wording for an absent keyword, not the one for
// an absent "=".
bool TFODAnalyser::ExpectKey(const char* key, const char* missing) {
  if (!Expect(key)) {
    Message(missing ? std::string(missing) : std::string("Ожидается ключевое слово ") + key);
    return false;
  }
  if (Expect("=")) return true;
  Message(std::string("Ожидается \"=\" после ключевого слова ") + key);
  return false;
}

// For fields that must be there: it reads the token and, on failure, names in `what` the thing
// expected. It does not look into the text, so an empty quoted value passes.
bool TFODAnalyser::Value(char* buf, const char* what) {
  if (GetToken(buf)) return true;
  // A token too long was said where it was met.
  if (!tokenTooLong_) Message(std::string("Файл кончился там, где ожидается ") + what + ".");
  return false;
}

// Says itself why a number is refused, so the caller only fails. The length is checked before
// NameProblem is asked, and one message comes out, not two.
bool TFODAnalyser::PointNumber(const char* token) {
  if (std::strlen(token) > NumberLimit) {
    Message(FormatText("Номер точки %s длиннее 20 символов", token));
    return false;
  }
  const std::string problem = NameProblem(token);
  if (!problem.empty()) Message(problem);
  return problem.empty();
}

// ------------------------------------------------------------ frame and header

int TFODAnalyser::ReadCodePage() {
  char buf[256];
  if (!ExpectKey("_FILE")) return 1;
  if (!GetToken(buf)) return 1;
  int page = 0;
  // The bound is tested before each step, so the value cannot pass 999999 however many digits
  // come. Parsing stops at the first byte that is not a digit.
  for (const char* p = buf; *p >= '0' && *p <= '9' && page < 100000; ++p) page = page * 10 + (*p - '0');
  CodePage = page;
  return page == 1251 || page == 866 ? 0 : 1;
}

int TFODAnalyser::ReadHeaderPart() {
  if (!ExpectKey("_ЗАГОЛОВОК_ФАЙЛА")) return 1;
  if (!Expect("[")) return Fail("Ожидается \"[\" после ключевого слова _ЗАГОЛОВОК_ФАЙЛА");
  if (ReadHeader()) return Fail("Ошибка в содержательной части заголовка");
  if (!Expect("]")) return Fail("Ожидается \"]\" после заголовочной части файла");
  return 0;
}

// The fields come in one fixed order, and each missing keyword is reported by the field it should
// follow. Two values act at once, before the rest of the file is known to be good: the angle unit
// and the order code. ImportFODPair remembers both and puts them back if the import is undone.
int TFODAnalyser::ReadHeader() {
  char buf[256];
  if (!ExpectKey("_ФОРМАТ")) return 1;
  if (!Expect("ФОД")) return Fail("Формат не является ФОД-1");
  if (!ExpectKey("_ВЕРСИЯ", "Ожидается ключевое слово _ВЕРСИЯ после поля _ФОРМАТ")) return 1;
  if (!Expect("1")) return Fail("Версия ФОДа не является ФОД-1");
  if (!ExpectKey("_РО", "Ожидается ключевое слово _РО после поля _ВЕРСИЯ")) return 1;
  if (!Expect("[")) return Fail("Ожидается \"[\" перед полем _РО");
  // The value is passed over, as are those of _ТГО, _ТИП_ФАЙЛА and _ДАТА below. The result needs
  // no check: if no token came, Stop is set and the next Expect fails.
  GetToken(buf);
  if (!Expect("]")) return Fail("Ожидается \"]\" после поля _РО");
  if (!ExpectKey("_ТГО", "Ожидается ключевое слово _ТГО после поля _РО")) return 1;
  if (!Expect("[")) return Fail("Ожидается \"[\" перед полем _ТГО");
  GetToken(buf);
  if (!Expect("]")) return Fail("Ожидается \"]\" после поля _ТГО");
  if (!ExpectKey("_ТИП_ФАЙЛА", "Ожидается ключевое слово _ТИП_ФАЙЛА после поля _ТГО")) return 1;
  GetToken(buf);
  if (!ExpectKey("_ФОРМАТ_УГЛОВ", "Ожидается ключевое слово _ФОРМАТ_УГЛОВ после поля _ТИП_ФАЙЛА")) return 1;
  if (!GetToken(buf) || !IsInt(buf) || !*buf) return Fail("Ожидается беззнаковое целое");
  // Any integer names its code ("04" is 4); leading zeros are passed over so
  // that a long one cannot overflow.
  const char* digits = buf;
  while (*digits == '0' && digits[1]) ++digits;
  int unit = std::strlen(digits) == 1 ? AngleUnitOfFodCode(*digits - '0') : 0;
  if (!unit) return Fail("Не удается определить формат угловых единиц");
  // The unit is set both in the configuration and in TAngle before the journal's directions are
  // parsed, as ReadMeasurement turns their text into angles later in the same file.
  if (JurnalConfig) JurnalConfig->AngleUnit = unit;
  TAngle::Mode = unit;
  if (!ExpectKey("_ДАТА", "Ожидается ключевое слово _ДАТА после поля _ФОРМАТ_УГЛОВ")) return 1;
  GetToken(buf);
  if (!ExpectKey("_ШИФР", "Ожидается ключевое слово _ШИФР после поля _ДАТА")) return 1;
  if (GetToken(buf)) CopyField(WorkInfo.OrderCode, buf);
  if (!Expect("_ВЕРСИИ_КЛАССИФИКАТОРОВ"))
    return Fail("Ожидается ключевое слово _ВЕРСИИ_КЛАССИФИКАТОРОВ после поля _ШИФР");
  if (!Expect("=")) return Fail("Ожидается \"=\" после ключевого слова _ВЕРСИИ_КЛАССИФИКАТОРОВ");
  if (!Expect("[")) return Fail("Ожидается \"[\" перед полями версий классификаторов");
  if (ReadClassifierVersions()) return Fail("Ошибка в полях версий классификаторов");
  if (!Expect("]")) return Fail("Ожидается \"]\" после полей версий классификаторов");
  return 0;
}

// Requires the keywords numbered 01 to 15, each once and in this order, and passes over their
// values. From the second on, a missing one is reported by its predecessor: without 07 the message
// names 07 after 06.
int TFODAnalyser::ReadClassifierVersions() {
  char buf[256], keyword[32], message[128];
  for (int n = 1; n <= 15; ++n) {
    std::snprintf(keyword, sizeof keyword, "_КЛАССИФИКАТОР_%02d", n);
    if (!Expect(keyword)) {
      if (n == 1) return Fail("Ожидается ключевое слово _КЛАССИФИКАТОР_01 ");
      std::snprintf(message, sizeof message, "Ожидается ключевое слово %s после поля _КЛАССИФИКАТОР_%02d", keyword,
                    n - 1);
      return Fail(message);
    }
    if (!Expect("=")) {
      std::snprintf(message, sizeof message, "Ожидается \"=\" после ключевого слова %s", keyword);
      return Fail(message);
    }
    GetToken(buf);
  }
  return 0;
}

// Reads the "=" and the stored sum that follow the body. The sum is only kept here; the
// constructor compares it with the computed one, so the success line may be followed by a warning
// about the checksum.
int TFODAnalyser::ReadChecksumTail(const char* success) {
  char buf[256];
  if (!Expect("=")) return Fail("Ожидается \"=\" после содержательной части файла");
  if (!GetToken(buf)) return Fail("Ожидается контрольная сумма в конце файла");
  // Nine digits at most give 999999999, which fits a 32-bit unsigned. The sign is tested apart
  // because the value goes into an unsigned.
  if (!*buf || !IsInt(buf) || buf[0] == '-' || std::strlen(buf) > 9)
    return Fail("Контрольная сумма должна быть беззнаковым целым");
  FileCheckSum = unsigned(std::strtoul(buf, nullptr, 10));
  Message(success);
  return 0;
}

// ------------------------------------------------------------ journal file

int TFODAnalyser::ReadJurnalFile() {
  Message("Импорт файла-журнала ФОДа:");
  if (ReadCodePage()) return Fail("Oшибка в задании кодовой страницы");
  if (!Expect("[")) return Fail("Ожидается \"[\" после имени файла");
  if (ReadHeaderPart()) return Fail("Oшибка в заголовочной части файла");
  if (ReadJurnalPart()) return Fail("Oшибка в журнальной части части файла");
  if (!Expect("]")) return Fail("Ожидается \"]\" после содержательной части файла");
  // Taken right after the closing "]", since the next token moves tokenEnd_. ReadChecksumTail
  // would otherwise put the "=" and the number inside the summed body.
  bodyEnd_ = tokenEnd_;
  return ReadChecksumTail("Импорт файла-журнала ФОДа прошел успешно");
}

int TFODAnalyser::ReadJurnalPart() {
  if (!ExpectKey("_ЖУРНАЛ", "Ожидается ключевое слово _ЖУРНАЛ перед журнальной частью файла")) return 1;
  if (!Expect("[")) return Fail("Ожидается \"[\" перед содержательной частью журнала");
  if (ReadJurnal()) return Fail("Ошибка в содержательной части журнала");
  return 0;
}

// Reads the source points, then any stations, then any traverses, then the two signature fields.
// The loops work with one token of lookahead: `buf` holds the keyword that ended the previous item
// and decides what comes next.
int TFODAnalyser::ReadJurnal() {
  char buf[256];
  if (!ExpectKey("_КК_ИП", "Ожидается ключевое слово _КК_ИП перед каталогом координат исходных пунктов")) return 1;
  if (!Expect("[")) return Fail("Ожидается \"[\" перед каталогом координат исходных пунктов");
  if (ReadSourcePoints()) return Fail("Ошибка в каталоге координат исходных пунктов");
  bool ok = GetToken(buf);
  while (ok && std::strcmp(buf, "_ТОЧКА_СТОЯНИЯ") == 0) {
    if (ReadStation()) return 1;
    ok = GetToken(buf);
  }
  // A journal without stations is accepted, since either following keyword may come at once. A
  // station after the first traverse is not: the loop below takes only another traverse or
  // _СДЕЛАЛ.
  if (!ok || (std::strcmp(buf, "_ТЕОДОЛИТНЫЙ_ХОД") != 0 && std::strcmp(buf, "_СДЕЛАЛ") != 0))
    return Fail("Ожидается ключевое слово  _ТОЧКА_СТОЯНИЯ");
  while (std::strcmp(buf, "_ТЕОДОЛИТНЫЙ_ХОД") == 0) {
    if (!Expect("=")) return Fail("Ожидается \"=\" после ключевого слова _ТЕОДОЛИТНЫЙ_ХОД");
    if (!Expect("[")) return Fail("Ожидается \"[\" перед теодолитным ходом");
    if (ReadHod()) return Fail("Ошибка в теодолитном ходе");
    if (!GetToken(buf) || (std::strcmp(buf, "_ТЕОДОЛИТНЫЙ_ХОД") != 0 && std::strcmp(buf, "_СДЕЛАЛ") != 0))
      return Fail("Ожидается ключевое слово  _ТЕОДОЛИТНЫЙ_ХОД");
  }
  // Here `buf` can only hold _СДЕЛАЛ, as each way into and round the loop above has checked for
  // it, so the "=" belongs to that keyword.
  if (!Expect("=")) return Fail("Ожидается \"=\" после ключевого слова _СДЕЛАЛ");
  GetToken(buf);
  if (!ExpectKey("_ПРОВЕРИЛ", "Ожидается ключевое слово _ПРОВЕРИЛ после идентификации исполнителя")) return 1;
  GetToken(buf);
  if (!Expect("]")) return Fail("Ожидается \"]\" после журнала");
  return 0;
}

// Adds one station with its measurements to the field book. The page goes into the book before its
// rows are read, so a failure leaves a partly filled page there until the caller takes the import
// back.
int TFODAnalyser::ReadStation() {
  char buf[256];
  if (!Expect("=")) return Fail("Ожидается \"=\" после ключевого слова _ТОЧКА_СТОЯНИЯ");
  if (!GetToken(buf) || !PointNumber(buf)) return Fail("Ошибка в точке стояния");
  TFieldBook& book = *work_.Book;
  // The page gets the index it is about to have, so the size must be read before push_back.
  auto* page = new TPage(work_.Client, static_cast<int>(book.Pages.size()), &book, 0, buf);
  book.Pages.push_back(page);
  if (!Expect("[")) return Fail("Ожидается \"[\" перед измерениями с точки стояния");
  int failed = ReadMeasurements(page);
  // A page that its window gave an empty first row holds exactly the rows of
  // the file without it.
  if (!page->Points.empty() && !page->Points.front().Name[0] && !IsSet(page->Points.front().Direction) &&
      !IsSet(page->Points.front().Distance))
    page->Points.erase(page->Points.begin());
  // Checked only after the measurements were read: a station over the limit must still be parsed
  // to its closing "]" so that the next one is found. The page to drop is the last one, just
  // added, and it is counted for ReportNotTaken.
  if (book.Pages.size() > size_t(TFieldBook::MaxItems)) {
    book.DeletePage(int(book.Pages.size()) - 1);
    ++pagesNotTaken_;
  }
  if (failed) return Fail("Ошибка в точке стояния");
  return 0;
}

// A point the base has no room for does not fail the file; its name is gathered for one warning at
// the end. Without a base the point is passed over.
void TFODAnalyser::AddPoint(const char* name, double x, double y, int kind) {
  if (!work_.Base) return;
  if (NoRoomFor(*work_.Base, name))
    pointsNotTaken_.push_back(name);
  else
    work_.Base->AddPoint(name, x, y, kind);
}

// Reads a list of bracketed items up to the list's own "]"; the "[" that opens the list must have
// been read already. It consumes the "[" of each item and leaves the rest to `item`, which must
// consume the item's closing "]". Otherwise that bracket would be taken for the end of the list.
// An empty list is accepted.
int TFODAnalyser::ReadItems(const char* opening, const char* failure, const std::function<int()>& item) {
  char buf[256];
  for (;;) {
    if (!GetToken(buf)) return Fail(opening);
    if (std::strcmp(buf, "]") == 0) return 0;
    if (std::strcmp(buf, "[") != 0) return Fail(opening);
    if (item()) return Fail(failure);
  }
}

// Reads two tokens into buffers of 256 bytes and checks both with IsDouble, so that callers may
// pass them to Number. The text itself is kept because ReadCoordPoint needs to know how many
// decimals were written.
bool TFODAnalyser::Coordinates(char* x, char* y) {
  for (char* c : {x, y}) {
    if (!Value(c, "координата")) return false;
    if (!IsDouble(c)) {
      Message(FormatText("%s не может быть интерпретирована как координата", c));
      return false;
    }
  }
  return true;
}

int TFODAnalyser::ReadSourcePoints() {
  return ReadItems("Ожидается \"[\" перед исходным ", "Ошибка в исходном пункте", [this] { return ReadSourcePoint(); });
}

int TFODAnalyser::ReadSourcePoint() {
  char name[256], x[256], y[256];
  if (!Value(name, "номер точки") || !Coordinates(x, y)) return 1;
  if (!Expect("]")) return Fail("Ожидается \"]\" после каталога координат исходных пунктов");
  // Asked once the whole record is parsed and before it goes to the base, so a refused point is
  // never added.
  const std::string far = PointProblem(name, Number(x), Number(y));
  if (!far.empty()) return Fail(far.c_str());
  AddPoint(name, Number(x), Number(y), pkSource);
  return 0;
}

int TFODAnalyser::ReadMeasurements(TPage* page) {
  return ReadItems("Ожидается \"[\" перед измерениями ", "Ошибка в измерениях",
                   [this, page] { return ReadMeasurement(page); });
}

// One row of a station: target, direction, distance. The row joins the page only after its closing
// "]" was met, so a broken row leaves nothing on the page.
int TFODAnalyser::ReadMeasurement(TPage* page) {
  char target[256], direction[256], distance[256];
  if (!Value(target, "номер точки") || !PointNumber(target)) return 1;
  if (!Value(direction, "направление")) return 1;
  TAngle angle;  // not measured
  // The direction is compared as text with "-1", the mark for no measurement, and the angle then
  // stays unset. Passing it to SetFromString would make an angle out of the mark.
  if (std::strcmp(direction, "-1") != 0) angle.SetFromString(direction);
  if (!Value(distance, "расстояние")) return 1;
  if (!IsDouble(distance)) return Fail(FormatText("%s не может быть интерпретирована как расстояние", distance).c_str());
  double d = Number(distance);
  if (!Expect("]")) return Fail("Ожидается \"]\" после измерений");
  TJournalPagePoint point;
  point.SetName(target);
  point.Direction = angle;
  // Zero and negative distances become NoValue: "-1" and "0" both give a row without a distance,
  // while "15.32" is kept as 15.32.
  point.Distance = d > 0 ? d : NoValue;
  page->Points.push_back(point);
  return 0;
}

// Reads the point numbers of one traverse up to "]". Like a station, it enters the book first and
// is filled there.
int TFODAnalyser::ReadHod() {
  TFieldBook& book = *work_.Book;
  auto* hod = new THod(work_.Client, static_cast<int>(book.Hods.size()), &book, 0);
  book.Hods.push_back(hod);
  char buf[256];
  // Only the closing "]" turns this to 0. The end of the file and a refused point number both
  // leave the loop with a failure, but still pass through the clean-up below.
  int result = 1;
  while (GetToken(buf)) {
    if (std::strcmp(buf, "]") == 0) {
      result = 0;
      break;
    }
    if (!PointNumber(buf)) break;
    hod->Points.push_back(buf);
  }
  if (!hod->Points.empty() && hod->Points.front().empty()) hod->Points.erase(hod->Points.begin());
  // As with stations, a traverse over the limit is read to its end and then dropped, so the file
  // can be read on.
  if (book.Hods.size() > size_t(TFieldBook::MaxItems)) {
    book.DeleteHod(int(book.Hods.size()) - 1);
    ++hodsNotTaken_;
  }
  return result;
}

// ------------------------------------------------------------ topo-register file

int TFODAnalyser::ReadTopoRegisterFile() {
  char buf[256];
  Message("Импорт файла-топорегистра ФОДа:");
  if (ReadCodePage()) return Fail("Oшибка в именной части файла");
  if (!Expect("[")) return Fail("Ожидается \"[\" после имени файла");
  if (ReadHeaderPart()) return Fail("Oшибка в заголовочной части файла");
  if (!ExpectKey("_ТАБЛИЦА_ЗЕМЛЕПОЛЬЗОВАТЕЛЕЙ")) return 1;
  if (!Expect("[")) return Fail("Ожидается \"[\" после ключевого слова _ТАБЛИЦА_ЗЕМЛЕПОЛЬЗОВАТЕЛЕЙ");
  if (ReadSubjectTable()) return Fail("Oшибка в таблице землепользователей");
  if (!ExpectKey("_ТАБЛИЦА_КООРДИНАТ")) return 1;
  if (!Expect("[")) return Fail("Ожидается \"[\" после ключевого слова _ТАБЛИЦА_КООРДИНАТ");
  if (ReadCoordTable()) return Fail("Oшибка в таблице координат");
  for (;;) {
    if (!GetToken(buf)) return Fail("Ожидается ключевое слово  _ОБЪЕКТ или \"]\"");
    if (std::strcmp(buf, "]") == 0) break;
    if (std::strcmp(buf, "_ОБЪЕКТ") != 0) return Fail("Ожидается ключевое слово  _ОБЪЕКТ или \"]\"");
    if (!Expect("=")) return Fail("Ожидается \"=\" после ключевого слова _ОБЪЕКТ");
    if (ReadObject()) return Fail("Ошибка в описании объекта");
  }
  // Taken before ReadChecksumTail reads on, as the summed body ends with this "]".
  bodyEnd_ = tokenEnd_;
  return ReadChecksumTail("Импорт файла-топорегистра ФОДа прошел успешно");
}

// Turns a position in the file's table of persons, counted from 0, into the kind and register
// index of the record. For a position outside the table it returns false and leaves both outputs
// as they were.
bool TFODAnalyser::Subject(int position, int& kind, int& index) const {
  if (position < 0 || size_t(position) >= SubjectKinds.size()) return false;
  kind = int(SubjectKinds[size_t(position)]);
  index = int(SubjectIndexes[size_t(position)]);
  return true;
}

int TFODAnalyser::ReadObject() {
  char buf[256];
  if (!Expect("[")) return Fail("Ожидается \"[\" перед описанием объекта");
  TFODObject o;
  ++ObjectCount;
  // The object is the work's from its "[" on, with what was read of it.
  auto done = [&](int result) {
    // Each return after this point has to go through `done`, or the sink would not get the object.
    // On a failure it receives the object as far as it was read. Without a sink only a complete
    // object is reported as skipped, since a failed one has its own messages.
    if (work_.ObjectSink) work_.ObjectSink(o);
    else if (result == 0) Message("Земельный объект пропущен: эта версия программы не принимает земельные объекты");
    return result;
  };
  if (!ExpectKey("_ИДЕНТИФИКАЦИЯ_ОБЪЕКТА")) return done(1);
  if (ReadObjectID(o)) return done(Fail("Ошибка в идентификации объекта"));
  if (!ExpectKey("_ОПИСЬ_ДОКУМЕНТОВ")) return done(1);
  if (ReadDocumentList()) return done(Fail("Ошибка в описи документов"));
  if (!ExpectKey("_ЭКСПЛИКАЦИЯ_ЗЕМЕЛЬ")) return done(1);
  if (ReadAreaByType(o)) return done(Fail("Ошибка в экспликации земель"));
  if (!ExpectKey("_АКТ_СДАЧИ_МЗ")) return done(1);
  if (ReadMZAct(o)) return done(Fail("Ошибка в акте сдачи межевых знаков"));
  if (!ExpectKey("_ПРОТОКОЛ_СОГЛАСОВАНИЯ")) return done(1);
  if (ReadAgreementProt()) return done(Fail("Ошибка в протоколе согласования"));
  for (;;) {
    if (!GetToken(buf)) return done(Fail("Ожидается ключевое слово  _ЭКСПЛИКАЦИЯ или _УЧАСТОК или _СДЕЛАЛ"));
    if (std::strcmp(buf, "_СДЕЛАЛ") == 0) break;
    if (std::strcmp(buf, "_ЭКСПЛИКАЦИЯ") == 0) {
      if (!Expect("=")) return done(Fail("Ожидается \"=\" после ключевого слова _ЭКСПЛИКАЦИЯ"));
      if (ReadHouse(o)) return done(Fail("Ошибка в описании экспликации"));
    } else if (std::strcmp(buf, "_УЧАСТОК") == 0) {
      if (!Expect("=")) return done(Fail("Ожидается \"=\" после ключевого слова _УЧАСТОК"));
      if (ReadCatalog(o)) return done(Fail("Ошибка в описании участка"));
    } else {
      return done(Fail("Ожидается ключевое слово  _ЭКСПЛИКАЦИЯ или _УЧАСТОК или _СДЕЛАЛ"));
    }
  }
  if (!Expect("=")) return done(Fail("Ожидается \"=\" после ключевого слова _СДЕЛАЛ"));
  GetToken(buf);
  if (!ExpectKey("_ПРОВЕРИЛ", "Ожидается ключевое слово _ПРОВЕРИЛ после идентификации исполнителя")) return done(1);
  GetToken(buf);
  if (!Expect("]")) return done(Fail("Ожидается \"]\" после описания объекта"));
  return done(0);
}

int TFODAnalyser::ReadObjectID(TFODObject& o) {
  char buf[256];
  if (!Expect("[")) return Fail("Ожидается \"[\" перед идентификацией объекта");
  if (!GetToken(buf) || !*buf || !IsInt(buf) || std::strlen(buf) > 10) return Fail("Ожидается беззнаковое целое");
  int kind = 0, index = -1;
  // A position that is not in the table is only a warning: the object is kept, with the land user
  // it was constructed with.
  if (Subject(int(std::strtol(buf, nullptr, 10)), kind, index)) {
    o.LandUserKind = kind;
    o.LandUserIndex = index;
  } else {
    Message("Предупреждение: не удается найти землевладельца объекта в таблице землепользователей");
  }
  if (ReadAddress(o)) return Fail("Ошибка в полях адреса объекта");
  if (!Expect("]")) return Fail("Ожидается \"]\" после идентификации объекта");
  return 0;
}

// The address is twelve values told apart by place alone. The first goes to PostIndex, the eighth
// to Prefix, the tenth to Geonym and the twelfth to House; the others are read to keep the count
// and then dropped. One value too few makes the closing "]" count as a field, and the record
// fails.
int TFODAnalyser::ReadAddress(TFODObject& o) {
  char buf[256];
  if (!Expect("[")) return Fail("Ожидается \"[\" перед классификатором адреса ");
  for (int n = 1; n <= 12; ++n) {
    if (!GetToken(buf)) return n == 8 || n == 10 ? Fail("Ожидается беззнаковое целое ") : 1;
    if (n == 1) o.PostIndex.assign(buf, strnlen(buf, 254));
    if (n == 12) o.House.assign(buf, strnlen(buf, 254));
    if (n == 8 || n == 10) {
      if (!*buf || !IsInt(buf) || std::strlen(buf) > 10) return Fail("Ожидается беззнаковое целое ");
      (n == 8 ? o.Prefix : o.Geonym) = int(std::strtol(buf, nullptr, 10));
    }
  }
  if (!Expect("]")) return Fail("Ожидается \"]\" после классификатора адреса ");
  return 0;
}

// Passes over the list of documents up to its "]" without storing it. The 2 returned at the end of
// the file counts as any other failure, as callers test only for nonzero.
int TFODAnalyser::ReadDocumentList() {
  char buf[256];
  if (!Expect("[")) return Fail("Ожидается \"[\" перед описью документов");
  while (GetToken(buf))
    if (std::strcmp(buf, "]") == 0) return 0;
  return 2;
}

int TFODAnalyser::ReadAreaByType(TFODObject& o) {
  if (!Expect("[")) return Fail("Ожидается \"[\" перед экспликацией земель по видам");
  return ReadItems("Ожидается \"[\" перед описанием земли ", "Ошибка в полях описания земли",
                   [this, &o] { return ReadAreaByTypeItem(o); });
}

int TFODAnalyser::ReadAreaByTypeItem(TFODObject& o) {
  char buf[256];
  int key = -1;
  if (ReadClassifier(&key)) return Fail("Ошибка в задании классификатора вида земель");
  if (!Value(buf, "площадь")) return 1;
  if (!IsDouble(buf)) return Fail(FormatText("%s не может быть интерпретирована как площадь", buf).c_str());
  double area = Number(buf);
  if (!Expect("]")) return Fail("Ожидается \"]\" после описания земли");
  // Added last, so an entry without its closing "]" does not reach the object.
  o.Lands.emplace_back(key, area);
  return 0;
}

int TFODAnalyser::ReadMZAct(TFODObject& o) {
  char buf[256];
  if (!Expect("[")) return Fail("Ожидается \"[\" перед актом сдачи межевых");
  if (ReadMZList(o)) return Fail("Ошибка в перечне межевых");
  if (!ExpectKey("_СДАЛ", "Ожидается ключевое слово _СДАЛ после перечня межевых")) return 1;
  GetToken(buf);
  if (!ExpectKey("_ПРИНЯЛ", "Ожидается ключевое слово _ПРИНЯЛ после поля _СДАЛ")) return 1;
  int user = -1, rep = -1;
  if (ReadSubjectPair(&user, &rep)) return Fail("Ошибка в идентификации принимающего межевые");
  // Subject leaves its outputs alone when it fails, so the kind is set to 0 here for want of a
  // land user. The representative below is handled alike; neither case fails the object.
  if (!Subject(user, o.ActLandUserKind, o.ActLandUserIndex)) {
    Message("Предупреждение: не удается найти землевладельца в таблице землепльзователей");
    o.ActLandUserKind = 0;
  }
  if (!Subject(rep, o.ActRepKind, o.ActRepIndex)) {
    Message("Предупреждение: не удается найти представителя в таблице землепльзователей");
    o.ActRepKind = 0;
  }
  if (!Expect("]")) return Fail("Ожидается \"]\" после акта сдачи межевых");
  return 0;
}

// Turns positions in the coordinate table into names of marks. Marks and MarkCodes grow together,
// one entry of each for each number read, and must stay the same length.
int TFODAnalyser::ReadMZList(TFODObject& o) {
  char buf[256];
  if (!Expect("[")) return Fail("Ожидается \"[\" перед перечнем межевых ");
  for (;;) {
    if (!GetToken(buf)) return 2;
    if (std::strcmp(buf, "]") == 0) return 0;
    if (!*buf || !IsInt(buf) || std::strlen(buf) > 10)
      return Fail("Ожидается беззнаковое целое - номер межевого в таблице координат");
    long position = std::strtol(buf, nullptr, 10);
    if (position < 0 || size_t(position) >= PointNames.size()) {
      char line[128];
      std::snprintf(line, sizeof line, "Предупреждение: не удается найти межевой номер %li в таблице координат",
                    position);
      Message(line);
      // An unknown position still takes a place, with an empty name and the code -1, so the marks
      // after it keep their order in the list.
      o.Marks.emplace_back();
      o.MarkCodes.push_back(-1);
      continue;
    }
    long code = PointMarkKinds[size_t(position)];
    o.Marks.push_back(PointNames[size_t(position)]);
    // The code packs the mark's classifier in front of a final 1: classifier 5 gives 501, and -1,
    // for no classifier, gives plain 1.
    o.MarkCodes.push_back(code == -1 ? 1 : int(100 * code + 1));
  }
}

// Reads any number of neighbours up to _СДЕЛАЛ. The protocol is checked for its form, and nothing
// of it is stored in the object.
int TFODAnalyser::ReadAgreementProt() {
  char buf[256];
  if (!Expect("[")) return Fail("Ожидается \"[\" перед протоколом согласования");
  for (;;) {
    if (!GetToken(buf)) return Fail("Ожидается ключевое слово  _СМЕЖНЫЙ_ЗЕМЛЕПОЛЬЗОВАТЕЛЬ или _СДЕЛАЛ");
    if (std::strcmp(buf, "_СДЕЛАЛ") == 0) break;
    if (std::strcmp(buf, "_СМЕЖНЫЙ_ЗЕМЛЕПОЛЬЗОВАТЕЛЬ") != 0)
      return Fail("Ожидается ключевое слово  _СМЕЖНЫЙ_ЗЕМЛЕПОЛЬЗОВАТЕЛЬ или _СДЕЛАЛ");
    if (!Expect("=")) return Fail("Ожидается \"=\" после ключевого слова _СМЕЖНЫЙ_ЗЕМЛЕПОЛЬЗОВАТЕЛЬ");
    if (ReadAdjacentSubject()) return Fail("Ошибка в описании смежного землепользователя");
  }
  if (!Expect("=")) return Fail("Ожидается \"=\" после ключевого слова _СДЕЛАЛ");
  GetToken(buf);
  if (!Expect("]")) return Fail("Ожидается \"]\" после протокола согласования");
  return 0;
}

// The three values are locals that the parse needs somewhere to put; they are dropped on return. A
// wrong form still fails the object.
int TFODAnalyser::ReadAdjacentSubject() {
  int user = 0, rep = 0, status = 0;
  if (!Expect("[")) return Fail("Ожидается \"[\" перед описанием смежного землепользователя");
  if (!ExpectKey("_ГРАНИЦА")) return 1;
  if (ReadBoundaryMarks()) return Fail("Ошибка в задании границы");
  if (!ExpectKey("_ЗЕМЛЕПОЛЬЗОВАТЕЛЬ", "Ожидается ключевое слово _ЗЕМЛЕПОЛЬЗОВАТЕЛЬ ")) return 1;
  if (ReadSubjectPair(&user, &rep)) return Fail("Ошибка в идентификации землепользователя");
  if (!ExpectKey("_СТАТУС", "Ожидается ключевое слово _СТАТУС ")) return 1;
  if (ReadClassifier(&status)) return Fail("Ошибка в задании статуса");
  if (!Expect("]")) return Fail("Ожидается \"]\" после описания смежного землепользователя");
  return 0;
}

int TFODAnalyser::ReadBoundaryMarks() {
  char buf[256];
  if (!Expect("[")) return Fail("Ожидается \"[\" перед перечнем межевых сегмента границы");
  while (GetToken(buf))
    if (std::strcmp(buf, "]") == 0) return 0;
  return 2;
}

// Appends the contour's points to `points` by name. A bare number is an ordinary point; a number
// in its own brackets is the middle point of an arc and gets "@" before its name. So 5 [ 6 ] 7
// gives the names at positions 5, 6 and 7, the second with "@".
int TFODAnalyser::ReadContour(std::vector<std::string>& points) {
  char buf[256];
  if (!Expect("[")) return Fail("Ожидается \"[\" перед контуром ");
  // Works on the token now in `buf`. It returns false only for a token that is not a number. A
  // number outside the table gives a warning and an empty entry, and the contour is read on.
  auto position = [&](const char* marker) {
    if (!*buf || !IsInt(buf) || std::strlen(buf) > 10) return false;
    long p = std::strtol(buf, nullptr, 10);
    if (p < 0 || size_t(p) >= PointNames.size()) {
      char line[128];
      std::snprintf(line, sizeof line, "Предупреждение: не удается найти точку контура номер %li в таблице координат", p);
      Message(line);
      points.emplace_back();
    } else {
      points.push_back(marker + PointNames[size_t(p)]);
    }
    return true;
  };
  for (;;) {
    if (!GetToken(buf)) return 2;
    if (std::strcmp(buf, "]") == 0) return 0;
    if (std::strcmp(buf, "[") == 0) {
      if (!GetToken(buf) || !position("@")) return Fail("Ожидается беззнаковое целое - номер точки в таблице координат");
      if (!Expect("]")) return Fail("Ожидается \"]\" после номера средней точки дуги");
      continue;
    }
    if (!position("")) return Fail("Ожидается беззнаковое целое - номер точки в таблице координат");
  }
}

// Shared by buildings and parcels. The contour goes into `points`; the area is checked as a number
// and written to the log as the file has it, not stored. `number` is the item's number within its
// object, counted from 1.
int TFODAnalyser::ReadContourAndArea(std::vector<std::string>& points, const char* what, size_t number) {
  if (!ExpectKey("_КОНТУР")) return 1;
  if (ReadContour(points)) return Fail("Ошибка в задании контура");
  if (!ExpectKey("_ПЛОЩАДЬ")) return 1;
  char buf[256];
  if (!Value(buf, "площадь")) return 1;
  if (!IsDouble(buf)) return Fail("Ожидается число с плавающей точкой в качестве площади");
  // ObjectCount already includes the object being read, so with 3 objects in the work before the
  // file the first one here is reported as 4.
  char line[360];
  std::snprintf(line, sizeof line, "Площадь %s %u объекта %u составляет %s кв.м.", what, unsigned(number),
                unsigned(work_.ObjectsBefore + ObjectCount), buf);
  Message(line);
  return 0;
}

int TFODAnalyser::ReadHouse(TFODObject& o) {
  char buf[256];
  if (!Expect("[")) return Fail("Ожидается \"[\" перед описанием экспликации");
  // The entry is made before its fields are read, so a failure leaves what was read of it in the
  // object that goes to the sink. The reference to it stays valid because nothing else is added to
  // Houses during this call.
  o.Houses.emplace_back();
  TFODHouse& h = o.Houses.back();
  h.Index = int(o.Houses.size()) - 1;
  if (!ExpectKey("_НОМЕР")) return 1;
  GetToken(buf);
  if (!ExpectKey("_ЭТАЖ")) return 1;
  if (GetToken(buf)) h.Floors.assign(buf, strnlen(buf, 254));
  if (!ExpectKey("_МАТЕРИАЛ")) return 1;
  if (ReadClassifier(&h.Material)) return Fail("Ошибка в задании классификатора материала");
  if (!ExpectKey("_НАЗНАЧЕНИЕ")) return 1;
  if (ReadClassifier(&h.Purpose)) return Fail("Ошибка в задании классификатора назначения");
  if (ReadContourAndArea(h.Points, "экспликации", o.Houses.size())) return 1;
  if (!Expect("]")) return Fail("Ожидается \"]\" после описания экспликации");
  return 0;
}

// Reads one parcel into a new entry of the object. As with ReadHouse, Index counts from 0 while
// the number in messages counts from 1. The function classifier is read and dropped.
int TFODAnalyser::ReadCatalog(TFODObject& o) {
  char buf[256];
  if (!Expect("[")) return Fail("Ожидается \"[\" перед описанием участка");
  o.Parcels.emplace_back();
  TFODParcel& p = o.Parcels.back();
  p.Index = int(o.Parcels.size()) - 1;
  if (!ExpectKey("_ТИП")) return 1;
  if (!GetToken(buf) || !*buf || !IsInt(buf) || std::strlen(buf) > 10) return Fail("Ожидается беззнаковое целое ");
  long type = std::strtol(buf, nullptr, 10);
  if (!ExpectKey("_РЕЖИМ")) return 1;
  int key = -1;
  if (ReadClassifier(&key)) return Fail("Ошибка в задании классификатора режима");
  // Two classifiers share one field: a key of type 1 is stored as it is and a key of type 2 is
  // moved up by 1000, so key 5 becomes 5 or 1005. With another type a warning is logged and the
  // field is left alone.
  if (type == 1) p.Regime = key;
  else if (type == 2) p.Regime = key + 1000;
  else {
    char line[128];
    std::snprintf(line, sizeof line, "Предупреждение:Недопустимое значение типа режима участка %u",
                  unsigned(o.Parcels.size()));
    Message(line);
  }
  if (!ExpectKey("_ФУНКЦИЯ")) return 1;
  int function = 0;
  if (ReadClassifier(&function)) return Fail("Ошибка в задании классификатора функции");
  if (ReadContourAndArea(p.Points, "участка", o.Parcels.size())) return 1;
  if (!Expect("]")) return Fail("Ожидается \"]\" после описания участка");
  return 0;
}

// The order of the persons here sets their positions, natural and legal persons counted together
// in one sequence. The objects later refer to those positions.
int TFODAnalyser::ReadSubjectTable() {
  char buf[256];
  for (;;) {
    if (!GetToken(buf)) return Fail("Ожидается ключевое слово  _ФИЗ_ЛИЦО или _ЮР_ЛИЦО или \"]\"");
    if (std::strcmp(buf, "]") == 0) return 0;
    if (std::strcmp(buf, "_ФИЗ_ЛИЦО") == 0) {
      if (!Expect("=")) return Fail("Ожидается \"=\" после ключевого слова _ФИЗ_ЛИЦО");
      if (ReadPhisicalSubject()) return Fail("Ошибка в полях физического лица");
    } else if (std::strcmp(buf, "_ЮР_ЛИЦО") == 0) {
      if (!Expect("=")) return Fail("Ожидается \"=\" после ключевого слова _ЮР_ЛИЦО");
      if (ReadUridicalSubject()) return Fail("Ошибка в полях юридического лица");
    } else {
      return Fail("Ожидается ключевое слово  _ФИЗ_ЛИЦО или _ЮР_ЛИЦО или \"]\"");
    }
  }
}

// The position of a person just read: the new record's reference, or none
// when the full register refused it.
void TFODAnalyser::TakeSubject(int kind, bool added, int count) {
  // A refused person must still take a position, or the references to those after it would shift
  // by one. If the second of three is refused, position 1 holds lkNone and -1, and position 2
  // still means the third. Subject finds position 1 and so gives no warning.
  if (!added) {
    ++subjectsNotTaken_;
    kind = lkNone;
  }
  SubjectKinds.push_back(kind);
  // `count` is the register's size after the addition, so the new record is the last one, at count
  // - 1.
  SubjectIndexes.push_back(added ? count - 1 : -1);
}

namespace {

// The next token into a text field of a person, kept as far as the field
// holds it; false when there is none.
template <size_t N>
bool ReadField(TFODAnalyser& reader, char (&field)[N]) {
  // The field's size is deduced from the array, so the field must be passed as an array and not as
  // a pointer.
  char buf[256];
  if (!reader.GetToken(buf)) return false;
  CopyField(field, buf);
  return true;
}

}  // namespace

int TFODAnalyser::ReadPhisicalSubject() {
  if (!Expect("[")) return Fail("Ожидается \"[\" перед описанием физического лица");
  // Held by a unique_ptr until the record is complete, so the early returns below free it.
  auto s = std::make_unique<TPhisicalSubject>();
  if (!ReadField(*this, s->FullName) || !ReadField(*this, s->ShortName) || !ReadField(*this, s->BirthYear)) return 1;
  int docType = -1;
  if (ReadClassifier(&docType)) return Fail("Ошибка в задании классификатора типа документа");
  s->DocType = docType;
  if (!ReadField(*this, s->DocNumber) || !ReadField(*this, s->DocSeries) || !ReadField(*this, s->IssuedBy) ||
      !ReadField(*this, s->IssueDate) || !ReadField(*this, s->Address) || !ReadField(*this, s->Note))
    return 1;
  if (!Expect("]")) return Fail("Ожидается \"]\" после описания физического лица (возможно, пропущены поля)");
  if (!work_.PhisicalSubjects) return 0;
  // release() gives up the record before Add answers, so it must not be touched here afterwards,
  // whether it was added or refused.
  const bool added = work_.PhisicalSubjects->Add(s.release());
  TakeSubject(lkPhisical, added, work_.PhisicalSubjects->Count());
  return 0;
}

// The same steps as for a natural person, with fewer fields and no document classifier. The fields
// are told apart by order alone, so the sequence of the ReadField calls is the format itself.
int TFODAnalyser::ReadUridicalSubject() {
  if (!Expect("[")) return Fail("Ожидается \"[\" перед описанием юридического лица");
  auto s = std::make_unique<TUridicalSubject>();
  if (!ReadField(*this, s->FullName) || !ReadField(*this, s->ShortName) || !ReadField(*this, s->RegNumber) ||
      !ReadField(*this, s->LegalAddress) || !ReadField(*this, s->Note))
    return 1;
  if (!Expect("]")) return Fail("Ожидается \"]\" после описания юридического лица (возможно, пропущены поля)");
  if (!work_.UridicalSubjects) return 0;
  const bool added = work_.UridicalSubjects->Add(s.release());
  TakeSubject(lkUridical, added, work_.UridicalSubjects->Count());
  return 0;
}

int TFODAnalyser::ReadCoordTable() {
  return ReadItems("Ожидается \"[\" перед описанием пункта ", "Ошибка в описании пункта",
                   [this] { return ReadCoordPoint(); });
}

// Reads one point of the coordinate table into the base and gives it the next position in
// PointNames. Of the three classifiers the first sets the kind of point and the third the kind of
// mark; the second is read only to get past it.
int TFODAnalyser::ReadCoordPoint() {
  char name[256], x[256], y[256];
  if (!Value(name, "номер точки") || !Coordinates(x, y)) return 1;
  int kind = 0, unused = 0, mark = 0;
  if (ReadClassifier(&kind)) return Fail("Ошибка в описании классификатора _QLF_03");
  if (ReadClassifier(&unused)) return Fail("Ошибка в описании классификатора _QLF_12");
  if (ReadClassifier(&mark)) return Fail("Ошибка в описании классификатора _QLF_04");
  if (!Expect("]")) return Fail("Ожидается \"]\" после описания пункта");
  // Classifier 7 gives a user point and 4 a coordinated one; any other value makes a source point.
  int pointKind = kind == 7 ? pkUser : kind == 4 ? pkCoordinated : pkSource;
  double X = Number(x), Y = Number(y);
  const std::string far = PointProblem(name, X, Y);
  if (!far.empty()) return Fail(far.c_str());
  // The table carries coordinates rounded to the centimetre, the journal
  // read before it the source points to the millimetre: a coordinate that
  // agrees with the one the work holds within the table's rounding keeps
  // the finer one; a real difference is taken.
  if (work_.Base) {
    const int held = work_.Base->FindPoint(name);
    if (held >= 0) {
      // X and Y are judged apart. A held X of 1234.567 survives the table's 1234.57, while a Y
      // that really differs is still replaced. The held number comes back unchanged, so ClashesOf,
      // which compares exactly, sees no change in it.
      X = WithinRounding(work_.Base->Points[held].X, X, x);
      Y = WithinRounding(work_.Base->Points[held].Y, Y, y);
    }
  }
  AddPoint(name, X, Y, pointKind);
  // Added even when the base had no room for the point, and always together with PointMarkKinds.
  // Objects refer to points by their place in these two lists, so skipping one would shift the
  // rest.
  PointNames.push_back(name);
  PointMarkKinds.push_back(mark);
  return 0;
}

// Reads a number in its own brackets into `key`. `key` is written only after the text proved to be
// an integer, so a caller's default survives a failure before that.
int TFODAnalyser::ReadClassifier(int* key) {
  char buf[256];
  if (!Expect("[")) return Fail("Ожидается \"[\" перед классификатором");
  if (!Value(buf, "классификатор")) return 1;
  if (!IsInt(buf) || std::strlen(buf) > 10)
    return Fail(FormatText("\"%s\" не может быть интерпретирован как классификатор", buf).c_str());
  *key = int(std::strtol(buf, nullptr, 10));
  if (!Expect("]")) return Fail("Ожидается \"]\" после классификатора");
  return 0;
}

// Reads two numbers in one pair of brackets: the land user, then the representative. Both are
// positions for Subject, and their range is left to the caller to check.
int TFODAnalyser::ReadSubjectPair(int* first, int* second) {
  char buf[256];
  if (!Expect("[")) return Fail("Ожидается \"[\" перед землевладельцем");
  if (!GetToken(buf) || !IsInt(buf) || std::strlen(buf) > 10) return Fail("Ожидается беззнаковое целое");
  *first = int(std::strtol(buf, nullptr, 10));
  if (!GetToken(buf) || !IsInt(buf) || std::strlen(buf) > 10) return Fail("Ожидается беззнаковое целое");
  *second = int(std::strtol(buf, nullptr, 10));
  if (!Expect("]")) return Fail("Ожидается \"]\" после представителя");
  return 0;
}

// ------------------------------------------------------------ the pair

namespace {

// "a (1), b (2) и c (3)" of the counts that are not 0.
std::string CountsText(std::initializer_list<std::pair<const char*, size_t>> counts) {
  // Zero counts are dropped before joining, as the separator depends on how many parts are left:
  // 2, 0 and 3 give "a (2) и c (3)". A single part gets no separator, and with no parts the text
  // is empty, which callers use as "nothing".
  std::vector<std::string> parts;
  for (const auto& [what, count] : counts)
    if (count) parts.push_back(std::string(what) + " (" + std::to_string(count) + ")");
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i)
    text += (i == 0 ? "" : i + 1 == parts.size() ? " и " : ", ") + parts[i];
  return text;
}

}  // namespace

namespace {

// How much of each kind the work holds before a file of the pair is read.
struct TFODStart {
  // The counts work as marks: a file adds at the end of each list, so whatever lies beyond them
  // came with it.
  size_t Pages = 0, Hods = 0, Objects = 0;
  int Natural = 0, Legal = 0;
};

// A part that the work does not have counts as 0. TakeBack skips the same parts, so both must be
// given the same `work` and `open`.
TFODStart StartOf(const TExchangeWork& work, const TWork* open) {
  TFODStart s;
  if (work.Book) s.Pages = work.Book->Pages.size(), s.Hods = work.Book->Hods.size();
  if (open) s.Objects = open->Objects.Items.size();
  if (work.PhisicalSubjects) s.Natural = work.PhisicalSubjects->Count();
  if (work.UridicalSubjects) s.Legal = work.UridicalSubjects->Count();
  return s;
}

// Takes back the stations, traverses, land objects and persons added since
// `start`; what was taken, as "a (1) и b (2)".
std::string TakeBack(const TExchangeWork& work, TWork* open, const TFODStart& start) {
  const TFODStart now = StartOf(work, open);
  // Counted before anything is deleted, because afterwards the difference would be zero.
  const std::string taken = CountsText({{"точки стояния", now.Pages - start.Pages},
                                        {"теодолитные ходы", now.Hods - start.Hods},
                                        {"объекты", now.Objects - start.Objects},
                                        {"землепользователи", size_t(now.Natural - start.Natural) +
                                                                  size_t(now.Legal - start.Legal)}});
  // Each list is cut from its end down to the mark, so the items that were there before keep their
  // indexes. Points are not handled here; ImportFODPair restores them from a saved state.
  if (TFieldBook* book = work.Book) {
    while (book->Pages.size() > start.Pages) book->DeletePage(int(book->Pages.size()) - 1);
    while (book->Hods.size() > start.Hods) book->DeleteHod(int(book->Hods.size()) - 1);
  }
  if (open)
    while (open->Objects.Items.size() > start.Objects) open->Objects.DeleteObject(*open->Objects.Items.back());
  if (TPhisicalRegister* r = work.PhisicalSubjects)
    while (r->Count() > start.Natural) r->Destroy(r->Count() - 1);
  if (TUridicalRegister* r = work.UridicalSubjects)
    while (r->Count() > start.Legal) r->Destroy(r->Count() - 1);
  // Objects that remain may refer to persons just removed. Their references to indexes from the
  // mark on are cleared, so they cannot come to mean a person added there later.
  if (open) {
    ForgetLandUsersFrom(open->Objects.Items, lkPhisical, start.Natural);
    ForgetLandUsersFrom(open->Objects.Items, lkUridical, start.Legal);
  }
  return taken;
}

const char* KindWords(int kind) {
  switch (kind) {
    case pkSource: return "исходный пункт";
    case pkControl: return "точка планового обоснования";
    case pkCoordinated: return "координированная точка";
    case pkUser: return "пользовательская точка";
  }
  return "точка";
}

// Three decimals show a change of a millimetre, the precision of the journal's points. The result
// reads like "X 1234.567, Y 89.010 (исходный пункт)".
std::string PointState(double x, double y, int kind) {
  return "X " + FixedText(x, 3) + ", Y " + FixedText(y, 3) + " (" + KindWords(kind) + ")";
}

// What a pair changed of what the work held before it: the stations the
// work already had a page of, the points whose coordinates or kind it
// replaced, and the order code its header gave the work.
TImportClashes ClashesOf(const TExchangeWork& work, const TFODStart& start, const TDataTable::TState& before,
                         const std::string& orderCode) {
  TImportClashes c;
  // Pages before start.Pages were there already; StationsMet gets that mark to tell them from the
  // pair's own.
  if (const TFieldBook* book = work.Book) c.Stations = StationsMet(*book, start.Pages);
  if (const TDataTable* base = work.Base)
    for (const TDataPoint& was : before.Points) {
      const int k = base->FindPoint(was.Name);
      if (k < 0) continue;
      const TDataPoint& now = base->Points[k];
      // Compared exactly, with no tolerance. This works because a point that agreed within the
      // table's rounding kept its old number in ReadCoordPoint.
      if (now.X == was.X && now.Y == was.Y && now.Kind == was.Kind) continue;
      c.Points.push_back(was.Name);
      c.PointLines.push_back(std::string("Точка ") + was.Name + ": была " + PointState(was.X, was.Y, was.Kind) +
                             ", стала " + PointState(now.X, now.Y, now.Kind));
    }
  // The header writes the code straight into the global WorkInfo, so the old one has to come from
  // the caller, who saved it before reading.
  const std::string code = FieldText(WorkInfo.OrderCode);
  if (code != orderCode) {
    const std::string change = "был \"" + orderCode + "\", стал \"" + code + "\"";
    c.Fields.push_back("шифр заказа (" + change + ")");
    c.FieldLines.push_back("шифр заказа: " + change + ".");
  }
  return c;
}

}  // namespace

// Imports the journal at `path` and then the topo-register found beside it as one operation. It
// returns true when the import was kept and at least one of the files could be had. It returns
// false when a file failed to parse or the user declined the clashes, with the work put back, and
// also when neither file could be read.
bool ImportFODPair(const TExchangeWork& work, const std::string& path) {
  TWork* open = work.Client && work.Client->IsWorkOpen() ? WorkOf(*work.Client) : nullptr;
  // What the pair may change besides what it adds: the points it replaces,
  // the angle unit and the order code of its headers.
  const TFODStart start = StartOf(work, open);
  // These copies must be taken before the first file is read, as its header already changes the
  // unit and the code. takeBack below restores from them.
  const TDataTable::TState points = work.Base ? work.Base->State() : TDataTable::TState{};
  const int angleUnit = JurnalConfig ? JurnalConfig->AngleUnit : 0, angleMode = TAngle::Mode;
  const std::string orderCode = FieldText(WorkInfo.OrderCode);
  // The pair is one change of the base: what it moved and a failure put
  // back is no change of a point to those that follow the base.
  std::optional<TDataTable::TChanges> pair;
  // Lives to the end of the function, so it also spans the restoring in takeBack. The narrower one
  // inside `read` ends with each file.
  if (work.Base) pair.emplace(*work.Base);

  // An export of the pair cut short leaves what it kept beside the files
  // under the program's mark: the pair may then be of two exports. What lies
  // there may as well be anyone's: it is named with what it may be, once a
  // run.
  for (const std::string& file : {path, FodPartnerName(path)}) {
    const std::string beside = "Внимание! Рядом с файлом " + Utf8ToCp1251(file);
    for (const TLeftFile& left : LeftFilesNotNamed(file)) {
      const std::string text = beside + " лежит файл " + SizeAndTimeText(left) +
                               " под именем, какое программа даёт файлам при экспорте пары ФОДа: если его оставил "
                               "прерванный экспорт, файлы этой пары могут быть от разных экспортов. Программа этот "
                               "файл не удаляет.";
      if (work.Log) work.Log->AddMessage(text.c_str());
    }
    for (const TLeftFile& earlier : EarlierFilesNotNamed(file)) {
      const std::string text = beside + " лежит файл " + Utf8ToCp1251(earlier.Path) +
                               ": под таким именем прежние версии программы оставляли прежний файл пары при "
                               "экспорте ФОДа; если это он, файлы этой пары могут быть от разных экспортов.";
      if (work.Log) work.Log->AddMessage(text.c_str());
    }
  }
  // Reads one file; false when it was read and failed. What a file adds that
  // would keep the work from being saved (the limits of the save itself) is
  // taken back: its stations, traverses, land objects and persons. Its
  // points stay, as the base's own limit already held them.
  std::vector<std::string> notRead;
  auto read = [&](const std::string& file, int type, const char* which) {
    // A mark for this file alone: if the register has to be taken back for the sake of saving,
    // what the journal added stays.
    const TFODStart before = StartOf(work, open);
    bool failed = false;
    {
      // The base's window follows the file's points once, when it is read.
      std::optional<TDataTable::TChanges> changes;
      if (work.Base) changes.emplace(*work.Base);
      TFODAnalyser analyser(work, file.c_str(), type);
      // A file that could not be loaded is not a failure. It is noted in notRead and the other
      // file is still read; only a file that was loaded and did not parse stops the pair.
      failed = analyser.FileRead() && !analyser.Succeeded();
      if (!analyser.FileRead()) notRead.push_back(file);
    }
    if (failed) return false;
    if (!open) return true;
    // Asked after the block above has closed, so the file's own group of base changes is finished
    // by then. The client is known to exist, as `open` is set only with one.
    const std::string why = work.Client->Session().SaveProblem();
    if (why.empty()) return true;
    const std::string taken = TakeBack(work, open, before);
    std::string text = std::string("Внимание! С ") + which + " работу нельзя было бы сохранить: " + why;
    if (!taken.empty()) text += " Из него не добавлены " + taken + ".";
    open->Log.AddMessage(text.c_str());
    return true;
  };
  // The work as it was before the pair.
  auto takeBack = [&] {
    // The additions go first, then the points, the angle unit and the order code. It may run after
    // one file or both, since the marks date from before the pair.
    TakeBack(work, open, start);
    if (work.Base) work.Base->PutBack(points);
    if (JurnalConfig) JurnalConfig->AngleUnit = angleUnit;
    TAngle::Mode = angleMode;
    CopyField(WorkInfo.OrderCode, orderCode.c_str());
  };
  auto say = [&](const char* line) {
    if (work.Log) work.Log->AddMessage(line);
    if (work.Client) work.Client->SetStatusText(line);
  };
  // The journal must come first: ReadCoordPoint relies on its finer coordinates being in the base
  // already. If it fails, the register is not read at all.
  if (read(path, 2, "файлом-журналом ФОДа") && read(FodPartnerName(path), 3, "файлом-топорегистром ФОДа")) {
    const TImportClashes clashes = ClashesOf(work, start, points, orderCode);
    // Asked only once both files are in, so the user decides about the pair as a whole. A refusal
    // undoes both files, not just the clashing items.
    if (!KeptDespiteClashes(work, clashes,
                            {"Импорт ФОДа", "Импортированные файлы ФОДа совпадают с работой по номерам точек."})) {
      takeBack();
      say("Импорт ФОДа отменён: работа возвращена к виду до импорта, в неё ничего не добавлено.");
      return false;
    }
    if (clashes.Asked() && work.Log) work.Log->AddMessage("Импорт ФОДа оставлен в работе.");
    // A file of the pair that could not be had: the other stands alone.
    if (notRead.empty()) return true;
    std::string line = "Импорт ФОДа выполнен не полностью: ";
    for (size_t i = 0; i < notRead.size(); ++i) {
      // The names in notRead are those passed to `read`, so comparing with `path` tells the
      // journal from the register.
      const bool journal = notRead[i] == path;
      line += std::string(i ? "; " : "") + (journal ? "файл-журнал " : "файл-топорегистр ") +
              Utf8ToCp1251(notRead[i]) + " не прочитан";
    }
    line += notRead.size() == 2 ? ", в работу ничего не добавлено." : ".";
    say(line.c_str());
    // One file missing still counts as an import, reported as incomplete; with both missing
    // nothing was read, and the answer is false.
    return notRead.size() < 2;
  }

  // A file that failed: the work is as it was before the pair.
  takeBack();
  say("Импорт ФОДа не выполнен: в работу ничего не добавлено.");
  return false;
}
