/*
 * Holds the data and the four windows of a work together as one TWork, and lets the kit replace a
 * whole work inside the MDI client. Requests from the field book and the plan pass through the
 * host classes to the client's status line, windows and commands. A work can be built beside the
 * open one by FreshParts, filled by the caller, and then either put in its place by AdoptParts or
 * dropped by DiscardParts. Edits in the base reach the kit through callbacks: some are static
 * members of the base window's class, shared by all its windows, others belong to each base and
 * are set anew for each work.
 */
#include "workkit.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "angle.h"
#include "codepage.h"
#include "contouritems.h"
#include "fixedfield.h"
#include "landobject.h"
#include "config.h"
#include "hod.h"
#include "modal.h"
#include "pointinfo.h"
#include "ovapp.h"
#include "page.h"
#include "predv.h"
#include "resource.h"
#include "sourcepointscmd.h"
#include "tabula.h"
#include "viewobjects.h"
#include "workinfo.h"

// ------------------------------------------------------------ the field book's host

std::string TWorkBookHost::LineErrorAbsolute() {
  // Without a configuration the answer is an empty text, not a default tolerance.
  if (!JurnalConfig) return std::string();
  const auto& t = *JurnalConfig->Tolerances;
  return FieldText(t.LineErrorAbsolute, sizeof t.LineErrorAbsolute);
}

std::string TWorkBookHost::LineErrorRelative() {
  if (!JurnalConfig) return std::string();
  const auto& t = *JurnalConfig->Tolerances;
  return FieldText(t.LineErrorRelative, sizeof t.LineErrorRelative);
}

// The code comes from the global WorkInfo, which is not a member of TWork.
std::string TWorkBookHost::BoundaryCode() { return FieldText(WorkInfo.BoundaryCode, sizeof WorkInfo.BoundaryCode); }

void TWorkBookHost::SetStatusText(const char* text) { client_.SetStatusText(text); }
void TWorkBookHost::SetWindowStatusText(const void* window, const char* text) {
  client_.SetWindowStatusText(window, text);
}
void TWorkBookHost::MovedOn() { client_.StatusMovedOn(); }

// Null when the client has no kit, a kit of another type, or a kit without a work; callers need
// only this one test.
TWork* WorkOf(TOvMDIClient& client) {
  auto* kit = dynamic_cast<TOvWorkKit*>(client.Kit());
  return kit ? kit->Work() : nullptr;
}

TPaintWindow* WorkPlan(TOvMDIClient& client) {
  TWork* work = WorkOf(client);
  return work ? work->PlanWindow.get() : nullptr;
}

void ZoomWorkPlan(TOvMDIClient& client, double x1, double y1, double x2, double y2) {
  TPaintWindow* plan = WorkPlan(client);
  // Without a plan nothing happens at all, so no attempt is made to show its window.
  if (!plan) return;
  plan->ZoomTo(x1, y1, x2, y2);
  client.CmShowWindow(TWorkWindowKind::Plan);
}

void TWorkBookHost::ZoomPlan(double x1, double y1, double x2, double y2) { ZoomWorkPlan(client_, x1, y1, x2, y2); }

// The plan's texts are its own, and say where the cursor stands: they show
// only while the plan is active.
void TWorkPlanHost::SetStatusText(const char* text) {
  if (TPaintWindow* plan = WorkPlan(client_)) client_.SetWindowStandingText(static_cast<const TWindow*>(plan), text);
}

void TWorkPlanHost::TakeBackStatusText(const char*) {
  // The text passed in is ignored: whatever stands for the plan is cleared. The plan is named by
  // the same TWindow pointer as when the text was set.
  if (TPaintWindow* plan = WorkPlan(client_)) client_.SetWindowStandingText(static_cast<const TWindow*>(plan), "");
}

int TWorkPlanHost::ObjectCount() { return Objects ? Objects->Count() : 0; }

