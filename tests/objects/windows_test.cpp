// The parcel and building windows in their frames, offscreen: real keys
// through the grid and the main window's accelerators, the scripted user at
// every question and dialog, and the items behind the windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

#include "contour.h"
#include "contouritems.h"
#include "contourwnd.h"
#include "datatable.h"
#include "fieldbookwindows.h"
#include "addressdlg.h"
#include "infodialogs.h"
#include "landobject.h"
#include "objectwnd.h"
#include <cstring>
#include "orvresources.h"
#include "pstream.h"
#include "owl.h"
#include "programwindows.h"
#include "qtfixture.h"
#include "typing.h"
#include "scripted.h"

namespace {

using orvtest::Native;
using orvtest::Pump;

struct TestHost : TContourHost {
  TDataTable base;
  std::vector<std::string> status;
  std::vector<double> zoom;
  std::string dir;
  TDataTable* Base() override { return &base; }
  void SetStatusText(const char* text) override { status.push_back(text); }
  std::string BoundaryCode() override { return "77"; }
  std::string ClassifierDir() override { return dir; }
  void ZoomPlan(double a, double b, double c, double d) override { zoom = {a, b, c, d}; }
};

// The least land object: its lists and the lines of its window.
struct Owner : TContourOwner {
  TestHost host;
  std::map<int, std::vector<std::string>> lines;
  Owner() { Host = &host; }
  ~Owner() override {
    for (THouse* h : Houses) delete h;
    for (TCatalog* c : Catalogs) delete c;
  }
  void AppendListLine(int list, const std::string& text) override { lines[list].push_back(text); }
  void RemoveLastListLine(int list) override { lines[list].pop_back(); }
  TCatalog* NewCatalog(int open) {
    auto* c = new TCatalog(nullptr, CatalogCount, this, open);
    Catalogs.push_back(c);
    ++CatalogCount;
    return c;
  }
  THouse* NewHouse(int open) {
    auto* h = new THouse(nullptr, HouseCount, this, open);
    Houses.push_back(h);
    ++HouseCount;
    return h;
  }
};

// The main window with the program's menu and accelerators; the items open
// their windows in its MDI client.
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
  TFieldBookWindows disposer{client};
  TContourWindows windows{client};
  Owner owner;

  ~Work() {
    Pump();
    IfWindowsClosable = 1;
    delete frame;
    IfWindowsClosable = 0;
  }

  static TCHBaseWnd* Wnd(TCHBase* c) { return dynamic_cast<TCHBaseWnd*>(c->Window); }
  void Focus(TGridItemWindow* w) {
    w->Grid->SetFocus();
    Pump();
  }
  static void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { orvtest::Key(key, mods); }
  static void Type(const char* text) { orvtest::Type(text); }
  // Types into a cell and leaves it.
  void Enter(TGridItemWindow* w, int col, int row, const char* text) {
    w->Grid->SetCurPos(col, row);
    Type(text);
    Key(Qt::Key_Tab);
  }
  static void Choose(int id) { TWindow::GetFocus()->RouteCommand(id); }
};

std::string Cell(TGridItemWindow* w, int col, int row) {
  const char* t = w->Grid->GetData(col, row);
  return t ? t : "<null>";
}

