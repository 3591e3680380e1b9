// The program's commands reaching the work: F9 and Ctrl+F9, the show
// commands, the item windows of the field book and the preliminary
// coordinates and the drawing parameters, on the sample opened as the
// program opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "codepage.h"
#include "commandoutput.h"
#include "config.h"
#include "contouritems.h"
#include "fieldbookwindows.h"
#include "gdi.h"
#include "griditemwnd.h"
#include "landobject.h"
#include "landobjects.h"
#include "objectwnd.h"
#include "hod.h"
#include "ovapp.h"
#include "ovclient.h"
#include "page.h"
#include "pagewnd.h"
#include "qtfixture.h"
#include "typing.h"
#include "scripted.h"
#include "shelltest.h"
#include "workkit.h"

namespace {

using orvtest::Native;
using orvtest::Pump;

// The program with a copy of the sample on its command line.
class Program : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    TOvMDIClient::Clock = [this] { return tick_++; };
    TOvMDIClient::Nap = [] {};
    sample_ = Path("sample.jrn");
    std::filesystem::copy_file(ORVENA_SAMPLE, sample_);
    args_ = {exe_, sample_.data(), nullptr};
    app = std::make_unique<TOvApp>(2, args_.data());
    app->InitMainWindow();
    app->InitInstance();
    ASSERT_TRUE(app->Client->IsWorkOpen());
    kit = dynamic_cast<TOvWorkKit*>(app->Client->Kit());
    ASSERT_NE(kit, nullptr);
    work = kit->Work();
    ASSERT_NE(work, nullptr);
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && TWindow::FromNative(top) == app->Frame) {
        top->activateWindow();
        QApplication::setActiveWindow(top);
      }
    Pump();
  }
  void TearDown() override {
    if (app) {
      if (app->Client->IsWorkOpen()) user.Answer(ModalKind::MessageBox, IDNO);
      EXPECT_TRUE(app->Client->CanClose());
      app.reset();
    }
    Pump();
    TOvMDIClient::Clock = [] { return long(std::time(nullptr)); };
    ShellTest::TearDown();
  }
  bool Enabled(int id) {
    TCommandEnabler ce(id);
    app->Client->RouteCommandEnable(ce);
    return ce.IsEnabled();
  }
  // A key pressed where the focus is.
  static void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { orvtest::Key(key, mods); }
  // The focus in a content window of the work.
  static void FocusIn(TWindow& w) {
    w.SetFocus();
    Pump();
  }
  TMDIChild* Active() { return app->Client->GetActiveMDIChild(); }
  // The keys go to a window inside this frame.
  static bool HasKeys(const TMDIChild* frame) {
    for (TWindow* w = TWindow::GetFocus(); w; w = w->GetParent())
      if (w == frame) return true;
    return false;
  }
  // The run asked nothing, adjusted the network and ended with the message
  // window active and the main window usable.
  void ExpectAdjustedWithMessagesInFront(size_t asked) {
    for (size_t i = asked; i < user.Asked().size(); ++i) ADD_FAILURE() << Cp1251ToUtf8(user.Asked()[i].text);
    bool adjusted = false;
    for (int i = 0; i < work->Log.Count(); ++i) adjusted = adjusted || work->Log.Text(i).rfind("Сеть не содержит искажений", 0) == 0;
    EXPECT_TRUE(adjusted);
    TMDIChild* messages = work->MessageWindow->Frame();
    EXPECT_EQ(Active(), messages);
    EXPECT_FALSE(messages->IsIconic());
    EXPECT_TRUE(app->Frame->IsWindowEnabled());
  }
  int ControlPoints() const {
    int n = 0;
    for (int i = 0; i < work->Base.Count; ++i) n += work->Base.Points[i].Kind == pkControl;
    return n;
  }

  ScriptedAnswerer user;
  std::unique_ptr<TOvApp> app;
  TOvWorkKit* kit = nullptr;
  TWork* work = nullptr;

 private:
  long tick_ = 1000;
  char exe_[7] = "orvena";
  std::string sample_;
  std::vector<char*> args_;
};

}  // namespace


TEST_F(Program, F9InTheFieldBookAdjustsTheNetwork) {
  work->JurnalWindow->Frame()->Activate();
  FocusIn(*work->JurnalWindow->StationList);
  size_t asked = user.Asked().size();
  Key(Qt::Key_F9);
  ExpectAdjustedWithMessagesInFront(asked);
}

TEST_F(Program, CtrlF9FromTheBaseOfPointsAdjustsTheNetwork) {
  app->Client->RouteCommand(164);
  ASSERT_EQ(Active(), work->BaseWindow->Frame());
  FocusIn(*work->BaseWindow->List);
  work->Log.AddMessage("старое");
  size_t asked = user.Asked().size();
  Key(Qt::Key_F9, Qt::ControlModifier);
  ExpectAdjustedWithMessagesInFront(asked);
  EXPECT_NE(work->Log.Text(0), "старое");
}

TEST_F(Program, ShowCommandsBringTheirWindowForwardWhileAWorkIsOpen) {
  const struct {
    int command;
    TCWindow* window;
  } shows[] = {{164, work->BaseWindow.get()}, {168, work->MessageWindow.get()}, {169, work->JurnalWindow.get()}};
  app->Client->RouteCommand(157);
  ASSERT_TRUE(work->BaseWindow->Frame()->IsIconic());
  for (const auto& show : shows) {
    SCOPED_TRACE(show.command);
    EXPECT_TRUE(Enabled(show.command));
    app->Client->RouteCommand(show.command);
    EXPECT_EQ(Active(), show.window->Frame());
    EXPECT_FALSE(show.window->Frame()->IsIconic());
  }
  EXPECT_TRUE(Enabled(128));
  EXPECT_TRUE(Enabled(181));
  // The land users and a new land object need the work.
  EXPECT_TRUE(Enabled(141));
  EXPECT_TRUE(Enabled(222));
  // The recoding of the open work; the batch needs no work.
  EXPECT_TRUE(Enabled(226));
  EXPECT_TRUE(Enabled(234));
  const int exchange[] = {236, 198, 197, 219, 232, 237, 238, 239, 194, 193, 218};
  for (int command : exchange) EXPECT_TRUE(Enabled(command)) << command;

  user.Answer(ModalKind::MessageBox, IDNO);
  app->Client->RouteCommand(24339);
  ASSERT_FALSE(app->Client->IsWorkOpen());
  for (int command : {164, 168, 169, 128, 157, 181, 141, 222, 226}) EXPECT_FALSE(Enabled(command)) << command;
  for (int command : exchange) EXPECT_FALSE(Enabled(command)) << command;
  EXPECT_TRUE(Enabled(234));
  app->Client->RouteCommand(128);
  app->Client->RouteCommand(169);
}

