#include "printframe.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "codepage.h"
#include "modal.h"
#include "config.h"
#include "newfile.h"
#include "shareddc.h"
#include "syserror.h"
#include "tdate.h"
#include "workinfo.h"

namespace {

constexpr const char* kPrintFailed = "Печать не удалась: принтер не принял документ или страницу.";

struct TPrinterHolder {
  std::unique_ptr<TDC> printer;
};

}  // namespace

// The job's context: passes everything on to the printer and remembers a
// document or page the printer (or the job's file) refused, whoever asked
// for it, and the pages started.
class TPrintFrame::TJobDC : private TPrinterHolder, public TSharedDC {
 public:
  TJobDC(std::unique_ptr<TDC> p, std::function<void()> onPage)
      : TPrinterHolder{std::move(p)}, TSharedDC(*printer), onPage_(std::move(onPage)) {}
  int StartDoc(const char* n, const char* o) override { return Watch(TSharedDC::StartDoc(n, o)); }
  int StartPage() override {
    if (onPage_) onPage_();
    const int r = Watch(TSharedDC::StartPage());
    if (r > 0) ++pages_;
    return r;
  }
  int EndPage() override { return Watch(TSharedDC::EndPage()); }
  int EndDoc() override { return Watch(TSharedDC::EndDoc()); }
  bool Failed() const { return failed_; }
  int Pages() const { return pages_; }
  std::string File() const { return PrintedFile(*printer); }
  std::string Taken() const { return PrintFileTaken(*printer); }
  int FileError() const { return PrintFileError(*printer); }

 private:
  int Watch(int r) {
    if (r <= 0) failed_ = true;
    return r;
  }
  std::function<void()> onPage_;
  bool failed_ = false;
  int pages_ = 0;
};

TFont PrintFontOf(int kind) {
  const std::unique_ptr<TFont>* f = nullptr;
  if (JurnalConfig) {
    switch (kind) {
      case 1: f = &JurnalConfig->PrintBoldFont; break;
      case 2: f = &JurnalConfig->PrintItalicFont; break;
      case 3: f = &JurnalConfig->PrintTitleFont; break;
      case 4: f = &JurnalConfig->PrintSmallFont; break;
      default: f = &JurnalConfig->PrintFont;
    }
  }
  if (f && *f) return **f;
  switch (kind) {
    case 3: return TFont("Courier", 80, 40, 0, 0, 600);
    case 4: return TFont("Courier", 30, 15);
    default: return TFont("Courier", 40, 20, 0, 0, kind == 1 ? FW_BOLD : FW_NORMAL, 0, kind == 2 ? 1 : 0);
  }
}

int PrintLineStep() { return JurnalConfig && JurnalConfig->PrintLineStep > 0 ? JurnalConfig->PrintLineStep : 48; }

TPrintFrame::TPrintFrame()
    : MakePrinter([](const TPrintData& d) -> std::unique_ptr<TDC> { return std::make_unique<TPrintDC>(d); }) {}
TPrintFrame::~TPrintFrame() { Release(); }

void TPrintFrame::ShowJob(bool paint) {
  if (Status) Status("Печатаю...");
  if (paint && Paint) Paint();
}

void TPrintFrame::Release() {
  if (modalWatchSet_) SetModalWatch(std::move(modalWatch_));
  modalWatch_ = nullptr;
  modalWatchSet_ = false;
  hold_.reset();
}

TDC* TPrintFrame::BeginPrint(const TPrintData& printer, const char* documentName) {
  job_.reset();
  Release();
  // From its first moment the job holds the program, and the window says so.
  hold_ = Hold ? Hold() : nullptr;
  ShowJob();
  refused_.clear();
  keysBack_ = HoldKeys ? HoldKeys() : nullptr;
  lastJob_ = TJobEnd::Failed;
  std::unique_ptr<TDC> dc = MakePrinter ? MakePrinter(printer) : nullptr;
  if (!dc) {
    keysBack_ = nullptr;
    Release();
    if (Message) Message("Can't get DC");
    return nullptr;
  }
  job_ = std::make_unique<TJobDC>(std::move(dc), [this] { ShowJob(); });
  if (job_->StartDoc(documentName ? documentName : "", nullptr) <= 0) {
    job_.reset();
    keysBack_ = nullptr;
    Release();
    if (Message) Message(kPrintFailed);
    if (Status) Status("");
    return nullptr;
  }
  // A report's dialog comes under "Печатаю...", whatever a window said
  // meanwhile, and leaves the windows painted as it goes, before the job
  // makes its pages.
  modalWatch_ = SetModalWatch([this](bool answered) { ShowJob(answered); });
  modalWatchSet_ = true;
  return job_.get();
}

