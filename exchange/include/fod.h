// The ФОД exchange files of a work: the journal file ".fo2" (the field book)
// and the topo-register file ".fo3" (land users, coordinates, land objects).
// Both are token files in a bracketed body closed by a 16-bit checksum.
//
// Reading adds to the open work and removes nothing; it reports line by line
// in the message log. Writing builds each file whole in memory and puts it in
// place only when it is complete, so a failed export leaves the previous pair
// as it was.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "registers.h"

class TDataTable;
class TFieldBook;
class TWrittenPoints;
class TMessageLog;
class TOvMDIClient;
struct TFODObject;

// The parts of the open work that the exchange reads and writes.
struct TExchangeWork {
  TOvMDIClient* Client = nullptr;
  TDataTable* Base = nullptr;
  TFieldBook* Book = nullptr;
  TMessageLog* Log = nullptr;
  TPhisicalRegister* PhisicalSubjects = nullptr;
  TUridicalRegister* UridicalSubjects = nullptr;
  // The window that owns the message boxes (null: the application).
  const void* Owner = nullptr;
  // Takes each land object read from a topo-register file, also one whose
  // block failed part way (it keeps what was read). Without it the objects
  // are read, checked and said to be passed over.
  std::function<void(TFODObject&)> ObjectSink;
  // The work's land objects before the reading; the objects read are
  // numbered on from them.
  int ObjectsBefore = 0;
};

// The checksum of a file's bytes: the little-endian 16-bit words from the
// first "[" through the "]" that balances it (or the end of the bytes).
unsigned FodChecksum(std::string_view bytes);

// Latin "H" becomes the Cyrillic "Н", a Latin "AM" the Cyrillic "АМ";
// nothing else changes. Always 1.
int strcpy_LatinToCyr(char* dst, const char* src);
std::string LatinToCyr(std::string_view text);

// A value written without quotes where it is one token as it stands, and as a
// quoted text (quotes doubled) where it would not be: empty, or holding a
// blank, tab, line end or double quote.
std::string FodBareValue(std::string_view text);
// A quoted text, every double quote in it doubled.
std::string FodQuoted(std::string_view text);
// A direction as one token in the current angle format, with digits enough
// that it reads back to far below 1e-6 rad in every format.
std::string FodAngleText(double radians);

// The angle-format code of the files for an angle unit (0 outside 1..5), and
// the unit of a code (0 outside 1..5).
int FodAngleCode(int angleUnit);
int AngleUnitOfFodCode(int code);

// The field-book section of the journal file: the source points written, the
// stations, the traverses and the two names (CR LF line ends).
std::string WriteJurnalFOD(const TFieldBook& book, const TWrittenPoints& points, const char* fieldWorker,
                           const char* checker);

// One ФОД file read into the work. The constructor does the whole import;
// `type` 2 reads a journal file, 3 a topo-register file.
class TFODAnalyser {
 public:
  TFODAnalyser(const TExchangeWork& work, const char* fileName, int type);
  ~TFODAnalyser();
  TFODAnalyser(const TFODAnalyser&) = delete;
  TFODAnalyser& operator=(const TFODAnalyser&) = delete;

  // The next token into buf (256 bytes); 1 when one was delivered, else 0
  // with buf empty.
  int GetToken(char* buf);
  static int UnquoteString(char* s);

  // Whether the file was read to its checksum.
  bool Succeeded() const { return succeeded_; }
  // Whether the file could be had at all (a file that could not is said in
  // a message box and adds nothing).
  bool FileRead() const { return fileRead_; }

  int Stop = 0;
  int CodePage = 1251;
  unsigned FileCheckSum = 0;
  unsigned Line = 0;
  std::vector<std::string> PointNames;
  std::vector<long> PointMarkKinds;
  std::vector<long> SubjectIndexes;
  std::vector<long> SubjectKinds;

 private:
  int ReadJurnalFile();
  int ReadTopoRegisterFile();
  int ReadCodePage();
  int ReadHeaderPart();
  int ReadHeader();
  int ReadClassifierVersions();
  int ReadJurnalPart();
  int ReadJurnal();
  int ReadSourcePoints();
  int ReadSourcePoint();
  int ReadStation();
  int ReadMeasurements(class TPage* page);
  int ReadMeasurement(class TPage* page);
  int ReadHod();
  int ReadSubjectTable();
  int ReadPhisicalSubject();
  int ReadUridicalSubject();
  int ReadCoordTable();
  int ReadCoordPoint();
  int ReadObject();
  int ReadObjectID(TFODObject& o);
  int ReadAddress(TFODObject& o);
  int ReadDocumentList();
  int ReadAreaByType(TFODObject& o);
  int ReadAreaByTypeItem(TFODObject& o);
  int ReadMZAct(TFODObject& o);
  int ReadMZList(TFODObject& o);
  int ReadAgreementProt();
  int ReadAdjacentSubject();
  int ReadBoundaryMarks();
  int ReadHouse(TFODObject& o);
  int ReadCatalog(TFODObject& o);
  int ReadContour(std::vector<std::string>& points);
  // "_КОНТУР = ..." and "_ПЛОЩАДЬ = ..." of a building or parcel, the area
  // told in the log under `what` ("экспликации", "участка") and its number.
  int ReadContourAndArea(std::vector<std::string>& points, const char* what, size_t number);
  // Items each opened by "[", up to the "]" that closes their list: `item`
  // reads one after its "[". `opening` is said where a "[" is missing,
  // `failure` after an item that failed.
  int ReadItems(const char* opening, const char* failure, const std::function<int()>& item);
  // The person reference at a land-user position; false outside the table.
  bool Subject(int position, int& kind, int& index) const;
  void TakeSubject(int kind, bool added, int count);
  // Points, persons, pages and traverses that did not fit the work.
  void AddPoint(const char* name, double x, double y, int kind);
  void ReportNotTaken();
  std::vector<std::string> pointsNotTaken_;
  int subjectsNotTaken_ = 0, pagesNotTaken_ = 0, hodsNotTaken_ = 0;
  int ObjectCount = 0;
  int ReadChecksumTail(const char* success);