TEST_F(Program, DrawingParametersRepaintThePlanAfterEitherButton) {
  app->Client->RouteCommand(166);
  Pump();
  TPaintWindow& plan = *work->PlanWindow;
  ASSERT_FALSE(plan.Frame()->IsIconic());
  // The share of the plan's pixels in `color`, on a grid of samples.
  auto share = [&plan](COLORREF color) {
    TRect c = plan.GetClientRect();
    TClientDC dc(plan);
    int hits = 0;
    for (int i = 0; i < 10; ++i)
      for (int j = 0; j < 10; ++j) hits += COLORREF(dc.GetPixel(c.Width() * i / 10, c.Height() * j / 10)) == color;
    return hits / 100.0;
  };
  // Each run switches the grid off and chooses a new ground colour.
  auto run = [this](int button, COLORREF ground) {
    user.Answer(ModalKind::Dialog, [this, button, ground](ModalRequest& r) {
      auto* d = static_cast<TDialog*>(r.object);
      EXPECT_EQ(r.resId, 10016);
      d->ControlAs<TCheckBox>(3108)->Uncheck();
      user.Answer(ModalKind::Color, [ground](ModalRequest& cr) {
        static_cast<TChooseColorData*>(cr.object)->Color = TColor(ground);
        return IDOK;
      });
      d->PressButton(5009);
      return button;
    });
    app->Client->RouteCommand(149);
    Pump();
  };
  EXPECT_TRUE(Enabled(149));
  run(IDCANCEL, RGB(200, 0, 0));
  EXPECT_EQ(JurnalConfig->ShowFlags[7], 1);
  EXPECT_GT(share(RGB(200, 0, 0)), 0.8);
  run(IDOK, RGB(0, 0, 90));
  EXPECT_EQ(JurnalConfig->ShowFlags[7], 0);
  EXPECT_GT(share(RGB(0, 0, 90)), 0.8);

  // Without a work the dialog still edits the settings.
  user.Answer(ModalKind::MessageBox, IDNO);
  app->Client->RouteCommand(24339);
  ASSERT_FALSE(app->Client->IsWorkOpen());
  EXPECT_TRUE(Enabled(149));
  run(IDCANCEL, RGB(0, 70, 0));
  EXPECT_EQ(COLORREF(*JurnalConfig->GroundColor), RGB(0, 70, 0));
}

TEST_F(Program, DoubleClickOnAStationOpensItsPageUntilTheStandardLayout) {
  TJurnalWindow& jurnal = *work->JurnalWindow;
  ASSERT_GE(work->Book.Pages.size(), 2u);
  TPage* page = work->Book.Pages[1];
  ASSERT_EQ(page->Window, nullptr);
  jurnal.StationList->SetSelIndex(1);
  jurnal.EvChildNotify(300, LBN_DBLCLK, jurnal.StationList);
  auto* window = dynamic_cast<TPageWnd*>(page->Window);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Frame()->GetMDIClient(), app->Client);
  EXPECT_EQ(Active(), window->Frame());

  app->Client->RouteCommand(157);
  Pump();
  EXPECT_EQ(page->Window, nullptr);
  EXPECT_FALSE(jurnal.Frame()->IsIconic());

  // A window open when the program ends goes with it.
  jurnal.EvChildNotify(300, LBN_DBLCLK, jurnal.StationList);
  EXPECT_NE(page->Window, nullptr);
}

TEST_F(Program, FieldBookCommandsReachTheProgramsHost) {
  // 214: the preliminary coordinates from scratch.
  work->Base.DeleteCalculated();
  ASSERT_EQ(ControlPoints(), 0);
  work->JurnalWindow->RouteCommand(214);
  EXPECT_EQ(ControlPoints(), 4);
  ASSERT_GT(work->Log.Count(), 0);
  EXPECT_EQ(work->Log.Text(work->Log.Count() - 1), "Операция завершена.");

  // 116: a new station, its number typed in the input dialog.
  size_t pages = work->Book.Pages.size();
  user.Answer(ModalKind::InputDialog, [](ModalRequest& r) {
    EXPECT_EQ(r.caption, "Точка стояния");
    static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4090)->SetText("Н 99");
    return IDOK;
  });
  work->JurnalWindow->RouteCommand(116);
  ASSERT_EQ(work->Book.Pages.size(), pages + 1);
  EXPECT_EQ(work->Book.Pages.back()->StationName, "Н99");
}

TEST_F(Program, CalculationDialogsLookUpTheOpenWorkAndOpenWithoutOne) {
  const std::string known = work->Base.Points[0].Name;
  // "Пересечение направлений": "Найти", then "Перенести" of the result row.
  auto findAndMove = [&](bool withWork) {
    user.Answer(ModalKind::Dialog, [&, withWork](ModalRequest& r) {
      auto* d = static_cast<TDialog*>(r.object);
      d->ControlAs<TEdit>(4101)->SetText(known.c_str());
      d->ControlAs<TEdit>(4102)->SetText("как было");
      d->PressButton(5001);
      EXPECT_EQ(d->ControlAs<TEdit>(4102)->GetText() != "как было", withWork);
      d->ControlAs<TEdit>(4113)->SetText("РУЧНАЯ");
      d->ControlAs<TEdit>(4114)->SetText("1");
      d->ControlAs<TEdit>(4115)->SetText("2");
      d->PressButton(5003);
      return IDCANCEL;
    });
  };
  for (int command : {127, 126, 185, 184, 189, 191, 190}) EXPECT_TRUE(Enabled(command)) << command;
  findAndMove(true);
  app->Client->RouteCommand(189);
  int found = work->Base.FindPoint("РУЧНАЯ");
  ASSERT_GE(found, 0);
  EXPECT_EQ(work->Base.Points[found].Kind, pkUser);

  user.Answer(ModalKind::MessageBox, IDNO);
  app->Client->RouteCommand(24339);
  ASSERT_FALSE(app->Client->IsWorkOpen());
  for (int command : {127, 126, 185, 184, 189, 191, 190}) EXPECT_TRUE(Enabled(command)) << command;
  findAndMove(false);
  app->Client->RouteCommand(189);
}

