// The station page and traverse windows in their frames, offscreen: real
// keys through the grid and the main window's accelerators, the scripted user
// at every question, and the items behind the windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "angle.h"
#include "codepage.h"
#include "config.h"
#include "datatable.h"
#include "fieldbook.h"
#include "fieldbookwindows.h"
#include "hod.h"
#include "hodwnd.h"
#include "jurnalwnd.h"
#include "messages.h"
#include "orvresources.h"
#include "owl.h"
#include "page.h"
#include "pagewnd.h"
#include "profile.h"
#include "programwindows.h"
#include "qtfixture.h"
#include "typing.h"
#include "scripted.h"
#include "vellwin.h"

namespace {

using orvtest::Native;
using orvtest::Pump;

constexpr double Pi = 3.14159265358979323846;

struct Host : TFieldBookHost {
  std::vector<std::string> status;
  std::vector<double> zoom;
  std::string LineErrorAbsolute() override { return "0.2"; }
  std::string LineErrorRelative() override { return "2000"; }
  std::string BoundaryCode() override { return "K7"; }
  void SetStatusText(const char* text) override { status.push_back(text); }
  void ZoomPlan(double a, double b, double c, double d) override { zoom = {a, b, c, d}; }
};

// The main window with the program's menu and accelerators, and a work's
// field book whose items open their windows in its MDI client.
struct Work {
  TApplication app{"Orvena"};
  TMDIClient* client = new TMDIClient;
  TDecoratedMDIFrame* frame = new TDecoratedMDIFrame("Orvena", IDM_MAIN, *client);
  struct Open {
    explicit Open(Work& w) {
      w.frame->SetAccelTable(IDM_MAIN);
      w.app.SetMainWindow(w.frame);
      w.frame->Create();
      QWidget* top = Native(w.frame);
      top->activateWindow();
      QApplication::setActiveWindow(top);
      Pump();
    }
  } open{*this};
  TDataTable base;
  TMessageLog log;
  Host host;
  TFieldBook book{nullptr, &base, &log, &host};
  TFieldBookWindows windows{client};

  ~Work() {
    Pump();
    IfWindowsClosable = 1;
    delete frame;
    IfWindowsClosable = 0;
  }

  static TPageWnd* Wnd(TPage* p) { return dynamic_cast<TPageWnd*>(p->Window); }
  static THodWnd* Wnd(THod* h) { return dynamic_cast<THodWnd*>(h->Window); }

  // Keys go where the focus is: the grid of `w`.
  void Focus(TGridItemWindow* w) {
    w->Grid->SetFocus();
    Pump();
  }
  static void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { orvtest::Key(key, mods); }
  static void Type(const char* text) { orvtest::Type(text); }
  // A command chosen where the focus is (a menu item or a button).
  static void Choose(int id) { TWindow::GetFocus()->RouteCommand(id); }
};

std::string Cell(TGridItemWindow* w, int col, int row) {
  const char* t = w->Grid->GetData(col, row);
  return t ? t : "<null>";
}

std::vector<std::string> Lines(const TMessageLog& log) {
  std::vector<std::string> r;
  for (int i = 0; i < log.Count(); ++i) r.push_back(log.Text(i));
  return r;
}

void Observe(TPage* page, const char* name, double direction, double distance) {
  TJournalPagePoint p;
  p.SetName(name);
  p.Direction = direction;
  p.Distance = distance;
  page->Points.push_back(p);
}

}  // namespace

// ---------------------------------------------------------------- station page

