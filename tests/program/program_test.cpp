// The program's start, its main window, the open work's close question, the
// content windows' frames and the outermost guard, offscreen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <sys/resource.h>
#include <sys/utsname.h>

#include <csignal>
#include <cstdio>

#include <filesystem>
#include <functional>
#include <memory>

#include "codepage.h"
#include "newfile.h"
#include "config.h"
#include "cwindow.h"
#include "exchangecmds.h"
#include "orvresources.h"
#include "ovapp.h"
#include "ovclient.h"
#include "ovdialogs.h"
#include "objectwnd.h"
#include "ovhelp.h"
#include "profile.h"
#include "recent.h"
#include "pstream.h"
#include "resource.h"
#include "qtfixture.h"
#include "racednames.h"
#include "scripted.h"
#include "shelltest.h"
#include "workparts.h"

namespace {

// A whole-second clock that moves on one second every `step` readings.
struct SteppingClock {
  long start = 1000;
  int reads = 0;
  int step = 3;
  long operator()() { return start + (reads++) / step; }
};

// The parts of a work held in memory: the stand-in records of the shell's tests.
class TestKit : public TWorkKit {
 public:
  TWorkParts FreshParts() override {
    fresh = std::make_unique<TestWork>();
    return fresh->Parts();
  }
  void AdoptParts() override { work = std::move(fresh); }
  void DiscardParts() override { fresh.reset(); }
  TWorkParts OpenParts() override { return work->Parts(); }
  void CreateWork() override { work = std::make_unique<TestWork>(); }
  void DestroyWork() override {
    work.reset();
    ++destroyed;
  }
  std::unique_ptr<TestWork> fresh, work;
  int destroyed = 0;
};

class StartUp : public ShellTest {};

TEST_F(StartUp, SplashThenMainWindowWithMenuBarsAndHints) {
  SteppingClock clock;
  TOvMDIClient::Clock = [&clock] { return clock(); };
  TOvMDIClient::Nap = [] {};
  char exe[] = "/somewhere/else/orvena";
  char work[] = "";
  char* argv[] = {exe, nullptr, work};
  {
    TOvApp app(1, argv);
    // The directory is the running executable's, not what argument 0 says.
    std::string dir = ProgramDirectory(nullptr);
    EXPECT_EQ(StartPath, dir);
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(CmdLineWork, std::string());

    app.InitMainWindow();
    // The wait ended at the first reading more than one second past the start.
    EXPECT_EQ(clock.reads, 2 * clock.step + 1);
    EXPECT_FALSE(app.Logo->IsWindow());
    app.InitInstance();

    TDecoratedMDIFrame* frame = app.Frame;
    EXPECT_EQ(frame->GetCaption(), "Orvena");
    auto menu = frame->GetMergedMenu();
    ASSERT_TRUE(menu);
    std::vector<std::string> popups;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) popups.push_back(menu->GetItem(i).Text);
    EXPECT_EQ(popups, (std::vector<std::string>{"&Файл", "&Правка", "&Просмотр", "Опции", "&Считать", "&Окно",
                                                 "&Справка"}));
    EXPECT_EQ(app.StatusBar->ModeIndicators(), unsigned(TStatusBar::CapsLock | TStatusBar::NumLock));
    int buttons = 0;
    for (auto& g : app.ControlBar->Gadgets()) buttons += dynamic_cast<TButtonGadget*>(g.get()) != nullptr;
    EXPECT_EQ(buttons, 23);

    // No work open: New and Open are offered; Save and Close need an open
    // work; the printer set-up is always there.
    frame->UpdateCommandStates();
    for (int id : {24331, 24332, 24333, 24339}) {
      TCommandEnabler ce(id);
      app.Client->RouteCommandEnable(ce);
      EXPECT_EQ(ce.IsEnabled(), id == 24331 || id == 24332) << id;
    }
    TCommandEnabler setup(118);
    app.Client->RouteCommandEnable(setup);
    EXPECT_TRUE(setup.IsEnabled());

    // The hint of a button comes from the string table.
    EXPECT_STREQ(FindString(24331), "Создать новый файл");
    app.StatusBar->SetText(FindString(24331));

    std::string shot = std::filesystem::current_path().string() + "/main_window.png";
    EXPECT_TRUE(orvtest::SaveMainWindowPicture(1000, 600, shot));
  }
  TOvMDIClient::Clock = [] { return long(std::time(nullptr)); };
}

