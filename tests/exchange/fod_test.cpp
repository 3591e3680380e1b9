// The ФОД pair: checksum, tokens, the field-book section, the export's frame,
// reading both files and the round trip through them.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "exchangetest.h"
#include "exports.h"

namespace {

// The sum is taken of the text before the tail is added, and FodChecksum ignores what follows the
// closing bracket. Text that has a tail must therefore lose it before it comes here, or the file
// would end in two sums.
std::string Checksummed(const std::string& text) { return text + " = " + std::to_string(FodChecksum(text)); }

// Builds the part common to both kinds of file: type 2 is the journal and 3 the topographic
// register. The angle code is passed as text, so that tests can give codes such as "04" or "-4"
// that are not plain numbers from 1 to 5.
std::string Header(int type, const char* angleCode = "3") {
  std::string h = "_ЗАГОЛОВОК_ФАЙЛА = [ _ФОРМАТ = ФОД _ВЕРСИЯ = 1 _РО = [ 1 ] _ТГО = [ 1 ]\r\n_ТИП_ФАЙЛА = " +
                  std::to_string(type) + " _ФОРМАТ_УГЛОВ = " + angleCode +
                  " _ДАТА = 01.02.2003 _ШИФР = X1\r\n_ВЕРСИИ_КЛАССИФИКАТОРОВ = [\r\n";
  // The numbers are padded to two digits, from _КЛАССИФИКАТОР_01 to _КЛАССИФИКАТОР_15.
  for (int i = 1; i <= 15; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "_КЛАССИФИКАТОР_%02d = \"1.00\"\r\n", i);
    h += line;
  }
  return h + "] ]\r\n";
}

// The outer bracket opened after _FILE closes at the very end of the text, so the checksum covers
// the header and the content together.
std::string Journal(const std::string& content, const char* angleCode = "3") {
  return Checksummed("_FILE = 1251\r\n[\r\n" + Header(2, angleCode) + "_ЖУРНАЛ = [ " + content + " ]\r\n]");
}

// One journal with the cases a reader must tell apart: a full coordinate row, a direction without
// distance, a distance without direction, and a distance of 0. It is built before main runs, so
// FodChecksum must not rely on a global of another source file that is itself set up at run time.
const std::string SmallJournal = Journal(
    "_КК_ИП = [ [ 1 100.5 200 ] ]\r\n"
    "_ТОЧКА_СТОЯНИЯ = 1 [ [ 2 45.5 -1 ] [ 3 -1 12.5 ] [ 4 10 0 ] ]\r\n"
    "_ТЕОДОЛИТНЫЙ_ХОД = [ 1 2 3 ]\r\n"
    "_СДЕЛАЛ = \"Петров\" _ПРОВЕРИЛ = \"\"");

// The content follows the header directly, without the section bracket that the journal has.
std::string Topo(const std::string& content) {
  return Checksummed("_FILE = 1251\r\n[\r\n" + Header(3) + content + "\r\n]");
}

