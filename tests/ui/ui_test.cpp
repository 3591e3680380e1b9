// The window layer, offscreen: command routes, menu merging, dialog transfer,
// message boxes, mapping modes and print files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QDir>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QLibraryInfo>
#include <QScrollBar>
#include <QTimer>
#include <QTranslator>
#include <QWheelEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "codepage.h"
#include "commandoutput.h"
#include "linelist.h"
#include "owl.h"
#include "qtfixture.h"
#include "scripted.h"
#include "shareddc.h"
#include "tempdir.h"

namespace {

// A content window: handles `cmd`, its enabler says `enabled`.
class TContent : public TWindow {
 public:
  TContent(int cmd, bool enabled) : TWindow(nullptr) {
    Command(cmd, [this] { ++hits; });
    Enabler(cmd, [enabled](TCommandEnabler& ce) { ce.Enable(enabled); });
  }
  int hits = 0;
};

class TClient : public TMDIClient {
 public:
  TClient() {
    Command(501, [this] { ++hits; });
  }
  int hits = 0;
};

class TTestApp : public TApplication {
 public:
  TTestApp() : TApplication("Orvena") {}
};

void RegisterTestMenus() {
  RegisterMenu({900, {{"Файл", -1, {{"Новый", 24331}}}, {"Опции", -1, {{"Шрифт", 203}}}, {"Окно", -1, {{"Каскад", 24361}}}}});
  RegisterMenu({901, {{"База", -1, {{"Удалить", 112}}}}});
  RegisterMenu({902, {{"Сообщения", -1, {{"Очистить", 105}}}}});
}

struct Frame {
  TTestApp app;
  TClient* client = new TClient;
  TDecoratedMDIFrame* frame;
  Frame() {
    RegisterTestMenus();
    frame = new TDecoratedMDIFrame("Orvena", 900, *client);
    frame->SetMenuDescr(TMenuDescr(900, 2, 0, 1, 0, 0, 0));
    app.SetMainWindow(frame);
    frame->Create();
  }
  ~Frame() { delete frame; }
  TMDIChild* Child(TWindow* content, int menu) {
    auto* ch = new TMDIChild(*client, "child", content);
    ch->SetMenuDescr(TMenuDescr(menu, 0, 1, 0, 0, 0, 0));
    ch->Create();
    return ch;
  }
};

std::vector<std::string> TopTexts(const TMenu& m) {
  std::vector<std::string> r;
  for (int i = 0; i < m.GetMenuItemCount(); ++i) r.push_back(m.GetItem(i).Text);
  return r;
}

TEST(CommandRoute, ActiveChildThenClientThenNobody) {
  Frame f;
  auto* content = new TContent(500, false);
  f.Child(content, 901);
  auto enabled = [&](int id) {
    TCommandEnabler ce(id);
    content->RouteCommandEnable(ce);
    return ce.IsEnabled();
  };
  EXPECT_FALSE(enabled(500));  // the child's own enabler decides
  EXPECT_TRUE(enabled(501));   // the client handles it without an enabler
  EXPECT_FALSE(enabled(502));  // nobody handles it
  EXPECT_TRUE(content->RouteCommand(500));
  EXPECT_TRUE(content->RouteCommand(501));
  EXPECT_FALSE(content->RouteCommand(502));
  EXPECT_EQ(content->hits, 1);
  EXPECT_EQ(f.client->hits, 1);
}

TEST(CommandRoute, AcceleratorReachesTheActiveChild) {
  Frame f;
  RegisterAccelerators({950, {{FVIRTKEY, VK_F9, 500}, {FVIRTKEY | FCONTROL, VK_F9, 501}}});
  f.frame->SetAccelTable(950);
  auto* content = new TContent(500, true);
  f.Child(content, 901);
  EXPECT_TRUE(f.frame->TranslateAccelerator(VK_F9, 0));
  EXPECT_TRUE(f.frame->TranslateAccelerator(VK_F9, FCONTROL));
  EXPECT_FALSE(f.frame->TranslateAccelerator(VK_F8, 0));
  EXPECT_EQ(content->hits, 1);
  EXPECT_EQ(f.client->hits, 1);
}

TEST(MenuMerge, TwoChildrenOpenedAndClosedInTurn) {
  Frame f;
  ASSERT_TRUE(f.frame->GetMergedMenu());
  EXPECT_EQ(TopTexts(*f.frame->GetMergedMenu()), (std::vector<std::string>{"Файл", "Опции", "Окно"}));
  auto filePopup = f.frame->GetMergedMenu()->GetSubMenu(0);
  filePopup->AppendMenu(MF_STRING, 176, "1 a.jrn");  // a recent file

  TMDIChild* a = f.Child(new TContent(112, true), 901);
  EXPECT_EQ(TopTexts(*f.frame->GetMergedMenu()), (std::vector<std::string>{"Файл", "Опции", "База", "Окно"}));
  TMDIChild* b = f.Child(new TContent(105, true), 902);
  EXPECT_EQ(TopTexts(*f.frame->GetMergedMenu()), (std::vector<std::string>{"Файл", "Опции", "Сообщения", "Окно"}));
  a->Activate();
  EXPECT_EQ(TopTexts(*f.frame->GetMergedMenu()), (std::vector<std::string>{"Файл", "Опции", "База", "Окно"}));
  // The frame's popups are the same objects throughout: the recent file stays.
  EXPECT_EQ(f.frame->GetMergedMenu()->GetSubMenu(0), filePopup);
  EXPECT_NE(filePopup->FindItem(176), nullptr);
  delete a;
  b->Activate();
  EXPECT_EQ(TopTexts(*f.frame->GetMergedMenu()), (std::vector<std::string>{"Файл", "Опции", "Сообщения", "Окно"}));
  delete b;
  EXPECT_EQ(TopTexts(*f.frame->GetMergedMenu()), (std::vector<std::string>{"Файл", "Опции", "Окно"}));
}

// Each child brings popups of its own into the menu bar; their Qt menus go
// with them, and the frame's with the frame: windows opened, activated and
// closed many times leave no menu behind.
TEST(MenuMerge, ChildrenOpenedAndClosedLeaveNoMenuBehind) {
  auto menus = [] {
    orvtest::Pump();
    int n = 0;
    for (QWidget* w : QApplication::allWidgets()) n += qobject_cast<QMenu*>(w) != nullptr;
    return n;
  };
  const int before = menus();
  {
    Frame f;
    const int withFrame = menus();
    EXPECT_GT(withFrame, before) << "the frame's popups are in the bar";
    for (int round = 0; round < 5; ++round) {
      TMDIChild* a = f.Child(new TContent(112, true), 901);
      TMDIChild* b = f.Child(new TContent(105, true), 902);
      a->Activate();
      b->Activate();
      // The chosen command closes the window whose popup it came from.
      auto* own = static_cast<QMenu*>(f.frame->GetMergedMenu()->GetSubMenu(2)->Native());
      emit own->aboutToShow();
      QObject::connect(own->actions().at(0), &QAction::triggered, [b] { delete b; });
      own->actions().at(0)->trigger();
      delete a;
    }
    EXPECT_EQ(menus(), withFrame);
  }
  EXPECT_EQ(menus(), before);
}

// The window popup ends with the shown child frames, numbered, the active
// one checked; choosing one restores it and makes it the active child.
TEST(MenuMerge, TheWindowPopupListsTheChildFrames) {
  Frame f;
  auto windowPopup = f.frame->GetMergedMenu()->GetSubMenu(2);
  auto* qm = static_cast<QMenu*>(windowPopup->Native());
  auto shown = [&] {
    emit qm->aboutToShow();
    std::vector<std::string> r;
    for (QAction* a : qm->actions())
      if (!a->isSeparator()) r.push_back(Utf8ToCp1251(a->text().toStdString()) + (a->isChecked() ? " *" : ""));
    return r;
  };
  EXPECT_EQ(shown(), (std::vector<std::string>{"Каскад"}));
  TMDIChild* a = f.Child(new TContent(112, true), 901);
  a->SetCaption("База");
  TMDIChild* b = f.Child(new TContent(105, true), 902);
  b->SetCaption("Сообщения & план");
  TMDIChild* hidden = f.Child(new TContent(105, true), 902);
  hidden->SetCaption("Скрытое");
  hidden->ShowWindow(SW_HIDE);
  b->Activate();
  EXPECT_EQ(shown(), (std::vector<std::string>{"Каскад", "&1 База", "&2 Сообщения && план *"}));
  EXPECT_EQ(TMDIClient::ListedText(9, "Десятое"), "10 Десятое");

  a->Minimize();
  qm->actions().at(2)->trigger();  // "&1 База"
  EXPECT_EQ(f.client->GetActiveMDIChild(), a);
  EXPECT_FALSE(a->IsIconic());
  EXPECT_EQ(shown(), (std::vector<std::string>{"Каскад", "&1 База *", "&2 Сообщения && план"}));
  // A frame gone since the popup was filled is passed over.
  QAction* second = qm->actions().at(3);
  delete b;
  second->trigger();
  EXPECT_EQ(f.client->GetActiveMDIChild(), a);
}

// ---- dialogs and transfer
// ---- dialogs and transfer

struct TXfer {
  char Name[11];
  uint32 Flag;
  uint32 RadioA;
  uint32 RadioB;
  TListBoxData List;
  TComboBoxData Combo;
};

class TXferDialog : public TDialog {
 public:
  TXferDialog(TWindow* parent) : TDialog(parent, 9000) {
    new TEdit(this, 101, sizeof(TXfer::Name));
    new TCheckBox(this, 102);
    new TRadioButton(this, 103);
    new TRadioButton(this, 104);
    new TListBox(this, 105);
    new TComboBox(this, 106, 30);
  }
  bool refuse = false;
  bool CanClose() override { return !refuse; }
};

void RegisterXferDialog() {
  RegisterDialog({9000, "Проверка", 0, 0, 200, 160, {
      {TCtlKind::Edit, 101, "", 5, 5, 100, 12},
      {TCtlKind::CheckBox, 102, "Флаг", 5, 20, 100, 10},
      {TCtlKind::RadioButton, 103, "А", 5, 32, 50, 10, WS_GROUP},
      {TCtlKind::RadioButton, 104, "Б", 60, 32, 50, 10},
      {TCtlKind::ListBox, 105, "", 5, 45, 100, 50},
      {TCtlKind::ComboBox, 106, "", 5, 100, 100, 60, CBS_DROPDOWN},
      {TCtlKind::DefButton, IDOK, "OK", 120, 5, 50, 14},
      {TCtlKind::Button, IDCANCEL, "Отмена", 120, 22, 50, 14}}});
}

TXfer Filled() {
  TXfer x{};
  std::strcpy(x.Name, "Иванов");
  x.Flag = 1;
  x.RadioA = 1;
  x.RadioB = 0;
  x.List.AddStringItem("первый", 10);
  x.List.AddStringItem("второй", 20, true);
  x.Combo.AddString("один");
  x.Combo.AddString("два");
  x.Combo.SelectString("нет в списке");
  return x;
}

int UserEdits(ModalRequest& r) {
  auto* d = static_cast<TDialog*>(r.object);
  EXPECT_EQ(r.resId, 9000);
  // What the buffer put into the controls.
  EXPECT_EQ(d->ControlAs<TEdit>(101)->GetText(), "Иванов");
  EXPECT_EQ(d->ControlAs<TCheckBox>(102)->GetCheck(), BF_CHECKED);
  EXPECT_EQ(d->ControlAs<TListBox>(105)->GetSelIndex(), 1);
  EXPECT_EQ(d->ControlAs<TComboBox>(106)->GetText(), "нет в списке");
  d->ControlAs<TEdit>(101)->SetText("Петров-Водкин-Длинный");
  d->ControlAs<TCheckBox>(102)->Click();
  d->ControlAs<TRadioButton>(104)->Click();
  d->ControlAs<TListBox>(105)->SetSelIndex(0);
  d->ControlAs<TComboBox>(106)->SetSelString("два");
  return -1;  // filled; the caller decides the button
}

TEST(DialogTransfer, OkWritesBackEveryKindCancelLeavesTheBuffer) {
  RegisterXferDialog();
  for (int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    ScriptedAnswerer user;
    user.Answer(ModalKind::Dialog, [button](ModalRequest& r) { UserEdits(r); return button; });
    TXfer x = Filled();
    TXferDialog dlg(nullptr);
    dlg.SetTransferBuffer(&x);
    EXPECT_EQ(dlg.Execute(), button);
    if (button == IDOK) {
      EXPECT_STREQ(x.Name, "Петров-Вод");  // at most 10 characters
      EXPECT_EQ(x.Flag, 0u);
      EXPECT_EQ(x.RadioA, 0u);
      EXPECT_EQ(x.RadioB, 1u);
      EXPECT_EQ(x.List.SelIndices, std::vector<int>{0});
      EXPECT_EQ(x.List.ItemDatas, (std::vector<uint32>{10, 20}));
      EXPECT_EQ(x.Combo.Selection, "два");
      EXPECT_EQ(x.Combo.SelIndex, 1);
    } else {
      EXPECT_STREQ(x.Name, "Иванов");
      EXPECT_EQ(x.Flag, 1u);
      EXPECT_EQ(x.RadioA, 1u);
      EXPECT_EQ(x.List.SelIndices, std::vector<int>{1});
      EXPECT_EQ(x.Combo.Selection, "нет в списке");
    }
  }
}

TEST(DialogTransfer, RefusedOkAsksAgainAndKeepsTheBuffer) {
  RegisterXferDialog();
  ScriptedAnswerer user;
  TXferDialog* live = nullptr;
  user.Answer(ModalKind::Dialog, [&](ModalRequest& r) { live = static_cast<TXferDialog*>(r.object); UserEdits(r); return IDOK; });
  user.Answer(ModalKind::Dialog, IDCANCEL);
  TXfer x = Filled();
  TXferDialog dlg(nullptr);
  dlg.refuse = true;
  dlg.SetTransferBuffer(&x);
  EXPECT_EQ(dlg.Execute(), IDCANCEL);
  EXPECT_EQ(user.Asked().size(), 2u);
  EXPECT_STREQ(x.Name, "Иванов");
}

TEST(InputDialog, KeepsAtMostSizeLessOne) {
  ScriptedAnswerer user;
  user.Answer(ModalKind::InputDialog, [](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    EXPECT_EQ(r.resId, 32514);
    EXPECT_EQ(r.caption, "Новая точка");
    d->ControlAs<TEdit>(4090)->SetText("123456789012345");
    return IDOK;
  });
  char buf[9] = "old";
  TInputDialog dlg(nullptr, "Новая точка", "Номер", buf, sizeof buf);
  EXPECT_EQ(dlg.Execute(), IDOK);
  EXPECT_STREQ(buf, "12345678");
}

// ---- message boxes: the real Qt box driven by keys

int BoxWithKeys(uint type, std::vector<int> keys) {
  InstallWindowLayer();
  int step = 0;
  QTimer t;
  t.setInterval(30);
  QObject::connect(&t, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || step >= int(keys.size())) return;
    QKeyEvent press(QEvent::KeyPress, keys[size_t(step)], Qt::NoModifier);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
    QApplication::sendEvent(target, &press);
    ++step;
  });
  t.start();
  return MessageBox(nullptr, "Хотите сохранить изменения ?", "Журнал был изменен", type);
}