// The main window comes back as the user left it: its place and size, and
// maximised; a place kept from a larger screen is brought onto this one.
TEST_F(StartUp, MainWindowKeepsItsPlaceFromOneStartToTheNext) {
  SteppingClock clock;
  TOvMDIClient::Clock = [&clock] { return clock(); };
  TOvMDIClient::Nap = [] {};
  char exe[] = "orvena";
  char* argv[] = {exe, nullptr};
  auto run = [&](const std::function<void(TDecoratedMDIFrame&)>& use) {
    TOvApp app(1, argv);
    app.InitMainWindow();
    app.InitInstance();
    TApplication::PumpWaitingMessages();
    use(*app.Frame);
    TApplication::PumpWaitingMessages();
    app.Frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(app.Frame->IsWindow());
  };
  auto place = [](const TDecoratedMDIFrame& f) {
    const TRect r = f.GetWindowRect();
    return std::vector<int>{r.left, r.top, r.Width(), r.Height()};
  };
  run([](TDecoratedMDIFrame& f) { f.MoveWindow(40, 30, 700, 500); });
  run([&](TDecoratedMDIFrame& f) {
    EXPECT_EQ(place(f), (std::vector<int>{40, 30, 700, 500}));
    EXPECT_FALSE(f.IsZoomed());
    f.ShowWindow(SW_SHOWMAXIMIZED);
  });
  run([&](TDecoratedMDIFrame& f) {
    EXPECT_TRUE(f.IsZoomed());
    f.ShowWindow(SW_RESTORE);
    TApplication::PumpWaitingMessages();
    EXPECT_EQ(place(f), (std::vector<int>{40, 30, 700, 500}));
  });
  // The whole frame, with the decorations the window system puts around it,
  // on the free part of the screen.
  auto whole = [](TDecoratedMDIFrame& f) {
    auto* w = orvtest::Native<QMainWindow>(&f);
    if (!w || !w->screen()) return false;
    const QRect outer = w->frameGeometry(), free = w->screen()->availableGeometry();
    EXPECT_NE(outer, w->geometry()) << "the test platform decorates its windows";
    return free.contains(outer);
  };
  // Kept on a screen far larger than this one, and a place as large as the
  // screen itself, also when it comes back from being maximised.
  const QSize screen = QGuiApplication::primaryScreen()->availableSize();
  for (const QRect kept : {QRect(3000, 2000, 4000, 3000), QRect(0, 0, screen.width(), screen.height())}) {
    for (const auto& [key, value] : {std::pair{"X", kept.x()}, {"Y", kept.y()}, {"Width", kept.width()}, {"Height", kept.height()}})
      ASSERT_TRUE(WritePrivateProfileString("main", key, std::to_string(value).c_str(), "windows.ini"));
    run([&](TDecoratedMDIFrame& f) {
      EXPECT_TRUE(whole(f)) << kept.width();
      f.ShowWindow(SW_SHOWMAXIMIZED);
      TApplication::PumpWaitingMessages();
      f.ShowWindow(SW_RESTORE);
      TApplication::PumpWaitingMessages();
      EXPECT_TRUE(whole(f)) << kept.width();
    });
  }
  TOvMDIClient::Clock = [] { return long(std::time(nullptr)); };
}

// At exit under a file-size limit the main window's place cannot be kept:
// the program says so and why.
TEST_F(StartUp, APlaceThatCannotBeKeptIsSaid) {
  SteppingClock clock;
  TOvMDIClient::Clock = [&clock] { return clock(); };
  TOvMDIClient::Nap = [] {};
  char exe[] = "orvena";
  char* argv[] = {exe, nullptr};
  ScriptedAnswerer user;
  {
    TOvApp app(1, argv);
    app.InitMainWindow();
    app.InitInstance();
    TApplication::PumpWaitingMessages();
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    tiny.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    user.Answer(ModalKind::MessageBox, IDOK);
    app.Frame->SendMessage(WM_CLOSE);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(app.Frame->IsWindow());
  }
  TOvMDIClient::Clock = [] { return long(std::time(nullptr)); };
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].text, "Место и размер окна не сохранены: не удалось записать файл настроек " +
                                      Utf8ToCp1251(ProfilePath("windows.ini")) +
                                      ": превышен предел размера файла, заданный для процесса программы (16 байт).");
}

TEST_F(StartUp, OnlyTheFirstArgumentIsTheWork) {
  char exe[] = "orvena", a[] = "a.jrn", b[] = "b.jrn";
  char* argv[] = {exe, a, b, nullptr};
  TOvApp app(3, argv);
  EXPECT_EQ(CmdLineWork, "a.jrn");
}