TEST(PageWindow, TypedCellsAndRowsFollowThePage) {
  Work w;
  TPage* page = w.book.NewStation("15");
  ASSERT_NE(page, nullptr);
  TPageWnd* wnd = Work::Wnd(page);
  ASSERT_NE(wnd, nullptr);
  // A new page gets one empty observation for the grid's one row.
  ASSERT_EQ(page->Points.size(), 1u);
  EXPECT_EQ(wnd->Grid->GetLineNum(), 1);
  EXPECT_EQ(wnd->GetTypeId(), 3);
  // Its popup joins the main menu while it is active.
  bool merged = false;
  auto menu = w.frame->GetMergedMenu();
  for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) merged |= menu->GetItem(i).Text == "Точка";
  EXPECT_TRUE(merged);

  w.Focus(wnd);
  w.Type("1 2");
  w.Key(Qt::Key_Tab);
  EXPECT_STREQ(page->Points[0].Name, "12");
  EXPECT_EQ(Cell(wnd, 0, 0), "12");

  struct Case {
    const char* typed;
    double stored;
    const char* shown;
  };
  for (Case c : {Case{"30", 30, "30.00"}, Case{"0", NoValue, ""}, Case{"-5", NoValue, ""}}) {
    page->Points[0].Distance = NoValue;
    wnd->Grid->SetData(2, 0, "");
    wnd->Grid->SetCurPos(2, 0);
    w.Type(c.typed);
    w.Key(Qt::Key_Tab);
    EXPECT_EQ(static_cast<double>(page->Points[0].Distance), c.stored) << c.typed;
    EXPECT_EQ(Cell(wnd, 2, 0), c.shown) << c.typed;
  }

  // Ins above the row and Alt+Del of the new one keep rows and observations in step.
  wnd->Grid->SetCurPos(0, 0);
  w.Key(Qt::Key_Insert);
  ASSERT_EQ(page->Points.size(), 2u);
  EXPECT_STREQ(page->Points[0].Name, "");
  EXPECT_STREQ(page->Points[1].Name, "12");
  wnd->Grid->SetCurPos(0, 0);
  w.Key(Qt::Key_Delete, Qt::AltModifier);
  ASSERT_EQ(page->Points.size(), 1u);
  EXPECT_STREQ(page->Points[0].Name, "12");
  EXPECT_EQ(wnd->Grid->GetLineNum(), 1);
}

TEST(PageWindow, BoundaryCodeByCtrlQ) {
  Work w;
  TPage* page = w.book.NewStation("1");
  TPageWnd* wnd = Work::Wnd(page);
  w.Focus(wnd);
  w.Type("15");
  w.Key(Qt::Key_Tab);
  wnd->Grid->SetCurPos(0, 0);
  w.Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(Cell(wnd, 0, 0), "15/K7");
  EXPECT_STREQ(page->Points[0].Name, "15/K7");
  w.Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(Cell(wnd, 0, 0), "15/K7/K7");
  EXPECT_STREQ(page->Points[0].Name, "15/K7/K7");
  // Typed and not yet taken: the code follows the typed text, and Esc
  // afterwards keeps what the page holds.
  w.Key(Qt::Key_Backspace);
  w.Type("9");
  w.Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(Cell(wnd, 0, 0), "15/K7/K9/K7");
  EXPECT_STREQ(page->Points[0].Name, "15/K7/K9/K7");
  w.Key(Qt::Key_Escape);
  EXPECT_EQ(Cell(wnd, 0, 0), "15/K7/K9/K7");
}

TEST(PageWindow, RenameRefusesAnotherPagesNumber) {
  Work w;
  w.book.NewStation("1");
  TPage* page = w.book.NewStation("2");
  TPageWnd* wnd = Work::Wnd(page);
  w.Focus(wnd);
  ScriptedAnswerer user;
  auto type = [&](const char* text) {
    user.Answer(ModalKind::InputDialog, [text](ModalRequest& r) {
      auto* edit = static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4090);
      EXPECT_EQ(r.caption, "Точка стояния");
      EXPECT_EQ(edit->GetText(), "2");
      edit->SetText(text);
      return IDOK;
    });
  };
  type("1");
  user.Answer(ModalKind::MessageBox, IDOK);
  Work::Choose(104);
  ASSERT_EQ(user.Asked().size(), 2u);
  EXPECT_EQ(user.Asked()[1].text, "Такая точка уже существует");
  EXPECT_EQ(user.Asked()[1].caption, "");
  EXPECT_EQ(page->StationName, "2");

  type(" 3 ");
  Work::Choose(104);
  EXPECT_EQ(page->StationName, "3");
  EXPECT_EQ(wnd->Frame()->GetCaption(), "Точка стояния - 3");
  EXPECT_EQ(w.book.StationList[1], "Точка стояния - 3");
  EXPECT_EQ(user.Pending(), 0u);
}

