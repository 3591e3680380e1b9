/*
 * Keeps a land object and its parts: the address, the houses and parcels, and the documents, which
 * are lists of classifier keys with an area or a mark name beside each. A document changes its own
 * rows first and then shows them in its window if one is open, so it works the same without one.
 * Key -1 stands for no key throughout. Write and Read walk the parts in one fixed order, with
 * branches for earlier versions; records that lack the kind of land user are finished later by
 * CompleteOldRecord, which asks. The commands fill a transfer record, run a dialog and change the
 * object on OK.
 */
#include "landobject.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <type_traits>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "addressdlg.h"
#include "angle.h"
#include "classificator.h"
#include "datatable.h"
#include "fixedfield.h"
#include "infodialogs.h"
#include "modal.h"
#include "pstream.h"
#include "trigon.h"

std::string LastMarkKind;

namespace {

// One limit for mark names whether typed, given a code or read from a stream, so a name accepted
// in the grid also fits when the work is read back.
constexpr size_t TextLimit = 255;

// A count of records that each take at least `least` bytes: one beyond the
// bytes left fails the stream.
bool CountFits(ipstream& is, uint32_t n, size_t least) {
  if (!is.good()) return false;
  // The product is taken in 64 bits, so a damaged count such as 0xFFFFFFFF with 12 bytes a record
  // cannot wrap round to a small number and pass. Checking before the loop keeps a bad count from
  // growing the vectors.
  if (static_cast<uint64_t>(n) * least > is.remaining()) {
    is.setFail();
    return false;
  }
  return true;
}


}  // namespace

// ------------------------------------------------------------ the address

void TAddress::Write(opstream& os) const {
  WriteTextField(os, Index);
  os.writeWord32(static_cast<uint32_t>(Prefix));
  os.writeWord32(static_cast<uint32_t>(Geonym));
  // The geonym goes out twice because the stored layout has a word between prefix and geonym that
  // Read drops. Removing either write would shift the house and text that follow.
  os.writeWord32(static_cast<uint32_t>(Geonym));
  WriteTextField(os, House);
  WriteTextField(os, Text);
}

void TAddress::Read(ipstream& is, int version) {
  // Works up to version 10 hold no address record: nothing is consumed and the fields stay as they
  // are. TObject::Read puts the address line of those works into House itself.
  if (version <= 10) return;
  ReadTextField(is, Index);
  Prefix = is.readLong();
  is.readLong();
  Geonym = is.readLong();
  ReadTextField(is, House);
  ReadTextField(is, Text);
}

// An empty prefix or geonym brings no comma with it: "A", "B", "5" give "A, B, 5", while "", "B",
// "5" give "B, 5". The result is cut at 254 characters.
std::string TAddress::Compose(const std::string& prefix, const std::string& geonym, const std::string& house) {
  std::string text;
  if (!prefix.empty()) text += prefix + ", ";
  if (!geonym.empty()) text += geonym + ", ";
  text += house;
  if (text.size() > 254) text.resize(254);
  return text;
}

// ------------------------------------------------------------ documents

TObjectDocument::TObjectDocument(TOvMDIClient* client, TObject* owner) : TWindowsShell(client, 0), Owner(owner) {}

namespace {

// A document filled or chosen into by a command, not through its grid.
void MovedOn(const TObjectDocument& document) {
  if (document.Owner) document.Owner->Host->MovedOn();
}

}  // namespace

int TObjectDocument::Show() {
  OpenWindow(Caption());
  return 0;
}

int TObjectDocument::Hide() {
  CloseWindow();
  return 0;
}

int TObjectDocument::UpdateFromWindow() {
  if (!Window) return 0;
  return TWindowsShell::UpdateFromWindow();
}

std::string TObjectDocument::ClassifierPath() const {
  std::string dir = Owner && Owner->ObjectHost ? Owner->ObjectHost->ClassifierDir() : std::string();
  // The directory and the file name are joined as they are, so ClassifierDir has to end with a
  // separator. Without an owner or a host the bare file name is used.
  return dir + ClassifierFile();
}

// Opens the classifier anew on each call, which suits a single cell; RefreshWindow opens one and
// hands it to ShowRow for the whole table. A key the classifier does not hold, -1 among them,
// gives an empty text.
std::string TObjectDocument::KeyText(int key) const {
  TClassificator classifier(ClassifierPath().c_str());
  char text[256];
  if (classifier.GetValue(key, text, sizeof text) < 0) return std::string();
  return text;
}

int TObjectDocument::RefreshWindow() {
  if (!Window) return 0;
  TWindowsShell::RefreshWindow();
  Window->DisableRepaint();
  // A document without rows: its window shows an empty row that is not its
  // own until something is put into it.
  Window->SetRowNum(RowCount());
  // The row count is set above before any cell is written. ShowRow is the part the derived
  // documents extend, each adding its own column after the key's text.
  TClassificator classifier(ClassifierPath().c_str());
  for (int row = 0; row < RowCount(); ++row) ShowRow(row, classifier);
  Window->EnableRepaint();
  return 0;
}

void TObjectDocument::ShowRow(int row, TClassificator& classifier) {
  if (!Window) return;
  char text[256];
  if (classifier.GetValue(Codes[static_cast<size_t>(row)], text, sizeof text) < 0) text[0] = 0;
  Window->SetData(KeyColumn(), row, text);
}

