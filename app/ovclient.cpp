#include "ovclient.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>
#include <utility>

#include "codepage.h"
#include "config.h"
#include "cwindow.h"
#include "fieldbook.h"
#include "landusers.h"
#include "messages.h"
#include "modal.h"
#include "newfile.h"
#include "ovapp.h"
#include "paintparam.h"
#include "recode.h"
#include "recent.h"
#include "settingscmds.h"
#include "titlewizard.h"
#include "workinfo.h"

std::function<long()> TOvMDIClient::Clock = [] { return long(std::time(nullptr)); };
std::function<void()> TOvMDIClient::Nap = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };

namespace {

// The refill that RefillItemWindowsLater posts.
constexpr uint WM_REFILLITEMWINDOWS = WM_USER + 303;

// A hidden window whose posted message arrives once the running command has
// returned to the message loop (and never after the window is gone).
class TRefillHerald : public TWindow {
 public:
  explicit TRefillHerald(std::function<void()> refill) : TWindow(nullptr, "") {
    Attr.Style = WS_POPUP;
    Message(WM_REFILLITEMWINDOWS, [refill = std::move(refill)](TParam1, TParam2) {
      refill();
      return TResult(0);
    });
  }
};

const char* OpenFilter = "Журналы (*.jrn)|*.jrn|Все файлы (*.*)|*.*|Резервные |*.old|";
const char* NewFilter = "Журналы (*.jrn)|*.jrn|Все файлы (*.*)|*.*|Старые |*.old|";

TJurnalConfiguration& CreateConfig() {
  delete JurnalConfig;
  JurnalConfig = new TJurnalConfiguration;
  CopyField(JurnalConfig->ClassifierDir, StartPath);
  return *JurnalConfig;
}

TMDIClient* ClientWindowOf(TOvMDIClient* client) { return client; }

}  // namespace

TOvMDIClient::TOvMDIClient() : session_(*this, CreateConfig(), WorkInfo, static_cast<TWindow*>(this)) {
  TCWindow::MDIClientOf = ClientWindowOf;
  TOvMDIChild::DesktopFont = [] { return JurnalConfig ? JurnalConfig->DesktopFont.get() : nullptr; };

  Command(24331, [this] { CmNew(); });
  Command(24332, [this] { CmOpen(); });
  Command(24333, [this] { CmSave(); });
  Command(24339, [this] { CmClose(); });
  // "Закрыть" asked while a command holds the work stops a run as a close does.
  TCommandHold::CountsAsClose(24339);
  Enabler(24331, [this](TCommandEnabler& ce) { CeNoWorkOpen(ce); });
  Enabler(24332, [this](TCommandEnabler& ce) { CeNoWorkOpen(ce); });
  Enabler(24333, [this](TCommandEnabler& ce) { CeWorkOpen(ce); });
  Enabler(24339, [this](TCommandEnabler& ce) { CeWorkOpen(ce); });
  for (int command : RecentFileCommands) {
    Command(command, [this, command] {
      int index = RecentFileIndex(command);
      if (index < 0 || session_.IsOpen() || !kit_) return;
      session_.Recent().Load();
      OpenWork(Cp1251ToUtf8(session_.Recent()[index]), TWorkSession::TOpenedFrom::Recent);
    });
    Enabler(command, [this](TCommandEnabler& ce) { CeNoWorkOpen(ce); });
  }
  Command(187, [this] { session_.RefreshRecentMenu(); });
  Command(157, [this] {
    if (!kit_ || !session_.IsOpen()) return;
    for (int hide = 158; hide <= 161; ++hide) RouteCommand(hide);
    kit_->StandardLayout();
  });
  Enabler(157, [this](TCommandEnabler& ce) { CeWorkOpen(ce); });
  for (int hide = 158; hide <= 161; ++hide)
    Command(hide, [this, hide] {
      if (kit_ && session_.IsOpen()) kit_->HideItems(hide);
    });
  Command(165, [this] {
    if (kit_ && session_.IsOpen()) kit_->ShowObjects();
  });
  Enabler(165, [this](TCommandEnabler& ce) { CeWorkOpen(ce); });
  Command(128, [this] { CmCountAll(); });
  Enabler(128, [this](TCommandEnabler& ce) { CeWorkOpen(ce); });
  // F9 in a window that computes nothing of its own (the messages, the base,
  // the plan) computes the network, as in the field book.
  Command(129, [this] { CmCountAll(); });
  Enabler(129, [this](TCommandEnabler& ce) { CeWorkOpen(ce); });
  const std::pair<int, TWorkWindowKind> shows[] = {
      {169, TWorkWindowKind::Jurnal}, {164, TWorkWindowKind::Base}, {168, TWorkWindowKind::Messages}, {166, TWorkWindowKind::Plan}};
  for (auto [command, kind] : shows) {
    Command(command, [this, kind] { CmShowWindow(kind); });
    Enabler(command, [this](TCommandEnabler& ce) { CeWorkOpen(ce); });
  }
  Command(222, [this] { CmLandUsers(this); });
  Command(141, [this] { CmNewObject(this); });
  Enabler(141, [this](TCommandEnabler& ce) { CeWorkOpen(ce); });
  Enabler(222, [this](TCommandEnabler& ce) { CeWorkOpen(ce); });
  WorkCommand(226, [this] { CmRecodeClassifiers(this); });
  Command(234, [this] { CmBatchRecode(this); });
  Command(118, [this] { CmPrinterSetup(); });
  Command(24364, [this] { ArrangeIcons(); });
  Command(146, [this] { ::CmTolerances(this, *JurnalConfig); });
  Command(147, [this] {
    if (kit_) kit_->CommitItemWindows();
    ::CmAngleFormat(this, *JurnalConfig);
    if (kit_) kit_->RefillItemWindows();
  });
  Command(148, [this] { ::CmSaveSettings(this, *JurnalConfig); });
  // The drawing parameters are edited with or without a work; the plan of an
  // open work repaints after the dialog.
  Command(149, [this] {
    TCWindow* plan = kit_ && session_.IsOpen() ? kit_->WorkWindow(TWorkWindowKind::Plan) : nullptr;
    ::CmPaintParams(this, *JurnalConfig, plan);
  });
  Command(186, [this] { ::CmBaseFileName(this, *JurnalConfig); });
  Command(203, [this] { ::CmWindowFont(this, *JurnalConfig, ContentWindows()); });
  Command(183, [this] { ::CmPrintFont(this, *JurnalConfig); });
  WorkCommand(182, [this] {
    StatusMovedOn();
    ::RunTitleWizard(this);
  });
  Command(181, [this] {
    if (kit_ && session_.IsOpen()) kit_->SourcePoints();
  });
  Enabler(181, [this](TCommandEnabler& ce) { CeWorkOpen(ce); });
  // The calculation dialogs are offered with or without a work.
  for (int command : CalcDialogCommands) Command(command, [this, command] { RunCalcDialog(this, command); });

  auto* app = dynamic_cast<TOvApp*>(TApplication::Current());
  if (app && app->Logo) ShowSplash();
}