TEST(MessageBoxes, AnswersAndTheEscapeKey) {
  EXPECT_EQ(BoxWithKeys(MB_YESNOCANCEL | MB_ICONQUESTION, {Qt::Key_Escape}), IDCANCEL);
  EXPECT_EQ(BoxWithKeys(MB_OK, {Qt::Key_Escape}), IDOK);
  // Esc on a Yes/No box does nothing; Enter then takes the default, Yes.
  EXPECT_EQ(BoxWithKeys(MB_YESNO, {Qt::Key_Escape, Qt::Key_Return}), IDYES);
  // A box whose second button is the default: Enter takes No.
  EXPECT_EQ(BoxWithKeys(MB_YESNO | MB_DEFBUTTON2, {Qt::Key_Return}), IDNO);
  EXPECT_EQ(BoxWithKeys(MB_OKCANCEL, {Qt::Key_Escape}), IDCANCEL);
  EXPECT_EQ(IDOK, 1);
  EXPECT_EQ(IDCANCEL, 2);
  EXPECT_EQ(IDYES, 6);
  EXPECT_EQ(IDNO, 7);
}

// ---- the font dialog

// The real font dialog, with Qt's Russian texts loaded as the program loads
// them, opens on the style of the font it is given; OK hands it back.
TEST(FontDialog, OpensOnTheFontsOwnStyle) {
  InstallWindowLayer();
  QTranslator russian;
  const bool translated =
      russian.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(&russian);
  struct Case {
    int weight;
    bool italic;
  };
  for (Case c : {Case{400, true}, Case{700, false}, Case{400, false}, Case{700, true}}) {
    SCOPED_TRACE(std::to_string(c.weight) + (c.italic ? " italic" : ""));
    TChooseFontData data;
    std::strcpy(data.LogFont.lfFaceName, "Arial");
    data.LogFont.lfHeight = -13;
    data.LogFont.lfWeight = c.weight;
    data.LogFont.lfItalic = c.italic;
    QTimer t;
    t.setInterval(30);
    QObject::connect(&t, &QTimer::timeout, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
    });
    t.start();
    ASSERT_EQ(TChooseFontDialog(nullptr, data).Execute(), IDOK);
    EXPECT_EQ(data.LogFont.lfWeight, c.weight);
    EXPECT_EQ(bool(data.LogFont.lfItalic), c.italic);
  }
  if (translated) QCoreApplication::removeTranslator(&russian);
}

// ---- mapping modes and the print file

TEST(Mapping, LoMetricOnTheRecordingContext) {
  TRecordingDC dc(nullptr, 600);
  dc.SetMapMode(MM_LOMETRIC);
  TPoint p[2] = {{250, -100}, {0, 0}};
  dc.LPtoDP(p, 2);
  EXPECT_EQ(p[0], TPoint(591, 236));  // 25 mm, 10 mm below the top at 600 dpi
  EXPECT_EQ(p[1], TPoint(0, 0));
  TFont font("Courier", 40, 20);
  dc.SelectObject(font);
  dc.TextOut(250, -100, "Строка");
  auto calls = dc.CallsOf("TextOut");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Args, (std::vector<int>{250, -100}));
  EXPECT_EQ(calls[0].Font.lfHeight, 40);
  EXPECT_EQ(calls[0].MapMode, MM_LOMETRIC);
  // Metrics come in page units: a 4 mm font is about 40 high, 2 mm wide.
  TSize ext = dc.GetTextExtent("ABCDEFGHIJ");
  EXPECT_NEAR(ext.cx, 200, 10);
  EXPECT_NEAR(ext.cy, 40, 3);
  TRect r(250, -100, 650, -1000);
  int h = dc.DrawText("одна две три четыре пять шесть", -1, r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GT(h, 40);           // wrapped onto more than one line
  EXPECT_EQ(r.bottom, -100 - h);  // y grows upwards
}

// Putting a font or pen back gives the one selected before it, nested
// selections in turn, through a context that passes its calls on as well.
TEST(Selection, RestoreGivesBackThePreviousFontAndPen) {
  TRecordingDC page(nullptr, 600);
  TSharedDC dc(page);
  const TFont small("Courier", 20, 10), main("Courier", 40, 20), title("Courier", 80, 40);
  dc.SelectObject(small);
  dc.SelectObject(TPen(TColor(0, 0, 0), 2));
  dc.SelectObject(main);
  dc.SelectObject(TPen(TColor(0, 0, 0), 3));
  dc.SelectObject(title);
  dc.RestoreFont();
  EXPECT_EQ(dc.CurrentFont().lfHeight, 40);
  EXPECT_EQ(page.CurrentFont().lfHeight, 40);
  dc.RestoreFont();
  dc.RestorePen();
  EXPECT_EQ(dc.CurrentFont().lfHeight, 20);
  EXPECT_EQ(page.CurrentFont().lfHeight, 20);
  EXPECT_EQ(dc.CurrentPen().lopnWidth, 2);
  dc.TextOut(0, 0, "1");
  EXPECT_EQ(page.CallsOf("TextOut").back().Font.lfHeight, 20);
  // Save and restore keep what the selections replaced.
  const int saved = dc.SaveDC();
  dc.SelectObject(title);
  dc.RestoreDC(saved);
  dc.RestoreFont();
  EXPECT_EQ(dc.CurrentFont().lfHeight, 0);
  // Nothing left to put back: the context's first objects, also for all
  // three at once.
  dc.RestoreFont();
  EXPECT_EQ(dc.CurrentFont().lfHeight, 0);
  dc.SelectObject(main);
  dc.SelectObject(title);
  dc.SelectStockObject(NULL_PEN);
  dc.RestoreObjects();
  EXPECT_EQ(dc.CurrentFont().lfHeight, 0);
  EXPECT_EQ(dc.CurrentPen().lopnWidth, 0);
  EXPECT_EQ(dc.CurrentPen().lopnStyle, PS_SOLID);
}

TEST(Printing, RussianLineLandsAtItsPlaceOnThePdfPage) {
  namespace fs = std::filesystem;
  const orvtest::TempDir own("orvena-print-test");
  fs::path dir = own.Path();
  fs::remove_all(dir);
  fs::create_directories(dir);
  SetPrintTarget(dir.string());
  {
    TPrintData pd;
    TPrintDC empty(pd);
    EXPECT_GT(empty.StartDoc("Пусто"), 0);
    EXPECT_GT(empty.EndDoc(), 0);
  }
  EXPECT_TRUE(fs::is_empty(dir));  // a job without pages writes nothing
  {
    TPrintData pd;
    TPrintDC dc(pd);
    TRecordingDC rec(&dc);
    ASSERT_GT(rec.StartDoc("Ведомость"), 0);
    rec.StartPage();
    rec.SetMapMode(MM_LOMETRIC);
    TFont font("Courier", 40, 20);
    rec.SelectObject(font);
    rec.TextOut(250, -100, "Журнал теодолитного хода");
    rec.EndPage();
    rec.EndDoc();
  }
  std::string file = LastPrintFile();
  ASSERT_TRUE(fs::exists(file)) << file;
  std::string xml = orvtest::CommandOutput("pdftotext -bbox '" + file + "' - 2>/dev/null");
  // The word "Журнал" starts 25 mm from the left, its cell 10 mm from the top
  // of the printable area, which lies 5 mm (15 points) inside the paper.
  auto at = xml.find(Cp1251ToUtf8(">Журнал<"));
  ASSERT_NE(at, std::string::npos) << xml;
  auto tag = xml.rfind("<word", at);
  double xMin = 0, yMin = 0;
  std::sscanf(xml.c_str() + tag, "<word xMin=\"%lf\" yMin=\"%lf\"", &xMin, &yMin);
  EXPECT_NEAR(xMin, 15 + 25 / 25.4 * 72, 2.0);
  EXPECT_NEAR(yMin, 15 + 10 / 25.4 * 72, 2.5);
  SetPrintTarget("");
  fs::remove_all(dir);
}

