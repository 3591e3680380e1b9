// No key or click reaches a window that has gone. Every dialog of the
// program, made modeless and run modal, has keys (Return, Space, Esc, an
// Alt+letter) and clicks queued for each of its controls as it goes; the pump
// that follows takes them. Its controls were left for the event loop to
// delete, hidden, and one may still have held the focus: none of them tells
// its dialog anything, whether the dialog is deleted at once (as F9's
// progress box is, leaving its scope) or still lives, and none of their
// widgets changes. A window with scroll bars of its own is held to the same.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "everydialog.h"
#include "modal.h"
#include "orvresources.h"
#include "ovdialogs.h"
#include "qtfixture.h"
#include "resource.h"
#include "workkit.h"

namespace {

using orvtest::TMake;
using orvtest::TNamedDialog;
using orvtest::DialogClasses;
using orvtest::DialogTemplates;
using orvtest::WidgetOf;

struct TInput {
  const char* name;
  Qt::Key key;  // Qt::Key_unknown: a click
  Qt::KeyboardModifiers mods;
  const char* text;
};
const TInput kInputs[] = {{"Return", Qt::Key_Return, Qt::NoModifier, "\r"},
                          {"Space", Qt::Key_Space, Qt::NoModifier, " "},
                          {"Esc", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
                          {"Alt+S", Qt::Key_S, Qt::AltModifier, "s"},
                          {"click", Qt::Key_unknown, Qt::NoModifier, ""}};

// The widgets of a window's controls, as they were made.
std::vector<QPointer<QWidget>> ControlWidgets(TWindow& w) {
  std::vector<QPointer<QWidget>> r;
  for (TWindow* c : w.Children())
    if (QWidget* q = c->IsWindow() ? WidgetOf(c) : nullptr) r.emplace_back(q);
  return r;
}

// Queues `input` for a control: a key for the widget that takes its keys, a
// click at the middle of the part that takes the pointer (a list's lines).
void Queue(QWidget* control, const TInput& input) {
  if (input.key == Qt::Key_unknown) {
    const QPoint middle = control->rect().center();
    QWidget* target = control->childAt(middle);
    if (!target) target = control;
    const QPointF at = target->mapFrom(control, middle);
    const QPointF global = target->mapToGlobal(at);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
    return;
  }
  QWidget* target = control->focusProxy() ? control->focusProxy() : control;
  const QString text = QString::fromLatin1(input.text);
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, input.key, input.mods, text));
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, input.key, input.mods, text));
}

// What the widgets show that a key or a click would change.
std::string State(const std::vector<QPointer<QWidget>>& widgets) {
  std::ostringstream s;
  for (const QPointer<QWidget>& w : widgets) {
    if (!w) {
      s << "gone;";
      continue;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) s << e->text().toStdString();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) s << e->toPlainText().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) s << b->isChecked() << b->isDown();
    if (auto* c = qobject_cast<QComboBox*>(w)) s << c->currentIndex() << c->view()->isVisible();
    if (auto* bar = qobject_cast<QScrollBar*>(w)) s << bar->value();
    for (QScrollBar* bar : w->findChildren<QScrollBar*>()) s << bar->value();
    s << ';';
  }
  return s.str();
}

// Lists and combo boxes get lines, so that a key or a click has one to choose.
void FillLists(TWindow& w) {
  for (TWindow* c : w.Children())
    if (auto* list = dynamic_cast<TListBox*>(c); list && list->GetCount() == 0)
      for (const char* line : {"Первая", "Вторая", "Третья", "Четвёртая"}) list->AddString(line);
}

// One dialog, one input, one way of going: the failures name them.
void GoWithInputQueued(const std::string& name, const TMake& make, const TInput& input, bool modal, bool keep) {
  SCOPED_TRACE(name + " x " + input.name + (modal ? ", modal" : ", modeless") +
               (keep ? ", the dialog kept" : ", the dialog deleted"));
  int told = 0;
  std::unique_ptr<TDialog> dialog = make(told);
  std::vector<QPointer<QWidget>> widgets;
  std::string before;
  bool queued = false;
  const auto queue = [&] {
    FillLists(*dialog);
    widgets = ControlWidgets(*dialog);
    ASSERT_FALSE(widgets.empty());
    before = State(widgets);
    told = 0;
    // The focus stays on a control, as on "Стоп" as F9 ends.
    widgets.front()->setFocus();
    for (const QPointer<QWidget>& w : widgets) Queue(w, input);
    queued = true;
  };
  if (modal) {
    // The dialog on the screen as its run shows it; the input is queued and
    // the run ends.
    ModalAnswer script = SetModalScript([&](ModalRequest& r) {
      if (r.kind != ModalKind::Dialog && r.kind != ModalKind::InputDialog) return int(IDCANCEL);
      if (QWidget* shown = WidgetOf(dialog.get())) shown->show();
      queue();
      dialog->EndDialog(IDCANCEL);
      return int(IDCANCEL);
    });
    dialog->Execute();
    SetModalScript(std::move(script));
  } else {
    ASSERT_TRUE(dialog->Create());
    queue();
    dialog->Destroy();
  }
  ASSERT_TRUE(queued);
  if (!keep) dialog.reset();
  // A window that a key or a click opens is closed again, and counted.
  int opened = 0;
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&opened] {
    QWidget* w = QApplication::activePopupWidget();
    if (!w) w = QApplication::activeModalWidget();
    if (!w) return;
    ++opened;
    if (auto* d = qobject_cast<QDialog*>(w)) d->done(QDialog::Rejected);
    else w->close();
  });
  closer.start();
  TApplication::PumpWaitingMessages();
  closer.stop();
  EXPECT_EQ(opened, 0) << "a key or a click for a gone dialog opened a window";
  EXPECT_EQ(told, 0) << "a control told its gone dialog of the input";
  EXPECT_EQ(State(widgets), before) << "a control of a gone dialog took the input";
  orvtest::Pump();
}

