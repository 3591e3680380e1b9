/*
 * Keeps a field book: the pages of its stations and its hods, both owned here, with the text lines
 * that list them. The stream form is a window head, the counted pages and the counted hods,
 * preceded by a station block in versions below 10. Text input and the larger calculations go
 * through the host, while line changes are passed on to a listener when one is set. A page's Index
 * and its line in StationList both equal its position in Pages, so adding and deleting have to
 * keep the three in step.
 */
#include "fieldbook.h"

#include <cstdio>
#include <cstring>

#include "datatable.h"
#include "hod.h"
#include "modal.h"
#include "page.h"
#include "pstream.h"
#include "trigon.h"

namespace {

// The shortest records the counts of the field book may promise: a station
// entry of the old block (empty name, three doubles, two words), an
// observation (empty name, two doubles), and an item record after its type
// word (the six words of its head).
constexpr size_t MinStationEntryBytes = 1 + 3 * 8 + 2 * 2;
constexpr size_t MinObservationBytes = 1 + 2 * 8;
constexpr size_t MinItemBytes = 2 + 6 * 2;

// Marks the stream as failed too, so that a caller looking only at the stream also notices.
int Fail(ipstream& is) {
  is.setFail();
  return -1;
}

}  // namespace

void TFieldBookHost::HideHods(TFieldBook& book) {
  for (THod* hod : book.Hods) hod->Hide();
}

TFieldBookHost::TTextInput TFieldBookHost::TextInput;

int TFieldBookHost::InputText(const void* owner, const char* caption, const char* prompt, char* buffer, int size) {
  // With no handler installed or no room in the buffer, the answer is the same as when the user
  // cancels.
  if (!TextInput || !buffer || size <= 0) return IDCANCEL;
  return TextInput(owner, caption, prompt, buffer, size);
}

// A null host is replaced by the book's own plain_, which is why the commands call Host without a
// check.
TFieldBook::TFieldBook(TOvMDIClient* client, TDataTable* base, TMessageLog* messages, TFieldBookHost* host)
    : Client(client), Base(base), Messages(messages), Host(host ? host : &plain_) {
  Placement.TypeId = GetTypeId();
  Pages.reserve(6);
  Hods.reserve(2);
}

TFieldBook::~TFieldBook() {
  // Detached first, so that line changes made while the items are being destroyed cannot reach the
  // listener.
  lines_ = nullptr;
  for (TPage* page : Pages) delete page;
  Pages.clear();
  for (THod* hod : Hods) delete hod;
  Hods.clear();
}

std::string TFieldBook::SaveProblem() const { return CountProblem(Pages.size(), Hods.size()); }

// Counts are stored as 16-bit words and Read refuses negative ones: 40000 taken as a signed word
// would be -25536.
std::string TFieldBook::CountProblem(size_t pages, size_t hods) {
  char buf[200];
  if (pages > static_cast<size_t>(MaxItems)) {
    std::snprintf(buf, sizeof buf, "Журнал не может быть записан: в нем %zu точек стояния, а допускается не более %d.",
                  pages, MaxItems);
    return buf;
  }
  if (hods > static_cast<size_t>(MaxItems)) {
    std::snprintf(buf, sizeof buf, "Журнал не может быть записан: в нем %zu теодолитных ходов, а допускается не более %d.",
                  hods, MaxItems);
    return buf;
  }
  return std::string();
}

int TFieldBook::Write(opstream& os) {
  // Checked before the first byte goes out, so a refused book leaves no partial record in the
  // stream.
  std::string problem = SaveProblem();
  if (!problem.empty()) {
    MessageBox(Owner, problem.c_str(), nullptr, MB_OK | MB_ICONSTOP);
    os.setFail();
    return -1;
  }
  Placement.TypeId = GetTypeId();
  WriteWindowHead(os, Placement);
  os.writeWord16(static_cast<uint16_t>(Pages.size()));
  for (TPage* page : Pages) page->Write(os);
  os.writeWord16(static_cast<uint16_t>(Hods.size()));
  for (THod* hod : Hods) hod->Write(os);
  return 0;
}

