// The title data of the open work: who ordered the survey, who did it and
// with which instruments; and the data side of the four-page wizard that
// edits them, with the choice lists of "jrntitle.dat".
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dialog.h"
#include "fixedfield.h"
#include "pstream.h"

// Every text is terminated inside its field: a field of n bytes holds at most
// n - 1 characters.
struct TWorkInfo {
  char Firm[25] = {};
  char OrderCode[20] = {};
  char BoundaryCode[15] = {};
  char RegDate[12] = {};
  char Notes[255] = {};
  char CustomerName[255] = {};
  char CustomerAddress[255] = {};
  char CustomerShortName[255] = {};
  char CustomerShortAddress[255] = {};
  int32_t CustomerKind = 0;  // 1 legal person, 2 natural person
  char FieldWorker[55] = {};
  char Operator[55] = {};
  char Checker[55] = {};
  char Administrator[55] = {};
  char Teodolit[25] = {};
  char Dalnomer[25] = {};

  int Write(opstream& os) const;
  // Reads the record; a text longer than its field fails the stream and
  // leaves the record as it was.
  int Read(ipstream& is);
  // Empty texts, today's date, a legal-person customer (New and Open).
  void Reset();
};

extern TWorkInfo WorkInfo;

// The list file of the wizard, read list by list as the pages need them.
// Seven lists: firms, field surveyors, operators, checkers, administrators,
// theodolites, range finders. A missing file, or one that ends early, gives
// empty lists.
class TTitleLists {
 public:
  explicit TTitleLists(const std::string& path);
  ~TTitleLists();
  TTitleLists(const TTitleLists&) = delete;
  TTitleLists& operator=(const TTitleLists&) = delete;
  // The next list of the file.
  std::vector<std::string> ReadList();

 private:
  std::FILE* file_ = nullptr;
};

// "jrntitle.dat" in the program directory.
std::string TitleListPath(const char* programDir);

// Transfer records of the wizard's pages.
struct TWorkRegDialog1Xfer {
  TComboBoxData Firms;
  char OrderCode[20] = {};
  char BoundaryCode[15] = {};
  char RegDate[12] = {};
  char Notes[255] = {};
};
struct TWorkRegDialog2Xfer {
  char CustomerName[255] = {};
  char CustomerAddress[255] = {};
  char ShortName[50] = {};
  char ShortAddress[50] = {};
  uint32 Legal = 0;    // radio button 2001
  uint32 Natural = 0;  // radio button 2002
};
struct TWorkRegDialog3Xfer {
  TComboBoxData FieldWorkers, Operators, Checkers, Administrators;
};
struct TWorkRegDialog4Xfer {
  TComboBoxData Teodolits, Dalnomers;
};

// Fill a page's record from the title data (and its lists), and store what a
// page ended with OK hands back.
void LoadPage1(TWorkRegDialog1Xfer& x, const TWorkInfo& w, std::vector<std::string> firms);
void StorePage1(TWorkInfo& w, const TWorkRegDialog1Xfer& x);
void LoadPage2(TWorkRegDialog2Xfer& x, const TWorkInfo& w);
void StorePage2(TWorkInfo& w, const TWorkRegDialog2Xfer& x);
void LoadPage3(TWorkRegDialog3Xfer& x, const TWorkInfo& w, TTitleLists& lists);
void StorePage3(TWorkInfo& w, const TWorkRegDialog3Xfer& x);
void LoadPage4(TWorkRegDialog4Xfer& x, const TWorkInfo& w, TTitleLists& lists);
void StorePage4(TWorkInfo& w, const TWorkRegDialog4Xfer& x);