void Scan(const std::string& name, const TMake& make) {
  for (const TInput& input : kInputs)
    for (bool modal : {false, true})
      for (bool keep : {true, false}) GoWithInputQueued(name, make, input, modal, keep);
}

class GoneDialogs : public ::testing::Test {
 protected:
  // No script a test before left installed: a window that a key opens is
  // a real one (and closed again).
  void SetUp() override {
    app_ = std::make_unique<TApplication>("Orvena");
    InstallWindowLayer();
    script_ = SetModalScript(nullptr);
    RegisterProgramResources();
    RegisterWorkTemplates();
  }
  void TearDown() override {
    orvtest::Pump();
    SetModalScript(std::move(script_));
  }
  std::unique_ptr<TApplication> app_;
  ModalAnswer script_;
};

// F9's progress box first: "Стоп" holds the focus as the run ends and its
// box leaves its scope.
TEST_F(GoneDialogs, TheProgressBoxTakesNothingOnceItHasGone) {
  int stop = 0;
  Scan("Процесс", [&stop](int&) { return std::make_unique<TCalcDialog>(nullptr, stop); });
  EXPECT_EQ(stop, 0) << "a key queued for the gone box stopped the next run";
}

// Every dialog class of the program as the program makes it, deleted as it
// goes; then every template the program has, kept and deleted, with each
// control telling a dialog that counts.
TEST_F(GoneDialogs, EveryDialogOfTheProgramTakesNothingOnceItHasGone) {
  for (const TNamedDialog& d : DialogClasses()) Scan(d.name, d.make);

  // Made once, the classes have registered their templates too.
  const std::vector<TNamedDialog> templates = DialogTemplates();
  for (const TNamedDialog& d : templates) Scan(d.name, d.make);
  EXPECT_GE(templates.size(), 30u);
}

// A window with scroll bars of its own (the plan's, the grid's body) hears
// nothing of its bars once it has gone.
class TScrolled : public TWindow {
 public:
  TScrolled(TWindow* parent, int& told) : TWindow(parent), told_(told) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL;
    Attr.W = 200;
    Attr.H = 150;
  }
  void EvHScroll(uint, uint, HWND) override { ++told_; }
  void EvVScroll(uint, uint, HWND) override { ++told_; }

 private:
  int& told_;
};

TEST_F(GoneDialogs, AWindowsScrollBarsTellNothingOnceItHasGone) {
  for (const TInput& input : kInputs)
    for (bool keep : {true, false}) {
      SCOPED_TRACE(std::string(input.name) + (keep ? ", the window kept" : ", the window deleted"));
      TWindow top(nullptr, "top");
      top.Attr.Style = WS_POPUP | WS_VISIBLE;
      top.Attr.W = 300;
      top.Attr.H = 200;
      int told = 0;
      auto* w = new TScrolled(&top, told);
      top.Create();
      w->SetScrollRange(SB_HORZ, 0, 100);
      w->SetScrollRange(SB_VERT, 0, 100);
      std::vector<QPointer<QWidget>> bars;
      QWidget* box = WidgetOf(w);
      ASSERT_TRUE(box);
      for (QScrollBar* bar : box->findChildren<QScrollBar*>()) bars.emplace_back(bar);
      ASSERT_EQ(bars.size(), 2u);
      const std::string before = State(bars);
      for (const QPointer<QWidget>& bar : bars) {
        bar->setFocus();
        Queue(bar, input);
      }
      w->Destroy();
      if (!keep) delete w;
      TApplication::PumpWaitingMessages();
      EXPECT_EQ(told, 0);
      EXPECT_EQ(State(bars), before);
      orvtest::Pump();
    }
}

}  // namespace

namespace {

// The loop turns for `ms` milliseconds, timers included.
void TurnFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
}