class TempDir {
 public:
  TempDir() {
    path_ = std::filesystem::temp_directory_path() / ("orvobjwnd_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string Dir() const { return path_.string() + "/"; }
  void Write(const char* name, const std::string& text) const { std::ofstream(path_ / name, std::ios::binary) << text; }

 private:
  std::filesystem::path path_;
};

}  // namespace

TEST(ContourWindow, PointNumbersLoseBlanksAndArcMiddlesNeverMeet) {
  Work w;
  w.owner.host.base.AddPoint("123", 5, 6, pkSource);
  TCatalog* c = w.owner.NewCatalog(1);
  TCHBaseWnd* wnd = Work::Wnd(c);
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(c->Points, (std::vector<std::string>{""}));
  w.Focus(wnd);
  w.Enter(wnd, 0, 0, " 12 3");
  EXPECT_EQ(c->Points, (std::vector<std::string>{"123"}));
  EXPECT_EQ(Cell(wnd, 0, 0), "123");
  EXPECT_EQ(Cell(wnd, 4, 0), "5.00");
  EXPECT_EQ(Cell(wnd, 5, 0), "6.00");

  // The last row beside an arc middle point in row 0.
  c->Points = {"@1", "2", ""};
  c->RefreshWindow();
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, [](ModalRequest& r) {
    EXPECT_EQ(std::string(r.text), "Точка уже принадлежит дуге");
    return IDOK;
  });
  w.Enter(wnd, 0, 2, "@3");
  EXPECT_EQ(c->Points[2], "3");
  EXPECT_EQ(Cell(wnd, 0, 2), "3");
  // Between two plain numbers the marker stays.
  c->Points = {"1", "", "3"};
  c->RefreshWindow();
  w.Enter(wnd, 0, 1, "@2");
  EXPECT_EQ(c->Points, (std::vector<std::string>{"1", "@2", "3"}));
  // The only number of the contour (the rows around it emptied, as a cut
  // leaves them before a paste) is beside no other: it keeps its marker.
  c->Points = {"", "", ""};
  c->RefreshWindow();
  const size_t asked = user.Asked().size();
  w.Enter(wnd, 0, 0, "@1");
  EXPECT_EQ(c->Points[0], "@1");
  EXPECT_EQ(user.Asked().size(), asked);
}

TEST(ContourWindow, TypedCoordinatesGoIntoTheBaseOnlyForUserPoints) {
  Work w;
  TDataTable& base = w.owner.host.base;
  base.AddPoint("S", 100, 200, pkSource);
  TCatalog* c = w.owner.NewCatalog(0);
  c->Points = {"S", "N"};
  c->Show();
  TCHBaseWnd* wnd = Work::Wnd(c);
  ASSERT_NE(wnd, nullptr);
  w.Focus(wnd);

  // A source point keeps its coordinates.
  w.Enter(wnd, 4, 0, "1");
  EXPECT_EQ(w.owner.host.status.back(), "Вы не можете изменить координаты точки S");
  EXPECT_EQ(Cell(wnd, 4, 0), "100.00");
  EXPECT_DOUBLE_EQ(base.Points[base.FindPoint("S")].X, 100);

  // A new number: its X alone adds nothing, its Y then adds the user point.
  w.Enter(wnd, 4, 1, "10.5");
  EXPECT_EQ(base.FindPoint("N"), -1);
  w.Enter(wnd, 5, 1, "20.25");
  int k = base.FindPoint("N");
  ASSERT_GE(k, 0);
  EXPECT_EQ(base.Points[k].Kind, pkUser);
  EXPECT_DOUBLE_EQ(base.Points[k].X, 10.5);
  EXPECT_DOUBLE_EQ(base.Points[k].Y, 20.25);

  EXPECT_EQ(Cell(wnd, 4, 1), "10.50");  // as the base holds it

  // A changed user point asks first; No leaves the base.
  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDNO);
  wnd->Grid->SetCurPos(4, 1);
  w.Key(Qt::Key_F2);
  w.Key(Qt::Key_Home);
  w.Key(Qt::Key_End, Qt::ShiftModifier);
  w.Type("11");
  w.Key(Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(base.Points[base.FindPoint("N")].X, 10.5);

  // A computed point typed where it lies becomes the user's without a
  // question, so the next computation keeps it; elsewhere it is refused.
  base.AddPoint("C", 30.25, 40.5, pkControl);
  base.AddPoint("D", 50, 60, pkCoordinated);
  TCatalog* other = w.owner.NewCatalog(0);
  other->Show();
  wnd = Work::Wnd(other);
  ASSERT_NE(wnd, nullptr);
  w.Focus(wnd);
  wnd->Grid->SetCurPos(0, 0);
  w.Type("C");
  w.Key(Qt::Key_Return);  // the next row
  w.Type("D");
  w.Key(Qt::Key_Tab);
  ASSERT_EQ(Cell(wnd, 5, 1), "60.00");
  // Typing goes on after the text the cell shows.
  auto retype = [&](int row, const char* text) {
    wnd->Grid->SetCurPos(4, row);
    for (size_t i = Cell(wnd, 4, row).size(); i > 0; --i) w.Key(Qt::Key_Backspace);
    w.Type(text);
    w.Key(Qt::Key_Tab);
  };
  retype(1, "50.01");
  EXPECT_EQ(w.owner.host.status.back(), "Вы не можете изменить координаты точки D");
  EXPECT_EQ(base.Points[base.FindPoint("D")].Kind, pkCoordinated);
  retype(0, "30.254");
  EXPECT_EQ(base.Points[base.FindPoint("C")].Kind, pkUser);
  EXPECT_DOUBLE_EQ(base.Points[base.FindPoint("C")].X, 30.25);
  EXPECT_EQ(user.Pending(), 0u);
}