 public:
  int ReadClassifier(int* key);
  int ReadSubjectPair(int* first, int* second);

 private:
  // Next token; 1 when it equals `expected`.
  bool Expect(const char* expected);
  // The keyword `key` and its "="; else false after the message of what is
  // missing (`missing`, by default "Ожидается ключевое слово <key>").
  bool ExpectKey(const char* key, const char* missing = nullptr);
  // The next token into buf, a value of the kind `what` ("координата");
  // false when there is none, after saying that the file ended there.
  bool Value(char* buf, const char* what);
  // X and Y, each a decimal number; else false after the message.
  bool Coordinates(char* x, char* y);
  // A point number of at most 20 characters; else a message and false.
  bool PointNumber(const char* token);
  int Fail(const char* message);
  void Message(const std::string& text);
  int ReadByte();

  TExchangeWork work_;
  std::string bytes_;
  size_t pos_ = 0;
  size_t counted_ = 0;
  size_t tokenEnd_ = 0;
  size_t bodyEnd_ = 0;
  bool tokenTooLong_ = false;
  bool succeeded_ = false;
  bool fileRead_ = false;
};

// Command 194 without its dialog: the journal file at `path`, then the
// topo-register file of the same name with ".fo3". A file that fails takes
// back all that the pair added or changed (the topo-register file is then
// not read), and the log says that nothing was taken. A pair that met the
// work's stations or points asks whether the work keeps it. False when
// the work is left as it was: the pair failed, was declined, or neither
// file could be had.
bool ImportFODPair(const TExchangeWork& work, const std::string& path);
// The topo-register file's name: the extension of the file-name part
// replaced by ".fo3", or ".fo3" appended.
std::string FodPartnerName(const std::string& path);
// A file name offered for an export: the work's file name with its
// extension (of the file-name part only) replaced by `extension`.
std::string OfferedName(const std::string& workFile, const char* extension);

// A land object as the topo-register file carries it. Land users are named
// by kind (0 none, 1 legal, 2 natural person) and index in their register.
struct TFODContour {
  std::vector<std::string> Points;  // a leading "@" marks an arc's middle point
  int Index = 0;                    // place in the object's list
  double Area = 0;                  // square metres, as last computed
};
struct TFODHouse : TFODContour {
  std::string Floors;
  int Material = -1, Purpose = -1;
};
struct TFODParcel : TFODContour {
  int Regime = -1;  // above 1000: a regime of type 2
};
struct TFODAgreement {
  std::string Boundary;  // point numbers separated by blanks or line ends
  int LandUserKind = 0, LandUserIndex = -1;
  int RepKind = 0, RepIndex = -1;
  int Status = -1;
};
struct TFODObject {
  int LandUserKind = 0, LandUserIndex = -1;
  std::string PostIndex;
  int Prefix = -1, Geonym = -1;
  std::string House;
  std::vector<std::string> DocumentTexts;      // inventory rows by their kind's text ("": unknown kind)
  std::vector<std::pair<int, double>> Lands;   // kind and area of the lands by kind
  std::vector<std::string> Marks;              // boundary marks' point numbers
  std::vector<int> MarkCodes;                  // their mark codes, row by row
  int ActLandUserKind = 0, ActLandUserIndex = -1;
  int ActRepKind = 0, ActRepIndex = -1;
  std::vector<TFODAgreement> Agreement;
  std::vector<TFODHouse> Houses;
  std::vector<TFODParcel> Parcels;
};

// A message of the export: its text and caption ("" for the program's name).
struct TFODMessage {
  std::string Text;
  std::string Caption;
};

// The area of lands by kind, to the square decimetre as every area of the
// file ("%.2f", no exponent).
std::string FodLandArea(double area);
// The address-prefix key cut to its first 2, 4, 6 and 8 digits (a seven-digit
// key with a "0" before it).
std::vector<std::string> FodPrefixCuts(int prefix);
// Appends one "_ОБЪЕКТ" block, naming points by their rows among `points`;
// false after the message that stops the export. Messages that let it go on
// are added to `notes`.
bool WriteObjectFOD(std::string& out, const TFODObject& object, int number, const TWrittenPoints& points,
                    int naturalCount, std::vector<TFODMessage>& notes, TFODMessage& stop);

// What the export writes beside the work's data.
struct TFODExportValues {
  int DistrictCode = 0;
  int TgoCode = 1;
  int Day = 1, Month = 1, Year = 1970;
};

// The two files as they are written (checksums included).
struct TFODFiles {
  std::string Topo;     // ".fo3"
  std::string Jurnal;   // ".fo2"
  std::string Problem;  // why the pair cannot be written ("": it can)
  std::string ProblemCaption;
  std::vector<TFODMessage> Notes;  // shown, the export going on
};
TFODFiles BuildFODFiles(const TExchangeWork& work, const TFODExportValues& values,
                        const std::vector<TFODObject>& objects = {});
