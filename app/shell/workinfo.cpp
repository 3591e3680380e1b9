/*
 * Carries the details of one work between a stream, the global WorkInfo and the pages of a
 * registration dialog. A record is stored as bare values in a fixed order, and each dialog page
 * has a pair of functions that fill its transfer buffer from the record and copy it back. The
 * choices in the combo boxes come from TTitleLists, which reads one file forward, list after list.
 * A list is known only by its place in that file, so the order of the calls decides which box gets
 * which names.
 */
#include "workinfo.h"

#include <cstring>

#include "tdate.h"

TWorkInfo WorkInfo;

namespace {

template <size_t N>
void WriteField(opstream& os, const char (&field)[N]) {
  // Stops at the first NUL or after N - 1 characters: a full char[21] without a terminator gives
  // 20, which leaves room for the NUL on reading.
  os.writeString(std::string_view(field, strnlen(field, N - 1)));
}

template <size_t N>
void ReadField(ipstream& is, char (&field)[N]) {
  is.freadString(field, N);
}

}  // namespace

// No names or tags are written, so a field added or moved here must be added or moved in Read as
// well.
int TWorkInfo::Write(opstream& os) const {
  WriteField(os, Firm);
  WriteField(os, OrderCode);
  WriteField(os, BoundaryCode);
  WriteField(os, RegDate);
  WriteField(os, Notes);
  WriteField(os, CustomerName);
  WriteField(os, CustomerAddress);
  WriteField(os, CustomerShortName);
  WriteField(os, CustomerShortAddress);
  os.writeWord32(static_cast<uint32_t>(CustomerKind));
  WriteField(os, FieldWorker);
  WriteField(os, Operator);
  WriteField(os, Checker);
  WriteField(os, Administrator);
  WriteField(os, Teodolit);
  WriteField(os, Dalnomer);
  return 1;
}

int TWorkInfo::Read(ipstream& is) {
  TWorkInfo r;
  ReadField(is, r.Firm);
  ReadField(is, r.OrderCode);
  ReadField(is, r.BoundaryCode);
  ReadField(is, r.RegDate);
  ReadField(is, r.Notes);
  ReadField(is, r.CustomerName);
  ReadField(is, r.CustomerAddress);
  ReadField(is, r.CustomerShortName);
  ReadField(is, r.CustomerShortAddress);
  r.CustomerKind = is.readLong();
  ReadField(is, r.FieldWorker);
  ReadField(is, r.Operator);
  ReadField(is, r.Checker);
  ReadField(is, r.Administrator);
  ReadField(is, r.Teodolit);
  ReadField(is, r.Dalnomer);
  // The fields went into a local record, so a stream that failed midway leaves this object as it
  // was.
  if (!is.good()) return 0;
  *this = r;
  return 1;
}

void TWorkInfo::Reset() {
  *this = TWorkInfo();
  CopyField(RegDate, TDate().AsString().c_str());
  // 1 is the kind LoadPage2 shows as Legal.
  CustomerKind = 1;
}

TTitleLists::TTitleLists(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}

TTitleLists::~TTitleLists() {
  if (file_) std::fclose(file_);
}

// Reads a count and then that many lines, leaving the file at the next count. With
// "2\nA\nB\n1\nC\n" the first call gives A and B, the second C.
std::vector<std::string> TTitleLists::ReadList() {
  std::vector<std::string> list;
  if (!file_) return list;
  // The count: blanks, then decimal digits; then the one character after it.
  int c = std::fgetc(file_);
  while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = std::fgetc(file_);
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    c = std::fgetc(file_);
  }
  long count = 0;
  bool digits = false;
  while (c >= '0' && c <= '9') {
    digits = true;
    // Further digits are consumed but not added once the count reaches 1000000, so it cannot
    // exceed 9999999 or overflow.
    if (count < 1000000) count = count * 10 + (c - '0');
    c = std::fgetc(file_);
  }
  if (!digits) {
    // No count here: the file is not a list file from this point on.
    std::fclose(file_);
    // Later calls now return empty lists, and the destructor does not close the file twice.
    file_ = nullptr;
    return list;
  }
  if (c == '\r') {
    int next = std::fgetc(file_);
    // A lone carriage return also ends the count; the character after it belongs to the first
    // line.
    if (next != '\n' && next != EOF) std::ungetc(next, file_);
  }
  if (negative) count = 0;
  for (long i = 0; i < count; ++i) {
    std::string line;
    int ch = std::fgetc(file_);
    // The end of the file cuts the list short, whereas an empty line is kept as an empty entry.
    if (ch == EOF) break;
    for (; ch != EOF && ch != '\n'; ch = std::fgetc(file_)) {
      // The rest of a long line is still read, so the next entry starts at its own beginning.
      if (line.size() < 254) line += static_cast<char>(ch);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    list.push_back(line);
  }
  return list;
}