// The close box only closes the page's window; the page stays in the field
// book with the half-typed number stored, and opens again where it was.
TEST(PageWindow, CloseBoxClosesAndTheItemReopensInPlace) {
  Work w;
  TPage* page = w.book.NewStation("7");
  TPageWnd* wnd = Work::Wnd(page);
  wnd->Frame()->MoveWindow(30, 40, 320, 210);
  Pump();
  w.Focus(wnd);
  w.Type("5 5");
  auto* sub = Native<QMdiSubWindow>(wnd->Frame());
  ASSERT_NE(sub, nullptr);
  sub->close();
  Pump();
  EXPECT_EQ(page->Window, nullptr);
  EXPECT_EQ(page->IsOpen, 0);
  ASSERT_EQ(w.book.Pages.size(), 1u);
  EXPECT_STREQ(page->Points[0].Name, "55");
  EXPECT_EQ((std::vector<int>{page->X, page->Y, page->W, page->H}), (std::vector<int>{30, 40, 320, 210}));

  w.book.OpenStation(0);
  TPageWnd* again = Work::Wnd(page);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(page->IsOpen, 1);
  const TWindowAttr& a = again->Frame()->Attr;
  EXPECT_EQ((std::vector<int>{a.X, a.Y, a.W, a.H}), (std::vector<int>{30, 40, 320, 210}));
  EXPECT_EQ(Cell(again, 0, 0), "55");
  // A second double click activates the same window.
  w.book.OpenStation(0);
  EXPECT_EQ(Work::Wnd(page), again);
}

TEST(PageWindow, DeleteAfterYesRenumbersTheFollowingPages) {
  Work w;
  for (const char* s : {"A", "B", "C"}) w.book.NewStation(s);
  TPageWnd* wnd = Work::Wnd(w.book.Pages[0]);
  w.Focus(wnd);
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDNO).Answer(ModalKind::MessageBox, IDYES);
  Work::Choose(124);
  EXPECT_EQ(w.book.Pages.size(), 3u);
  Work::Choose(124);
  Pump();
  ASSERT_EQ(w.book.Pages.size(), 2u);
  EXPECT_EQ(user.Asked()[1].text, "Вы дйествительно хотите удалить это окно");
  EXPECT_EQ(user.Asked()[1].caption, "Точка стояния - A");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(w.book.Pages[i]->Index, i);
  EXPECT_EQ(w.book.StationList, (std::vector<std::string>{"Точка стояния - B", "Точка стояния - C"}));
}

// F9 in the window: an empty target name stops the page with a message that
// leads back to its row; once named, the picket is stored and shown.
TEST(PageWindow, PicketsThroughTheWindow) {
  Work w;
  w.base.AddPoint("S", 100, 200, pkSource);
  w.base.AddPoint("K", 150, 200, pkSource);
  TPage* page = w.book.NewStation("S");
  page->Points.clear();
  Observe(page, "K", 0, NoValue);
  Observe(page, "", Pi / 2, 30);
  page->RefreshWindow();
  TPageWnd* wnd = Work::Wnd(page);
  w.Focus(wnd);
  w.Key(Qt::Key_F9);
  EXPECT_EQ(Lines(w.log), (std::vector<std::string>{"Недопустимое название на точке стояния S"}));
  EXPECT_EQ(w.base.Count, 2);
  page->Hide();
  w.log.Execute(0);
  wnd = Work::Wnd(page);
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(wnd->Grid->GetX(), 0);
  EXPECT_EQ(wnd->Grid->GetY(), 1);

  w.Focus(wnd);
  w.Type("P");
  w.Key(Qt::Key_Tab);
  w.Key(Qt::Key_F9);
  int k = w.base.FindPoint("P");
  ASSERT_GE(k, 0);
  EXPECT_NEAR(w.base.Points[k].X, 100.00, 1e-9);
  EXPECT_NEAR(w.base.Points[k].Y, 230.00, 1e-9);
  EXPECT_EQ(w.base.Points[k].Kind, pkCoordinated);
  EXPECT_EQ(Cell(wnd, 4, 1), "100.00");
  EXPECT_EQ(Cell(wnd, 5, 1), "230.00");

  // F1 opens the window's help topic.
  w.Key(Qt::Key_F1);
  ASSERT_FALSE(HelpCalls().empty());
  EXPECT_EQ(HelpCalls().back().Data, 6005u);
}