// The table follows the corners as they are typed, without the window
// being opened again: a row added or removed takes it away until every row
// has coordinates again.
TEST(ContourWindow, ANewParcelComputesAsItsCornersAreTyped) {
  Work w;
  TDataTable& base = w.owner.host.base;
  base.AddPoint("1", 0, 0, pkSource);
  base.AddPoint("2", 0, 30, pkSource);
  base.AddPoint("3", 20, 30, pkUser);
  base.AddPoint("4", 20, 0, pkCoordinated);
  TCatalog* c = w.owner.NewCatalog(1);
  TCHBaseWnd* wnd = Work::Wnd(c);
  ASSERT_NE(wnd, nullptr);
  w.Focus(wnd);
  wnd->Grid->SetCurPos(0, 0);
  for (const char* corner : {"1", "2", "3"}) {
    w.Type(corner);
    w.Key(Qt::Key_Return);  // the next row
  }
  // The empty row Enter left below the third corner is none: a triangle.
  EXPECT_EQ(c->Computed, 1);
  EXPECT_NEAR(c->Area, 300, 1e-9);
  EXPECT_EQ(Cell(wnd, 3, 3), "");
  w.Type("4");
  w.Key(Qt::Key_Tab);
  ASSERT_EQ(c->Points, (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(c->Computed, 1);
  EXPECT_NEAR(c->Area, 600, 1e-9);
  EXPECT_EQ(w.owner.host.status.back(), "Площадь контура составляет 600.00 кв.м.");
  for (int row = 0; row < 4; ++row) {
    EXPECT_NE(Cell(wnd, 1, row), "") << row;  // a right angle at every corner
    EXPECT_EQ(Cell(wnd, 1, row), Cell(wnd, 1, 0)) << row;
    EXPECT_EQ(Cell(wnd, 3, row), row % 2 ? "20.00" : "30.00") << row;
  }
  // A corner taken away leaves a triangle.
  wnd->Grid->SetCurPos(0, 3);
  w.Key(Qt::Key_Delete, Qt::AltModifier);
  ASSERT_EQ(c->Points, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(c->Computed, 1);
  EXPECT_NEAR(c->Area, 300, 1e-9);
  EXPECT_EQ(Cell(wnd, 3, 2), "36.06");
}

TEST(ContourWindow, CodeTableAndPlan) {
  Work w;
  TDataTable& base = w.owner.host.base;
  base.AddPoint("1", 0, 0, pkSource);
  base.AddPoint("2", 10, 0, pkSource);
  base.AddPoint("15", 10, 10, pkSource);
  THouse* h = w.owner.NewHouse(0);
  h->Points = {"1", "2", "15"};
  h->Show();
  TCHBaseWnd* wnd = Work::Wnd(h);
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(h->Computed, 1);
  EXPECT_EQ(Cell(wnd, 3, 0), "10.00");
  w.Focus(wnd);

  wnd->Grid->SetCurPos(3, 2);
  w.Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(h->Points[2], "15/77");

  w.Key(Qt::Key_F9);
  EXPECT_EQ(h->Computed, 0);
  EXPECT_EQ(w.owner.host.status.back(), "Нет координат точки 15/77");
  EXPECT_EQ(wnd->Grid->GetY(), 2);

  h->Points[2] = "15";
  w.Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(w.owner.host.zoom, (std::vector<double>{10, 10, 0, 0}));
}

TEST(ContourWindow, DeletingParcelTwoOfFourRenumbersTheRest) {
  Work w;
  TCatalog* c[4];
  for (TCatalog*& p : c) p = w.owner.NewCatalog(0);
  c[2]->Show();
  c[1]->Show();
  EXPECT_EQ(w.owner.lines[ListCatalogs].size(), 4u);

  ScriptedAnswerer user;
  user.Answer(ModalKind::MessageBox, IDNO);
  w.Focus(Work::Wnd(c[1]));
  Work::Choose(124);
  EXPECT_EQ(w.owner.CatalogCount, 4);

  user.Answer(ModalKind::MessageBox, [](ModalRequest& r) {
    EXPECT_EQ(std::string(r.caption), "Участок - 2");
    return IDYES;
  });
  Work::Choose(124);
  Pump();
  EXPECT_EQ(w.owner.CatalogCount, 3);
  EXPECT_EQ(w.owner.Catalogs, (std::vector<TCatalog*>{c[0], c[2], c[3]}));
  EXPECT_EQ(c[2]->Index, 1);
  EXPECT_EQ(c[3]->Index, 2);
  EXPECT_EQ(w.owner.lines[ListCatalogs], (std::vector<std::string>{"Участок - 1", "Участок - 2", "Участок - 3"}));
  TMDIChild* frame = Work::Wnd(c[2])->Frame();
  EXPECT_EQ(frame->GetCaption(), "Участок - 2");

  // Hide and show again: the same placement.
  int x = c[2]->TWindowsShell::X;
  c[2]->Hide();
  EXPECT_EQ(c[2]->Window, nullptr);
  c[2]->Show();
  EXPECT_EQ(c[2]->TWindowsShell::X, x);
  EXPECT_NE(c[2]->Window, nullptr);
}

TEST(ContourWindow, CharacteristicsChooseKeysAndKeepThemWithoutChoice) {
  TempDir dir;
  dir.Write("qlf_07.qlf", "5#Пашня#0\r\n1003#Охранная зона#0\r\n");
  dir.Write("qlf_06.qlf", "1#Кирпич#0\r\n3#Дерево#0\r\n");
  dir.Write("qlf_05.qlf", "7#Жилое#0\r\n");
  Work w;
  w.owner.host.dir = dir.Dir();
  TCatalog* c = w.owner.NewCatalog(1);
  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    EXPECT_EQ(r.resId, 10042);
    EXPECT_EQ(d->ControlAs<TEdit>(4101)->GetText(), "0.00");
    auto* list = d->ControlAs<TComboBox>(6101);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetSelIndex(), -1) << "a new parcel has no regime";
    list->SetSelIndex(1);
    return IDOK;
  });
  w.Focus(Work::Wnd(c));
  w.Key(Qt::Key_I, Qt::AltModifier);
  EXPECT_EQ(c->Regime, 1003);

  // OK with nothing chosen keeps the key.
  c->Regime = 42;
  user.Answer(ModalKind::Dialog, IDOK);
  w.Key(Qt::Key_I, Qt::AltModifier);
  EXPECT_EQ(c->Regime, 42);

  THouse* h = w.owner.NewHouse(1);
  h->Material = 3;
  h->Floors = "12-этажный";
  const std::string longFloors(300, '9');
  user.Answer(ModalKind::Dialog, [&](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    EXPECT_EQ(r.resId, 10043);
    EXPECT_EQ(d->ControlAs<TComboBox>(6101)->GetText(), "Дерево");
    auto* floors = d->ControlAs<TComboBox>(6102);
    EXPECT_EQ(floors->GetCount(), 7);
    EXPECT_EQ(floors->GetText(), "12-этажный");
    floors->SetText(longFloors.c_str());
    d->ControlAs<TComboBox>(6103)->SetSelIndex(0);
    return IDOK;
  });
  w.Focus(Work::Wnd(h));
  w.Key(Qt::Key_I, Qt::AltModifier);
  EXPECT_EQ(h->Material, 3);
  EXPECT_EQ(h->Purpose, 7);
  EXPECT_EQ(h->Floors, longFloors.substr(0, 254));
}

