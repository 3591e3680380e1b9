// The base of points and message windows in their frames, offscreen.
#include <gtest/gtest.h>

#include <cstring>

#include "datatablewnd.h"
#include "jurnalwnd.h"
#include "page.h"
#include "messagewnd.h"
#include "owl.h"
#include "pstream.h"
#include "resource.h"
#include "qtfixture.h"
#include "scripted.h"

namespace {

// Gives each test an application with a created main frame. Tests declare it first, so it is
// destroyed last, after the windows and data placed on it.
struct Desk {
  TApplication app{"Orvena"};
  TMDIClient* client = new TMDIClient;
  TDecoratedMDIFrame* frame = new TDecoratedMDIFrame("Orvena", 0, *client);
  Desk() {
    app.SetMainWindow(frame);
    frame->Create();
  }
  ~Desk() {
    // The flag is shared by all tests: it is raised just for deleting the frame and put back to 0,
    // so the next test does not inherit it.
    IfWindowsClosable = 1;
    delete frame;
    IfWindowsClosable = 0;
  }
};

std::vector<std::string> LinesOf(TListBox* list) {
  std::vector<std::string> r;
  for (int i = 0; i < list->GetCount(); ++i) r.push_back(list->GetString(i));
  return r;
}

// Overrides ShowTarget alone. The page responses below name a cell, so the count also depends on
// the inherited ShowTargetCell ending up in ShowTarget.
struct Target : TMessageTarget {
  int shown = 0;
  void ShowTarget() override { ++shown; }
};

}  // namespace

TEST(BaseWindow, LinesFollowTheBase) {
  Desk desk;
  TDataTable base;
  base.AddPoint("5", 1, 1, pkSource);
  // The base already holds a point when the window is built, so the list has to be filled at
  // construction as well as follow later changes.
  auto* w = new TDataTableWindow(*desk.client, nullptr, base);
  w->Frame()->Create();
  base.AddPoint("1", 2, 2, pkUser);
  base.AddPoint("5", 3, 3, pkControl);
  base.AddPoint("7", 4, 4, pkUser);
  base.DeletePoint("1");
  // After these calls two points remain, "5" and "7": adding "5" again makes no second line, and
  // "1" is deleted. The assert stops the test before lines are compared by index on lists of
  // different length.
  ASSERT_EQ(w->List->GetCount(), base.Count);
  for (int i = 0; i < base.Count; ++i) EXPECT_EQ(w->List->GetString(i), base.LineText(i)) << i;

  // "Удалить точку..." offers the selected number.
  ScriptedAnswerer user;
  user.Answer(ModalKind::InputDialog, [](ModalRequest& r) {
    auto* edit = static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4090);
    EXPECT_EQ(r.caption, "База");
    EXPECT_EQ(edit->GetText(), "7");
    // The blanks around the number must be ignored, or no point would match and the count would
    // stay at 2.
    edit->SetText(" 7 ");
    return IDOK;
  });
  w->List->SetSelIndex(1);
  w->RouteCommand(112);
  EXPECT_EQ(LinesOf(w->List), std::vector<std::string>{base.LineText(0)});
  EXPECT_EQ(base.Count, 1);

  // The window refers to base, which is destroyed before desk, so it has to go while base still
  // exists.
  delete w;
}

TEST(BaseWindow, AddPointThroughItsDialog) {
  Desk desk;
  TDataTable base;
  TDataTableWindow w(*desk.client, nullptr, base);
  w.Frame()->Create();
  // Without its template the command is not offered (no other test registers it).
  TCommandEnabler before(113);
  w.RouteCommandEnable(before);
  EXPECT_FALSE(before.IsEnabled());
  // Registration outlasts the test, so the check for the disabled command has to come before it.
  RegisterDialog({10048, "Ввод координат пункта", 0, 0, 150, 80, {
      {TCtlKind::Edit, 4101, "", 5, 10, 60, 12},
      {TCtlKind::Edit, 4102, "", 5, 30, 60, 12},
      {TCtlKind::Edit, 4103, "", 5, 50, 60, 12},
      {TCtlKind::DefButton, IDOK, "OK", 90, 10, 50, 14},
      {TCtlKind::Button, IDCANCEL, "Отмена", 90, 30, 50, 14}}});
  TCommandEnabler add(113);
  w.RouteCommandEnable(add);
  EXPECT_TRUE(add.IsEnabled());
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    EXPECT_EQ(d->ControlAs<TEdit>(4101)->GetText(), "");
    // The blank inside the name is dropped, giving "12", and 6000.004 in the next field is stored
    // as exactly 6000.
    d->ControlAs<TEdit>(4101)->SetText("1 2");
    d->ControlAs<TEdit>(4102)->SetText("6000.004");
    d->ControlAs<TEdit>(4103)->SetText("7000");
    return IDOK;
  });
  w.RouteCommand(113);
  ASSERT_EQ(base.Count, 1);
  EXPECT_STREQ(base.Points[0].Name, "12");
  EXPECT_EQ(base.Points[0].X, 6000);
  EXPECT_EQ(LinesOf(w.List), std::vector<std::string>{base.LineText(0)});
}