// The client in a main frame of its own, with a work that can be opened.
class Client : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterProgramResources();
    app = std::make_unique<TApplication>("Orvena");
    client = new TOvMDIClient;
    kit = new TestKit;
    client->SetWorkKit(std::unique_ptr<TWorkKit>(kit));
    frame = new TDecoratedMDIFrame("Orvena", IDM_MAIN, *client);
    frame->SetMenuDescr(TMenuDescr(IDM_MAIN, 4, 0, 4, 0, 0, 0));
    app->SetMainWindow(frame);
    frame->Create();
    workFile = Path("AB123.jrn");
    TestWork saved;
    saved.Base.Points.push_back(TestPoint{"1", 10, 20, 0});
    TWorkParts parts = saved.Parts();
    TWorkFileHost host;
    host.Config = JurnalConfig;
    host.Info = &WorkInfo;
    ASSERT_TRUE(SaveWorkFile(workFile, parts, host));
    original = ReadAll(workFile);
  }
  void TearDown() override {
    delete frame;
    app.reset();
    ShellTest::TearDown();
  }
  void OpenWork() {
    user.Answer(ModalKind::FileOpen, [this](ModalRequest& r) {
      static_cast<TOpenSaveData*>(r.object)->FileName = Utf8ToCp1251(workFile);
      return int(IDOK);
    });
    size_t before = user.Asked().size();
    client->RouteCommand(24332);
    for (size_t i = before; i < user.Asked().size(); ++i)
      if (user.Asked()[i].kind == ModalKind::MessageBox)
        ADD_FAILURE() << Cp1251ToUtf8(user.Asked()[i].caption) << ": " << Cp1251ToUtf8(user.Asked()[i].text);
    ASSERT_TRUE(client->IsWorkOpen());
  }
  ScriptedAnswerer user;
  std::unique_ptr<TApplication> app;
  TOvMDIClient* client = nullptr;
  TestKit* kit = nullptr;
  TDecoratedMDIFrame* frame = nullptr;
  std::string workFile, original;
};

