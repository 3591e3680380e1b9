/*
 * Keeps the land objects of a work and serves them to the rest of the program: making, loading,
 * recomputing, listing and deleting them. Items holds the objects and records_ holds, at the same
 * positions, the wrappers through which the work file reads and writes them, so both vectors must
 * grow and shrink together. An object is numbered with Count() when it is made, and a deletion
 * shifts the later ones down. The short methods near the end pass status texts, plan requests and
 * messages on to the client, the plan window and the log. Without a field book, traverses and
 * station pages count as absent.
 */
#include "landobjects.h"

#include <cstring>

#include "config.h"
#include "fieldbook.h"
#include "fixedfield.h"
#include "hod.h"
#include "messages.h"
#include "ovclient.h"
#include "page.h"
#include "pstream.h"
#include "trigon.h"
#include "workinfo.h"
#include "workkit.h"

TLandObjects::TLandObjects(TOvMDIClient& client, TDataTable& base, TMessageLog& log, TPhisicalRegister& natural,
                           TUridicalRegister& legal)
    : client_(client), base_(base), log_(log), natural_(natural), legal_(legal) {}

// Items holds plain pointers, so the objects are deleted by hand; the records are unique_ptrs and
// free themselves.
TLandObjects::~TLandObjects() {
  for (TObject* o : Items) delete o;
}

// The method returns nothing, so a non-zero result from the object is passed on as a failed
// stream.
void TLandObjects::TRecord::Read(ipstream& is, int version) {
  if (object_.Read(is, version) != 0) is.setFail();
}

void TLandObjects::TRecord::Write(opstream& os) { object_.Write(os); }

TSaveable* TLandObjects::At(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  return records_[static_cast<size_t>(index)].get();
}

// The number is taken from Count() before the push, so it equals the object's place in Items. The
// returned record is what the reader then fills.
TSaveable* TLandObjects::Append(int index) {
  auto* o = new TObject(&client_, Count(), this);
  Items.push_back(o);
  records_.push_back(std::make_unique<TRecord>(*o));
  return records_.back().get();
}

TObject* TLandObjects::NewObject(int kind, int landUserIndex, int openWindow) {
  MovedOn();
  auto* o = new TObject(&client_, Count(), kind, landUserIndex, openWindow, this);
  Items.push_back(o);
  records_.push_back(std::make_unique<TRecord>(*o));
  return o;
}

void TLandObjects::ComputeAll() {
  for (TObject* o : Items) {
    o->Compute();
    // What could not be computed keeps its old table and area: it is named.
    auto why = [](const TCHBase& contour) {
      // A contour that gives no reason gets a general wording, so the message does not end at the
      // colon.
      const std::string problem = contour.ComputeProblem();
      return problem.empty() ? std::string("ошибка вычисления") : problem;
    };
    // Index counts from 0 and the message from 1: the object with Index 2 is told as number 3.
    const std::string of = " объекта " + std::to_string(o->Index + 1) + ": ";
    for (int i = 0; i < o->HouseCount; ++i)
      if (THouse* h = o->Houses[static_cast<size_t>(i)]; !h->Computed)
        log_.AddMessage(("Не вычислена " + h->Caption() + of + why(*h)).c_str());
    for (int i = 0; i < o->CatalogCount; ++i)
      if (TCatalog* c = o->Catalogs[static_cast<size_t>(i)]; !c->Computed)
        log_.AddMessage(("Не вычислен " + c->Caption() + of + why(*c)).c_str());
  }
}

void TLandObjects::HideParts(int command) {
  for (TObject* o : Items) {
    if (command == 158)
      for (TCatalog* c : o->Catalogs)
        if (c->Window) c->Hide();
    if (command == 159)
      for (THouse* h : o->Houses)
        if (h->Window) h->Hide();
  }
}

std::vector<std::string> TLandObjects::ListLines() const {
  std::vector<std::string> lines;
  for (const TObject* o : Items) lines.push_back(o->LandUserName() + " - " + o->GetAddress());
  return lines;
}