TEST(BaseWindow, RecordKeepsPlacementAndPoints) {
  Desk desk;
  TDataTable base;
  base.AddPoint("1", 10, 20, pkSource);
  base.AddPoint("2", 30, 40, pkUser);
  std::string first;
  {
    TDataTableWindow w(*desk.client, nullptr, base);
    w.Frame()->Create();
    w.Frame()->MoveWindow(-30, -10, 300, 200);
    // Minimised after the move, so the record has to carry both the position and the iconic state
    // through reading and writing again.
    w.Frame()->Minimize();
    opstream os;
    w.Write(os);
    first = os.data();
  }
  ASSERT_EQ(first.substr(0, 2), std::string("\x0a\x00", 2));
  TDataTable back;
  TDataTableWindow w(*desk.client, nullptr, back);
  w.Frame()->Create();
  // The type word is skipped because Read expects its caller to have consumed it.
  ipstream is(first.substr(2));
  ASSERT_EQ(w.Read(is, 11), 0);
  EXPECT_TRUE(w.Frame()->IsIconic());
  EXPECT_EQ(w.List->GetCount(), 2);
  EXPECT_EQ(w.List->GetString(0).find('\t'), 15u) << "loaded lines pad to 15";
  opstream again;
  w.Write(again);
  EXPECT_EQ(again.data(), first);

  // Only 20 bytes follow the type word, so the record breaks off early and Read has to report -1.
  ipstream damaged(first.substr(2, 20));
  EXPECT_EQ(w.Read(damaged, 11), -1);
}

TEST(BaseWindow, CloseBoxMinimises) {
  Desk desk;
  TDataTable base;
  TDataTableWindow w(*desk.client, nullptr, base);
  w.Frame()->Create();
  w.Frame()->SendMessage(WM_CLOSE);
  // Had the close message destroyed the frame, the next two lines would go through a null pointer;
  // the assert ends the test first.
  ASSERT_TRUE(w.Frame());
  EXPECT_TRUE(w.Frame()->IsWindow());
  EXPECT_TRUE(w.Frame()->IsIconic());
}

TEST(MessageWindow, LinesAndDoubleClicks) {
  Desk desk;
  TMessageLog log;
  TMessageWindow w(*desk.client, nullptr, log);
  w.Frame()->Create();
  // Minimised beforehand so that the check after the two messages sees a real change.
  w.Frame()->Minimize();
  Target page;
  w.AddMessage("без ответа");
  w.AddMessage("страница", new TPageMessageResponse(&page, 3, 0));
  EXPECT_FALSE(w.Frame()->IsIconic()) << "a new line restores the log";
  EXPECT_EQ(LinesOf(w.List), (std::vector<std::string>{"без ответа", "страница"}));
  EXPECT_EQ(w.List->GetSelIndex(), 1);

  w.EvChildNotify(100, LBN_DBLCLK, w.List);
  EXPECT_EQ(page.shown, 1);
  w.List->SetSelIndex(0);
  w.EvChildNotify(100, LBN_DBLCLK, w.List);
  w.List->SetSelIndex(-1);
  w.EvChildNotify(100, LBN_DBLCLK, w.List);
  EXPECT_EQ(page.shown, 1);

  // The command has to empty both the list box and the log behind it; otherwise their indexes
  // would no longer match.
  w.RouteCommand(105);
  EXPECT_EQ(w.List->GetCount(), 0);
  EXPECT_EQ(log.Count(), 0);
}