int TPrintFrame::EndPrint(TDC&, const char* noPage) {
  if (!job_) return 1;
  job_->EndDoc();
  // What the user did while the job ran is dropped before the program takes
  // input again.
  if (Paint) Paint();
  Release();
  const bool failed = job_->Failed(), printed = job_->Pages() > 0;
  const std::string path = job_->File(), file = Utf8ToCp1251(path), taken = Utf8ToCp1251(job_->Taken());
  const int error = job_->FileError();
  job_.reset();
  std::vector<TRefused> refused;
  refused.swap(refused_);
  std::function<void()> keysBack;
  keysBack.swap(keysBack_);
  lastJob_ = failed    ? TJobEnd::Failed
             : printed ? TJobEnd::Printed
             : (noPage && *noPage) || !refused.empty() ? TJobEnd::NoPage
                                                       : TJobEnd::Cancelled;
  // What the job's end says: lines of the log, the status text, boxes.
  std::vector<std::string> log, boxes;
  std::string status;
  // The parts that could not print: with no page they are the job's whole
  // reason; beside printed pages they come before "Готов.".
  std::string parts;
  for (const TRefused& part : refused) {
    if (!part.inLog) log.push_back(part.line);
    parts += (parts.empty() ? "" : "\n") + part.line;
  }
  if (!parts.empty() && lastJob_ != TJobEnd::NoPage) boxes.push_back(parts);
  if (failed && !file.empty()) {
    // The file is not there: said with the system's reason, as a failed
    // save says it.
    status = "Не удалось записать отчёт в файл " + file + ": " + SystemErrorText(error ? error : EIO);
    log.push_back(status);
    boxes.push_back(status);
  } else if (failed) {
    boxes.push_back(kPrintFailed);
  } else if (lastJob_ == TJobEnd::NoPage && !parts.empty()) {
    status = refused.front().line;
    boxes.push_back(parts);
  } else if (lastJob_ == TJobEnd::NoPage) {
    status = noPage;
    log.push_back(status);
    boxes.push_back(status);
  } else if (lastJob_ == TJobEnd::Cancelled) {
    status = "Печать отменена.";
  } else if (file.empty()) {
    status = "Готов.";
  } else {
    log.push_back("Отчёт записан в файл " + file);
    status = "Готов. " + log.back();
    // The name chosen as the job began was taken before it ended: what has
    // it stays as it is, and the line says why the file is named otherwise;
    // the status bar, with room for one line, names it without its folder.
    if (!taken.empty()) {
      log.back() += ": файл " + taken + " появился, пока шла печать, и не тронут";
      status += ": имя " + taken.substr(taken.find_last_of('/') + 1) + " было занято";
    }
  }
  // What lies under the program's mark beside the job's file is named once a
  // run; no job removes it.
  if (!path.empty())
    for (const TLeftFile& left : LeftFilesNotNamed(path))
      log.push_back("Внимание! Рядом с файлом " + file + " лежит файл " + SizeAndTimeText(left) +
                    ": печать его не удаляет; если он не нужен, удалите его сами.");
  if (Log)
    for (const std::string& line : log) Log(line.c_str());
  // The log brings the messages forward: the keys go back to the window the
  // job began in, before the status text (which belongs to the window active
  // when it is written) and the boxes (after which the keys stay where they
  // were before them).
  if (keysBack) keysBack();
  if (Status) Status(status.c_str());
  if (Message)
    for (const std::string& box : boxes) Message(box.c_str());
  return 1;
}

void TPrintFrame::PartRefused(const std::string& line, bool inLog) {
  // The same line twice would tell the user nothing more: two parts of one
  // name and reason are one line.
  for (const TRefused& said : refused_)
    if (said.line == line) return;
  refused_.push_back({line, inLog});
}

std::string TPrintFrame::RefusalLine(const std::string& part, const std::string& why) {
  return "Не могу печатать \"" + part + "\"" + (why.empty() ? "." : ": " + why + ".");
}

int TPrintFrame::NewPage(TDC& dc) {
  dc.EndPage();
  dc.StartPage();
  dc.SetMapMode(MM_LOMETRIC);
  dc.SelectObject(PrintFontOf(0));
  return 1;
}

int TPrintFrame::PrintPageHeader(TDC& dc, int officialUse) {
  LOGFONT lf = PrintFontOf(0).GetObject();
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  dc.SelectObject(TFont(lf));
  TRect band(LeftEdge, -50, RightEdge, -200);
  dc.DrawText(WorkInfo.OrderCode, -1, band, DT_LEFT | DT_TOP);
  if (officialUse) {
    TRect r = band;
    dc.DrawText("Для служебного пользования ", -1, r, DT_RIGHT | DT_TOP);
  }
  dc.SelectObject(PrintFontOf(0));
  return 1;
}

int TPrintFrame::NewPageIfNeeded(TDC& dc, int& y, int h) {
  if (int64_t(y) - h > PageBottom) return 0;
  NewPage(dc);
  PrintPageHeader(dc, 1);
  y = BodyTop;
  return 1;
}

int TPrintFrame::PrintSignatures(TDC& dc, int& y) {
  std::string today = TDate().AsString();
  const char* lines[3][2] = {{"Оператор : ", WorkInfo.Operator},
                             {"Проверил : ", WorkInfo.Checker},
                             {"Дата : ", today.c_str()}};
  TFont bold = PrintFontOf(1), italic = PrintFontOf(2);
  for (auto& line : lines) {
    dc.SelectObject(bold);
    TSize e = dc.GetTextExtent(line[0]);
    dc.TextOut(LeftEdge, y, line[0]);
    dc.SelectObject(italic);
    if (*line[1]) dc.TextOut(LeftEdge + e.cx, y, line[1]);
    y = int(y - 1.1 * e.cy);
  }
  dc.SelectObject(PrintFontOf(0));
  return 1;
}