TEST_F(Program, F5InThePlanAsksForThePrintChoice) {
  app->Client->CmShowWindow(TWorkWindowKind::Plan);
  ASSERT_EQ(Active(), work->PlanWindow->Frame());
  FocusIn(*work->PlanWindow);
  TCommandEnabler print(119);
  work->PlanWindow->RouteCommandEnable(print);
  EXPECT_TRUE(print.IsEnabled());
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    EXPECT_EQ(r.resId, 10026);
    return int(IDCANCEL);
  });
  Key(Qt::Key_F5);
  EXPECT_EQ(user.Pending(), 0u);
  EXPECT_FALSE(app->Client->Printing.InJob());
}

// ---- the menus of the main window, as the user opens and leaves them

class Menus : public Program {
 protected:
  QMenuBar* Bar() { return Native<QMainWindow>(app->Frame)->menuBar(); }
  // Opens the popup at `index` of the menu bar with a click on its title.
  QMenu* Open(int index = 0) {
    QMenuBar* bar = Bar();
    QAction* title = bar->actions().at(index);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    Pump();
    QMenu* menu = title->menu();
    return menu && menu->isVisible() ? menu : nullptr;
  }
  static QString U(const char* cp1251) { return QString::fromStdString(Cp1251ToUtf8(cp1251)); }
  // The item whose text, without its mnemonic mark, starts with `text`.
  static QAction* Item(QMenu* menu, const char* text) {
    for (QAction* a : menu->actions())
      if (!a->text().isEmpty() && QString(a->text()).remove('&').startsWith(U(text))) return a;
    return nullptr;
  }
  // Whether the command seen under a name starting with `text` is enabled.
  static bool On(const std::map<std::string, bool>& seen, const char* text) {
    for (const auto& [name, enabled] : seen)
      if (QString::fromStdString(name).remove('&').startsWith(U(text))) return enabled;
    ADD_FAILURE() << "no " << Cp1251ToUtf8(text);
    return false;
  }
  // What the user sees of the commands: the items of "Файл" (opened, then
  // closed by a click beside it) and the command buttons of the control bar.
  std::map<std::string, bool> Commands() {
    std::map<std::string, bool> seen;
    QMenu* file = Open();
    if (!file) return seen;
    for (QAction* a : file->actions())
      if (!a->isSeparator() && !a->menu()) seen[a->text().toStdString()] = a->isEnabled();
    QTest::mouseClick(file, Qt::LeftButton, {}, QPoint(-30, -30));
    Pump();
    app->Frame->UpdateCommandStates();
    for (auto& g : app->ControlBar->Gadgets())
      if (auto* b = dynamic_cast<TButtonGadget*>(g.get()); b && b->GetType() == TButtonGadget::Command)
        seen[std::to_string(b->GetId())] = b->IsEnabled();
    return seen;
  }
  // Every way of leaving "Файл" or its submenu "Экспорт"; each leaves no popup open.
  struct Way {
    const char* what;
    std::function<void(QMenu* file)> leave;
  };
  static std::vector<Way> Ways() {
    auto esc = [](QWidget* w) {
      QTest::keyClick(w, Qt::Key_Escape);
      Pump();
    };
    return {
        {"Esc", [esc](QMenu* file) { esc(file); }},
        {"Esc, then Esc in the menu bar",
         [esc](QMenu* file) {
           esc(file);
           esc(QApplication::focusWidget());
         }},
        {"Alt",
         [](QMenu* file) {
           QTest::keyClick(file, Qt::Key_Alt);
           Pump();
           if (file->isVisible()) QTest::keyClick(file, Qt::Key_Escape);
           Pump();
         }},
        {"a click elsewhere",
         [](QMenu* file) {
           QTest::mouseClick(file, Qt::LeftButton, {}, QPoint(-30, -30));
           Pump();
         }},
        {"Esc twice from a submenu",
         [esc](QMenu* file) {
           QAction* exports = Item(file, "Экспорт");
           ASSERT_NE(exports, nullptr);
           file->setActiveAction(exports);
           QTest::keyClick(file, Qt::Key_Right);
           Pump();
           ASSERT_TRUE(exports->menu()->isVisible());
           esc(exports->menu());
           esc(file);
         }},
    };
  }
  // "Файл" opened and left `way`: no popup stays, and the commands are seen
  // as `before`.
  void LeaveAndCompare(const Way& way, const std::map<std::string, bool>& before) {
    QMenu* file = Open();
    ASSERT_NE(file, nullptr);
    way.leave(file);
    for (QWidget* top : QApplication::topLevelWidgets())
      EXPECT_FALSE(qobject_cast<QMenu*>(top) && top->isVisible()) << top->windowTitle().toStdString();
    EXPECT_EQ(Commands(), before);
  }
};

// With the work open and the plan in front, leaving the menu in any way
// keeps every command as it was, and F5 still prints the plan.
TEST_F(Menus, LeavingAMenuKeepsTheCommandsOfTheWork) {
  app->Client->CmShowWindow(TWorkWindowKind::Plan);
  FocusIn(*work->PlanWindow);
  const std::map<std::string, bool> before = Commands();
  ASSERT_TRUE(On(before, "Сохранить"));
  ASSERT_TRUE(On(before, "Печатать"));
  ASSERT_TRUE(On(before, "Новый объект"));
  ASSERT_TRUE(On(before, "128"));
  for (const Way& way : Ways()) {
    SCOPED_TRACE(way.what);
    LeaveAndCompare(way, before);
    user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
      EXPECT_EQ(r.resId, 10026);
      return int(IDCANCEL);
    });
    QMenu* again = Open();
    ASSERT_NE(again, nullptr);
    way.leave(again);
    Key(Qt::Key_F5);
    EXPECT_EQ(user.Pending(), 0u);
  }
}