// The entry for a choice made by a command: it tells the host and then sets the key. PutCellValue
// and ClearCell go straight to SetKey, so they do not tell the host from here.
void TObjectDocument::ChooseKey(int row, int key) {
  if (row < 0 || row >= RowCount()) return;
  MovedOn(*this);
  SetKey(row, key);
}

void TObjectDocument::SetKey(int row, int key) {
  if (row < 0 || row >= RowCount()) return;
  Codes[static_cast<size_t>(row)] = key;
  if (Window) Window->SetData(KeyColumn(), row, KeyText(key).c_str());
}

// Numbers are kept whole: nothing is rounded on the way back.
bool TObjectDocument::CellValue(int column, int row, TTabulaValue& value) const {
  if (column != KeyColumn() || row < 0 || row >= RowCount()) return false;
  value.SetNumber(Codes[static_cast<size_t>(row)]);
  return true;
}

bool TObjectDocument::PutCellValue(int column, int row, const TTabulaValue& value) {
  if (column != KeyColumn() || row < 0 || row >= RowCount() || value.Kind != TTabulaValue::NumberKept) return false;
  // Written as a negated range test so that a NaN is refused too. A number such as 3e9 lies beyond
  // INT32_MAX and would have no defined result in the cast below.
  if (!(value.Number >= INT32_MIN && value.Number <= INT32_MAX)) return false;
  SetKey(row, static_cast<int32_t>(value.Number));
  return true;
}

bool TObjectDocument::RowEmpty(int row) const {
  // A row number out of range is not an empty row but false. The derived versions rely on that:
  // they test this first and index their own column only when it holds.
  return row >= 0 && row < RowCount() && Codes[static_cast<size_t>(row)] == -1;
}

// Gives row numbers of the document, not a count, so the caller can still reach keys and areas by
// them. RowEmpty of the derived class decides: a row with an area but no key counts as filled.
std::vector<int> TObjectDocument::FilledRows() const {
  std::vector<int> rows;
  for (int row = 0; row < RowCount(); ++row)
    if (!RowEmpty(row)) rows.push_back(row);
  return rows;
}

void TObjectDocument::ClearCell(int column, int row) {
  if (column == KeyColumn()) SetKey(row, -1);
}

void TObjectDocument::InsertRow(int row) {
  // Out-of-range positions are moved to the nearest end: with 3 rows, -1 inserts before the first
  // and 9 appends. The new row has no key.
  if (row < 0) row = 0;
  if (row > RowCount()) row = RowCount();
  Codes.insert(Codes.begin() + row, -1);
}

void TObjectDocument::DeleteRow(int row) {
  if (row >= 0 && row < RowCount()) Codes.erase(Codes.begin() + row);
}

void TObjectDocument::ClearRows() { Codes.clear(); }

int TObjectDocument::Write(opstream& os) {
  TWindowsShell::Write(os);
  WriteBody(os);
  return 0;
}

int TObjectDocument::Read(ipstream& is, int version) {
  // A document kind that the work's version did not have yet leaves the stream untouched and the
  // document without rows.
  if (version < SinceVersion()) return 0;
  if (TWindowsShell::Read(is, version) < 0) return -1;
  if (ReadBody(is, version) < 0) {
    // A body can fail on its own check, so the stream is marked failed as well: callers that look
    // at the stream alone then stop too.
    is.setFail();
    return -1;
  }
  // Works of earlier versions hold one empty row in each document of a new
  // object: it is no row. A work of this version holds what it was given.
  if (version < 11 && RowCount() == 1 && RowEmpty(0)) ClearRows();
  if (IsOpen) Show();
  return 0;
}

// Statement of areas and lands by kind.

void TAreaDescription::InsertRow(int row) {
  // The same clamping as in the base, done here because the position is used twice. With 3 rows
  // and row 9 both inserts go to 3; passing 9 on unclamped would put the second iterator past the
  // end of Areas. Codes and Areas must keep equal length.
  if (row < 0) row = 0;
  if (row > RowCount()) row = RowCount();
  TObjectDocument::InsertRow(row);
  Areas.insert(Areas.begin() + row, 0.0);
}

void TAreaDescription::DeleteRow(int row) {
  // Tested before the base call, which shortens Codes; after it the last row would already look
  // out of range and its area would stay behind.
  if (row < 0 || row >= RowCount()) return;
  TObjectDocument::DeleteRow(row);
  Areas.erase(Areas.begin() + row);
}

void TAreaDescription::ClearRows() {
  TObjectDocument::ClearRows();
  Areas.clear();
}

bool TAreaDescription::RowEmpty(int row) const {
  return TObjectDocument::RowEmpty(row) && Areas[static_cast<size_t>(row)] == 0.0;
}

void TAreaDescription::ClearCell(int column, int row) {
  if (column != 1) return TObjectDocument::ClearCell(column, row);
  if (row < 0 || row >= RowCount()) return;
  Areas[static_cast<size_t>(row)] = 0.0;
  // Clearing shows an empty cell, not the text of a zero area, although 0.0 is what is stored.
  // PutCellValue keeps the same difference by looking at the text that was shown.
  if (Window) Window->SetData(1, row, "");
}