// A double click on a line of the field book's lists opens that item's window.
TEST(FieldBookWindow, DoubleClickOpensTheItemsWindow) {
  Work w;
  w.book.NewStation("1");
  w.book.NewStation("2");
  w.book.CmNewHod();
  w.book.Pages[0]->Hide();
  w.book.Pages[1]->Hide();
  w.book.Hods[0]->Hide();
  auto* jurnal = new TJurnalWindow(*w.client, nullptr, w.book);
  jurnal->Frame()->Create();
  jurnal->StationList->SetSelIndex(1);
  jurnal->EvChildNotify(300, LBN_DBLCLK, jurnal->StationList);
  EXPECT_EQ(w.book.Pages[0]->Window, nullptr);
  ASSERT_NE(Work::Wnd(w.book.Pages[1]), nullptr);
  EXPECT_EQ(Work::Wnd(w.book.Pages[1])->Frame()->GetCaption(), "Точка стояния - 2");
  jurnal->HodList->SetSelIndex(0);
  jurnal->EvChildNotify(301, LBN_DBLCLK, jurnal->HodList);
  ASSERT_NE(Work::Wnd(w.book.Hods[0]), nullptr);
  EXPECT_EQ(Work::Wnd(w.book.Hods[0])->Frame()->GetCaption(), "Теодолитный ход - 1");
  delete jurnal;
}

// ---------------------------------------------------------------- traverse

namespace {

// A straight traverse A-B-C-D-E along X with stations B, C and D. The leg
// C-D is read 0.3 m long and the forward reading at D is 0°03′ off, so the
// closure is out of all three tolerances.
void StraightTraverse(Work& w, int kindOfC = pkSource) {
  const double off = 3.0 / 60 * Pi / 180;
  w.base.AddPoint("A", -100, 0, pkSource);
  w.base.AddPoint("B", 0, 0, pkSource);
  w.base.AddPoint("C", 250, 0, kindOfC);
  w.base.AddPoint("D", 500, 0, pkSource);
  w.base.AddPoint("E", 600, 0, pkSource);
  TPage* b = w.book.NewStation("B");
  TPage* c = w.book.NewStation("C");
  TPage* d = w.book.NewStation("D");
  for (TPage* p : {b, c, d}) {
    p->Points.clear();
    p->Hide();
  }
  Observe(b, "A", 0, NoValue);
  Observe(b, "C", Pi, 250);
  Observe(c, "B", 0, NoValue);
  Observe(c, "D", Pi, 250.3);
  Observe(d, "C", 0, NoValue);
  Observe(d, "E", Pi + off, NoValue);
}

}  // namespace

TEST(HodWindow, TypedNumbersLoseTheirSpaces) {
  Work w;
  THod* hod = w.book.CmNewHod();
  THodWnd* wnd = Work::Wnd(hod);
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(hod->Points, (std::vector<std::string>{""}));
  EXPECT_EQ(wnd->Grid->GetLineNum(), 1);
  w.Focus(wnd);
  w.Type("12 3");
  w.Key(Qt::Key_Tab);
  EXPECT_EQ(hod->Points, (std::vector<std::string>{"123"}));
  EXPECT_EQ(Cell(wnd, 0, 0), "123");
}

