/*
 * Keeps message texts and their optional responses in two parallel lists, so that one index serves
 * both, and passes additions and clearing on to an attached view when there is one. A response
 * reaches its target through a weak reference, so executing a line whose reference has expired
 * does nothing.
 */
#include "messages.h"

#include "pstream.h"

TTargetRef::TTargetRef(const TMessageTarget* target) {
  if (target) ref_ = target->self_;
}

TMessageTarget* TTargetRef::Get() const {
  auto p = ref_.lock();
  return p ? *p : nullptr;
}

TPageMessageResponse::TPageMessageResponse(TMessageTarget* page, int row, int column)
    : Page(page), Row(row), Column(column) {}

void TPageMessageResponse::Execute() {
  if (TMessageTarget* page = Page.Get()) page->ShowTargetCell(Column, Row);
}

TJournalMessageResponse::TJournalMessageResponse(TJournalItems* jurnal, int kind, int index)
    : Jurnal(jurnal), Kind(kind), Index(index) {
  // For a null journal or another kind item_ stays empty, and Execute then returns at once.
  if (jurnal && (kind == Station || kind == Traverse)) item_ = TTargetRef(jurnal->JournalItem(kind, index));
}

void TJournalMessageResponse::Execute() {
  TMessageTarget* item = item_.Get();
  if (!item) return;
  item->ShowTarget();
  if (Kind == Traverse) item->TargetCommand(CmCharacteristics);
}

TMessageLog::TMessageLog(TOvMDIClient* client) : Client(client) {
  Placement.TypeId = GetTypeId();
  responses_.reserve(InitialRoom);
  texts_.reserve(InitialRoom);
}

TMessageLog::~TMessageLog() {
  lines_ = nullptr;  // the window goes with the log
  // With lines_ already null this empties both lists without calling LinesCleared.
  ClearList();
}

int TMessageLog::AddMessage(const char* text, TAbstractMessageResponse* response) {
  // Ownership is taken first, so the response is freed even if storing the text throws.
  std::unique_ptr<TAbstractMessageResponse> owned(response);
  texts_.emplace_back(text ? text : "");
  responses_.push_back(std::move(owned));
  if (lines_) {
    lines_->LineAdded(Count() - 1, texts_.back());
    lines_->BringForward();
  }
  return 0;
}

int TMessageLog::ClearList() {
  bool had = !texts_.empty();
  texts_.clear();
  responses_.clear();
  // Clearing a log that was already empty tells the view nothing.
  if (had && lines_) lines_->LinesCleared();
  return 0;
}

void TMessageLog::Execute(int index) {
  if (index < 0 || index >= Count()) return;
  if (TAbstractMessageResponse* r = responses_[index].get()) r->Execute();
}

int TMessageLog::Write(opstream& os) {
  Placement.TypeId = GetTypeId();
  WriteWindowHead(os, Placement);
  return 0;
}

int TMessageLog::Read(ipstream& is, int version) { return ReadWindowHead(is, Placement) ? 0 : -1; }