std::string TitleListPath(const char* programDir) {
  std::string path = programDir ? programDir : "";
  if (!path.empty() && path.back() != '/') path += '/';
  return path + "jrntitle.dat";
}

namespace {

void LoadCombo(TComboBoxData& combo, std::vector<std::string> list, const char* current) {
  combo.Strings = std::move(list);
  combo.ItemDatas.assign(combo.Strings.size(), 0);
  combo.SelIndex = -1;
  for (size_t i = 0; i < combo.Strings.size(); ++i) {
    // The match is exact, and the first of equal entries wins.
    if (combo.Strings[i] == current) {
      combo.SelIndex = static_cast<int>(i);
      break;
    }
  }
  combo.Selection = current;  // shown even when it is not in the list
}

}  // namespace

void LoadPage1(TWorkRegDialog1Xfer& x, const TWorkInfo& w, std::vector<std::string> firms) {
  LoadCombo(x.Firms, std::move(firms), w.Firm);
  CopyField(x.OrderCode, w.OrderCode);
  CopyField(x.BoundaryCode, w.BoundaryCode);
  CopyField(x.RegDate, w.RegDate);
  CopyField(x.Notes, w.Notes);
}

void StorePage1(TWorkInfo& w, const TWorkRegDialog1Xfer& x) {
  CopyField(w.Firm, x.Firms.Selection.c_str());
  CopyField(w.OrderCode, x.OrderCode);
  CopyField(w.BoundaryCode, x.BoundaryCode);
  CopyField(w.RegDate, x.RegDate);
  CopyField(w.Notes, x.Notes);
}

void LoadPage2(TWorkRegDialog2Xfer& x, const TWorkInfo& w) {
  CopyField(x.CustomerName, w.CustomerName);
  CopyField(x.CustomerAddress, w.CustomerAddress);
  CopyField(x.ShortName, w.CustomerShortName);
  CopyField(x.ShortAddress, w.CustomerShortAddress);
  x.Legal = w.CustomerKind == 1;
  x.Natural = w.CustomerKind == 2;
}

void StorePage2(TWorkInfo& w, const TWorkRegDialog2Xfer& x) {
  CopyField(w.CustomerName, x.CustomerName);
  CopyField(w.CustomerAddress, x.CustomerAddress);
  CopyField(w.CustomerShortName, x.ShortName);
  CopyField(w.CustomerShortAddress, x.ShortAddress);
  // With neither button set the kind stays, so a value other than 1 or 2 survives a load and
  // store.
  if (x.Legal)
    w.CustomerKind = 1;
  else if (x.Natural)
    w.CustomerKind = 2;
}

// Takes the next four lists of the file; these statements must keep the file's order.
void LoadPage3(TWorkRegDialog3Xfer& x, const TWorkInfo& w, TTitleLists& lists) {
  LoadCombo(x.FieldWorkers, lists.ReadList(), w.FieldWorker);
  LoadCombo(x.Operators, lists.ReadList(), w.Operator);
  LoadCombo(x.Checkers, lists.ReadList(), w.Checker);
  LoadCombo(x.Administrators, lists.ReadList(), w.Administrator);
}

void StorePage3(TWorkInfo& w, const TWorkRegDialog3Xfer& x) {
  CopyField(w.FieldWorker, x.FieldWorkers.Selection.c_str());
  CopyField(w.Operator, x.Operators.Selection.c_str());
  CopyField(w.Checker, x.Checkers.Selection.c_str());
  CopyField(w.Administrator, x.Administrators.Selection.c_str());
}

// Takes two lists from where the reader stands, so with a shared reader page 3 has to be loaded
// first.
void LoadPage4(TWorkRegDialog4Xfer& x, const TWorkInfo& w, TTitleLists& lists) {
  LoadCombo(x.Teodolits, lists.ReadList(), w.Teodolit);
  LoadCombo(x.Dalnomers, lists.ReadList(), w.Dalnomer);
}

void StorePage4(TWorkInfo& w, const TWorkRegDialog4Xfer& x) {
  CopyField(w.Teodolit, x.Teodolits.Selection.c_str());
  CopyField(w.Dalnomer, x.Dalnomers.Selection.c_str());
}
