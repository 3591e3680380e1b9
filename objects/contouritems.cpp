/*
 * Keeps the two kinds of contour item an owner holds in numbered lists, buildings and parcels, in
 * step with the owner's visible list, their windows and their stored records. An item's Index is
 * both its slot in the owner's vector and, plus one, the number in its caption, so deletion
 * renumbers the later items before the object destroys itself. Classifier values are held as
 * integer keys. The characteristics dialogs turn keys into list entries and back, while old
 * building records carry texts that stay aside until CompleteOldRecord looks up their keys.
 */
#include "contouritems.h"

#include <cstring>

#include "classificator.h"
#include "infodialogs.h"
#include "modal.h"
#include "pstream.h"

namespace {

// Texts of the old records are read with this limit.
constexpr size_t TextLimit = 255;

// Indexes count from zero and captions from one, so index 0 is shown as 1.
std::string Numbered(const char* format, int index) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, index + 1);
  return buf;
}

// A classifier's entries into a list, in file order with their keys, and the
// entry whose text is that of `current` selected. An empty classifier gives
// the one entry "Не найдено" with key -1.
void FillList(TComboBoxData& list, const std::string& file, int current) {
  TClassificator classifier(file.c_str());
  char text[256];
  // The body runs before the key is tested, so a first key of -1 still adds one entry; KeyOfText
  // tests that key beforehand instead.
  int key = classifier.GetFirstKey();
  do {
    classifier.GetValue(key, text, sizeof text);
    list.AddStringItem(text, static_cast<uint32>(key));
    key = classifier.GetNextKey();
  } while (key != -1);
  // The selection goes by text, not by key, so two entries with the same text can't be told apart
  // here.
  classifier.GetValue(current, text, sizeof text);
  list.SelectString(text);
}

// The four texts of area and perimeter.
template <class Xfer>
void FillFigures(Xfer& xfer, const TCHBase& contour) {
  FormatFixed2(xfer.Area, sizeof xfer.Area, contour.Area);
  FormatFixed2(xfer.Correction, sizeof xfer.Correction, 0);
  FormatFixed2(xfer.TotalArea, sizeof xfer.TotalArea, contour.Area);
  FormatFixed2(xfer.Perimeter, sizeof xfer.Perimeter, contour.Perimeter);
}

// The item's deletion from its owner's list: the later items one place
// down, the list's last line gone, the count one less.
template <class Item>
bool Unlist(std::vector<Item*>& items, int& count, Item& item, TContourOwner& owner, int listId) {
  // Nothing changes unless the item really stands at its own Index within the counted part of the
  // vector. The callers delete the object only after a true result.
  if (item.Index < 0 || item.Index >= count || static_cast<int>(items.size()) < count || items[item.Index] != &item)
    return false;
  owner.Host->MovedOn();
  // Each ShiftDown stores its item one slot lower, so the loop must run upwards. Deleting index 0
  // of three puts item 1 in slot 0 and item 2 in slot 1; slot 2 then still repeats the last
  // pointer until the resize below drops it.
  for (int i = item.Index + 1; i < count; ++i) items[static_cast<size_t>(i)]->ShiftDown();
  owner.RemoveLastListLine(listId);
  --count;
  items.resize(static_cast<size_t>(count));
  return true;
}

const void* OwnerWindowOf(const TContourOwner* owner) { return owner ? owner->OwnerWindow() : nullptr; }

}  // namespace

std::string HouseCaption(int index) { return Numbered("Экспликация - %d", index); }
std::string CatalogCaption(int index) { return Numbered("Участок - %d", index); }

// Returns the key whose text equals the given one, or -1 when there is none. A match on the first
// entry returns at once; among the later entries the last match wins. With keys 1, 2, 3 for texts
// A, B, B, the text B gives 3.
int KeyOfText(const std::string& classifierFile, const std::string& text) {
  TClassificator classifier(classifierFile.c_str());
  char value[256];
  int key = classifier.GetFirstKey();
  if (key == -1) return -1;
  classifier.GetValue(key, value, sizeof value);
  if (text == value) return key;
  int found = -1;
  while ((key = classifier.GetNextKey()) != -1) {
    classifier.GetValue(key, value, sizeof value);
    if (text == value) found = key;
  }
  return found;
}