void TAreaDescription::ShowRow(int row, TClassificator& classifier) {
  TObjectDocument::ShowRow(row, classifier);
  if (Window) Window->SetData(1, row, SquareMetresText(Areas[static_cast<size_t>(row)]).c_str());
}

void TAreaDescription::CellTyped(int column, int row, const char* text) {
  if (column != 1 || row < 0 || row >= RowCount()) return;
  // "12,5" is 12.5 as "12.5" is; a cleared cell is no area. A text that is no
  // number is not taken: the cell shows the area it had.
  double area = 0;
  const std::string typed = text ? text : "";
  if (ReadDecimalNumber(typed.c_str(), area)) Areas[static_cast<size_t>(row)] = area;
  else if (typed.find_first_not_of(" \t") == std::string::npos) Areas[static_cast<size_t>(row)] = 0.0;
  // Runs in all three cases, so the cell ends up showing the stored area in its standard form,
  // whether the typed text was taken, cleared the area or was refused.
  if (Window) Window->SetData(1, row, SquareMetresText(Areas[static_cast<size_t>(row)]).c_str());
}

// Has to accept just what CellTyped accepts in column 1: a decimal number or blanks. On refusal
// `takes` names what the cell expects.
bool TAreaDescription::TakesText(int column, const char* text, std::string& takes) const {
  double area = 0;
  const std::string typed = text ? text : "";
  if (column != 1 || typed.find_first_not_of(" \t") == std::string::npos || ReadDecimalNumber(typed.c_str(), area))
    return true;
  takes = "площадь числом квадратных метров";
  return false;
}

bool TAreaDescription::CellValue(int column, int row, TTabulaValue& value) const {
  if (column != 1) return TObjectDocument::CellValue(column, row, value);
  if (row < 0 || row >= RowCount()) return false;
  // The stored double is handed over unrounded, while the cell shows SquareMetresText of it, so a
  // value put back through PutCellValue keeps its full precision.
  value.SetNumber(Areas[static_cast<size_t>(row)]);
  return true;
}

bool TAreaDescription::PutCellValue(int column, int row, const TTabulaValue& value) {
  if (column != 1) return TObjectDocument::PutCellValue(column, row, value);
  if (row < 0 || row >= RowCount() || value.Kind != TTabulaValue::NumberKept) return false;
  const double area = value.Number;
  Areas[static_cast<size_t>(row)] = area;
  // A row that showed no area (one added and left empty) shows none again.
  const bool none = area == 0.0 && value.Shown.empty();
  if (Window) Window->SetData(1, row, none ? "" : SquareMetresText(area).c_str());
  return true;
}

void TAreaDescription::FillStandard() {
  // Comes before ClearRows so that what the window still holds is taken over while its row exists.
  UpdateFromWindow();
  MovedOn(*this);
  ClearRows();
  // Three keys, so three areas must follow in the same order: the built area, the rest of the
  // first parcel, the whole of it. With houses of 120 and 80 and a parcel of 1000 the rows hold
  // 200, 800 and 1000.
  Codes = {5, 6, 4};
  int32_t built = 0;
  if (Owner)
    for (int i = 0; i < Owner->HouseCount; ++i) {
      THouse* h = Owner->Houses[static_cast<size_t>(i)];
      h->Compute();
      // Each house is made whole before it is added, so the total is the sum of the whole figures
      // and not the rounded sum. fabs drops the sign an area may carry.
      built += static_cast<int32_t>(WholeSquareMetres(std::fabs(h->Area)));
    }
  Areas.push_back(built);
  if (Owner && Owner->CatalogCount > 0) {
    TCatalog* c = Owner->Catalogs[0];
    c->Compute();
    Areas.push_back(c->Area - built);
    Areas.push_back(c->Area);
  } else {
    // Without a parcel the last two areas are zero; they are still added so that Areas stays as
    // long as Codes.
    Areas.push_back(0.0);
    Areas.push_back(0.0);
  }
  RefreshWindow();
}

int TAreaDescription::ReadBody(ipstream& is, int version) {
  uint32_t n = is.readWord32();
  // A record is a 4-byte key and an 8-byte double. In the loop both values are read and the stream
  // checked before either is stored, so a cut record cannot leave Codes longer than Areas.
  if (!CountFits(is, n, 12)) return -1;
  for (uint32_t i = 0; i < n; ++i) {
    int32_t key = is.readLong();
    double area = is.readDouble();
    if (!is.good()) return -1;
    Codes.push_back(key);
    Areas.push_back(area);
  }
  return 0;
}

void TAreaDescription::WriteBody(opstream& os) {
  os.writeWord32(static_cast<uint32_t>(Codes.size()));
  for (size_t i = 0; i < Codes.size(); ++i) {
    os.writeWord32(static_cast<uint32_t>(Codes[i]));
    os.writeDouble(Areas[i]);
  }
}

// Inventory of documents.

int TDocumentList::UpdateFromWindow() {
  // The only column cannot be typed into: there is no cell to commit.
  if (Window) Window->GetPlacement(X, Y, W, H);
  return 0;
}