// Converts the single-byte Windows text to the DOS code page. Both use one byte per character, so
// twice the length is ample room.
std::string To866(const std::string& text) {
  iconv_t cd = iconv_open("CP866", "CP1251");
  std::string out(text.size() * 2, '\0');
  // iconv takes a pointer to non-const input although it does not write there, hence the cast.
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size(), outLeft = out.size();
  char* o = out.data();
  iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  // outLeft is the room not used, so this cuts the buffer to the bytes written.
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

// The bytes from the first "[" to its matching "]" are summed as 16-bit words, low byte first.
// "[ab]" gives 91 + 97·256 = 24923 and 98 + 93·256 = 23906, together 48829. Text before or after
// the body changes nothing, which is why a file can be checked with its own checksum still
// attached.
TEST(FodChecksum, SumsTheWordsOfTheBalancedBodyOnly) {
  const struct {
    const char* bytes;
    unsigned sum;
  } cases[] = {
      {"[ab]", 48829},
      {"_FILE = 1251\r\n[ab]", 48829},
      {"[ab] = 48829", 48829},
      {"[a", 91 + 97 * 256},  // unbalanced: to the end of the bytes
      {"no body", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FodChecksum(c.bytes), c.sum) << c.bytes;
}

TEST(FodNames, LatinLookAlikesBecomeCyrillicAndBareValuesStayOneToken) {
  // The two texts look alike but differ in their bytes: the argument has Latin letters and the
  // result Cyrillic ones.
  EXPECT_EQ(LatinToCyr("HAM1"), "НАМ1");
  EXPECT_EQ(LatinToCyr("am A M AMH"), "am A M АМН");
  EXPECT_EQ(FodBareValue("1997"), "1997");
  // An empty value must still be written as a pair of quotes, since a reader that goes by position
  // would otherwise take the next value in its place.
  EXPECT_EQ(FodBareValue(""), "\"\"");
  EXPECT_EQ(FodBareValue("12 05"), "\"12 05\"");
  // A quote inside the value is doubled and the whole is quoted, the form that the tokeniser below
  // takes apart again.
  EXPECT_EQ(FodBareValue("a\"b"), "\"a\"\"b\"");
}

TEST_F(ExchangeTest, TokensUnquotePairsKeepTheByteAfterAQuoteAndCountLineFeeds) {
  WriteAll(Path("t"), "_FILE \"a\"\"b\"\"\"\r\n\"\" ab\"c\nd\"e \"x\"y\n");
  // With type 0 the analyser leaves the tokens to the test: the first one fetched is still _FILE.
  TFODAnalyser a(Work(), Path("t").c_str(), 0);
  std::vector<std::string> tokens;
  char buf[256];
  while (a.GetToken(buf)) tokens.push_back(buf);
  // A quote in the middle of a bare word opens a quoted stretch, so ab"c, a line feed and d" make
  // one token. The closing quote ends it, and the e after it starts a new token instead of being
  // swallowed. The empty pair of quotes is a token too.
  EXPECT_EQ(tokens, (std::vector<std::string>{"_FILE", "a\"b\"", "", "abc\nd", "e", "x", "y"}));
  // The line feed inside the quoted stretch counts like the other two, so a message gives the true
  // line of the file.
  EXPECT_EQ(a.Line, 3u);
}

TEST_F(ExchangeTest, SectionWritesSourcePointsStationsAndTraversesByteForByte) {
  base.AddPoint("H1", 6123.456, 9876.5, pkSource);
  // A user point is added to show that the section lists source points only; 7 must not appear in
  // it.
  base.AddPoint("7", 1, 2, pkUser);
  TPage* page = AddStation("H1");
  // The file carries 57°17'44.806" as 57.1744806, with degrees before the point and then minutes,
  // seconds and their decimals. These are more digits than the program shows.
  const double direction = 1.0;  // 57°17'44.806", shown 57.1745
  Observe(page, "AM2", direction, 100.5);
  Observe(page, "3", NoValue, 50);
  Observe(page, "4", direction, NoValue);
  // An observation with neither direction nor distance gets no row, whereas a single missing value
  // is written as -1.
  Observe(page, "5", NoValue, NoValue);
  AddStation("8");
  AddHod({"H1", "2", "3"});
  // An empty traverse is still written, as an empty pair of brackets.
  AddHod({});
  // Rows without a number are no stations: the traverse is written as without them.
  AddHod({"", "H1", "", "2", "3", ""});

  // The name column is 20 characters wide: three letters and 17 blanks, or one and 19.
  const std::string pad17(17, ' '), pad19(19, ' ');
  const std::string expected =
      "_ЖУРНАЛ =\t[\t_КК_ИП =\t[\r\n"
      " [ Н1                      6123.456    9876.500 ]\r\n"
      "] \r\n"
      "_ТОЧКА_СТОЯНИЯ = Н1 [ \r\n"
      " [ АМ2" + pad17 + "  57.1744806     100.500 ] \r\n"
      " [ 3" + pad19 + "  -1      50.000 ] \r\n"
      " [ 4" + pad19 + "  57.1744806  -1 ] \r\n"
      "]\r\n"
      "_ТОЧКА_СТОЯНИЯ = 8 [ \r\n"
      "]\r\n"
      "_ТЕОДОЛИТНЫЙ_ХОД = [\r\nН1 2 3  ]\r\n"
      "_ТЕОДОЛИТНЫЙ_ХОД = [\r\n ]\r\n"
      "_ТЕОДОЛИТНЫЙ_ХОД = [\r\nН1 2 3  ]\r\n"
      "_СДЕЛАЛ =   \"Иванов\" \r\n"
      "_ПРОВЕРИЛ =   \"О\"\"Нил\" \r\n"
      "]\r\n";
  std::string section = WriteJurnalFOD(book, TWrittenPoints(base), "Иванов", "О\"Нил");
  EXPECT_EQ(section, expected);
  // The section's first line is 24 bytes long with its line break, so the first row starts at
  // offset 24. The row itself must be 49 bytes, which pins the widths of its columns. The offsets
  // hold because each Cyrillic letter is one byte.
  EXPECT_EQ(section.find(" [ Н1"), 24u);
  EXPECT_EQ(section.find("\r\n", 24) - 24, 49u);
}

TEST_F(ExchangeTest, ExportFrameHeaderTablesAndChecksum) {
  // The code is given in Latin letters and expected in Cyrillic in the header, under _ШИФР.
  CopyField(WorkInfo.BoundaryCode, "HAM1");
  base.AddPoint("12", 234.5, 87.1, pkUser);
  base.AddPoint("9", 1.004, 2, pkSource);
  TFODExportValues v;
  v.DistrictCode = 12;
  v.TgoCode = 3;
  v.Day = 5, v.Month = 9, v.Year = 1997;
  // The program's number for an angle unit and the file's code are different scales: unit 1 is
  // code 4 and unit 5 is code 1. The reader has to apply the same table backwards.
  const struct {
    int unit, code;
  } units[] = {{3, 3}, {1, 4}, {5, 1}, {2, 5}, {4, 2}};
  for (auto [unit, code] : units) {
    // The unit is a setting shared by the whole program, and the exporter takes the code from it
    // and not from the values passed in.
    TAngle::Mode = unit;
    TFODFiles files = BuildFODFiles(Work(), v);
    EXPECT_NE(files.Topo.find("_ФОРМАТ_УГЛОВ = " + std::to_string(code) + "\r\n"), std::string::npos) << unit;
    EXPECT_NE(files.Jurnal.find("_ФОРМАТ_УГЛОВ = " + std::to_string(code) + "\r\n"), std::string::npos) << unit;
  }
  TFODFiles files = BuildFODFiles(Work(), v);
  const std::string& topo = files.Topo;
  // The two files open with different line breaks and tabs, so each has its own expected start.
  EXPECT_EQ(topo.rfind("_FILE = 1251\r\n\t[\r\n\t_ЗАГОЛОВОК_ФАЙЛА =\r\n\t[\r\n\t_ФОРМАТ = ФОД\r\n\t_ВЕРСИЯ = 1\r\n", 0), 0u);
  EXPECT_EQ(files.Jurnal.rfind("_FILE = 1251\t[\r\n\t_ЗАГОЛОВОК_ФАЙЛА =\r\n\t[\t_ФОРМАТ = ФОД\r\n", 0), 0u);
  for (const std::string* f : std::initializer_list<const std::string*>{&topo, &files.Jurnal}) {
    EXPECT_NE(f->find("_РО =  [ 12 ]\r\n_ТГО =  [ 3 ]\r\n"), std::string::npos);
    EXPECT_NE(f->find("_ДАТА = 05.09.1997\r\n_ШИФР = НАМ1\r\n"), std::string::npos);
    EXPECT_NE(f->find("\t_КЛАССИФИКАТОР_15 = \"1.00\"\r\n\t]\r\n]\r\n"), std::string::npos);
    // The last "] = " is looked for, because the same characters could occur earlier in the text.
    // The bracket itself belongs to the sum, hence tail + 1, and the number starts four characters
    // on and runs to the end of the file.
    size_t tail = f->rfind("] = ");
    ASSERT_NE(tail, std::string::npos);
    EXPECT_EQ(f->substr(tail + 4), std::to_string(FodChecksum(f->substr(0, tail + 1))));
  }
  EXPECT_NE(files.Jurnal.find("_ТИП_ФАЙЛА = 2\r\n"), std::string::npos);
  EXPECT_NE(topo.find("_ТИП_ФАЙЛА = 3\r\n_ФОРМАТ_УГЛОВ"), std::string::npos);
  // The first bracket after the coordinates tells the kinds apart: 7 for the user point and 9 for
  // the source point. The table has two decimals, so 1.004 is written as 1.00.
  EXPECT_NE(topo.find("\r\n_ТАБЛИЦА_ЗЕМЛЕПОЛЬЗОВАТЕЛЕЙ = [\r\n ]\r\n_ТАБЛИЦА_КООРДИНАТ = [\r\n"
                      "[ 12 234.50 87.10 [ 7 ] [ 1 ] [ 1  ] ]\r\n"
                      "[ 9 1.00 2.00 [ 9 ] [ 1 ] [ 1  ] ]\r\n]\r\n] = "),
            std::string::npos);
}

TEST_F(ExchangeTest, PersonsAreWrittenWithBareValuesKeptOneToken) {
  auto* p = new TPhisicalSubject;
  // The name has blanks and quotes, the year is empty and the issue date has a blank. Each must
  // stay a single token, because the fields carry no names in the file and are told apart by their
  // position.
  CopyField(p->FullName, "Иван \"Большой\"");
  CopyField(p->BirthYear, "");
  CopyField(p->IssueDate, "12 05");
  // The kind of document is written in brackets of its own, as [ 4  ].
  p->DocType = 4;
  phisical.Add(p);
  auto* u = new TUridicalSubject;
  CopyField(u->FullName, "ООО");
  uridical.Add(u);
  std::string topo = BuildFODFiles(Work(), {}).Topo;
  EXPECT_NE(topo.find("_ФИЗ_ЛИЦО = [\r\n \"Иван \"\"Большой\"\"\"\r\n\"\"\r\n\"\"\r\n[ 4  ]\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
                      "\"12 05\"\r\n\"\"\r\n\"\"\r\n ]\r\n _ЮР_ЛИЦО = [\r\n \"ООО\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n ]\r\n  ]"),
            std::string::npos);
}

TEST_F(ExchangeTest, JournalReadsSourcePointsStationsAndTraverses) {
  WriteAll(Path("a.fo2"), SmallJournal);
  { TFODAnalyser a(Work(), Path("a.fo2").c_str(), 2); EXPECT_TRUE(a.Succeeded()); }
  EXPECT_EQ(log.Text(0), "Импорт файла-журнала ФОДа:");
  EXPECT_EQ(LastMessage(), "Импорт файла-журнала ФОДа прошел успешно");
  // The file's code 3 stands for unit 3, and the import switches the program to it.
  EXPECT_EQ(TAngle::Mode, 3);
  EXPECT_STREQ(WorkInfo.OrderCode, "X1");
  ASSERT_EQ(base.Count, 1);
  EXPECT_STREQ(base.Points[0].Name, "1");
  EXPECT_EQ(base.Points[0].X, 100.5);
  EXPECT_EQ(base.Points[0].Kind, pkSource);
  ASSERT_EQ(book.Pages.size(), 1u);
  const TPage& page = *book.Pages[0];
  EXPECT_EQ(page.StationName, "1");
  ASSERT_EQ(page.Points.size(), 3u);
  // Under this code 45.5 is read as decimal degrees, which is about 0.794 radians.
  EXPECT_NEAR(page.Points[0].Direction, 45.5 * M_PI / 180, 1e-12);
  EXPECT_FALSE(IsSet(page.Points[0].Distance));
  EXPECT_FALSE(IsSet(page.Points[1].Direction));  // "-1" is the writer's "not measured"
  EXPECT_EQ(double(page.Points[1].Distance), 12.5);
  EXPECT_FALSE(IsSet(page.Points[2].Distance));  // 0 is no distance
  ASSERT_EQ(book.Hods.size(), 1u);
  EXPECT_EQ(book.Hods[0]->Points, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(ExchangeTest, TheAngleFormatCodeIsAnyIntegerOfItsValue) {
  for (const char* code : {"04", "0004", "4"}) {
    // The unit is first set to something other than the expected 1, so that a reader which leaves
    // it alone cannot pass.
    TAngle::Mode = 5;
    log.ClearList();
    WriteAll(Path("a.fo2"), Journal("_КК_ИП = [ ] _СДЕЛАЛ = x _ПРОВЕРИЛ = y", code));
    { TFODAnalyser a(Work(), Path("a.fo2").c_str(), 2); EXPECT_TRUE(a.Succeeded()) << code; }
    EXPECT_EQ(TAngle::Mode, 1) << code;
  }
}

TEST_F(ExchangeTest, JournalWithAWrongChecksumKeepsItsDataAndWarns) {
  // The number after the last blank is the checksum; it is replaced by 1 while the body stays
  // whole.
  std::string file = SmallJournal.substr(0, SmallJournal.rfind(' ') + 1) + "1";
  WriteAll(Path("a.fo2"), file);
  { TFODAnalyser a(Work(), Path("a.fo2").c_str(), 2); }
  // At least two lines are needed, since the text before the last one is read next.
  ASSERT_GE(log.Count(), 2);
  EXPECT_EQ(log.Text(log.Count() - 2), "Импорт файла-журнала ФОДа прошел успешно");
  // A wrong sum is a warning and not a failure: the success line comes first, the warning last,
  // and the page stays in the book.
  EXPECT_EQ(LastMessage(), "Внимание! Ошибка контрольной суммы файла-журнала");
  EXPECT_EQ(book.Pages.size(), 1u);
}

TEST_F(ExchangeTest, JournalFailuresEndWithTheLineOfTheFile) {
  // The first cases try angle codes outside 1 to 5, and one so long that it must not wrap round to
  // a valid value. Others go one over a limit: a number of 21 characters where 20 are allowed, and
  // a value of 256 bytes where 255 are. A coordinate with an exponent is refused as well.
  const struct {
    std::string file;
    const char* why;
  } cases[] = {
      {Journal("_КК_ИП = [ ] _СДЕЛАЛ = x _ПРОВЕРИЛ = y", "0"), "Не удается определить формат угловых единиц"},
      {Journal("_КК_ИП = [ ] _СДЕЛАЛ = x _ПРОВЕРИЛ = y", "6"), "Не удается определить формат угловых единиц"},
      {Journal("_КК_ИП = [ ] _СДЕЛАЛ = x _ПРОВЕРИЛ = y", "-4"), "Не удается определить формат угловых единиц"},
      {Journal("_КК_ИП = [ ] _СДЕЛАЛ = x _ПРОВЕРИЛ = y", "10000000000000000000004"),
       "Не удается определить формат угловых единиц"},
      {Journal("_КК_ИП = [ ] _ТОЧКА_СТОЯНИЯ = 123456789012345678901 [ ] _СДЕЛАЛ = x _ПРОВЕРИЛ = y"),
       "Номер точки 123456789012345678901 длиннее 20 символов"},
      {Journal("_КК_ИП = [ ] _ТОЧКА_СТОЯНИЯ = 1 [ [ 2 1 " + std::string(256, '5') + " ] ] _СДЕЛАЛ = x _ПРОВЕРИЛ = y"),
       "Значение длиннее 255 байт"},
      {Journal("_КК_ИП = [ [ 1 1e5 2 ] ] _СДЕЛАЛ = x _ПРОВЕРИЛ = y"), "1e5 не может быть интерпретирована как координата"},
      {Journal("_КК_ИП = [ [ FAR 100000000000000000000 2 ] ] _СДЕЛАЛ = x _ПРОВЕРИЛ = y"),
       "Точка FAR: координата X = 100000000000000000000.00 не может быть принята (допустимо не более 1000000000 м "
       "по модулю)."},
      {Journal("_КК_ИП = [ ] _ТОЧКА_СТОЯНИЯ = 1 [ ] _ПРОВЕРИЛ = y"), "Ожидается ключевое слово  _ТОЧКА_СТОЯНИЯ"},
      // A number with a control character is refused with its reason.
      {Journal("_КК_ИП = [ ] _ТОЧКА_СТОЯНИЯ = \"2\tA\" [ ] _СДЕЛАЛ = x _ПРОВЕРИЛ = y"),
       "Номер точки \"2...\" не принят: в нём табуляция (код 9). Номер точки пишется одной строкой видимых знаков."},
      {Journal("_КК_ИП = [ ] _ТОЧКА_СТОЯНИЯ = 1 [ [ \"К7\x01\" 1 2 ] ] _СДЕЛАЛ = x _ПРОВЕРИЛ = y"),
       "Номер точки \"К7...\" не принят: в нём управляющий символ (код 1). Номер точки пишется одной строкой видимых "
       "знаков."},
  };
  // The reason may stand anywhere in the log, but the last message must give the line of the file.
  // Only the log is cleared between cases; the base is shared, so the check for FAR holds over all
  // cases so far.
  for (const auto& c : cases) {
    log.ClearList();
    WriteAll(Path("bad.fo2"), c.file);
    { TFODAnalyser a(Work(), Path("bad.fo2").c_str(), 2); EXPECT_FALSE(a.Succeeded()); }
    EXPECT_TRUE(HasMessage(c.why)) << c.why;
    EXPECT_LT(base.FindPoint("FAR"), 0) << c.why;
    EXPECT_EQ(LastMessage().rfind("Ошибка в строке ", 0), 0u) << c.why;
  }
}

TEST_F(ExchangeTest, AJournalCutAnywhereBeforeItsChecksumFails) {
  // The last blank stands before the checksum, so the loop cuts at each byte up to there but not
  // inside the number. A shortened number would be a wrong checksum, which is a warning and not a
  // failure.
  const size_t checksumAt = SmallJournal.rfind(' ') + 1;
  for (size_t n = 0; n < checksumAt; ++n) {
    // A failed reading may leave part of its data behind. Each cut therefore gets its own base,
    // log and book, and what one leaves cannot affect the next.
    TDataTable b;
    TMessageLog l;
    TFieldBook fb(nullptr, &b, &l);
    TExchangeWork w = Work();
    // Work() supplies the remaining fields, and these three pointers are turned to the local
    // objects.
    w.Base = &b, w.Book = &fb, w.Log = &l;
    WriteAll(Path("cut.fo2"), SmallJournal.substr(0, n));
    { TFODAnalyser a(w, Path("cut.fo2").c_str(), 2); }
    ASSERT_GT(l.Count(), 0) << n;
    const std::string& last = l.Text(l.Count() - 1);
    EXPECT_EQ(last.rfind("Ошибка в строке ", 0), 0u) << n << ": " << last;
    EXPECT_NE(last.find("файла-журнала ФОДа"), std::string::npos) << n;
  }
}

namespace {

// Fills the stack below the caller with `byte`: a buffer that the reader
// leaves unwritten then holds it.
[[gnu::noinline]] void PaintStack(unsigned char byte) {
  // The array is volatile so that the compiler keeps the writes although nothing reads them.
  // Together with noinline this puts 64 KiB of the chosen byte where the next call's frames will
  // lie.
  volatile unsigned char area[1 << 16];
  for (size_t i = 0; i < sizeof area; ++i) area[i] = byte;
}

// The index is the file type minus 2: the journal is type 2 and the register type 3.
const char* const SamplePair[] = {ORVENA_EXAMPLES "/sample.fo2", ORVENA_EXAMPLES "/sample.fo3"};

}  // namespace

// The log of a file cut anywhere holds the program's texts and the file's
// tokens only: the same lines whatever the stack held before the reading,
// and no byte that neither the file nor a message of the program has.
TEST_F(ExchangeTest, ASamplePairCutAtEveryTokenLogsOnlyTheFileAndTheProgramsTexts) {
  for (int type : {2, 3}) {
    const std::string file = ReadAll(SamplePair[type - 2]);
    ASSERT_FALSE(file.empty());
    // The program's texts: printable ASCII and the Cyrillic letters.
    bool allowed[256] = {};
    // The table describes single-byte Windows Cyrillic: 0xC0 to 0xFF are the letters А to я, and
    // 0xA8 and 0xB8 are Ё and ё, which lie outside that range.
    for (int c = 0x20; c < 0x7F; ++c) allowed[c] = true;
    for (int c = 0xC0; c <= 0xFF; ++c) allowed[c] = true;
    allowed[0xA8] = allowed[0xB8] = true;
    // The loop variable is unsigned, because a Cyrillic byte in a signed char would give a
    // negative index.
    for (unsigned char c : file) allowed[c] = true;
    // 1 and 2 are the bytes that the stack is painted with. If the file held them, a leaked byte
    // would count as allowed and go unnoticed.
    ASSERT_FALSE(allowed[1] || allowed[2]);

    std::vector<size_t> cuts;
    const size_t checksumAt = file.rfind(' ') + 1;
    for (size_t at = 0; at < file.size();) {
      const size_t start = file.find_first_not_of(" \t\r\n", at);
      if (start == std::string::npos) break;
      // A token that runs to the end of the file has no blank after it; min turns the resulting
      // npos into the file's size.
      const size_t end = std::min(file.find_first_of(" \t\r\n", start), file.size());
      // Three cuts are made for each token: before it, in its middle and right after it.
      cuts.insert(cuts.end(), {start, (start + end) / 2, end});
      at = end;
    }
    // Reads the cut file with new objects throughout, so two calls can differ only through what
    // lay in memory before. The painting comes after those objects are made and right before the
    // reading, or their construction would overwrite it.
    auto read = [&](unsigned char paint) {
      TDataTable b;
      TMessageLog l;
      TFieldBook fb(nullptr, &b, &l);
      TPhisicalRegister pr;
      TUridicalRegister ur;
      TExchangeWork w = Work();
      w.Base = &b, w.Book = &fb, w.Log = &l, w.PhisicalSubjects = &pr, w.UridicalSubjects = &ur;
      PaintStack(paint);
      { TFODAnalyser a(w, Path("cut").c_str(), type); }
      std::vector<std::string> lines;
      for (int i = 0; i < l.Count(); ++i) lines.push_back(l.Text(i));
      return lines;
    };
    for (size_t n : cuts) {
      WriteAll(Path("cut"), file.substr(0, n));
      const std::vector<std::string> lines = read(1);
      // The same file is read over stacks painted with 1 and with 2. If an unwritten buffer
      // reached the log, the two lists of lines would differ.
      EXPECT_EQ(read(2), lines) << "cut at " << n;
      ASSERT_FALSE(lines.empty());
      // A cut within the checksum leaves a complete body, so a closing error line is required only
      // for the earlier cuts.
      if (n < checksumAt) {
        EXPECT_EQ(lines.back().rfind("Ошибка в строке ", 0), 0u) << "cut at " << n << ": " << lines.back();
      }
      for (const std::string& line : lines)
        for (unsigned char c : line)
          if (!allowed[c]) ADD_FAILURE() << "cut at " << n << ": byte " << int(c) << " in \"" << line << "\"";
    }
  }
}

// A file that ends where a value is due says so in a sentence of its own,
// and the chain goes on to the line of the file.
TEST_F(ExchangeTest, AFileThatEndsWhereAValueIsDueSaysSo) {
  // The cuts fall after a name, after a first coordinate, after a direction and after an opening
  // bracket. The blanks in the texts must match the sample's columns exactly, or the place is not
  // found.
  const struct {
    int type;
    const char* cutAfter;  // the file is cut after this text (its first place)
    const char* said;
  } cases[] = {
      {2, "[ П1", "Файл кончился там, где ожидается координата."},
      {2, "[ П1                      6100.000", "Файл кончился там, где ожидается координата."},
      {2, "[ П1                    338.4802000", "Файл кончился там, где ожидается расстояние."},
      {2, "[ 1                     64.0213000  ", "Файл кончился там, где ожидается расстояние."},
      {3, "[ 1 6010.00 2120.00 [", "Файл кончился там, где ожидается классификатор."},
      {3, "[ [ 1 ]", "Файл кончился там, где ожидается площадь."},
      {3, "_ПЛОЩАДЬ =", "Файл кончился там, где ожидается площадь."},
  };
  for (const auto& c : cases) {
    const std::string file = ReadAll(SamplePair[c.type - 2]);
    // The first occurrence is taken, so a change to the samples can move the cut to another kind
    // of row.
    const size_t at = file.find(c.cutAfter);
    ASSERT_NE(at, std::string::npos) << c.cutAfter;
    log.ClearList();
    WriteAll(Path("cut"), file.substr(0, at + std::strlen(c.cutAfter)));
    { TFODAnalyser a(Work(), Path("cut").c_str(), c.type); }
    EXPECT_TRUE(HasMessage(c.said)) << c.cutAfter;
    EXPECT_EQ(LastMessage().rfind("Ошибка в строке ", 0), 0u) << c.cutAfter;
  }
}

TEST_F(ExchangeTest, A866TwinReadsLikeTheFile) {
  // The checksum is removed before the conversion, since the bytes it was taken from change.
  std::string file866 = To866(SmallJournal.substr(0, SmallJournal.rfind(" = ")));
  // The number after _FILE names the code page and must follow the conversion. It is changed
  // before the new sum is made, although it lies outside the summed body.
  file866.replace(file866.find("1251"), 4, "866");
  WriteAll(Path("d.fo2"), Checksummed(file866));
  { TFODAnalyser a(Work(), Path("d.fo2").c_str(), 2); EXPECT_TRUE(a.Succeeded()); }
  // A success line at the end also means that no checksum warning came after it.
  EXPECT_EQ(LastMessage(), "Импорт файла-журнала ФОДа прошел успешно");
  ASSERT_EQ(book.Pages.size(), 1u);
  EXPECT_EQ(book.Pages[0]->Points.size(), 3u);
  EXPECT_EQ(book.Hods.size(), 1u);
}

TEST_F(ExchangeTest, TopoRegisterReadsPersonsByPositionAndPointsByKind) {
  const std::string longName(300, 'x');
  // The persons are mixed on purpose: a legal, a natural and again a legal one. Kind 1 is the
  // legal person and 2 the natural one, and the index counts within the person's own register,
  // hence 0, 0, 1.
  std::string persons =
      "_ТАБЛИЦА_ЗЕМЛЕПОЛЬЗОВАТЕЛЕЙ = [\r\n"
      "_ЮР_ЛИЦО = [ \"ООО А\" А 1 \"\" \"\" ]\r\n"
      "_ФИЗ_ЛИЦО = [ \"Иванов И. И.\" Иванов 1960 [ 3 ] 12 34 \"" + std::string(250, 'y') + "\" 01.01.1990 \"\" \"\" ]\r\n"
      "_ЮР_ЛИЦО = [ Б Б 2 \"\" \"" + std::string(254, 'z') + "\" ]\r\n"
      " ]\r\n";
  // The first bracket gives the point's kind: 7 makes a user point, while 9 and also 5 make a
  // source point. The last bracket is the kind of mark, and an empty value there is read as 0.
  std::string points =
      "_ТАБЛИЦА_КООРДИНАТ = [\r\n"
      "[ 1 10.004 20.006 [ 9 ] [ 1 ] [ 1 ] ]\r\n"
      "[ 2 10.004 20.006 [ 7 ] [ 1 ] [ 3 ] ]\r\n"
      "[ 3 1 2 [ 5 ] [ 1 ] [ \"\" ] ]\r\n"
      "]\r\n";
  WriteAll(Path("b.fo3"), Topo(persons + points));
  // The analyser stays alive here, because its own lists are examined after the import.
  TFODAnalyser a(Work(), Path("b.fo3").c_str(), 3);
  EXPECT_TRUE(a.Succeeded());
  EXPECT_EQ(LastMessage(), "Импорт файла-топорегистра ФОДа прошел успешно");
  EXPECT_EQ(a.SubjectKinds, (std::vector<long>{1, 2, 1}));
  EXPECT_EQ(a.SubjectIndexes, (std::vector<long>{0, 0, 1}));
  ASSERT_EQ(phisical.Count(), 1);
  EXPECT_STREQ(phisical[0]->ShortName, "Иванов");
  EXPECT_EQ(phisical[0]->DocType, 3);
  // Texts of 250 and 254 characters must arrive whole; they lie just under the limit of 255 bytes
  // for a value.
  EXPECT_EQ(std::strlen(phisical[0]->IssuedBy), 250u);
  ASSERT_EQ(uridical.Count(), 2);
  EXPECT_EQ(std::strlen(uridical[1]->Note), 254u);
  EXPECT_EQ(a.PointNames, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(a.PointMarkKinds, (std::vector<long>{1, 3, 0}));
  ASSERT_EQ(base.Count, 3);
  EXPECT_EQ(base.Points[0].Kind, pkSource);
  // A source point keeps 10.004 as written, whereas a user point is rounded to the centimetre, so
  // 20.006 becomes 20.01.
  EXPECT_EQ(base.Points[0].X, 10.004);
  EXPECT_EQ(base.Points[1].Kind, pkUser);
  EXPECT_NEAR(base.Points[1].Y, 20.01, 1e-9);
  EXPECT_EQ(base.Points[2].Kind, pkSource);
}

TEST_F(ExchangeTest, TextsWithUnbalancedBracketsComeBackWithoutAChecksumWarning) {
  // A lone bracket in a text moves the point where the sum ends; the writer
  // and the reader must still sum the same bytes.
  for (const char* text : {"см. [1", "Пе]тров", "[[", "]]", "a]b[c"}) {
    SCOPED_TRACE(text);
    TDataTable b;
    TMessageLog l;
    TFieldBook fb(nullptr, &b, &l);
    TPhisicalRegister pr;
    TUridicalRegister ur;
    auto* p = new TPhisicalSubject;
    CopyField(p->FullName, text);
    CopyField(p->Note, text);
    TPhisicalRegister people;
    people.Add(p);
    CopyField(WorkInfo.FieldWorker, text);
    TExchangeWork out = Work();
    out.PhisicalSubjects = &people;
    TFODFiles files = BuildFODFiles(out, {});
    WriteAll(Path("u.fo2"), files.Jurnal);
    WriteAll(Path("u.fo3"), files.Topo);
    // The fields are filled by position, and the registers are new, so the person found afterwards
    // can come only from the files.
    TExchangeWork in{nullptr, &b, &fb, &l, &pr, &ur, nullptr, {}};
    // The journal's path is enough: the register with the same name and the ending fo3 is read
    // after it, as the last message shows.
    ImportFODPair(in, Path("u.fo2"));
    // A checksum warning begins with "Внимание" and does not stop the import, so the whole log has
    // to be searched for it.
    for (int i = 0; i < l.Count(); ++i) EXPECT_EQ(l.Text(i).find("Внимание"), std::string::npos) << l.Text(i);
    EXPECT_EQ(l.Text(l.Count() - 1), "Импорт файла-топорегистра ФОДа прошел успешно");
    ASSERT_EQ(pr.Count(), 1);
    EXPECT_STREQ(pr[0]->FullName, text);
    EXPECT_STREQ(pr[0]->Note, text);
  }
}

TEST_F(ExchangeTest, RoundTripGivesTheSameFieldBookInEveryAngleFormat) {
  CopyField(WorkInfo.BoundaryCode, "B7");
  // The two points take different ways: the source point is written in the journal and the table,
  // the user point in the table alone.
  base.AddPoint("H1", 6123.456, 9876.5, pkSource);
  base.AddPoint("2", 100.126, 200.5, pkUser);
  TPage* page = AddStation("1");
  Observe(page, "2", 0.123456789, 100.5);
  Observe(page, "3", 5.9, NoValue);
  Observe(page, "4", NoValue, 0.001);
  TPage* page2 = AddStation("9");
  Observe(page2, "1", 3.14159, 12.345);
  // Directions that the shown texts round by up to 3" (0.1'), and ones next
  // to a carry into the next minute, degree or turn.
  for (double d : {0.0000072, 1.2345678901, 2.7182818, 4.99999999, 6.2831849, 6.28318530})
    Observe(page2, "2", d, 1);
  AddHod({"1", "2", "9"});
  auto* p = new TPhisicalSubject;
  CopyField(p->FullName, "Сидоров \"Младший\"");
  CopyField(p->BirthYear, "1970");
  phisical.Add(p);
  auto* u = new TUridicalSubject;
  CopyField(u->FullName, "АО [Север]");
  uridical.Add(u);

  for (int unit = 1; unit <= 5; ++unit) {
    TAngle::Mode = unit;
    TFODFiles files = BuildFODFiles(Work(), {});
    WriteAll(Path("r.fo2"), files.Jurnal);
    WriteAll(Path("r.fo3"), files.Topo);

    TDataTable b;
    TMessageLog l;
    TFieldBook fb(nullptr, &b, &l);
    TPhisicalRegister pr;
    TUridicalRegister ur;
    TExchangeWork w{nullptr, &b, &fb, &l, &pr, &ur, nullptr, {}};
    // The unit is changed between writing and reading, so the right one must come from the file.
    // Otherwise directions would be read in the wrong unit.
    TAngle::Mode = 5;
    ImportFODPair(w, Path("r.fo2"));
    EXPECT_EQ(TAngle::Mode, unit);
    for (int i = 0; i < l.Count(); ++i) EXPECT_EQ(l.Text(i).find("Внимание"), std::string::npos) << l.Text(i);
    ASSERT_EQ(fb.Pages.size(), 2u) << unit;
    for (size_t i = 0; i < 2; ++i) {
      const TPage& want = *book.Pages[i];
      const TPage& got = *fb.Pages[i];
      EXPECT_EQ(got.StationName, want.StationName);
      ASSERT_EQ(got.Points.size(), want.Points.size());
      for (size_t k = 0; k < want.Points.size(); ++k) {
        EXPECT_STREQ(got.Points[k].Name, want.Points[k].Name);
        if (IsSet(want.Points[k].Direction)) {
          // The difference is taken modulo a full turn, because a direction just under 2π may come
          // back as 0. The limit of 1e-6 radians is about 0.2", far finer than the 3" by which a
          // shown text may be off.
          double turn = std::remainder(double(got.Points[k].Direction) - want.Points[k].Direction, 2 * M_PI);
          EXPECT_LT(std::fabs(turn), 1e-6) << unit << " " << double(want.Points[k].Direction);
        } else {
          EXPECT_FALSE(IsSet(got.Points[k].Direction));
        }
        // Distances are compared as the texts the user sees, which also covers a missing distance.
        EXPECT_EQ(TLinear(got.Points[k].Distance).AsString(), std::string(TLinear(want.Points[k].Distance).AsString()));
      }
    }
    ASSERT_EQ(fb.Hods.size(), 1u);
    EXPECT_EQ(fb.Hods[0]->Points, book.Hods[0]->Points);
    ASSERT_EQ(pr.Count(), 1);
    EXPECT_STREQ(pr[0]->FullName, "Сидоров \"Младший\"");
    EXPECT_STREQ(pr[0]->BirthYear, "1970");
    ASSERT_EQ(ur.Count(), 1);
    EXPECT_STREQ(ur[0]->FullName, "АО [Север]");
    ASSERT_EQ(b.Count, 2);  // H1 comes back once, as Н1
    EXPECT_STREQ(b.Points[0].Name, "2");
    // The user point went out as 100.13, so its millimetres are gone after the trip.
    EXPECT_NEAR(b.Points[0].X, 100.13, 1e-9);
    EXPECT_LT(b.FindPoint("H1"), 0);
    EXPECT_GE(b.FindPoint("Н1"), 0);
    // The boundary code of the written work comes back as the order code, since both use the
    // header's _ШИФР.
    EXPECT_STREQ(WorkInfo.OrderCode, "B7");
  }
}

// Source points come back to the millimetre although the coordinate table
// read after the journal rounds them to the centimetre; a table coordinate
// that really differs still wins.
TEST_F(ExchangeTest, SourcePointsKeepTheirMillimetresThroughThePair) {
  // The values lie between two centimetres, some of them on the half: 100.125 and 200.995. A small
  // negative one and one of seven digits before the point are included.
  const struct {
    const char* name;
    double x, y;
  } points[] = {{"1", 6123.456, 9876.504}, {"2", 100.125, 200.995}, {"3", -0.004, 5000000.005},
                {"4", 7.5, 8.0}};
  for (const auto& p : points) base.AddPoint(p.name, p.x, p.y, pkSource);
  TFODFiles files = BuildFODFiles(Work(), {});
  ASSERT_NE(files.Topo.find(" 9876.50 "), std::string::npos);  // the table's rounding
  // Both files are written again for each call, but only the register can differ, so a changed
  // result is due to the table alone. Each call has its own log and book, while the base belongs
  // to the caller.
  auto import = [&](const std::string& topo, TDataTable& b) {
    WriteAll(Path("m.fo2"), files.Jurnal);
    WriteAll(Path("m.fo3"), topo);
    TMessageLog l;
    TFieldBook fb(nullptr, &b, &l);
    TPhisicalRegister pr;
    TUridicalRegister ur;
    ImportFODPair({nullptr, &b, &fb, &l, &pr, &ur, nullptr, {}}, Path("m.fo2"));
    EXPECT_EQ(l.Text(l.Count() - 1), "Импорт файла-топорегистра ФОДа прошел успешно");
  };
  TDataTable same;
  import(files.Topo, same);
  ASSERT_EQ(same.Count, 4);
  for (const auto& p : points) {
    const int i = same.FindPoint(p.name);
    ASSERT_GE(i, 0) << p.name;
    // Exact equality is expected: the journal has three decimals and so holds these numbers in
    // full, and the table read afterwards must not replace them by its rounded ones.
    EXPECT_EQ(same.Points[i].X, p.x) << p.name;
    EXPECT_EQ(same.Points[i].Y, p.y) << p.name;
    EXPECT_EQ(same.Points[i].Kind, pkSource) << p.name;
  }

  // The table moves point 1 by a centimetre north and gives point 2's Y to
  // the millimetre.
  std::string topo = files.Topo;
  const size_t at = topo.find("6123.46 9876.50");
  ASSERT_NE(at, std::string::npos);
  // The replaced length of 15 is that of "6123.46 9876.50". Point 1's X now differs from the
  // journal's value rounded, while its Y still agrees with it.
  topo.replace(at, 15, "6123.47 9876.50");
  const size_t at2 = topo.find("100.12 201.00");
  ASSERT_NE(at2, std::string::npos);
  // Point 2's Y has three decimals here and is 1 mm off the journal's 200.995, so it counts as a
  // real difference although the first text was a mere rounding.
  topo.replace(at2, 13, "100.12 200.996");
  const size_t tail = topo.rfind(" = ");
  // The edits change the summed bytes, so the old tail is cut off and a new one made, or a
  // checksum warning would end the log in place of the success line.
  topo = Checksummed(topo.substr(0, tail));
  TDataTable moved;
  import(topo, moved);
  // Each coordinate is decided on its own: X is taken from the table as 6123.47, and Y keeps the
  // journal's 9876.504 because 9876.50 is only its rounding.
  EXPECT_EQ(moved.Points[moved.FindPoint("1")].X, 6123.47);
  EXPECT_EQ(moved.Points[moved.FindPoint("1")].Y, 9876.504);
  EXPECT_EQ(moved.Points[moved.FindPoint("2")].X, 100.125);
  EXPECT_EQ(moved.Points[moved.FindPoint("2")].Y, 200.996);
}