namespace {

struct ObjectHost : TObjectHost {
  TDataTable base;
  std::string dir;
  TDataTable* Base() override { return &base; }
  std::string ClassifierDir() override { return dir; }
};

TObjectWindow* Wnd(TObject* o) { return dynamic_cast<TObjectWindow*>(o->Window); }
TDocumentWnd* Wnd(TObjectDocument* d) { return dynamic_cast<TDocumentWnd*>(d->Window); }

}  // namespace

TEST(ObjectWindow, NewPartsOpenWithTheNextNumber) {
  TempDir dir;
  dir.Write("qlf_06.qlf", "1#Кирпич#0\r\n");
  dir.Write("qlf_05.qlf", "7#Жилое#0\r\n");
  dir.Write("qlf_07.qlf", "5#Пашня#0\r\n");
  Work w;
  ObjectHost host;
  host.dir = dir.Dir();
  TObject o(nullptr, 0, 0, -1, 1, &host);
  TObjectWindow* wnd = Wnd(&o);
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(wnd->Frame()->GetCaption(), "Объект 1 - З/п не определен - ");
  for (int i = 0; i < 2; ++i) {
    auto* h = new THouse(nullptr, o.HouseCount, &o, 0);
    o.Houses.push_back(h);
    ++o.HouseCount;
  }
  EXPECT_EQ(wnd->HouseList->GetCount(), 2);

  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    EXPECT_EQ(r.resId, 10043);
    auto* d = static_cast<TDialog*>(r.object);
    EXPECT_EQ(d->ControlAs<TEdit>(4101)->GetText(), "");
    EXPECT_EQ(d->ControlAs<TComboBox>(6101)->GetCount(), 1);
    return IDOK;
  });
  wnd->Command(102);
  ASSERT_EQ(o.HouseCount, 3);
  THouse* h = o.Houses[2];
  EXPECT_EQ(h->Material, -1);
  EXPECT_EQ(h->Purpose, -1);
  ASSERT_NE(h->Window, nullptr);
  EXPECT_EQ(Work::Wnd(h)->Frame()->GetCaption(), "Экспликация - 3");
  EXPECT_EQ(wnd->HouseList->GetString(2), "Экспликация - 3");

  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    static_cast<TDialog*>(r.object)->ControlAs<TComboBox>(6101)->SetSelIndex(0);
    return IDOK;
  });
  wnd->Command(101);
  ASSERT_EQ(o.CatalogCount, 1);
  EXPECT_EQ(o.Catalogs[0]->Regime, 5);
  EXPECT_EQ(wnd->CatalogList->GetString(0), "Участок - 1");

  // Hiding the object closes the windows of its parts.
  wnd->Command(125);
  Pump();
  EXPECT_EQ(o.Window, nullptr);
  EXPECT_EQ(h->Window, nullptr);
  EXPECT_EQ(o.Catalogs[0]->Window, nullptr);
}