void TDocumentList::FillStandard() {
  UpdateFromWindow();
  MovedOn(*this);
  ClearRows();
  TClassificator classifier(ClassifierPath().c_str());
  Codes.push_back(classifier.GetFirstKey());
  // With the first key above, this makes 22 rows, in the order in which the classifier gives its
  // keys.
  for (int i = 0; i < 21; ++i) Codes.push_back(classifier.GetNextKey());
  RefreshWindow();
}

int TDocumentList::ReadBody(ipstream& is, int version) {
  uint32_t n = is.readWord32();
  if (!CountFits(is, n, 4)) return -1;
  for (uint32_t i = 0; i < n; ++i) {
    int32_t key = is.readLong();
    if (!is.good()) return -1;
    Codes.push_back(key);
  }
  return 0;
}

void TDocumentList::WriteBody(opstream& os) {
  os.writeWord32(static_cast<uint32_t>(Codes.size()));
  for (int32_t key : Codes) os.writeWord32(static_cast<uint32_t>(key));
}

// Boundary marks.

void TMZDescription::InsertRow(int row) {
  // Clamped before the base insert, as in TAreaDescription, so that Codes and Names take the new
  // row at the same position.
  if (row < 0) row = 0;
  if (row > RowCount()) row = RowCount();
  TObjectDocument::InsertRow(row);
  Names.insert(Names.begin() + row, std::string());
}

void TMZDescription::DeleteRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  TObjectDocument::DeleteRow(row);
  Names.erase(Names.begin() + row);
}

void TMZDescription::ClearRows() {
  TObjectDocument::ClearRows();
  Names.clear();
}

bool TMZDescription::RowEmpty(int row) const {
  return TObjectDocument::RowEmpty(row) && Names[static_cast<size_t>(row)].empty();
}

void TMZDescription::ClearCell(int column, int row) {
  if (column != 0) return TObjectDocument::ClearCell(column, row);
  if (row < 0 || row >= RowCount()) return;
  Names[static_cast<size_t>(row)].clear();
  if (Window) Window->SetData(0, row, "");
}

void TMZDescription::ShowRow(int row, TClassificator& classifier) {
  TObjectDocument::ShowRow(row, classifier);
  if (Window) Window->SetData(0, row, Names[static_cast<size_t>(row)].c_str());
}

void TMZDescription::CellTyped(int column, int row, const char* text) {
  if (column != 0 || row < 0 || row >= RowCount()) return;
  std::string name = text ? std::string(text, strnlen(text, TextLimit)) : std::string();
  // Works in place on the character buffer, so the string does not learn of a moved terminator;
  // the resize below cuts it to the new length. The text was limited to 255 characters first.
  SpacesNoPasaran(name.data());
  name.resize(std::strlen(name.c_str()));
  Names[static_cast<size_t>(row)] = name;
  if (Window) Window->SetData(0, row, name.c_str());
}

bool TMZDescription::CellValue(int column, int row, TTabulaValue& value) const {
  if (column != 0) return TObjectDocument::CellValue(column, row, value);
  if (row < 0 || row >= RowCount()) return false;
  value.SetText(Names[static_cast<size_t>(row)]);
  return true;
}

bool TMZDescription::PutCellValue(int column, int row, const TTabulaValue& value) {
  if (column != 0) return TObjectDocument::PutCellValue(column, row, value);
  if (row < 0 || row >= RowCount() || value.Kind != TTabulaValue::TextKept ||
      value.Text.find('\0') != std::string::npos)
    return false;
  CellTyped(0, row, value.Text.c_str());
  return true;
}

// Joins the cell's text and the host's boundary code with a slash: "12" and code "7" give "12/7".
// The slash is added even without a host. Unlike CellTyped this does not pass the text through
// SpacesNoPasaran.
void TMZDescription::AddCode(int row, const char* cellText) {
  if (row < 0 || row >= RowCount()) return;
  std::string text = cellText ? std::string(cellText, strnlen(cellText, TextLimit)) : std::string();
  text += "/";
  if (Owner && Owner->ObjectHost) text += Owner->ObjectHost->BoundaryCode();
  if (text.size() > TextLimit) text.resize(TextLimit);
  Names[static_cast<size_t>(row)] = text;
  if (Window) Window->SetData(0, row, text.c_str());
}

void TMZDescription::FillAuto() {
  UpdateFromWindow();
  MovedOn(*this);
  ClearRows();
  TObjectHost* host = Owner ? Owner->ObjectHost : nullptr;
  const TDataTable* base = host ? host->Base() : nullptr;
  const std::string code = host ? host->BoundaryCode() : std::string();
  if (base)
    for (int i = 0; i < base->Count; ++i) {
      const char* name = base->Points[i].Name;
      // Takes the points whose name contains the code anywhere, not just at its end; an empty code
      // is found in every name. The marks get no key, to be chosen by the user.
      if (std::string(name).find(code) == std::string::npos) continue;
      Names.push_back(name);
      Codes.push_back(-1);
    }
  RefreshWindow();
}