// ---- mended faults of the layer

// Without a chosen folder a job goes to the user's documents folder, which is
// made when the home folder has none yet.
TEST(Printing, TheDocumentsFolderIsMadeWhenMissing) {
  namespace fs = std::filesystem;
  const orvtest::TempDir own("orvena-print-home");
  fs::path home = own.Path();
  fs::remove_all(home);
  fs::create_directories(home);
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  SetPrintTarget("");
  {
    TPrintData pd;
    TPrintDC dc(pd);
    ASSERT_GT(dc.StartDoc("Лист"), 0);
    EXPECT_GT(dc.StartPage(), 0);
    dc.TextOut(100, 100, "1");
    dc.EndPage();
    EXPECT_GT(dc.EndDoc(), 0);
  }
  EXPECT_TRUE(fs::exists(LastPrintFile())) << LastPrintFile();
  EXPECT_EQ(fs::path(LastPrintFile()).parent_path(), home / "Documents");
  setenv("HOME", oldHome.c_str(), 1);
  fs::remove_all(home);
}

void Pump(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Pumps until the condition holds, or gives up after a generous time: a
// loaded machine may fire a timer much later than its interval.
template <class F>
bool PumpUntil(F&& done, int ms = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// A window whose message table the test fills.
class TOpenWindow : public TWindow {
 public:
  using TWindow::TWindow;
  using TEventHandler::Message;
};

// The widget that shows a window: the top one, or the drawn surface inside.
QWidget* NativeOf(TWindow* w, bool top) {
  QWidget* best = nullptr;
  for (QWidget* q : QApplication::allWidgets()) {
    if (TWindow::FromNative(q) != w || q->inherits("QScrollBar")) continue;
    bool root = !q->parentWidget() || TWindow::FromNative(q->parentWidget()) != w;
    if (top ? root : (!best || best->isAncestorOf(q))) best = q;
  }
  return best;
}

// The control bar follows the enablers on its idle ticks; when its frame
// goes, the tool bar's widget is deleted later than the bar object, and
// its timer must not tick for the dead bar.
TEST(ControlBar, IdleTicksFollowEnablersAndStopWhenTheFrameGoes) {
  auto idleTimers = [] {
    int n = 0;
    for (QWidget* q : QApplication::allWidgets())
      if (q->inherits("QToolBar"))
        for (QTimer* t : q->findChildren<QTimer*>()) n += t->isActive() && t->interval() == 250;
    return n;
  };
  {
    TTestApp app;
    auto* client = new TClient;
    auto* frame = new TDecoratedMDIFrame("Orvena", 0, *client);
    auto* bar = new TControlBar(frame);
    bar->Insert(*new TButtonGadget(501, 501));
    bar->Insert(*new TButtonGadget(502, 502));
    frame->Insert(*bar);
    app.SetMainWindow(frame);
    frame->Create();
    auto* handled = static_cast<TButtonGadget*>(bar->GadgetWithId(501));
    auto* nobody = static_cast<TButtonGadget*>(bar->GadgetWithId(502));
    EXPECT_TRUE(PumpUntil([&] { return handled->IsEnabled() && !nobody->IsEnabled(); }));
    EXPECT_FALSE(nobody->IsEnabled());
    EXPECT_EQ(idleTimers(), 1);
    delete frame;
  }
  Pump(300);
  EXPECT_EQ(idleTimers(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A sorted list box with two entries of the same text: each keeps its own
// item data through the transfer.
TEST(DialogTransfer, SortedListKeepsTheDataOfEachEntry) {
  RegisterDialog({9001, "Список", 0, 0, 160, 100, {
      {TCtlKind::ListBox, 105, "", 5, 5, 100, 80, LBS_SORT},
      {TCtlKind::DefButton, IDOK, "OK", 110, 5, 40, 14}}});
  struct { TListBoxData List; } x;
  x.List.AddStringItem("Пашня", 101);
  x.List.AddStringItem("Выгон", 102);
  x.List.AddStringItem("Сад", 103);
  x.List.AddStringItem("Выгон", 104);
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* list = static_cast<TDialog*>(r.object)->ControlAs<TListBox>(105);
    EXPECT_EQ(list->GetString(0), "Выгон");
    EXPECT_EQ(list->GetItemData(0), 102u);
    EXPECT_EQ(list->GetItemData(1), 104u);
    list->SetSelIndex(1);
    return IDOK;
  });
  TDialog dlg(nullptr, 9001);
  new TListBox(&dlg, 105);
  dlg.SetTransferBuffer(&x);
  EXPECT_EQ(dlg.Execute(), IDOK);
  EXPECT_EQ(x.List.Strings, (std::vector<std::string>{"Выгон", "Выгон", "Пашня", "Сад"}));
  EXPECT_EQ(x.List.ItemDatas, (std::vector<uint32>{102, 104, 101, 103}));
  EXPECT_EQ(x.List.SelIndices, std::vector<int>{1});
}

// A window holding only a list box of its size, not yet created.
struct ListWindow {
  TTestApp app;
  TOpenWindow w{nullptr, "list"};
  TListBox* list;
  ListWindow(int width, int height, uint32 style = 0) {
    w.Attr.Style = WS_POPUP | WS_VISIBLE;
    w.Attr.W = width;
    w.Attr.H = height;
    list = new TListBox(&w, 100, 0, 0, width, height);
    list->Attr.Style |= style;
  }
  TLineList* View() const { return dynamic_cast<TLineList*>(NativeOf(list, true)); }
};

// A list box of many lines, each added and selected as the message log adds
// its lines: the last stays in view, and the user's click and double click on
// a line in view reach the window with that line selected.
TEST(ListBox, ManyLinesKeepTheLastInViewAndAnswerTheMouse) {
  ListWindow lw(300, 200);
  TOpenWindow& w = lw.w;
  TListBox* list = lw.list;
  std::vector<int> doubleClicked;
  int changes = 0;
  w.Notify(100, LBN_DBLCLK, [&] { doubleClicked.push_back(list->GetSelIndex()); });
  w.Notify(100, LBN_SELCHANGE, [&] { ++changes; });
  w.Create();
  Pump(50);
  const int lines = 20000;
  for (int i = 0; i < lines; ++i) {
    list->AddString(("строка " + std::to_string(i)).c_str());
    list->SetSelIndex(i);
  }
  Pump(50);
  EXPECT_EQ(changes, 0) << "the program's own changes notify nobody";
  EXPECT_EQ(list->GetSelIndex(), lines - 1);
  const int top = list->GetTopIndex();
  EXPECT_GT(top, lines - 30) << "the last line is in view";
  EXPECT_LE(top, lines - 1);

  QWidget* area = NativeOf(list, true);
  ASSERT_TRUE(area);
  QWidget* view = area->findChild<QWidget*>("qt_scrollarea_viewport");
  ASSERT_TRUE(view);
  const QPointF at(5, 2);  // on the first line in view
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  }
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(doubleClicked, std::vector<int>{top});
  EXPECT_EQ(list->GetSelIndex(), top);

  // Lines taken out before the selected one move it up with them.
  list->DeleteString(0);
  EXPECT_EQ(list->GetSelIndex(), top - 1);
  list->ClearList();
  EXPECT_EQ(list->GetSelIndex(), -1);
  EXPECT_EQ(list->GetTopIndex(), 0);
}

// A line replaced, taken out or put in is measured once, as it comes,
// however long the list: the widest line is kept by count, and when it goes
// the sideways scroll range shrinks to the next widest without a line being
// measured again.
TEST(ListBox, EachLineIsMeasuredOnceHoweverLongTheList) {
  ListWindow lw(300, 200, WS_HSCROLL);
  TListBox* list = lw.list;
  lw.w.Create();
  Pump(50);
  TLineList* view = lw.View();
  ASSERT_TRUE(view);
  const int lines = 10000;
  for (int i = 0; i < lines; ++i) list->AddString(("строка " + std::to_string(i)).c_str());
  ASSERT_EQ(view->Measured(), lines);
  list->SetSelIndex(5);

  for (int i = 0; i < lines; ++i) list->ReplaceString(i, ("замена " + std::to_string(i)).c_str());
  EXPECT_EQ(view->Measured(), 2 * lines);
  EXPECT_EQ(list->GetString(7), "замена 7");
  EXPECT_EQ(list->GetSelIndex(), 5) << "a replaced line stays selected";
  // As the base window once replaced its lines: out and in again.
  for (int i = 0; i < lines; ++i) {
    list->DeleteString(i);
    list->InsertString(("снова " + std::to_string(i)).c_str(), i);
  }
  EXPECT_EQ(view->Measured(), 3 * lines);
  ASSERT_EQ(list->GetCount(), lines);
  EXPECT_EQ(list->GetString(lines - 1), "снова " + std::to_string(lines - 1));

  QScrollBar* sideways = view->horizontalScrollBar();
  const int range = sideways->maximum();
  list->InsertString(std::string(200, 'W').c_str(), 3);
  EXPECT_GT(sideways->maximum(), range);
  list->ReplaceString(3, std::string(300, 'W').c_str());
  const int wider = sideways->maximum();
  EXPECT_GT(wider, range);
  list->InsertString(std::string(300, 'W').c_str(), 9000);
  const long long measured = view->Measured();
  list->DeleteString(3);
  EXPECT_EQ(sideways->maximum(), wider) << "another line as wide stays";
  list->DeleteString(9000 - 1);
  EXPECT_EQ(sideways->maximum(), range);
  EXPECT_EQ(view->Measured(), measured);
}

// The widest line is measured as it is drawn: the list scrolls sideways far
// enough for its last letter to show. Lines of letters whose advances are
// not whole pixels once came out short by a few pixels per ten letters. In a
// list with tab stops the width follows the columns, also when a wider line
// that pushed them right has gone.
TEST(ListBox, ScrollsToTheEndOfItsWidestLine) {
  for (uint32 style : {0u, uint32(LBS_USETABSTOPS)}) {
    ListWindow lw(120, 100, style | WS_HSCROLL);
    TListBox* list = lw.list;
    lw.w.Create();
    TLineList* view = lw.View();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->HasTabStops(), style != 0);
    for (double size : {9.0, 10.5, 13.0}) {
      QFont font = view->font();
      font.setPointSizeF(size);
      view->setFont(font);
      for (const char* text : {"Тчк 1234  6512345.678  2345678.901  исходная", "iiiiiiiiiilllllllllll.,;:", "WWWWMMMM",
                               "AVAWAY To Ty Vo LT Ту Гд", "Тчк 1234\t\t6512345.678\t2345678.901\tисходная"}) {
        SCOPED_TRACE(std::to_string(style) + " " + std::to_string(size) + ": " + text);
        list->ClearList();
        list->AddString((std::string(text) + text + text + text).c_str());
        list->AddString((std::string(40, 'W') + "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tW").c_str());
        list->DeleteString(1);
        // Scrolled to its end, the line's last letter is drawn inside the
        // list, a few pixels from its edge.
        QScrollBar* sideways = view->horizontalScrollBar();
        ASSERT_GT(sideways->maximum(), 0);
        sideways->setValue(sideways->maximum());
        const QImage shot = view->viewport()->grab().toImage();
        const QRgb base = shot.pixel(shot.width() - 1, 2);
        int last = -1;
        for (int x = 0; x < shot.width(); ++x)
          for (int y = 0; y < view->RowHeight(); ++y)
            if (shot.pixel(x, y) != base) last = x;
        EXPECT_LT(last, shot.width() - 1) << "the line runs on past the list's edge";
        EXPECT_GE(last, shot.width() - 10) << "scrolled far past the line's end";
      }
    }
  }
}

// A line of the base window: the point's number right-aligned in 15
// characters as a read work lists it, or in 20 as an added or replaced
// point does, then X, Y and the kind, apart by two tabs each.
static std::string BaseLine(const char* name, bool added) {
  char line[96];
  std::snprintf(line, sizeof line, added ? "%20s\t\t%10.2f\t\t%10.2f\t\t%2d" : "%15s\t\t%10.2f\t\t%10.2f\t\t%2d",
                name, 6060.0, 2170.0, 3);
  return line;
}

// The first or last x at or right of `from` where anything is drawn in the
// band of line `row`; -1 where nothing is.
static int Ink(const QImage& shot, int row, int height, int from, bool last) {
  const QRgb base = shot.pixel(shot.width() - 1, row * height);
  int found = -1;
  for (int x = from; x < shot.width(); ++x)
    for (int y = row * height; y < (row + 1) * height; ++y)
      if (shot.pixel(x, y) != base) {
        if (!last) return x;
        found = x;
      }
  return found;
}

// In a list with tab stops the fields after a point's number stand at one x
// on every line, whatever the number's padding, letters and length, in the
// fonts the base window gets (the desktop font made fixed-pitch) and in the
// desktop font itself; taking out a line that pushed the columns right lets
// them come back, without measuring a line again.
TEST(ListBox, TabbedColumnsStandOneUnderAnother) {
  struct Face {
    const char* name;
    int height;
    uint8 pitch, italic;
  };
  struct Point {
    const char* name;
    bool added;
  };
  const Point points[] = {{"1", false}, {"Кол-5", false}, {"N1", true}, {"12345678901234567890", true},
                          {"WWW", false}, {"Дом-3", true}, {"ii", true}};
  const int n = int(std::size(points));
  for (const Face& face : {Face{"Courier New", 10, FIXED_PITCH | FF_MODERN, 255},
                           Face{"Courier New", -13, FIXED_PITCH | FF_MODERN, 0}, Face{"Arial", 10, 0, 255},
                           Face{"Arial", -16, 0, 0}}) {
    SCOPED_TRACE(std::string(face.name) + " " + std::to_string(face.height));
    ListWindow lw(900, 200, LBS_USETABSTOPS);
    TListBox* list = lw.list;
    lw.w.Create();
    list->SetWindowFont(TFont(face.name, face.height, 0, 0, 0, FW_NORMAL, face.pitch, face.italic), true);
    TLineList* view = lw.View();
    ASSERT_TRUE(view);
    const int h = view->RowHeight();
    QWidget* port = view->viewport();

    // Where each number ends, drawn alone.
    for (const Point& p : points) list->AddString(BaseLine(p.name, p.added).substr(0, p.added ? 20 : 15).c_str());
    QImage shot = port->grab().toImage();
    int numbersEnd = 0, loadedEnd = 0;
    for (int row = 0; row < n; ++row) {
      const int end = Ink(shot, row, h, 0, true);
      ASSERT_GT(end, 0);
      numbersEnd = std::max(numbersEnd, end);
      if (!points[row].added) loadedEnd = std::max(loadedEnd, end);
    }

    // The same lines whole: right of the longest number every line draws the same pixels.
    list->ClearList();
    for (const Point& p : points) list->AddString(BaseLine(p.name, p.added).c_str());
    shot = port->grab().toImage();
    const int fields = Ink(shot, 0, h, numbersEnd + 1, false);
    ASSERT_GT(fields, numbersEnd) << "the fields are drawn";
    ASSERT_LT(Ink(shot, 0, h, 0, true), shot.width() - 1) << "the list is wide enough for them";
    const QImage first = shot.copy(numbersEnd + 1, 0, shot.width() - numbersEnd - 1, h);
    for (int row = 1; row < n; ++row)
      EXPECT_TRUE(shot.copy(numbersEnd + 1, row * h, first.width(), h) == first)
          << points[row].name << ": X, Y and the kind stand where the first line has them (x " << fields << ", here "
          << Ink(shot, row, h, numbersEnd + 1, false) << ")";

    // A line whose first field reaches further moves the columns of every
    // line; when it goes they come back, and no line is measured again.
    list->AddString((std::string(30, 'W') + "\t\t1\t\t2").c_str());
    EXPECT_GT(Ink(port->grab().toImage(), 0, h, numbersEnd + 1, false), fields);
    const long long measured = view->Measured();
    list->DeleteString(n);
    EXPECT_EQ(view->Measured(), measured);
    EXPECT_TRUE(port->grab().toImage() == shot) << "the columns came back";

    // The read work's lines alone, whose numbers differ in their letters' widths.
    for (int row = n - 1; row >= 0; --row)
      if (points[row].added) list->DeleteString(row);
    shot = port->grab().toImage();
    const QImage loaded = shot.copy(loadedEnd + 1, 0, shot.width() - loadedEnd - 1, h);
    for (int row = 1; row < list->GetCount(); ++row)
      EXPECT_TRUE(shot.copy(loadedEnd + 1, row * h, loaded.width(), h) == loaded) << list->GetString(row);
  }
}

// The last line drawn in a list scrolled to the end of its widest line:
// where its ink ends, in the band of its last line in view.
static int LastInkScrolledToTheEnd(TLineList* view) {
  QScrollBar* sideways = view->horizontalScrollBar();
  sideways->setValue(sideways->maximum());
  const QImage shot = view->viewport()->grab().toImage();
  const int h = view->RowHeight();
  const int rows = shot.height() / h;
  int last = -1;
  for (int row = 0; row < rows; ++row) last = std::max(last, Ink(shot, row, h, 0, true));
  return last;
}

// A list, the message window's among them, shows each line whole: a line
// longer than the list is wide brings the sideways bar, whatever the list's
// styles, and its last line, however long, stays whole in view above that
// bar whatever the list's width, at once and after the loop's turn; scrolled
// to its end, the long line's last letter shows. Each line comes as the
// message log adds it, selected as it comes; the long closing line comes last.
TEST(ListBox, ALongLastLineBringsTheSidewaysBarAndStaysWholeInView) {
  for (int width : {120, 180, 260, 333, 400}) {
    SCOPED_TRACE(width);
    ListWindow lw(width, 150);
    TListBox* list = lw.list;
    lw.w.Create();
    Pump(20);
    TLineList* view = lw.View();
    ASSERT_TRUE(view);
    for (int i = 0; i < 30; ++i) {
      list->AddString(("Операция завершена. " + std::to_string(i)).c_str());
      list->SetSelIndex(i);
    }
    list->AddString(
        "Сеть уравнена, но не прошла контроль искажений. Операция прервана пользователем. Не выполнены: поиск "
        "измерений с недопустимыми поправками, поиск наиболее вероятных ошибок.");
    const int last = list->GetCount() - 1;
    list->SetSelIndex(last);
    for (bool pumped : {false, true}) {
      SCOPED_TRACE(pumped ? "after the loop's turn" : "at once");
      if (pumped) Pump(20);
      QScrollBar* sideways = view->horizontalScrollBar();
      EXPECT_TRUE(sideways->isVisibleTo(view));
      EXPECT_GT(sideways->maximum(), 0);
      const int h = view->RowHeight();
      const int rowInView = last - list->GetTopIndex();
      EXPECT_GE(rowInView, 0);
      EXPECT_LE((rowInView + 1) * h, view->viewport()->height()) << "the last line is cut at the bottom";
      const int end = LastInkScrolledToTheEnd(view);
      EXPECT_LT(end, view->viewport()->width() - 1) << "the line runs on past the list's edge";
      EXPECT_GE(end, view->viewport()->width() - 10) << "scrolled far past the line's end";
      sideways->setValue(0);
    }
  }
}

// The rule of the ranges, checked after every change without a turn of the
// loop: each bar is shown exactly when its range is not empty, the vertical
// range ends with the last line on the last whole row of the viewport the
// bars leave, and the sideways range with the widest line's end at that
// viewport's edge. Lines come, grow, shrink and go so that the bars come and
// go in every order: a bar that comes takes room from the other's range.
TEST(ListBox, TheRangesFollowTheViewportTheBarsLeaveAtEveryStep) {
  for (uint32 style : {0u, uint32(LBS_USETABSTOPS)}) {
    SCOPED_TRACE(style);
    ListWindow lw(220, 160, style);
    TListBox* list = lw.list;
    lw.w.Create();
    Pump(20);
    TLineList* view = lw.View();
    ASSERT_TRUE(view);
    const int h = view->RowHeight();
    // Where the lines end, drawn all at once in a list large enough for them.
    ListWindow all(1200, 2400, style);
    all.w.Create();
    TLineList* whole = all.View();
    ASSERT_TRUE(whole);
    whole->setFont(view->font());
    const auto widest = [&] {
      all.list->ClearList();
      for (int i = 0; i < list->GetCount(); ++i) all.list->AddString(list->GetString(i).c_str());
      const QImage shot = whole->viewport()->grab(QRect(0, 0, 1200, list->GetCount() * h)).toImage();
      int end = 0;
      for (int row = 0; row < list->GetCount(); ++row) end = std::max(end, Ink(shot, row, h, 0, true) + 1);
      return end;
    };
    // Nine whole rows and two pixels: a sideways bar that comes takes a row.
    list->MoveWindow(0, 0, 220, 9 * h + 4);
    Pump(20);
    ASSERT_EQ(view->viewport()->height(), 9 * h + 2);
    std::mt19937 random(89);
    int steps = 0;
    for (int step = 0; step < 300; ++step) {
      const int count = list->GetCount();
      const int what = int(random() % 8);
      const std::string text = std::string(1 + random() % 3, 'N') + std::to_string(step) + "\t" +
                               std::string(random() % 4 == 0 ? 20 + random() % 30 : random() % 6, 'W') + "\tконец";
      // Around the nine rows the list shows: lines come more often than they go.
      if (what <= 2 || count < 3) list->AddString(text.c_str());
      else if (what <= 4) list->DeleteString(int(random() % unsigned(count)));
      else if (what == 5) list->ReplaceString(int(random() % unsigned(count)), text.c_str());
      else if (what == 6) list->ReplaceString(int(random() % unsigned(count)), "ii");
      else if (count > 12) while (list->GetCount() > 6) list->DeleteString(list->GetCount() - 1);
      SCOPED_TRACE("step " + std::to_string(step) + ", " + std::to_string(list->GetCount()) + " lines");
      QScrollBar* down = view->verticalScrollBar();
      QScrollBar* sideways = view->horizontalScrollBar();
      const QSize port = view->viewport()->size();
      EXPECT_EQ(down->isVisibleTo(view), down->maximum() > 0);
      EXPECT_EQ(sideways->isVisibleTo(view), sideways->maximum() > 0);
      EXPECT_EQ(down->maximum(), std::max(0, list->GetCount() - std::max(1, port.height() / h)));
      // The last letter's ink may end a pixel or two before its advance.
      const int end = widest();
      EXPECT_NEAR(sideways->maximum(), std::max(0, end - port.width()), 2) << "the lines end at " << end;
      if (::testing::Test::HasFailure()) break;
      ++steps;
    }
    EXPECT_EQ(steps, 300);
  }
}

// The base window's case: one change brings both bars, the sideways one
// with the vertical one. The sideways range is set from the viewport the two
// bars leave, so that the widest line's last letter can be scrolled into
// view at once, and after the loop's turn that shows the bars.
TEST(ListBox, OneChangeThatBringsBothBarsStillReachesTheEndOfTheWidestLine) {
  for (int width : {200, 260, 320}) {
    SCOPED_TRACE(width);
    ListWindow lw(width, 160, WS_HSCROLL | LBS_USETABSTOPS);
    TListBox* list = lw.list;
    lw.w.Create();
    Pump(20);
    TLineList* view = lw.View();
    ASSERT_TRUE(view);
    for (int i = 0; i < 40; ++i) list->AddString(BaseLine(("Т" + std::to_string(i)).c_str(), i % 2 == 0).c_str());
    for (bool pumped : {false, true}) {
      SCOPED_TRACE(pumped ? "after the loop's turn" : "at once");
      if (pumped) Pump(20);
      EXPECT_TRUE(view->verticalScrollBar()->isVisibleTo(view));
      EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
      const int last = LastInkScrolledToTheEnd(view);
      const int port = view->viewport()->width();
      EXPECT_LT(last, port - 1) << "the line runs on past the list's edge";
      EXPECT_GE(last, port - 10) << "scrolled far past the line's end";
      view->horizontalScrollBar()->setValue(0);
    }
  }
}

// A list without tab stops draws a tab as four spaces, as it always has.
TEST(ListBox, WithoutTabStopsATabIsFourSpaces) {
  ListWindow lw(400, 100);
  lw.w.Create();
  lw.list->AddString("Кол-5\t\t6060.00\t2170.00");
  lw.list->AddString("Кол-5        6060.00    2170.00");
  TLineList* view = lw.View();
  ASSERT_TRUE(view);
  const int h = view->RowHeight();
  const QImage shot = view->viewport()->grab().toImage();
  EXPECT_TRUE(shot.copy(0, 0, shot.width(), h) == shot.copy(0, h, shot.width(), h));
}

// Lines of the base window's kind (names set right in a run of spaces,
// columns apart by tabs, some padded to 15 and some to 20) in its font draw
// the same pixels whether the list is painted whole or a part at a time: in
// bands that cut lines in two, after scrolling away and back, and where a
// window shown over part of the list has gone; with tab stops and without.
// A line out of view that moves the columns, coming or replaced, has the
// lines in view drawn again where they now stand.
TEST(ListBox, PaintedInPartsAsWhole) {
  for (uint32 style : {0u, uint32(LBS_USETABSTOPS)}) {
    SCOPED_TRACE(style);
    ListWindow lw(330, 230, style | WS_HSCROLL);
    TListBox* list = lw.list;
    lw.w.Create();
    TFont font("Courier New", -13, 0, 0, 0, FW_NORMAL, FIXED_PITCH | FF_MODERN, 1);
    list->SetWindowFont(font, true);
    for (const char* name : {"1", "2", "Дом-3", "К7-1", "К7-5", "Кол-5", "П1", "Столб", "Угол1", "Угол2", "WWmm.,", "ii"})
      for (int copy = 0; copy < 3; ++copy) {
        const size_t pad = copy == 1 ? 20 : 15;
        std::string line = std::string(size_t(pad - std::min(pad, std::strlen(name))), ' ') + name;
        line += "\t\t   6012.6" + std::to_string(copy) + "\t\t   2392.45\t\t 2";
        list->AddString(line.c_str());
      }
    list->SetSelIndex(4);
    TLineList* view = lw.View();
    ASSERT_TRUE(view);
    QWidget* port = view->viewport();
    for (int i = 0; i < 5; ++i) orvtest::Pump();
    const QImage whole = port->grab().toImage();

    QImage bands(whole.size(), whole.format());
    bands.fill(Qt::black);
    for (int y = 0; y < bands.height(); y += 7) {
      QPainter p(&bands);
      port->render(&p, QPoint(0, y), QRegion(0, y, bands.width(), 7));
    }
    EXPECT_TRUE(bands == whole) << "painted in bands of 7 pixels";

    QScrollBar* down = view->verticalScrollBar();
    QScrollBar* sideways = view->horizontalScrollBar();
    ASSERT_GT(down->maximum(), 3);
    ASSERT_GT(sideways->maximum(), 13);
    down->setValue(3);
    orvtest::Pump();
    down->setValue(0);
    sideways->setValue(13);
    orvtest::Pump();
    sideways->setValue(0);
    orvtest::Pump();
    EXPECT_TRUE(port->grab().toImage() == whole) << "scrolled away and back";

    // What the screen shows after a box over part of the list has gone: only
    // the part it uncovered is painted again.
    QWidget* top = port->window();
    const auto screen = [top] { return top->screen()->grabWindow(top->winId()).toImage(); };
    const QImage shown = screen();
    port->repaint(40, 90, 200, 60);
    EXPECT_TRUE(screen() == shown) << "the part a box uncovered";

    // The last line, out of view, gets a longer number and then its own back.
    const int last = list->GetCount() - 1;
    const std::string before = list->GetString(last);
    for (const std::string& line : {std::string(30, '1') + "\t\t   6012.62\t\t   2392.45\t\t 2", before}) {
      list->ReplaceString(last, line.c_str());
      orvtest::Pump();
      const QImage onScreen = screen();
      port->repaint();
      EXPECT_TRUE(screen() == onScreen) << "the screen showed the columns where they stand";
    }
    EXPECT_TRUE(port->grab().toImage() == whole);
  }
}

// The status bar's text never widens the main window: a line longer than
// the bar is cut to the bar's width, and the window keeps the width it had.
TEST(StatusBar, ALongTextNeverWidensTheMainWindow) {
  TTestApp app;
  auto* client = new TClient;
  auto* frame = new TDecoratedMDIFrame("Orvena", 0, *client);
  auto* bar = new TStatusBar(frame, TGadget::Recessed, TStatusBar::CapsLock | TStatusBar::NumLock);
  frame->Insert(*bar, TDecoratedMDIFrame::Bottom);
  app.SetMainWindow(frame);
  frame->Create();
  QWidget* main = NativeOf(frame, true);
  ASSERT_TRUE(main);
  frame->MoveWindow(0, 0, 500, 300);
  Pump(50);
  const int width = main->width();
  std::string line = "Импорт завершен. Загружено точек: 10000, пропущено строк: 0, файл:";
  for (int i = 0; i < 20; ++i) line += " /очень/длинный/путь";
  bar->SetText(line.c_str());
  Pump(50);
  EXPECT_EQ(main->width(), width);
  EXPECT_LE(main->minimumSizeHint().width(), width);
  EXPECT_EQ(bar->GetText(), line) << "the text is kept whole";
  delete frame;
}

// The lists of a dialog keep the habits of a list box: typed letters go to
// the line they begin (the same letter again to the next such line, more
// letters narrow the choice), the pointer dragged with the button held
// selects the lines it passes, and Ctrl+A selects every line of a list that
// takes more than one. Each of these tells the dialog of the change.
TEST(ListBox, TypeAheadDragAndSelectAllInADialog) {
  RegisterDialog({9003, "Фамилии", 0, 0, 200, 120, {
      {TCtlKind::ListBox, 301, "", 5, 5, 90, 90, LBS_SORT},
      {TCtlKind::ListBox, 302, "", 100, 5, 90, 90, LBS_EXTENDEDSEL},
      {TCtlKind::DefButton, IDOK, "OK", 75, 100, 50, 14}}});
  auto u = [](const char8_t* s) { return QString::fromUtf8(reinterpret_cast<const char*>(s)); };
  auto key = [](QWidget* w, int k, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
  };
  // Letters typed together, however loaded the machine.
  const int interval = QApplication::keyboardInputInterval();
  QApplication::setKeyboardInputInterval(60000);
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [&](ModalRequest& r) -> int {
    auto* d = static_cast<TDialog*>(r.object);
    auto* names = d->ControlAs<TListBox>(301);
    auto* many = d->ControlAs<TListBox>(302);
    int changes = 0;
    d->Notify(301, LBN_SELCHANGE, [&] { ++changes; });
    d->Notify(302, LBN_SELCHANGE, [&] { ++changes; });
    for (const char* s : {"Андреев", "Егоров", "Ершов", "Ефимов", "Жуков", "Ежов"}) names->AddString(s);
    for (int i = 0; i < 8; ++i) many->AddString(("участок " + std::to_string(i)).c_str());
    QWidget* list = NativeOf(names, true);
    const struct { QString typed; const char* line; bool afresh; } steps[] = {
        {u(u8"Е"), "Егоров", false},  // the first line the letter begins
        {u(u8"Е"), "Ежов", false},    // again: the next one
        {u(u8"Е"), "Ершов", false},
        {u(u8"Е"), "Ефимов", false},
        {u(u8"Е"), "Егоров", false},  // round to the first again
        {u(u8"Е"), "Ежов", true},     // a pause, and a new text from the next line
        {u(u8"р"), "Ершов", false},   // "Ер", any case
        {u(u8"Я"), "Ершов", false},   // "ЕрЯ" begins no line: the choice stays
    };
    for (const auto& step : steps) {
      if (step.afresh) {
        QApplication::setKeyboardInputInterval(0);
        Pump(20);
        key(list, 0, step.typed, Qt::ShiftModifier);
        QApplication::setKeyboardInputInterval(60000);
      } else {
        key(list, 0, step.typed, step.typed == u(u8"Е") ? Qt::ShiftModifier : Qt::NoModifier);
      }
      EXPECT_EQ(names->GetString(names->GetSelIndex()), step.line) << step.typed.toStdString();
    }
    EXPECT_EQ(names->GetSelCount(), 1);
    EXPECT_EQ(changes, 7);

    Pump(20);  // the dialog laid out
    // Dragging from the second line of the extended list to the fifth.
    QWidget* view = NativeOf(many, true)->findChild<QWidget*>("qt_scrollarea_viewport");
    if (!view) {
      ADD_FAILURE() << "no list";
      return IDOK;
    }
    const int h = view->fontMetrics().height() + 2;
    auto mouse = [&](QEvent::Type type, int row, Qt::MouseButtons held) {
      const QPointF at(5, row * h + h / 2);
      QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(view, &e);
    };
    mouse(QEvent::MouseButtonPress, 1, Qt::LeftButton);
    mouse(QEvent::MouseMove, 3, Qt::LeftButton);
    mouse(QEvent::MouseMove, 4, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 4, Qt::NoButton);
    mouse(QEvent::MouseMove, 6, Qt::NoButton);  // the button is up: nothing more
    EXPECT_EQ(many->GetSelIndexes(), (std::vector<int>{1, 2, 3, 4})) << h << " " << view->height();
    key(view->parentWidget(), Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
    EXPECT_EQ(many->GetSelCount(), 8);
    EXPECT_EQ(changes, 7 + 3 + 1);
    return IDOK;
  });
  TDialog dlg(nullptr, 9003);
  EXPECT_EQ(dlg.Execute(), IDOK);
  QApplication::setKeyboardInputInterval(interval);
}

// A window with a scroll bar hears of its client size, and reads the whole
// place of a thumb dragged past 16 bits.
TEST(ScrollBarWindow, SizeAndThumbPastSixteenBits) {
  TTestApp app;
  TOpenWindow w(nullptr, "scrolled");
  w.Attr.Style = WS_POPUP | WS_VISIBLE | WS_VSCROLL;
  w.Attr.W = 300;
  w.Attr.H = 200;
  std::vector<TSize> sizes;
  w.Message(WM_SIZE, [&](TParam1, TParam2 l) { sizes.push_back({LOWORD(l), HIWORD(l)}); return TResult(0); });
  std::vector<std::pair<uint, int>> thumbs;  // code, track position
  w.Message(WM_VSCROLL, [&](TParam1 wp, TParam2) {
    SCROLLINFO si;
    si.fMask = SIF_TRACKPOS;
    w.GetScrollInfo(SB_VERT, si);
    thumbs.push_back({LOWORD(TParam2(wp)), si.nTrackPos});
    return TResult(0);
  });
  w.Create();
  Pump(50);
  ASSERT_FALSE(sizes.empty());
  TRect c = w.GetClientRect();
  EXPECT_EQ(sizes.back(), c.Size());
  EXPECT_LT(c.Width(), 300);  // the bar takes its width
  EXPECT_EQ(c.Height(), 200);
  NativeOf(&w, true)->resize(400, 250);
  Pump(50);
  c = w.GetClientRect();
  EXPECT_EQ(sizes.back(), c.Size());
  EXPECT_EQ(c.Height(), 250);

  w.SetScrollRange(SB_VERT, 0, 100000);
  auto* bar = NativeOf(&w, true)->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  bar->setSliderDown(true);
  bar->setSliderPosition(70000);
  bar->setSliderDown(false);
  EXPECT_EQ(thumbs, (std::vector<std::pair<uint, int>>{{SB_THUMBTRACK, 70000}, {SB_THUMBPOSITION, 70000}}));
  w.Destroy();
}

// The wheel goes to the window under the pointer; one without a handler
// passes it to its parent.
TEST(MouseWheel, ToTheWindowUnderThePointerElseItsParent) {
  TTestApp app;
  TOpenWindow top(nullptr, "top");
  top.Attr.Style = WS_POPUP | WS_VISIBLE;
  top.Attr.W = 300;
  top.Attr.H = 200;
  auto* plain = new TOpenWindow(&top, nullptr);
  plain->Attr.Style = WS_CHILD | WS_VISIBLE;
  plain->Attr.X = 10, plain->Attr.Y = 10, plain->Attr.W = 100, plain->Attr.H = 100;
  auto* handling = new TOpenWindow(&top, nullptr);
  handling->Attr.Style = WS_CHILD | WS_VISIBLE;
  handling->Attr.X = 150, handling->Attr.Y = 10, handling->Attr.W = 100, handling->Attr.H = 100;
  std::vector<std::string> heard;
  auto listen = [&](TOpenWindow* w, const char* name) {
    w->Message(WM_MOUSEWHEEL, [&heard, name](TParam1 wp, TParam2 lp) {
      heard.push_back(std::string(name) + " " + std::to_string(short(HIWORD(TParam2(wp)))) + " " +
                      std::to_string(LOWORD(TParam2(wp))) + " " + std::to_string(short(LOWORD(lp))) + "," +
                      std::to_string(short(HIWORD(lp))));
      return TResult(0);
    });
  };
  listen(&top, "top");
  listen(handling, "handling");
  top.Create();
  Pump(50);
  auto turn = [](TWindow* w, int delta, Qt::KeyboardModifiers mods) {
    QWidget* q = NativeOf(w, false);
    QPointF at(5, 7);
    QWheelEvent e(at, q->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(q, &e);
    return q->mapToGlobal(QPoint(5, 7));
  };
  QPoint p1 = turn(plain, -120, Qt::ControlModifier);
  QPoint p2 = turn(handling, 240, Qt::NoModifier);
  auto at = [](QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); };
  EXPECT_EQ(heard, (std::vector<std::string>{"top -120 " + std::to_string(MK_CONTROL) + " " + at(p1),
                                             "handling 240 0 " + at(p2)}));
  top.Destroy();
}

// A combo box's template height is its dropped-down list's: the closed
// field is as tall as its font needs, the list shows the rows that fit.
// A template that gives only the field's height keeps the usual list.
TEST(DialogTemplate, ComboHeightIsTheDroppedList) {
  RegisterDialog({9002, "Списки", 0, 0, 200, 120, {
      {TCtlKind::Static, -1, "Длинный:", 5, 5, 80, 8},
      {TCtlKind::ComboBox, 201, "", 5, 15, 90, 80, CBS_DROPDOWNLIST},
      {TCtlKind::Static, -1, "Короткий:", 105, 5, 80, 8},
      {TCtlKind::ComboBox, 202, "", 105, 15, 90, 12, CBS_DROPDOWN},
      {TCtlKind::Static, -1, "Поле:", 5, 35, 80, 8},
      {TCtlKind::Edit, 203, "", 5, 45, 90, 12},
      {TCtlKind::DefButton, IDOK, "OK", 75, 100, 50, 14}}});
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    for (int id : {201, 202})
      for (const char* s : {"первый", "второй", "третий"}) d->ControlAs<TComboBox>(id)->AddString(s);
    d->ControlAs<TComboBox>(201)->SetSelIndex(0);
    auto* tall = static_cast<QComboBox*>(NativeOf(d->ControlAs<TComboBox>(201), true));
    auto* low = static_cast<QComboBox*>(NativeOf(d->ControlAs<TComboBox>(202), true));
    auto* edit = NativeOf(d->ControlAs<TEdit>(203), true);
    EXPECT_EQ(low->height(), tall->height());
    EXPECT_LT(tall->height(), 40);
    EXPECT_LT(tall->height(), 2 * edit->height());
    EXPECT_GE(tall->maxVisibleItems(), 4);
    EXPECT_LE(tall->maxVisibleItems(), 8);
    EXPECT_EQ(low->maxVisibleItems(), 10);
    if (const char* dir = std::getenv("ORVENA_SHOT_DIR")) {
      QWidget* box = tall->window();
      box->show();
      Pump(50);
      box->grab().save(QString::fromStdString(std::string(dir) + "/combo_dialog.png"));
      tall->showPopup();
      Pump(50);
      tall->view()->window()->grab().save(QString::fromStdString(std::string(dir) + "/combo_list.png"));
      tall->hidePopup();
    }
    return IDOK;
  });
  TDialog dlg(nullptr, 9002);
  EXPECT_EQ(dlg.Execute(), IDOK);
}

}  // namespace