void TWorkPlanHost::DrawParcels(int object, TDC& dc, const TPlanView& v, const TRect& clip) {
  // The index comes from the caller, and the valid range is 0 to ObjectCount() - 1; anything else
  // draws nothing.
  if (!Objects || object < 0 || object >= Objects->Count()) return;
  for (TCatalog* parcel : Objects->Items[size_t(object)]->Catalogs)
    parcel->DrawOnPlan(dc, v.X0, v.Y0, v.Scale, v.OffsetX, v.OffsetY, clip);
}

void TWorkPlanHost::DrawHouses(int object, TDC& dc, const TPlanView& v, const TRect& clip) {
  if (!Objects || object < 0 || object >= Objects->Count()) return;
  for (THouse* house : Objects->Items[size_t(object)]->Houses)
    house->DrawOnPlan(dc, v.X0, v.Y0, v.Scale, v.OffsetX, v.OffsetY, clip);
}

void TWorkPlanHost::DrawHods(TDC& dc, const TPlanView& v, const TRect& clip) {
  if (!Book) return;
  for (THod* hod : Book->Hods) hod->DrawOnPlan(dc, v.X0, v.Y0, v.Scale, v.OffsetX, v.OffsetY, clip);
}

void TWorkPlanHost::ShowPointInfo(TWindow*, const std::vector<int>& points) {
  InfBuf buffer;
  // The card works with names, so the indexes are translated here. Those outside the base are
  // skipped: with three points, {0, 5} gives only the name of point 0.
  for (int index : points)
    if (Base && index >= 0 && index < Base->Count) buffer.Points.AddString(Base->Points[index].Name);
  RunPointInfo(client_, buffer, TPointInfoWork{Base, Objects, Book});
}

void TWorkPlanHost::ReleaseButton(int command) {
  auto* app = dynamic_cast<TOvApp*>(TApplication::Current());
  // Each link may be absent, and a gadget with this id that is not a button is left alone.
  if (!app || !app->ControlBar) return;
  if (auto* button = dynamic_cast<TButtonGadget*>(app->ControlBar->GadgetWithId(command)))
    button->SetButtonState(TButtonGadget::Up);
}

// Sent as a command instead of hiding the windows here; 160 is the number HideItems answers for
// traverses.
void TWorkBookHost::HideHods(TFieldBook&) { client_.RouteCommand(160); }

// The leading :: picks the free function; without it the method would call itself without end.
int TWorkBookHost::CalcPredvXY(TFieldBook& book) { return ::CalcPredvXY(book); }

void TWorkBookHost::ComputeObjects() {
  if (Objects) Objects->ComputeAll();
}

int TWorkBookHost::InputText(const void* owner, const char* caption, const char* prompt, char* buffer, int size) {
  // Answered as a cancelled dialog, so the caller treats a missing buffer like a user who changed
  // nothing.
  if (!buffer || size <= 0) return IDCANCEL;
  // Owners of the program's boxes are always its windows.
  TWindow* parent = owner ? static_cast<TWindow*>(const_cast<void*>(owner)) : static_cast<TWindow*>(&client_);
  // The void pointer must have been made from a TWindow pointer, since the cast back does no
  // adjustment for other types. A null owner makes the client the parent.
  return TInputDialog(parent, caption, prompt, buffer, size).Execute();
}

// ------------------------------------------------------------ one work

TWork::TWork(TOvMDIClient& client)
    : Client(client),
      Base(&client),
      Log(&client),
      BookHost(client),
      Book(&client, &Base, &Log, &BookHost),
      Objects(client, Base, Log, PhisicalSubjects, UridicalSubjects),
      PlanHost(client) {
  // The hosts, the book and the objects refer to one another, so these links are closed here, once
  // all the members exist.
  BookHost.Objects = &Objects;
  Objects.Book = &Book;
  PlanHost.Objects = &Objects;
  PlanHost.Book = &Book;
  PlanHost.Base = &Base;
}

// The body runs before any member is destroyed, so the windows go while the base, the log, the
// book and the plan's host they were given are still alive.
TWork::~TWork() {
  // The windows let go of the data as they go.
  PlanWindow.reset();
  MessageWindow.reset();
  JurnalWindow.reset();
  BaseWindow.reset();
  // The last cut or copy of this work's cells goes with it.
  TTabula::ForgetLastCopy();
}