TOvMDIClient::~TOvMDIClient() {
  delete JurnalConfig;
  JurnalConfig = nullptr;
}

void TOvMDIClient::ShowSplash() {
  auto* app = dynamic_cast<TOvApp*>(TApplication::Current());
  TLogoWindows* logo = app->Logo;
  logo->SendMessage(WM_PAINT);
  logo->UpdateWindow();
  // No window message is handled while the splash shows.
  long start = Clock();
  while (Clock() <= start + 1) Nap();
  logo->SendMessage(WM_CLOSE);
}

void TOvMDIClient::SetupWindow() {
  TMDIClient::SetupWindow();
  FileData.Flags = TOpenSaveData::FileMustExist | TOpenSaveData::HideReadOnly | TOpenSaveData::OverwritePrompt;
  FileData.SetFilter(OpenFilter);
  JurnalConfig->LoadFromIni();
  PrintData.Copies = 1;
  PrintData.Flags = TPrintData::NoPageNums | TPrintData::NoSelection;
  PrintData.GetDefaultPrinter();
}

bool TOvMDIClient::CanClose() {
  {
    // The save question waits for the user: another close meanwhile comes after it.
    TCommandHold hold;
    if (!session_.CanClose()) return false;
  }
  return TMDIClient::CanClose();
}

void TOvMDIClient::CeNoWorkOpen(TCommandEnabler& ce) { ce.Enable(!session_.IsOpen() && kit_); }
void TOvMDIClient::CeWorkOpen(TCommandEnabler& ce) { ce.Enable(session_.IsOpen()); }

void TOvMDIClient::WorkCommand(int id, std::function<void()> fn) {
  // The caption follows what a command made of the work's title.
  Command(id, [this, fn = std::move(fn)] {
    fn();
    session_.FollowTitle();
  });
  Enabler(id, [this](TCommandEnabler& ce) { CeWorkOpen(ce); });
}

void TOvMDIClient::SetStatusText(const char* text) {
  if (auto* f = dynamic_cast<TDecoratedMDIFrame*>(GetFrame()))
    if (TStatusBar* sb = f->GetStatusBar()) sb->SetText(text);
}