namespace {

// A content window that paints itself red and counts its paintings.
class TRedWindow : public TWindow {
 public:
  TRedWindow() : TWindow(nullptr) {}
  void Paint(TDC& dc, bool, TRect& r) override {
    ++paints;
    dc.FillRect(r, TBrush(TColor(255, 0, 0)));
  }
  int paints = 0;
};

QWidget* AreaOf(Frame& f) { return NativeOf(f.client, true); }

}  // namespace

// A frame placed by the program stays inside the client area and comes back
// with the placement it was asked for until it is moved.
TEST(MDIFrames, PlacedInsideTheClientAreaKeepingTheirPlacement) {
  Frame f;
  f.frame->MoveWindow(0, 0, 900, 700);
  Pump(50);
  QWidget* area = AreaOf(f);
  ASSERT_NE(area, nullptr);
  auto* view = area->findChild<QWidget*>("qt_scrollarea_viewport");
  const QSize inside = view ? view->size() : area->size();
  ASSERT_GT(inside.width(), 300);

  struct Case {
    int x, y, w, h;
  } cases[] = {{-50, 40, 32767, 32767}, {30000, 30000, 200, 150}, {-32768, -32768, 300, 200}, {20, 30, 250, 180}};
  for (const Case& c : cases) {
    auto* content = new TRedWindow;
    TMDIChild* ch = f.Child(content, 901);
    ch->MoveWindow(c.x, c.y, c.w, c.h);
    Pump(20);
    TRect g = ch->GetWindowRect();
    EXPECT_GE(g.left, 0) << c.x;
    EXPECT_GE(g.top, 0) << c.y;
    EXPECT_LE(g.right, inside.width()) << c.w;
    EXPECT_LE(g.bottom, inside.height()) << c.h;
    EXPECT_EQ(g.Width(), std::min(c.w, inside.width()));
    // What the frame was asked for stays its placement, also across a
    // minimise and restore.
    ch->Minimize();
    Pump(20);
    ch->Restore();
    Pump(20);
    EXPECT_EQ(ch->Attr.X, c.x);
    EXPECT_EQ(ch->Attr.W, c.w);
    EXPECT_EQ(ch->GetWindowRect(), g);
    ch->Minimize();  // out of the way of the next; it goes with the client
  }

  // Moved by the user, the frame's placement is where it is now.
  TMDIChild* ch = f.Child(new TRedWindow, 901);
  ch->MoveWindow(-100, 10, 5000, 120);
  Pump(20);
  NativeOf(ch, true)->move(15, 25);
  Pump(20);
  EXPECT_EQ(ch->Attr.X, 15);
  EXPECT_EQ(ch->Attr.Y, 25);
  EXPECT_EQ(ch->Attr.W, inside.width());
}