TEST(ObjectWindow, AddressAndDocuments) {
  TempDir dir;
  dir.Write("qlf_01t.qlf", "1#ул.#0\r\n2#пер.#0\r\n");
  dir.Write("qlf_01g.qlf", "10#Мира#1\r\n11#Тихий#2\r\n12#Луговая#1\r\n13#Ничья#9\r\n");
  dir.Write("qlf_09.qlf", "4#Всего#0\r\n5#Под застройкой#0\r\n");
  Work w;
  ObjectHost host;
  host.dir = dir.Dir();
  TObject o(nullptr, 0, 0, -1, 1, &host);
  o.Address->Prefix = 1;
  o.Address->Geonym = 12;
  std::strcpy(o.Address->House, "7");

  ScriptedAnswerer user;
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    auto* prefix = d->ControlAs<TComboBox>(6101);
    auto* geonym = d->ControlAs<TComboBox>(6102);
    EXPECT_EQ(prefix->GetText(), "ул.");
    EXPECT_EQ(geonym->GetCount(), 2);
    EXPECT_EQ(geonym->GetText(), "Луговая");
    return IDOK;
  });
  Wnd(&o)->Command(223);
  EXPECT_STREQ(o.GetAddress(), "ул., Луговая, 7");
  o.UpdateCaption();
  EXPECT_EQ(Wnd(&o)->Frame()->GetCaption(), "Объект 1 - З/п не определен - ул., Луговая, 7");

  // Another prefix empties the geonym: OK stores -1.
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* d = static_cast<TAddressDlg*>(static_cast<TDialog*>(r.object));
    d->Prefix->SetSelIndex(1);
    d->CbnPrefixSelchange();
    EXPECT_EQ(d->Geonym->GetCount(), 1);
    EXPECT_TRUE(d->Geonym->IsListShown());
    return IDOK;
  });
  Wnd(&o)->Command(223);
  EXPECT_EQ(o.Address->Prefix, 2);
  EXPECT_EQ(o.Address->Geonym, -1);
  EXPECT_STREQ(o.GetAddress(), "пер., 7");
  // The delete question is captioned as the frame stands: the address
  // command left the caption as it was.
  user.Answer(ModalKind::MessageBox, [](ModalRequest& r) {
    EXPECT_EQ(r.caption, "Объект 1 - З/п не определен - ул., Луговая, 7");
    return IDNO;
  });
  Wnd(&o)->Command(124);
  EXPECT_NE(o.Window, nullptr);

  // The statement of areas: a typed area keeps its fraction and shows whole
  // metres; the close box keeps what is being typed.
  Wnd(&o)->Command(cmAreaStatement);
  TDocumentWnd* doc = Wnd(o.AreaDescription);
  ASSERT_NE(doc, nullptr);
  w.Focus(doc);
  w.Enter(doc, 1, 0, "12.7");
  EXPECT_DOUBLE_EQ(o.AreaDescription->Areas[0], 12.7);
  EXPECT_EQ(Cell(doc, 1, 0), "13");
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    EXPECT_EQ(r.resId, 10041);
    auto* d = static_cast<TDialog*>(r.object);
    auto* list = d->ControlAs<TListBox>(6501);
    list->SetSelIndex(list->FindExactString("Под застройкой"));
    return IDOK;
  });
  doc->Grid->SetCurPos(0, 0);
  doc->Command(216);
  EXPECT_EQ(o.AreaDescription->Codes[0], 5);
  EXPECT_EQ(Cell(doc, 0, 0), "Под застройкой");

  doc->Grid->SetCurPos(1, 0);
  w.Type("3");
  doc->Frame()->SendMessage(WM_CLOSE);
  Pump();
  EXPECT_EQ(o.AreaDescription->Window, nullptr);
  EXPECT_DOUBLE_EQ(o.AreaDescription->Areas[0], 133);
  o.Hide();
  Pump();
}