// With no work, "Файл", Esc, "Файл", "Открыть..." opens the file dialog; so
// after every other way of leaving.
TEST_F(Menus, LeavingAMenuKeepsNewAndOpenWithoutAWork) {
  user.Answer(ModalKind::MessageBox, IDNO);
  app->Client->RouteCommand(24339);
  ASSERT_FALSE(app->Client->IsWorkOpen());
  const std::map<std::string, bool> before = Commands();
  ASSERT_TRUE(On(before, "Новый"));
  ASSERT_TRUE(On(before, "Открыть"));
  ASSERT_TRUE(On(before, "Параметры принтера"));
  ASSERT_FALSE(On(before, "Сохранить"));
  for (const Way& way : Ways()) {
    SCOPED_TRACE(way.what);
    LeaveAndCompare(way, before);
    QMenu* file = Open();
    ASSERT_NE(file, nullptr);
    QAction* open = Item(file, "Открыть");
    ASSERT_NE(open, nullptr);
    size_t asked = user.Asked().size();
    user.Answer(ModalKind::FileOpen, IDCANCEL);
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(open).center());
    Pump();
    ASSERT_EQ(user.Asked().size(), asked + 1);
    EXPECT_EQ(user.Asked().back().kind, ModalKind::FileOpen);
  }
}

// Every popup of the menu bar is as tall as its items, with and without a
// work: the recent-files entries not yet used take no room, the used ones show.
TEST_F(Menus, APopupIsAsTallAsItsItems) {
  auto check = [this] {
    for (int i = 0; i < Bar()->actions().size(); ++i) {
      QMenu* menu = Open(i);
      ASSERT_NE(menu, nullptr) << i;
      SCOPED_TRACE(menu->title().toStdString());
      int bottom = 0;
      for (QAction* a : menu->actions()) {
        const QRect r = menu->actionGeometry(a);
        if (a->isVisible() && !r.isEmpty()) bottom = std::max(bottom, r.bottom());
        EXPECT_FALSE(a->isVisible() && !a->isSeparator() && !r.isEmpty() && a->text().isEmpty());
      }
      EXPECT_LE(menu->height() - bottom, 8);
      QTest::keyClick(menu, Qt::Key_Escape);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      Pump();
    }
  };
  check();
  // Closing the work refreshes the entries: the work just closed is the one
  // entry shown.
  user.Answer(ModalKind::MessageBox, IDNO);
  app->Client->RouteCommand(24339);
  ASSERT_FALSE(app->Client->IsWorkOpen());
  QMenu* file = Open();
  ASSERT_NE(file, nullptr);
  QAction* recent = Item(file, CmdLineWork.c_str());
  ASSERT_NE(recent, nullptr);
  EXPECT_TRUE(recent->isEnabled());
  QTest::keyClick(file, Qt::Key_Escape);
  Pump();
  check();
}

// The hint of the menu item under the pointer shows in the status bar; the
// text that was there comes back when the menu is left.
TEST_F(Menus, AMenuHintGivesWayToTheTextBefore) {
  app->Client->SetStatusText("Готов.");
  QMenu* file = Open();
  ASSERT_NE(file, nullptr);
  QAction* save = Item(file, "Сохранить");
  ASSERT_NE(save, nullptr);
  QTest::mouseMove(file, file->actionGeometry(save).center());
  file->setActiveAction(save);
  Pump();
  EXPECT_EQ(app->StatusBar->GetShownText(), "Сохранить файл");
  EXPECT_EQ(app->StatusBar->GetText(), "Готов.");
  QTest::keyClick(file, Qt::Key_Escape);
  Pump();
  EXPECT_EQ(app->StatusBar->GetShownText(), "Готов.");
}

// A button's hint shows while the pointer is over the button and ends with
// the pointer, also where the bar never hears it leave: a dialog takes the
// pointer, or the pointer is found elsewhere when the dialog has gone.
TEST_F(Menus, AButtonsHintEndsWithThePointer) {
  QMainWindow* main = Native<QMainWindow>(app->Frame);
  QToolBar* bar = main->findChild<QToolBar*>();
  ASSERT_NE(bar, nullptr);
  QAction* save = nullptr;
  for (QAction* a : bar->actions())
    if (a->toolTip() == U("Сохранить файл")) save = a;
  ASSERT_NE(save, nullptr);
  QWidget* button = bar->widgetForAction(save);
  ASSERT_NE(button, nullptr);
  app->Client->SetStatusText("Готов.");
  auto wait = [] {
    for (QElapsedTimer t; !t.isValid() || t.elapsed() < 400;) {
      if (!t.isValid()) t.start();
      Pump();
    }
  };
  auto hover = [&] {
    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    save->hover();
    Pump();
  };
  hover();
  wait();
  EXPECT_EQ(app->StatusBar->GetShownText(), "Сохранить файл");

  std::string underDialog;
  QDialog dialog(main);
  QTimer::singleShot(0, &dialog, [&] {
    underDialog = app->StatusBar->GetShownText();
    dialog.accept();
  });
  dialog.exec();
  EXPECT_EQ(underDialog, "Готов.");

  hover();
  QCursor::setPos(main->mapToGlobal(main->rect().center()));
  wait();
  EXPECT_EQ(app->StatusBar->GetShownText(), "Готов.");
}

// The status bar shows the plan's cursor position only while the plan is the
// active window; a text written while the plan is active is the plan's too.
TEST_F(Menus, PlanCursorTextGoesWhenAnotherWindowIsActivated) {
  app->Client->CmShowWindow(TWorkWindowKind::Plan);
  QWidget* plan = Native(work->PlanWindow.get());
  QTest::mouseMove(plan, QPoint(40, 30));
  Pump();
  ASSERT_EQ(app->StatusBar->GetText().rfind("X = ", 0), 0u) << app->StatusBar->GetText();
  app->Client->CmShowWindow(TWorkWindowKind::Base);
  EXPECT_EQ(app->StatusBar->GetText(), "");
  // Back in the plan the position shows again; a text written after it goes
  // with the plan as well.
  app->Client->CmShowWindow(TWorkWindowKind::Plan);
  QTest::mouseMove(plan, QPoint(60, 50));
  Pump();
  ASSERT_EQ(app->StatusBar->GetText().rfind("X = ", 0), 0u);
  app->Client->SetStatusText("Готов.");
  app->Client->CmShowWindow(TWorkWindowKind::Jurnal);
  EXPECT_EQ(app->StatusBar->GetText(), "");
  // A plan closed with the work takes its text along.
  app->Client->CmShowWindow(TWorkWindowKind::Plan);
  QTest::mouseMove(plan, QPoint(40, 30));
  Pump();
  user.Answer(ModalKind::MessageBox, IDNO);
  app->Client->RouteCommand(24339);
  EXPECT_EQ(app->StatusBar->GetText(), "");
}