// Expects an empty book, since pages already present would be read into instead of new ones being
// made. A failure returns -1 and leaves the items made so far in the lists, where the destructor
// frees them.
int TFieldBook::Read(ipstream& is, int version) {
  if (!ReadWindowHead(is, Placement)) return -1;

  if (version < 10) {
    // The old station block: N entries, the first K of which become pages.
    int n = is.readShort();
    int k = is.readShort();
    if (!is.good()) return -1;
    // Bounds the count by what the stream could still hold: an entry takes at least 29 bytes, so
    // with 290 bytes left n may be 10 at most. K needs no upper limit, as the loop ends at n and
    // missing pages are made further down.
    if (n < 0 || k < 0 || static_cast<size_t>(n) > is.remaining() / MinStationEntryBytes) return Fail(is);
    for (int c = 0; c < n; ++c) {
      char name[21];
      is.freadString(name, sizeof name);
      double x = is.readDouble();
      double y = is.readDouble();
      // This value is not kept, but it must be read to reach the next field.
      is.readDouble();
      int m = is.readShort();
      int reserved = is.readShort();
      if (!is.good()) return -1;
      if (m < 0 || static_cast<size_t>(m) > is.remaining() / MinObservationBytes) return Fail(is);
      std::vector<TJournalPagePoint> points(static_cast<size_t>(m));
      for (TJournalPagePoint& p : points) {
        is.freadString(p.Name, sizeof p.Name);
        double direction = is.readDouble();
        double distance = is.readDouble();
        p.Direction = direction;
        // Zero and negative distances become NoValue, so the averages do not take them for
        // measurements.
        p.Distance = distance > 0 ? distance : NoValue;
      }
      if (!is.good()) return -1;
      // Entries past the first K are read in full to keep the stream in step, then dropped: with n
      // = 5 and k = 3, only entries 0 to 2 become pages.
      if (c < k) {
        TPage* page = new TPage(Client, static_cast<int>(Pages.size()), this, 0, name);
        Pages.push_back(page);
        page->StationX = x;
        page->StationY = y;
        page->Reserved = reserved;
        page->Points = std::move(points);
      }
    }
  }

  int pages = is.readShort();
  if (!is.good()) return -1;
  if (pages < 0 || static_cast<size_t>(pages) > is.remaining() / MinItemBytes) return Fail(is);
  for (int i = 0; i < pages; ++i) {
    is.readShort();  // the type word
    // A page of the old block has its record next; any other is made here,
    // also when the old block built fewer pages than it promised.
    if (i >= static_cast<int>(Pages.size())) Pages.push_back(new TPage(Client, i, this, 0, ""));
    if (!is.good() || Pages[i]->Read(is, version) < 0) return -1;
  }

  int hods = is.readShort();
  if (!is.good()) return -1;
  if (hods < 0 || static_cast<size_t>(hods) > is.remaining() / MinItemBytes) return Fail(is);
  for (int j = 0; j < hods; ++j) {
    is.readShort();  // the type word
    THod* hod = new THod(Client, j, this, 0);
    // Stored before its record is read, so the book already owns it if the read fails.
    Hods.push_back(hod);
    if (!is.good() || hod->Read(is, version) < 0) return -1;
  }
  return 0;
}

int TFieldBook::IsStation(const char* name) const { return FindPage(name) != nullptr; }

// Gives 0 when there is no base or the name is not in it, as well as for points of another kind.
int TFieldBook::IsSourcePoint(const char* name) const {
  int i = Base ? Base->FindPoint(name) : -1;
  return i >= 0 && Base->Points[i].Kind == pkSource;
}

// The comparison is exact, and the first page wins if names repeat, which Read does not prevent.
TPage* TFieldBook::FindPage(const char* name) const {
  for (TPage* page : Pages)
    if (page->StationName == name) return page;
  return nullptr;
}

void TFieldBook::CmNewStation() {
  char buffer[21] = {};
  if (Host->InputText(Owner, "Точка стояния", "Введите номер точки стояния", buffer, sizeof buffer) != IDOK) return;
  // Ends the text whatever the input wrote, leaving 20 characters at most.
  buffer[sizeof buffer - 1] = 0;
  NewStation(buffer);
}

TPage* TFieldBook::NewStation(const char* text) {
  std::string name(text, strnlen(text, 20));
  SpacesNoPasaran(name.data());
  // The call above edits the characters in place and cannot change the string's own length. If it
  // shortens 5 characters to 4, this sets the size to 4, so NameProblem sees no leftovers.
  name.resize(std::strlen(name.c_str()));
  if (const std::string problem = NameProblem(name); !problem.empty()) {
    MessageBox(Owner, problem.c_str(), "", MB_OK);
    return nullptr;
  }
  // Looked up after the clean-up, so the name compared is the one that would be stored.
  if (FindPage(name.c_str())) {
    MessageBox(Owner, "Такая точка уже существует", "", MB_OK);
    return nullptr;
  }
  // Reached only once the name is accepted; a refused one does not disturb the host.
  Host->MovedOn();
  TPage* page = new TPage(Client, static_cast<int>(Pages.size()), this, 1, name.c_str());
  Pages.push_back(page);
  return page;
}

