// Odd and hostile files opened through the program's own open path: files
// that are no regular files, a huge sparse file, a text named ".jrn", a work
// whose register count is absurd, window records far beyond the screen, an
// INI value that no work could store.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "codepage.h"
#include "config.h"
#include "landobject.h"
#include "contouritems.h"
#include "cwindow.h"
#include "orvresources.h"
#include "paintwnd.h"
#include "pstream.h"
#include "ovclient.h"
#include "qtfixture.h"
#include "resource.h"
#include "scripted.h"
#include "shelltest.h"
#include "workinfo.h"
#include "workfixture.h"
#include "workkit.h"

namespace {

long PeakKilobytes() {
  struct rusage u {};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

class Hostile : public ProgramFrame {
 protected:
  void SetUp() override {
    ProgramFrame::SetUp();
    frame->MoveWindow(0, 0, 1000, 700);
    TApplication::PumpWaitingMessages();
    path = Path("W1.jrn");
  }
  void New() {
    NewWork(path);
    ASSERT_TRUE(client->IsWorkOpen());
  }
  void SaveAndClose() {
    client->RouteCommand(24333);
    user.Answer(ModalKind::MessageBox, IDNO);
    client->RouteCommand(24339);
    ASSERT_FALSE(client->IsWorkOpen());
  }
  // Opens `file`, answering every box with OK; the texts of the boxes.
  std::vector<std::string> Open(const std::string& file, int boxes) {
    size_t from = user.Asked().size();
    ChooseFile(file);
    for (int i = 0; i < boxes; ++i) user.Answer(ModalKind::MessageBox, IDOK);
    client->RouteCommand(24332);
    std::vector<std::string> texts;
    for (size_t i = from; i < user.Asked().size(); ++i)
      if (user.Asked()[i].kind == ModalKind::MessageBox) texts.push_back(user.Asked()[i].text);
    return texts;
  }
  std::string Damaged(const std::string& file) {
    return "Файл " + Utf8ToCp1251(file) + " повреждён или не является файлом работы.\r\nРабота не открыта.";
  }
  // The byte offset of the registers' counts: they follow the field book and
  // precede the land objects' count and the plan's head (type 12).
  static size_t RegistersAt(const std::string& data) {
    size_t plan = data.rfind(std::string("\x0c\x00", 2), data.size() - 14 - 24 + 1);
    EXPECT_NE(plan, std::string::npos);
    return plan - 10;
  }

  std::string path;
};

// None of these holds the program up or takes its memory: each is refused with
// its one message, no work is open and the program goes on.
TEST_F(Hostile, FilesThatAreNoWorksGetTheirOneMessage) {
  std::filesystem::create_directory(Path("folder.jrn"));
  ASSERT_EQ(mkfifo(Path("pipe.jrn").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", Path("zero.jrn"));
  {
    std::FILE* f = std::fopen(Path("sparse.jrn").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ftruncate(fileno(f), off_t(2) << 30), 0);
    std::fclose(f);
  }
  WriteAll(Path("note.jrn"), "Hello, this is a note and not a work.\r\n");

  const long before = PeakKilobytes();
  struct Case {
    std::string file;
    bool cannotOpen;
    std::string why;  // the reason under the name
  } cases[] = {{Path("folder.jrn"), true, "это папка, а не файл"},
               {Path("pipe.jrn"), true, "это не обычный файл"},
               {Path("zero.jrn"), true, "это не обычный файл"},
               {Path("sparse.jrn"), false, ""},
               {Path("note.jrn"), false, ""}};
  for (const Case& c : cases) {
    std::vector<std::string> boxes = Open(c.file, 1);
    ASSERT_EQ(boxes.size(), 1u) << c.file;
    if (c.cannotOpen) {
      EXPECT_EQ(user.Asked().back().caption, "Не могу открыть файл") << c.file;
      EXPECT_EQ(boxes[0], Utf8ToCp1251(c.file) + "\r\n" + c.why);
    } else {
      EXPECT_EQ(boxes[0], Damaged(c.file));
    }
    EXPECT_FALSE(client->IsWorkOpen()) << c.file;
    EXPECT_TRUE(client->GetChildren().empty()) << c.file;
    EXPECT_TRUE(Enabled(24332)) << c.file;
  }
  EXPECT_LT(PeakKilobytes() - before, 100 * 1024) << "peak memory grew by more than 100 MB";
  EXPECT_EQ(user.Pending(), 0u);
}

TEST_F(Hostile, TwoMillionLegalPersonsAreDamage) {
  New();
  SaveAndClose();
  std::string data = ReadAll(path);
  const size_t at = RegistersAt(data) + 4;  // the legal persons' count
  ASSERT_EQ(data.substr(at, 4), std::string(4, '\0'));
  const uint32_t count = 2000000;
  std::string word(reinterpret_cast<const char*>(&count), 4);
  data = data.substr(0, at) + word + std::string(size_t(count) * 5, '\0') + data.substr(at + 4);
  WriteAll(path, data);
  const long before = PeakKilobytes();
  EXPECT_EQ(Open(path, 1), std::vector<std::string>{Damaged(path)});
  EXPECT_FALSE(client->IsWorkOpen());
  EXPECT_LT(PeakKilobytes() - before, 100 * 1024);
}

// An angle unit out of range in the INI file never reaches a work file.
TEST_F(Hostile, AnAngleUnitOutOfRangeNeverMakesAnUnreadableWork) {
  std::filesystem::create_directories(dir_ / "config");
  WriteAll(IniPath(), "[config]\nAngleUnit=7\n");
  JurnalConfig->LoadFromIni();
  New();
  SaveAndClose();
  EXPECT_EQ(Open(path, 0), std::vector<std::string>{});
  EXPECT_TRUE(client->IsWorkOpen());
  EXPECT_EQ(JurnalConfig->AngleUnit, 1);
}

// A window stored far larger than the screen opens inside the client area
// with a picture of the client area's size at most, and the work is written
// back as it was read.
TEST_F(Hostile, HugeWindowsOpenInsideTheClientArea) {
  New();
  TWork* w = kit->Work();
  w->BaseWindow->Frame()->MoveWindow(-500, 40, 32767, 32767);
  w->JurnalWindow->Frame()->MoveWindow(100, 100, 32767, 200);
  SaveAndClose();
  const std::string stored = ReadAll(path);

  EXPECT_EQ(Open(path, 0), std::vector<std::string>{});
  ASSERT_TRUE(client->IsWorkOpen());
  for (int i = 0; i < 5; ++i) TApplication::PumpWaitingMessages();
  w = kit->Work();
  const TRect area = client->GetClientRect();
  size_t retained = 0;
  for (TCWindow* win : {static_cast<TCWindow*>(w->BaseWindow.get()), static_cast<TCWindow*>(w->JurnalWindow.get())}) {
    TRect g = win->Frame()->GetWindowRect();
    EXPECT_GE(g.left, 0);
    EXPECT_GE(g.top, 0);
    EXPECT_LE(g.right, area.right);
    EXPECT_LE(g.bottom, area.bottom);
    std::function<size_t(TWindow*)> sum = [&](TWindow* t) {
      size_t s = t->RetainedBytes();
      for (TWindow* c : t->Children()) s += sum(c);
      return s;
    };
    retained += sum(win->Frame());
  }
  EXPECT_LE(retained, size_t(2) * 1000 * 700 * 4);
  client->RouteCommand(24333);
  EXPECT_EQ(ReadAll(path), stored) << "the stored placements are written back as they were read";
}

}  // namespace

// A new work in an old layout (version 7, 8 or 9), made of its parts: the
// title data (the short block of version 7), the base, the empty field book,
// the land objects given as their old records, the plan's window part with
// the older 14 bytes of its view, and the message window.
std::string OldWorkOf(TWork& w, int version = 8, const std::vector<std::string>& objects = {}) {
  opstream os;
  os.writeWord16(uint16_t(version));
  if (version <= 7)
    for (int i = 0; i < 9; ++i) os.writeString("");
  else
    WorkInfo.Write(os);
  TWorkParts parts = w.Parts();
  parts.Base->Write(os);
  // An empty field book: its window, then the old station block (no
  // entries) before the pages and traverses (none).
  opstream book;
  parts.Jurnal->Write(book);
  os.writeBytes(book.data().data(), book.data().size() - 4);
  os.writeBytes(std::string(8, '\0').data(), 8);
  os.writeWord16(static_cast<uint16_t>(objects.size()));
  for (const std::string& object : objects) os.writeBytes(object.data(), object.size());
  opstream plan;
  parts.Plan->Write(plan);
  os.writeBytes(plan.data().data(), plan.data().size() - 24);
  os.writeBytes(std::string(14, '\0').data(), 14);
  parts.Messages->Write(os);
  return os.data();
}

// A land object's record of version 7 to 9 with one building of the
// material `material`.
std::string OldObjectRecord(int version, const char* landUser, const char* material) {
  opstream os;
  os.writeWord16(8);
  for (int i = 0; i < 6; ++i) os.writeWord16(0);
  os.writeWord16(1);  // its parts: one building
  os.writeWord16(5);
  for (int i = 0; i < 6; ++i) os.writeWord16(0);
  const std::string block("1\r\n2\r\n3", 8);
  os.writeWord16(uint16_t(block.size()));
  os.writeBytes(block.data(), block.size());
  for (int w : {1, 0, 0}) os.writeWord16(uint16_t(w));
  for (const char* text : {"2", material, "Склад", ""}) os.writeString(text);
  if (version <= 7) {
    os.writeString("д. 1");
    os.writeString(landUser);
  } else {
    for (const char* text : {landUser, "д. 1", "", ""}) os.writeString(text);
    os.writeWord32(2);
  }
  return os.data();
}

// A cut old work with land objects gives the one damaged-file message: the
// classifier lookups of its buildings and the land-user questions of
// version 7 come only after a whole read, with the work open.
TEST_F(Hostile, ACutOldWorkWithObjectsGivesOneMessage) {
  New();
  TWork& w = *kit->Work();
  const std::string v9 = OldWorkOf(w, 9, {OldObjectRecord(9, "Иванов", "Дерево"), OldObjectRecord(9, "Петров", "Дерево")});
  const std::string v7 = OldWorkOf(w, 7, {OldObjectRecord(7, "Иванов", "Дерево"), OldObjectRecord(7, "Петров", "Дерево")});
  user.Answer(ModalKind::MessageBox, IDNO);
  client->RouteCommand(24339);
  ASSERT_FALSE(client->IsWorkOpen());
  std::snprintf(JurnalConfig->ClassifierDir, sizeof JurnalConfig->ClassifierDir, "%s/none/", dir_.c_str());
  for (const std::string* data : {&v9, &v7}) {
    const std::string cut = Path("cut.jrn");
    WriteAll(cut, data->substr(0, data->size() - 5));
    EXPECT_EQ(Open(cut, 1), std::vector<std::string>{Damaged(cut)});
    EXPECT_FALSE(client->IsWorkOpen());
  }

  std::snprintf(JurnalConfig->ClassifierDir, sizeof JurnalConfig->ClassifierDir, "%s/", dir_.c_str());
  WriteAll(Path("qlf_06.qlf"), "1#Кирпич#0\r\n3#Дерево#0\r\n");
  WriteAll(Path("qlf_05.qlf"), "7#Склад#0\r\n");
  WriteAll(Path("old9.jrn"), v9);
  EXPECT_TRUE(Open(Path("old9.jrn"), 0).empty());
  ASSERT_TRUE(client->IsWorkOpen());
  ASSERT_EQ(kit->Work()->Objects.Items.size(), 2u);
  const TObject& o = *kit->Work()->Objects.Items[1];
  ASSERT_EQ(o.Houses.size(), 1u);
  EXPECT_EQ(o.Houses[0]->Material, 3);
  EXPECT_EQ(o.Houses[0]->Purpose, 7);
  EXPECT_EQ(user.Pending(), 0u);
}

// An old work whose base holds a user point twice asks to replace its
// coordinates only once the whole file was read and the work opened; a
// damaged copy gives its one message and asks nothing.
TEST_F(Hostile, AnOldBaseAsksItsQuestionsOnlyAfterAWholeRead) {
  New();
  TWork& w = *kit->Work();
  w.Base.AddPoint("Т7", 1, 1, pkUser);
  w.Base.AddPoint("Т8", 2, 2, pkUser);
  std::string data = OldWorkOf(w);
  // The second point becomes a second "Т7".
  const std::string second = "Т8";
  const size_t at = data.find(second);
  ASSERT_NE(at, std::string::npos);
  data.replace(at, second.size(), "Т7");
  user.Answer(ModalKind::MessageBox, IDNO);
  client->RouteCommand(24339);
  ASSERT_FALSE(client->IsWorkOpen());

  const std::string old = Path("old8.jrn"), cut = Path("cut8.jrn");
  WriteAll(cut, data.substr(0, data.size() - 5));
  EXPECT_EQ(Open(cut, 1), std::vector<std::string>{Damaged(cut)});
  EXPECT_FALSE(client->IsWorkOpen());

  WriteAll(old, data);
  size_t from = user.Asked().size();
  bool openWhenAsked = false;
  ChooseFile(old);
  user.Answer(ModalKind::MessageBox, [&](ModalRequest&) {
    openWhenAsked = kit->Work() != nullptr;
    return int(IDYES);
  });
  client->RouteCommand(24332);
  ASSERT_TRUE(client->IsWorkOpen());
  ASSERT_EQ(user.Asked().size(), from + 2);  // the file dialog, then the question
  EXPECT_NE(user.Asked().back().text.find("подтвердите изменение координат точки"), std::string::npos);
  EXPECT_TRUE(openWhenAsked);
  const int i = kit->Work()->Base.FindPoint("Т7");
  ASSERT_GE(i, 0);
  EXPECT_EQ(kit->Work()->Base.Points[size_t(i)].X, 2);
  EXPECT_EQ(user.Pending(), 0u);
}

// A work whose base holds a point 10^20 m away and one whose X is no number
// (as a program without today's checks could store them) opens, and its plan
// paints at a scale of one metre a pixel with no more grid lines than fit.
TEST_F(Hostile, AWorkWithAPointFarAwayOpensAndItsPlanPaints) {
  New();
  TWork& w = *kit->Work();
  w.Base.AddPoint("1", 100, 100, pkUser);
  w.Base.AddPoint("FAR", 200, 200, pkUser);
  w.Base.AddPoint("NAN", 300, 300, pkUser);
  SaveAndClose();
  std::string data = ReadAll(path);
  for (const auto& [name, x] : {std::pair<std::string, double>{"FAR", 1e20}, {"NAN", std::nan("")}}) {
    const size_t at = data.find(char(name.size()) + name);
    ASSERT_NE(at, std::string::npos) << name;
    opstream os;
    os.writeDouble(x);
    data.replace(at + 1 + name.size(), 8, os.data());
  }
  // The plan's view: no offset, one metre a pixel (before the message window's head).
  opstream view;
  for (double v : {0.0, 0.0, 1.0}) view.writeDouble(v);
  data.replace(data.size() - 14 - 24, 24, view.data());
  WriteAll(path, data);

  EXPECT_EQ(Open(path, 0), std::vector<std::string>{});
  ASSERT_TRUE(client->IsWorkOpen());
  TWork& back = *kit->Work();
  ASSERT_EQ(back.Base.Count, 3);
  EXPECT_EQ(back.Base.MaxX, 1e20);
  TPaintWindow& plan = *back.PlanWindow;
  EXPECT_EQ(plan.Scale, 1.0);
  TRecordingDC dc;
  plan.PaintPlan(dc, TRect(0, 0, 400, 300), 400, 300);
  EXPECT_LE(dc.CallsOf("LineTo").size(), size_t(400 / 2 + 2 + 300 / 2 + 2 + 2 * back.Base.Count));
}

namespace {

// Puts `x` as the stored X of the point `name` in a work's bytes.
void SetStoredX(std::string& data, const std::string& name, double x) {
  const size_t at = data.find(char(name.size()) + name);
  ASSERT_NE(at, std::string::npos) << name;
  opstream os;
  os.writeDouble(x);
  data.replace(at + 1 + name.size(), 8, os.data());
}

// The lines of the message window that hold `text`.
std::vector<std::string> LinesWith(const TWork& w, const std::string& text) {
  std::vector<std::string> found;
  for (int i = 0; i < w.Log.Count(); ++i)
    if (w.Log.Text(i).find(text) != std::string::npos) found.push_back(w.Log.Text(i));
  return found;
}

}  // namespace

// A work of version 8 with a point 2.5·10^9 m away and one whose X is no
// number keeps both as it is read, names them in one line of the message
// window, and its save keeps them; read again as saved, the same.
TEST_F(Hostile, AnOldWorkKeepsItsFarPointsNamesThemAndSavesThem) {
  New();
  TWork& w = *kit->Work();
  w.Base.AddPoint("1", 100, 100, pkUser);
  w.Base.AddPoint("FAR", 200, 200, pkSource);
  w.Base.AddPoint("NAN", 300, 300, pkUser);
  std::string data = OldWorkOf(w);
  SetStoredX(data, "FAR", 2.5e9);
  SetStoredX(data, "NAN", std::nan(""));
  user.Answer(ModalKind::MessageBox, IDNO);
  client->RouteCommand(24339);
  ASSERT_FALSE(client->IsWorkOpen());
  const std::string old = Path("far8.jrn");
  WriteAll(old, data);

  for (const char* as : {"version 8", "as saved"}) {
    SCOPED_TRACE(as);
    EXPECT_EQ(Open(old, 0), std::vector<std::string>{});
    ASSERT_TRUE(client->IsWorkOpen());
    const TWork& back = *kit->Work();
    ASSERT_EQ(back.Base.Count, 3);
    EXPECT_EQ(back.Base.Points[back.Base.FindPoint("FAR")].X, 2.5e9);
    EXPECT_TRUE(std::isnan(back.Base.Points[back.Base.FindPoint("NAN")].X));
    const std::vector<std::string> lines = LinesWith(back, "FAR");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("FAR (X = 2500000000.00), NAN (X = не число)"), std::string::npos) << lines[0];
    EXPECT_TRUE(LinesWith(back, "1 (").empty());
    SaveAndClose();
  }
}

// A work whose first point is no number (as a damaged file holds it) names
// it, and shows and prints its other points: the plan's extent is theirs.
TEST_F(Hostile, AWorkWhoseFirstPointIsNoNumberShowsAndPrintsTheOthers) {
  New();
  TWork& w = *kit->Work();
  w.Base.AddPoint("0", 1, 1, pkUser);
  w.Base.AddPoint("1", 6010, 9020, pkUser);
  w.Base.AddPoint("2", 5900, 9180, pkControl);
  SaveAndClose();
  std::string data = ReadAll(path);
  SetStoredX(data, "0", std::nan(""));
  WriteAll(path, data);

  EXPECT_EQ(Open(path, 0), std::vector<std::string>{});
  ASSERT_TRUE(client->IsWorkOpen());
  TWork& back = *kit->Work();
  EXPECT_EQ(LinesWith(back, "0 (X = не число)").size(), 1u);
  EXPECT_NE(back.Base.LineText(0).find("не число"), std::string::npos) << back.Base.LineText(0);
  EXPECT_EQ(back.Base.MaxX, 6010);
  EXPECT_EQ(back.Base.MinX, 5900);
  EXPECT_EQ(back.Base.MinY, 9020);
  EXPECT_EQ(back.Base.MaxY, 9180);

  TPaintWindow& plan = *back.PlanWindow;
  plan.CmShowAll();
  TRecordingDC dc;
  const TRect c = plan.GetClientRect();
  plan.PaintPlan(dc, c, c.Width(), c.Height());
  std::vector<std::string> names;
  for (const TDrawCall& call : dc.CallsOf("TextOut")) names.push_back(call.Text);
  EXPECT_EQ(names, (std::vector<std::string>{"1", "2"}));

  const std::string pdf = Path("plan.pdf");
  SetPrintTarget(dir_.string(), pdf);
  user.Answer(ModalKind::Dialog, IDOK);
  EXPECT_TRUE(plan.RouteCommand(119));
  SetPrintTarget("");
  EXPECT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(user.Pending(), 0u);
}