// A work window minimised and shown again from "Просмотр" while the focus
// is in the field book: its menu is live at once, before any click inside it.
TEST_F(Menus, AWindowShownFromTheViewMenuHasItsCommandsAtOnce) {
  auto popup = [this](const char* title) -> QMenu* {
    for (int i = 0; i < Bar()->actions().size(); ++i)
      if (Bar()->actions().at(i)->text().remove('&') == U(title)) return Open(i);
    ADD_FAILURE() << "no " << Cp1251ToUtf8(title);
    return nullptr;
  };
  const struct {
    TWorkWindowKind kind;
    const char* item;  // of "Просмотр"
    TCWindow* window;
    std::vector<const char*> commands;  // of the window's own popup, named as the item
  } windows[] = {
      {TWorkWindowKind::Plan, "План", work->PlanWindow.get(), {"Информация", "Увеличить", "Уменьшить", "Показать все"}},
      {TWorkWindowKind::Base, "База", work->BaseWindow.get(),
       {"Добавить точку", "Удалить точку", "Информация", "Показать на плане"}},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(Cp1251ToUtf8(w.item));
    app->Client->CmShowWindow(TWorkWindowKind::Jurnal);
    FocusIn(*work->JurnalWindow->StationList);
    TMDIChild* frame = w.window->Frame();
    frame->Minimize();
    Pump();
    QMenu* view = popup("Просмотр");
    ASSERT_NE(view, nullptr);
    QAction* show = Item(view, w.item);
    ASSERT_NE(show, nullptr);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(show).center());
    Pump();
    ASSERT_EQ(Active(), frame);
    QMenu* own = popup(w.item);
    ASSERT_NE(own, nullptr);
    for (const char* command : w.commands) {
      QAction* a = Item(own, command);
      ASSERT_NE(a, nullptr) << Cp1251ToUtf8(command);
      EXPECT_TRUE(a->isEnabled()) << Cp1251ToUtf8(command);
    }
    QTest::keyClick(own, Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Pump();
  }
}

// A print's closing line names its file in the status bar of the window the
// print came from, which has the keys again after the messages came
// forward with the line; a parcel's own text (its area) shows only while
// the parcel's window is the active one, not after F9 has brought the
// messages forward.
TEST_F(Program, APrintIsNamedInTheStatusBarAndAWindowsTextOnlyWhileItIsActive) {
  SetPrintTarget(dir_.string());
  TCatalog* parcel = work->Objects.Items.at(0)->Catalogs.at(0);
  parcel->Show();
  Pump();
  app->Client->CmShowWindow(TWorkWindowKind::Plan);
  user.Answer(ModalKind::Dialog, IDOK);
  work->PlanWindow->RouteCommand(119);
  SetPrintTarget("");
  ASSERT_EQ(user.Pending(), 0u);
  EXPECT_EQ(Active(), work->PlanWindow->Frame());
  EXPECT_NE(work->Log.Text(work->Log.Count() - 1).find("Отчёт записан в файл "), std::string::npos);
  const std::string said = app->StatusBar->GetText();
  EXPECT_EQ(said.rfind("Готов. Отчёт записан в файл " + Utf8ToCp1251(dir_.string()), 0), 0u) << Cp1251ToUtf8(said);
  EXPECT_NE(said.find(".pdf"), std::string::npos) << Cp1251ToUtf8(said);

  app->Client->RouteCommand(128);
  Pump();
  EXPECT_EQ(Active(), work->MessageWindow->Frame());
  EXPECT_EQ(app->StatusBar->GetText().find("Площадь контура"), std::string::npos) << Cp1251ToUtf8(app->StatusBar->GetText());

  auto* window = dynamic_cast<TGridItemWindow*>(parcel->Window);
  ASSERT_NE(window, nullptr);
  window->Frame()->Activate();
  parcel->Compute();
  EXPECT_EQ(app->StatusBar->GetText().rfind("Площадь контура составляет", 0), 0u) << Cp1251ToUtf8(app->StatusBar->GetText());
  app->Client->CmShowWindow(TWorkWindowKind::Messages);
  EXPECT_EQ(app->StatusBar->GetText(), "");
}

