/*
 * Checks how a message log keeps its lines, passes them to an attached listener and runs the
 * response bound to a line. Fake pages and traverses write what is done to them into one shared
 * list, so a test compares the whole sequence of calls at once. The last test covers the binary
 * record, which holds the window placement and none of the lines.
 */
#include "messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pstream.h"

namespace {

// A station page or traverse: records what was opened.
struct StandIn : TMessageTarget {
  std::vector<std::string>* log;
  std::string name;
  StandIn(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  void ShowTarget() override { log->push_back("show " + name); }
  void ShowTargetCell(int column, int row) override {
    log->push_back("show " + name + " at " + std::to_string(column) + "," + std::to_string(row));
  }
  void TargetCommand(int id) override { log->push_back(name + " command " + std::to_string(id)); }
};

// The field book: pages and traverses that can be deleted.
struct Book : TJournalItems {
  // Items added through Add point to this vector, so a Book must stay where it was built while
  // they live.
  std::vector<std::string> log;
  std::vector<std::unique_ptr<StandIn>> pages, hods;
  TMessageTarget* JournalItem(int kind, int index) override {
    // Any kind other than 1 lands in hods, so kind 5 with index 0 would yield hod 1. ResponsesRun
    // builds on this: a response that passed the odd kind on could leave extra entries in the log.
    auto& v = kind == 1 ? pages : hods;
    return index >= 0 && index < static_cast<int>(v.size()) ? v[index].get() : nullptr;
  }
  void Add(int kind, std::string name) {
    (kind == 1 ? pages : hods).push_back(std::make_unique<StandIn>(&log, std::move(name)));
  }
};

struct Window : TMessageLines {
  std::vector<std::string> lines;
  int activated = 0;
  void LineAdded(int i, const std::string& t) override { lines.insert(lines.begin() + i, t); }
  void LinesCleared() override { lines.clear(); }
  void BringForward() override { ++activated; }
};

}  // namespace

TEST(MessageLog, HoldsLinesPastItsFirstRoom) {
  TMessageLog log;
  Window w;
  log.SetLines(&w);
  while (log.Count() < 152) log.AddMessage(("line " + std::to_string(log.Count())).c_str());
  EXPECT_EQ(log.Text(100), "line 100");
  EXPECT_EQ(log.Text(151), "line 151");
  EXPECT_EQ(w.lines.size(), 152u);
  EXPECT_EQ(w.activated, 152);
  log.ClearList();
  EXPECT_EQ(log.Count(), 0);
  EXPECT_TRUE(w.lines.empty());
  log.ClearList();
  log.AddMessage("again");
  EXPECT_EQ(log.Count(), 1);
}

TEST(MessageLog, ResponsesRun) {
  Book book;
  book.Add(1, "page 1");
  book.Add(1, "page 2");
  book.Add(2, "hod 1");
  TMessageLog log;
  log.AddMessage("no response");
  // The numbers are row, then column: 3, 0 comes back as "at 0,3".
  log.AddMessage("cell", new TPageMessageResponse(book.pages[0].get(), 3, 0));
  log.AddMessage("page", new TJournalMessageResponse(&book, 1, 1));
  log.AddMessage("hod", new TJournalMessageResponse(&book, 2, 0));
  log.AddMessage("odd kind", new TJournalMessageResponse(&book, 5, 0));
  log.AddMessage("no such hod", new TJournalMessageResponse(&book, 2, 7));
  for (int i = -1; i <= 6; ++i) log.Execute(i);  // none selected, each line, past the end
  EXPECT_EQ(book.log, (std::vector<std::string>{"show page 1 at 0,3", "show page 2", "show hod 1",
                                                "hod 1 command 215"}));
}

TEST(MessageLog, ResponseToDeletedItemDoesNothing) {
  Book book;
  book.Add(1, "page 1");
  book.Add(1, "page 2");
  book.Add(2, "hod 1");
  book.Add(2, "hod 2");
  TMessageLog log;
  log.AddMessage("cell of page 1", new TPageMessageResponse(book.pages[0].get(), 1, 1));
  log.AddMessage("page 1", new TJournalMessageResponse(&book, 1, 0));
  log.AddMessage("page 2", new TJournalMessageResponse(&book, 1, 1));
  log.AddMessage("hod 2", new TJournalMessageResponse(&book, 2, 1));

  // The page 1 object dies while two lines still refer to it. The line made for index 0 must not
  // open page 2, which now sits there, and the line made for index 1 must still find it, so a
  // stored position alone cannot decide.
  book.pages.erase(book.pages.begin());  // page 2 moves to index 0
  book.hods.clear();                     // the traverses are rebuilt
  book.Add(2, "new hod 1");
  book.Add(2, "new hod 2");
  for (int i = 0; i < log.Count(); ++i) log.Execute(i);
  EXPECT_EQ(book.log, (std::vector<std::string>{"show page 2"}));
  EXPECT_EQ(log.Count(), 4) << "the lines stay";
}

TEST(MessageLog, RecordIsTheWindowHead) {
  TMessageLog log;
  log.Placement = {13, -4, -3, 200, 100, 1, fsMinimized};
  log.AddMessage("not stored");
  opstream os;
  log.Write(os);
  // Seven two-byte words, type word included; the added message contributes nothing.
  EXPECT_EQ(os.size(), 14u);
  ipstream is(os.data().substr(2));
  TMessageLog back;
  ASSERT_EQ(back.Read(is, 11), 0);
  EXPECT_EQ(back.Count(), 0);
  opstream again;
  back.Write(again);
  EXPECT_EQ(again.data(), os.data());
  // Seven bytes end in the middle of the fourth word after the type, so the read must fail.
  ipstream cut(os.data().substr(2, 7));
  EXPECT_EQ(back.Read(cut, 11), -1);
}
