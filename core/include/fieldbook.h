// The field book of the open work, its data side: the station pages and the
// traverses with the lines of their two lists, the instrument errors of the
// network computation, the work-file record, the lookups and the commands
// that create, delete, split and recompute. The field-book window owns one
// and shows its lists.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "messages.h"
#include "records.h"

class opstream;
class ipstream;
class TOvMDIClient;
class TDataTable;
class TMessageLog;
class TPage;
class THod;
class TFieldBook;

// The station pages in field-book order; a page's Index is its position.
using TPages = std::vector<TPage*>;
using THods = std::vector<THod*>;

// What the field book needs of the program around it. Every answer has a
// default for a program (or test) without windows.
class TFieldBookHost {
 public:
  virtual ~TFieldBookHost() = default;
  // The tolerance texts of the settings, converted by their users.
  virtual std::string LineErrorAbsolute() { return std::string(); }
  virtual std::string LineErrorRelative() { return std::string(); }
  // The work's boundary code.
  virtual std::string BoundaryCode() { return std::string(); }
  // The message area of the main window's status bar.
  virtual void SetStatusText(const char* text) {}
  // A text of an item's window (the layer's TWindow; null: the text is the
  // program's): it shows only while that window is the active one.
  virtual void SetWindowStatusText(const void* window, const char* text) { SetStatusText(text); }
  // The user changed the field book outside the steps of a grid (a station
  // or traverse added, renamed or deleted, the traverses split anew, a
  // traverse's characteristics kept): what the status bar said of earlier
  // events no longer applies.
  virtual void MovedOn() {}
  // Closes the windows of all traverses (the client's command 160); the
  // default hides them one by one.
  virtual void HideHods(TFieldBook& book);
  // The preliminary coordinates of the network: 1 when every point of the
  // network has them (the default computes none and has nothing to fail),
  // 0 when the stage failed.
  virtual int CalcPredvXY(TFieldBook& book) { return 1; }
  // Recomputes every land object of the work.
  virtual void ComputeObjects() {}
  // Fits the rectangle (largest X, largest Y, smallest X, smallest Y) into
  // the plan window and activates it.
  virtual void ZoomPlan(double x1, double y1, double x2, double y2) {}
  // The one-line input dialog; `buffer` holds `size` bytes and the starting
  // text. IDOK when confirmed. The default runs the dialog that the window
  // layer installed in TextInput; without one (a program without windows)
  // the input is refused: IDCANCEL, the buffer untouched.
  virtual int InputText(const void* owner, const char* caption, const char* prompt, char* buffer, int size);

  // The window layer's input dialog; `owner` is the window it belongs to
  // (a TWindow of the layer) or null.
  using TTextInput =
      std::function<int(const void* owner, const char* caption, const char* prompt, char* buffer, int size)>;
  static TTextInput TextInput;
};

// The two list boxes: told of every change of their lines.
class TFieldBookLines {
 public:
  virtual ~TFieldBookLines() = default;
  virtual void StationLineInserted(int index, const std::string& text) = 0;
  virtual void StationLineDeleted(int index) = 0;
  virtual void HodLineInserted(int index, const std::string& text) = 0;
  virtual void HodLineDeleted(int index) = 0;
};

class TFieldBook : public TJournalItems {
 public:
  TFieldBook(TOvMDIClient* client, TDataTable* base, TMessageLog* messages, TFieldBookHost* host = nullptr);
  // Deletes the pages, then the traverses.
  ~TFieldBook() override;
  TFieldBook(const TFieldBook&) = delete;
  TFieldBook& operator=(const TFieldBook&) = delete;

  // The record in the work file: the window head (type 9), the pages and the
  // traverses. A book of more than 32767 pages or traverses cannot be stored:
  // Write then says so in a message box, writes nothing and returns -1.
  int Write(opstream& os);
  // Reads the record after its type word into this empty book; -1 when the
  // record is damaged (the stream is failed then, and the caller throws the
  // book away).
  int Read(ipstream& is, int version);
  int GetTypeId() const { return 9; }
  // The message of a book too large to store, or "" when it can be stored.
  std::string SaveProblem() const;
  // The same for a book of `pages` pages and `hods` traverses.
  static std::string CountProblem(size_t pages, size_t hods);
  static constexpr int MaxItems = 32767;

  // Lookups by exact name.
  int IsStation(const char* name) const;
  int IsSourcePoint(const char* name) const;
  TPage* FindPage(const char* name) const;

  // "Новая точка..." and "Новый ход".
  void CmNewStation();
  THod* CmNewHod();
  // Adds a page (spaces removed from the name); null with the message box
  // "Такая точка уже существует" when a page bears the name.
  TPage* NewStation(const char* name);
  // "Вычислить предварительные координаты" and "Пересчитать координирование".
  // The first computes the pickets only after a stage that did not fail.
  void CmPredvXY();
  void CmRecompute();
  // "Разбить на ходы".
  void CmSplitIntoHods();

  // Deletes page or traverse k with its window; later items move up.
  void DeletePage(int k);
  void DeleteHod(int k);
  // A double click on a line of either list (-1: no selection).
  void OpenStation(int line);
  void OpenHod(int line);

  // The message responses reach the items through this.
  TMessageTarget* JournalItem(int kind, int index) override;

  // The lines of the two lists, kept by the items.
  void AppendStationLine(const std::string& text);
  void ReplaceStationLine(int index, const std::string& text);
  void DeleteStationLine(int index);
  void AppendHodLine(const std::string& text);
  void DeleteHodLine(int index);
  void ClearHodLines();
  void SetLines(TFieldBookLines* lines) { lines_ = lines; }

  // A line in the message log with its response (owned by the log, or
  // deleted when there is no log).
  void Message(const std::string& text, TAbstractMessageResponse* response = nullptr);

  int Stop = 0;
  // A close asked for while F9 runs stops the run with StopToClose: what it
  // had not finished is put back as the work stood before it, and the close
  // is taken once the run has returned.
  static constexpr int StopToClose = 2;
  double TeodolitError = 0;
  double DalnomerErrorA = 0;
  double DalnomerErrorB = 0;
  TPages Pages;
  THods Hods;
  std::vector<std::string> StationList;
  std::vector<std::string> HodList;
  TWindowHead Placement;

  TOvMDIClient* Client;
  TDataTable* Base;
  TMessageLog* Messages;
  TFieldBookHost* Host;
  // The window that owns the message boxes.
  const void* Owner = nullptr;

 private:
  TFieldBookLines* lines_ = nullptr;
  TFieldBookHost plain_;
};
