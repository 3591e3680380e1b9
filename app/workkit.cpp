#include "workkit.h"

#include <cstring>

#include "codepage.h"
#include "config.h"
#include "hod.h"
#include "modal.h"
#include "ovapp.h"
#include "page.h"
#include "predv.h"
#include "resource.h"
#include "sourcepointscmd.h"
#include "workinfo.h"

// ------------------------------------------------------------ land objects

std::string LandObjectsRefusedText(const std::string& fileName) {
  return "Работа " + fileName +
         " содержит земельные объекты, которые эта версия программы прочитать не может.\r\n"
         "Работа не открыта, файл не изменён.";
}

TSaveable* TLandObjects::Append(int) { return &refusal_; }

void TLandObjects::TRefusal::Read(ipstream& is, int) { is.setFail(); }

std::string TLandObjects::TRefusal::RefusalText() const {
  return LandObjectsRefusedText(Utf8ToCp1251(list_.FileName));
}

// ------------------------------------------------------------ the field book's host

namespace {
std::string Field(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }
}  // namespace

std::string TWorkBookHost::LineErrorAbsolute() {
  if (!JurnalConfig) return std::string();
  const auto& t = *JurnalConfig->Tolerances;
  return Field(t.LineErrorAbsolute, sizeof t.LineErrorAbsolute);
}

std::string TWorkBookHost::LineErrorRelative() {
  if (!JurnalConfig) return std::string();
  const auto& t = *JurnalConfig->Tolerances;
  return Field(t.LineErrorRelative, sizeof t.LineErrorRelative);
}

std::string TWorkBookHost::BoundaryCode() { return Field(WorkInfo.BoundaryCode, sizeof WorkInfo.BoundaryCode); }

void TWorkBookHost::SetStatusText(const char* text) { client_.SetStatusText(text); }

void TWorkBookHost::ZoomPlan(double x1, double y1, double x2, double y2) {
  TOvWorkKit* kit = dynamic_cast<TOvWorkKit*>(client_.Kit());
  TWork* work = kit ? kit->Work() : nullptr;
  if (!work || !work->PlanWindow) return;
  work->PlanWindow->ZoomTo(x1, y1, x2, y2);
  client_.CmShowWindow(TWorkWindowKind::Plan);
}

void TWorkPlanHost::SetStatusText(const char* text) { client_.SetStatusText(text); }

void TWorkPlanHost::ReleaseButton(int command) {
  auto* app = dynamic_cast<TOvApp*>(TApplication::Current());
  if (!app || !app->ControlBar) return;
  if (auto* button = dynamic_cast<TButtonGadget*>(app->ControlBar->GadgetWithId(command)))
    button->SetButtonState(TButtonGadget::Up);
}

void TWorkBookHost::HideHods(TFieldBook&) { client_.RouteCommand(160); }

int TWorkBookHost::CalcPredvXY(TFieldBook& book) { return ::CalcPredvXY(book); }

int TWorkBookHost::InputText(const void* owner, const char* caption, const char* prompt, char* buffer, int size) {
  if (!buffer || size <= 0) return IDCANCEL;
  // Owners of the program's boxes are always its windows.
  TWindow* parent = owner ? static_cast<TWindow*>(const_cast<void*>(owner)) : static_cast<TWindow*>(&client_);
  return TInputDialog(parent, caption, prompt, buffer, size).Execute();
}

// ------------------------------------------------------------ one work

TWork::TWork(TOvMDIClient& client)
    : Client(client), Base(&client), Log(&client), BookHost(client), Book(&client, &Base, &Log, &BookHost),
      PlanHost(client) {}

TWork::~TWork() {
  // The windows let go of the data as they go.
  PlanWindow.reset();
  MessageWindow.reset();
  JurnalWindow.reset();
  BaseWindow.reset();
}

void TWork::MakeWindows() {
  auto show = [](TCWindow& w, int x, int y, int width, int height) {
    TMDIChild* frame = w.Frame();
    if (!frame) return;
    frame->MoveWindow(x, y, width, height);
    frame->Create();
  };
  JurnalWindow = std::make_unique<TJurnalWindow>(&Client, Book);
  show(*JurnalWindow, 0, 0, 300, 300);
  BaseWindow = std::make_unique<TDataTableWindow>(&Client, Base);
  show(*BaseWindow, 300, 0, 420, 300);
  MessageWindow = std::make_unique<TMessageWindow>(&Client, Log);
  show(*MessageWindow, 0, 300, 720, 200);
  PlanWindow = std::make_unique<TPaintWindow>(&Client, Base, PlanHost);
  show(*PlanWindow, 0, 300, 720, 300);
  baseRecord_.Window = BaseWindow.get();
  jurnalRecord_.Window = JurnalWindow.get();
  messageRecord_.Window = MessageWindow.get();
  planRecord_.Window = PlanWindow.get();
}