void TOvMDIClient::SetWindowStatusText(const void* window, const char* text) {
  if (!window) return SetStatusText(text);
  if (auto* f = dynamic_cast<TDecoratedMDIFrame*>(GetFrame()))
    if (TStatusBar* sb = f->GetStatusBar()) sb->SetText(text, static_cast<const TWindow*>(window));
}

void TOvMDIClient::SetWindowStandingText(const void* window, const char* text) {
  if (auto* f = dynamic_cast<TDecoratedMDIFrame*>(GetFrame()))
    if (TStatusBar* sb = f->GetStatusBar()) sb->SetStandingText(text, static_cast<const TWindow*>(window));
}

void TOvMDIClient::StatusMovedOn() {
  if (auto* f = dynamic_cast<TDecoratedMDIFrame*>(GetFrame()))
    if (TStatusBar* sb = f->GetStatusBar()) sb->MovedOn();
}

void TOvMDIClient::RefillItemWindowsLater() {
  if (refillPosted_) return;
  if (!herald_) {
    herald_ = std::make_shared<TRefillHerald>([this] {
      // A question still open is the running command's own: the windows
      // wait for its answer, so that no row changes under a question that
      // names it (the next point of a paste, say).
      if (QuestionsOpen() > 0) {
        AfterQuestions([herald = std::weak_ptr<TWindow>(herald_)] {
          if (const std::shared_ptr<TWindow> h = herald.lock(); h && h->IsWindow())
            h->PostMessage(WM_REFILLITEMWINDOWS);
        });
        return;
      }
      refillPosted_ = false;
      if (!kit_ || !session_.IsOpen()) return;
      // A computation or a print under way pumps the messages: the windows
      // wait for its end.
      TApplication* app = TApplication::Current();
      TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
      if ((main && main->IsWindow() && !main->IsWindowEnabled()) || Printing.InJob()) {
        RefillItemWindowsLater();
        return;
      }
      kit_->CommitItemWindows();
      kit_->RefillItemWindows();
      if (TCWindow* plan = kit_->WorkWindow(TWorkWindowKind::Plan); plan && plan->IsWindow()) plan->Invalidate();
    });
    herald_->Create();
  }
  if (!herald_->IsWindow()) return;
  refillPosted_ = true;
  herald_->PostMessage(WM_REFILLITEMWINDOWS);
}

int TOvMDIClient::ShowError(const char* text) {
  MessageBox(text, "orvena", MB_OK | MB_ICONSTOP);
  if (Messages) Messages->AddMessage(text);
  return 1;
}

void TOvMDIClient::CmNew() {
  if (session_.IsOpen() || !kit_) return;
  // The name of a work still to be made: asked as a save is. A name that is
  // taken is refused below and nothing is replaced, so the dialog does not
  // offer to replace it.
  FileData.Flags = TOpenSaveData::HideReadOnly;
  FileData.SetFilter(NewFilter);
  FileData.FileName.clear();
  TFileSaveDialog dialog(this, FileData, 0, "Новый журнал");
  dialog.SetAcceptText("Создать");
  if (dialog.Execute() != IDOK) return;
  if (session_.New(Cp1251ToUtf8(FileData.FileName))) {
    RouteCommand(157);
    IfWindowsClosable = 0;
  }
}

void TOvMDIClient::CmOpen() {
  if (session_.IsOpen() || !kit_) return;
  FileData.FileName.clear();
  FileData.SetFilter(OpenFilter);
  if (TFileOpenDialog(this, FileData).Execute() != IDOK) return;
  OpenWork(Cp1251ToUtf8(FileData.FileName));
}

bool TOvMDIClient::OpenWork(const std::string& path, TWorkSession::TOpenedFrom from) {
  if (session_.IsOpen() || !kit_) return false;
  IfWindowsClosable = 0;
  kit_->WillRead(TWorkSession::AbsolutePath(path));
  // The reader lets the windows paint between its records: what is asked of
  // the work meanwhile comes once it is open.
  TCommandHold hold;
  return session_.Open(path, from);
}

void TOvMDIClient::CmSave() { session_.Save(); }

void TOvMDIClient::CmClose() {
  // The save question waits for the user: another close meanwhile comes after it.
  TCommandHold hold;
  session_.Close();
}

void TOvMDIClient::CmPrinterSetup() {
  PrintData.Flags = TPrintData::PrintSetup | TPrintData::NoPageNums | TPrintData::NoSelection;
  TPrintDialog(this, PrintData, true).Execute();
}

void TOvMDIClient::CmCountAll() {
  if (!kit_ || !session_.IsOpen()) return;
  if (TCWindow* jurnal = kit_->WorkWindow(TWorkWindowKind::Jurnal)) jurnal->SendMessage(WM_COMMAND, 129);
}