// Frames made with their placement given land exactly there however many
// frames they overlap; a frame made without one still gets the window
// system's place and size, inside the client area.
TEST(MDIFrames, MadeWithTheirPlacementOverManyOthers) {
  Frame f;
  f.frame->MoveWindow(0, 0, 900, 700);
  Pump(50);
  std::vector<TMDIChild*> made;
  for (int i = 0; i < 60; ++i) {
    auto* ch = new TMDIChild(*f.client, "child", new TRedWindow);
    ch->Attr.X = (i * 17) % 300;
    ch->Attr.Y = (i * 13) % 200;
    ch->Attr.W = 320;
    ch->Attr.H = 240;
    ch->Create();
    made.push_back(ch);
  }
  Pump(20);
  for (int i = 0; i < 60; ++i) {
    const int x = (i * 17) % 300, y = (i * 13) % 200;
    EXPECT_EQ(made[i]->GetWindowRect(), TRect(x, y, x + 320, y + 240)) << i;
    EXPECT_TRUE(made[i]->IsWindowVisible()) << i;
  }
  TMDIChild* loose = f.Child(new TRedWindow, 901);
  Pump(20);
  const TRect g = loose->GetWindowRect();
  EXPECT_EQ(g.Size(), TSize(400, 300));
  EXPECT_GE(g.left, 0);
  EXPECT_GE(g.top, 0);
}