TEST_F(Client, CloseAsksAndEachAnswerDoesItsPart) {
  struct Case {
    int answer;
    bool stillOpen;
    bool written;
  } cases[] = {{IDCANCEL, true, false}, {IDNO, false, false}, {IDYES, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::filesystem::remove(BackupName(workFile));
    std::ofstream(workFile, std::ios::binary | std::ios::trunc) << original;
    if (!client->IsWorkOpen()) OpenWork();
    kit->work->Base.Points.push_back(TestPoint{"2", 1, 2, 3});
    size_t asked = user.Asked().size();
    user.Answer(ModalKind::MessageBox, c.answer);
    client->RouteCommand(24339);
    ASSERT_EQ(user.Asked().size(), asked + 1);
    const ModalRequest& q = user.Asked().back();
    EXPECT_EQ(q.text, "Хотите сохранить изменения ?");
    EXPECT_EQ(q.caption, "Журнал был изменен");
    EXPECT_EQ(q.flags & MB_TYPEMASK, unsigned(MB_YESNOCANCEL));
    EXPECT_EQ(client->IsWorkOpen(), c.stillOpen);
    EXPECT_EQ(ReadAll(workFile) != original, c.written);
    EXPECT_EQ(std::filesystem::exists(BackupName(workFile)), c.written);
    EXPECT_EQ(frame->GetCaption() == "Orvena", !c.stillOpen);
  }
}

TEST_F(Client, LeavingWithAWorkOpenAsksAndCancelKeepsTheProgram) {
  OpenWork();
  user.Answer(ModalKind::MessageBox, IDCANCEL);
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(frame->IsWindow());
  EXPECT_TRUE(client->IsWorkOpen());
  user.Answer(ModalKind::MessageBox, IDNO);
  EXPECT_TRUE(frame->CanClose());
  EXPECT_FALSE(client->IsWorkOpen());
  EXPECT_EQ(ReadAll(workFile), original);
}

TEST_F(Client, ASaveThatIsRefusedKeepsTheWorkOnCloseAndOnLeaving) {
  OpenWork();
  // More land objects than the file's count holds: every save is refused.
  auto& objects = kit->work->Objects.Items;
  while (objects.size() <= 0xFFFF) objects.push_back(std::make_unique<TestObject>());
  auto answeredYes = [this](const std::function<void()>& closing) {
    size_t asked = user.Asked().size();
    user.Answer(ModalKind::MessageBox, IDYES).Answer(ModalKind::MessageBox, IDOK);
    closing();
    ASSERT_EQ(user.Asked().size(), asked + 2);
    EXPECT_NE(user.Asked().back().text.find("слишком много объектов"), std::string::npos);
    EXPECT_TRUE(client->IsWorkOpen());
    EXPECT_EQ(kit->work->Objects.Items.size(), 0x10000u);
    EXPECT_EQ(ReadAll(workFile), original);
  };
  answeredYes([this] { client->RouteCommand(24339); });
  answeredYes([this] { frame->SendMessage(WM_CLOSE); });
  EXPECT_TRUE(frame->IsWindow());
  user.Answer(ModalKind::MessageBox, IDNO);
  EXPECT_TRUE(frame->CanClose());
}

// "Новый..." asks for the name of a work still to be made, as a save does,
// under its own title and button; it offers no replacing of a taken name,
// which it refuses itself.
TEST_F(Client, NewAsksForANewWorksNameAndOpenForAnExistingOne) {
  user.Answer(ModalKind::FileSave, IDCANCEL).Answer(ModalKind::FileOpen, IDCANCEL);
  client->RouteCommand(24331);
  client->RouteCommand(24332);
  ASSERT_EQ(user.Asked().size(), 2u);
  const ModalRequest& asked = user.Asked()[0];
  EXPECT_EQ(asked.kind, ModalKind::FileSave);
  EXPECT_EQ(Cp1251ToUtf8(asked.caption), Cp1251ToUtf8("Новый журнал"));
  EXPECT_EQ(Cp1251ToUtf8(asked.accept), Cp1251ToUtf8("Создать"));
  EXPECT_FALSE(asked.flags & TOpenSaveData::OverwritePrompt);
  EXPECT_EQ(user.Asked()[1].kind, ModalKind::FileOpen);
  EXPECT_EQ(user.Asked()[1].accept, "");
  EXPECT_FALSE(client->IsWorkOpen());
}

TEST_F(Client, NewAndOpenOnlyWhileNoWorkIsOpen) {
  auto enabled = [this](int id) {
    TCommandEnabler ce(id);
    client->RouteCommandEnable(ce);
    return ce.IsEnabled();
  };
  EXPECT_TRUE(enabled(24331));
  EXPECT_TRUE(enabled(24332));
  EXPECT_FALSE(enabled(24333));
  OpenWork();
  EXPECT_FALSE(enabled(24331));
  EXPECT_FALSE(enabled(24332));
  EXPECT_TRUE(enabled(24333));
  EXPECT_TRUE(enabled(24339));
}

TEST_F(Client, RecoveryCopyLiesBesideTheWorkUnderANameOfItsOwn) {
  EXPECT_EQ(client->WriteRecoveryCopy(), "");
  OpenWork();
  // A previous save left a backup; neither it nor the work may be touched.
  std::ofstream(BackupName(workFile), std::ios::binary) << "backup";
  std::ofstream(Path("AB123-recovered.jrn"), std::ios::binary) << "earlier copy";
  // A link that leads nowhere has its name too: it stays, and nothing is
  // written where it leads.
  std::filesystem::create_symlink("nowhere.jrn", Path("AB123-recovered-2.jrn"));
  kit->work->Base.Points.push_back(TestPoint{"7", 5, 6, 3});
  std::string copy = client->WriteRecoveryCopy();
  EXPECT_EQ(copy, Path("AB123-recovered-3.jrn"));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("AB123-recovered-2.jrn")));
  EXPECT_FALSE(std::filesystem::exists(Path("nowhere.jrn")));
  EXPECT_TRUE(LeftNewFiles(copy).empty());
  EXPECT_EQ(ReadAll(workFile), original);
  EXPECT_EQ(ReadAll(BackupName(workFile)), "backup");
  EXPECT_EQ(ReadAll(Path("AB123-recovered.jrn")), "earlier copy");
  // The copy reads back as the work with its unsaved change.
  TestWork back;
  TWorkParts parts = back.Parts();
  TWorkFileHost host;
  host.Config = JurnalConfig;
  host.Info = &WorkInfo;
  ASSERT_EQ(ReadWorkFile(copy, parts, host), TWorkReadResult::Opened);
  ASSERT_EQ(back.Base.Points.size(), 2u);
  EXPECT_STREQ(back.Base.Points[1].Name, "7");

  std::string text = FatalErrorText(copy);
  EXPECT_EQ(text.rfind("Неизвестная ошибка", 0), 0u);
  EXPECT_NE(text.find(Utf8ToCp1251(copy)), std::string::npos);
  EXPECT_EQ(FatalErrorText(""), "Неизвестная ошибка");
}