TWorkParts TWork::Parts() {
  return TWorkParts{&baseRecord_, &jurnalRecord_, &PhisicalSubjects, &UridicalSubjects, &Objects, &planRecord_,
                    &messageRecord_};
}

// ------------------------------------------------------------ the kit

TOvWorkKit::TOvWorkKit(TOvMDIClient& client) : client_(client) {
  // A point of the base on the plan: a square of 20 m around it.
  TDataTableWindow::ShowOnPlan = [this](TDataTableWindow& window, int index) {
    if (!work_ || &window.Base != &work_->Base) return;
    const TDataPoint& p = window.Base.Points[index];
    work_->BookHost.ZoomPlan(p.X + 10, p.Y - 10, p.X - 10, p.Y + 10);
  };
}

TOvWorkKit::~TOvWorkKit() {
  TDataTableWindow::ShowOnPlan = nullptr;
  int closable = IfWindowsClosable;
  IfWindowsClosable = 1;
  fresh_.reset();
  work_.reset();
  IfWindowsClosable = closable;
}

TWorkParts TOvWorkKit::FreshParts() {
  fresh_ = std::make_unique<TWork>(client_);
  fresh_->Objects.FileName = reading_;
  fresh_->MakeWindows();
  return fresh_->Parts();
}

void TOvWorkKit::AdoptParts() {
  if (!fresh_) return;
  work_ = std::move(fresh_);
  client_.Messages = &work_->Log;
  if (work_->Base.Repair.Dropped > 0) work_->Log.AddMessage(DroppedPointsMessage(work_->Base.Repair.Dropped).c_str());
}

void TOvWorkKit::DiscardParts() { fresh_.reset(); }

TWorkParts TOvWorkKit::OpenParts() { return work_ ? work_->Parts() : TWorkParts{}; }

void TOvWorkKit::CreateWork() {
  work_ = std::make_unique<TWork>(client_);
  work_->MakeWindows();
  client_.Messages = &work_->Log;
}

void TOvWorkKit::DestroyWork() {
  client_.Messages = nullptr;
  work_.reset();
}

void TOvWorkKit::HideItems(int command) {
  if (!work_) return;
  if (command == 160)
    for (THod* hod : work_->Book.Hods)
      if (hod->Window) hod->Hide();
  if (command == 161)
    for (TPage* page : work_->Book.Pages)
      if (page->Window) page->Hide();
}

TCWindow* TOvWorkKit::WorkWindow(TWorkWindowKind kind) {
  if (!work_) return nullptr;
  switch (kind) {
    case TWorkWindowKind::Jurnal: return work_->JurnalWindow.get();
    case TWorkWindowKind::Base: return work_->BaseWindow.get();
    case TWorkWindowKind::Messages: return work_->MessageWindow.get();
    case TWorkWindowKind::Plan: return work_->PlanWindow.get();
  }
  return nullptr;
}

void TOvWorkKit::SourcePoints() {
  if (work_ && JurnalConfig) CmSourcePoints(&client_, work_->Base, JurnalConfig->BasicFileName);
}

void TOvWorkKit::StandardLayout() {
  if (!work_) return;
  if (TMDIChild* f = work_->BaseWindow->Frame()) f->Minimize();
  if (TMDIChild* f = work_->PlanWindow->Frame()) f->Minimize();
  if (TMDIChild* f = work_->MessageWindow->Frame()) f->Minimize();
}

// ------------------------------------------------------------ templates

void RegisterWorkTemplates() {
  RegisterDialog({10048, "Ввод координат пункта", 0, 0, 160, 92,
                  {{TCtlKind::Static, -1, "Номер пункта", 8, 8, 90, 8},
                   {TCtlKind::Edit, 4101, "", 8, 18, 90, 12, ES_AUTOHSCROLL | WS_TABSTOP},
                   {TCtlKind::Static, -1, "X", 8, 36, 90, 8},
                   {TCtlKind::Edit, 4102, "", 8, 46, 90, 12, ES_AUTOHSCROLL | WS_TABSTOP},
                   {TCtlKind::Static, -1, "Y", 8, 62, 90, 8},
                   {TCtlKind::Edit, 4103, "", 8, 72, 90, 12, ES_AUTOHSCROLL | WS_TABSTOP},
                   {TCtlKind::DefButton, IDOK, "OK", 104, 18, 50, 14, WS_GROUP | WS_TABSTOP},
                   {TCtlKind::Button, IDCANCEL, "Отмена", 104, 38, 50, 14, WS_TABSTOP},
                   {TCtlKind::Button, 998, "Помощь", 104, 58, 50, 14, WS_TABSTOP}}});
}