// Frames stack in the order they are made, the last on top, with their
// titles, and none of them is left staying on top (nor its system menu
// saying so); a frame the user puts on top stays over the frames made after
// it. The way the layer adds frames to Qt's area counts on how the area
// stacks them (mdiframes.cpp): this test is the first to fail if that changes.
TEST(MDIFrames, StackInTheOrderMadeUnderTheFramesKeptOnTop) {
  Frame f;
  f.frame->MoveWindow(0, 0, 900, 700);
  Pump(50);
  auto* area = qobject_cast<QMdiArea*>(AreaOf(f));
  ASSERT_NE(area, nullptr);
  auto stayOnTop = [](QMdiSubWindow* s) {
    for (QAction* a : s->systemMenu()->actions())
      if (a->isCheckable()) return a;
    return static_cast<QAction*>(nullptr);
  };
  std::vector<QWidget*> made;
  for (int i = 0; i < 4; ++i) made.push_back(NativeOf(f.Child(new TRedWindow, 901), true));
  Pump(20);
  const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
  ASSERT_EQ(stacked.size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(stacked[i], made[i]) << i;
    EXPECT_EQ(stacked[i]->windowTitle(), QString("child")) << i;
    EXPECT_FALSE(stacked[i]->windowFlags() & Qt::WindowStaysOnTopHint) << i;
    ASSERT_NE(stayOnTop(stacked[i]), nullptr);
    EXPECT_FALSE(stayOnTop(stacked[i])->isChecked()) << i;
  }

  stayOnTop(stacked[1])->trigger();
  Pump(20);
  ASSERT_TRUE(stacked[1]->windowFlags() & Qt::WindowStaysOnTopHint);
  QWidget* later = NativeOf(f.Child(new TRedWindow, 901), true);
  Pump(20);
  const QList<QMdiSubWindow*> now = area->subWindowList(QMdiArea::StackingOrder);
  ASSERT_EQ(now.size(), 5);
  EXPECT_EQ(now.back(), stacked[1]);
  EXPECT_EQ(now[now.size() - 2], later);
}