// A page, traverse or contour gives at most one line, however often it names the point. Numbers in
// the lines count from 1.
std::vector<std::string> TLandObjects::PointUsers(const std::string& name) const {
  std::vector<std::string> users;
  if (Book) {
    for (const TPage* page : Book->Pages) {
      // A page counts as a user if the point is its station or one of the points observed from it;
      // the line names the station in both cases.
      bool uses = page->StationName == name;
      for (const TJournalPagePoint& p : page->Points) uses = uses || name == p.Name;
      if (uses) users.push_back("Точка стояния - " + page->StationName);
    }
    const auto& hods = Book->Hods;
    for (size_t h = 0; h < hods.size(); ++h)
      for (const std::string& point : hods[h]->Points)
        if (point == name) {
          users.push_back(FormatText("Теодолитный ход - %d", int(h) + 1));
          break;
        }
  }
  // Where IsArc recognises an entry, the name is also compared with the text after its first
  // character, so a point used in an arc is found too.
  const auto contours = [&](size_t o, const auto& list, const char* format) {
    for (size_t c = 0; c < list.size(); ++c) {
      for (const std::string& point : list[c]->Points)
        if (point == name || (IsArc(point.c_str()) && name == point.c_str() + 1)) {
          users.push_back(FormatText(format, int(o) + 1, int(c) + 1));
          break;
        }
    }
  };
  for (size_t o = 0; o < Items.size(); ++o) {
    contours(o, Items[o]->Catalogs, "Объект № %d - Участок № %d");
    contours(o, Items[o]->Houses, "Объект № %d - Здание № %d");
  }
  return users;
}

// The address is compared as well as the number, so an object that is not at its own place in
// Items is left alone.
void TLandObjects::DeleteObject(TObject& object) {
  const int k = object.Index;
  if (k < 0 || k >= Count() || Items[static_cast<size_t>(k)] != &object) return;
  MovedOn();
  // The shift comes before the erase, while positions still match numbers: deleting number 1 of
  // four shifts the objects at 2 and 3.
  for (int i = k + 1; i < Count(); ++i) Items[static_cast<size_t>(i)]->ShiftDown();
  // The same position leaves both vectors, which keeps them in step, and the record goes before
  // its object is deleted.
  Items.erase(Items.begin() + k);
  records_.erase(records_.begin() + k);
  delete &object;
}

void TLandObjects::SetStatusText(const char* text) { client_.SetStatusText(text); }
void TLandObjects::SetWindowStatusText(const void* window, const char* text) {
  client_.SetWindowStatusText(window, text);
}
void TLandObjects::SetWindowStandingText(const void* window, const char* text) {
  client_.SetWindowStandingText(window, text);
}
void TLandObjects::MovedOn() { client_.StatusMovedOn(); }

std::string TLandObjects::BoundaryCode() {
  return FieldText(WorkInfo.BoundaryCode);
}

std::string TLandObjects::ClassifierDir() { return ClassifierFile(""); }

unsigned long TLandObjects::ActiveColor() {
  if (!JurnalConfig || !JurnalConfig->ActiveColor) return 0xFFFFFF;
  return COLORREF(*JurnalConfig->ActiveColor);
}

bool TLandObjects::HasPlan() { return WorkPlan(client_) != nullptr; }

void TLandObjects::ZoomPlan(double x1, double y1, double x2, double y2) { ZoomWorkPlan(client_, x1, y1, x2, y2); }

void TLandObjects::RepaintPlan() {
  if (TPaintWindow* plan = WorkPlan(client_)) plan->Invalidate(true);
}

void TLandObjects::Message(const std::string& text) { log_.AddMessage(text.c_str()); }

double TLandObjects::TraverseLength() {
  double length = 0;
  if (!Book) return length;
  for (THod* hod : Book->Hods) {
    // Each traverse is recomputed first, so the sum uses its present length.
    hod->Compute();
    length += hod->Length;
  }
  return length;
}
