// A copy of the sample work open in the program, its item windows typed
// into with real keys; saved and opened again on demand.
#pragma once
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "angle.h"
#include "config.h"
#include "exchangecmds.h"
#include "frame.h"
#include "griditemwnd.h"
#include "workfixture.h"

class SampleKeys : public ItemWindowsFrame {
 protected:
  void SetUp() override {
    ItemWindowsFrame::SetUp();
    Prepare();
    std::snprintf(JurnalConfig->ClassifierDir, sizeof JurnalConfig->ClassifierDir, "%s/", ORVENA_CLASSIFIERS);
    path_ = Path("sample.jrn");
    std::filesystem::copy_file(ORVENA_SAMPLE, path_);
    Open();
  }
  void TearDown() override {
    ItemWindowsFrame::TearDown();
    TAngle::Mode = 1;
  }
  // What a fixture sets up before the work opens.
  virtual void Prepare() {}
  // The main window's status bar, where PrepareMainWindow made one.
  TStatusBar* statusBar = nullptr;
  // The main window as the program has it for typing: the exchange
  // commands, the accelerators and a status bar, the frame active.
  void PrepareMainWindow() {
    InstallExchangeCommands(*client);
    frame->SetAccelTable(IDM_MAIN);
    statusBar = new TStatusBar(frame);
    frame->Insert(*statusBar, TDecoratedMDIFrame::Bottom);
    QWidget* top = orvtest::Native(frame);
    top->activateWindow();
    QApplication::setActiveWindow(top);
    orvtest::Pump();
  }
  void Open() {
    ChooseFile(path_);
    client->RouteCommand(24332);
    ASSERT_TRUE(client->IsWorkOpen());
  }
  void SaveAndReopen() {
    client->RouteCommand(24333);
    user.Answer(ModalKind::MessageBox, IDNO);  // closing always asks
    client->RouteCommand(24339);
    ASSERT_FALSE(client->IsWorkOpen());
    Open();
  }
  TWork& Work() { return *kit->Work(); }
  // The item's window, shown, with the focus in its grid at (col, row).
  TTabula& GridAt(TWindowsShell& item, int col, int row) {
    item.Show();
    auto* w = dynamic_cast<TGridItemWindow*>(item.Window);
    EXPECT_NE(w, nullptr);
    w->Grid->SetCurPos(col, row);
    w->Grid->SetFocus();
    orvtest::Pump();
    typingIn_ = w->Grid;
    return *w->Grid;
  }
  // The cell edit: the line edit shown in the grid's window.
  QLineEdit* CellEdit() const {
    for (QLineEdit* e : orvtest::Native(typingIn_)->findChildren<QLineEdit*>())
      if (e->isVisible() && e->width() > 0) return e;
    return nullptr;
  }
  bool Editing() const { return CellEdit() != nullptr; }
  std::string EditText() const {
    QLineEdit* e = CellEdit();
    return e ? Utf8ToCp1251(e->text().toStdString()) : std::string("(no edit)");
  }
  // Keys for the grid last chosen go to the widget that has the focus in its
  // window, whether or not the offscreen platform made that window active,
  // and through the program's accelerators where the fixture set them.
  QWidget* Target() const {
    QWidget* grid = orvtest::Native(typingIn_);
    QWidget* focus = grid->window()->focusWidget();
    return focus ? focus : grid;
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Target(), Qt::Key(key), mods);
    orvtest::Pump();
  }
  // A text of the program's code page, one key a character.
  void Type(const char* text) {
    for (QChar c : QString::fromStdString(Cp1251ToUtf8(text))) {
      // A letter beyond ASCII has no key of its own: it comes as its text.
      if (c.unicode() < 0x80) QTest::keyClicks(Target(), QString(c));
      else QTest::sendKeyEvent(QTest::Click, Target(), Qt::Key_unknown, QString(c), Qt::NoModifier);
      orvtest::Pump();
    }
  }
  // Empties the cursor cell as the user does: F2, then Backspace over the
  // whole text the edit begins with.
  void EmptyCell() {
    Key(Qt::Key_F2);
    auto* edit = qobject_cast<QLineEdit*>(Target());
    for (auto i = edit ? edit->text().size() : 0; i > 0; --i) Key(Qt::Key_Backspace);
  }
  static std::vector<std::string> Column(TTabula& grid, int col) {
    std::vector<std::string> texts;
    for (int row = 0; row < grid.GetLineNum(); ++row) texts.emplace_back(grid.GetData(col, row));
    return texts;
  }
  void ChooseAngleFormat(const char* format) {
    user.Answer(ModalKind::Dialog, [format](ModalRequest& r) {
      static_cast<TDialog*>(r.object)->ControlAs<TComboBox>(6101)->SetSelString(format);
      return int(IDOK);
    });
    client->RouteCommand(147);
  }

  TTabula* typingIn_ = nullptr;

 private:
  std::string path_;
};