// Rows typed by keys after an automatic fill that found no mark, and areas
// typed with a decimal comma, are the document's and come back from its record.
TEST(ObjectWindow, TypedRowsAfterAnEmptyFillAreStored) {
  TempDir dir;
  dir.Write("qlf_04.qlf", "1#Столб#0\r\n");
  dir.Write("qlf_09_.qlf", "3#Пашня#0\r\n");
  Work w;
  ObjectHost host;
  host.dir = dir.Dir();
  ScriptedAnswerer user;
  TObject o(nullptr, 0, 0, -1, 1, &host);
  o.MZDescription->Names = {"старый"};
  Wnd(&o)->Command(cmBoundaryMarks);
  TDocumentWnd* marks = Wnd(o.MZDescription);
  ASSERT_NE(marks, nullptr);
  w.Focus(marks);
  marks->Command(204);  // the base holds no point
  EXPECT_EQ(o.MZDescription->RowCount(), 0);
  EXPECT_EQ(marks->Grid->GetLineNum(), 1);
  w.Enter(marks, 0, 0, "12");
  EXPECT_EQ(o.MZDescription->Names, (std::vector<std::string>{"12"}));
  marks->Grid->SetCurPos(0, 0);
  w.Key(Qt::Key_Insert);
  w.Enter(marks, 0, 0, "11");
  EXPECT_EQ(o.MZDescription->Names, (std::vector<std::string>{"11", "12"}));
  EXPECT_EQ(marks->Grid->GetLineNum(), o.MZDescription->RowCount());

  Wnd(&o)->Command(cmLandsByKind);
  TDocumentWnd* lands = Wnd(o.AreaByType);
  ASSERT_NE(lands, nullptr);
  w.Focus(lands);
  w.Enter(lands, 1, 0, "12,6");
  EXPECT_EQ(Cell(lands, 1, 0), "13");
  // A text that is no area is refused: the edit keeps it, the area stays.
  w.Enter(lands, 1, 0, "x");
  EXPECT_DOUBLE_EQ(o.AreaByType->Areas[0], 12.6);
  w.Key(Qt::Key_Escape);
  EXPECT_EQ(Cell(lands, 1, 0), "13");
  EXPECT_EQ(lands->Grid->GetLineNum(), o.AreaByType->RowCount());

  opstream os;
  o.Write(os);
  ipstream is(os.data());
  is.readWord16();
  TObject back(nullptr, 0, &host);
  ASSERT_EQ(back.Read(is, 11), 0);
  EXPECT_EQ(back.MZDescription->Names, (std::vector<std::string>{"11", "12"}));
  ASSERT_EQ(back.AreaByType->RowCount(), o.AreaByType->RowCount());
  EXPECT_DOUBLE_EQ(back.AreaByType->Areas[0], 12.6);
  back.Hide();
  o.Hide();
  Pump();
}