// Another program's entry put under the crash copy's name at the instant the
// copy is to take it, after the name was found free, stays; the copy takes
// the next name and says which, on a file system of each way of taking a
// name.
TEST_F(Client, RecoveryCopyTakesNoNameTakenAtTheInstantOfTaking) {
  OpenWork();
  const std::string first = Path("AB123-recovered.jrn"), second = Path("AB123-recovered-2.jrn");
  const std::string users = Path("users.txt");
  // The copy as it is where nothing races.
  const std::string whole = ReadAll(client->WriteRecoveryCopy());
  ASSERT_FALSE(whole.empty());
  for (const orvtest::Taking taking : orvtest::Takings)
    for (const orvtest::Planted kind : orvtest::Plants) {
      SCOPED_TRACE(testing::Message() << "taking " << int(taking) << ", planted " << int(kind));
      for (const std::string& name : {first, second, users}) std::filesystem::remove_all(name);
      std::vector<std::string> instants;
      std::string copy;
      {
        const orvtest::RacedNames race(taking, [&](const std::string& name) {
          instants.push_back(name);
          if (name == first) orvtest::Plant(kind, first, users);
        });
        copy = client->WriteRecoveryCopy();
      }
      EXPECT_EQ(copy, second);
      EXPECT_EQ(instants, (std::vector<std::string>{first, second}));
      EXPECT_TRUE(orvtest::StaysPlanted(kind, first, users));
      EXPECT_EQ(ReadAll(second), whole);
      EXPECT_TRUE(LeftNewFiles(first).empty());
      EXPECT_TRUE(LeftNewFiles(second).empty());
      EXPECT_NE(FatalErrorText(copy).find(Utf8ToCp1251(second)), std::string::npos);
    }
  EXPECT_EQ(ReadAll(workFile), original);
}

TEST_F(Client, RecentFilesJoinTheEndOfTheFileMenu) {
  TRecentFiles recent;
  ASSERT_TRUE(recent.Add("/w/b.jrn"));
  ASSERT_TRUE(recent.Add("/w/a.jrn"));
  client->RouteCommand(187);
  auto file = frame->GetMenu()->GetSubMenu(0);
  int n = file->GetMenuItemCount();
  ASSERT_GE(n, 6);
  // One separator, then the five entries in their order, the three without
  // a work with an empty text.
  EXPECT_TRUE(file->GetItem(n - 6).Flags & MF_SEPARATOR);
  const std::pair<int, const char*> entries[] = {
      {176, "/w/a.jrn"}, {180, "/w/b.jrn"}, {179, ""}, {178, ""}, {177, ""}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(file->GetItem(n - 5 + i).Id, entries[i].first);
    EXPECT_EQ(file->GetItem(n - 5 + i).Text, entries[i].second);
  }
  // A refresh changes the entries in place: one separator, no doubles.
  ASSERT_TRUE(recent.Add("/w/c.jrn"));
  client->RouteCommand(187);
  EXPECT_EQ(file->GetMenuItemCount(), n);
  EXPECT_EQ(file->GetItem(n - 5).Text, "/w/c.jrn");
  EXPECT_EQ(file->GetItem(n - 3).Text, "/w/b.jrn");
  EXPECT_FALSE(file->GetItem(n - 7).Flags & MF_SEPARATOR);
}

TEST_F(Client, ContentWindowMenuStandsBetweenOptionsAndCount) {
  auto* w = new TCWindow(client, "База");
  w->Frame()->SetMenuDescr(TMenuDescr(IDM_BASE, 0, 1, 0, 0, 0, 0));
  w->Frame()->Create();
  auto merged = frame->GetMergedMenu();
  ASSERT_EQ(merged->GetMenuItemCount(), 8);
  EXPECT_EQ(merged->GetItem(3).Text, "Опции");
  EXPECT_EQ(merged->GetItem(4).Text, "База");
  EXPECT_EQ(merged->GetItem(5).Text, "&Считать");
  IfWindowsClosable = 1;
  delete w;
  IfWindowsClosable = 0;
  EXPECT_EQ(frame->GetMergedMenu()->GetMenuItemCount(), 7);
}