// ------------------------------------------------------------ buildings

THouse::THouse(TOvMDIClient* client, int index, TContourOwner* owner, int openWindow)
    : TCHBase(client, index, owner) {
  const std::string caption = Caption();
  if (Owner) Owner->AppendListLine(ListHouses, caption);
  if (openWindow && Maker) Window = Maker->MakeWindow(*this, caption.c_str());
}

THouse::~THouse() = default;

std::string THouse::Caption() const { return HouseCaption(Index); }

int THouse::Show() {
  OpenWindow(Caption().c_str());
  return 0;
}

int THouse::Hide() {
  CloseWindow();
  return 0;
}

// Uses the old Index for the slot and the caption and lowers it last. An item at index 2 moves to
// slot 1 and its window is captioned with number 2. The vector is not shortened here; Unlist does
// that once all later items have moved.
int THouse::ShiftDown() {
  if (Owner && Index >= 1 && static_cast<size_t>(Index) <= Owner->Houses.size())
    Owner->Houses[static_cast<size_t>(Index - 1)] = this;
  if (Window) Window->SetCaption(HouseCaption(Index - 1).c_str());
  --Index;
  return 1;
}

// The order and widths must match the branch of Read for versions above 9: base part, two 32-bit
// keys, then the floors text.
int THouse::Write(opstream& os) {
  TCHBase::Write(os);
  os.writeWord32(static_cast<uint32_t>(Material));
  os.writeWord32(static_cast<uint32_t>(Purpose));
  os.fwriteString(Floors.c_str());
  return 0;
}

int THouse::Read(ipstream& is, int version) {
  if (TCHBase::Read(is, version) < 0) return -1;
  if (version <= 9) {
    std::string floors = is.readString(TextLimit);
    std::string material = is.readString(TextLimit);
    std::string purpose = is.readString(TextLimit);
    // A fourth text of the old record is read and dropped, so that the stream moves past it.
    is.readString(TextLimit);
    if (!is.good()) return -1;
    // Kept within what the current record reads back.
    if (floors.size() > FloorsLimit) floors.resize(FloorsLimit);
    Floors = floors;
    // The texts wait here because Material and Purpose hold keys; CompleteOldRecord converts them.
    oldMaterial_ = material;
    oldPurpose_ = purpose;
    oldTexts_ = true;
  } else {
    // Values go to locals first, so a failed stream leaves these three fields as they were, though
    // the base part has already been read.
    int32_t material = is.readLong();
    int32_t purpose = is.readLong();
    char floors[FloorsLimit + 1];
    is.freadString(floors, sizeof floors);
    if (!is.good()) return -1;
    Material = material;
    Purpose = purpose;
    Floors = floors;
  }
  // The window opens last, once the record's fields have been filled.
  if (IsOpen) Show();
  return 0;
}

// Does its work once per old record: the flag is cleared before the lookups, and a second call
// returns at once. A text missing from its classifier leaves the key at -1.
void THouse::CompleteOldRecord() {
  if (!oldTexts_) return;
  oldTexts_ = false;
  const std::string dir = Host().ClassifierDir();
  Material = KeyOfText(dir + "qlf_06.qlf", oldMaterial_);
  Purpose = KeyOfText(dir + "qlf_05.qlf", oldPurpose_);
  oldMaterial_.clear();
  oldPurpose_.clear();
}

// Returns 1 only when the object has been destroyed, so a caller must not touch it after that; 0
// means it still exists. The object must have been created with new.
int THouse::CmDelete() {
  if (!Owner) return 0;
  if (MessageBox(MessageOwner(OwnerWindowOf(Owner)), "Вы дйествительно хотите удалить это окно ?", Caption().c_str(),
                 MB_YESNO | MB_ICONQUESTION) != IDYES)
    return 0;
  if (!Unlist(Owner->Houses, Owner->HouseCount, *this, *Owner, ListHouses)) return 0;
  delete this;
  return 1;
}