// Creates the four windows and then enters them in the records that Parts hands out. The journal
// (300 wide) and the base (420) fill the upper row of 720; the messages and the plan both start at
// 0, 300, so they overlap there.
void TWork::MakeWindows() {
  auto show = [](TCWindow& w, int x, int y, int width, int height) {
    TMDIChild* frame = w.Frame();
    if (!frame) return;
    // The place is set before Create, so the frame is created where it belongs and does not have
    // to move afterwards.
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
  PlanWindow->ShowWholeBaseUntilMoved();
  show(*PlanWindow, 0, 300, 720, 300);
  // These are plain pointers beside the owning ones: code that replaces a window must set its
  // record again.
  baseRecord_.Window = BaseWindow.get();
  jurnalRecord_.Window = JurnalWindow.get();
  messageRecord_.Window = MessageWindow.get();
  planRecord_.Window = PlanWindow.get();
}

// The pointers lead into this work and are good only as long as it lives. The window records are
// filled in by MakeWindows, so that has to run first.
TWorkParts TWork::Parts() {
  return TWorkParts{&baseRecord_, &jurnalRecord_, &PhisicalSubjects, &UridicalSubjects, &Objects, &planRecord_,
                    &messageRecord_};
}

// ------------------------------------------------------------ the kit

TOvWorkKit::TOvWorkKit(TOvMDIClient& client) : client_(client) {
  // A point of the base on the plan: a square of 20 m around it.
  TDataTableWindow::ShowOnPlan = [this](TDataTableWindow& window, int index) {
    // The handler serves every base window, including one of a work still being read; only the
    // open work's base is answered.
    if (!work_ || &window.Base != &work_->Base) return;
    const TDataPoint& p = window.Base.Points[index];
    // For a point at 100, 200 the corners are 110, 190 and 90, 210.
    work_->BookHost.ZoomPlan(p.X + 10, p.Y - 10, p.X - 10, p.Y + 10);
  };
  // The base window's "Информация": the card of its selected point.
  TDataTableWindow::ShowInfo = [this](TDataTableWindow& window, int index) {
    if (!work_ || &window.Base != &work_->Base) return;
    InfBuf buffer;
    // With no point selected the card still opens, just without a name in it.
    if (index >= 0) buffer.Points.AddString(window.Base.Points[index].Name);
    RunPointInfo(client_, buffer, TPointInfoWork{&work_->Base, &work_->Objects, &work_->Book});
  };
  TDataTableWindow::BeforeChange = [this](TDataTableWindow& window) {
    if (!work_ || &window.Base != &work_->Base) return;
    // The typed values go into their items first, and only then are the edits ended, all before
    // the base changes under them.
    CommitItemWindows();
    ForEachAngleWindow([](TWindowsShell& item) {
      if (item.Window) item.Window->EndEdit();
    });
    // A point added to the base or taken out of it is a change of the work.
    client_.StatusMovedOn();
  };
}

TOvWorkKit::~TOvWorkKit() {
  // The static handlers captured this kit and would outlive it, so they go before anything else.
  TDataTableWindow::ShowOnPlan = nullptr;
  TDataTableWindow::ShowInfo = nullptr;
  TDataTableWindow::BeforeChange = nullptr;
  int closable = IfWindowsClosable;
  // Set for the time the windows are being destroyed; the earlier value is put back afterwards
  // because the variable outlives the kit.
  IfWindowsClosable = 1;
  fresh_.reset();
  // The base must not ask the client for a refill while its work is being taken apart. A fresh
  // work has no such callback yet, because FollowBase runs only on adoption.
  if (work_) work_->Base.Changed = nullptr;
  work_.reset();
  IfWindowsClosable = closable;
}

// The open work is not touched, so a failed reading can be dropped without loss. The windows are
// made at once because the returned parts include their records.
TWorkParts TOvWorkKit::FreshParts() {
  fresh_ = std::make_unique<TWork>(client_);
  fresh_->MakeWindows();
  return fresh_->Parts();
}

void TOvWorkKit::AdoptParts() {
  if (!fresh_) return;
  // Destroys the work that was open, windows included. The new TWork itself does not move in
  // memory, so the pointers handed out by FreshParts stay good.
  work_ = std::move(fresh_);
  client_.Messages = &work_->Log;
  // Comes before the questions below, so that changes to the base made by the answers are already
  // followed.
  FollowBase();
  if (work_->Base.Repair.Dropped > 0) work_->Log.AddMessage(DroppedPointsMessage(work_->Base.Repair.Dropped).c_str());
  // Points no import or dialog would take are kept, and named so the user can correct them.
  if (const std::string far = OutOfBoundsPointsMessage(work_->Base); !far.empty()) work_->Log.AddMessage(far.c_str());
  // The questions of an old base and the lookups and questions of old object
  // records come once the whole file has been accepted.
  work_->Base.AskDeferredReplacements();
  for (TObject* object : work_->Objects.Items) object->CompleteOldRecord();
}

void TOvWorkKit::DiscardParts() { fresh_.reset(); }

TWorkParts TOvWorkKit::OpenParts() { return work_ ? work_->Parts() : TWorkParts{}; }

void TOvWorkKit::CreateWork() {
  // The new work is fully constructed before the assignment destroys the old one; for that moment
  // both exist.
  work_ = std::make_unique<TWork>(client_);
  work_->MakeWindows();
  client_.Messages = &work_->Log;
  FollowBase();
}

// The callbacks live in the base and vanish with it, so each newly opened or created work needs
// this call. SourcePoints takes Changed away for a time and restores it.
void TOvWorkKit::FollowBase() {
  work_->Base.Changed = [this] { client_.RefillItemWindowsLater(); };
  work_->Base.UserDeleted = [this](const std::string& name) { PointDeleted(name); };
}

void TOvWorkKit::PointDeleted(const std::string& name) {
  if (!work_) return;
  const std::vector<std::string> users = work_->Objects.PointUsers(name);
  if (users.empty()) return;
  std::string text = "Точка " + name + " удалена из базы, а её используют: ";
  // The separator precedes every user but the first: two users A and B give "A; B".
  for (size_t i = 0; i < users.size(); ++i) text += (i ? "; " : "") + users[i];
  work_->Log.AddMessage(text.c_str());
  client_.CmShowWindow(TWorkWindowKind::Messages);
}

void TOvWorkKit::DestroyWork() {
  // The client's pointer leads to the log inside the work, so it is cleared before the work goes.
  client_.Messages = nullptr;
  if (work_) work_->Base.Changed = nullptr;
  work_.reset();
}

// 158 and 159 are passed on to the objects, 160 hides the traverses and 161 the station pages.
// Items without an open window are skipped.
void TOvWorkKit::HideItems(int command) {
  if (!work_) return;
  if (command == 158 || command == 159) work_->Objects.HideParts(command);
  if (command == 160)
    for (THod* hod : work_->Book.Hods)
      if (hod->Window) hod->Hide();
  if (command == 161)
    for (TPage* page : work_->Book.Pages)
      if (page->Window) page->Hide();
}

void TOvWorkKit::ShowObjects() {
  if (!work_) return;
  TViewObjectsDialogXfer xfer;
  std::vector<std::string> lines = work_->Objects.ListLines();
  // Line i is taken to describe object i. The index travels as item data, so a row can find its
  // object even if its place in the dialog's list is another.
  for (size_t i = 0; i < lines.size(); ++i) xfer.List.AddStringItem(lines[i].c_str(), static_cast<uint32>(i));
  TViewObjectsDialog dialog(&client_, 10031);
  dialog.SetTransferBuffer(&xfer);
  // The dialog runs its own message loop, so the work is tested again after it.
  if (dialog.Execute() != IDOK || !work_ || xfer.List.SelIndices.empty()) return;
  const size_t line = static_cast<size_t>(xfer.List.SelIndices[0]);
  if (line >= xfer.List.ItemDatas.size()) return;
  const size_t index = xfer.List.ItemDatas[line];
  // The list was made before the dialog ran, so the index is checked against the objects as they
  // are now.
  if (index < work_->Objects.Items.size()) work_->Objects.Items[index]->Show();
}

// The open windows that show angles: station pages, traverses, and the
// parcels and buildings of the land objects.
void TOvWorkKit::ForEachAngleWindow(const std::function<void(TWindowsShell&)>& act) {
  // The loops walk the live lists, so act must not add or remove pages, traverses, objects or
  // their parts.
  if (!work_) return;
  for (TPage* page : work_->Book.Pages)
    if (page->Window) act(*page);
  for (THod* hod : work_->Book.Hods)
    if (hod->Window) act(*hod);
  for (TObject* object : work_->Objects.Items) {
    for (THouse* house : object->Houses)
      if (house->Window) act(*house);
    for (TCatalog* parcel : object->Catalogs)
      if (parcel->Window) act(*parcel);
  }
}

// Moves what is typed in the windows into the items; RefillItemWindows goes the other way.
// Refilling without committing first can overwrite text still being typed.
void TOvWorkKit::CommitItemWindows() {
  ForEachAngleWindow([](TWindowsShell& item) { item.UpdateFromWindow(); });
}

void TOvWorkKit::RefillItemWindows() {
  ForEachAngleWindow([](TWindowsShell& item) { item.RefreshWindow(); });
}

TCWindow* TOvWorkKit::WorkWindow(TWorkWindowKind kind) {
  if (!work_) return nullptr;
  switch (kind) {
    case TWorkWindowKind::Jurnal: return work_->JurnalWindow.get();
    case TWorkWindowKind::Base: return work_->BaseWindow.get();
    case TWorkWindowKind::Messages: return work_->MessageWindow.get();
    case TWorkWindowKind::Plan: return work_->PlanWindow.get();
  }
  // Reached only by a value outside the cases above. The pointers returned there stay owned by the
  // work.
  return nullptr;
}

std::vector<TWindow*> TOvWorkKit::ObjectWindows() {
  std::vector<TWindow*> windows;
  if (!work_) return windows;
  for (TObject* object : work_->Objects.Items)
    if (auto* w = dynamic_cast<TWindow*>(object->Window); w && w->IsWindow()) windows.push_back(w);
  return windows;
}

// The list takes the source points out of the base while it is open: what
// is being typed goes in first, and the windows show the base as it ends.
void TOvWorkKit::SourcePoints() {
  if (!work_ || !JurnalConfig) return;
  CommitItemWindows();
  const std::vector<TDataPoint> before = work_->Base.Copy();
  // While the callback is away, the changes made by the dialog's command do not each ask for a
  // refill; one refill at the end replaces them.
  std::function<void()> follow = std::exchange(work_->Base.Changed, nullptr);
  CmSourcePoints(&client_, work_->Base, JurnalConfig->BasicFileName);
  work_->Base.Changed = std::move(follow);
  // Source points put in, taken out or moved are a change of the work.
  const std::vector<TDataPoint> after = work_->Base.Copy();
  // With both ends given, lists of different length compare as unequal: five points before and six
  // after is a change. The comparison goes by position, so a changed order counts too.
  const bool same = std::equal(before.begin(), before.end(), after.begin(), after.end(),
                               [](const TDataPoint& a, const TDataPoint& b) {
                                 return std::strcmp(a.Name, b.Name) == 0 && a.X == b.X && a.Y == b.Y &&
                                        a.Kind == b.Kind;
                               });
  if (!same) client_.StatusMovedOn();
  RefillItemWindows();
}

void TOvWorkKit::StandardLayout() {
  // Leaves only the journal unminimized. MakeWindows must have run, and both ways of setting the
  // open work see to that.
  if (!work_) return;
  if (TMDIChild* f = work_->BaseWindow->Frame()) f->Minimize();
  if (TMDIChild* f = work_->PlanWindow->Frame()) f->Minimize();
  if (TMDIChild* f = work_->MessageWindow->Frame()) f->Minimize();
}

// ------------------------------------------------------------ templates

void RegisterWorkTemplates() {
  // The three edits 4101, 4102 and 4103 take the number, X and Y; the dialog's code must use the
  // same ids. The labels share -1 because they are not addressed individually.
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