TEST_F(Client, SettingsCommandsRunTheirDialogs) {
  struct Case {
    int command;
    ModalKind kind;
    int resId;
  } cases[] = {{146, ModalKind::Dialog, 10012}, {147, ModalKind::Dialog, 10046}, {186, ModalKind::InputDialog, 32514}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    user.Answer(c.kind, IDCANCEL);
    client->RouteCommand(c.command);
    ASSERT_FALSE(user.Asked().empty());
    EXPECT_EQ(user.Asked().back().resId, c.resId);
  }
}

// Every key a menu names beside a command does something: the program's key
// table carries it, or it is one of the few that the grids (Del, F2,
// Ctrl+A) and the window system (Alt+F4) answer themselves.
TEST(Menus, EveryKeyAMenuNamesIsAnswered) {
  RegisterProgramResources();
  RegisterObjectMenus();
  const TAccelTable* table = FindAccelerators(IDM_MAIN);
  ASSERT_NE(table, nullptr);
  const auto carried = [table](uint8 mods, uint key) {
    for (const TAccelEntry& e : table->Entries)
      if (e.Key == key && (e.Flags & (FSHIFT | FCONTROL | FALT)) == mods) return true;
    return false;
  };
  int named = 0;
  std::function<void(const std::vector<TMenuItemTemplate>&)> walk = [&](const std::vector<TMenuItemTemplate>& items) {
    for (const TMenuItemTemplate& item : items) {
      walk(item.Popup);
      const std::string text = item.Text ? item.Text : "";
      const size_t tab = text.find('\t');
      if (tab == std::string::npos) continue;
      ++named;
      std::string key = text.substr(tab + 1);
      SCOPED_TRACE(Cp1251ToUtf8(text));
      if (key == "Del" || key == "F2" || key == "Ctrl+A" || key == "Alt+F4") continue;
      uint8 mods = 0;
      for (const auto& [word, flag] : {std::pair<std::string, uint8>{"Ctrl", FCONTROL}, {"Shift", FSHIFT}, {"Alt", FALT}})
        for (size_t at; (at = key.find(word)) != std::string::npos;) {
          mods |= flag;
          key.erase(at, word.size() + (at + word.size() < key.size() && key[at + word.size()] == '+' ? 1 : 0));
        }
      uint vk = 0;
      if (key.empty()) vk = VK_ADD;  // "Ctrl+": the numeric pad's plus
      else if (key == "-") vk = VK_SUBTRACT;
      else if (key == "Del") vk = VK_DELETE;
      else if (key == "Ins") vk = VK_INSERT;
      else if (key == "BkSp") vk = VK_BACK;
      else if (key.size() > 1 && key[0] == 'F') vk = VK_F1 + uint(std::stoi(key.substr(1))) - 1;
      else if (key.size() == 1) vk = uint(key[0]);
      ASSERT_NE(vk, 0u) << "an unknown key";
      EXPECT_TRUE(carried(mods, vk)) << "names a key that does nothing";
    }
  };
  for (int id = 11000; id <= 11020; ++id)
    if (const TMenuTemplate* menu = FindMenu(id)) walk(menu->Items);
  EXPECT_GE(named, 20);
}

TEST(Help, ATopicWithoutItsPageIsSaidToHaveNoHelp) {
  ScriptedAnswerer user;
  CopyField(StartPath, "/nonexistent/orvena/");
  EXPECT_EQ(HelpPagePath(HELP_CONTEXT, 5012), "/nonexistent/orvena/help/5012.html");
  EXPECT_EQ(HelpPagePath(HELP_CONTENTS, 0), "/nonexistent/orvena/help/contents.html");
  user.Answer(ModalKind::MessageBox, IDOK);
  EXPECT_TRUE(ShowHelpTopic(nullptr, "ovhelp.hlp", HELP_CONTEXT, 5012));
  ASSERT_EQ(user.Asked().size(), 1u);
  EXPECT_EQ(user.Asked()[0].text, "Справка по этой теме недоступна.");
}