int THouse::CmCharacteristics() {
  if (!Window) return IDCANCEL;
  THouseInfoDialogXfer xfer{};
  FillFigures(xfer, *this);
  const std::string dir = Host().ClassifierDir();
  FillList(xfer.Material, dir + "qlf_06.qlf", Material);
  FillList(xfer.Purpose, dir + "qlf_05.qlf", Purpose);
  for (const char* text : FloorsList) xfer.Floors.AddStringItem(text, 0);
  xfer.Floors.SelectString(Floors.c_str());
  // The dialog works on the copy in xfer, so any result but IDOK leaves the building unchanged.
  int result = Window->ExecuteDialog(10043, &xfer);
  if (result != IDOK) return result;
  Host().MovedOn();
  Material = ChosenKey(xfer.Material, Material);
  Purpose = ChosenKey(xfer.Purpose, Purpose);
  std::string floors = xfer.Floors.Selection;
  // The same limit as in Read, so that the text written later fits the buffer it is read into.
  if (floors.size() > FloorsLimit) floors.resize(FloorsLimit);
  Floors = floors;
  return result;
}

// ------------------------------------------------------------ parcels

TCatalog::TCatalog(TOvMDIClient* client, int index, TContourOwner* owner, int openWindow)
    : TCHBase(client, index, owner) {
  const std::string caption = Caption();
  if (Owner) Owner->AppendListLine(ListCatalogs, caption);
  if (openWindow && Maker) Window = Maker->MakeWindow(*this, caption.c_str());
}

TCatalog::~TCatalog() = default;

std::string TCatalog::Caption() const { return CatalogCaption(Index); }

int TCatalog::Show() {
  OpenWindow(Caption().c_str());
  return 0;
}

int TCatalog::Hide() {
  CloseWindow();
  return 0;
}

int TCatalog::ShiftDown() {
  if (Owner && Index >= 1 && static_cast<size_t>(Index) <= Owner->Catalogs.size())
    Owner->Catalogs[static_cast<size_t>(Index - 1)] = this;
  if (Window) Window->SetCaption(CatalogCaption(Index - 1).c_str());
  --Index;
  return 1;
}

int TCatalog::Write(opstream& os) {
  TCHBase::Write(os);
  os.writeWord32(static_cast<uint32_t>(Regime));
  return 0;
}

int TCatalog::Read(ipstream& is, int version) {
  if (TCHBase::Read(is, version) < 0) return -1;
  // Records below version 11 hold no regime, so the field keeps the value it had before reading.
  if (version >= 11) {
    int32_t regime = is.readLong();
    if (!is.good()) return -1;
    Regime = regime;
  }
  if (IsOpen) Show();
  return 0;
}

// Follows the same contract as the building's deletion: 1 means this object is gone, 0 that it was
// kept because there is no owner, the user declined or the list didn't match.
int TCatalog::CmDelete() {
  if (!Owner) return 0;
  if (MessageBox(MessageOwner(OwnerWindowOf(Owner)), "Вы дйествительно хотите удалить это окно ?", Caption().c_str(),
                 MB_YESNO | MB_ICONQUESTION) != IDYES)
    return 0;
  if (!Unlist(Owner->Catalogs, Owner->CatalogCount, *this, *Owner, ListCatalogs)) return 0;
  delete this;
  return 1;
}

int TCatalog::CmCharacteristics() {
  if (!Window) return IDCANCEL;
  TCatalogInfoDialogXfer xfer{};
  FillFigures(xfer, *this);
  // The current regime is preselected by its text, and after IDOK the chosen entry is turned back
  // into a key.
  FillList(xfer.Regime, Host().ClassifierDir() + "qlf_07.qlf", Regime);
  int result = Window->ExecuteDialog(10042, &xfer);
  if (result != IDOK) return result;
  Host().MovedOn();
  Regime = ChosenKey(xfer.Regime, Regime);
  return result;
}