// Cascade gives every frame one size of at least half the client area, each
// a step lower and to the right, the active one last and on top; a maximised
// frame comes back to normal for it, and what cascade did is the frames'
// placement.
TEST(MDIFrames, CascadeStepsEqualFramesWithTheActiveOnTop) {
  Frame f;
  f.frame->MoveWindow(0, 0, 900, 700);
  Pump(50);
  std::vector<TMDIChild*> frames;
  for (int i = 0; i < 5; ++i) frames.push_back(f.Child(new TRedWindow, 901));
  frames[2]->Activate();
  frames[4]->Maximize();
  frames[2]->Activate();
  Pump(20);
  f.client->CascadeChildren();
  Pump(20);
  const TRect area = f.client->GetClientRect();
  const TRect top = frames[2]->GetWindowRect();
  EXPECT_GE(top.Width(), area.Width() / 2);
  EXPECT_GE(top.Height(), area.Height() / 2);
  EXPECT_LE(top.right, area.right);
  EXPECT_LE(top.bottom, area.bottom);
  for (TMDIChild* ch : frames) {
    const TRect g = ch->GetWindowRect();
    EXPECT_FALSE(ch->IsZoomed());
    EXPECT_EQ(g.Size(), top.Size());
    if (ch != frames[2]) {
      EXPECT_LT(g.left, top.left);
      EXPECT_LT(g.top, top.top);
    }
    EXPECT_EQ((std::vector<int>{ch->Attr.X, ch->Attr.Y, ch->Attr.W, ch->Attr.H}),
              (std::vector<int>{g.left, g.top, g.Width(), g.Height()}));
  }
  EXPECT_EQ(f.client->GetActiveMDIChild(), frames[2]);
  QWidget* onTop = AreaOf(f)->childAt(AreaOf(f)->mapFromGlobal(NativeOf(frames[2], true)->mapToGlobal(QPoint(8, 8))));
  while (onTop && onTop != NativeOf(frames[2], true)) onTop = onTop->parentWidget();
  EXPECT_NE(onTop, nullptr);
}

// The active frame made an icon passes the activation to the frame used
// before it that is shown whole (an icon is passed over); the last frame
// made an icon stays active.
TEST(MDIFrames, TheActiveFrameMadeAnIconPassesTheActivationOn) {
  Frame f;
  f.frame->MoveWindow(0, 0, 900, 700);
  Pump(50);
  std::vector<TMDIChild*> frames;
  for (int i = 0; i < 4; ++i) frames.push_back(f.Child(new TRedWindow, 901));
  frames[0]->Activate();
  frames[2]->Activate();
  frames[1]->Activate();
  frames[3]->Activate();
  Pump(20);
  frames[1]->Minimize();  // not active: nothing changes
  EXPECT_EQ(f.client->GetActiveMDIChild(), frames[3]);
  const int expected[] = {2, 0, 0};
  for (int i = 0; i < 3; ++i) {
    TMDIChild* active = f.client->GetActiveMDIChild();
    active->Minimize();
    Pump(5);
    EXPECT_EQ(f.client->GetActiveMDIChild(), frames[size_t(expected[i])]) << i;
  }
  EXPECT_TRUE(frames[0]->IsIconic());
}

// The retained picture covers what can be seen of a window: a window far
// larger than the client area keeps a picture of the client area's size, a
// hidden one none, and what comes into view again is painted anew.
TEST(RetainedPicture, OnlyTheVisiblePart) {
  Frame f;
  f.frame->MoveWindow(0, 0, 800, 600);
  Pump(50);
  auto* content = new TRedWindow;
  TMDIChild* ch = f.Child(content, 901);
  ch->MoveWindow(0, 0, 32767, 32767);
  // The frame as the user stretches it far beyond the client area.
  NativeOf(ch, true)->setGeometry(-2000, -2000, 30000, 30000);
  content->Invalidate();
  Pump(50);
  EXPECT_GT(content->paints, 0);
  EXPECT_GT(content->RetainedBytes(), 0u);
  EXPECT_LE(content->RetainedBytes(), size_t(800) * 600 * 4);

  // What the window drew is there where it can be seen.
  const QPoint g = AreaOf(f)->mapToGlobal(QPoint(40, 40));
  const TPoint seen = content->ScreenToClient(TPoint(g.x(), g.y()));
  {
    TClientDC dc(*content);
    EXPECT_EQ(dc.GetPixel(seen.x, seen.y), TColor(255, 0, 0));
  }

  ch->Minimize();
  Pump(50);
  EXPECT_EQ(content->RetainedBytes(), 0u);
  int before = content->paints;
  ch->Restore();
  Pump(50);
  EXPECT_GT(content->paints, before);
  EXPECT_GT(content->RetainedBytes(), 0u);
  TClientDC dc(*content);
  EXPECT_EQ(dc.GetPixel(seen.x, seen.y), TColor(255, 0, 0));
}

QString QtFilter(const std::string& filter);
QString RussianStyleName(const QString& style);

// Qt names file types and font styles in English whatever the translation:
// the dialogs show ours, and the file dialog opens wide enough for its
// columns.
TEST(FileDialog, TypesInRussianAndRoomForTheColumns) {
  InstallWindowLayer();
  QSize size;
  QString folder, file;
  QTimer t;
  t.setInterval(30);
  QObject::connect(&t, &QTimer::timeout, [&] {
    auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!fd) return;
    size = fd->size();
    if (const QAbstractFileIconProvider* icons = fd->iconProvider()) {
      folder = icons->type(QFileInfo(QDir::tempPath()));
      file = icons->type(QFileInfo(QStringLiteral("/nonexistent/a.jrn")));
    }
    fd->reject();
  });
  t.start();
  TOpenSaveData data;
  data.SetFilter("Журналы (*.jrn)|*.jrn|");
  EXPECT_EQ(TFileOpenDialog(nullptr, data).Execute(), IDCANCEL);
  EXPECT_GE(size.width(), 640) << size.width();
  EXPECT_EQ(Utf8ToCp1251(folder.toStdString()), "Папка");
  EXPECT_EQ(Utf8ToCp1251(file.toStdString()), "Файл JRN");
  EXPECT_EQ(Utf8ToCp1251(RussianStyleName(QStringLiteral("Bold Italic")).toStdString()), "Жирный курсив");
  EXPECT_EQ(Utf8ToCp1251(RussianStyleName(QStringLiteral("Regular")).toStdString()), "Обычный");
}

// A file dialog whose record names no folder starts in the folder the
// program set (its work's), not in the program's current folder; one whose
// record names a folder starts there.
TEST(FileDialog, StartsInTheWorksFolder) {
  InstallWindowLayer();
  namespace fs = std::filesystem;
  const orvtest::TempDir ownWork("orvena_dialog_work"), ownOther("orvena_dialog_other");
  const fs::path work = ownWork.Path();
  const fs::path other = ownOther.Path();
  fs::create_directories(work);
  fs::create_directories(other);
  auto startsIn = [](TOpenSaveData& data) {
    QString folder;
    QTimer t;
    t.setInterval(30);
    QObject::connect(&t, &QTimer::timeout, [&] {
      auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!fd) return;
      folder = fd->directory().absolutePath();
      fd->reject();
    });
    t.start();
    TFileOpenDialog(nullptr, data).Execute();
    return folder.toStdString();
  };
  SetFileDialogFolder(work.string());
  TOpenSaveData data;
  data.SetFilter("Журналы (*.jrn)|*.jrn|");
  data.FileName = "AB123.jrn";
  EXPECT_EQ(startsIn(data), work.string());
  data.InitialDir = other.string();
  EXPECT_EQ(startsIn(data), other.string());
  SetFileDialogFolder("");
  fs::remove_all(work);
  fs::remove_all(other);
}

// A save dialog named for what it makes shows its title and its button's
// text; one without them keeps the dialog's own.
TEST(FileDialog, TitleAndButtonOfTheCaller) {
  InstallWindowLayer();
  auto shown = [](TOpenSaveDialog& dialog) {
    QString title, button;
    bool saves = false;
    QTimer t;
    t.setInterval(30);
    QObject::connect(&t, &QTimer::timeout, [&] {
      auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!fd) return;
      title = fd->windowTitle();
      button = fd->labelText(QFileDialog::Accept);
      saves = fd->acceptMode() == QFileDialog::AcceptSave;
      fd->reject();
    });
    t.start();
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_TRUE(saves);
    return std::make_pair(Utf8ToCp1251(title.toStdString()), Utf8ToCp1251(button.remove('&').toStdString()));
  };
  TOpenSaveData data;
  data.SetFilter("Журналы (*.jrn)|*.jrn|");
  TFileSaveDialog named(nullptr, data, 0, "Новый журнал");
  named.SetAcceptText("Создать");
  EXPECT_EQ(shown(named), std::make_pair(std::string("Новый журнал"), std::string("Создать")));
  TFileSaveDialog plain(nullptr, data);
  EXPECT_NE(shown(plain).second, "Создать");
}