// A log of many lines, as a long import leaves it: the last line is selected
// and in view, and every line keeps its own response.
TEST(MessageWindow, ManyLinesEndOnTheLastAndKeepTheirResponses) {
  Desk desk;
  TMessageLog log;
  TMessageWindow w(*desk.client, nullptr, log);
  w.Frame()->Create();
  // Declared after the log, these targets are destroyed before it, while its lines still hold
  // responses naming them. The log is not cleared here, so its cleanup must not touch the targets.
  Target first, last;
  const int lines = 20000;
  w.AddMessage("первая", new TPageMessageResponse(&first, 0, 0));
  // Runs from 1 to 19998; with the first and last lines that makes 20000.
  for (int i = 1; i < lines - 1; ++i) w.AddMessage(("Предупреждение " + std::to_string(i)).c_str());
  w.AddMessage("последняя", new TPageMessageResponse(&last, 0, 0));
  ASSERT_EQ(w.List->GetCount(), lines);
  EXPECT_EQ(w.List->GetString(lines - 1), "последняя");
  EXPECT_EQ(w.List->GetSelIndex(), lines - 1);
  const int top = w.List->GetTopIndex();
  // Allows for a list box showing up to about 200 lines, so the check does not depend on font or
  // window height.
  EXPECT_GT(top, lines - 200) << "the last line is scrolled into view";
  EXPECT_LE(top, lines - 1);

  w.EvChildNotify(100, LBN_DBLCLK, w.List);
  EXPECT_EQ(last.shown, 1);
  w.List->SetSelIndex(0);
  w.EvChildNotify(100, LBN_DBLCLK, w.List);
  EXPECT_EQ(first.shown, 1);
  w.List->SetSelIndex(lines / 2);
  w.EvChildNotify(100, LBN_DBLCLK, w.List);
  EXPECT_EQ(first.shown + last.shown, 2) << "a line without a response does nothing";
}

TEST(JurnalWindow, ListsLayoutAndDoubleClicks) {
  Desk desk;
  TDataTable base;
  TMessageLog log;
  TFieldBook book(nullptr, &base, &log);
  // One station exists before the window and two come after it, so the lists must both start
  // filled and follow the book.
  book.NewStation("1");
  TJurnalWindow w(*desk.client, nullptr, book);
  w.Frame()->Create();
  book.NewStation("2");
  book.NewStation("3");
  book.CmNewHod();
  EXPECT_EQ(LinesOf(w.StationList), book.StationList);
  EXPECT_EQ(LinesOf(w.HodList), book.HodList);
  ASSERT_EQ(w.StationList->GetCount(), 3);

  // Height 401 splits into two lists of 200 with one row left between them: the upper ends at 199,
  // the lower starts at 200. Both keep the full width of 500, shifted left by one.
  static_cast<TWindow&>(w).EvSize(0, TSize(500, 401));  // WM_SIZE
  EXPECT_EQ(w.StationList->GetWindowRect(), TRect(-1, -1, 499, 199));
  EXPECT_EQ(w.HodList->GetWindowRect(), TRect(-1, 200, 499, 400));

  // Without this the pages would already be open, and the checks on IsOpen would prove nothing
  // about the double click.
  for (TPage* p : book.Pages) p->Hide();  // a new station opens its page
  w.EvChildNotify(300, LBN_DBLCLK, w.StationList);  // no line selected
  for (TPage* p : book.Pages) EXPECT_EQ(p->IsOpen, 0);
  w.StationList->SetSelIndex(2);
  w.EvChildNotify(300, LBN_DBLCLK, w.StationList);
  EXPECT_EQ(book.Pages[2]->IsOpen, 1);
  EXPECT_EQ(book.Pages[1]->IsOpen, 0);
}

TEST(JurnalWindow, RecordKeepsPlacement) {
  Desk desk;
  TDataTable base;
  TMessageLog log;
  TFieldBook book(nullptr, &base, &log);
  book.NewStation("1");
  std::string first;
  {
    TJurnalWindow w(*desk.client, nullptr, book);
    w.Frame()->Create();
    // The -40 does not reach the record: the frame is pulled back to 0, and the same 0 is expected
    // after reading.
    w.Frame()->MoveWindow(-40, -2, 320, 240);
    opstream os;
    ASSERT_EQ(w.Write(os), 0);
    first = os.data();
  }
  // This book starts without stations, so the single line found later can only have come from the
  // record.
  TFieldBook back(nullptr, &base, &log);
  TJurnalWindow w(*desk.client, nullptr, back);
  w.Frame()->Create();
  ipstream is(first.substr(2));
  ASSERT_EQ(w.Read(is, 11), 0);
  // The frame was pulled inside the client area: its record says where it stood.
  EXPECT_EQ(w.Head().X, 0);
  EXPECT_EQ(w.Frame()->GetWindowRect().left, 0);
  EXPECT_EQ(w.StationList->GetCount(), 1);
  opstream again;
  w.Write(again);
  EXPECT_EQ(again.data(), first);
}