TEST(HodWindow, FailureGoesToTheStatusBarAndTheCursorToItsCell) {
  Work w;
  StraightTraverse(w, pkCoordinated);
  THod* hod = w.book.CmNewHod();
  hod->Points = {"A", "B", "C", "D", "E"};
  hod->RefreshWindow();
  THodWnd* wnd = Work::Wnd(hod);
  w.Focus(wnd);
  w.host.status.clear();
  ScriptedAnswerer user;  // the characteristics must not open
  w.Key(Qt::Key_F9);
  EXPECT_EQ(hod->Computed, 0);
  EXPECT_EQ(w.host.status, (std::vector<std::string>{"Точка C не является точкой системы ходов"}));
  EXPECT_EQ(wnd->Grid->GetX(), 0);
  EXPECT_EQ(wnd->Grid->GetY(), 2);
  EXPECT_TRUE(user.Asked().empty());
  EXPECT_TRUE(Lines(w.log).empty());
}

// F9 that completes reports the excesses in their order and opens the
// characteristics; "Висячий" ticked with OK stops the tolerance tests, and
// "Отмена" changes nothing.
TEST(HodWindow, ToleranceMessagesAndCharacteristics) {
  Work w;
  StraightTraverse(w);
  THod* hod = w.book.CmNewHod();
  hod->Points = {"A", "B", "C", "D", "E"};
  hod->RefreshWindow();
  w.log.ClearList();
  THodWnd* wnd = Work::Wnd(hod);
  w.Focus(wnd);

  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    EXPECT_EQ(r.resId, 10045);
    EXPECT_EQ(d->ControlAs<TEdit>(4101)->GetText(), "3");
    EXPECT_EQ(d->ControlAs<TEdit>(4103)->GetText(), "0.0144");  // 0°01′44″
    EXPECT_EQ(d->ControlAs<TEdit>(4104)->GetText(), " 500.30");
    EXPECT_EQ(d->ControlAs<TCheckBox>(3101)->GetCheck(), uint(BF_UNCHECKED));
    d->ControlAs<TCheckBox>(3101)->Check();
    return IDOK;
  });
  w.Key(Qt::Key_F9);
  EXPECT_EQ(hod->Computed, 1);
  EXPECT_EQ(Lines(w.log), (std::vector<std::string>{"Абсолютная ошибка в теодолитном ходе № 1 вне допуска",
                                                    "Относительная ошибка в теодолитном ходе № 1 вне допуска",
                                                    "Угловая ошибка в теодолитном ходе № 1 вне допуска"}));
  EXPECT_EQ(hod->Hanging, 1);
  EXPECT_EQ(Cell(wnd, 2, 2), "250.30");

  // A double click on a tolerance line opens the closed traverse with its characteristics.
  w.Key(Qt::Key_F12);
  ASSERT_EQ(hod->Window, nullptr);
  user.Answer(ModalKind::Dialog, IDCANCEL);
  w.log.Execute(0);
  wnd = Work::Wnd(hod);
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(user.Asked().back().resId, 10045);
  w.Focus(wnd);

  w.log.ClearList();
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    EXPECT_EQ(d->ControlAs<TEdit>(4102)->GetText(), "Нет");
    EXPECT_EQ(d->ControlAs<TEdit>(4107)->GetText(), "Нет");
    EXPECT_EQ(d->ControlAs<TCheckBox>(3101)->GetCheck(), uint(BF_CHECKED));
    d->ControlAs<TCheckBox>(3101)->Uncheck();
    return IDCANCEL;
  });
  w.Key(Qt::Key_F9);
  EXPECT_TRUE(Lines(w.log).empty());
  EXPECT_EQ(hod->Hanging, 1);

  user.Answer(ModalKind::Help, IDOK);
  w.Key(Qt::Key_F1);
  EXPECT_EQ(user.Pending(), 0u);
  EXPECT_EQ(HelpCalls().back().Data, 6006u);
}