int TMZDescription::ReadBody(ipstream& is, int version) {
  uint32_t n = is.readWord32();
  // 5 is the least a record can take: one byte for an empty name and four for the key.
  if (!CountFits(is, n, 5)) return -1;
  for (uint32_t i = 0; i < n; ++i) {
    std::string name = is.readString(TextLimit);
    int32_t key = is.readLong();
    if (!is.good()) return -1;
    Names.push_back(std::move(name));
    Codes.push_back(key);
  }
  // These four words are in works from version 11 on. WriteBody puts them out unconditionally,
  // since it writes just the current form.
  if (version >= 11) {
    LandUserIndex = is.readLong();
    LandUserKind = is.readLong();
    RepIndex = is.readLong();
    RepKind = is.readLong();
    if (!is.good()) return -1;
  }
  return 0;
}

void TMZDescription::WriteBody(opstream& os) {
  os.writeWord32(static_cast<uint32_t>(Codes.size()));
  for (size_t i = 0; i < Codes.size(); ++i) {
    os.writeString(Names[i]);
    os.writeWord32(static_cast<uint32_t>(Codes[i]));
  }
  os.writeWord32(static_cast<uint32_t>(LandUserIndex));
  os.writeWord32(static_cast<uint32_t>(LandUserKind));
  os.writeWord32(static_cast<uint32_t>(RepIndex));
  os.writeWord32(static_cast<uint32_t>(RepKind));
}

// ------------------------------------------------------------ the object

TObject::TObject(TOvMDIClient* client, int index, TObjectHost* host)
    : TWindowsShell(client, index), ObjectHost(host) {
  // Host, the base's pointer, is replaced only by a host that is there, while ObjectHost may be
  // null. Hence ObjectHost is tested before use here, and Host is used directly by the commands.
  if (host) Host = host;
}

TObject::TObject(TOvMDIClient* client, int index, int kind, int landUserIndex, int openWindow, TObjectHost* host)
    : TObject(client, index, host) {
  LandUserKind = kind;
  LandUserIndex = landUserIndex;
  MakeMissing();
  if (openWindow) Show();
}

TObject::~TObject() {
  // The parts' windows go before the object's own.
  for (THouse* h : Houses) delete h;
  for (TCatalog* c : Catalogs) delete c;
  Houses.clear();
  Catalogs.clear();
  delete MZDescription;
  delete AreaDescription;
  delete DocumentList;
  delete AreaByType;
  delete Address;
}

// The address and the documents that are not there yet, documents without
// rows.
void TObject::MakeMissing() {
  if (!Address) Address = new TAddress;
  // The reference to the pointer lets one lambda create each document in its own class. Parts that
  // exist are left alone, so this can be called before any use that needs them, as Write, Read,
  // CmAddress and ShowDocument do.
  auto make = [&](auto*& doc) {
    using Doc = std::remove_reference_t<decltype(*doc)>;
    if (!doc) doc = new Doc(Client, this);
  };
  make(AreaDescription);
  make(DocumentList);
  make(MZDescription);
  make(AreaByType);
}

std::string TObject::LandUserName() const {
  const char* name = nullptr;
  if (LandUserKind == lkUridical) {
    TUridicalRegister* r = ObjectHost ? ObjectHost->UridicalSubjects() : nullptr;
    if (r && LandUserIndex >= 0 && LandUserIndex < r->Count()) name = (*r)[LandUserIndex]->ShortName;
  } else if (LandUserKind == lkPhisical) {
    TPhisicalRegister* r = ObjectHost ? ObjectHost->PhisicalSubjects() : nullptr;
    if (r && LandUserIndex >= 0 && LandUserIndex < r->Count()) name = (*r)[LandUserIndex]->ShortName;
  }
  // Reached when the kind is none, the register is missing or the index lies outside it, so a
  // stale reference gives this text and not a bad access.
  if (!name) return "З/п не определен";
  return std::string(name, strnlen(name, sizeof TPhisicalSubject::ShortName));
}

std::string TObject::Caption() const {
  return "Объект " + std::to_string(Index + 1) + " - " + LandUserName() + " - " + GetAddress();
}

void TObject::UpdateCaption() {
  if (Window) Window->SetCaption(Caption().c_str());
}

void TObject::AppendListLine(int listId, const std::string& text) {
  // Without a window, or with one that has no lists, the cast gives null and the line is dropped.
  // Nothing is lost by that: Show fills both lists from the parts when it makes a window.
  if (auto* lists = dynamic_cast<TObjectLists*>(Window)) lists->AppendLine(listId, text);
}

void TObject::RemoveLastListLine(int listId) {
  if (auto* lists = dynamic_cast<TObjectLists*>(Window)) lists->RemoveLastLine(listId);
}

const void* TObject::OwnerWindow() const { return Window ? Window->OwnerWindow() : nullptr; }

int TObject::Show() {
  // An open window is just brought back; going on would add the lines of both lists a second time.
  if (Window) {
    Window->ShowNormal();
    return 0;
  }
  if (Maker) Window = Maker->MakeWindow(*this, Caption().c_str());
  if (Window) {
    RefreshWindow();
    for (int i = 0; i < HouseCount; ++i) AppendListLine(ListHouses, HouseCaption(i));
    for (int i = 0; i < CatalogCount; ++i) AppendListLine(ListCatalogs, CatalogCaption(i));
  }
  IsOpen = 1;
  return 0;
}

