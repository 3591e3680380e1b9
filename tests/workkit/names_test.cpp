// Point names as the user gives them: a paste into a name being typed takes
// one line of the clipboard, up to its first tab or line break, whichever
// key or menu pastes; a name with any other control character is refused
// aloud and the name before it stays. The sample work, typed into with real
// keys, saved and opened again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "basicdlg.h"
#include "codepage.h"
#include "config.h"
#include "page.h"
#include "samplekeys.h"
#include "sourcepoints.h"

namespace {

class Names : public SampleKeys {
 protected:
  void Prepare() override { PrepareMainWindow(); }
  TPage& Page() {
    for (TPage* p : Work().Book.Pages)
      if (p->StationName == "1") return *p;
    throw std::runtime_error("no station 1");
  }
  std::string Name(int row) { return Page().Points.at(size_t(row)).Name; }
  void ExpectShown(TTabula& grid) { EXPECT_EQ(grid.GetData(0, 1), Name(1)); }
  static void Copy(const char* text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(Cp1251ToUtf8(text)));
  }
};

// Two rows copied from a table, pasted into the name of station 1's second
// row while it is typed: the name takes the first cell only, by the edit's
// keys and by the menu's paste alike, and so it is kept and saved.
TEST_F(Names, APasteIntoATypedNameTakesTheClipboardUpToItsFirstTabOrLineBreak) {
  const std::string before = Name(1);
  const struct {
    const char* clip;
    int key;  // 0: the menu's "Вставить"
    Qt::KeyboardModifiers mods;
    const char* added;
  } cases[] = {
      {"P1\t1.2345\t10.00\r\nP2\t2.3456\t20.00\r\n", Qt::Key_V, Qt::ControlModifier, "P1"},
      {"P1\t1.2345\t10.00\r\nP2\t2.3456\t20.00\r\n", Qt::Key_Insert, Qt::ShiftModifier, "P1"},
      {"P1\t1.2345\t10.00\r\nP2\t2.3456\t20.00\r\n", 0, Qt::NoModifier, "P1"},
      {"К7-3\r\n", Qt::Key_V, Qt::ControlModifier, "К7-3"},
      {"К7\n3", 0, Qt::NoModifier, "К7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " " + std::to_string(c.key));
    GridAt(Page(), 0, 1);
    Type("Q");
    Copy(c.clip);
    if (c.key) Key(c.key, c.mods);
    else TWindow::GetFocus()->RouteCommand(24324);  // Правка → "Вставить"
    ASSERT_TRUE(Editing());
    EXPECT_EQ(EditText(), before + "Q" + c.added);
    Key(Qt::Key_Escape);
    ASSERT_EQ(Name(1), before);
  }
  TTabula& grid = GridAt(Page(), 0, 1);
  Type("Q");
  Copy("P1\t1.2345\t10.00\r\nP2\t2.3456\t20.00\r\n");
  Key(Qt::Key_V, Qt::ControlModifier);
  Key(Qt::Key_Return);
  EXPECT_EQ(Name(1), before + "QP1");
  ExpectShown(grid);
  SaveAndReopen();
  EXPECT_EQ(Name(1), before + "QP1");
}

// A paste that would bring another control character into a name, by key,
// by menu or as a row of cells, is refused aloud: the name stays as it was.
TEST_F(Names, ANameWithAControlCharacterIsRefusedAloud) {
  const std::string before = Name(1);
  const std::string said =
      "не может быть управляющих символов (табуляции, перевода строки и других): текст не принят";
  for (int key : {int(Qt::Key_V), 0}) {
    SCOPED_TRACE(key);
    TTabula& grid = GridAt(Page(), 0, 1);
    Type("Q");
    statusBar->SetText("");
    Copy("P\x01" "1");
    if (key) Key(key, Qt::ControlModifier);
    else TWindow::GetFocus()->RouteCommand(24324);  // Правка → "Вставить"
    EXPECT_EQ(EditText(), before + "Q") << statusBar->GetText();
    EXPECT_NE(std::string(statusBar->GetText()).find(said), std::string::npos) << statusBar->GetText();
    Key(Qt::Key_Escape);
    EXPECT_EQ(Name(1), before);
    ExpectShown(grid);
  }
  // Cells pasted whole: the name with the control character stays out, the
  // direction beside it is taken.
  TTabula& grid = GridAt(Page(), 0, 1);
  Copy("P\x02" "1\t1.2345\r\n");
  statusBar->SetText("");
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Name(1), before);
  EXPECT_NE(std::string(statusBar->GetText()).find(said), std::string::npos) << statusBar->GetText();
  EXPECT_STREQ(grid.GetData(1, 1), "1.234500");
  ExpectShown(grid);
}