// F5 in "Межевые знаки": the print's file is named after what it holds,
// the description alone while the act has no land user to name, the act
// with it once it has one.
TEST_F(Program, TheMarksPrintIsNamedAfterWhatItHolds) {
  const std::string classifiers = (std::filesystem::path(ORVENA_SAMPLE).parent_path() / "classifiers/").string();
  std::snprintf(JurnalConfig->ClassifierDir, sizeof JurnalConfig->ClassifierDir, "%s", classifiers.c_str());
  TObject& object = *work->Objects.Items.at(0);
  ASSERT_NE(object.MZDescription, nullptr);
  TMZDescription& marks = *object.MZDescription;
  ASSERT_FALSE(marks.Marks().empty());
  marks.LandUserKind = 0;
  object.ShowDocument(cmBoundaryMarks);
  Pump();
  ASSERT_NE(marks.Window, nullptr);
  auto* window = const_cast<TWindow*>(static_cast<const TWindow*>(marks.Window->OwnerWindow()));
  ASSERT_NE(window, nullptr);
  const struct {
    int landUser;
    const char* file;
    bool act;
  } cases[] = {{0, "Описание межевых знаков.pdf", false}, {1, "Акт межевых знаков.pdf", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    marks.LandUserKind = c.landUser;
    marks.LandUserIndex = c.landUser ? 0 : -1;
    SetPrintTarget(dir_.string());
    if (!c.act) user.Answer(ModalKind::MessageBox, IDOK);  // the act is not printed
    window->RouteCommand(119);
    SetPrintTarget("");
    EXPECT_EQ(user.Pending(), 0u);
    const std::filesystem::path pdf = dir_ / Cp1251ToUtf8(c.file);
    ASSERT_TRUE(std::filesystem::exists(pdf)) << LastPrintFile();
    const std::string text = Utf8ToCp1251(orvtest::CommandOutput("pdftotext '" + pdf.string() + "' -"));
    EXPECT_NE(text.find("Описание межевых знаков"), std::string::npos);
    EXPECT_EQ(text.find("о сдаче межевых знаков") != std::string::npos, c.act);
  }
}

// An object that an earlier build made holds one empty row in each of its
// documents. The work opens with them; the object print of its documents and
// a document's own print say that there is nothing to print and write no
// file; the work saves back byte for byte.
TEST_F(Program, ADocumentsEmptyRowsPrintNothingAndTheWorkSavesBackAsItWas) {
  namespace fs = std::filesystem;
  const std::string classifiers = (fs::path(ORVENA_SAMPLE).parent_path() / "classifiers/").string();
  std::snprintf(JurnalConfig->ClassifierDir, sizeof JurnalConfig->ClassifierDir, "%s", classifiers.c_str());
  auto documentsOf = [](TObject& o) {
    return std::vector<TObjectDocument*>{o.AreaDescription, o.DocumentList, o.MZDescription, o.AreaByType};
  };
  for (TObjectDocument* d : documentsOf(*work->Objects.NewObject(0, -1, 0))) d->InsertRow(0);
  ASSERT_TRUE(app->Client->Session().Save());
  app->Client->Session().Discard();
  ASSERT_TRUE(app->Client->OpenWork(Path("sample.jrn")));
  work = kit->Work();
  ASSERT_NE(work, nullptr);
  const std::string bytes = ReadAll(Path("sample.jrn"));
  TObject& object = *work->Objects.Items.back();
  for (TObjectDocument* d : documentsOf(object)) EXPECT_EQ(d->RowCount(), 1);

  auto nothingIn = [](const char* caption) {
    return "Нечего печатать: в документе \"" + std::string(caption) + "\" нет строк.";
  };
  const std::vector<std::string> lines{nothingIn("Ведомость площадей"), nothingIn("Опись документов"),
                                       nothingIn("Межевые знаки"), nothingIn("Экспликация земель")};
  std::string box;
  for (const std::string& line : lines) box += (box.empty() ? "" : "\n") + line;
  const struct {
    const char* name;
    std::function<void()> print;
    ModalAnswer dialog;
    std::vector<std::string> logged;
    std::string box;
  } cases[] = {
      {"the object's four documents", [&] { TObjectWindow::Print(object, app->Frame); },
       [](ModalRequest& r) {
         // Everything but the four documents' reports cleared.
         auto* d = static_cast<TDialog*>(r.object);
         for (int id : {3101, 3102, 3103, 1013, 3107}) d->ControlAs<TCheckBox>(id)->SetCheck(BF_UNCHECKED);
         return int(IDOK);
       },
       lines, box},
      {"the lands by kind",
       [&] { TDocumentWnd::Print(*object.AreaByType, object.AreaByType->PrintName().c_str()); }, nullptr,
       {lines.back()}, lines.back()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetPrintTarget(dir_.string());
    if (c.dialog) user.Answer(ModalKind::Dialog, c.dialog);
    user.Answer(ModalKind::MessageBox, IDOK);
    const size_t asked = user.Asked().size();
    const int logged = work->Log.Count();
    c.print();
    SetPrintTarget("");
    EXPECT_EQ(user.Pending(), 0u);
    ASSERT_GT(user.Asked().size(), asked);
    EXPECT_EQ(user.Asked().back().text, c.box);
    std::vector<std::string> said;
    for (int i = logged; i < work->Log.Count(); ++i) said.push_back(work->Log.Text(i));
    EXPECT_EQ(said, c.logged);
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_NE(entry.path().extension(), ".pdf") << entry.path();
  }
  for (TObjectDocument* d : documentsOf(object)) EXPECT_EQ(d->RowCount(), 1);
  ASSERT_TRUE(app->Client->Session().Save());
  EXPECT_TRUE(ReadAll(Path("sample.jrn")) == bytes);
}

// The sheets of the sample's plan carry its parcels and its traverse: a
// corner of parcel К7 and a traverse point are met by lines where their
// names are printed.
TEST_F(Program, PlanSheetsCarryTheWorksParcelsAndTraverses) {
  struct Paper : TRecordingDC {
    int GetDeviceCaps(int index) const override {
      return index == HORZSIZE ? 200 : index == VERTSIZE ? 280 : TRecordingDC::GetDeviceCaps(index);
    }
  } paper;
  work->PlanWindow->PrintPlan(paper, 500, 6100, 5980, 2610, 2000);
  for (const char* name : {"К7-1", "2"}) {
    SCOPED_TRACE(name);
    bool named = false, met = false;
    std::vector<int> at;
    for (const TDrawCall& c : paper.Calls()) {
      if (c.Op == "StartPage") at.clear();
      if (c.Op == "TextOut" && c.Text == name) {
        named = true;
        at = c.Args;
      }
      if ((c.Op == "MoveTo" || c.Op == "LineTo") && !at.empty() && c.Args[0] == at[0] && c.Args[1] == at[1]) met = true;
    }
    EXPECT_TRUE(named);
    EXPECT_TRUE(met);
  }
}

// Every print command that ends with no page says why, in the status bar,
// the messages and a box, and writes no file; a cancelled dialog says only
// that it was cancelled. "Готов." is never shown for them.
TEST_F(Program, AReportThatPrintsNothingSaysWhy) {
  namespace fs = std::filesystem;
  using Uncheck = std::vector<int>;
  // A dialog taken with these check boxes cleared.
  auto clearing = [](Uncheck ids) {
    return [ids](ModalRequest& r) {
      auto* d = static_cast<TDialog*>(r.object);
      for (int id : ids) d->ControlAs<TCheckBox>(id)->SetCheck(BF_UNCHECKED);
      return int(IDOK);
    };
  };
  TObject& object = *work->Objects.Items.at(0);
  auto windowOf = [](TWindowsShell& item) {
    item.Show();
    Pump();
    return const_cast<TWindow*>(static_cast<const TWindow*>(item.Window->OwnerWindow()));
  };
  struct Case {
    const char* name;
    std::function<void()> print;  // brings the window forward and asks for the print
    ModalAnswer dialog;           // its print dialog, when it has one
    std::string said;             // the reason, or the cancel's line
    bool told;                    // in the messages and a box as well
    ModalAnswer second = nullptr;  // a dialog the first leads to
  };
  const Case cases[] = {
      {"a new traverse of two points of the network",
       [&] {
         work->JurnalWindow->Frame()->Activate();
         FocusIn(*work->JurnalWindow->StationList);
         Key(Qt::Key_N, Qt::ControlModifier);
         orvtest::Type("2");
         Key(Qt::Key_Return);
         orvtest::Type("1");
         Key(Qt::Key_Return);
         Key(Qt::Key_F5);
       },
       nullptr, "Не могу печатать \"Теодолитный ход - 2\": Мало точек для формирования хода.", true},
      {"a station without pickets",
       [&] {
         TPage* page = work->Book.FindPage("П2");
         ASSERT_NE(page, nullptr);
         FocusIn(*windowOf(*page));
         Key(Qt::Key_F5);
       },
       nullptr, "Не могу печатать: На точке стояния П2 нет пикетов", true},
      {"the field book with no statement chosen",
       [&] { work->JurnalWindow->RouteCommand(119); }, clearing({3101, 3102, 3103, 3104, 3105}),
       "Нечего печатать: не выбрано ни одной ведомости.", true},
      {"a parcel with no document chosen",
       [&] { windowOf(*object.Catalogs.at(0))->RouteCommand(119); },
       clearing({3101, 3102, 3104, 3108}), "Нечего печатать: не выбрано ни одного документа.", true},
      {"the object with no report chosen",
       [&] { windowOf(object)->RouteCommand(119); },
       clearing({3101, 3102, 3103, 3104, 3105, 1013, 3107, 3108, 1014, 3106}),
       "Нечего печатать: не выбрано ни одного документа.", true},
      {"the plan's dialog cancelled",
       [&] {
         app->Client->CmShowWindow(TWorkWindowKind::Plan);
         work->PlanWindow->RouteCommand(119);
       },
       [](ModalRequest&) { return int(IDCANCEL); }, "Печать отменена.", false},
      {"the object's parcels chosen and the parcel's dialog cancelled",
       [&] { windowOf(object)->RouteCommand(119); },
       clearing({3102, 3103, 3104, 3105, 1013, 3107, 3108, 1014, 3106}), "Печать отменена.", false,
       [](ModalRequest& r) { return r.resId == 10023 ? int(IDCANCEL) : int(IDOK); }},
      {"a new object's inventory, its window open",
       [&] {
         const std::string classifiers = (fs::path(ORVENA_SAMPLE).parent_path() / "classifiers/").string();
         std::snprintf(JurnalConfig->ClassifierDir, sizeof JurnalConfig->ClassifierDir, "%s", classifiers.c_str());
         TObject* fresh = work->Objects.NewObject(0, -1, 1);
         windowOf(*fresh)->RouteCommand(cmDocuments);
         ASSERT_NE(fresh->DocumentList->Window, nullptr);
         EXPECT_EQ(fresh->DocumentList->RowCount(), 0);
         windowOf(*fresh->DocumentList)->RouteCommand(119);
       },
       nullptr, "Нечего печатать: в документе \"Опись документов\" нет строк.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPrintTarget(dir_.string());
    if (c.dialog) user.Answer(ModalKind::Dialog, c.dialog);
    if (c.second) user.Answer(ModalKind::Dialog, c.second);
    if (c.told) user.Answer(ModalKind::MessageBox, IDOK);
    const size_t asked = user.Asked().size();
    const int lines = work->Log.Count();
    c.print();
    SetPrintTarget("");
    EXPECT_EQ(user.Pending(), 0u);
    EXPECT_EQ(app->StatusBar->GetText(), c.said) << Cp1251ToUtf8(app->StatusBar->GetText());
    std::vector<std::string> boxes;
    for (size_t i = asked; i < user.Asked().size(); ++i)
      if (user.Asked()[i].kind == ModalKind::MessageBox) boxes.push_back(user.Asked()[i].text);
    EXPECT_EQ(boxes, c.told ? std::vector<std::string>{c.said} : std::vector<std::string>{});
    ASSERT_EQ(work->Log.Count(), lines + (c.told ? 1 : 0));
    if (c.told) {
      EXPECT_EQ(work->Log.Text(work->Log.Count() - 1), c.said);
    }
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_NE(entry.path().extension(), ".pdf") << entry.path();
    EXPECT_FALSE(app->Client->Printing.InJob());
    // The keys are back in the window the print came from, not in the
    // messages the box's line brought forward.
    EXPECT_NE(Active(), work->MessageWindow->Frame());
    EXPECT_TRUE(HasKeys(Active()));
  }
}

// Traverses that cannot print are each named by their numbers, a line each in
// the messages and together in the one box at the end, while the others
// print; then the keys are back in the field book's list they were in.
TEST_F(Program, EveryTraverseThatCannotPrintIsNamedAndTheKeysComeBack) {
  namespace fs = std::filesystem;
  for (const char* points : {"21", "34"}) {
    work->JurnalWindow->Frame()->Activate();
    FocusIn(*work->JurnalWindow->StationList);
    Key(Qt::Key_N, Qt::ControlModifier);
    for (int i = 0; i < 2; ++i) {
      orvtest::Type(std::string(1, points[i]).c_str());
      Key(Qt::Key_Return);
    }
  }
  ASSERT_EQ(work->Book.Hods.size(), 3u);
  work->JurnalWindow->Frame()->Activate();
  FocusIn(*work->JurnalWindow->HodList);
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    for (int id : {3101, 3103, 3104, 3105}) d->ControlAs<TCheckBox>(id)->SetCheck(BF_UNCHECKED);
    return int(IDOK);
  });
  user.Answer(ModalKind::MessageBox, IDOK);
  const size_t asked = user.Asked().size();
  const int lines = work->Log.Count();
  SetPrintTarget(dir_.string());
  Key(Qt::Key_F5);
  SetPrintTarget("");
  EXPECT_EQ(user.Pending(), 0u);
  const std::string refused[] = {"Не могу печатать \"Теодолитный ход - 2\": Мало точек для формирования хода.",
                                 "Не могу печатать \"Теодолитный ход - 3\": Мало точек для формирования хода."};
  std::vector<std::string> boxes;
  for (size_t i = asked; i < user.Asked().size(); ++i)
    if (user.Asked()[i].kind == ModalKind::MessageBox) boxes.push_back(user.Asked()[i].text);
  EXPECT_EQ(boxes, std::vector<std::string>{refused[0] + "\n" + refused[1]});
  std::vector<std::string> logged;
  for (int i = lines; i < work->Log.Count(); ++i) logged.push_back(work->Log.Text(i));
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_EQ(logged[0], refused[0]);
  EXPECT_EQ(logged[1], refused[1]);
  EXPECT_EQ(logged[2].rfind("Отчёт записан в файл ", 0), 0u) << Cp1251ToUtf8(logged[2]);
  EXPECT_EQ(std::string(app->StatusBar->GetText()).rfind("Готов. ", 0), 0u);
  ASSERT_TRUE(fs::exists(LastPrintFile())) << LastPrintFile();
  const std::string text = Utf8ToCp1251(orvtest::CommandOutput("pdftotext '" + LastPrintFile() + "' -"));
  EXPECT_NE(text.find("Теодолитный ход № 1 "), std::string::npos);
  fs::remove(LastPrintFile());
  EXPECT_EQ(Active(), work->JurnalWindow->Frame());
  EXPECT_EQ(TWindow::GetFocus(), work->JurnalWindow->HodList);
}

// A station of the field book whose pickets cannot be computed is said once,
// by its computation's line in the messages and by a box at the job's end,
// while the other stations' statements are written; the stations with no
// pickets at all are not named.
TEST_F(Program, AStationThatCannotPrintIsSaidBesideTheOthers) {
  namespace fs = std::filesystem;
  TPage* broken = nullptr;
  for (TPage* page : work->Book.Pages)
    if (!broken && page->HasPickets() && page->StationName != "П1") broken = page;
  ASSERT_NE(broken, nullptr);
  broken->StationName = "Нет";
  const std::string computed = "Подсчет пикетов на точке стояния Нет невозможен: не определены координаты точки стояния";
  const std::string refused = "Не могу печатать: " + computed;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    for (int id : {3101, 3102, 3104, 3105}) d->ControlAs<TCheckBox>(id)->SetCheck(BF_UNCHECKED);
    d->ControlAs<TCheckBox>(3103)->SetCheck(BF_CHECKED);
    return int(IDOK);
  });
  user.Answer(ModalKind::MessageBox, IDOK);
  const size_t asked = user.Asked().size();
  const int lines = work->Log.Count();
  SetPrintTarget(dir_.string());
  work->JurnalWindow->RouteCommand(119);
  SetPrintTarget("");
  EXPECT_EQ(user.Pending(), 0u);
  std::vector<std::string> boxes;
  for (size_t i = asked; i < user.Asked().size(); ++i)
    if (user.Asked()[i].kind == ModalKind::MessageBox) boxes.push_back(user.Asked()[i].text);
  EXPECT_EQ(boxes, std::vector<std::string>{refused});
  ASSERT_EQ(work->Log.Count(), lines + 2);
  EXPECT_EQ(work->Log.Text(lines), computed);
  EXPECT_EQ(work->Log.Text(lines + 1).rfind("Отчёт записан в файл ", 0), 0u) << Cp1251ToUtf8(work->Log.Text(lines + 1));
  EXPECT_EQ(std::string(app->StatusBar->GetText()).rfind("Готов. ", 0), 0u);
  EXPECT_TRUE(fs::exists(LastPrintFile())) << LastPrintFile();
  fs::remove(LastPrintFile());
}