int TObject::Hide() {
  // The windows of parts and documents close before the object's own. The documents are tested
  // because they may not have been made yet.
  for (int i = 0; i < CatalogCount; ++i) Catalogs[static_cast<size_t>(i)]->Hide();
  for (int i = 0; i < HouseCount; ++i) Houses[static_cast<size_t>(i)]->Hide();
  for (TObjectDocument* d : std::initializer_list<TObjectDocument*>{MZDescription, AreaDescription, DocumentList,
                                                                    AreaByType})
    if (d) d->Hide();
  CloseWindow();
  return 0;
}

void TObject::Compute() {
  for (int i = 0; i < HouseCount; ++i) Houses[static_cast<size_t>(i)]->Compute();
  for (int i = 0; i < CatalogCount; ++i) Catalogs[static_cast<size_t>(i)]->Compute();
}

int TObject::ShiftDown() {
  // Caption shows Index + 1, so the open window's title has to be set again once the number drops.
  --Index;
  UpdateCaption();
  return 1;
}

int TObject::Write(opstream& os) {
  // The documents and the address are written below without a test, so they have to exist. The
  // order from here on is the stored layout: ReadParts and Read take the parts back in the same
  // sequence.
  MakeMissing();
  TWindowsShell::Write(os);
  os.writeWord16(static_cast<uint16_t>(HouseCount + CatalogCount));
  for (int i = 0; i < HouseCount; ++i) Houses[static_cast<size_t>(i)]->Write(os);
  for (int i = 0; i < CatalogCount; ++i) Catalogs[static_cast<size_t>(i)]->Write(os);
  MZDescription->Write(os);
  AreaDescription->Write(os);
  DocumentList->Write(os);
  AreaByType->Write(os);
  os.writeWord32(static_cast<uint32_t>(LandUserIndex));
  os.writeWord32(static_cast<uint32_t>(LandUserKind));
  Address->Write(os);
  AgreementProt.Write(os);
  return 0;
}

int TObject::ReadParts(ipstream& is, int version) {
  const uint16_t n = is.readWord16();
  // Every part begins with its type word.
  if (!CountFits(is, n, 2)) return -1;
  for (int i = 0; i < n; ++i) {
    const uint16_t type = is.readWord16();
    if (!is.good()) return -1;
    if (type == 5) {
      auto* h = new THouse(Client, HouseCount, this, 0);
      // Stored before it is read, so a part that fails halfway already belongs to the object and
      // goes with it in the destructor. Its index is the count before the increment.
      Houses.push_back(h);
      ++HouseCount;
      if (h->Read(is, version) < 0 || !is.good()) break;
    } else if (type == 7) {
      auto* c = new TCatalog(Client, CatalogCount, this, 0);
      Catalogs.push_back(c);
      ++CatalogCount;
      if (c->Read(is, version) < 0 || !is.good()) break;
    } else {
      // Nothing else can stand here: what follows could not be read in step.
      is.setFail();
      return -1;
    }
  }
  if (!is.good()) {
    is.setFail();
    return -1;
  }
  return 0;
}

int TObject::Read(ipstream& is, int version) {
  if (TWindowsShell::Read(is, version) < 0) return -1;
  const int open = IsOpen;
  // Held back until the parts are in, so a failed read leaves the object marked closed. Show then
  // opens the window at the end with complete lists and sets the flag again.
  IsOpen = 0;
  if (ReadParts(is, version) < 0) return -1;
  MakeMissing();

  TPhisicalRegister* natural = ObjectHost ? ObjectHost->PhisicalSubjects() : nullptr;
  TUridicalRegister* legal = ObjectHost ? ObjectHost->UridicalSubjects() : nullptr;
  if (version <= 7) {
    char address[255], name[255];
    ReadTextField(is, address);
    ReadTextField(is, name);
    if (!is.good()) return -1;
    std::memcpy(Address->House, address, sizeof address);
    oldLandUser_.assign(name, strnlen(name, sizeof name));
    // These works hold a name but not whether it is a person or a legal entity. The name is kept
    // and the question put off to CompleteOldRecord, so that no message box opens in the middle of
    // reading.
    askLandUser_ = true;
  } else if (version <= 10) {
    char fullName[255], address[255], shortName[50], dropped[50];
    ReadTextField(is, fullName);
    ReadTextField(is, address);
    ReadTextField(is, shortName);
    ReadTextField(is, dropped);
    const int32_t kind = is.readLong();
    if (!is.good()) return -1;
    std::memcpy(Address->House, address, sizeof address);
    // Versions 8 to 10 keep the land user inside the object. It becomes a new record of the
    // register for its kind, and the object refers to it by index; without that register the
    // reference stays as it was.
    if (kind == lkUridical && legal) {
      auto* p = new TUridicalSubject;
      CopyField(p->FullName, sizeof p->FullName, fullName);
      CopyField(p->ShortName, sizeof p->ShortName, shortName);
      LandUserIndex = legal->Count();
      legal->Add(p);
      LandUserKind = lkUridical;
    } else if (kind == lkPhisical && natural) {
      auto* p = new TPhisicalSubject;
      CopyField(p->FullName, sizeof p->FullName, fullName);
      CopyField(p->ShortName, sizeof p->ShortName, shortName);
      LandUserIndex = natural->Count();
      natural->Add(p);
      LandUserKind = lkPhisical;
    }
  }
  // Version 10 passes through the branch above as well as this one. Each document is preceded by a
  // word that is dropped, because the fixed order already says which document comes next.
  if (version >= 10) {
    for (TObjectDocument* d : std::initializer_list<TObjectDocument*>{MZDescription, AreaDescription, DocumentList}) {
      is.readWord16();
      if (!is.good() || d->Read(is, version) < 0) return -1;
    }
  }
  if (version >= 11) {
    is.readWord16();
    if (!is.good() || AreaByType->Read(is, version) < 0) return -1;
    LandUserIndex = is.readLong();
    LandUserKind = is.readLong();
    Address->Read(is, version);
    if (!is.good()) return -1;
    AgreementProt.Read(is, version);
    if (!is.good()) return -1;
    // Needed here because these references come straight from the stream, and the registers may
    // not hold the records they name.
    CheckReferences();
  }
  if (open) Show();
  return 0;
}

