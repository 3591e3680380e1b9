// Seeded random sequences of a user's keys in the station page, the parcel
// and the building of the sample work, driven through the real windows.
// After every step: the window shows what its item and the base hold; one
// undo gives the item and the base back exactly as they were before the
// step, one redo as they were after it; a cut pasted back at once changes
// nothing. Each sequence ends with the work saved and opened again, which
// must give the same work. A failing seed is replayed with steps dropped
// while it still fails, and its shortest sequence is printed.
//
// ORVENA_SEQUENCE_STEPS sets the steps per window kind (a longer run);
// ORVENA_SEQUENCE_SEED runs that one seed alone; ORVENA_SEQUENCE_TRACE
// prints every step with what it changed and the table after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "angle.h"
#include "codepage.h"
#include "contour.h"
#include "contouritems.h"
#include "datatable.h"
#include "exchangecmds.h"
#include "griditemwnd.h"
#include "landobject.h"
#include "modal.h"
#include "page.h"
#include "samplekeys.h"

namespace {

using orvtest::Pump;

enum class Window { Page, Parcel, Building };

const char* WindowName(Window w) {
  switch (w) {
    case Window::Page: return "station page 1";
    case Window::Parcel: return "parcel 1";
    case Window::Building: return "building 1";
  }
  return "";
}

enum Code {
  kClick,         // a press on cell (b, a)
  kType,          // characters typed where the cursor is
  kRetype,        // F2, Home, Shift+End, then the characters
  kF2,
  kEsc,
  kEnter,
  kTab,
  kArrow,         // Up, Down, Left or Right
  kCut,           // Shift+Del on a rectangle
  kCopy,          // Ctrl+Ins on a rectangle
  kPaste,         // Shift+Ins at cell (b, a)
  kCutPasteBack,  // Shift+Del on a rectangle, Shift+Ins at its corner
  kCtrlQ,
  kAltDel,
  kUndo,
  kRedo,
  kDeletePoint,   // "Удалить точку..." of the base window
  kAddPoint,      // "Добавить точку" of the base window
  kImportNxy,     // one point of an NXY list
  kCodeCount
};

struct Step {
  Code code = kEsc;
  int a = 0, b = 0, c = 0, d = 0;  // rows, columns, sizes: taken modulo the table's
  std::string text;                // typed (Windows-1251), or a point number
  double x = 0, y = 0;             // a point's coordinates
};

// The texts a user types into each column.
const std::vector<std::string> kPageNames = {"1", "2", "П2", "Угол1", "Угол2", "К7-1", "N1", "N2", "7", ""};
const std::vector<std::string> kPageValues = {"0.5", "1.234567", "27.659", "10.111", "3", "-0.25",
                                              "45", "0", "abc", "1,5", ""};
const std::vector<std::string> kContourNames = {"К7-1", "К7-2", "К7-3", "К7-4", "К7-5", "@К7-5",
                                                "Дом-1", "Дом-2", "Дом-3", "N1", "N2", ""};
const std::vector<std::string> kCoordinates = {"6060", "6055.5", "2170", "2175.25", "6070.1",
                                               "2160", "12342120.07", ""};
// Coordinates a contour cannot read, and one of nine whole digits below
// zero.
const std::vector<std::string> kHardCoordinates = {"abc", "6.05e3", "-123421200.07"};
const std::vector<std::string> kBasePoints = {"N1", "N2", "К7-3", "К7-4", "Дом-3", "Угол1", "2"};

std::string Utf8(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

std::string Describe(const Step& s) {
  char buf[200];
  const std::string t = "\"" + Utf8(s.text) + "\"";
  switch (s.code) {
    case kClick: std::snprintf(buf, sizeof buf, "press on row %d column %d", s.a, s.b); break;
    case kType: return "type " + t;
    case kRetype: return "F2, Home, Shift+End, type " + t;
    case kF2: return "F2";
    case kEsc: return "Esc";
    case kEnter: return "Enter";
    case kTab: return "Tab";
    case kArrow: return std::string("arrow ") + "UDLR"[s.a % 4];
    case kCut:
    case kCopy:
    case kCutPasteBack:
      std::snprintf(buf, sizeof buf, "%s rows %d+%d columns %d+%d",
                    s.code == kCut ? "Shift+Del on" : s.code == kCopy ? "Ctrl+Ins on" : "Shift+Del, Shift+Ins on", s.a,
                    s.b, s.c, s.d);
      break;
    case kPaste: std::snprintf(buf, sizeof buf, "Shift+Ins at row %d column %d", s.a, s.b); break;
    case kCtrlQ: return "Ctrl+Q";
    case kAltDel: return "Alt+Del";
    case kUndo: return "Alt+Backspace (undo)";
    case kRedo: return "Alt+Shift+Backspace (redo)";
    case kDeletePoint: return "Удалить точку " + t;
    case kAddPoint:
    case kImportNxy:
      std::snprintf(buf, sizeof buf, " %s X=%.2f Y=%.2f", t.c_str(), s.x, s.y);
      return std::string(s.code == kAddPoint ? "Добавить точку" : "NXY import") + buf;
    default: return "?";
  }
  return buf;
}

// The work as the tests compare it: every value exactly, one line a thing.
using Snapshot = std::vector<std::string>;

std::string Exact(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

// The first lines in which two snapshots differ.
std::string Difference(const Snapshot& want, const Snapshot& got) {
  std::string out;
  size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  for (size_t k = i; k < i + 3 && (k < want.size() || k < got.size()); ++k) {
    out += "\n    want: " + (k < want.size() ? Utf8(want[k]) : std::string("(none)"));
    out += "\n    got:  " + (k < got.size() ? Utf8(got[k]) : std::string("(none)"));
  }
  return out;
}

class Sequence : public SampleKeys {
 protected:
  void Prepare() override { PrepareMainWindow(); }

  // ---------------------------------------------------------------- the user

  // Answers every wait as a user who says yes: the dialogs of the base's
  // commands and the file of an import get the step's data; closing the
  // work does not save it.
  int Respond(ModalRequest& r) {
    asked.push_back(r.text);
    switch (r.kind) {
      case ModalKind::MessageBox:
        if (closing) return IDNO;
        return (r.flags & 0xF) == MB_YESNO || (r.flags & 0xF) == MB_YESNOCANCEL ? IDYES : IDOK;
      case ModalKind::FileOpen:
        static_cast<TOpenSaveData*>(r.object)->FileName = Utf8ToCp1251(file_);
        return IDOK;
      case ModalKind::InputDialog:
        static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4090)->SetText(point_.c_str());
        return IDOK;
      case ModalKind::Dialog:
        if (r.resId == 10048) {
          auto* d = static_cast<TDialog*>(r.object);
          d->ControlAs<TEdit>(4101)->SetText(point_.c_str());
          d->ControlAs<TEdit>(4102)->SetText(FormatText("%.2f", x_).c_str());
          d->ControlAs<TEdit>(4103)->SetText(FormatText("%.2f", y_).c_str());
          return IDOK;
        }
        break;
      default: break;
    }
    unexpected += "an unexpected " + std::string(ModalKindName(r.kind)) + " \"" + Utf8(r.text) + "\"; ";
    return IDCANCEL;
  }

  // ---------------------------------------------------------------- the work

  TPage& Page() {
    for (TPage* p : Work().Book.Pages)
      if (p->StationName == "1") return *p;
    throw std::runtime_error("no station 1");
  }
  TObject& Object() { return *Work().Objects.Items.at(0); }
  TWindowsShell& Item(Window w) {
    if (w == Window::Page) return Page();
    if (w == Window::Parcel) return *Object().Catalogs.at(0);
    return *Object().Houses.at(0);
  }
  TTabula* GridOf(Window w) {
    auto* win = dynamic_cast<TGridItemWindow*>(Item(w).Window);
    return win ? win->Grid : nullptr;
  }
  QLineEdit* CellEdit() {
    if (!typingIn_) return nullptr;
    for (QLineEdit* e : orvtest::Native(typingIn_)->findChildren<QLineEdit*>())
      if (e->isVisible() && e->width() > 0) return e;
    return nullptr;
  }
  bool Editing() { return CellEdit() != nullptr; }

  // The work's values; with `waiting`, also the coordinates typed in a
  // contour's window for points the base lacks, which wait there for the
  // rest (they are the window's, not the file's).
  Snapshot Take(bool waiting = true) {
    Snapshot s;
    for (TPage* p : Work().Book.Pages) {
      s.push_back("page " + p->StationName);
      for (const TJournalPagePoint& o : p->Points)
        s.push_back("  " + std::string(o.Name) + " | " + Exact(o.Direction) + " | " + Exact(o.Distance));
    }
    for (TObject* o : Work().Objects.Items) {
      for (TCatalog* c : o->Catalogs) {
        std::string line = "parcel:";
        for (const std::string& p : c->Points) line += " [" + p + "]";
        s.push_back(line);
      }
      for (THouse* h : o->Houses) {
        std::string line = "building:";
        for (const std::string& p : h->Points) line += " [" + p + "]";
        s.push_back(line);
      }
    }
    if (waiting && window_ != Window::Page)
      if (TTabula* grid = GridOf(window_)) {
        const auto& points = static_cast<TCHBase&>(Item(window_)).Points;
        for (size_t row = 0; row < points.size() && int(row) < grid->GetLineNum(); ++row) {
          std::string name = points[row];
          if (!name.empty() && name[0] == '@') name.erase(0, 1);
          if (name.empty() || Work().Base.FindPoint(name.c_str()) >= 0) continue;
          const bool typing = Editing() && grid->GetY() == int(row);
          const std::string x = typing && grid->GetX() == 4 ? grid->EditStartText() : grid->GetData(4, int(row));
          const std::string y = typing && grid->GetX() == 5 ? grid->EditStartText() : grid->GetData(5, int(row));
          if (!x.empty() || !y.empty()) s.push_back("waiting " + name + " X \"" + x + "\" Y \"" + y + "\"");
        }
      }
    for (const TDataPoint& p : Work().Base.Copy())
      s.push_back("base " + std::string(p.Name) + " " + Exact(p.X) + " " + Exact(p.Y) + " kind " +
                  std::to_string(p.Kind));
    return s;
  }

  // ---------------------------------------------------------------- the oracle

  // What the window shows against what its item and the base hold; "" when
  // they agree. The cell being typed shows what is typed.
  std::string Shown(Window w) {
    TTabula* grid = GridOf(w);
    if (!grid) return "the window is gone";
    const bool editing = Editing();
    auto skip = [&](int col, int row) { return editing && grid->GetX() == col && grid->GetY() == row; };
    std::string out;
    auto cell = [&](int col, int row, const std::string& want) {
      if (skip(col, row)) return;
      const char* got = grid->GetData(col, row);
      if (want != (got ? got : ""))
        out += FormatText("cell (%d, %d) shows \"", col, row) + Utf8(got ? got : "") + "\", the work holds \"" +
               Utf8(want) + "\"; ";
    };
    if (w == Window::Page) {
      const auto& points = Page().Points;
      if (grid->GetLineNum() != std::max<int>(int(points.size()), 1))
        return FormatText("%d rows shown for %d observations", grid->GetLineNum(), int(points.size()));
      for (size_t i = 0; i < points.size(); ++i) {
        const int row = int(i);
        cell(0, row, points[i].Name);
        cell(1, row, points[i].Direction.AsString());
        cell(2, row, points[i].Distance.AsString());
        if (IsBlankRow(points[i]))
          for (int col = 3; col <= 5; ++col) cell(col, row, "");
      }
      return out;
    }
    TCHBase& contour = static_cast<TCHBase&>(Item(w));
    if (grid->GetLineNum() != std::max<int>(int(contour.Points.size()), 1))
      return FormatText("%d rows shown for %d points", grid->GetLineNum(), int(contour.Points.size()));
    for (size_t i = 0; i < contour.Points.size(); ++i) {
      const int row = int(i);
      cell(0, row, contour.Points[i]);
      std::string name = contour.Points[i];
      if (!name.empty() && name[0] == '@') name.erase(0, 1);
      const int at = name.empty() ? -1 : Work().Base.FindPoint(name.c_str());
      if (at >= 0) {
        const TDataPoint p = Work().Base.Points[at];
        cell(4, row, std::string(TLinear(p.X).AsString()));
        cell(5, row, std::string(TLinear(p.Y).AsString()));
      } else if (name.empty()) {
        cell(4, row, "");
        cell(5, row, "");
      }
    }
    if (!out.empty() || editing) return out;
    // The computed columns, the area and the status bar are those of the
    // contour as it stands: computing it again changes nothing shown.
    std::vector<std::string> before;
    for (int row = 0; row < grid->GetLineNum(); ++row)
      for (int col = 0; col < 6; ++col) before.emplace_back(grid->GetData(col, row));
    const std::string status = statusBar->GetText();
    const double area = contour.Area;
    const int computed = contour.Computed;
    const int x = grid->GetX(), y = grid->GetY();
    contour.ComputeAsTyped();
    Pump();
    grid->SetCurPos(x, y);
    size_t k = 0;
    for (int row = 0; row < grid->GetLineNum(); ++row)
      for (int col = 0; col < 6; ++col, ++k)
        if (k < before.size() && before[k] != grid->GetData(col, row))
          out += FormatText("cell (%d, %d) showed \"", col, row) + Utf8(before[k]) + "\", the contour computes \"" +
                 Utf8(grid->GetData(col, row)) + "\"; ";
    if (computed != contour.Computed || (computed && area != contour.Area))
      out += FormatText("the area was %.2f (computed %d), the contour computes %.2f (computed %d); ", area, computed,
                        contour.Area, contour.Computed);
    if (status.rfind("Площадь контура", 0) == 0 && status != statusBar->GetText())
      out += "the status bar said \"" + Utf8(status) + "\", the contour says \"" + Utf8(statusBar->GetText()) + "\"; ";
    return out;
  }

  // ---------------------------------------------------------------- the steps

  void Select(TTabula& grid, const Step& s) {
    const int rows = grid.GetLineNum();
    const int r1 = s.a % rows, r2 = std::min(rows - 1, r1 + s.b % 3);
    const int c1 = s.c % 6, c2 = std::min(5, c1 + s.d % 3);
    grid.SetCurPos(c1, r1);
    grid.SelectSomeCell(TPoint(c1, r1), TPoint(c2, r2));
    Pump();
  }
  void UndoKey() { Key(Qt::Key_Backspace, Qt::AltModifier); }
  void RedoKey() { Key(Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier); }

  // Does the step; false when the step itself found a fault (`fault`).
  void Do(Window w, const Step& s, std::string& fault) {
    TTabula& grid = *GridOf(w);
    const int rows = grid.GetLineNum();
    switch (s.code) {
      case kClick:
        if (!Editing()) grid.SetCurPos(s.b % 6, s.a % rows);
        break;
      case kType:
        Type(s.text.c_str());
        break;
      case kRetype:
        Key(Qt::Key_F2);
        Key(Qt::Key_Home);
        Key(Qt::Key_End, Qt::ShiftModifier);
        Type(s.text.c_str());
        break;
      case kF2: Key(Qt::Key_F2); break;
      case kEsc: Key(Qt::Key_Escape); break;
      case kEnter: Key(Qt::Key_Return); break;
      case kTab: Key(Qt::Key_Tab); break;
      case kArrow: {
        const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
        Key(keys[s.a % 4]);
        break;
      }
      case kCut:
      case kCopy:
        if (Editing()) break;  // the keys are the edit's then
        Select(grid, s);
        if (s.code == kCut) Key(Qt::Key_Delete, Qt::ShiftModifier);
        else Key(Qt::Key_Insert, Qt::ControlModifier);
        break;
      case kPaste:
        if (Editing()) break;
        grid.SetCurPos(s.b % 6, s.a % rows);
        Key(Qt::Key_Insert, Qt::ShiftModifier);
        break;
      case kCutPasteBack: {
        if (Editing()) break;
        Select(grid, s);
        const int col = grid.GetX(), row = grid.GetY();
        const Snapshot before = Take();
        Key(Qt::Key_Delete, Qt::ShiftModifier);
        grid.SetCurPos(col, row);
        Key(Qt::Key_Insert, Qt::ShiftModifier);
        const Snapshot after = Take();
        if (after != before) fault += "the cut pasted back changed the work:" + Difference(before, after) + "\n";
        break;
      }
      case kCtrlQ: Key(Qt::Key_Q, Qt::ControlModifier); break;
      case kAltDel:
        Key(Qt::Key_Delete, Qt::AltModifier);
        break;
      case kUndo: UndoKey(); break;
      case kRedo: RedoKey(); break;
      case kDeletePoint:
        point_ = s.text;
        Work().BaseWindow->RouteCommand(112);
        Pump();
        break;
      case kAddPoint:
        point_ = s.text;
        x_ = s.x;
        y_ = s.y;
        Work().BaseWindow->RouteCommand(113);
        Pump();
        break;
      case kImportNxy: {
        file_ = Path("step.nxy");
        FILE* f = std::fopen(file_.c_str(), "wb");
        std::fputs((s.text + FormatText(" %.2f %.2f\r\n", s.x, s.y)).c_str(), f);
        std::fclose(f);
        client->RouteCommand(218);
        Pump();
        break;
      }
      default: break;
    }
  }

  // Whether one undo is the step's own: the base's commands are not the
  // grid's to undo, and undo and redo are checked by what they give back.
  static bool GridStep(Code c) { return c != kDeletePoint && c != kAddPoint && c != kImportNxy && c != kUndo && c != kRedo; }

  // ---------------------------------------------------------------- a run

  void Reset(Window w) {
    closing = true;
    if (client->IsWorkOpen()) client->RouteCommand(24339);
    closing = false;
    std::filesystem::copy_file(ORVENA_SAMPLE, Path("sample.jrn"), std::filesystem::copy_options::overwrite_existing);
    TAngle::Mode = 1;
    ClipboardSetText("");
    file_ = Path("sample.jrn");
    client->RouteCommand(24332);
    GridAt(Item(w), 0, 0);
  }

  struct Failure {
    size_t step = 0;  // the step after which the fault showed; steps.size(): the reopening
    std::string what;
  };

  // Runs `steps` on a fresh copy of the sample; the first fault, or none.
  std::optional<Failure> Run(Window w, const std::vector<Step>& steps) {
    ModalAnswer previous = SetModalScript([this](ModalRequest& r) { return Respond(r); });
    struct Restore {
      ModalAnswer& previous;
      ~Restore() { SetModalScript(std::move(previous)); }
    } restore{previous};
    unexpected.clear();
    window_ = w;
    Reset(w);
    if (!client->IsWorkOpen() || !GridOf(w)) return Failure{0, "the sample did not open"};
    auto failed = [&](size_t i, const std::string& what) {
      return std::optional<Failure>(Failure{i, what + (unexpected.empty() ? "" : " (" + unexpected + ")")});
    };
    // The changes the grid's undo and redo stacks hold, as far as they are
    // known: each gives back `prev` from `next` on undo, and `next` on redo.
    // A step whose records cannot be told (the base's commands, a commit
    // that changed no value) forgets them.
    struct Change {
      Snapshot prev, next;
    };
    std::vector<Change> undoable, redoable;
    auto forget = [&] {
      undoable.clear();
      redoable.clear();
    };
    // The points a command of the base put there or moved last: no undo in
    // a window takes them out of the base.
    std::set<std::string> given;
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      const Snapshot before = Take();
      // An edit open with its text changed is a step of its own for undo.
      const bool editingBefore = Editing();
      const bool typedBefore = editingBefore && typingIn_->IsModifyCurrentCell() &&
                               Utf8ToCp1251(CellEdit()->text().toStdString()) != typingIn_->EditStartText();
      std::string fault;
      Do(w, s, fault);
      if (!GridOf(w)) return failed(i, "the window closed");
      if (!fault.empty()) return failed(i, fault);
      std::string shown = Shown(w);
      if (!shown.empty()) return failed(i, "after the step " + shown);
      if (!unexpected.empty()) return failed(i, "");
      const Snapshot after = Take();
      if (std::getenv("ORVENA_SEQUENCE_TRACE")) {
        std::printf("%zu. %s%s\n   status \"%s\"\n", i + 1, Describe(s).c_str(),
                    after == before ? "" : Difference(before, after).c_str(), Utf8(statusBar->GetText()).c_str());
        TTabula& g = *GridOf(w);
        for (int r = 0; r < g.GetLineNum(); ++r) {
          std::printf("   ");
          for (int c = 0; c < 6; ++c) std::printf("| %s ", Utf8(g.GetData(c, r)).c_str());
          std::printf("\n");
        }
      }
      if (s.code == kDeletePoint || s.code == kAddPoint || s.code == kImportNxy) {
        forget();
        if (s.code == kDeletePoint) given.erase(s.text);
        else if (Work().Base.FindPoint(s.text.c_str()) >= 0) given.insert(s.text);
        continue;
      }
      if (s.code == kUndo || s.code == kRedo) {
        for (const std::string& name : given)
          if (Work().Base.FindPoint(name.c_str()) < 0)
            return failed(i, "the point " + Utf8(name) + " that a command of the base gave left the base");
        if (typedBefore) {
          // Undo takes back the typing alone; redo commits it first.
          if (s.code == kUndo && after != before)
            return failed(i, "undo during an edit changed the work:" + Difference(before, after));
          forget();
          continue;
        }
        std::vector<Change>& from = s.code == kUndo ? undoable : redoable;
        std::vector<Change>& to = s.code == kUndo ? redoable : undoable;
        if (from.empty()) continue;
        const Change c = from.back();
        const Snapshot& was = s.code == kUndo ? c.next : c.prev;
        const Snapshot& want = s.code == kUndo ? c.prev : c.next;
        if (before != was) {
          forget();
          continue;
        }
        if (after != want)
          return failed(i, std::string(s.code == kUndo ? "undo" : "redo") + " did not give back the work of its step:" +
                               Difference(want, after));
        from.pop_back();
        to.push_back(c);
        continue;
      }
      if (after == before) {
        // Moves and edits still open make no undo step; anything else may
        // have made one that changes nothing.
        const bool quiet = s.code == kCopy || s.code == kF2 || s.code == kEsc || s.code == kType ||
                           s.code == kRetype ||
                           (!editingBefore && (s.code == kClick || s.code == kArrow || s.code == kTab || s.code == kEnter));
        if (!quiet) forget();
        continue;
      }
      if (Editing()) {
        forget();
        continue;
      }
      for (auto it = given.begin(); it != given.end();) {
        const int at = Work().Base.FindPoint(it->c_str());
        const std::string line = at < 0 ? "" : "base " + *it + " ";
        bool moved = at < 0;
        if (!moved)
          for (size_t k = 0; k < before.size() && !moved; ++k)
            moved = before[k].rfind(line, 0) == 0 && std::find(after.begin(), after.end(), before[k]) == after.end();
        it = moved ? given.erase(it) : std::next(it);
      }
      // One undo gives back the work before the step (a key that also
      // appended a row made two steps of the grid's), redo the work after it.
      TTabula& grid = *GridOf(w);
      const int col = grid.GetX(), row = grid.GetY();
      std::vector<Snapshot> chain = {after};
      while (chain.size() < 3 && chain.back() != before) {
        UndoKey();
        chain.push_back(Take());
        if (!GridOf(w)) return failed(i, "the window closed on undo");
        shown = Shown(w);
        if (!shown.empty()) return failed(i, "after undo " + shown);
      }
      if (chain.back() != before) {
        std::string what = "undo did not give back the work before the step:";
        for (size_t k = 1; k < chain.size(); ++k)
          what += FormatText("\n  undo %d:", int(k)) + Difference(before, chain[k]);
        return failed(i, what);
      }
      for (size_t k = 1; k < chain.size(); ++k) RedoKey();
      const Snapshot redone = Take();
      shown = Shown(w);
      if (!shown.empty()) return failed(i, "after redo " + shown);
      if (redone != after) return failed(i, "redo did not give back the work after the step:" + Difference(after, redone));
      if (!unexpected.empty()) return failed(i, "");
      redoable.clear();
      for (size_t k = chain.size() - 1; k > 0; --k) undoable.push_back({chain[k], chain[k - 1]});
      GridOf(w)->SetCurPos(col, row);
      Pump();
    }
    // Saved and opened again, the work is the same.
    if (Editing()) Key(Qt::Key_Escape);
    client->RouteCommand(24333);
    const Snapshot saved = Take(false);
    closing = true;
    client->RouteCommand(24339);
    closing = false;
    file_ = Path("sample.jrn");
    client->RouteCommand(24332);
    if (!client->IsWorkOpen()) return failed(steps.size(), "the saved work did not open");
    const Snapshot reopened = Take(false);
    if (reopened != saved) return failed(steps.size(), "the work opened again differs:" + Difference(saved, reopened));
    if (!unexpected.empty()) return failed(steps.size(), "");
    return std::nullopt;
  }

  // ---------------------------------------------------------------- the sequences

  static std::vector<Step> Generate(Window w, uint32_t seed, int count) {
    std::mt19937 rng(seed);
    auto pick = [&rng](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    // How often each step comes, out of the sum.
    const int weights[kCodeCount] = {10, 12, 8, 3, 3, 7, 4, 5, 3, 3, 4, 3, 2, 3, 6, 4, 1, 1, 1};
    int sum = 0;
    for (int weight : weights) sum += weight;
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
      Step s;
      int r = int(rng() % uint32_t(sum));
      int code = 0;
      while (r >= weights[code]) r -= weights[code++];
      s.code = Code(code);
      s.a = int(rng() % 1000);
      s.b = int(rng() % 1000);
      s.c = int(rng() % 1000);
      s.d = int(rng() % 1000);
      if (s.code == kType || s.code == kRetype) {
        // What the column the user is likely in takes, or anything.
        const int what = int(rng() % 3);
        if (w == Window::Page) s.text = what == 0 ? pick(kPageNames) : pick(kPageValues);
        else if (what == 0) s.text = pick(kContourNames);
        else if (rng() % 4 == 0) s.text = pick(kHardCoordinates);
        else s.text = pick(kCoordinates);
      } else if (s.code == kDeletePoint || s.code == kAddPoint || s.code == kImportNxy) {
        s.text = pick(kBasePoints);
        s.x = 6000 + int(rng() % 20000) / 100.0;
        s.y = 2100 + int(rng() % 20000) / 100.0;
      }
      steps.push_back(s);
    }
    return steps;
  }

  // The steps of a failing run, made shorter while they still fail.
  std::vector<Step> Shrink(Window w, std::vector<Step> steps, Failure& failure) {
    if (failure.step < steps.size()) steps.resize(failure.step + 1);
    int replays = 0;
    for (size_t chunk = std::max<size_t>(steps.size() / 2, 1); chunk >= 1 && replays < 300; chunk /= 2) {
      for (size_t at = 0; at < steps.size() && replays < 300;) {
        std::vector<Step> fewer = steps;
        fewer.erase(fewer.begin() + long(at), fewer.begin() + long(std::min(at + chunk, fewer.size())));
        ++replays;
        if (auto f = Run(w, fewer)) {
          failure = *f;
          if (f->step < fewer.size()) fewer.resize(f->step + 1);
          steps = fewer;
        } else {
          at += chunk;
        }
      }
      if (chunk == 1) break;
    }
    return steps;
  }

  // Steps per window kind: a CI run's, or the environment's.
  static int StepsPerWindow() {
    const char* env = std::getenv("ORVENA_SEQUENCE_STEPS");
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kSteps = 200;  // the sanitizer build runs several times slower
#else
    constexpr int kSteps = 500;
#endif
    return env && std::atoi(env) > 0 ? std::atoi(env) : kSteps;
  }

  void RunSeeds(Window w) {
    constexpr int kLength = 40;
    const int total = StepsPerWindow();
    std::vector<uint32_t> seeds;
    if (const char* one = std::getenv("ORVENA_SEQUENCE_SEED")) {
      seeds.push_back(uint32_t(std::strtoul(one, nullptr, 10)));
    } else {
      for (int i = 0; i < (total + kLength - 1) / kLength; ++i) seeds.push_back(uint32_t(1000 * int(w) + i + 1));
    }
    int ran = 0;
    for (uint32_t seed : seeds) {
      const std::vector<Step> steps = Generate(w, seed, kLength);
      auto failure = Run(w, steps);
      ran += int(steps.size());
      if (!failure) continue;
      const std::vector<Step> shortest = Shrink(w, steps, *failure);
      std::ostringstream out;
      out << WindowName(w) << ", seed " << seed << ": " << failure->what << "\n  shortest sequence ("
          << shortest.size() << " steps):\n";
      for (size_t i = 0; i < shortest.size(); ++i) out << "    " << i + 1 << ". " << Describe(shortest[i]) << "\n";
      if (failure->step >= shortest.size()) out << "    then saved and opened again\n";
      ADD_FAILURE() << out.str();
      return;
    }
    std::printf("%s: %d steps in %zu sequences\n", WindowName(w), ran, seeds.size());
  }

  bool closing = false;
  Window window_ = Window::Page;
  std::vector<std::string> asked;
  std::string unexpected;

 private:
  std::string file_, point_;
  double x_ = 0, y_ = 0;
};

// A deleted row whose point the base lacks comes back by undo with the
// coordinate typed in it, not with those of the row that moved up into its
// place; so do rows deleted with Ctrl+Del.
TEST_F(Sequence, ADeletedRowComesBackWithItsOwnTypedCoordinate) {
  THouse& building = *Object().Houses.at(0);
  for (bool selected : {false, true}) {
    SCOPED_TRACE(selected);
    TTabula& grid = GridAt(building, 0, 0);
    Key(Qt::Key_F2);
    Key(Qt::Key_Home);
    Key(Qt::Key_End, Qt::ShiftModifier);
    Type("N1");
    Key(Qt::Key_Return);
    grid.SetCurPos(4, 0);
    Type("1000");
    Key(Qt::Key_Return);
    ASSERT_EQ(building.Points[0], "N1");
    ASSERT_STREQ(grid.GetData(4, 0), "1000");
    ASSERT_STRNE(grid.GetData(4, 1), "");
    grid.SetCurPos(0, 0);
    if (selected) {
      grid.SelectSomeCell(TPoint(0, 0), TPoint(grid.GetColNum() - 1, 0));
      Key(Qt::Key_Delete, Qt::ControlModifier);
    } else {
      Key(Qt::Key_Delete, Qt::AltModifier);
    }
    ASSERT_NE(building.Points[0], "N1");
    UndoKey();
    EXPECT_EQ(building.Points[0], "N1");
    EXPECT_STREQ(grid.GetData(4, 0), "1000");
    EXPECT_STREQ(grid.GetData(5, 0), "");
    UndoKey();  // the X
    UndoKey();  // the number
    ASSERT_EQ(building.Points[0], "Угол1");
  }
}

// Undo and redo give a number back as the row held it, an arc's middle
// point included, where the arc rule would refuse it typed: a deletion has
// brought two middle points together.
TEST_F(Sequence, UndoGivesBackAnArcMiddleAsTheRowHeldIt) {
  TCatalog& parcel = *Object().Catalogs.at(0);
  TTabula& grid = GridAt(parcel, 0, 1);
  auto retype = [&](const char* text) {
    Key(Qt::Key_F2);
    Key(Qt::Key_Home);
    Key(Qt::Key_End, Qt::ShiftModifier);
    Type(text);
    Key(Qt::Key_Return);
  };
  retype("@К7-5");
  grid.SetCurPos(0, 0);
  Key(Qt::Key_Delete, Qt::AltModifier);
  ASSERT_EQ(parcel.Points, (std::vector<std::string>{"@К7-5", "К7-3", "К7-4", "@К7-5"}));
  grid.SetCurPos(0, 0);
  retype("2170");
  ASSERT_EQ(parcel.Points[0], "2170");
  UndoKey();
  EXPECT_EQ(parcel.Points[0], "@К7-5");
  EXPECT_STREQ(grid.GetData(0, 0), "@К7-5");
  RedoKey();
  EXPECT_EQ(parcel.Points[0], "2170");
  UndoKey();
  UndoKey();  // the deletion
  EXPECT_EQ(parcel.Points, (std::vector<std::string>{"К7-1", "@К7-5", "К7-3", "К7-4", "@К7-5"}));
}

// Ctrl+Q after a number of 18 characters: the number with its code is cut
// to the 20 characters its column and the base hold, as on a page.
TEST_F(Sequence, TheBoundaryCodeKeepsTheNumberWithinItsColumn) {
  TCatalog& parcel = *Object().Catalogs.at(0);
  TTabula& grid = GridAt(parcel, 0, 0);
  Type("60555606060606");
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(parcel.Points[0], "К7-160555606060606/К");
  EXPECT_EQ(grid.GetData(0, 0), parcel.Points[0]);
  UndoKey();
  EXPECT_EQ(parcel.Points[0], "К7-1");
}

TEST_F(Sequence, StationPage) { RunSeeds(Window::Page); }
TEST_F(Sequence, Parcel) { RunSeeds(Window::Parcel); }
TEST_F(Sequence, Building) { RunSeeds(Window::Building); }

}  // namespace