// A message box is wide enough for its whole caption; a read-only field of a
// dialog lies on the dialog's ground and the keyboard passes it by.
TEST(DialogLook, CaptionsWholeAndReadOnlyFieldsLookIt) {
  InstallWindowLayer();
  int width = 0;
  QString title;
  QTimer t;
  t.setInterval(30);
  QObject::connect(&t, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    width = box->width();
    title = box->windowTitle();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : box, &press);
  });
  t.start();
  MessageBox(nullptr, "X", "Точка не найдена", MB_OK);
  t.stop();
  QFont bold = QApplication::font();
  bold.setBold(true);
  EXPECT_GT(width, QFontMetrics(bold).horizontalAdvance(title) + 100) << width;

  RegisterDialog({9004, "Характеристики", 0, 0, 160, 60, {
      {TCtlKind::Edit, 401, "", 5, 5, 60, 12, ES_READONLY},
      {TCtlKind::Edit, 402, "", 5, 25, 60, 12, WS_TABSTOP},
      {TCtlKind::DefButton, IDOK, "OK", 100, 5, 50, 14}}});
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    QWidget* fixed = NativeOf(d->ControlAs<TEdit>(401), true);
    QWidget* typed = NativeOf(d->ControlAs<TEdit>(402), true);
    EXPECT_EQ(fixed->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(fixed->palette().color(QPalette::Base), fixed->palette().color(QPalette::Window));
    EXPECT_NE(typed->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(typed->palette().color(QPalette::Base), typed->palette().color(QPalette::Window));
    // Made writable, the field looks and acts as one.
    d->ControlAs<TEdit>(401)->SetReadOnly(false);
    EXPECT_NE(fixed->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(fixed->palette().color(QPalette::Base), typed->palette().color(QPalette::Base));
    return int(IDOK);
  });
  TDialog dlg(nullptr, 9004);
  new TEdit(&dlg, 401);
  new TEdit(&dlg, 402);
  EXPECT_EQ(dlg.Execute(), IDOK);
}

// A paste into a one-line field, by either key, by the field's own menu or by
// dropping the text on it, takes the text up to its first tab or line break:
// a point name copied from a grid cell ("К7-3" and its line's end) comes
// without it, a row of cells as its first cell, and what the paste replaces
// or follows stays as the user sees it.
TEST(DialogEdit, APasteTakesTheTextUpToItsFirstTabOrLineBreak) {
  RegisterDialog({9005, "Ввод координат пункта", 0, 0, 160, 40, {
      {TCtlKind::Edit, 501, "", 5, 5, 90, 12, WS_TABSTOP},
      {TCtlKind::DefButton, IDOK, "OK", 100, 5, 50, 14}}});
  auto u = [](const char8_t* s) { return QString::fromUtf8(reinterpret_cast<const char*>(s)); };
  struct Case {
    const char8_t* clip;
    const char8_t* before;
    int selStart, selLength;  // -1: the caret at the end
    int how;                  // 0 Shift+Ins, 1 Ctrl+V, 2 the field's menu, 3 a drop after the text
    const char8_t* after;
  };
  const std::vector<Case> cases = {
      {u8"К7-3\r\n", u8"", -1, 0, 0, u8"К7-3"},
      {u8"К7-3\r\n", u8"", -1, 0, 1, u8"К7-3"},
      {u8"К7-3\r\n", u8"", -1, 0, 2, u8"К7-3"},
      {u8"6055.5\t6055.5\r\n120.42\r\n", u8"", -1, 0, 0, u8"6055.5"},
      {u8"\tК7-3", u8"Дом-3", 0, 3, 2, u8"-3"},
      {u8"К7\n3", u8"Дом-", -1, 0, 0, u8"Дом-К7"},
      {u8"\r\nК7-3", u8"Дом-3", 0, 3, 0, u8"-3"},
      {u8"К7-3", u8"Дом-3", 0, 3, 1, u8"К7-3-3"},
      {u8"6055.5\t6055.5\r\n120.42\r\n", u8"", -1, 0, 3, u8"6055.5"},
      {u8"К7\n3", u8"Дом-", -1, 0, 3, u8"Дом-К7"},
  };
  for (const Case& c : cases) {
    QGuiApplication::clipboard()->setText(c.how == 3 ? QString() : u(c.clip));
    QString got;
    ScriptedAnswerer user;
    user.Answer(ModalKind::Dialog, [&](ModalRequest& r) {
      auto* d = static_cast<TDialog*>(r.object);
      auto* edit = qobject_cast<QLineEdit*>(NativeOf(d->ControlAs<TEdit>(501), true));
      if (!edit) return int(IDCANCEL);
      edit->setText(u(c.before));
      if (c.selStart >= 0) edit->setSelection(c.selStart, c.selLength);
      else edit->end(false);
      if (c.how == 3) {
        QMimeData dragged;
        dragged.setText(u(c.clip));
        const QPoint at(edit->width() - 2, edit->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
      } else if (c.how == 2) {
        QTimer::singleShot(0, [] {
          for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
              for (QAction* a : menu->actions())
                if (a->text().endsWith(QStringLiteral("\tCtrl+V"))) a->trigger();
        });
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(edit, &menu);
        Pump(50);
      } else {
        QKeyEvent press(QEvent::KeyPress, c.how == 0 ? Qt::Key_Insert : Qt::Key_V,
                        c.how == 0 ? Qt::ShiftModifier : Qt::ControlModifier);
        QApplication::sendEvent(edit, &press);
      }
      got = edit->text();
      EXPECT_EQ(Utf8ToCp1251(got.toStdString()), d->ControlAs<TEdit>(501)->GetText());
      return int(IDOK);
    });
    TDialog dlg(nullptr, 9005);
    EXPECT_EQ(dlg.Execute(), IDOK);
    EXPECT_EQ(got, u(c.after)) << "way " << c.how << ", case " << (&c - cases.data());
  }
}

// A box naming a long path breaks the path rather than letting the box's
// edge cut it; the text itself stays as it was.
TEST(DialogLook, ALongPathInABoxBreaksRatherThanRunsOffIt) {
  InstallWindowLayer();
  const std::string path = "/tmp/" + std::string(300, 'c') + ".jrn";
  QString shown;
  int needed = 0, given = 0;
  QTimer t;
  t.setInterval(30);
  QObject::connect(&t, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
      shown = label->text();
      needed = label->minimumSizeHint().width();
      given = label->width();
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : box, &press);
  });
  t.start();
  MessageBox(nullptr, path.c_str(), "Не могу открыть файл", MB_OK);
  t.stop();
  EXPECT_GT(given, 0);
  EXPECT_LE(needed, given);
  EXPECT_EQ(shown.remove(QChar(0x200B)), QString::fromStdString(path));
}

TEST(FileDialog, EachFilterShowsItsPatternOnce) {
  auto u = [](const char8_t* s) { return QString::fromUtf8(reinterpret_cast<const char*>(s)); };
  EXPECT_EQ(QtFilter("Журналы (*.jrn)|*.jrn|Все файлы (*.*)|*.*|Резервные |*.old|"),
            u(u8"Журналы (*.jrn);;Все файлы (*.*);;Резервные (*.old)"));
  EXPECT_EQ(QtFilter("DXF|*.dxf;*.dwg|"), u(u8"DXF (*.dxf *.dwg)"));
}

// A disabled top-level window hears neither the keys nor the pointer, and
// its windows keep their look (nothing is greyed); another top-level window,
// as the progress box of a run, is heard meanwhile. Enabled again, it hears.
TEST(EnableWindow, ADisabledTopWindowTakesNoInputAndKeepsItsLook) {
  TTestApp app;
  auto top = std::make_unique<TOpenWindow>(nullptr, "top");
  auto box = std::make_unique<TOpenWindow>(nullptr, "box");
  for (TOpenWindow* t : {top.get(), box.get()}) {
    t->Attr.Style = WS_POPUP | WS_VISIBLE;
    t->Attr.W = 200;
    t->Attr.H = 120;
  }
  auto* inner = new TOpenWindow(top.get(), nullptr);
  auto* button = new TOpenWindow(box.get(), nullptr);
  for (TOpenWindow* w : {inner, button}) {
    w->Attr.Style = WS_CHILD | WS_VISIBLE;
    w->Attr.X = 10, w->Attr.Y = 10, w->Attr.W = 100, w->Attr.H = 60;
  }
  std::vector<std::string> heard;
  auto listen = [&heard](TOpenWindow* w, const char* name) {
    for (uint msg : {uint(WM_LBUTTONDOWN), uint(WM_KEYDOWN), uint(WM_MOUSEWHEEL)})
      w->Message(msg, [&heard, name, msg](TParam1, TParam2) {
        heard.push_back(std::string(name) + (msg == WM_LBUTTONDOWN ? " click" : msg == WM_KEYDOWN ? " key" : " wheel"));
        return TResult(0);
      });
  };
  listen(inner, "inner");
  listen(button, "button");
  top->Create();
  box->Create();
  Pump(30);
  auto poke = [](TWindow* w) {
    QWidget* q = NativeOf(w, false);
    QPointF at(5, 7);
    QMouseEvent press(QEvent::MouseButtonPress, at, q->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(q, &press);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(q, &key);
    QWheelEvent wheel(at, q->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(q, &wheel);
  };
  EXPECT_FALSE(top->EnableWindow(false));
  EXPECT_FALSE(top->IsWindowEnabled());
  EXPECT_TRUE(inner->IsWindowEnabled());  // its own state, as it was
  EXPECT_TRUE(NativeOf(inner, false)->isEnabled());  // not greyed
  poke(inner);
  poke(button);
  EXPECT_EQ(heard, (std::vector<std::string>{"button click", "button key", "button wheel"}));
  heard.clear();
  EXPECT_TRUE(top->EnableWindow(true));
  EXPECT_TRUE(top->IsWindowEnabled());
  poke(inner);
  EXPECT_EQ(heard, (std::vector<std::string>{"inner click", "inner key", "inner wheel"}));
  top->Destroy();
  box->Destroy();
}

// A group box is a frame drawn round its controls, never in their way: a
// click on a box the template names before its group lands on the box.
TEST(DialogLook, AGroupBoxTakesNoClickOfTheControlsInIt) {
  InstallWindowLayer();
  RegisterDialog({9005, "Что печатать", 0, 0, 160, 80, {
      {TCtlKind::CheckBox, 3101, "Каталог", 16, 18, 76, 12, WS_TABSTOP},
      {TCtlKind::GroupBox, 3105, "Что печатать", 10, 5, 112, 40},
      {TCtlKind::CheckBox, 3108, "Схема", 16, 60, 76, 12, WS_TABSTOP},
      {TCtlKind::DefButton, IDOK, "OK", 130, 5, 25, 14}}});
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    for (int id : {3101, 3108}) {
      QWidget* box = NativeOf(d->ControlAs<TCheckBox>(id), true);
      QWidget* top = box->window();
      QWidget* hit = top->childAt(box->mapTo(top, box->rect().center()));
      EXPECT_TRUE(hit == box || box->isAncestorOf(hit)) << id << " is covered by " << (hit ? hit->metaObject()->className() : "nothing");
    }
    return int(IDOK);
  });
  TDialog dlg(nullptr, 9005);
  new TCheckBox(&dlg, 3101, nullptr);
  new TCheckBox(&dlg, 3108, nullptr);
  EXPECT_EQ(dlg.Execute(), IDOK);
}