// The help buttons of the angle format, of the tolerances and of the ФОД
// export's district office ask for help as every other one does.
TEST(Help, EveryHelpButtonAsksForItsPage) {
  auto app = std::make_unique<TApplication>("Orvena");
  RegisterProgramResources();
  ScriptedAnswerer user;
  TDopErrorsDialog tolerances(nullptr, 10012);
  TKTXUnitsDialog units(nullptr, 10046);
  TComboboxInputExDialog district(nullptr);
  for (TDialog* d : std::initializer_list<TDialog*>{&tolerances, &units, &district}) {
    int asked = 0;
    user.Answer(ModalKind::Dialog, [&](ModalRequest& r) {
      SCOPED_TRACE(r.resId);
      user.Answer(ModalKind::Help, [&](ModalRequest& help) {
        EXPECT_EQ(help.text, "ovhelp.hlp");
        ++asked;
        return int(IDOK);
      });
      static_cast<TDialog*>(r.object)->PressButton(998);
      EXPECT_EQ(asked, 1);
      return int(IDCANCEL);
    });
    d->Execute();
  }
  EXPECT_EQ(user.Pending(), 0u);
}

TEST(About, TheBoxFillsItsThreeLines) {
  auto app = std::make_unique<TApplication>("Orvena");
  RegisterProgramResources();
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* dlg = static_cast<TDialog*>(r.object);
    EXPECT_EQ(r.resId, 22000);
    EXPECT_EQ(r.caption, "О программе");
    for (int id : {22001, 22002, 22003}) EXPECT_FALSE(dlg->ControlAs<TStatic>(id)->GetCaption().empty()) << id;
    // The build date in our order, day first: "Сборка от 15.12.2026".
    const std::string date = dlg->ControlAs<TStatic>(22002)->GetCaption();
    int day = 0, month = 0, year = 0;
    EXPECT_EQ(std::sscanf(date.c_str(), "Сборка от %2d.%2d.%4d", &day, &month, &year), 3) << date;
    EXPECT_TRUE(day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= 2000) << date;
    // The system it runs on, as uname names it (this program runs on no
    // Windows), and no other.
    utsname u{};
    EXPECT_EQ(uname(&u), 0);
    EXPECT_EQ(dlg->ControlAs<TStatic>(22004)->GetCaption(), std::string("Orvena 2.11 для ") + u.sysname);
    EXPECT_EQ(dlg->ControlAs<TStatic>(22003)->GetCaption(),
              std::string("Система: ") + u.sysname + " " + u.release + ", " + u.machine);
    for (int id : {22001, 22002, 22003, 22004})
      EXPECT_EQ(dlg->ControlAs<TStatic>(id)->GetCaption().find("Windows"), std::string::npos) << id;
    return int(IDOK);
  });
  OrvenaAboutDlg dlg(nullptr);
  EXPECT_EQ(dlg.Execute(), IDOK);
}

// ------------------------------------------------------------ content windows

// A window of a document item: its item closes it on command 125.
class TItemContent : public TCWindow {
 public:
  TItemContent(TMDIClient& mdi, bool* gone) : TCWindow(mdi, nullptr, "Участок - 1"), gone_(gone) {
    Command(125, [this] {
      IfWindowsClosable = 1;
      Frame()->SendMessage(WM_CLOSE);
      IfWindowsClosable = 0;
    });
  }
  ~TItemContent() override { *gone_ = true; }
  bool* gone_;
};

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<TApplication>("Orvena");
    client = new TMDIClient;
    frame = new TDecoratedMDIFrame("Orvena", 0, *client);
    app->SetMainWindow(frame);
    frame->Create();
    frame->MoveWindow(0, 0, 1000, 700);
  }
  void TearDown() override {
    delete frame;
    app.reset();
  }
  TCWindow* Make() {
    auto* w = new TCWindow(*client, nullptr, "Сообщения");
    w->Frame()->Create();
    return w;
  }
  std::unique_ptr<TApplication> app;
  TMDIClient* client = nullptr;
  TDecoratedMDIFrame* frame = nullptr;
};

