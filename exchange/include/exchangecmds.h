// The exchange commands of the main window: the imports and exports of the
// open work, each enabled only while a work is open.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialog.h"
#include "exports.h"
#include "fod.h"

class TOvMDIClient;

// Answers the exchange commands on the client.
void InstallExchangeCommands(TOvMDIClient& client);

// The open work of the client as the exchange sees it (Client null: none).
TExchangeWork ExchangeWorkOf(TOvMDIClient& client);

// A name of the files that did not get back what it held before the export:
// the file system refused a step, or another program took the name where a
// link was to be made again (a link has no copy beside it).
struct TNotPutBack {
  std::string Name;
  int Error = 0;  // errno of the failure
  // The file the export put under the name could not be taken back: the
  // name holds it still.
  bool NewStays = false;
  // Where what the name held before lies, beside it ("" where it held
  // nothing, or a link that could not be made again).
  std::string Beside;
  // Where a link that was the name led, when it was not made again.
  std::string Link;
};

// An entry left beside a name of the files, under the program's mark, that
// was to go, and why it did not.
struct TLeftBeside {
  std::string Name;  // the name it was under
  std::string Lies;  // where it lies
  int Error = 0;     // errno of the failure
};

// What putting files in place came to: false, with the file that could not
// be written or put in place and the errno of the failure; the old files are
// then as they were, but for what the lists below name.
struct TFilesPut {
  std::string Failed;
  int Error = 0;
  bool Opened = false;  // the new file was made: the failure came after
  // What stands under the name is no regular file and could not be kept to
  // be put back: nothing was opened, and it was left as it was.
  bool NotKept = false;
  // Files the export had replaced that it did not put back, since something
  // else took their names meanwhile: what each name held before lies beside
  // it under these names.
  std::vector<std::string> KeptBeside;
  // What another program put under a name of the files while they were put
  // in place, left as it is: the name, and where it lies (that name, or
  // beside it under the program's mark where the name was taken once more).
  std::vector<std::pair<std::string, std::string>> OthersKept;
  // What another program put under a name that the file system refused to
  // give back to it: it lies beside, and the name holds nothing.
  std::vector<TLeftBeside> OthersNotBack;
  // Files of the export taken from under their names that could not be
  // removed: they lie beside the names.
  std::vector<TLeftBeside> OwnLeft;
  // Names that were not given back what they held before, and why.
  std::vector<TNotPutBack> NotPutBack;
  explicit operator bool() const { return Failed.empty(); }
  // Whether a file the export put in place is under its name still.
  bool NewStays() const;
};
// "<text> <file>: <the system's reason>" for a failed put (`text` says that
// the file could not be opened or made; one that could not be written, or
// what could not be replaced, says so), with every name the failure left
// otherwise than it was, in Windows-1251.
std::string NotWrittenText(const char* text, const TFilesPut& put);
// Puts `bytes` at `path` through a temporary file beside it, renamed into
// place once written whole (TNewFile, as the work is saved).
TFilesPut WriteWholeFile(const std::string& path, const std::string& bytes);
// Several files put in place together or not at all: all are written to
// temporary files first, and when one cannot take its place those put in
// place before it are put back as they were, and what the file system
// refuses to put back is named in the result (a folder under any of the
// names refuses them all first). Nothing but the files made here is ever
// removed: what an export cut short left beside the names stays (newfile.h),
// and a name that something else took after the file put there is left to it.
TFilesPut WriteWholeFiles(const std::vector<std::pair<std::string, std::string>>& files);

// The land objects of the open work as the exports see them.
TExportObjects ExportObjectsOf(TOvMDIClient& client);
std::vector<TFODObject> FODObjectsOf(TOvMDIClient& client);
// A land object read from a topo-register file, made an object of the work.
void AddFODObject(TOvMDIClient& client, TFODObject& object);

// Command 218 after its dialog: the list at `path` into the base of points.
// Command 193 with the Kartex file at `path`: the whole file is checked
// before any page is made, and pages of stations the work has pages of
// stay only when the user keeps them. False after a message or "Нет".
bool ImportNXYFile(TOvMDIClient& client, const std::string& path);
bool ImportKartexFile(TOvMDIClient& client, const std::string& path);

// The drop-down choice with a prompt (template 10058 "Внимание").
enum : int { IDD_COMBOINPUTEX = 10058 };
struct TComboboxInputExDialogXfer {
  char Prompt[255] = {};
  TComboBoxData List;
};
class TComboboxInputExDialog : public TDialog {
 public:
  TComboboxInputExDialog(TWindow* parent, int resourceId = IDD_COMBOINPUTEX, TModule* module = nullptr);
  // OK with nothing chosen from a list that offers something shows this
  // text and keeps the dialog open ("": OK takes no choice too).
  bool CanClose() override;
  std::string Unchosen;
  TComboBox* List;
};

// The contractor's code of a ФОД header: the key of the last entry of
// "qlf_02.qlf" whose text is `firm`, else 1 (Found false). Read is false
// when the classifier could not be read (its reader has said why).
struct TFirmCode {
  int Code = 1;
  bool Found = false;
  bool Read = false;
};
TFirmCode FirmCode(const std::string& firm);

// Command 197 after its save dialog: asks the district office, finds the
// contractor's code, and writes the pair beside `base` (a path without its
// extension), dated by the given day. False when nothing was written.
bool ExportFODTo(TOvMDIClient& client, const std::string& base, int day, int month, int year);