THod* TFieldBook::CmNewHod() {
  Host->MovedOn();
  THod* hod = new THod(Client, static_cast<int>(Hods.size()), this, 1);
  Hods.push_back(hod);
  return hod;
}

void TFieldBook::CmPredvXY() {
  if (Messages) Messages->ClearList();
  // Brings what stands in the page windows into the pages before the calculation uses them.
  for (TPage* page : Pages) page->UpdateFromWindow();
  // A stage that failed has put the base back as it found it: pickets
  // computed now would be computed from none of its points, and their lines
  // would bury the stage's errors, which stay the last lines of the log.
  if (!Host->CalcPredvXY(*this)) return;
  for (TPage* page : Pages) page->ComputePickets();
}

// Unlike CmPredvXY, this neither clears the log nor takes data from the windows, and it does not
// calculate the coordinates again.
void TFieldBook::CmRecompute() {
  for (TPage* page : Pages) page->ComputePickets();
  Host->ComputeObjects();
}

void TFieldBook::DeletePage(int k) {
  if (k < 0 || k >= static_cast<int>(Pages.size())) return;
  // Deleting page 1 of four turns indexes 2 and 3 into 1 and 2, matching the positions after the
  // erase.
  for (size_t i = static_cast<size_t>(k) + 1; i < Pages.size(); ++i) Pages[i]->Index = static_cast<int>(i) - 1;
  DeleteStationLine(k);
  TPage* page = Pages[k];
  // Out of the list before it is deleted, so no search can find a page that is half destroyed.
  Pages.erase(Pages.begin() + k);
  delete page;
}

void TFieldBook::DeleteHod(int k) {
  if (k < 0 || k >= static_cast<int>(Hods.size())) return;
  for (size_t i = static_cast<size_t>(k) + 1; i < Hods.size(); ++i) Hods[i]->ShiftDown();
  DeleteHodLine(static_cast<int>(HodList.size()) - 1);
  THod* hod = Hods[k];
  Hods.erase(Hods.begin() + k);
  delete hod;
}

void TFieldBook::OpenStation(int line) {
  if (line >= 0 && line < static_cast<int>(Pages.size())) Pages[line]->Show();
}

void TFieldBook::OpenHod(int line) {
  if (line >= 0 && line < static_cast<int>(Hods.size())) Hods[line]->Show();
}

// The index is looked up in the lists as they are now; an unknown kind or an index past the end
// gives null.
TMessageTarget* TFieldBook::JournalItem(int kind, int index) {
  if (index < 0) return nullptr;
  if (kind == TJournalMessageResponse::Station)
    return index < static_cast<int>(Pages.size()) ? Pages[index] : nullptr;
  if (kind == TJournalMessageResponse::Traverse) return index < static_cast<int>(Hods.size()) ? Hods[index] : nullptr;
  return nullptr;
}

void TFieldBook::AppendStationLine(const std::string& text) {
  StationList.push_back(text);
  if (lines_) lines_->StationLineInserted(static_cast<int>(StationList.size()) - 1, text);
}

void TFieldBook::ReplaceStationLine(int index, const std::string& text) {
  if (index < 0 || index >= static_cast<int>(StationList.size())) return;
  StationList[index] = text;
  // The listener has no replace call, so it gets a deletion and an insertion at the same index and
  // briefly holds one line fewer than StationList.
  if (lines_) {
    lines_->StationLineDeleted(index);
    lines_->StationLineInserted(index, text);
  }
}

void TFieldBook::DeleteStationLine(int index) {
  if (index < 0 || index >= static_cast<int>(StationList.size())) return;
  StationList.erase(StationList.begin() + index);
  if (lines_) lines_->StationLineDeleted(index);
}

void TFieldBook::AppendHodLine(const std::string& text) {
  HodList.push_back(text);
  if (lines_) lines_->HodLineInserted(static_cast<int>(HodList.size()) - 1, text);
}

void TFieldBook::DeleteHodLine(int index) {
  if (index < 0 || index >= static_cast<int>(HodList.size())) return;
  HodList.erase(HodList.begin() + index);
  if (lines_) lines_->HodLineDeleted(index);
}

// Goes from the end, so each index told to the listener is that of its last line.
void TFieldBook::ClearHodLines() {
  while (!HodList.empty()) DeleteHodLine(static_cast<int>(HodList.size()) - 1);
}

// Takes over the response: without a log it is deleted here, so callers must not use it
// afterwards.
void TFieldBook::Message(const std::string& text, TAbstractMessageResponse* response) {
  if (Messages)
    Messages->AddMessage(text.c_str(), response);
  else
    delete response;
}