TEST_F(Windows, PlacementRoundTrip) {
  struct Case {
    TWindowHead stored;
    int expectState;
    int x, y;  // where the frame stands
  } cases[] = {
      {{0, 30, 40, 300, 200, 1, fsNormal}, fsNormal, 30, 40},
      // Pulled inside the client area: the frame's place is what is kept.
      {{0, -25, -10, 320, 180, 1, fsNormal}, fsNormal, 0, 0},
      {{0, 50, 60, 250, 150, 0, fsMinimized}, fsMinimized, 50, 60},
      // A frame saved maximised comes back normal at its stored place.
      {{0, 70, 20, 310, 210, 7, fsMaximized}, fsNormal, 70, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.X);
    opstream out;
    WriteWindowHead(out, c.stored);
    ipstream in(out.data());
    EXPECT_EQ(in.readShort(), 0);  // the owner reads the type word
    std::unique_ptr<TCWindow> w(Make());
    ASSERT_EQ(w->Read(in, 11), 0);
    TApplication::PumpWaitingMessages();
    EXPECT_EQ(w->Frame()->IsIconic(), c.expectState == fsMinimized);
    EXPECT_FALSE(w->Frame()->IsZoomed());
    TWindowHead h = w->Head();
    EXPECT_EQ(h.State, c.expectState);
    EXPECT_EQ(h.Shown, c.stored.Shown);
    EXPECT_EQ((TRect{h.X, h.Y, h.W, h.H}), (TRect{c.x, c.y, c.stored.W, c.stored.H}));
    if (c.expectState == fsNormal) {
      const TRect at = w->Frame()->GetWindowRect();
      EXPECT_EQ((TRect{h.X, h.Y, h.W, h.H}), (TRect{at.left, at.top, at.Width(), at.Height()}));
    }

    // Written again, the record is what was read.
    opstream again;
    EXPECT_EQ(w->Write(again), 0);
    ipstream back(again.data());
    TWindowHead r;
    r.TypeId = back.readShort();
    ASSERT_TRUE(ReadWindowHead(back, r));
    EXPECT_EQ((std::vector<int>{r.TypeId, r.X, r.Y, r.W, r.H, r.Shown, r.State}),
              (std::vector<int>{0, c.x, c.y, c.stored.W, c.stored.H, c.stored.Shown, c.expectState}));
  }
}

TEST_F(Windows, ATruncatedHeadChangesNothing) {
  std::unique_ptr<TCWindow> w(Make());
  w->Frame()->MoveWindow(10, 10, 200, 100);
  ipstream in(std::string("\x05\x00\x06\x00", 4));
  EXPECT_EQ(w->Read(in, 11), -1);
  EXPECT_EQ(w->Head().X, 10);
  EXPECT_EQ(w->Shown, 1);
}

TEST_F(Windows, CloseBoxMinimisesAWorkWindowAndClosesAnItemWindow) {
  IfWindowsClosable = 0;
  std::unique_ptr<TCWindow> work(Make());
  work->Frame()->SendMessage(WM_CLOSE);
  EXPECT_TRUE(work->Frame()->IsWindow());
  EXPECT_TRUE(work->Frame()->IsIconic());

  bool gone = false;
  auto* item = new TItemContent(*client, &gone);
  item->Frame()->Create();
  TMDIChild* itemFrame = item->Frame();
  itemFrame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(itemFrame->IsWindow());
  EXPECT_EQ(IfWindowsClosable, 0);
  delete item;
  EXPECT_TRUE(gone);

  // While the program closes windows itself the close box closes the frame.
  IfWindowsClosable = 1;
  work->Frame()->SendMessage(WM_CLOSE);
  EXPECT_FALSE(work->Frame()->IsWindow());
  IfWindowsClosable = 0;
}

TEST_F(Windows, FrameSendsTheDesktopFontToItsWindow) {
  TFont font("Courier", -14);
  TOvMDIChild::DesktopFont = [&font] { return &font; };
  std::unique_ptr<TCWindow> w(Make());
  EXPECT_EQ(w->GetWindowFont() ? w->GetWindowFont()->GetObject().lfHeight : 0, -14);
  TOvMDIChild::DesktopFont = nullptr;
}

// ------------------------------------------------------------ dialogs

TEST(Progress, StopSetsTheFlagAndTheBarFollowsTheStep) {
  std::unique_ptr<TApplication> app = std::make_unique<TApplication>("Orvena");
  RegisterProgramResources();
  int stop = 0;
  TCalcDialog dlg(nullptr, stop);
  ASSERT_TRUE(dlg.Create());
  dlg.SetText("Уравнивание...");
  EXPECT_EQ(dlg.ControlAs<TStatic>(4101)->GetCaption(), "Уравнивание...");
  dlg.SetRect(1, 4);
  EXPECT_EQ(dlg.ProgressText().substr(0, 5), " 25 %");
  dlg.SetRect(9, 4);  // never beyond the whole
  EXPECT_EQ(dlg.ProgressText().substr(0, 5), "100 %");
  dlg.ResetRect();
  EXPECT_EQ(dlg.ProgressText(), "");
  dlg.PressButton(5001);
  EXPECT_EQ(stop, 1);
  dlg.PressButton(IDCANCEL);  // the close box stops too, and the window stays
  EXPECT_EQ(stop, 1);
  EXPECT_TRUE(dlg.IsWindow());
}

}  // namespace