// A document without rows shows one empty row that is not its own: opening
// its window adds no row. What is put into that row (typed, chosen) makes it
// the document's first row, and an undo takes the row away again; a row
// inserted beside it is the document's and leaves it shown; a cancelled
// choice adds none. Written and read, the
// documents with rows come back with their bytes, the others empty.
TEST(ObjectWindow, TheEmptyRowADocumentShowsIsNotItsOwn) {
  TempDir dir;
  dir.Write("qlf_10.qlf", "1#Паспорт#0\r\n2#План#0\r\n");
  dir.Write("qlf_09.qlf", "4#Всего#0\r\n");
  dir.Write("qlf_09_.qlf", "3#Пашня#0\r\n");
  dir.Write("qlf_04.qlf", "1#Столб#0\r\n");
  Work w;
  ObjectHost host;
  host.dir = dir.Dir();
  ScriptedAnswerer user;
  TObject o(nullptr, 0, 0, -1, 1, &host);
  for (int id : {cmBoundaryMarks, cmDocuments, cmAreaStatement, cmLandsByKind}) Wnd(&o)->Command(id);
  for (TObjectDocument* d : {static_cast<TObjectDocument*>(o.MZDescription), static_cast<TObjectDocument*>(o.DocumentList),
                             static_cast<TObjectDocument*>(o.AreaDescription),
                             static_cast<TObjectDocument*>(o.AreaByType)}) {
    SCOPED_TRACE(d->Caption());
    ASSERT_NE(Wnd(d), nullptr);
    EXPECT_EQ(d->RowCount(), 0);
    EXPECT_EQ(Wnd(d)->Grid->GetLineNum(), 1);
  }

  TDocumentWnd* areas = Wnd(o.AreaDescription);
  w.Focus(areas);
  areas->Grid->SetCurPos(1, 0);
  w.Type("12.7");
  areas->Grid->CommitEdit();
  ASSERT_EQ(o.AreaDescription->RowCount(), 1);
  EXPECT_DOUBLE_EQ(o.AreaDescription->Areas[0], 12.7);
  w.Choose(24321);
  EXPECT_EQ(o.AreaDescription->RowCount(), 0);
  EXPECT_EQ(Cell(areas, 1, 0), "");
  w.Choose(24300);
  ASSERT_EQ(o.AreaDescription->RowCount(), 1);
  EXPECT_DOUBLE_EQ(o.AreaDescription->Areas[0], 12.7);
  EXPECT_EQ(Cell(areas, 1, 0), "13");

  TDocumentWnd* lands = Wnd(o.AreaByType);
  w.Focus(lands);
  lands->Grid->SetCurPos(1, 0);
  w.Key(Qt::Key_Insert);
  EXPECT_EQ(o.AreaByType->RowCount(), 1);
  EXPECT_EQ(lands->Grid->GetLineNum(), 2);
  w.Choose(24321);
  EXPECT_EQ(o.AreaByType->RowCount(), 0);
  EXPECT_EQ(lands->Grid->GetLineNum(), 1);

  TDocumentWnd* inventory = Wnd(o.DocumentList);
  user.Answer(ModalKind::Dialog, IDCANCEL);
  inventory->Command(216);
  EXPECT_EQ(o.DocumentList->RowCount(), 0);
  user.Answer(ModalKind::Dialog, [](ModalRequest& r) {
    auto* list = static_cast<TDialog*>(r.object)->ControlAs<TListBox>(6501);
    list->SetSelIndex(list->FindExactString("План"));
    return IDOK;
  });
  inventory->Command(216);
  EXPECT_EQ(o.DocumentList->Codes, std::vector<int32_t>{2});
  EXPECT_EQ(Cell(inventory, 0, 0), "План");
  EXPECT_EQ(user.Pending(), 0u);

  opstream os;
  o.Write(os);
  ipstream is(os.data());
  is.readWord16();
  TObject back(nullptr, 0, &host);
  ASSERT_EQ(back.Read(is, 11), 0);
  EXPECT_EQ(back.DocumentList->Codes, std::vector<int32_t>{2});
  EXPECT_EQ(back.AreaDescription->RowCount(), 1);
  EXPECT_EQ(back.MZDescription->RowCount(), 0);
  EXPECT_EQ(back.AreaByType->RowCount(), 0);
  opstream again;
  back.Write(again);
  EXPECT_EQ(again.data(), os.data());
  back.Hide();
  o.Hide();
  Pump();
}

