// Seeded random sequences of a user's keys in the sample work, with the
// station page, the parcel, the building and the traverse open together
// (points shared between them), driven through the real windows, in each
// of the five angle formats; the user answers the questions yes, no or
// cancel. Among the keys: the base's commands, imports (a ФОД pair that
// fails among them), F9 that adjusts and F9, Ctrl+F9 and "Вычислить
// предварительные координаты" that stop in the preliminary stage (a station
// page's row naming the station itself), and a window closed and opened
// again. After every step:
// - the work holds what the step must do to it, told by a model of its own
//   from the work before the step (model.h): a typed text read in its
//   column's format, each pasted cell its carried value (the program's own
//   copy) or its line's text (another program's), Ctrl+Q's number with the
//   typed text kept, the base's commands in the base and in every window
//   that shows the point, a failed ФОД pair nothing;
// - an edit shows what was typed, after the text the cell showed, and F2
//   opens a value whole;
// - the windows show what their items and the base hold;
// - one undo gives the item and the base back exactly as they were before
//   the step, one redo as they were after it;
// - every later undo and redo keeps to one rule, point by point, from the
//   two states each step kept of each point it changed (as the step found
//   it and as it left it) and the point as it is then: an undo leaves a
//   point already as the step found it, takes one as the step left it back
//   (a user's point after the base's question, which may keep it), and asks
//   of one changed since (by the other window, the base's commands, an
//   import, a run, a paste), which goes back on yes and stays on no; a redo
//   is the mirror, its question saying the point changed after the undo.
//   The user draws each answer of an undo or redo on its own, and the model
//   knows which. Whatever was answered, the step is undone (redone) and goes
//   to the other stack as it was; every other point stays, the points both
//   contours typed included, and the window's rows are given back;
// - no row deletion asks to move a point.
// Now and then the steps tell a point's story in the parcel and the
// building: typed in one, moved in the other or by the base's window, the
// base's commands, imports, runs and pastes between undos, redos and row
// deletions in either.
// Each sequence ends with every step of every window undone, yes to every
// question, each undo held to the rule, which must give every window's
// rows back and leave every point no window's step changed; then with the
// work saved and opened again, which must give the same work. A failing
// seed is replayed with steps dropped while it still fails, and its
// shortest sequence is printed.
//
// ORVENA_SEQUENCE_STEPS sets the steps per angle format (a longer run),
// ORVENA_SEQUENCE_LENGTH the steps of one sequence (100),
// ORVENA_SEQUENCE_FIRST the place of the first seed in the row of seeds (0);
// ORVENA_SEQUENCE_SEED runs that one seed alone; ORVENA_SEQUENCE_TRACE
// prints every step with what it changed and the table after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "adjustdriver.h"
#include "angle.h"
#include "codepage.h"
#include "contour.h"
#include "contouritems.h"
#include "datatable.h"
#include "exchangecmds.h"
#include "fixedfield.h"
#include "griditemwnd.h"
#include "hod.h"
#include "jurnalwnd.h"
#include "landobject.h"
#include "modal.h"
#include "model.h"
#include "oldnames.h"
#include "page.h"
#include "samplekeys.h"
#include "workinfo.h"

namespace {

using orvtest::Pump;
using model::Window;

const char* WindowName(int w) {
  static const char* const names[] = {"station page 1", "parcel 1", "building 1", "traverse 1"};
  return names[w];
}

const char* const kFormats[] = {"Радианы", "Грады", "Градусы ггг.гггг", "Градусы и минуты ггг.ммм",
                                "Градусы, минуты и секунды ггг.ммсс"};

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
  kPasteText,     // lines of cells another program put on the clipboard, Shift+Ins at cell (b, a)
  kRun,           // b % 3: Ctrl+F9, F9 where no window computes of its own, "Вычислить предварительные координаты"
  kFodPair,       // the import of a ФОД pair whose second file is spoilt: it fails and takes back what it read
  kReopen,        // the window closed and opened again
  kReplace,       // "Заменить..." from cell (b, a): text by with, asking when d is even, whole cells unless d / 2 is odd
  kCodeCount
};

struct Step {
  Code code = kEsc;
  int window = 0;                  // where the keys go, unless an edit is open elsewhere
  int answer = 0;                  // to the questions: 0 yes, 1 no, 2 cancel
  int a = 0, b = 0, c = 0, d = 0;  // rows, columns, sizes: taken modulo the table's
  std::string text;                // typed (Windows-1251), a point number, the clipboard's lines
  std::string with;                // what "Заменить..." puts for `text`
  double x = 0, y = 0;             // a point's coordinates
};

// A step of `code` in `window`.
Step At(Code code, int window, int a = 0, int b = 0, const std::string& text = "") {
  Step s;
  s.code = code;
  s.window = window;
  s.a = a;
  s.b = b;
  s.text = text;
  return s;
}

// The texts a user types into each column.
const std::vector<std::string> kPageNames = {"1", "2", "П2", "Угол1", "Угол2", "К7-1", "N1", "N2", "7", ""};
const std::vector<std::string> kPageValues = {"0.5", "1.234567", "27.659", "10.111", "3", "-0.25",
                                              "45", "0", "abc", "1,5", "359.5959", ""};
const std::vector<std::string> kContourNames = {"К7-1", "К7-2", "К7-3", "К7-4", "К7-5", "@К7-5", "Дом-1",
                                                "Дом-2", "Дом-3", "N1", "N2", "Угол1", "Угол2", ""};
const std::vector<std::string> kCoordinates = {"6060", "6055.5", "2170", "2175.25", "6070.1",
                                               "2160", "12342120.07", "7", ""};
// Coordinates a contour cannot read, and one of nine whole digits below
// zero.
const std::vector<std::string> kHardCoordinates = {"abc", "6.05e3", "-123421200.07"};
const std::vector<std::string> kBasePoints = {"N1", "N2", "К7-3", "К7-4", "Дом-3", "Угол1", "2"};