// A control sends some signals of its own accord, with no key or click
// meant for it at that moment: a button pressed by its mnemonic (Alt and its
// letter) is drawn down and sends its click a tenth of a second later, from
// a timer. A dialog that goes in that tenth (F9's box as the run ends) hears
// nothing of it, kept or deleted; every button, check box and radio button of
// every template, and "Стоп", is pressed so just before its dialog goes.
TEST_F(GoneDialogs, AClickThatAMnemonicSetOffReachesNoDialogThatHasGone) {
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "the dialogs kept" : "the dialogs deleted");
    int told = 0, stop = 0, pressed = 0;
    std::vector<std::unique_ptr<TDialog>> dialogs;
    dialogs.push_back(std::make_unique<TCalcDialog>(nullptr, stop));
    for (const TNamedDialog& t : DialogTemplates()) dialogs.push_back(t.make(told));
    ASSERT_GE(dialogs.size(), 20u);
    for (std::unique_ptr<TDialog>& d : dialogs) {
      ASSERT_TRUE(d->Create());
      for (const QPointer<QWidget>& w : ControlWidgets(*d))
        if (auto* button = qobject_cast<QAbstractButton*>(w.data()); button && button->isEnabled()) {
          button->animateClick();
          ++pressed;
        }
    }
    ASSERT_GT(pressed, 100);
    for (std::unique_ptr<TDialog>& d : dialogs) d->Destroy();
    if (!keep) dialogs.clear();
    TurnFor(300);
    EXPECT_EQ(told, 0) << "a button's own click reached its gone dialog";
    EXPECT_EQ(stop, 0) << "the gone box's \"Стоп\" stopped the next run";
    orvtest::Pump();
  }
}

// A window that raises a box as it goes (from its WM_DESTROY): the box, a
// window of its own that the window going owns, takes its keys and clicks;
// its "OK" is pressed by Return, or clicked.
class TSaysGoodbye : public TDialog {
 public:
  TSaysGoodbye(int& answer) : TDialog(nullptr, 10029), answer_(answer) {}
  void EvDestroy() override {
    answer_ = MessageBox("Окно закрывается", "Orvena", MB_OK);
    TDialog::EvDestroy();
  }

 private:
  int& answer_;
};

TEST_F(GoneDialogs, ABoxRaisedAsAWindowGoesTakesItsKeys) {
  for (bool click : {false, true}) {
    SCOPED_TRACE(click ? "its OK clicked" : "Return pressed");
    int answer = 0;
    TSaysGoodbye window(answer);
    ASSERT_TRUE(window.Create());
    // The window going is the active one: the box it raises belongs to it.
    QWidget* shown = WidgetOf(&window);
    ASSERT_TRUE(shown);
    shown->show();
    shown->activateWindow();
    QApplication::setActiveWindow(shown);
    ASSERT_EQ(QApplication::activeWindow(), shown);
    QPointer<QWidget> box;
    QWidget* boxOwner = nullptr;
    bool boxCame = false, timedOut = false;
    // The input comes as the user's would, through the loop, once the box is shown.
    const auto input = [click](QWidget* modal) {
      if (click) {
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
          const QPointF at = b->rect().center();
          QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonPress, at, b->mapToGlobal(at),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
          QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonRelease, at, b->mapToGlobal(at),
                                                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        }
        return;
      }
      QWidget* keys = modal->focusWidget() ? modal->focusWidget() : modal;
      QCoreApplication::postEvent(keys, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
      QCoreApplication::postEvent(keys, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r"));
    };
    struct TShown : QObject {
      std::function<void(QWidget*)> shown;
      bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && qobject_cast<QMessageBox*>(o)) shown(static_cast<QWidget*>(o));
        return false;
      }
    } watch;
    watch.shown = [&](QWidget* modal) {
      if (boxCame) return;
      boxCame = true;
      box = modal;
      boxOwner = modal->parentWidget();
      input(modal);
    };
    qApp->installEventFilter(&watch);
    // A second without an answer: the box took nothing; it is closed so that the test goes on.
    QTimer user;
    user.setInterval(20);
    int ticks = 0;
    QObject::connect(&user, &QTimer::timeout, [&] {
      if (!box || !box->isVisible() || ++ticks <= 50) return;
      timedOut = true;
      if (auto* d = qobject_cast<QDialog*>(box.data())) d->done(QDialog::Accepted);
    });
    user.start();
    window.Destroy();
    user.stop();
    qApp->removeEventFilter(&watch);
    ASSERT_TRUE(boxCame) << "no box came up";
    EXPECT_EQ(boxOwner, shown) << "the box belongs to the window going";
    EXPECT_FALSE(timedOut) << "the box raised as its window went took no " << (click ? "click" : "key");
    EXPECT_EQ(answer, IDOK);
    orvtest::Pump();
  }
}

}  // namespace