// The row a document without rows shows, typed into and then undone after
// rows were added beside it: every undo that counts as done has done what
// it shows, in both area documents and in the marks. The typing's undo
// empties its cell and the row is only shown again; the row "Добавить"
// made stays the document's; the last undo finds nothing and says so.
// Redone, the rows come back as they were made.
TEST(ObjectWindow, AnUndoOfTheShownRowsTypingTakesItBack) {
  TempDir dir;
  dir.Write("qlf_09.qlf", "4#Всего#0\r\n");
  dir.Write("qlf_09_.qlf", "3#Пашня#0\r\n");
  dir.Write("qlf_04.qlf", "1#Столб#0\r\n");
  Work w;
  ObjectHost host;
  host.dir = dir.Dir();
  ScriptedAnswerer user;
  TObject o(nullptr, 0, 0, -1, 1, &host);
  for (int id : {cmAreaStatement, cmLandsByKind, cmBoundaryMarks}) {
    SCOPED_TRACE(id);
    Wnd(&o)->Command(id);
    TAreaDescription* areas = id == cmAreaStatement ? o.AreaDescription : id == cmLandsByKind ? o.AreaByType : nullptr;
    TObjectDocument* d = areas ? static_cast<TObjectDocument*>(areas) : o.MZDescription;
    TDocumentWnd* wnd = Wnd(d);
    ASSERT_NE(wnd, nullptr);
    const int col = areas ? 1 : 0;
    w.Focus(wnd);
    wnd->Grid->SetCurPos(col, 0);
    w.Type("12");
    w.Key(Qt::Key_Return);  // on the last row: a row is added
    ASSERT_EQ(wnd->Grid->GetLineNum(), 2);
    if (areas) {
      user.Answer(ModalKind::Dialog, IDCANCEL);
      wnd->Command(209);  // "Добавить запись", the choice cancelled
      ASSERT_EQ(wnd->Grid->GetLineNum(), 3);
      EXPECT_EQ(areas->Areas, (std::vector<double>{12, 0, 0}));
      EXPECT_EQ(Cell(wnd, 1, 1), "");
      EXPECT_EQ(Cell(wnd, 1, 2), "");
    }
    const size_t asked = user.Asked().size();
    user.Answer(ModalKind::MessageBox, IDOK);
    for (int i = 0; i < 4 && user.Asked().size() == asked; ++i) w.Key(Qt::Key_Backspace, Qt::AltModifier);
    ASSERT_EQ(user.Asked().size(), asked + 1);
    EXPECT_EQ(user.Asked().back().text, "Вы не можете оменить действие");
    EXPECT_EQ(Cell(wnd, col, 0), "");
    if (areas) {
      EXPECT_EQ(areas->Areas, std::vector<double>{0});
      EXPECT_EQ(areas->Codes, std::vector<int32_t>{-1});
      EXPECT_EQ(wnd->Grid->GetLineNum(), 2);
    } else {
      EXPECT_EQ(d->RowCount(), 0);
      EXPECT_EQ(wnd->Grid->GetLineNum(), 1);
    }
    w.Key(Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
    w.Key(Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(Cell(wnd, col, 0), "12");
    if (areas) {
      EXPECT_EQ(areas->Areas, (std::vector<double>{12, 0, 0}));
      // The rows that showed no area show none again.
      EXPECT_EQ(Cell(wnd, 1, 1), "");
      EXPECT_EQ(Cell(wnd, 1, 2), "");
    }
    else EXPECT_EQ(o.MZDescription->Names, (std::vector<std::string>{"12", ""}));
    EXPECT_EQ(wnd->Grid->GetLineNum(), d->RowCount());
  }
  o.Hide();
  Pump();
}