// The three doors by which a number the work holds is given again: the
// station's number ("Изменить номер..."), a number in a grid cell, and
// "Исходные пункты" → "Изменить". Each takes the work's number as it stands,
// an earlier version's tab in it included, and an edit that keeps that tab;
// each refuses a control character the user would bring, aloud. The number
// of the change dialog cannot be typed into; here it is handed to the dialog
// as if it were, to ask the dialog's rule.
TEST_F(Names, EveryDoorJudgesANumberTheWorkHoldsAlike) {
  const struct {
    const char* what;
    const char* held;
    const char* given;
    bool taken;
  } cases[] = {
      {"the work's number with its tab, unchanged", "2\tA", "2\tA", true},
      {"a new number with a tab", "Н7", "Н7\t1", false},
      {"the work's number edited, its tab kept", "2\tA", "2\tB", true},
      {"the work's number with its tab taken out", "2\tA", "2A", true},
      {"a second tab", "2\tA", "2\t\tA", false},
      {"another control character", "2\tA", "2\tA\x01", false},
      {"plain numbers", "Н7", "Н8", true},
  };
  const std::string basic = Path("basic.dat");
  std::snprintf(JurnalConfig->BasicFileName, sizeof JurnalConfig->BasicFileName, "%s", basic.c_str());
  TPage* station = Work().Book.NewStation("Н9");
  ASSERT_NE(station, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t asked = user.Asked().size();
    const std::string refusal = "Номер точки \"" + std::string(c.given).substr(0, FirstControl(c.given)) + "...\"";
    auto saidRefusal = [&](size_t at) {
      return user.Asked().size() > at && user.Asked()[at].text.rfind(refusal, 0) == 0;
    };

    // The station's number.
    station->StationName = c.held;
    if (!c.taken) user.Answer(ModalKind::MessageBox, IDOK);
    EXPECT_EQ(station->Rename(c.given), c.taken ? 1 : 0);
    EXPECT_EQ(station->StationName, c.taken ? c.given : c.held);
    EXPECT_EQ(saidRefusal(asked), !c.taken);

    // The number in a cell, the edit given the whole text.
    Page().Points[1].SetName(c.held);
    TTabula& grid = GridAt(Page(), 0, 1);
    grid.SetData(0, 1, c.held);
    statusBar->SetText("");
    Key(Qt::Key_F2);
    ASSERT_TRUE(Editing());
    CellEdit()->setText(QString::fromStdString(Cp1251ToUtf8(c.given)));
    orvtest::Pump();
    EXPECT_EQ(std::string(statusBar->GetText()).find("управляющих символов") != std::string::npos, !c.taken)
        << statusBar->GetText();
    Key(Qt::Key_Return);
    EXPECT_EQ(Name(1), c.taken ? c.given : c.held);

    // The source point's coordinates changed.
    ASSERT_EQ(Work().Base.PutAsHeld(c.held, 100, 200, pkSource), 1);
    std::ofstream(basic, std::ios::binary | std::ios::trunc) << "Н7#111.110#200.000\r\n";
    const size_t before = user.Asked().size();
    user.Answer(ModalKind::Dialog, [&](ModalRequest& r) {
      auto& list = *static_cast<TDialog*>(r.object)->ControlAs<TListBox>(IDC_BASICLIST);
      for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetString(i) == FormatSourceRow(c.held, 100, 200)) list.SetSelIndex(i);
      EXPECT_GE(list.GetSelIndex(), 0);
      user.Answer(ModalKind::Dialog, [&](ModalRequest& m) {
        auto* d = static_cast<TDialog*>(m.object);
        d->ControlAs<TEdit>(IDC_BASICNUMBER)->SetText(c.given);
        d->ControlAs<TEdit>(IDC_BASICX)->SetText("111.11");
        if (c.taken) return int(IDOK);
        user.Answer(ModalKind::MessageBox, IDOK);
        d->PressButton(IDOK);
        EXPECT_NE(d->Result(), IDOK);
        return int(IDCANCEL);
      });
      // The file of reference points takes no number with a control
      // character: the point stays in the work alone, and the user is told.
      if (c.taken && FirstControl(c.held) != std::string::npos) user.Answer(ModalKind::MessageBox, IDOK);
      static_cast<TDialog*>(r.object)->PressButton(IDC_BASICCHANGE);
      return int(IDOK);
    });
    client->RouteCommand(181);
    EXPECT_EQ(user.Pending(), 0u);
    const int at = Work().Base.FindPoint(c.held);
    ASSERT_GE(at, 0);
    EXPECT_EQ(Work().Base.Points[at].X, c.taken ? 111.11 : 100);
    EXPECT_EQ(saidRefusal(before + 2), !c.taken);
    Work().Base.DeletePoint(c.held);
  }
}

}  // namespace
