// The window layer, offscreen: command routes, menu merging, dialog transfer,
// message boxes, mapping modes and print files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "codepage.h"
#include "owl.h"
#include "scripted.h"

namespace {

class QtEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};
const auto* env = ::testing::AddGlobalTestEnvironment(new QtEnv);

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
  EXPECT_EQ(BoxWithKeys(MB_OKCANCEL, {Qt::Key_Escape}), IDCANCEL);
  EXPECT_EQ(IDOK, 1);
  EXPECT_EQ(IDCANCEL, 2);
  EXPECT_EQ(IDYES, 6);
  EXPECT_EQ(IDNO, 7);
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

std::string Shell(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST(Printing, RussianLineLandsAtItsPlaceOnThePdfPage) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "orvena-print-test";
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
  std::string xml = Shell("pdftotext -bbox '" + file + "' - 2>/dev/null");
  // The word "Журнал" starts 25 mm from the left, its cell 10 mm from the top.
  auto at = xml.find(Cp1251ToUtf8(">Журнал<"));
  ASSERT_NE(at, std::string::npos) << xml;
  auto tag = xml.rfind("<word", at);
  double xMin = 0, yMin = 0;
  std::sscanf(xml.c_str() + tag, "<word xMin=\"%lf\" yMin=\"%lf\"", &xMin, &yMin);
  EXPECT_NEAR(xMin, 25 / 25.4 * 72, 2.0);
  EXPECT_NEAR(yMin, 10 / 25.4 * 72, 2.5);
  SetPrintTarget("");
  fs::remove_all(dir);
}

}  // namespace