std::string Utf8(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

std::string Describe(const Step& s) {
  char buf[200];
  const std::string t = "\"" + s.text + "\"";
  std::string out;
  switch (s.code) {
    case kClick: std::snprintf(buf, sizeof buf, "press on row %d column %d", s.a, s.b); break;
    case kType: out = "type " + t; break;
    case kRetype: out = "F2, Home, Shift+End, type " + t; break;
    case kF2: out = "F2"; break;
    case kEsc: out = "Esc"; break;
    case kEnter: out = "Enter"; break;
    case kTab: out = "Tab"; break;
    case kArrow: out = std::string("arrow ") + "UDLR"[s.a % 4]; break;
    case kCut:
    case kCopy:
    case kCutPasteBack:
      std::snprintf(buf, sizeof buf, "%s rows %d+%d columns %d+%d",
                    s.code == kCut ? "Shift+Del on" : s.code == kCopy ? "Ctrl+Ins on" : "Shift+Del, Shift+Ins on", s.a,
                    s.b % 3, s.c, s.d % 3);
      break;
    case kPaste: std::snprintf(buf, sizeof buf, "Shift+Ins at row %d column %d", s.a, s.b); break;
    case kPasteText: std::snprintf(buf, sizeof buf, "Shift+Ins of %s at row %d column %d", t.c_str(), s.a, s.b); break;
    case kCtrlQ: out = "Ctrl+Q"; break;
    case kAltDel: out = "Alt+Del"; break;
    case kUndo: out = "Alt+Backspace (undo)"; break;
    case kRedo: out = "Alt+Shift+Backspace (redo)"; break;
    case kDeletePoint: out = "Удалить точку " + t; break;
    case kAddPoint:
    case kImportNxy:
      std::snprintf(buf, sizeof buf, " %s X=%.2f Y=%.2f", t.c_str(), s.x, s.y);
      out = std::string(s.code == kAddPoint ? "Добавить точку" : "NXY import") + buf;
      break;
    case kRun: {
      static const char* const runs[] = {"Ctrl+F9", "F9 in the message window", "Вычислить предварительные координаты"};
      out = runs[s.b % 3];
      break;
    }
    case kFodPair: out = "import of a ФОД pair that fails"; break;
    case kReopen: out = "the window closed and opened again"; break;
    case kReplace:
      std::snprintf(buf, sizeof buf, " %s \"%s\" by \"%s\" from row %d column %d%s", (s.d / 2) % 2 == 0 ? "cells" : "parts",
                    s.text.c_str(), s.with.c_str(), s.a, s.b, s.d % 2 == 0 ? ", asking" : "");
      out = "Заменить" + std::string(buf);
      break;
    default: out = "?";
  }
  if (out.empty()) out = buf;
  static const char* const answers[] = {"", ", answers no", ", answers cancel"};
  return std::string("in ") + WindowName(s.window) + ": " + out + answers[s.answer];
}

// The work as the undo checks compare it: every value exactly, one line a
// thing.
using Snapshot = std::vector<std::string>;

std::string Exact(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

Snapshot Lines(const model::State& s) {
  Snapshot out;
  for (const auto& [station, obs] : s.pages) {
    out.push_back("page " + station);
    for (const model::Observation& o : obs)
      out.push_back("  " + o.name + " | " + Exact(o.direction) + " | " + Exact(o.distance));
  }
  for (int w = model::Parcel; w < model::kWindows; ++w) {
    std::string line = WindowName(w);
    line += ":";
    for (const std::string& p : s.points[size_t(w)]) line += " [" + p + "]";
    out.push_back(line);
    for (const auto& [row, texts] : s.waiting[size_t(w)])
      out.push_back(FormatText("  row %d waits X \"", row) + texts[0] + "\" Y \"" + texts[1] + "\"");
  }
  for (const auto& [name, p] : s.base)
    out.push_back("base " + name + " " + Exact(p.x) + " " + Exact(p.y) + " kind " + std::to_string(p.kind));
  return out;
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

// Where the work differs from what the model expects; "" when it agrees.
std::string Disagreement(const model::Expectation& e, model::State got) {
  model::State want = e.want;
  // Rows a key appended at the end are empty.
  if (e.grows >= 0) {
    const auto w = Window(e.grows);
    while (want.Rows(w) < got.Rows(w)) {
      if (w == model::Page) want.Station("1")->push_back({});
      else want.points[size_t(w)].emplace_back();
    }
  }
  for (const auto& [w, row] : e.looseRows) {
    got.waiting[size_t(w)].erase(row);
    want.waiting[size_t(w)].erase(row);
    auto& g = got.points[size_t(w)];
    auto& p = want.points[size_t(w)];
    if (size_t(row) < g.size() && size_t(row) < p.size() && g[size_t(row)] == model::Plain(p[size_t(row)]))
      g[size_t(row)] = p[size_t(row)];
  }
  for (model::State* s : {&want, &got})
    for (int w = model::Parcel; w <= model::Building; ++w)
      for (auto it = s->waiting[size_t(w)].begin(); it != s->waiting[size_t(w)].end();) {
        const auto& points = s->points[size_t(w)];
        const bool loose =
            size_t(it->first) < points.size() && e.looseNames.count(model::Plain(points[size_t(it->first)]));
        it = loose ? s->waiting[size_t(w)].erase(it) : std::next(it);
      }
  // Values read from typed texts agree to the last digits of a double.
  for (size_t i = 0; i < want.pages.size() && i < got.pages.size(); ++i) {
    auto& a = want.pages[i].second;
    auto& b = got.pages[i].second;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
      if (model::Same(a[k].direction, b[k].direction)) a[k].direction = b[k].direction;
      if (model::Same(a[k].distance, b[k].distance)) a[k].distance = b[k].distance;
    }
  }
  for (auto& [name, p] : want.base)
    if (auto at = got.base.find(name); at != got.base.end()) {
      if (model::Same(p.x, at->second.x)) p.x = at->second.x;
      if (model::Same(p.y, at->second.y)) p.y = at->second.y;
    }
  const Snapshot a = Lines(want), b = Lines(got);
  return a == b ? std::string() : Difference(a, b);
}

class Sequence : public SampleKeys {
 protected:
  // The program's keys and F9 as the program has them, with the
  // tolerances of the sample's network.
  void Prepare() override {
    PrepareMainWindow();
    InstallNetworkAdjustment();
    CopyField(JurnalConfig->Tolerances->TeodolitError, "0.00003427632667");
    CopyField(JurnalConfig->Tolerances->DalnomerErrorA, "0.01");
    CopyField(JurnalConfig->Tolerances->DalnomerErrorB, "0.000005");
  }
  void TearDown() override {
    TJurnalWindow::Calculate = nullptr;
    SampleKeys::TearDown();
  }

  // ---------------------------------------------------------------- the user

  // Answers every wait as the step's user does: the dialogs of the base's
  // commands and the file of an import get the step's data unless the user
  // cancels; questions get yes, no or cancel; closing the work does not save
  // it.
  int Respond(ModalRequest& r) {
    asked.push_back(r.text);
    answered.push_back(0);
    switch (r.kind) {
      case ModalKind::MessageBox: {
        if (closing) return IDNO;
        const unsigned buttons = r.flags & 0xF;
        if (buttons != MB_YESNO && buttons != MB_YESNOCANCEL) return IDOK;
        // An undo or redo the user answers no or cancel draws each answer.
        const int answer = perQuestion_ ? int(answerRng_() % 2) : answer_;
        answered.back() = answer;
        if (answer == 0) return IDYES;
        return answer == 2 && buttons == MB_YESNOCANCEL ? IDCANCEL : IDNO;
      }
      case ModalKind::FileOpen:
        if (answer_ == 2) return IDCANCEL;
        static_cast<TOpenSaveData*>(r.object)->FileName = Utf8ToCp1251(file_);
        return IDOK;
      case ModalKind::InputDialog:
        if (answer_ == 2) return IDCANCEL;
        static_cast<TDialog*>(r.object)->ControlAs<TEdit>(4090)->SetText(point_.c_str());
        return IDOK;
      case ModalKind::Dialog:
        if (choosing_) {
          static_cast<TDialog*>(r.object)->ControlAs<TComboBox>(6101)->SetSelString(kFormats[mode_ - 1]);
          return IDOK;
        }
        if (r.resId == 2001) return FillReplace(r);
        if (r.resId == 10048) {
          if (answer_ == 2) return IDCANCEL;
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
  TWindowsShell& Item(int w) {
    if (w == model::Page) return Page();
    if (w == model::Parcel) return *Object().Catalogs.at(0);
    if (w == model::Building) return *Object().Houses.at(0);
    return *Work().Book.Hods.at(0);
  }
  TTabula* GridOf(int w) {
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
  std::string EditText() { return Utf8ToCp1251(CellEdit()->text().toStdString()); }

  // The keys go to window `w` from now on, its cursor where it was: the
  // user brings its frame forward, as a click on it does.
  void Focus(int w) {
    Item(w).Show();
    if (auto* win = dynamic_cast<TGridItemWindow*>(Item(w).Window)) client->ActivateListed(win->Frame());
    TTabula* grid = GridOf(w);
    grid->SetFocus();
    Pump();
    // The user's click brings the main window forward again, should a run's
    // ending have left none active.
    QWidget* native = orvtest::Native(grid);
    if (QApplication::focusWidget() != native && !native->isAncestorOf(QApplication::focusWidget())) {
      Reactivate();
      grid->SetFocus();
      Pump();
    }
    typingIn_ = grid;
    window_ = w;
  }

  // The work's values, and the coordinates typed in a contour's window for
  // points the base lacks, which wait there for the rest (they are the
  // window's, not the file's).
  model::State Take(bool waiting = true) {
    model::State s;
    for (TPage* p : Work().Book.Pages) {
      std::vector<model::Observation> obs;
      for (const TJournalPagePoint& o : p->Points) obs.push_back({o.Name, o.Direction, o.Distance});
      s.pages.emplace_back(p->StationName, obs);
    }
    s.points[model::Parcel] = Object().Catalogs.at(0)->Points;
    s.points[model::Building] = Object().Houses.at(0)->Points;
    s.points[model::Traverse] = Work().Book.Hods.at(0)->Points;
    for (const TDataPoint& p : Work().Base.Copy()) s.base[p.Name] = {p.X, p.Y, p.Kind};
    if (!waiting) return s;
    for (int w = model::Parcel; w <= model::Building; ++w) {
      TTabula* grid = GridOf(w);
      if (!grid) continue;
      const auto& points = s.points[size_t(w)];
      for (size_t row = 0; row < points.size() && int(row) < grid->GetLineNum(); ++row) {
        const std::string name = model::Plain(points[row]);
        if (name.empty() || s.base.count(name)) continue;
        const bool typing = grid == typingIn_ && Editing() && grid->GetY() == int(row);
        const std::string x = typing && grid->GetX() == 4 ? grid->EditStartText() : grid->GetData(4, int(row));
        const std::string y = typing && grid->GetX() == 5 ? grid->EditStartText() : grid->GetData(5, int(row));
        if (!x.empty() || !y.empty()) s.waiting[size_t(w)][int(row)] = {x, y};
      }
    }
    return s;
  }

  // ---------------------------------------------------------------- the windows

  // What the window shows against what its item and the base hold; "" when
  // they agree. The cell being typed shows what is typed. `computed`: a
  // contour's computed columns too.
  std::string Shown(int w, bool computed) {
    TTabula* grid = GridOf(w);
    if (!grid) return "the window is gone";
    const bool editing = grid == typingIn_ && Editing();
    auto skip = [&](int col, int row) { return editing && grid->GetX() == col && grid->GetY() == row; };
    std::string out;
    auto cell = [&](int col, int row, const std::string& want) {
      if (skip(col, row)) return;
      const char* got = grid->GetData(col, row);
      if (want != (got ? got : ""))
        out += FormatText("%s cell (%d, %d) shows \"", WindowName(w), col, row) + Utf8(got ? got : "") +
               "\", the work holds \"" + Utf8(want) + "\"; ";
    };
    if (w == model::Page) {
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
    if (w == model::Traverse) {
      const auto& points = static_cast<THod&>(Item(w)).Points;
      if (grid->GetLineNum() != std::max<int>(int(points.size()), 1))
        return FormatText("%d rows shown for %d traverse points", grid->GetLineNum(), int(points.size()));
      for (size_t i = 0; i < points.size(); ++i) cell(0, int(i), points[i]);
      return out;
    }
    TCHBase& contour = static_cast<TCHBase&>(Item(w));
    if (grid->GetLineNum() != std::max<int>(int(contour.Points.size()), 1))
      return FormatText("%d rows shown for %d points", grid->GetLineNum(), int(contour.Points.size()));
    for (size_t i = 0; i < contour.Points.size(); ++i) {
      const int row = int(i);
      cell(0, row, contour.Points[i]);
      const std::string name = model::Plain(contour.Points[i]);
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
    if (!out.empty() || editing || !computed) return out;
    // The computed columns, the area and the status bar are those of the
    // contour as it stands: computing it again changes nothing shown.
    std::vector<std::string> before;
    for (int row = 0; row < grid->GetLineNum(); ++row)
      for (int col = 0; col < 6; ++col) before.emplace_back(grid->GetData(col, row));
    const std::string status = statusBar->GetText();
    const double area = contour.Area;
    const int wasComputed = contour.Computed;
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
    if (wasComputed != contour.Computed || (wasComputed && area != contour.Area))
      out += FormatText("the area was %.2f (computed %d), the contour computes %.2f (computed %d); ", area, wasComputed,
                        contour.Area, contour.Computed);
    if (w == window_ && status.rfind("Площадь контура", 0) == 0 && status != statusBar->GetText())
      out += "the status bar said \"" + Utf8(status) + "\", the contour says \"" + Utf8(statusBar->GetText()) + "\"; ";
    return out;
  }
  // Every window; the computed columns of the window typed in, or of all
  // after the base changed.
  std::string ShownEverywhere(bool all) {
    std::string out;
    for (int w = 0; w < model::kWindows; ++w) out += Shown(w, all || w == window_);
    return out;
  }

  // ---------------------------------------------------------------- the model

  // What the clipboard carries after a copy of rectangle (c1..c2, r1..r2)
  // of window `w`: a coordinate of the base or a measurement as its number,
  // anything else as the text the cell shows.
  model::Clip Carry(int w, const model::State& s, int c1, int r1, int c2, int r2) {
    model::Clip clip;
    clip.known = true;
    clip.from = Window(w);
    clip.col = c1;
    TTabula& grid = *GridOf(w);
    for (int r = r1; r <= r2; ++r) {
      std::vector<model::Carried> line;
      for (int c = c1; c <= c2; ++c) {
        model::Carried v;
        v.text = grid.GetData(c, r);
        if (w == model::Page && (c == 1 || c == 2)) {
          const model::Observation& o = (*const_cast<model::State&>(s).Station("1"))[size_t(r)];
          v.value = c == 1 ? o.direction : o.distance;
          v.number = v.value != NoValue;
        } else if ((w == model::Parcel || w == model::Building) && (c == 4 || c == 5)) {
          auto at = s.base.find(model::Plain(s.points[size_t(w)][size_t(r)]));
          if (at != s.base.end()) {
            v.number = true;
            v.value = c == 4 ? at->second.x : at->second.y;
          } else if (auto wt = s.waiting[size_t(w)].find(r); wt != s.waiting[size_t(w)].end()) {
            v.text = wt->second[c == 4 ? 0 : 1];
          }
        }
        line.push_back(v);
      }
      clip.cells.push_back(line);
    }
    return clip;
  }

  // The lines of a text on the clipboard: each cell a text.
  static model::Clip Lined(const std::string& text) {
    model::Clip clip{true, true, model::Page, 0, {}};
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<model::Carried> cells;
      // An empty line is a row whose cells stay as they are.
      if (line.empty()) {
        clip.cells.push_back(cells);
        continue;
      }
      std::istringstream fields(line);
      for (std::string field; std::getline(fields, field, '\t');) cells.push_back({false, NoValue, field});
      if (line.back() == '\t') cells.push_back({});
      clip.cells.push_back(cells);
    }
    // Only the breaks that end the text are dropped.
    while (!clip.cells.empty() && clip.cells.back().empty()) clip.cells.pop_back();
    return clip;
  }

  // An edit as the step finds it.
  struct OpenEdit {
    bool open = false, changed = false;
    int col = 0, row = 0;
    std::string text, start;
  };
  OpenEdit EditBefore() {
    OpenEdit e;
    if (!Editing()) return e;
    e.open = true;
    e.col = typingIn_->GetX();
    e.row = typingIn_->GetY();
    e.text = EditText();
    e.start = typingIn_->EditStartText();
    e.changed = typingIn_->IsModifyCurrentCell() && e.text != e.start;
    return e;
  }

  // The edit's text after characters typed on `start`: a character the
  // column cannot take more of is lost.
  static std::string Typed(std::string start, const std::string& chars, size_t width) {
    for (char c : chars)
      if (start.size() < width) start += c;
    return start;
  }

  // What the step must do to the work, or nothing where the model cannot
  // tell (the work then goes on from what the program made of it).
  std::optional<model::Expectation> Expect(const model::State& before, const Step& s, const OpenEdit& edit) {
    model::Expectation e;
    e.want = before;
    const auto w = Window(window_);
    TTabula& grid = *GridOf(window_);
    const int row = grid.GetY(), rows = grid.GetLineNum();
    const int answer = s.answer;
    // A key that ends an open edit takes its text first.
    auto commit = [&]() { return !edit.changed || model_.Commit(e, w, edit.col, edit.row, edit.text, answer); };
    switch (s.code) {
      case kType:
      case kRetype:
      case kF2:
      case kEsc:
      case kCopy:
        return e;
      case kClick:
        if (edit.open) return e;
        return e;
      case kEnter:
      case kTab:
      case kArrow: {
        if (s.code == kArrow && edit.open && s.a % 4 >= 2) return std::nullopt;  // the caret's keys
        if (row == rows - 1) e.grows = window_;
        if (s.code == kArrow && s.a % 4 == 0 && row == 0) return e;  // the edit stays open
        if (!commit()) return std::nullopt;
        return e;
      }
      case kCutPasteBack:
        return e;
      case kPaste:
      case kPasteText:
        if (edit.open) return e;  // the edit's own then
        if (!model_.Paste(e, clip_, w, s.b % 6, s.a % rows, answer)) return std::nullopt;
        return e;
      case kCtrlQ:
        // The number being typed, or a typed coordinate for the new number.
        if (!model_.AddCode(e, w, row, edit.open && (edit.col == 0 || edit.changed), edit.col,
                            edit.changed ? edit.text : edit.start, answer))
          return std::nullopt;
        return e;
      case kAltDel:
        if (edit.open) return std::nullopt;
        if (!model_.DeleteRow(e, w, row)) return std::nullopt;
        return e;
      case kDeletePoint:
      case kAddPoint:
      case kImportNxy: {
        // The refill of the windows takes an open edit's text first.
        if (!commit()) return std::nullopt;
        taken_ = e.want;
        if (answer == 2) return e;
        if (s.code != kDeletePoint) {
          model_.Give(e, s.text, s.x, s.y, answer, s.code == kImportNxy);
          return e;
        }
        if (!model_.Delete(e, s.text)) return e;
        // The rows naming it show what waits for it in their window: what was
        // typed there and not taken back.
        for (int c = model::Parcel; c <= model::Building; ++c)
          for (size_t r = 0; r < e.want.points[size_t(c)].size(); ++r) {
            if (model::Plain(e.want.points[size_t(c)][r]) != s.text) continue;
            auto waits = held_[size_t(c)].texts.find(s.text);
            if (!held_[size_t(c)].known || held_[size_t(c)].unknown.count(s.text) || edit.changed)
              e.looseRows.insert({c, int(r)});
            else if (waits != held_[size_t(c)].texts.end()) e.want.waiting[size_t(c)][int(r)] = waits->second;
          }
        return e;
      }
      case kFodPair:
        return e;  // taken back whole
      case kReplace:
        return ExpectReplace(e, s, edit);
      case kReopen:
        // What waits in a contour's rows is the window's.
        if (w == model::Parcel || w == model::Building) return std::nullopt;
        return e;
      default:
        return std::nullopt;  // a run
    }
  }

  // An edit opened by F2 shows the value whole: read in its column's
  // format it is the value held (a direction less whole turns, as it
  // shows), in no more than 15 significant digits and no zeros after them
  // beyond those the cell showed.
  std::string WholeText(const model::State& s, const std::string& shown) {
    if (!Editing()) return "";
    const auto w = Window(window_);
    const int col = typingIn_->GetX(), row = typingIn_->GetY();
    const std::string text = EditText();
    double held = NoValue;
    if (w == model::Page && (col == 1 || col == 2)) {
      const model::Observation& o = (*const_cast<model::State&>(s).Station("1"))[size_t(row)];
      held = col == 1 ? o.direction : o.distance;
    } else if ((w == model::Parcel || w == model::Building) && (col == 4 || col == 5)) {
      // A contour's coordinate opens as its cell shows it: the base's
      // coordinate to the centimetre (an adjusted one holds more digits).
      return text == typingIn_->EditStartText() && text == shown
                 ? ""
                 : "F2 opened \"" + Utf8(text) + "\" where the cell showed \"" + Utf8(shown) + "\"";
    } else {
      return "";
    }
    if (held == NoValue) return text.empty() ? "" : "F2 on no value opened \"" + Utf8(text) + "\"";
    double read = NoValue;
    const model::Reading r = col == 1 && w == model::Page ? model::Angle(text, model_.mode, read)
                                                          : model::Number(text, read);
    // Significant digits: from the first one not a zero.
    size_t digits = 0;
    bool significant = false;
    for (char c : text) {
      significant = significant || (c >= '1' && c <= '9');
      digits += significant && c >= '0' && c <= '9';
    }
    const bool trailing = text.find('.') != std::string::npos && text.back() == '0' && text != shown;
    const bool angle = w == model::Page && col == 1;
    const double off = angle ? std::remainder(read - held, 2 * 3.14159265358979323846) : read - held;
    if (r != model::Reading::Read || std::fabs(off) > 1e-13 * std::max(1.0, std::fabs(held)) || digits > 15 ||
        trailing)
      return FormatText("F2 on %s cell (%d, %d) holding %.17g opened \"", WindowName(window_), col, row, held) +
             Utf8(text) + "\"";
    return "";
  }

  // ---------------------------------------------------------------- the steps

  void Select(TTabula& grid, const Step& s, int& c1, int& r1, int& c2, int& r2) {
    const int rows = grid.GetLineNum();
    r1 = s.a % rows;
    r2 = std::min(rows - 1, r1 + s.b % 3);
    c1 = s.c % 6;
    c2 = std::min(5, c1 + s.d % 3);
    grid.SetCurPos(c1, r1);
    grid.SelectSomeCell(TPoint(c1, r1), TPoint(c2, r2));
    Pump();
  }
  // The program's boxes give the keys back to the grid they came from; the
  // boxes of this test answer without a window, and the keys are given back
  // here.
  void KeysBack() {
    if (!Editing()) {
      typingIn_->SetFocus();
      Pump();
    }
  }
  void UndoKey() {
    KeysBack();
    Key(Qt::Key_Backspace, Qt::AltModifier);
  }
  void RedoKey() {
    KeysBack();
    Key(Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
  }

  // The run's progress box has gone: the window manager gives the main
  // window back its activation, which the offscreen platform leaves to us.
  void Reactivate() {
    // The run's end: its box gone and the main window taking input again.
    TTabula* grid = GridOf(window_);
    QWidget* top = (grid ? orvtest::Native(grid) : orvtest::Native(frame))->window();
    for (int waited = 0; waited < 5000 && (!top->isEnabled() || QApplication::activeModalWidget()); waited += 10)
      QTest::qWait(10);
    top->activateWindow();
    QApplication::setActiveWindow(top);
    Pump();
  }

  // ---------------------------------------------------------------- "Заменить..."

  // The step's replacement: a text a contour's cell shows (a coordinate of
  // the sample, a number, an empty cell) by one a user types there.
  static void Replacement(std::mt19937& rng, Step& s) {
    static const std::vector<std::string> shown = {"6050.00", "2170.00", "6020.00", "2120.00", "2120.00", "6020.00",
                                                   "К7-2",    "Дом-4",   "К7-4",    "N1",      "",        "6060.00"};
    s.text = shown[rng() % shown.size()];
    const bool number = !s.text.empty() && s.text[0] >= '0' && s.text[0] <= '9';
    const std::vector<std::string>& from = number ? kCoordinates : kContourNames;
    s.with = from[rng() % from.size()];
    // Now and then a text the cells refuse: a control character from
    // another program, a coordinate that is no number.
    if (rng() % (number ? 6 : 3) == 0) s.with = number ? kHardCoordinates[0] : "Дом\x01" "5";
    // Now and then a part of the cells: both coordinates of a point, the
    // numbers of a contour.
    if (rng() % 3 == 0) {
      static const std::pair<const char*, const char*> parts[] = {{"0.00", "5.25"}, {"К7-", "Дом-"}, {"К7-", "Дом\x01"}};
      const auto& [find, with] = parts[rng() % 3];
      s.text = find;
      s.with = with;
      s.d = s.d / 4 * 4 + s.d % 2 + 2;
    }
    // The scan starts after the cursor: mostly from the top.
    s.a = int(rng() % 3);
    s.b = int(rng() % 2) * 4;
  }

  // Whole cells, or a part of them.
  static bool Whole(const Step& s) { return (s.d / 2) % 2 == 0; }

  // The dialog as the step's user fills it: whole cells or a part, the
  // whole table downwards, every match.
  int FillReplace(ModalRequest& r) {
    auto* d = static_cast<TDialog*>(r.object);
    d->ControlAs<TEdit>(3008)->SetText(replace_.text.c_str());
    d->ControlAs<TEdit>(3009)->SetText(replace_.with.c_str());
    if (replace_.d % 2 == 0) d->ControlAs<TCheckBox>(3017)->Check();
    else d->ControlAs<TCheckBox>(3017)->Uncheck();
    d->ControlAs<TCheckBox>(3018)->Check();
    if (Whole(replace_)) d->ControlAs<TCheckBox>(3019)->Check();
    else d->ControlAs<TCheckBox>(3019)->Uncheck();
    d->ControlAs<TRadioButton>(3010)->Click();
    d->ControlAs<TRadioButton>(3012)->Click();
    return IDOK;
  }

  void DoReplace(const Step& s, TTabula& grid, int rows) {
    if (Editing()) return;  // the keys are the edit's then
    grid.SetCurPos(s.b % 6, s.a % rows);
    replace_ = s;
    if (TWindow* focus = TWindow::GetFocus()) focus->RouteCommand(24352);
    Pump();
  }

  // What a contour's cell shows in state `s`: the number; the base's
  // coordinate, or what waits for the point in the row.
  static std::string ShownCell(const model::State& s, model::Window w, int col, int row) {
    const auto& points = s.points[size_t(w)];
    if (size_t(row) >= points.size()) return "";
    if (col == 0) return points[size_t(row)];
    const std::string name = model::Plain(points[size_t(row)]);
    if (auto at = s.base.find(name); !name.empty() && at != s.base.end())
      return TLinear(col == 4 ? at->second.x : at->second.y).AsString();
    const auto& waits = s.waiting[size_t(w)];
    if (auto at = waits.find(row); at != waits.end()) return at->second[col == 4 ? 0 : 1];
    return "";
  }

  // Whole cells compare with the Latin letters in either case.
  static bool SameCell(const std::string& a, const std::string& b) {
    auto up = [](std::string t) {
      for (char& c : t)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
      return t;
    };
    return up(a) == up(b);
  }

  // The replacement by the rule of a typed cell, cell by cell in the order
  // of the scan, each read as it shows when the scan comes to it; with the
  // question, Нет or Отмена replaces nothing. The steps of the grid it
  // makes go to replaceSteps_: one for every confirmed replacement of a
  // number and every other that changed the work, one for all the
  // unconfirmed ones; replaceExact_ when each changed the work.
  std::optional<model::Expectation> ExpectReplace(model::Expectation e, const Step& s, const OpenEdit& edit) {
    replaceSteps_.reset();
    const auto w = Window(window_);
    if (edit.open || (w != model::Parcel && w != model::Building)) return std::nullopt;
    const bool confirm = s.d % 2 == 0;
    const int rows = int(e.want.Rows(w));
    const int startRow = s.a % rows, startCol = s.b % 6;
    int steps = 0;
    bool matched = false, named = false, refused = false;
    double v = 0;
    const bool whole = Whole(s);
    for (int row = startRow; row < rows && !refused && !(confirm && s.answer != 0); ++row)
      for (int col = row == startRow ? startCol + 1 : 0; col < 6 && !refused; ++col) {
        if (!model::Editable(w, col)) continue;
        // Each occurrence in turn, leftmost first: each a replacement.
        std::string text = ShownCell(e.want, w, col, row);
        for (int n = 0; n < 8 && !refused; ++n) {
          size_t at = whole ? 0 : text.find(s.text);
          if (whole ? n > 0 || !SameCell(text, s.text) : at == std::string::npos) break;
          const std::string held = text;
          text = whole ? s.with : text.substr(0, at) + s.with + text.substr(at + s.text.size());
          text = text.substr(0, model::TypedWidth(w, col));
          matched = true;
          // A text the cell refuses is refused aloud, and the replacement
          // ends there: one that brings a control character the cell did
          // not hold (a tab an earlier version let in stays).
          refused = NewControl(text, held) != std::string::npos ||
                    (col != 0 && model::Number(text, v) == model::Reading::NotRead);
          if (refused) break;
          const Snapshot was = Lines(e.want);
          if (!model_.Commit(e, w, col, row, text, s.answer)) return std::nullopt;
          named = named || col == 0;
          // A number is a step of the grid even where it changes nothing.
          if (col == 0 || Lines(e.want) != was) ++steps;
        }
      }
    if (!confirm && steps > 1) steps = 1;
    e.refused = !matched || (steps == 0 && !named && !(confirm && s.answer != 0));
    if (confirm && s.answer != 0) e.refused = true;
    replaceSteps_ = steps;
    replaceExact_ = !named;
    return e;
  }

  // A paste from another program asks the base once a point, naming the
  // point's pasted X and Y together; the fault, or "".
  std::string AskedTwice(const Step& s, bool known, size_t questions) const {
    if (s.code != kPasteText || !known) return "";
    std::map<std::string, int> times;
    for (size_t q = questions; q < asked.size(); ++q)
      if (std::string name = Questioned(asked[q]); !name.empty() && ++times[name] > 1)
        return "the paste asked twice of point " + Utf8(name) + ": \"" + Utf8(asked[q]) + "\"";
    return "";
  }

  // Does the step; a fault the step itself shows goes to `fault`.
  void Do(const Step& s, const model::State& before, std::string& fault) {
    TTabula& grid = *GridOf(window_);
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
      case kCutPasteBack: {
        if (Editing()) break;  // the keys are the edit's then
        int c1, r1, c2, r2;
        Select(grid, s, c1, r1, c2, r2);
        clip_ = Carry(window_, before, c1, r1, c2, r2);
        if (s.code == kCopy) {
          Key(Qt::Key_Insert, Qt::ControlModifier);
          break;
        }
        Key(Qt::Key_Delete, Qt::ShiftModifier);
        if (s.code == kCut) break;
        grid.SetCurPos(c1, r1);
        Key(Qt::Key_Insert, Qt::ShiftModifier);
        break;
      }
      case kPaste:
      case kPasteText:
        if (Editing()) break;
        // Another program's text: the program does not own the clipboard.
        if (s.code == kPasteText) QGuiApplication::clipboard()->setText(QString::fromStdString(Utf8(s.text)));
        grid.SetCurPos(s.b % 6, s.a % rows);
        Key(Qt::Key_Insert, Qt::ShiftModifier);
        break;
      case kCtrlQ: Key(Qt::Key_Q, Qt::ControlModifier); break;
      case kReplace: DoReplace(s, grid, rows); break;
      case kAltDel: Key(Qt::Key_Delete, Qt::AltModifier); break;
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
      case kRun:
        if (s.b % 3 == 0) Key(Qt::Key_F9, Qt::ControlModifier);
        else if (s.b % 3 == 1) client->RouteCommand(129);
        else Work().JurnalWindow->RouteCommand(214);
        Pump();
        Reactivate();
        break;
      case kFodPair: {
        // The sample's pair, its register cut off halfway: the journal is
        // read, then taken back.
        file_ = Path("pair.fo2");
        std::filesystem::copy_file(std::filesystem::path(ORVENA_SAMPLE).replace_extension(".fo2"), file_,
                                   std::filesystem::copy_options::overwrite_existing);
        std::ifstream in(std::filesystem::path(ORVENA_SAMPLE).replace_extension(".fo3"), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text.resize(text.size() / 2);
        std::ofstream(Path("pair.fo3"), std::ios::binary) << text;
        client->RouteCommand(194);
        Pump();
        const int lines = Work().Log.Count();
        if (answer_ != 2 && (lines == 0 || Work().Log.Text(lines - 1) != std::string("Импорт ФОДа не выполнен: в работу ничего не добавлено."))) {
          // The fault's first line ends with a colon and the log's last
          // lines follow, as every fault of several lines is printed.
          fault = "the spoilt pair did not fail, the log ending in:";
          for (int k = std::max(0, lines - 3); k < lines; ++k) fault += "\n    \"" + Utf8(Work().Log.Text(k)) + "\"";
        }
        Reactivate();
        break;
      }
      case kReopen:
        Item(window_).Hide();
        Pump();
        if (GridOf(window_)) fault = "the window did not close";
        Reactivate();
        Focus(window_);
        break;
      default: break;
    }
  }

  // ---------------------------------------------------------------- a run

  // A point as a giver left it (in the base or out of it): the base's
  // commands, an import or a run (`by` -1), or a paste of a carried value in
  // window `by`; `at`, the step.
  struct Given {
    model::Point p;
    int by = -1;
    bool present = true;
    size_t at = 0;
  };

  // A point of the base, or none.
  using InBase = std::optional<model::Point>;
  static InBase PointOf(const model::State& s, const std::string& name) {
    auto at = s.base.find(name);
    return at == s.base.end() ? InBase() : InBase(at->second);
  }
  static bool SameAt(const InBase& a, const InBase& b) {
    if (!a || !b) return !a && !b;
    return a->x == b->x && a->y == b->y && a->kind == b->kind;
  }
  static std::string Told(const InBase& p) {
    return p ? Exact(p->x) + " " + Exact(p->y) + " kind " + std::to_string(p->kind) : std::string("(not in the base)");
  }
  // The points that differ from `a` to `b`, as they were and became.
  using Moves = std::map<std::string, std::pair<InBase, InBase>>;
  static Moves Moved(const model::State& a, const model::State& b) {
    Moves out;
    for (const model::State* st : {&a, &b})
      for (const auto& [name, p] : st->base)
        if (!SameAt(PointOf(a, name), PointOf(b, name))) out[name] = {PointOf(a, name), PointOf(b, name)};
    return out;
  }
  // A window's own part of the work: its rows (a page's observations), and
  // what waits in them but in rows naming a point of `untold`.
  static Snapshot Part(const model::State& s, int w, const std::set<std::string>& untold = {}) {
    model::State only;
    if (w == model::Page) only.pages = s.pages;
    only.points[size_t(w)] = s.points[size_t(w)];
    for (const auto& [row, texts] : s.waiting[size_t(w)])
      if (size_t(row) >= s.points[size_t(w)].size() || !untold.count(model::Plain(s.points[size_t(w)][size_t(row)])))
        only.waiting[size_t(w)][row] = texts;
    return Lines(only);
  }

  // Whether state `s` holds point `name` as `p`.
  static bool SamePoint(const model::State& s, const std::string& name, const model::Point& p) {
    auto at = s.base.find(name);
    return at != s.base.end() && model::Same(at->second.x, p.x) && model::Same(at->second.y, p.y) &&
           at->second.kind == p.kind;
  }

  // The point a question of the base's asks to move, or "".
  static std::string Questioned(const std::string& text) {
    static const std::string ask = "подтвердите изменение координат точки ";
    const size_t at = text.find(ask);
    if (at == std::string::npos) return "";
    const size_t from = at + ask.size();
    return text.substr(from, text.find(',', from) - from);
  }

  // The point a question of an undo or redo asks to put back, changed since
  // its step, or "".
  // `byRedo` says which it was: a redo's names the point changed after the
  // undo.
  // A point the last undo (redo) left where it is is named so (`left`).
  static std::string AskedChanged(const std::string& text, bool* byRedo = nullptr, bool* left = nullptr) {
    static const std::string ask = "Точка ";
    static const std::pair<std::string, bool> whys[] = {{" изменена после этого шага: ", false},
                                                        {" оставлена повтором этого шага: ", false},
                                                        {" изменена после отмены этого шага: ", true},
                                                        {" оставлена отменой этого шага: ", true}};
    if (text.compare(0, ask.size(), ask) != 0) return "";
    for (const auto& [why, redo] : whys)
      if (const size_t at = text.find(why); at != std::string::npos) {
        if (byRedo) *byRedo = redo;
        if (left) *left = why.find("оставлена") != std::string::npos;
        return text.substr(ask.size(), at - ask.size());
      }
    return "";
  }

  // The givers' points through step `s` in window `w`, which took the work
  // from `was` to `now`: the step that set one (the base's commands, an
  // import, a run, a paste of a carried value) is its giver now, whose
  // waiting texts are not the model's to tell; a row deletion that asked to
  // move a point is a fault. The fault, or "".
  std::string Keep(std::map<std::string, Given>& given, const Step& s, int w, const model::State& was,
                   const model::State& now, bool typedBefore, size_t questions) {
    // An undo or redo that first takes an open edit's text is the typing's.
    const bool undoing = (s.code == kUndo || s.code == kRedo) && !typedBefore;
    for (size_t q = questions; q < asked.size(); ++q)
      if (s.code == kAltDel && !typedBefore && (!Questioned(asked[q]).empty() || !AskedChanged(asked[q]).empty()))
        return "a row deletion asked \"" + Utf8(asked[q]) + "\"";
    std::set<std::string> names;
    for (const auto* st : {&was, &now})
      for (const auto& [name, p] : st->base) names.insert(name);
    const bool pasted = s.code == kPaste && clip_.known && !clip_.fromText;
    const bool run = s.code == kRun || s.code == kFodPair;
    for (const std::string& name : names) {
      auto a = was.base.find(name), b = now.base.find(name);
      const bool in = a != was.base.end(), out = b != now.base.end();
      if (in && out && a->second.x == b->second.x && a->second.y == b->second.y && a->second.kind == b->second.kind)
        continue;
      // An undo or redo is held to the rule where it runs (Ruled).
      if (undoing) continue;
      const bool commanded = name == s.text && taken_ && (s.code == kDeletePoint ? !out && taken_->base.count(name)
                                                          : (s.code == kAddPoint || s.code == kImportNxy) && out &&
                                                                !SamePoint(*taken_, name, b->second));
      if (run || commanded) {
        // Set by the command, not by the typing it took first.
        given[name] = {out ? b->second : model::Point{}, -1, out, step_};
      } else if (pasted && out) {
        given[name] = {b->second, w, true, step_};
        // The pasted value has replaced what the window's typing of the
        // point left: what waits for it there, should it leave the base, is
        // not the model's to tell.
        held_[size_t(w)].unknown.insert(name);
      } else {
        given.erase(name);
      }
    }
    return "";
  }
  size_t step_ = 0;  // the step of the run under way

  void Reset() {
    closing = true;
    if (client->IsWorkOpen()) client->RouteCommand(24339);
    closing = false;
    std::filesystem::copy_file(start_.empty() ? std::string(ORVENA_SAMPLE) : start_, Path("sample.jrn"),
                               std::filesystem::copy_options::overwrite_existing);
    TAngle::Mode = 1;
    // Another program's empty clipboard; the program's last copy went with
    // the work it came from.
    QGuiApplication::clipboard()->clear();
    clip_ = {};
    file_ = Path("sample.jrn");
    client->RouteCommand(24332);
    if (!client->IsWorkOpen()) return;
    choosing_ = true;
    client->RouteCommand(147);
    choosing_ = false;
    model_.mode = TAngle::Mode;
    model_.waits = [this](model::Window w, const std::string& name) -> std::optional<std::array<std::string, 2>> {
      const Held& h = held_[size_t(w)];
      if (!h.known || h.unknown.count(name)) return std::nullopt;
      auto at = h.texts.find(name);
      return at == h.texts.end() ? std::array<std::string, 2>{} : at->second;
    };
    model_.code = FieldText(WorkInfo.BoundaryCode, sizeof WorkInfo.BoundaryCode);
    for (int w = model::kWindows - 1; w >= 0; --w) {
      Focus(w);
      GridOf(w)->SetCurPos(0, 0);
    }
  }

  struct Failure {
    size_t step = 0;  // the step after which the fault showed; steps.size(): the reopening
    std::string what;
  };

  // Runs `steps` on a fresh copy of the sample in angle format `mode`; the
  // first fault, or none.
  std::optional<Failure> Run(int mode, const std::vector<Step>& steps) {
    ModalAnswer previous = SetModalScript([this](ModalRequest& r) { return Respond(r); });
    struct Restore {
      ModalAnswer& previous;
      ~Restore() { SetModalScript(std::move(previous)); }
    } restore{previous};
    unexpected.clear();
    mode_ = mode;
    answer_ = 0;
    Reset();
    if (!client->IsWorkOpen() || TAngle::Mode != mode) return Failure{0, "the sample did not open in its format"};
    auto failed = [&](size_t i, const std::string& what) {
      return std::optional<Failure>(Failure{i, what + (unexpected.empty() ? "" : " (" + unexpected + ")")});
    };
    // The steps each window's undo and redo stacks hold, as far as they
    // are known: the window's own part before and after, and the points the
    // step changed in the base. A step whose records cannot be told (a
    // commit that changed no value, a refill's) forgets its window's.
    struct Change {
      model::State prev, next;
      Moves points;
      size_t at = 0;
      // The points its last undo (redo) kept where they were, changed
      // since the step, as it kept them.
      std::map<std::string, InBase> leftAt;
    };
    std::vector<Change> undoable[model::kWindows], redoable[model::kWindows];
    auto forget = [&](int w) {
      undoable[w].clear();
      redoable[w].clear();
    };
    // The points that the base's commands, an import or a paste of a
    // carried value set last, as they left them, with the window of the
    // paste (-1 for the base's): no undo or redo of another window takes
    // them out, moves them or asks to, and no row deletion does.
    std::map<std::string, Given> given;
    // The text the open edit must show, where the model knows it.
    std::optional<std::string> typing;
    held_ = {};
    asked.clear();
    answered.clear();
    const model::State first = Take();
    // What every undo of every window gives back: the start, a window's own
    // part as it was when the window last lost its steps.
    model::State baseline = first;
    // The points each window's steps changed since it last lost them, and
    // ever; points whose waiting texts are not the model's to tell.
    std::array<std::set<std::string>, model::kWindows> touched, everTouched;
    std::set<std::string> loose;
    // The window lost its steps: what they did stays.
    auto lost = [&](int w, const model::State& now) {
      forget(w);
      held_[size_t(w)].known = false;
      held_[size_t(w)].Lose();
      if (w == model::Page) baseline.pages = now.pages;
      baseline.points[size_t(w)] = now.points[size_t(w)];
      baseline.waiting[size_t(w)] = now.waiting[size_t(w)];
      loose.insert(touched[size_t(w)].begin(), touched[size_t(w)].end());
      touched[size_t(w)].clear();
      // What its rows hold for a point the base holds is hidden behind the
      // base's coordinates, and shows again should the point leave the base:
      // typed before the window lost its steps, it is not told.
      if (w == model::Parcel || w == model::Building)
        for (const std::string& number : now.points[size_t(w)])
          if (now.base.count(model::Plain(number))) loose.insert(model::Plain(number));
      // Its pastes are a giver's to every window.
      for (auto& [name, g] : given)
        if (g.by == w) g.by = -1;
    };
    // The points a step of window `w` changed.
    auto changedBy = [&](int w, const Moves& moves) {
      for (const auto& [name, move] : moves) {
        touched[size_t(w)].insert(name);
        everTouched[size_t(w)].insert(name);
      }
    };
    // An undo (or redo) of window `w` that took the work from `state` to
    // `now`, asking the questions from `questions` on, held to the rule, point
    // by point, from the two states its step kept: a point where the undo
    // (redo) takes it stays, asking nothing; one where it takes it from goes
    // there (a question of the base's answered no keeps it); one changed
    // since is asked about once, the undo's question or the redo's, and goes
    // there on yes, stays on no; every other point stays, and the window's
    // rows are as before the step (after it). The step then lies on the
    // other stack as it was. A record not known here loses the window's
    // steps. The fault, or "".
    auto ruled = [&](int w, bool undo, const model::State& state, const model::State& now,
                     size_t questions) -> std::string {
      const char* what = undo ? "undo" : "redo";
      std::string differs;
      // Each point's questions and their answers.
      std::map<std::string, std::vector<int>> askedChanged, askedByBase;
      std::map<std::string, std::string> askedLeft;  // the questions naming a point as its last undo (redo) left it
      std::map<std::string, std::string> askedSince;  // the others
      for (size_t q = questions; q < asked.size(); ++q) {
        bool byRedo = false, left = false;
        if (std::string name = AskedChanged(asked[q], &byRedo, &left); !name.empty()) {
          askedChanged[name].push_back(answered[q]);
          (left ? askedLeft : askedSince)[name] = asked[q];
          if (byRedo == undo) differs += "\n    asked \"" + Utf8(asked[q]) + "\" in a " + what;
          // The two states it names read apart.
          const std::string& t = asked[q];
          const size_t nowAt = t.find("сейчас "), backAt = t.find("Вернуть ");
          if (nowAt == std::string::npos || backAt == std::string::npos ||
              t.substr(nowAt + 7, t.find(".\r\n", nowAt) - nowAt - 7) ==
                  t.substr(backAt + 8, t.find('?', backAt) - backAt - 8))
            differs += "\n    asked \"" + Utf8(t) + "\": the two states read the same";
        }
        if (std::string name = Questioned(asked[q]); !name.empty()) askedByBase[name].push_back(answered[q]);
      }
      // A point the user kept where it is: where it waits is not told.
      for (const auto* by : {&askedChanged, &askedByBase})
        for (const auto& [name, answers] : *by)
          if (std::any_of(answers.begin(), answers.end(), [](int a) { return a != 0; })) loose.insert(name);
      std::vector<Change>& from = undo ? undoable[w] : redoable[w];
      std::vector<Change>& to = undo ? redoable[w] : undoable[w];
      // A record not known here went over to the other stack.
      if (from.empty()) {
        forget(w);
        return "";
      }
      const Change c = from.back();
      // What waits for a point a giver set since is not told, nor what
      // waits for one the base holds, or held before or after the step (its
      // rows showed the base's coordinates, and what the window typed for it
      // waits there again once it leaves the base).
      std::set<std::string> untold;
      for (const auto& [name, g] : given)
        if (g.at > c.at) untold.insert(name);
      for (const model::State* st : {&state, &now, &c.prev, &c.next})
        for (const auto& [name, p] : st->base) untold.insert(name);
      if (Part(state, w, untold) != Part(undo ? c.next : c.prev, w, untold)) {
        forget(w);
        return "";
      }
      std::set<std::string> names;
      for (const model::State* st : {&state, &now})
        for (const auto& [name, p] : st->base) names.insert(name);
      for (const auto& [name, move] : c.points) names.insert(name);
      std::map<std::string, InBase> leftNow;
      for (const std::string& name : names) {
        const InBase was = PointOf(state, name), got = PointOf(now, name);
        // A point the last undo (redo) of the step kept and nothing moved
        // since is named as kept by it; any other as changed since.
        const auto kept = c.leftAt.find(name);
        const bool leftThere = kept != c.leftAt.end() && SameAt(was, kept->second);
        if (auto q = (leftThere ? askedSince : askedLeft).find(name); q != (leftThere ? askedSince : askedLeft).end())
          differs += "\n    asked \"" + Utf8(q->second) + "\" of a point " +
                     (leftThere ? "the last " : "not as the last ") + (undo ? "redo" : "undo") + " left it";
        if (auto a = askedChanged.find(name); a != askedChanged.end() && a->second.back() != 0) leftNow[name] = got;
        const auto move = c.points.find(name);
        const auto changed = askedChanged.find(name);
        const auto byBase = askedByBase.find(name);
        const bool askedOf = changed != askedChanged.end();
        InBase want = was;
        if (askedOf && changed->second.size() > 1) differs += "\n    asked of point " + Utf8(name) + " more than once";
        if (move == c.points.end()) {
          if (askedOf) differs += "\n    asked of point " + Utf8(name) + ", not its step's";
        } else {
          // Where the undo takes the point from and to; a redo the other way.
          const InBase& leaves = undo ? move->second.second : move->second.first;
          const InBase& goes = undo ? move->second.first : move->second.second;
          if (SameAt(was, goes)) {
            if (askedOf) differs += "\n    asked of point " + Utf8(name) + ", already where it goes";
          } else if (SameAt(was, leaves)) {
            if (askedOf) differs += "\n    asked of point " + Utf8(name) + ", as the step left it";
            const bool keptAtTheBase = byBase != askedByBase.end() && byBase->second.back() != 0;
            if (!keptAtTheBase) want = goes;
          } else if (!askedOf) {
            differs += "\n    point " + Utf8(name) + " changed since: nothing asked";
          } else if (changed->second.back() == 0) {
            want = goes;
          }
        }
        if (!SameAt(got, want))
          differs += "\n    point " + Utf8(name) + ": want " + Told(want) + ", got " + Told(got);
      }
      // The window's rows: as the record gives them back.
      const Snapshot rows = Part(undo ? c.prev : c.next, w, untold);
      if (Part(now, w, untold) != rows) differs += Difference(rows, Part(now, w, untold));
      if (!differs.empty()) return std::string(what) + " did not keep to the rule:" + differs;
      from.pop_back();
      to.push_back(c);
      to.back().leftAt = leftNow;
      return "";
    };
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      step_ = i;
      // A run, an import or a window's closing comes with no cell open.
      if ((s.code == kRun || s.code == kFodPair || s.code == kReopen) && Editing()) {
        Key(Qt::Key_Escape);
        typing.reset();
      }
      // The user comes back to the window after the base's commands, as
      // to any other.
      if (!Editing()) {
        if (s.window != window_) typing.reset();
        Focus(s.window);
      }
      answer_ = s.answer;
      perQuestion_ = (s.code == kUndo || s.code == kRedo) && s.answer != 0;
      answerRng_.seed(uint32_t(i) * 2654435761u + uint32_t(s.answer));
      const model::State state = Take();
      const Snapshot before = Lines(state);
      const OpenEdit edit = EditBefore();
      const int w = window_;
      TTabula& grid = *GridOf(w);
      const int col = grid.GetX(), row = grid.GetY();
      const std::string shown = grid.GetData(col, row);
      if (s.code == kPasteText && !edit.open) clip_ = Lined(s.text);
      taken_.reset();
      std::optional<model::Expectation> expected = Expect(state, s, edit);
      std::string fault;
      const size_t questions = asked.size();
      Do(s, state, fault);
      // A window that does not show the point keeps its edit open through
      // the base's commands; a coordinate or measurement being typed stays
      // in its edit through Ctrl+Q, for the new number.
      const bool kept = edit.changed && Editing() && typingIn_->GetX() == edit.col && typingIn_->GetY() == edit.row;
      const bool byBase = s.code == kDeletePoint || s.code == kAddPoint || s.code == kImportNxy;
      if (kept && (byBase || (s.code == kCtrlQ && edit.col != 0))) {
        if (s.code == kCtrlQ && EditText() != edit.text)
          return failed(i, "Ctrl+Q left the edit with \"" + Utf8(EditText()) + "\" where \"" + Utf8(edit.text) +
                               "\" was typed");
        // A contour that shows a point the base changed is filled again: the
        // edit is taken first.
        const auto& names = state.points[size_t(w)];
        const model::State changed = Take(false);
        const bool moved = !std::equal(state.base.begin(), state.base.end(), changed.base.begin(), changed.base.end(),
                                       [](const auto& a, const auto& b) {
                                         return a.first == b.first && a.second.x == b.second.x &&
                                                a.second.y == b.second.y && a.second.kind == b.second.kind;
                                       });
        if (byBase && moved && (w == model::Parcel || w == model::Building) &&
            std::any_of(names.begin(), names.end(), [&](const std::string& n) { return model::Plain(n) == s.text; }))
          return failed(i, "the refill left the edit open with \"" + Utf8(EditText()) + "\"");
        OpenEdit open = edit;
        open.changed = false;
        expected = Expect(state, s, open);
      }
      answer_ = 0;
      perQuestion_ = false;
      if (!GridOf(w)) return failed(i, "the window closed");
      if (!fault.empty()) return failed(i, fault);
      // The edit's text: a character typed goes after what the cell showed,
      // or after what is typed so far; a retyped cell holds the new text.
      const bool editable = model::Editable(Window(w), col);
      if (s.code == kType || s.code == kRetype) {
        const size_t width = model::TypedWidth(Window(w), col);
        if (!edit.open) typing = s.code == kType ? shown : "";
        else if (s.code == kRetype) typing = "";
        if (s.code == kRetype && s.text.empty()) typing.reset();  // the selection stays
        if (typing) typing = Typed(*typing, s.text, width);
        if (!editable && !edit.open) {
          // Home has taken the cursor from the read-only column before the
          // characters of a retype.
          if (s.code == kType && Editing()) return failed(i, FormatText("an edit opened on read-only column %d", col));
          typing.reset();
        } else if (typing && s.text.empty() && s.code == kType && !edit.open) {
          typing.reset();  // nothing typed opens nothing
        } else if (typing && (!Editing() || EditText() != *typing)) {
          return failed(i, "the edit shows \"" + (Editing() ? Utf8(EditText()) : std::string("(closed)")) +
                               "\" where the keys typed \"" + Utf8(*typing) + "\" (the cell showed \"" + Utf8(shown) +
                               "\")");
        }
      } else if (s.code == kF2 && !edit.open && editable) {
        const std::string whole = WholeText(state, shown);
        if (!whole.empty()) return failed(i, whole);
        typing = Editing() ? std::optional<std::string>(EditText()) : std::nullopt;
      } else if (s.code != kEsc && s.code != kCtrlQ && s.code != kUndo && s.code != kRedo) {
        if (s.code == kArrow && (s.a % 4 >= 2) && edit.open) typing.reset();
      } else {
        typing.reset();
      }
      if (!Editing()) typing.reset();
      const std::string wrong =
          ShownEverywhere(s.code == kDeletePoint || s.code == kAddPoint || s.code == kImportNxy);
      if (!wrong.empty()) return failed(i, "after the step " + wrong);
      if (!unexpected.empty()) return failed(i, "");
      const model::State now = Take();
      const Snapshot after = Lines(now);
      if (std::getenv("ORVENA_SEQUENCE_TRACE")) {
        std::printf("%zu. %s%s\n   status \"%s\"\n", i + 1, Utf8(Describe(s)).c_str(),
                    after == before ? "" : Difference(before, after).c_str(), Utf8(statusBar->GetText()).c_str());
        for (size_t q = questions; q < asked.size(); ++q) std::printf("   asked \"%s\"\n", Utf8(asked[q]).c_str());
        TTabula& g = *GridOf(window_);
        for (int r = 0; r < g.GetLineNum(); ++r) {
          std::printf("   ");
          for (int c = 0; c < 6; ++c) std::printf("| %s ", Utf8(g.GetData(c, r)).c_str());
          std::printf("\n");
        }
      }
      if (std::string twice = AskedTwice(s, expected.has_value(), questions); !twice.empty()) return failed(i, twice);
      // What the step must have done.
      if (expected && !(edit.open && Editing() && (s.code == kEnter || s.code == kTab || s.code == kArrow))) {
        const std::string differs = Disagreement(*expected, now);
        if (!differs.empty()) return failed(i, "the step did not do what it must:" + differs);
      }
      // A step refused, or declined, leaves the work as it was and makes no
      // undo step: the next undo takes back the step before it.
      const bool refused = expected && expected->refused;
      const bool base = s.code == kDeletePoint || s.code == kAddPoint || s.code == kImportNxy;
      const Waits heldBefore = held_[size_t(w)].texts;
      // Undo and redo give back what waited before and after their step.
      if ((s.code == kUndo || s.code == kRedo) && !(edit.open && edit.changed && s.code == kUndo)) {
        Held& h = held_[size_t(w)];
        auto& from = s.code == kUndo ? h.undo : h.redo;
        auto& to = s.code == kUndo ? h.redo : h.undo;
        if (edit.open || from.empty() || (s.answer != 0 && asked.size() > questions)) {
          h.known = false;
          h.Lose();
        } else {
          h.texts = s.code == kUndo ? from.back().first : from.back().second;
          to.push_back(from.back());
          from.pop_back();
        }
      }
      // A base command takes an open edit's text first: that is the window's
      // own typing, and a point it made whole waits for nothing more,
      // whoever gives it afterwards.
      const bool contour = w == model::Parcel || w == model::Building;
      if (base && edit.changed && contour) {
        if (taken_) SeeHeld(w, state, *taken_, true);
        else held_[size_t(w)].known = false;
      }
      for (int c = model::Parcel; c <= model::Building; ++c) SeeHeld(c, state, now, !base && c == w);
      // A coordinate typed and taken for a point the base holds moves it
      // with the other one the base holds: nothing waits for it any more.
      const bool committed = !(Editing() && typingIn_->GetX() == edit.col && typingIn_->GetY() == edit.row);
      if (contour && edit.changed && committed && (edit.col == 4 || edit.col == 5) &&
          (base || s.code == kEnter || s.code == kTab || s.code == kArrow) &&
          size_t(edit.row) < state.points[size_t(w)].size()) {
        const std::string name = model::Plain(state.points[size_t(w)][size_t(edit.row)]);
        const model::State* typedInto = base ? (taken_ ? &*taken_ : nullptr) : &now;
        auto a = state.base.find(name);
        if (typedInto && a != state.base.end()) {
          auto b = typedInto->base.find(name);
          if (b != typedInto->base.end() &&
              (a->second.x != b->second.x || a->second.y != b->second.y || a->second.kind != b->second.kind))
            held_[size_t(w)].texts.erase(name);
        }
      }
      // A refill that took an open edit's text made an undo step of its own.
      if (base && edit.changed && !Editing()) {
        held_[size_t(w)].Lose();
        forget(w);
      }
      const bool typedBefore = edit.open && edit.changed;
      if (std::string gone = Keep(given, s, w, state, now, typedBefore, questions); !gone.empty())
        return failed(i, gone);
      const bool run = s.code == kRun || s.code == kFodPair;
      if (base || run) {
        if (base && taken_) changedBy(w, Moved(state, *taken_));
        continue;
      }
      changedBy(w, Moved(state, now));
      if (s.code == kReopen) {
        lost(w, now);
        continue;
      }
      if (s.code == kUndo || s.code == kRedo) {
        if (typedBefore) {
          // Undo takes back the typing alone; redo commits it first.
          if (s.code == kUndo && after != before)
            return failed(i, "undo during an edit changed the work:" + Difference(before, after));
          forget(w);
          continue;
        }
        if (std::string broken = ruled(w, s.code == kUndo, state, now, questions); !broken.empty())
          return failed(i, broken);
        continue;
      }
      if (after == before) {
        // Moves and edits still open make no undo step; anything else may
        // have made one that changes nothing.
        const bool quiet = refused || s.code == kCopy || s.code == kF2 || s.code == kEsc || s.code == kType ||
                           s.code == kRetype ||
                           (!edit.open && (s.code == kClick || s.code == kArrow || s.code == kTab || s.code == kEnter));
        if (!quiet) {
          forget(w);
          held_[size_t(w)].Lose();
        }
        continue;
      }
      if (Editing()) {
        forget(w);
        held_[size_t(w)].Lose();
        continue;
      }
      // One undo gives back the work before the step (a key that also
      // appended a row made two steps of the grid's), redo the work after it.
      TTabula& g = *GridOf(w);
      const int c0 = g.GetX(), r0 = g.GetY();
      std::vector<model::State> chain = {now};
      // A replacement asked of cell by cell made a step of each cell.
      const bool replaced = s.code == kReplace && expected && replaceSteps_;
      // One the model does not foretell (a number in two rows) made at most
      // a step of each replacement the user confirmed.
      size_t confirmed = 0;
      if (s.code == kReplace && !replaced)
        for (size_t q = questions; q < asked.size(); ++q) confirmed += asked[q].rfind("Заменить '", 0) == 0;
      const size_t longest = replaced ? size_t(*replaceSteps_) + 1 : std::max<size_t>(3, confirmed + 1);
      while (chain.size() < longest && Lines(chain.back()) != before) {
        UndoKey();
        chain.push_back(Take());
        if (!GridOf(w)) return failed(i, "the window closed on undo");
        const std::string shownNow = ShownEverywhere(false);
        if (!shownNow.empty()) return failed(i, "after undo " + shownNow);
      }
      if (replaced && replaceExact_ && chain.size() != longest) {
        std::string what = FormatText("the replacement took %d undos where it made %d steps:", int(chain.size()) - 1,
                                      *replaceSteps_);
        for (size_t k = 1; k < chain.size(); ++k)
          what += FormatText("\n  undo %d:", int(k)) + Difference(Lines(chain[k - 1]), Lines(chain[k]));
        return failed(i, what);
      }
      if (Lines(chain.back()) != before) {
        std::string what = "undo did not give back the work before the step:";
        for (size_t k = 1; k < chain.size(); ++k)
          what += FormatText("\n  undo %d:", int(k)) + Difference(before, Lines(chain[k]));
        return failed(i, what);
      }
      for (size_t k = 1; k < chain.size(); ++k) RedoKey();
      const Snapshot redone = Lines(Take());
      const std::string shownNow = ShownEverywhere(false);
      if (!shownNow.empty()) return failed(i, "after redo " + shownNow);
      if (redone != after)
        return failed(i, "redo did not give back the work after the step:" + Difference(after, redone));
      if (!unexpected.empty()) return failed(i, "");
      redoable[w].clear();
      for (size_t k = chain.size() - 1; k > 0; --k)
        undoable[w].push_back({chain[k], chain[k - 1], Moved(chain[k], chain[k - 1]), i, {}});
      // A step the grid made two of (a row appended) is not told apart.
      Held& h = held_[size_t(w)];
      h.redo.clear();
      if (chain.size() == 2) h.undo.push_back({heldBefore, h.texts});
      else h.Lose();
      GridOf(w)->SetCurPos(c0, r0);
      Pump();
    }
    if (Editing()) Key(Qt::Key_Escape);
    // Every step of every window undone, yes to every question, each undo
    // held to the rule where its record is known: every window's rows are
    // as at the start or when the window last lost its steps, and every
    // point no window's step changed is as it was. The windows are undone
    // in turn from the one the first step's `c` names.
    if (!steps.empty()) {
      answer_ = 0;
      const model::State end = Take();
      const int firstWindow = steps.front().c % model::kWindows;
      for (int k = 0; k < model::kWindows; ++k) {
        const int w = (firstWindow + k) % model::kWindows;
        Focus(w);
        for (size_t n = 0; n < 2 * steps.size() + 2; ++n) {
          const model::State state = Take();
          const size_t questions = asked.size();
          UndoKey();
          const model::State now = Take();
          if (std::string fault = ruled(w, true, state, now, questions); !fault.empty())
            return failed(steps.size(), "every window undone: " + fault);
          if (!unexpected.empty()) return failed(steps.size(), "");
        }
      }
      const std::string shownNow = ShownEverywhere(true);
      if (!shownNow.empty()) return failed(steps.size(), "after every undo " + shownNow);
      model::State want = baseline, got = Take();
      want.base = end.base;
      // A row naming a point the base holds shows the base's coordinates:
      // nothing waits in it to be seen, whatever waited when the window
      // last lost its steps.
      std::set<std::string> held;
      for (const auto& [name, p] : got.base) held.insert(name);
      for (int w = 0; w < model::kWindows; ++w)
        for (const std::string& name : everTouched[size_t(w)]) {
          want.base.erase(name);
          got.base.erase(name);
        }
      for (model::State* st : {&want, &got}) {
        // What waits in a row for a point the base lacks at the end is the
        // window's history: told where the point's end is.
        for (int w = model::Parcel; w <= model::Building; ++w)
          for (auto it = st->waiting[size_t(w)].begin(); it != st->waiting[size_t(w)].end();) {
            const auto& points = st->points[size_t(w)];
            const std::string name =
                size_t(it->first) < points.size() ? model::Plain(points[size_t(it->first)]) : std::string();
            it = loose.count(name) || given.count(name) || held.count(name) ? st->waiting[size_t(w)].erase(it)
                                                                             : std::next(it);
          }
      }
      const Snapshot a = Lines(want), b = Lines(got);
      if (a != b) return failed(steps.size(), "with every step of every window undone the work differs:" + Difference(a, b));
      ++undoneWhole_;
    }
    // Saved and opened again, the work is the same.
    client->RouteCommand(24333);
    const Snapshot saved = Lines(Take(false));
    closing = true;
    client->RouteCommand(24339);
    closing = false;
    file_ = Path("sample.jrn");
    client->RouteCommand(24332);
    if (!client->IsWorkOpen()) return failed(steps.size(), "the saved work did not open");
    const Snapshot reopened = Lines(Take(false));
    if (reopened != saved) return failed(steps.size(), "the work opened again differs:" + Difference(saved, reopened));
    if (!unexpected.empty()) return failed(steps.size(), "");
    return std::nullopt;
  }

  // ---------------------------------------------------------------- the sequences

  static std::vector<Step> Generate(uint32_t seed, int count) {
    std::mt19937 rng(seed);
    auto pick = [&rng](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    // How often each step comes, out of the sum.
    const int weights[kCodeCount] = {10, 12, 8, 3, 3, 7, 4, 5, 3, 3, 4, 3, 3, 3, 6, 4, 1, 1, 1, 3, 1, 1, 1, 8};
    int sum = 0;
    for (int weight : weights) sum += weight;
    // The keys mostly stay in one window a while.
    int window = int(rng() % 4);
    std::vector<Step> steps;
    auto add = [&](Code code, int a, int b, const std::string& text) { steps.push_back(At(code, window, a, b, text)); };
    while (int(steps.size()) < count) {
      if (rng() % 7 == 0) {
        Story(rng, steps, window);
        continue;
      }
      // Now and then a point typed whole in a contour: its number, X and Y,
      // each committed; or several undos in a row.
      if (rng() % 16 == 0) {
        window = model::Parcel + int(rng() % 2);
        const int row = int(rng() % 1000);
        add(kClick, row, 0, "");
        add(kRetype, 0, 0, pick({"N1", "N2", "N3", "К7-3", "Угол1"}));
        add(kEnter, 0, 0, "");
        for (int col : {4, 5}) {
          add(kClick, row, col, "");
          add(kRetype, 0, 0, pick(kCoordinates));
          add(kEnter, 0, 0, "");
        }
        continue;
      }
      if (rng() % 24 == 0) {
        for (int n = 2 + int(rng() % 4); n > 0; --n) add(kUndo, 0, 0, "");
        continue;
      }
      // Now and then a run after a station page's row took a number: the
      // station itself, which stops the preliminary stage, or a new point
      // the run computes where the row measures it.
      if (rng() % 20 == 0) {
        const int was = window;
        window = model::Page;
        add(kClick, int(rng() % 1000), 0, "");
        add(kRetype, 0, 0, pick({"1", "1", "N9"}));
        add(kEnter, 0, 0, "");
        add(kRun, 0, int(rng() % 3), "");
        window = was;
        continue;
      }
      Step s;
      int r = int(rng() % uint32_t(sum));
      int code = 0;
      while (r >= weights[code]) r -= weights[code++];
      s.code = Code(code);
      if (rng() % 8 == 0) window = int(rng() % 10) % 4;  // the traverse less often
      s.window = window;
      const int answer = int(rng() % 10);
      s.answer = answer < 7 ? 0 : answer < 9 ? 1 : 2;
      s.a = int(rng() % 1000);
      s.b = int(rng() % 1000);
      s.c = int(rng() % 1000);
      s.d = int(rng() % 1000);
      // What the column the user is likely in takes, or anything.
      auto text = [&]() {
        const int what = int(rng() % 3);
        if (window == model::Page) return what == 0 ? pick(kPageNames) : pick(kPageValues);
        if (window == model::Traverse) return pick(what == 0 ? kPageNames : kContourNames);
        if (what == 0) return pick(kContourNames);
        if (rng() % 4 == 0) return pick(kHardCoordinates);
        return pick(kCoordinates);
      };
      if (s.code == kType || s.code == kRetype) {
        s.text = text();
      } else if (s.code == kPasteText) {
        const int lines = 1 + int(rng() % 2), cells = 1 + int(rng() % 2);
        for (int l = 0; l < lines; ++l) {
          for (int c = 0; c < cells; ++c) s.text += (c ? "\t" : "") + text();
          s.text += "\r\n";
        }
      } else if (s.code == kReplace) {
        Replacement(rng, s);
      } else if (s.code == kDeletePoint || s.code == kAddPoint || s.code == kImportNxy) {
        s.text = pick(kBasePoints);
        s.x = 6000 + int(rng() % 20000) / 100.0;
        s.y = 2100 + int(rng() % 20000) / 100.0;
      }
      steps.push_back(s);
    }
    steps.resize(size_t(count));
    return steps;
  }

  // A point's story in the two contours: typed whole in one, named and
  // moved in the other, then the base's window, an import, a paste of a
  // carried value, a deletion from the base, rows deleted, a coordinate
  // typed again, undos and redos in either, in any order. Its coordinates
  // come from a few, and the base's often gives those of the first typing,
  // so that a point often comes back where a step left it.
  static void Story(std::mt19937& rng, std::vector<Step>& steps, int& window) {
    auto pick = [&rng](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    const std::vector<std::string> xs = {"6060", "6070"}, ys = {"2170", "2180"};
    const std::string name = pick({"N1", "N2", "К7-3"});
    const int one = model::Parcel + int(rng() % 2), other = model::Parcel + model::Building - one;
    const int rows[model::kWindows] = {0, int(rng() % 1000), int(rng() % 1000), 0};
    auto add = [&](Code code, int w, int a = 0, int b = 0, const std::string& text = "") {
      window = w;
      steps.push_back(At(code, w, a, b, text));
      return &steps.back();
    };
    std::string first[2];
    auto coordinate = [&](int w, int col) {
      add(kClick, w, rows[w], col);
      add(kRetype, w, 0, 0, pick(col == 4 ? xs : ys));
      if (first[col - 4].empty()) first[col - 4] = steps.back().text;
      add(kEnter, w);
    };
    auto named = [&](int w, bool whole) {
      add(kClick, w, rows[w], 0);
      add(kRetype, w, 0, 0, name);
      add(kEnter, w);
      for (int col : {4, 5})
        if (whole || rng() % 2) coordinate(w, col);
    };
    named(one, true);
    if (rng() % 3 == 0) {
      // Often the shape of a point an undo has to leave: moved since in the
      // other contour or by the base's window, the first contour's undo,
      // the base's window or an import giving the point back where the
      // first typing put it, then an undo or a row deletion in either.
      if (rng() % 2) {
        named(other, false);
        coordinate(other, 4 + int(rng() % 2));
      } else {
        Step* s = add(kAddPoint, other, 0, 0, name);
        s->x = std::atof(pick(xs).c_str());
        s->y = 2190;
      }
      add(kUndo, one);
      Step* s = add(rng() % 2 ? kImportNxy : kAddPoint, rng() % 2 ? one : other, 0, 0, name);
      s->x = std::atof(first[0].c_str());
      s->y = std::atof(first[1].c_str());
      const int w = rng() % 2 ? one : other;
      if (rng() % 3) {
        add(kUndo, w);
      } else {
        add(kClick, w, int(rng() % 1000), 0);
        add(kAltDel, w);
      }
    } else if (rng() % 2) {
      named(other, false);
    }
    for (int n = 3 + int(rng() % 6); n > 0; --n) {
      const int w = rng() % 2 ? one : other;
      switch (rng() % 14) {
        case 0:
        case 1:
        case 10: {
          Step* s = add(rng() % 3 == 0 ? kImportNxy : kAddPoint, w, 0, 0, name);
          s->answer = rng() % 3 == 0 ? 1 : 0;
          const bool again = rng() % 2 == 0;
          s->x = std::atof((again ? first[0] : pick(xs)).c_str());
          s->y = std::atof((again ? first[1] : pick(ys)).c_str());
          break;
        }
        case 2:
        case 3:
        case 4:
        case 5:
          for (int k = 1 + int(rng() % 2); k > 0; --k) add(kUndo, w)->answer = rng() % 4 == 0 ? 1 : 0;
          break;
        case 6: add(kRedo, w); break;
        case 7:
          add(kClick, w, int(rng() % 1000), 0);
          add(kAltDel, w);
          break;
        case 8: {
          // A coordinate of the other contour's row carried over to this
          // one's.
          const int col = 4 + int(rng() % 2);
          Step* copy = add(kCopy, w == one ? other : one, rows[w == one ? other : one], 0);
          copy->c = col;
          add(kPaste, w, rows[w], col)->answer = rng() % 4 == 0 ? 1 : 0;
          break;
        }
        case 9:
          if (rng() % 2) add(kDeletePoint, w, 0, 0, name);
          else add(kUndo, w);
          break;
        case 12:
          // A step of several points: the X and Y of two rows of the other
          // contour pasted onto two of this one's, or those of two of this
          // one's rows cut.
          if (rng() % 2) {
            Step* copy = add(kCopy, w == one ? other : one, rows[w == one ? other : one], 1);
            copy->c = 4;
            copy->d = 1;
            add(kPaste, w, rows[w], 4)->answer = rng() % 4 == 0 ? 1 : 0;
          } else {
            Step* cut = add(kCut, w, rows[w], 1);
            cut->c = 4;
            cut->d = 1;
          }
          break;
        case 11:
          // A run or an import that leaves the point as it was, or a
          // window closed and opened again.
          switch (rng() % 3) {
            case 0: add(kRun, w, 0, int(rng() % 3)); break;
            case 1: add(kFodPair, w); break;
            default: add(kReopen, w); break;
          }
          break;
        default:
          if (rng() % 2) coordinate(w, 4 + int(rng() % 2));
          else add(kUndo, w);
          break;
      }
    }
  }

  // The steps of a failing run, made shorter while they still fail.
  std::vector<Step> Shrink(int mode, std::vector<Step> steps, Failure& failure) {
    if (failure.step < steps.size()) steps.resize(failure.step + 1);
    int replays = 0;
    for (size_t chunk = std::max<size_t>(steps.size() / 2, 1); chunk >= 1 && replays < 300; chunk /= 2) {
      for (size_t at = 0; at < steps.size() && replays < 300;) {
        std::vector<Step> fewer = steps;
        fewer.erase(fewer.begin() + long(at), fewer.begin() + long(std::min(at + chunk, fewer.size())));
        ++replays;
        if (auto f = Run(mode, fewer)) {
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

  // Steps per angle format: a CI run's, or the environment's.
  static int StepsPerFormat() {
    const char* env = std::getenv("ORVENA_SEQUENCE_STEPS");
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kSteps = 200;  // the sanitizer build runs several times slower
#else
    constexpr int kSteps = 500;
#endif
    return env && std::atoi(env) > 0 ? std::atoi(env) : kSteps;
  }

  // The seeds of angle format `mode` run in turn; a seed of the environment
  // runs alone, in the format its number gives.
  void RunSeeds(int mode) {
    const char* length = std::getenv("ORVENA_SEQUENCE_LENGTH");
    const int kLength = length && std::atoi(length) > 0 ? std::atoi(length) : 100;
    const int total = StepsPerFormat();
    std::vector<uint32_t> seeds;
    if (const char* one = std::getenv("ORVENA_SEQUENCE_SEED")) {
      const uint32_t seed = uint32_t(std::strtoul(one, nullptr, 10));
      if (int(seed % 5) + 1 != mode) GTEST_SKIP() << "seed " << seed << " runs in format " << seed % 5 + 1;
      seeds.push_back(seed);
    } else {
      const char* first = std::getenv("ORVENA_SEQUENCE_FIRST");
      const int from = first ? std::max(0, std::atoi(first)) : 0;
      for (int i = from; i < from + (total + kLength - 1) / kLength; ++i)
        seeds.push_back(uint32_t(5 * (i + 1) + mode - 1));
    }
    RunEach(mode, seeds, kLength);
  }

  // Each of `seeds` as a sequence of `length` steps in angle format `mode`;
  // the first that fails is shrunk and told.
  void RunEach(int mode, const std::vector<uint32_t>& seeds, int kLength) {
    int ran = 0;
    undoneWhole_ = 0;
    for (uint32_t seed : seeds) {
      const std::vector<Step> steps = Generate(seed, kLength);
      auto failure = Run(mode, steps);
      ran += int(steps.size());
      if (!failure) continue;
      std::printf("after step %zu: %s\n", failure->step + 1, failure->what.c_str());
      const std::vector<Step> shortest = Shrink(mode, steps, *failure);
      std::ostringstream out;
      out << Utf8(kFormats[mode - 1]) << ", seed " << seed << ": " << failure->what << "\n  shortest sequence ("
          << shortest.size() << " steps):\n";
      for (size_t i = 0; i < shortest.size(); ++i)
        out << "    " << i + 1 << ". " << Utf8(Describe(shortest[i])) << "\n";
      if (failure->step >= shortest.size()) out << "    then every window undone, saved and opened again\n";
      ADD_FAILURE() << out.str();
      return;
    }
    std::printf("%s: %d steps in %zu sequences, %d undone whole\n", Utf8(kFormats[mode - 1]).c_str(), ran, seeds.size(),
                undoneWhole_);
  }

  bool closing = false;
  int window_ = model::Page;
  std::vector<std::string> asked;
  // The answer given to each of them: 0 yes, 1 no, 2 cancel.
  std::vector<int> answered;
  // During an undo or redo whose user does not answer yes to all: each
  // question's answer drawn from answerRng_.
  bool perQuestion_ = false;
  std::mt19937 answerRng_;
  std::string unexpected;

 protected:
  std::string file_, point_;
  // The work every sequence starts from: the sample when empty.
  std::string start_;
  double x_ = 0, y_ = 0;
  int answer_ = 0, mode_ = 1;
  int undoneWhole_ = 0;  // runs undone whole at their end
  bool choosing_ = false;
  // The replacement the dialog is filled with, and the undo steps the
  // model knows it made.
  Step replace_;
  std::optional<int> replaceSteps_;
  bool replaceExact_ = false;  // each of them changed the work
  model::Model model_;
  model::Clip clip_;
  // The work as a base command finds it, an open edit's text taken, where
  // the model knows it.
  std::optional<model::State> taken_;
  // What waits in each contour window for a point, the base holding it or
  // not, as typed there and not taken back; the undo steps of the window
  // with what waited before and after each, as far as they are known.
  using Waits = std::map<std::string, std::array<std::string, 2>>;
  struct Held {
    Waits texts;
    bool known = true;
    std::set<std::string> unknown;  // points whose waiting texts are not known
    std::vector<std::pair<Waits, Waits>> undo, redo;
    void Lose() {
      undo.clear();
      redo.clear();
    }
  };
  std::array<Held, model::kWindows> held_;

  // What waits after a step, seen in the rows of the points the base lacks;
  // a point the window's own step put into the base waits for nothing more.
  void SeeHeld(int w, const model::State& before, const model::State& after, bool own) {
    Waits& texts = held_[size_t(w)].texts;
    std::set<std::string> seen;
    for (size_t r = 0; r < after.points[size_t(w)].size(); ++r) {
      const std::string name = model::Plain(after.points[size_t(w)][r]);
      if (name.empty() || !seen.insert(name).second) continue;
      if (after.base.count(name)) {
        if (own && !before.base.count(name)) texts.erase(name);
        continue;
      }
      held_[size_t(w)].unknown.erase(name);
      auto at = after.waiting[size_t(w)].find(int(r));
      if (at != after.waiting[size_t(w)].end()) texts[name] = at->second;
      else texts.erase(name);
    }
  }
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

// Sequences that once went wrong, held to the model as the random ones are.
class KnownSequences : public Sequence {
 protected:
  static Step Base(Code code, const std::string& name, double x, double y) {
    Step s = At(code, model::Parcel, 0, 0, name);
    s.x = x;
    s.y = y;
    return s;
  }
  // A number typed on row `row` of a contour, then those of its coordinates
  // given, each committed with Enter.
  static std::vector<Step> Typed(int w, int row, const char* name, const char* x, const char* y) {
    std::vector<Step> steps = {At(kClick, w, row, 0), At(kRetype, w, 0, 0, name), At(kEnter, w)};
    for (auto [col, text] : {std::pair{4, x}, std::pair{5, y}})
      if (*text) steps.insert(steps.end(), {At(kClick, w, row, col), At(kRetype, w, 0, 0, text), At(kEnter, w)});
    return steps;
  }
  static Step Answered(Step s, int answer) {
    s.answer = answer;
    return s;
  }
  static std::vector<Step> Join(std::vector<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
  struct Case {
    const char* what;
    int mode;
    std::vector<Step> steps;
    bool undoneWhole = false;  // the run must end undone whole
  };
  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      const int whole = undoneWhole_;
      if (auto failure = Run(c.mode, c.steps)) {
        ADD_FAILURE() << Utf8(c.what) << ", after step " << failure->step + 1 << ": " << failure->what;
      } else if (c.undoneWhole) {
        EXPECT_EQ(undoneWhole_, whole + 1) << Utf8(c.what);
      }
    }
  }
  static constexpr int P = model::Page, C = model::Parcel, B = model::Building;
};

// A digit typed on a direction shown short, F2 on one, Ctrl+Q while a
// coordinate or a measurement is typed, an undone coordinate after its
// point left the base, a refused text open through a refill, a point deleted
// from the base while its Y is typed, an X typed for a point that the
// base's window then gave and a typed X moved (nothing waits for it when it
// is deleted) or a typed Y left as it was (the X still waits), coordinates
// refused or declined after the grid took them (no undo step), half
// centimetres rounded as the base rounds them, an arc's middle point that
// a cut left the only number of its contour, pasted back (it keeps its
// marker).
TEST_F(KnownSequences, OneWindow) {
  Step cut = At(kCutPasteBack, C, 432, 1);
  cut.c = 594;
  cut.d = 2;
  RunCases({
      {"a digit on a direction in radians", 1, {At(kClick, P, 3, 1), At(kType, P, 0, 0, "5"), At(kEnter, P)}},
      {"a digit on a direction in ггг.ммсс", 5, {At(kClick, P, 2, 1), At(kType, P, 0, 0, "7"), At(kEnter, P)}},
      {"F2 on a direction in grads", 2, {At(kClick, P, 2, 1), At(kF2, P), At(kEsc, P)}},
      {"Ctrl+Q while X is typed", 1,
       {At(kClick, C, 2, 4), At(kRetype, C, 0, 0, "6061.5"), At(kCtrlQ, C), At(kEnter, C)}},
      {"Ctrl+Q while a direction is typed", 3,
       {At(kClick, P, 0, 1), At(kRetype, P, 0, 0, "45"), At(kCtrlQ, P), At(kEnter, P)}},
      // The base rounds as floor((v + 0.005) * 100) in doubles: 24.205 is
      // 24.20, 2170.115 is 2170.12.
      {"half centimetres typed for a new point", 4, Typed(C, 2, "N1", "24.205", "2170.115")},
      {"an undone X after its point left the base", 1,
       Join({Typed(C, 0, "N1", "6060", ""),
             {Base(kAddPoint, "N1", 6070, 2170), At(kUndo, C), Base(kDeletePoint, "N1", 0, 0)}})},
      {"a refused X of an empty row open through a refill", 1,
       {At(kClick, C, 4, 4), At(kEnter, C), At(kType, C, 0, 0, "abc"), Base(kAddPoint, "К7-3", 6051, 2171)}},
      {"a base command while a coordinate of its point is typed", 1,
       {At(kClick, C, 2, 5), At(kRetype, C, 0, 0, "6060"), Base(kDeletePoint, "К7-3", 0, 0)}},
      {"an X waiting for a point the base's window gave, then a typed X moves it and it is deleted", 1,
       {At(kRetype, C, 0, 0, "N2"), At(kEnter, C), At(kClick, C, 0, 4), At(kRetype, C, 0, 0, "6070"), At(kEnter, C),
        At(kRetype, C, 0, 0, "2170"), Answered(Base(kAddPoint, "N2", 6070, 2170), 1), At(kClick, C, 0, 4),
        At(kRetype, C, 0, 0, "6060"), At(kEnter, C), Base(kDeletePoint, "N2", 0, 0)}},
      {"an X waiting for a point the base's window gave, then its Y typed as the base holds it", 3,
       {At(kClick, C, 3, 0), At(kRetype, C, 0, 0, "N2"), At(kEnter, C), At(kClick, C, 3, 4), At(kRetype, C, 0, 0, "6060"),
        Base(kAddPoint, "N2", 6060, 2170), At(kClick, C, 3, 5), At(kRetype, C, 0, 0, "2170"), At(kEnter, C),
        Base(kDeletePoint, "N2", 0, 0)}},
      {"an X refused in a row without a number, then undone", 4,
       {At(kClick, C, 4, 4), At(kEnter, C), At(kRetype, C, 0, 0, "6060"), At(kEnter, C), At(kUndo, C),
        At(kUndo, C)}},
      // The edit ends as Esc ends it: nothing of it reaches the base.
      {"an undo while a Y is typed, answered no", 3,
       {At(kClick, C, 3, 5), At(kRetype, C, 0, 0, "12342120.07"), Answered(At(kUndo, C), 1), At(kUndo, C)}},
      {"an undo while a Y is typed, answered cancel", 5,
       {At(kClick, C, 3, 5), At(kRetype, C, 0, 0, "12342120.07"), Answered(At(kUndo, C), 2), At(kRedo, C)}},
      {"a replacement declined, then undone", 1,
       {At(kClick, C, 3, 5), At(kRetype, C, 0, 0, "2177"), At(kEnter, C), At(kClick, C, 2, 4),
        At(kRetype, C, 0, 0, "6061"), Answered(At(kEnter, C), 1), At(kUndo, C)}},
      {"an arc's middle point cut and pasted back alone", 4,
       {At(kClick, C, 923, 0), At(kAltDel, C), At(kEnter, C), At(kClick, C, 716, 5), Answered(At(kAltDel, C), 2),
        At(kAltDel, C), At(kClick, C, 664, 0), At(kRetype, C, 0, 0, "К7-3"), At(kEnter, C),
        At(kPasteText, C, 219, 396, "@К7-5\tN2\r\n@К7-5\t@К7-5\r\n"), At(kRetype, C, 0, 0, "2170"), At(kEnter, B),
        At(kRetype, B, 0, 0, "6070"), Answered(At(kUndo, C), 1), At(kUndo, C), cut}},
  });
}

// A new point typed in the parcel and retyped in the building: with every
// step of both undone, the parcel's first, the work is as it was. A new
// point the building only names, typed whole in the parcel: the parcel's
// undo takes it out. A point of the user's moved in both, the parcel's
// undone first: it goes back where it was. An X typed in the parcel for a
// new point the building then typed whole, the parcel's row renamed, the
// building's undone first: the point leaves the base, and the parcel's
// undo gives back its row with the X it typed waiting again.
TEST_F(KnownSequences, TwoContours) {
  std::vector<Case> cases = {
      {"a new point typed in two contours", 1, Join({Typed(C, 1, "N1", "6060", "2170"), Typed(B, 0, "N1", "", "2180")}),
       true},
      {"a new point named in the building, typed whole in the parcel", 1,
       Join({{At(kRetype, B, 0, 0, "N2"), At(kEnter, B)}, Typed(C, 2, "N2", "12342120.07", "2175.25")}), true},
      {"a point of the user's moved in two contours", 1,
       Join({{At(kClick, C, 2, 4), At(kRetype, C, 0, 0, "6070.1"), At(kEnter, C), At(kClick, C, 2, 5),
              At(kRetype, C, 0, 0, "6060"), At(kEnter, C)},
             Typed(B, 0, "К7-3", "6052.5", "")}),
       true},
  };
  for (Case& c : cases) c.steps.front().c = C;  // the end's undo starts in the parcel
  Case renamed{"an X waiting in the parcel for a point the building then typed whole, the parcel's row renamed", 2,
               Join({Typed(C, 1, "N3", "2175.25", ""), Typed(B, 0, "N3", "7", "6055.5"),
                     {At(kClick, C, 1, 0), At(kRetype, C, 0, 0, "N2"), At(kEnter, C)}}),
               true};
  renamed.steps.front().c = B;  // the building's undo first: the point leaves the base
  cases.push_back(renamed);
  RunCases(cases);
}

// A point that the base's window or an import set after a contour typed
// it, then undos in either contour (each asks before it moves the point,
// and only of its own step's), or a row deleted elsewhere (which asks
// nothing). An X typed for a point the base lacked, undone and redone while
// the base's window holds the point, waits in its row again as typed once
// the point is deleted. An X waiting in a window that lost its steps, for a
// point the base's window then gave: with every step undone the row shows
// the base's coordinates, and nothing waits in it to be seen. An X typed
// for a point the base's window then gave, the window closed and opened and
// the point deleted: the X waits in its row again, and once the Y typed
// after it is undone, the row shows it.
TEST_F(KnownSequences, TheBaseKeepsWhatItsCommandsSet) {
  const std::vector<Step> n1 = Typed(C, 2, "N1", "6060", "2170");
  const std::vector<Step> moved = Join({Typed(C, 2, "N1", "6060", "2172"), Typed(B, 1, "N1", "", "2180")});
  RunCases({
      {"an undo in the parcel after the base's window gave the point back", 1,
       Join({n1,
             {Base(kAddPoint, "N1", 6070, 2170), At(kUndo, C), Base(kAddPoint, "N1", 6060, 2170), At(kUndo, C)}})},
      {"an unrelated undo in the building after an import gave the point back", 1,
       Join({{At(kClick, B, 2, 5), At(kRetype, B, 0, 0, "2175.25"), At(kEnter, B)},
             n1,
             {Base(kAddPoint, "N1", 6070, 2170), At(kUndo, C), Base(kImportNxy, "N1", 6060, 2170), At(kUndo, B)}})},
      {"a row deleted in the building after the base's window gave a new point back", 1,
       Join({moved, {At(kUndo, C), Base(kAddPoint, "N1", 6060, 2172), At(kClick, B, 3, 0), At(kAltDel, B)}})},
      {"a row deleted in the building after the base's window gave a moved point back", 1,
       Join({Typed(C, 2, "К7-3", "6060", "2172"), Typed(B, 1, "К7-3", "", "2180"),
             {At(kUndo, C), Base(kAddPoint, "К7-3", 6060, 2172), At(kClick, B, 3, 0), At(kAltDel, B)}})},
      {"an X typed again by redo after the base's window gave its point, then the point deleted", 2,
       {At(kRetype, C, 0, 0, "N2"), At(kEnter, C), At(kClick, C, 0, 4), At(kRetype, C, 0, 0, "6070"), At(kEnter, C),
        At(kRetype, C, 0, 0, "2170"), At(kEnter, C), At(kUndo, C), Base(kAddPoint, "N2", 6070, 2170), At(kUndo, C),
        At(kRedo, C), Base(kDeletePoint, "N2", 0, 0)}},
      {"an X waiting for a point the base's window gave, the window closed and opened, the point deleted, its Y typed",
       4,
       Join({Typed(C, 0, "N2", "6060", ""),
             {Base(kAddPoint, "N2", 6070, 2170), At(kReopen, C), Base(kDeletePoint, "N2", 0, 0), At(kClick, C, 0, 5),
              At(kRetype, C, 0, 0, "2180"), At(kEnter, C)}}),
       true},
      {"an X waiting in a window that lost its steps, then the base's window gave its point and the building moved it",
       5,
       Join({Typed(C, 2, "N2", "6070", ""),
             {At(kReopen, C), Base(kAddPoint, "N2", 6060, 2180)},
             Typed(B, 1, "N2", "", "2170")}),
       true},
  });
}

// What leaves a point as it was changes nothing of the undos after it. A
// point typed whole in the parcel, then Ctrl+F9 stopped in the preliminary
// stage by the station observing itself, then the parcel's undos: the
// point leaves the base. A point moved in the parcel, a coordinate of
// another pasted onto it in the building, both undone, the parcel's first
// (it asks). A point moved in the building, moved again in the parcel, the
// building's undo (it asks), then another typing in the parcel. A paste of
// both coordinates of a point undone, its one question cancelled, redone
// and undone again. A paste that moved a point and added a row below it,
// its undo answered no at the point's question: the row goes all the same,
// and the redo brings it back. A spoilt ФОД pair after a station page's
// names were pasted from another program (the traverse is out of its
// tolerances, uncomputed): the import's failure is the log's last line.
TEST_F(KnownSequences, WhatLeavesAPointAsItWasGivesNothing) {
  Step run = At(kRun, P);
  Step copy = At(kCopy, B, 3);
  copy.c = 4;
  Step copy2 = At(kCopy, B, 1, 1);
  copy2.c = 4;
  copy2.d = 1;
  RunCases({
      {"a failed Ctrl+F9 between a typing and its undos", 1,
       Join({Typed(C, 2, "N1", "6060", "2170"),
             {At(kClick, P, 0, 0), At(kRetype, P, 0, 0, "1"), At(kEnter, P), run, At(kUndo, C), At(kUndo, C),
              At(kUndo, C)}}),
       true},
      {"a paste undone by its own window", 1,
       Join({Typed(C, 2, "К7-3", "6060", ""), Typed(B, 0, "К7-3", "", ""),
             {copy, At(kPaste, B, 0, 4), At(kUndo, C), At(kUndo, B)}}),
       true},
      {"a typing in the parcel after the building's undo left a point", 1,
       Join({Typed(B, 0, "К7-3", "6060", ""), Typed(C, 2, "К7-3", "6070", ""), {At(kUndo, B)},
             Typed(C, 2, "К7-3", "", "2180")}),
       true},
      {"a paste of both coordinates of a point, its undo's question cancelled", 2,
       {At(kPasteText, C, 0, 4, "6055.5\t6055.5"), Answered(At(kUndo, C), 2), At(kRedo, C), At(kUndo, C)},
       true},
      {"a paste that added a row and moved a point, its undo answered no", 4,
       {copy2, At(kPaste, C, 4, 4), Answered(At(kUndo, C), 1), At(kRedo, C), At(kUndo, C)},
       true},
      {"a spoilt ФОД pair after a station page's names were pasted", 3,
       {At(kPasteText, P, 545, 36, "abc\r\n2\r\n"), At(kFodPair, B)},
       true},
  });
}

// "Заменить..." asked and unasked, of parts of cells (both coordinates of
// one point) and of whole cells, with a text the cells refuse (a control
// character in a number, a coordinate that is no number), pastes of two
// points' X and Y from another program answered yes and no, a point's X
// and Y pasted beside the Y typed for it before the base held it (the
// point enters with the typed Y, and the pasted one asks), and a redo
// asking of a point its undo left.
TEST_F(KnownSequences, ReplacementsAndPastesFromAnotherProgram) {
  auto replace = [](int w, const char* find, const char* with, bool ask, bool whole, int answer = 0) {
    Step s = At(kReplace, w, 0, 0, find);
    s.with = with;
    s.d = (ask ? 0 : 1) + (whole ? 0 : 2);
    s.answer = answer;
    return s;
  };
  RunCases({
      {"both coordinates of К7-1 replaced, asking, undone and redone", 1,
       {replace(C, "0.00", "5.25", true, false), At(kUndo, C), At(kUndo, C), At(kRedo, C), At(kRedo, C)},
       true},
      {"every coordinate ending so replaced, not asking", 3,
       {replace(C, "0.00", "5.25", false, false), At(kUndo, C), At(kRedo, C)}, true},
      {"a Y of two points replaced whole, asking", 2, {replace(C, "2120.00", "2125.25", true, true)}, true},
      {"a number replaced with a control character", 1,
       {replace(B, "ом", "о\x01м", true, false), replace(C, "К7-", "К\x01", false, false)}, true},
      {"a coordinate replaced by no number", 1, {replace(C, "2120.00", "abc", false, true)}, true},
      {"the replacement declined", 4, {replace(C, "0.00", "5.25", true, false, 1)}, true},
      {"two points' X and Y pasted, yes", 1, {At(kPasteText, C, 0, 4, "6021.00\t2121.00\r\n6051.00\t2121.00")},
       true},
      {"two points' X and Y pasted, no", 5,
       {Answered(At(kPasteText, C, 0, 4, "6021.00\t2121.00\r\n6051.00\t2121.00"), 1)}, true},
      {"a confirmed replacement after a number was given its own text", 4,
       {At(kRetype, C, 0, 0, "К7-3"), At(kEnter, C), [&] {
          Step s = replace(C, "0.00", "5.25", true, false);
          s.a = 2;
          return s;
        }()},
       true},
      {"a confirmed replacement after a base command took a retyped number", 1,
       {At(kRetype, C, 0, 0, "N1"), At(kEnter, C), At(kClick, C, 139, 0), At(kRetype, C, 0, 0, "N1"),
        Answered(Base(kAddPoint, "N1", 6070, 2180), 1), [&] {
          Step s = replace(C, "0.00", "5.25", true, false);
          s.a = 2;
          s.b = 4;
          return s;
        }()},
       true},
      {"a point's X and Y pasted after its Y was typed, cancelled", 3,
       {At(kClick, C, 864, 4), At(kEnter, C), At(kClick, C, 255, 0), At(kRetype, C, 0, 0, "N1"),
        Answered(At(kAltDel, C), 2), At(kRetype, C, 0, 0, "2170"), At(kUndo, C), At(kUndo, C), At(kClick, C, 146, 0),
        At(kAltDel, C), At(kClick, C, 202, 5), At(kRetype, C, 0, 0, "2180"), At(kEnter, B),
        Answered(At(kPasteText, C, 607, 574, "6070.1\t2175.25\r\n"), 2)},
       true},
      // The undo's one question draws Нет, the redo's Да.
      {"a point the undo left, asked of by the redo", 1,
       Join({Typed(C, 2, "К7-3", "6060", ""), Typed(B, 0, "К7-3", "6070", ""),
             {At(kEsc, C), Answered(At(kUndo, C), 1), Answered(At(kRedo, C), 1), At(kUndo, C)}}),
       true},
  });
}

// The sample as an earlier version saved it, with a station and a picket
// whose numbers hold a tab (oldnames.h): the names are the work's own, in
// every window, every run, every undo and the saved work. Seeds of its own,
// apart from the formats' rows.
TEST_F(Sequence, NamesWithATabReadFromAnEarlierWork) {
  ASSERT_TRUE(oldnames::MakeOld(Work()));
  client->RouteCommand(24333);
  start_ = Path("old.jrn");
  std::filesystem::copy_file(Path("sample.jrn"), start_);
  const char* length = std::getenv("ORVENA_SEQUENCE_LENGTH");
  const int kLength = length && std::atoi(length) > 0 ? std::atoi(length) : 100;
  std::vector<uint32_t> seeds;
  if (const char* one = std::getenv("ORVENA_SEQUENCE_SEED"))
    seeds.push_back(uint32_t(std::strtoul(one, nullptr, 10)));
  else
    for (int i = 0; i < std::max(1, StepsPerFormat() / 2 / kLength); ++i) seeds.push_back(uint32_t(9001 + 7 * i));
  RunEach(int(seeds.front() % 5) + 1, seeds, kLength);
}

TEST_F(Sequence, Radians) { RunSeeds(1); }
TEST_F(Sequence, Grads) { RunSeeds(2); }
TEST_F(Sequence, Degrees) { RunSeeds(3); }
TEST_F(Sequence, DegreesAndMinutes) { RunSeeds(4); }
TEST_F(Sequence, DegreesMinutesAndSeconds) { RunSeeds(5); }

}  // namespace