namespace {

// The frame widget of a child frame of the work.
QMdiSubWindow* SubOf(TMDIChild* frame) {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && TWindow::FromNative(sub) == frame) return sub;
  return nullptr;
}

// A click on the middle of a frame's title bar, as the window system brings it.
void ClickTitle(QMdiSubWindow* sub) {
  QStyleOptionTitleBar bar;
  bar.initFrom(sub);
  const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub);
  QTest::mouseClick(sub, Qt::LeftButton, {}, QPoint(sub->width() / 2, height / 2));
  orvtest::Pump();
}

}  // namespace

// A window activated in any way, by a click on its title bar, from the
// window menu or by the keys that go to the next window, has the keys at
// once, at the control that last had them: the grid of a station page takes
// Alt+Backspace, which undoes the distance typed there, with no click on a
// cell first; the field book's list that had them has them again.
TEST_F(Program, AWindowActivatedAnyWayHasItsKeysAtOnceWhereTheyWere) {
  TJurnalWindow& jurnal = *work->JurnalWindow;
  jurnal.Frame()->Activate();
  jurnal.StationList->SetSelIndex(0);
  jurnal.EvChildNotify(300, LBN_DBLCLK, jurnal.StationList);
  auto* page = dynamic_cast<TPageWnd*>(work->Book.Pages[0]->Window);
  ASSERT_NE(page, nullptr);
  TMDIChild* pageFrame = page->Frame();
  // The grid's body, inside the grid, takes the keys.
  page->Grid->SetFocus();
  Pump();
  TWindow* body = TWindow::GetFocus();
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->GetParent(), page->Grid);
  // A distance typed into the first row's empty cell.
  page->Grid->SetCurPos(2, 0);
  orvtest::Type("55");
  Key(Qt::Key_Return);
  ASSERT_STREQ(page->Grid->GetData(2, 0), "55.00");

  QMdiSubWindow* jurnalSub = SubOf(jurnal.Frame());
  QMdiSubWindow* pageSub = SubOf(pageFrame);
  ASSERT_TRUE(jurnalSub && pageSub);
  struct Way {
    const char* name;
    std::function<void(TMDIChild*)> activate;
  };
  const Way ways[] = {
      {"title bar", [](TMDIChild* f) { ClickTitle(SubOf(f)); }},
      {"window menu", [this](TMDIChild* f) {
         app->Client->ActivateListed(f);
         Pump();
       }},
      {"Ctrl+F6", [this](TMDIChild* f) {
         for (int i = 0; i < 20 && Active() != f; ++i) Key(Qt::Key_F6, Qt::ControlModifier);
       }},
      {"Ctrl+Shift+F6", [this](TMDIChild* f) {
         for (int i = 0; i < 20 && Active() != f; ++i) Key(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    FocusIn(*jurnal.StationList);
    way.activate(jurnal.Frame());
    EXPECT_EQ(Active(), jurnal.Frame());
    EXPECT_EQ(TWindow::GetFocus(), jurnal.StationList);
    way.activate(pageFrame);
    EXPECT_EQ(Active(), pageFrame);
    EXPECT_EQ(TWindow::GetFocus(), body) << "the grid that had the keys";
    way.activate(jurnal.Frame());
    EXPECT_EQ(TWindow::GetFocus(), jurnal.StationList);
    way.activate(pageFrame);
  }
  Key(Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_STREQ(page->Grid->GetData(2, 0), "") << "Alt+Backspace undid the distance";
}
