// The frame every printed report goes through: the print job on the chosen
// printer (or a PDF file), new pages, the page header band, the page break
// before a block that does not fit, and the closing signature block.
//
// Page units of MM_LOMETRIC: 0.1 mm, x from the left edge of the printable
// area, y from its top edge upward, so the page lies at negative y.
//
// A report: dc = BeginPrint(name) (on null it stops at once); it starts its
// pages itself (StartPage, MM_LOMETRIC, the main print font and its pen,
// PrintPageHeader, y = -100), calls NewPageIfNeeded before each block,
// PrintSignatures at the end, ends its last page (EndPage) and calls
// EndPrint. The job's context may be wrapped by a drawing context of the
// report for the length of the job.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog.h"
#include "gdi.h"

class TPrintFrame {
 public:
  TPrintFrame();
  ~TPrintFrame();
  TPrintFrame(const TPrintFrame&) = delete;
  TPrintFrame& operator=(const TPrintFrame&) = delete;

  // Where the status texts and the messages of the frame go.
  std::function<void(const char*)> Status;
  std::function<void(const char*)> Message;  // an OK box, the program's name as caption
  std::function<void(const char*)> Log;      // a line of the work's message log
  // Called as a job begins: what it returns gives the keys back to the
  // window they are in then (nothing once that window has gone). The job's
  // end calls it after its lines in the log, before its status text and
  // boxes.
  std::function<std::function<void()>()> HoldKeys;
  // Paints the windows as they stand without taking the user's input: called
  // as a job begins, after each dialog or box that closes while it runs and
  // as each of its pages begins, each time after "Печатаю..." (said again
  // as each dialog or box opens too), and once more as it ends, so that
  // what the user did meanwhile is dropped.
  std::function<void()> Paint;
  // Holds the program for the length of a job: what it returns is kept
  // until the job ends.
  std::function<std::shared_ptr<void>()> Hold;
  // Makes the printer context of a job; null when there is none.
  std::function<std::unique_ptr<TDC>(const TPrintData&)> MakePrinter;

  // "Печатаю..." and a started document; null (after a message) when no
  // printer context can be had or the document cannot be started.
  TDC* BeginPrint(const TPrintData& printer, const char* documentName);
  // Ends the document and frees the context. "Готов." only when every page
  // was taken (naming the file, in the status bar and the log, when the job
  // went into one). A job into a file that could not be written whole leaves
  // no file and says so with the file and the system's reason, in a message,
  // the status bar and the log; a printer that refused the job, in a
  // message. A job that printed no page says `noPage`, the report's reason
  // (what it found nothing to print in, or why it could not compute), the
  // same way; without one the user cancelled the report's dialog, and the
  // status bar says so. Returns 1.
  int EndPrint(TDC& dc, const char* noPage = nullptr);
  // A part of the running job (a parcel, building, traverse, station or
  // document) that is left out: its computation failed, or it has nothing
  // to print; `line` names the part and why. The
  // job's end says every such part, a line each in the log and one box
  // naming them all, whatever else the job printed; with no page printed
  // they are the job's reason in place of `noPage`. A line is said once:
  // two parts refused for the same reason are two lines (their names
  // differ), two parts of one name and reason one. `inLog`: the part's
  // computation has put its own line into the log already; the box still
  // names it.
  void PartRefused(const std::string& line, bool inLog = false);
  // The line of a part that cannot print: "Не могу печатать "<part>": <why>."
  static std::string RefusalLine(const std::string& part, const std::string& why);
  // The page operations need no job of their own: any page will do.
  static int NewPage(TDC& dc);
  static int PrintPageHeader(TDC& dc, int officialUse);
  // When y - h <= -2550: a new page with the header band (with the mark),
  // y = -100, 1. Otherwise 0.
  static int NewPageIfNeeded(TDC& dc, int& y, int h);
  static int PrintSignatures(TDC& dc, int& y);

  bool InJob() const { return job_ != nullptr; }

  // How the last job ended.
  enum class TJobEnd { None, Printed, NoPage, Cancelled, Failed };
  TJobEnd LastJob() const { return lastJob_; }

  static constexpr int LeftEdge = 250, RightEdge = 1850, BodyTop = -100, PageBottom = -2550;

 private:
  class TJobDC;
  std::unique_ptr<TJobDC> job_;
  TJobEnd lastJob_ = TJobEnd::None;
  struct TRefused {
    std::string line;
    bool inLog;
  };
  std::vector<TRefused> refused_;  // PartRefused's lines of the running job
  std::function<void()> keysBack_;  // HoldKeys's answer for the running job
  // "Печатаю..." again (a window's own text may have taken the status bar
  // meanwhile), and the windows painted when `paint`.
  void ShowJob(bool paint = true);
  // Gives up the job's hold, and puts back what watched the dialogs before
  // the job began.
  void Release();
  std::shared_ptr<void> hold_;
  std::function<void(bool)> modalWatch_;
  bool modalWatchSet_ = false;
};

// The print fonts of the settings (a Courier of the default sizes when the
// settings have none).
TFont PrintFontOf(int kind);  // 0 main, 1 bold, 2 italic, 3 title, 4 small
// The line step of the printed reports (48 when the settings have none).
int PrintLineStep();