void TOvMDIClient::CmShowWindow(TWorkWindowKind kind) {
  if (!kit_ || !session_.IsOpen()) return;
  TCWindow* window = kit_->WorkWindow(kind);
  TMDIChild* frame = window ? window->Frame() : nullptr;
  if (!frame) return;
  if (frame->IsIconic()) frame->Restore();
  frame->ShowWindow(SW_SHOWNORMAL);
  frame->Activate();
}

std::vector<TWindow*> TOvMDIClient::ContentWindows() const {
  // The windows that take the desktop font: the base of points, the field
  // book (which passes it to its open pages and traverses), the messages and
  // the open windows of the land objects (which pass it to their parts and
  // documents); not the plan.
  std::vector<TWindow*> windows;
  if (!kit_) return windows;
  for (TWorkWindowKind kind : {TWorkWindowKind::Base, TWorkWindowKind::Jurnal, TWorkWindowKind::Messages})
    if (TWindow* w = kit_->WorkWindow(kind)) windows.push_back(w);
  for (TWindow* w : kit_->ObjectWindows()) windows.push_back(w);
  return windows;
}

// ------------------------------------------------------------ the open work

TWorkParts TOvMDIClient::FreshParts() { return kit_->FreshParts(); }
// The file dialogs start in the folder of the work just opened or made.
void TOvMDIClient::FileDialogsInWorkFolder() {
  SetFileDialogFolder(std::filesystem::path(session_.FileName()).parent_path().string());
}

void TOvMDIClient::AdoptParts() {
  kit_->AdoptParts();
  FileDialogsInWorkFolder();
}
void TOvMDIClient::DiscardParts() { kit_->DiscardParts(); }
TWorkParts TOvMDIClient::OpenParts() { return kit_->OpenParts(); }
void TOvMDIClient::CreateWork() {
  kit_->CreateWork();
  FileDialogsInWorkFolder();
}
void TOvMDIClient::DestroyWork() {
  IfWindowsClosable = 1;
  kit_->DestroyWork();
  Messages = nullptr;
}
bool TOvMDIClient::RunTitleWizard() { return ::RunTitleWizard(this); }
void TOvMDIClient::AddMessage(const std::string& line) {
  if (Messages) Messages->AddMessage(line.c_str());
}

void TOvMDIClient::SetCaption(const std::string& caption) {
  if (TFrameWindow* f = GetFrame()) f->SetCaption(caption.c_str());
}

void TOvMDIClient::EnableMainWindow(bool enable) {
  if (TFrameWindow* f = GetFrame()) f->EnableWindow(enable);
}

// The reader's pumps run under the hold of OpenWork: nothing it reads into is touched meanwhile.
void TOvMDIClient::PumpMessages() { TApplication::PumpWaitingMessages(); }

void TOvMDIClient::SetRecentEntry(int command, const std::string& text) {
  TFrameWindow* f = GetFrame();
  TMenu* menu = f ? f->GetMenu() : nullptr;
  std::shared_ptr<TPopupMenu> file = menu ? menu->GetSubMenu(0) : nullptr;
  if (!file) return;
  // One separator and the five entries, an entry without a work included.
  if (file->FindItem(command)) {
    file->ModifyMenu(command, MF_STRING, command, text.c_str());
  } else {
    bool any = false;
    for (int c : RecentFileCommands) any = any || file->FindItem(c);
    if (!any) file->AppendMenu(MF_SEPARATOR);
    file->AppendMenu(MF_STRING, command, text.c_str());
  }
  f->DrawMenuBar();
}

// ------------------------------------------------------------ recovery

std::string TOvMDIClient::WriteRecoveryCopy() {
  if (!session_.IsOpen() || !kit_) return "";
  namespace fs = std::filesystem;
  fs::path work(session_.FileName());
  const std::string stem = (work.parent_path() / work.stem()).string();
  // A name of its own: neither the work file nor its backup, nor an earlier
  // copy; the `n`th of those whose backup's name is free too.
  auto nameOf = [&stem](int n) {
    std::string name;
    for (int k = 1, found = 0; found < n && k < 100000; ++k) {
      name = stem + (k == 1 ? std::string("-recovered") : "-recovered-" + std::to_string(k)) + ".jrn";
      if (NameIsFree(BackupName(name))) ++found;
    }
    return name;
  };
  TWorkParts parts = kit_->OpenParts();
  TWorkFileHost host;
  host.Owner = static_cast<TWindow*>(this);
  host.Config = JurnalConfig;
  host.Info = &WorkInfo;
  return WriteWorkUnderFreeName(nameOf, parts, host);
}