void TObject::CompleteOldRecord() {
  for (THouse* h : Houses)
    if (h) h->CompleteOldRecord();
  if (!askLandUser_) return;
  // Cleared before the question is asked, so a second call does not ask or add a record again.
  askLandUser_ = false;
  TPhisicalRegister* natural = ObjectHost ? ObjectHost->PhisicalSubjects() : nullptr;
  TUridicalRegister* legal = ObjectHost ? ObjectHost->UridicalSubjects() : nullptr;
  const std::string question = "Является ли " + oldLandUser_ + " /n юридическим лицом?";
  if (MessageBox(nullptr, question.c_str(), "Внимание!", MB_YESNO) == IDYES) {
    auto* p = new TUridicalSubject;
    CopyField(p->FullName, sizeof p->FullName, oldLandUser_.c_str());
    if (legal && legal->Add(p)) {
      // Read after a successful Add, so Count() - 1 is the record just added: with 3 records
      // before, the count is 4 and the index 3. If the register is missing or refuses, the
      // reference is left alone.
      LandUserIndex = legal->Count() - 1;
      LandUserKind = lkUridical;
    }
  } else {
    auto* p = new TPhisicalSubject;
    CopyField(p->FullName, sizeof p->FullName, oldLandUser_.c_str());
    if (natural && natural->Add(p)) {
      LandUserIndex = natural->Count() - 1;
      LandUserKind = lkPhisical;
    }
  }
  oldLandUser_.clear();
  UpdateCaption();
}

// A reference that names no record of its register is taken as none, and the
// message window says so.
void TObject::CheckReferences() {
  TPhisicalRegister* natural = ObjectHost ? ObjectHost->PhisicalSubjects() : nullptr;
  TUridicalRegister* legal = ObjectHost ? ObjectHost->UridicalSubjects() : nullptr;
  // A missing register counts as empty, so a reference into it fails the check below.
  auto count = [&](int kind) {
    if (kind == lkUridical) return legal ? legal->Count() : 0;
    if (kind == lkPhisical) return natural ? natural->Count() : 0;
    return 0;
  };
  bool dropped = false;
  auto check = [&](int32_t& kind, int32_t& index) {
    // No kind with a leftover index is put in order silently. A kind with an index outside its
    // register, such as 5 among 3 records, becomes lkNone and -1 and is reported, once for the
    // object however many references were dropped.
    if (kind == lkNone) {
      index = -1;
      return;
    }
    if ((kind == lkUridical || kind == lkPhisical) && index >= 0 && index < count(kind)) return;
    kind = lkNone;
    index = -1;
    dropped = true;
  };
  int32_t kind = LandUserKind, index = LandUserIndex;
  check(kind, index);
  LandUserKind = kind;
  LandUserIndex = index;
  if (MZDescription) {
    check(MZDescription->LandUserKind, MZDescription->LandUserIndex);
    check(MZDescription->RepKind, MZDescription->RepIndex);
  }
  for (int i = 0; i < AgreementProt.Count(); ++i) {
    TAgreementProtItem* item = AgreementProt[i];
    check(item->LandUserKind, item->LandUserIndex);
    check(item->RepKind, item->RepIndex);
  }
  if (dropped && ObjectHost)
    ObjectHost->Message("Объект " + std::to_string(Index + 1) +
                        ": землепользователь, на которого он ссылается, в списках не найден; ссылка снята");
}

// ------------------------------------------------------------ commands

int TObject::CmNewHouse() {
  if (!Window) return IDCANCEL;
  THouseInfoDialogXfer xfer{};
  const std::string dir = Host->ClassifierDir();
  auto fill = [](TComboBoxData& list, const std::string& file) {
    TClassificator classifier(file.c_str());
    char text[256];
    // Key -1 ends the walk, which is why -1 can also mean no choice when the dialog returns. The
    // key goes into the item data, where ChosenKey finds it.
    for (int key = classifier.GetFirstKey(); key != -1; key = classifier.GetNextKey()) {
      classifier.GetValue(key, text, sizeof text);
      list.AddStringItem(text, static_cast<uint32>(key));
    }
  };
  fill(xfer.Material, dir + "qlf_06.qlf");
  fill(xfer.Purpose, dir + "qlf_05.qlf");
  // The floors are kept as text, so their item data is not a key and stays 0; the result is taken
  // from Selection, which may have been typed.
  for (const char* text : FloorsList) xfer.Floors.AddStringItem(text, 0);
  int result = Window->ExecuteDialog(10043, &xfer);
  if (result != IDOK) return result;
  // Nothing has been changed up to here: a cancelled dialog leaves neither a new house nor a
  // notice to the host.
  Host->MovedOn();
  auto* h = new THouse(Client, HouseCount, this, 1);
  Houses.push_back(h);
  ++HouseCount;
  h->Material = ChosenKey(xfer.Material, -1);
  h->Purpose = ChosenKey(xfer.Purpose, -1);
  std::string floors = xfer.Floors.Selection;
  if (floors.size() > THouse::FloorsLimit) floors.resize(THouse::FloorsLimit);
  h->Floors = floors;
  return result;
}

