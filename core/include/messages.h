// The message log of the open work: one line of text per finding, in order of
// arrival, each with an optional response that runs when the user double-clicks
// the line (opening a station page at a cell, or a page or traverse of the
// field book).
//
// A response never outlives what it leads to: it holds its item through a
// TTargetRef, which goes empty when the item is destroyed, so the line of a
// deleted page or traverse stays in the log and its double click does nothing.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "records.h"

class opstream;
class ipstream;
class TOvMDIClient;

class TMessageTarget;

// A reference to a target that turns empty when the target is destroyed.
class TTargetRef {
 public:
  TTargetRef() = default;
  explicit TTargetRef(const TMessageTarget* target);
  TMessageTarget* Get() const;

 private:
  std::weak_ptr<TMessageTarget*> ref_;
};

// A document item that a message line can lead to (a station page, a traverse).
class TMessageTarget {
 public:
  TMessageTarget() : self_(std::make_shared<TMessageTarget*>(this)) {}
  virtual ~TMessageTarget() = default;
  TMessageTarget(const TMessageTarget&) = delete;
  TMessageTarget& operator=(const TMessageTarget&) = delete;

  // Opens the item's window, or brings the open one forward.
  virtual void ShowTarget() = 0;
  // Opens the item's window with the grid cursor on the cell, scrolled into view.
  virtual void ShowTargetCell(int column, int row) { ShowTarget(); }
  // Sends a command to the item's open window.
  virtual void TargetCommand(int id) {}

 private:
  friend class TTargetRef;
  std::shared_ptr<TMessageTarget*> self_;
};

// What the field book offers the responses: its pages (kind 1) and traverses
// (kind 2) by index; null for an index it does not hold.
class TJournalItems {
 public:
  virtual ~TJournalItems() = default;
  virtual TMessageTarget* JournalItem(int kind, int index) = 0;
};

class TAbstractMessageResponse {
 public:
  virtual ~TAbstractMessageResponse() = default;
  virtual void Execute() = 0;
};

// Opens a station page with its grid cursor on a cell.
class TPageMessageResponse : public TAbstractMessageResponse {
 public:
  TPageMessageResponse(TMessageTarget* page, int row, int column);
  void Execute() override;

  TTargetRef Page;
  int Row;
  int Column;
};

// Opens a station page (kind 1) or a traverse with its characteristics (kind 2)
// of the field book. The item is the one at Index when the message is made;
// it is followed, not the index, so a later deletion cannot redirect the line.
class TJournalMessageResponse : public TAbstractMessageResponse {
 public:
  enum : int { Station = 1, Traverse = 2 };
  // The command that opens a traverse's characteristics dialog.
  static constexpr int CmCharacteristics = 215;

  TJournalMessageResponse(TJournalItems* jurnal, int kind, int index);
  void Execute() override;

  TJournalItems* Jurnal;
  int Kind;
  int Index;

 private:
  TTargetRef item_;
};

// The log's window: told of each line added and of clearing, and asked to come
// to the front after each message.
class TMessageLines {
 public:
  virtual ~TMessageLines() = default;
  virtual void LineAdded(int index, const std::string& text) = 0;
  virtual void LinesCleared() = 0;
  virtual void BringForward() = 0;
};

// The log's data: lines and their responses, entry i belonging to line i.
// It holds any number of lines; the first InitialRoom are held without the
// storage growing.
class TMessageLog {
 public:
  static constexpr int InitialRoom = 101;

  explicit TMessageLog(TOvMDIClient* client = nullptr);
  ~TMessageLog();
  TMessageLog(const TMessageLog&) = delete;
  TMessageLog& operator=(const TMessageLog&) = delete;

  // Appends a line; takes ownership of the response (which may be null).
  int AddMessage(const char* text, TAbstractMessageResponse* response = nullptr);
  // Removes every line and deletes every response; the room is kept.
  int ClearList();
  // A double click on line `index` (-1: none selected): runs its response.
  void Execute(int index);

  int Count() const { return static_cast<int>(texts_.size()); }
  const std::string& Text(int index) const { return texts_[index]; }
  TAbstractMessageResponse* Response(int index) const { return responses_[index].get(); }

  // The record in the work file: the window head only; lines are not stored.
  int Write(opstream& os);
  // Reads the head after its type word; -1 when the stream ran out.
  int Read(ipstream& is, int version);
  int GetTypeId() const { return 13; }

  void SetLines(TMessageLines* lines) { lines_ = lines; }

  TOvMDIClient* Client;
  TWindowHead Placement;

 private:
  std::vector<std::string> texts_;
  std::vector<std::unique_ptr<TAbstractMessageResponse>> responses_;
  TMessageLines* lines_ = nullptr;
};