// F12 closes the traverse's window; it reopens in place, computed again.
// Deleting the first of three renumbers the others and their captions.
TEST(HodWindow, HideReopenAndDelete) {
  Work w;
  THod* first = w.book.CmNewHod();
  w.book.CmNewHod();
  w.book.CmNewHod();
  THodWnd* wnd = Work::Wnd(first);
  wnd->Frame()->MoveWindow(5, 6, 300, 180);
  Pump();
  w.Focus(wnd);
  w.Type("X1");
  w.Key(Qt::Key_F12);
  EXPECT_EQ(first->Window, nullptr);
  EXPECT_EQ(first->Points, (std::vector<std::string>{"X1"}));
  w.host.status.clear();
  w.book.OpenHod(0);
  wnd = Work::Wnd(first);
  ASSERT_NE(wnd, nullptr);
  const TWindowAttr& a = wnd->Frame()->Attr;
  EXPECT_EQ((std::vector<int>{a.X, a.Y, a.W, a.H}), (std::vector<int>{5, 6, 300, 180}));
  EXPECT_EQ(w.host.status, (std::vector<std::string>{"Точка X1 не найдена"}));

  w.Focus(wnd);
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDYES);
  Work::Choose(124);
  Pump();
  EXPECT_EQ(user.Asked()[0].text, "Вы дйествительно хотите удалить это окно ?");
  EXPECT_EQ(user.Asked()[0].caption, "Теодолитный ход - 1");
  ASSERT_EQ(w.book.Hods.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(w.book.Hods[i]->Index, i);
    EXPECT_EQ(Work::Wnd(w.book.Hods[i])->Frame()->GetCaption(), HodLine(i));
  }
  EXPECT_EQ(w.book.HodList, (std::vector<std::string>{HodLine(0), HodLine(1)}));
}

namespace {

// The window object of the layer that `p` points at, if any is alive.
bool IsLiveWindow(const TWindow* p) {
  for (QWidget* q : QApplication::allWidgets())
    if (TWindow::FromNative(q) == p) return true;
  return false;
}

}  // namespace

// The items' own commands, called on the items as the message responses and
// other windows do: every question is owned by the item's window object, and
// the input and characteristics dialogs reach the answerer as live dialogs.
TEST(ItemCommands, QuestionsBelongToTheItemsWindowAndDialogsAreLive) {
  Work w;
  w.book.Owner = static_cast<TWindow*>(w.frame);
  TPage* first = w.book.NewStation("1");
  TPage* page = w.book.NewStation("2");
  const TWindow* pageWnd = Work::Wnd(page);
  ScriptedAnswerer user;
  auto type = [&](const char* expected, const char* text, const TWindow* owner) {
    user.Answer(ModalKind::InputDialog, [=](ModalRequest& r) {
      auto* d = static_cast<TDialog*>(r.object);
      EXPECT_TRUE(IsLiveWindow(d));
      if (!IsLiveWindow(d)) return IDCANCEL;
      EXPECT_EQ(r.owner, owner);
      auto* edit = d->ControlAs<TEdit>(4090);
      EXPECT_EQ(edit->GetText(), expected);
      edit->SetText(text);
      return IDOK;
    });
  };

  type("2", "1", pageWnd);
  user.Answer(ModalKind::MessageBox, IDOK);
  EXPECT_EQ(page->CmRename(), 0);
  ASSERT_EQ(user.Asked().size(), 2u);
  EXPECT_EQ(user.Asked()[1].text, "Такая точка уже существует");
  EXPECT_EQ(user.Asked()[1].owner, pageWnd);
  type("2", "2 0", pageWnd);
  EXPECT_EQ(page->CmRename(), 1);
  EXPECT_EQ(page->StationName, "20");

  // "Новая точка..." of the field book asks in its own window.
  type("", "3", w.frame);
  w.book.CmNewStation();
  ASSERT_EQ(w.book.Pages.size(), 3u);
  EXPECT_EQ(w.book.Pages[2]->StationName, "3");

  user.Answer(ModalKind::MessageBox, IDNO);
  EXPECT_EQ(first->CmDelete(), 0);
  EXPECT_EQ(user.Asked().back().owner, static_cast<const TWindow*>(Work::Wnd(first)));
  // A page without its window asks in the field book's.
  page->Hide();
  user.Answer(ModalKind::MessageBox, IDNO);
  EXPECT_EQ(page->CmDelete(), 0);
  EXPECT_EQ(user.Asked().back().owner, w.frame);

  StraightTraverse(w);
  THod* hod = w.book.CmNewHod();
  hod->Points = {"A", "B", "C", "D", "E"};
  hod->RefreshWindow();
  const TWindow* hodWnd = Work::Wnd(hod);
  ASSERT_EQ(hod->Computed, 1);
  user.Answer(ModalKind::MessageBox, IDNO);
  EXPECT_EQ(hod->CmDelete(), 0);
  EXPECT_EQ(user.Asked().back().owner, hodWnd);

  for (int answer : {IDCANCEL, IDOK}) {
    user.Answer(ModalKind::Dialog, [=](ModalRequest& r) -> int {
      auto* d = static_cast<TDialog*>(r.object);
      EXPECT_TRUE(IsLiveWindow(d));
      if (!IsLiveWindow(d)) return IDCANCEL;
      EXPECT_EQ(r.resId, 10045);
      EXPECT_EQ(r.owner, hodWnd);
      EXPECT_EQ(d->ControlAs<TEdit>(4101)->GetText(), "3");
      d->ControlAs<TCheckBox>(3101)->Check();
      return answer;
    });
    EXPECT_EQ(hod->CmInfo(), answer);
    EXPECT_EQ(hod->Hanging, answer == IDOK ? 1 : 0);
  }
  EXPECT_EQ(user.Pending(), 0u);
}