int TObject::CmNewCatalog() {
  if (!Window) return IDCANCEL;
  TCatalogInfoDialogXfer xfer{};
  TClassificator classifier((Host->ClassifierDir() + "qlf_07.qlf").c_str());
  char text[256];
  for (int key = classifier.GetFirstKey(); key != -1; key = classifier.GetNextKey()) {
    classifier.GetValue(key, text, sizeof text);
    xfer.Regime.AddStringItem(text, static_cast<uint32>(key));
  }
  int result = Window->ExecuteDialog(10042, &xfer);
  if (result != IDOK) return result;
  Host->MovedOn();
  auto* c = new TCatalog(Client, CatalogCount, this, 1);
  Catalogs.push_back(c);
  ++CatalogCount;
  // Without a selection the parcel gets -1, no regime; the same default serves the house's
  // material and purpose.
  c->Regime = ChosenKey(xfer.Regime, -1);
  return result;
}

int TObject::CmDelete() {
  // The caption as the frame shows it: a changed address is not in it yet.
  const std::string caption = Window ? Window->FrameCaption() : Caption();
  if (MessageBox(MessageOwner(), "Вы действительно хотите удалить этот объект ?", caption.c_str(),
                 MB_YESNO | MB_ICONQUESTION) != IDYES)
    return 0;
  // The host is handed the object to delete, so nothing of the object is used after this call;
  // keep it that way.
  if (ObjectHost) ObjectHost->DeleteObject(*this);
  return 1;
}

int TObject::CmAddress() {
  if (!Window) return IDCANCEL;
  MakeMissing();
  const std::string dir = Host->ClassifierDir();
  TAddressDlgXfer xfer{};
  CopyField(xfer.Index, sizeof xfer.Index, FieldText(Address->Index, sizeof Address->Index));
  CopyField(xfer.House, sizeof xfer.House, FieldText(Address->House, sizeof Address->House));
  {
    TClassificator prefixes((dir + "qlf_01t.qlf").c_str());
    char text[256];
    for (int key = prefixes.GetFirstKey(); key != -1; key = prefixes.GetNextKey()) {
      prefixes.GetValue(key, text, sizeof text);
      xfer.PrefixData.AddStringItem(text, static_cast<uint32>(key), key == Address->Prefix);
    }
  }
  FillGeonyms(xfer.GeonymData, dir + "qlf_01g.qlf", Address->Prefix);
  // The geonym list depends on the prefix, so it is filled for the stored prefix first and the
  // stored geonym is then looked up in it. If it is not there, this loop selects nothing.
  for (size_t i = 0; i < xfer.GeonymData.ItemDatas.size(); ++i)
    if (static_cast<int32_t>(xfer.GeonymData.ItemDatas[i]) == Address->Geonym) xfer.GeonymData.Select(int(i));
  int result = Window->ExecuteDialog(10053, &xfer);
  if (result != IDOK) return result;
  Host->MovedOn();
  // House is stored before the text is composed below, because Compose gets it back from Address,
  // cut to the field's size. The composed text is kept beside the keys, so the address can be
  // shown without the classifiers.
  CopyField(Address->House, sizeof Address->House, FieldText(xfer.House, sizeof xfer.House));
  CopyField(Address->Index, sizeof Address->Index, FieldText(xfer.Index, sizeof xfer.Index));
  Address->Prefix = ChosenKey(xfer.PrefixData, -1);
  Address->Geonym = ChosenKey(xfer.GeonymData, -1);
  auto chosenText = [](const TComboBoxData& d) {
    int i = d.SelIndex;
    return i >= 0 && i < static_cast<int>(d.Strings.size()) ? d.Strings[static_cast<size_t>(i)] : std::string();
  };
  CopyField(Address->Text, sizeof Address->Text,
            TAddress::Compose(chosenText(xfer.PrefixData), chosenText(xfer.GeonymData),
                              FieldText(Address->House, sizeof Address->House)));
  return result;
}

void TObject::ShowDocument(int command) {
  // The documents are shown without a test below, so missing ones are made first. A command that
  // is none of the four opens nothing.
  MakeMissing();
  switch (command) {
    case cmBoundaryMarks: MZDescription->Show(); break;
    case cmDocuments: DocumentList->Show(); break;
    case cmAreaStatement: AreaDescription->Show(); break;
    case cmLandsByKind: AreaByType->Show(); break;
    default: break;
  }
}