// ---------------------------------------------------------------- texts that fit

// At the program's default window font, a station page the system placed is
// wide enough for its titles and for the widest text of every angle format.
TEST(PageWindow, EveryFormatsWidestTextFitsItsColumn) {
  char dir[] = "/tmp/orvfitXXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  SetProfileDirectory(std::string(dir) + "/");  // no INI: the built-in fonts
  TJurnalConfiguration cfg;
  cfg.LoadFromIni();
  TOvMDIChild::DesktopFont = [&cfg] { return cfg.DesktopFont.get(); };
  const int savedMode = TAngle::Mode;
  {
    Work w;
    TPage* page = w.book.NewStation("15");
    TPageWnd* wnd = Work::Wnd(page);
    ASSERT_NE(wnd, nullptr);
    Pump();
    TVellWindow* body = wnd->Grid->Body();
    ASSERT_NE(body->GetWindowFont(), nullptr);
    TMemoryDC dc;
    dc.SelectObject(*body->GetWindowFont());
    auto textWidth = [&](const std::string& t) { return dc.GetTextExtent(t.c_str()).cx; };
    // Text areas: a cell's from 3 pixels inside its column, a title's from
    // 2, both to a pixel before the next column.
    auto cellWidth = [&](int col) { return body->ColLeft(col + 1) - body->ColLeft(col) - 4; };
    auto titleWidth = [&](int col) { return body->ColLeft(col + 1) - body->ColLeft(col) - 3; };

    const char* titles[] = {"Номер точки", "Направление", "Расстояние", "Дир. угол", "X", "Y"};
    for (int c = 0; c < 6; ++c) EXPECT_LE(textWidth(titles[c]), titleWidth(c)) << titles[c];

    for (int mode = 1; mode <= 5; ++mode) {
      TAngle::Mode = mode;
      std::string widest;
      int most = 0;
      // Every whole degree, and just below the next one: each form's longest.
      for (int d = 0; d < 360; ++d)
        for (double a : {d * Pi / 180, (d + 1 - 1e-4) * Pi / 180, (d + 59.0 / 60 + 59.0 / 3600) * Pi / 180}) {
          std::string t = TAngle(a).AsString();
          if (textWidth(t) > most) most = textWidth(t), widest = t;
        }
      EXPECT_LE(most, cellWidth(1)) << "format " << mode << " [" << widest << "]";
      EXPECT_LE(most, cellWidth(3)) << "format " << mode << " [" << widest << "]";
    }
    EXPECT_LE(textWidth(TLinear(9999.99).AsString()), cellWidth(2));
    EXPECT_LE(textWidth(TLinear(9999999.99).AsString()), cellWidth(4));
  }
  TAngle::Mode = savedMode;
  TOvMDIChild::DesktopFont = nullptr;
  std::filesystem::remove_all(dir);
}
