/*
 * Runs the dialog that shows a chosen point's coordinates and lists the places that use it.
 * Choosing a point runs PointChanged, which clears the previous state and calls Fill to search the
 * parcels, traverses, buildings, base and field book pages. Fill records each hit through Add, and
 * LineChanged copies the selected hit into the Selected fields. OK or a double click reaches Open,
 * which closes the dialog and shows the window that the hit's Kind and indexes lead to.
 */
#include "pointinfo.h"

#include <cstdio>
#include <cstring>

#include "angle.h"
#include "contour.h"
#include "contouritems.h"
#include "datatable.h"
#include "fieldbook.h"
#include "hod.h"
#include "landobject.h"
#include "landobjects.h"
#include "page.h"
#include "resource.h"

void RegisterPointInfoDialog();

namespace {

// The line breaks are CR LF because the text ends up in an edit control. An unknown kind adds
// nothing to the card.
const char* KindText(int kind) {
  switch (kind) {
    case 0: return "Исходный пункт";
    case 1: return "Точка\r\nпланового обоснования";
    case 2: return "Координированная\r\nточка";
    case 3: return "Пользовательская\r\nточка";
  }
  return "";
}

// A format with a single %d is allowed: the spare argument is ignored. Text beyond 63 bytes is
// cut.
std::string Format(const char* format, int a, int b) {
  char line[64];
  std::snprintf(line, sizeof line, format, a, b);
  return line;
}

}  // namespace

// Each number is padded to ten characters with two decimals, so 12.5 becomes "12.50" with five
// spaces before it. The closing line break lets Fill append the kind on a line of its own.
std::string PointCard(double x, double y) {
  return FormatText("X = %10.2f\r\nY = %10.2f\r\n", x, y);
}

InfDlg::InfDlg(TWindow* parent, InfBuf* buffer, const TPointInfoWork& work)
    : TDialog(parent, 10049), work_(work) {
  RegisterPointInfoDialog();
  points_ = new TListBox(this, 6501);
  lines_ = new TListBox(this, 6502);
  text_ = new TEdit(this, 4101, 255);
  SetTransferBuffer(buffer);
  Notify(6501, LBN_SELCHANGE, [this] { PointChanged(); });
  Notify(6502, LBN_SELCHANGE, [this] { LineChanged(); });
  Notify(6502, LBN_DBLCLK, [this] { Open(); });
  Command(998, [this] { WinHelp(this, "ovhelp.hlp", HELP_CONTEXT, 5009); });
}

void InfDlg::SetupWindow() {
  TDialog::SetupWindow();
  points_->SetSelIndex(0);
  // Selecting a row from code sends no LBN_SELCHANGE, so the handler is called directly to fill
  // the dialog for the first point.
  PointChanged();
}

void InfDlg::PointChanged() {
  std::string name = points_->GetSelIndex() >= 0 ? points_->GetString(points_->GetSelIndex()) : std::string();
  // Clearing the whole array and copying one byte less than its size keeps PointName terminated.
  std::memset(PointName, 0, sizeof PointName);
  std::strncpy(PointName, name.c_str(), sizeof PointName - 1);
  lines_->ClearList();
  Entries.clear();
  Card.clear();
  Found = 0;
  Selected = SelectedFirst = SelectedSecond = -1;
  if (name.empty()) {
    text_->SetText("");
    return;
  }
  Fill();
}

// The row number is the index into Entries, so both must grow together and the list box must keep
// the order of insertion.
void InfDlg::Add(int kind, int first, int second, const std::string& line) {
  Entries.push_back({first, second, kind});
  lines_->AddString(line.c_str());
}

void InfDlg::Fill() {
  const std::string name = PointName;
  const auto same = [&name](const std::string& entry) { return entry == name; };
  const TDataTable* base = work_.Base;
  // A result of zero or more also proves that base is not null; the code below relies on this when
  // it dereferences base.
  const int at = base ? base->FindPoint(PointName) : -1;
  // A contour not yet computed holds no coordinates: the base's stand in.
  const auto vertex = [&](const TCHBase& contour, size_t k) {
    // Both coordinate arrays must reach vertex k. If neither the contour nor the base has the
    // point, the card keeps its earlier text.
    if (k < contour.X.size() && k < contour.Y.size()) Card = PointCard(contour.X[k], contour.Y[k]);
    else if (at >= 0) Card = PointCard(base->Points[at].X, base->Points[at].Y);
  };
  // Every parcel or every building through the point, once each, its first
  // vertex there giving the card.
  const auto contours = [&](int kind, const char* format, const auto& listOf) {
    if (!work_.Objects) return;
    const auto& objects = work_.Objects->Items;
    for (int o = 0; o < int(objects.size()); ++o) {
      const auto& list = listOf(*objects[size_t(o)]);
      for (int c = 0; c < int(list.size()); ++c) {
        const TCHBase& contour = *list[size_t(c)];
        for (size_t k = 0; k < contour.Points.size(); ++k) {
          if (!same(contour.Points[k])) continue;
          // Indexes are stored from zero but shown from one: object 0 with parcel 2 reads as
          // object 1, parcel 3.
          Add(kind, o, c, Format(format, o + 1, c + 1));
          vertex(contour, k);
          Found = 1;
          break;
        }
      }
    }
  };
  // The order of the searches decides the card: each later hit that has coordinates overwrites it,
  // so a building's vertex wins over a parcel's.
  contours(0, "Объект № %d - Участок № %d", [](const TObject& o) -> const auto& { return o.Catalogs; });
  if (work_.Book) {
    const auto& hods = work_.Book->Hods;
    for (int h = 0; h < int(hods.size()); ++h)
      for (const std::string& entry : hods[size_t(h)]->Points) {
        if (!same(entry)) continue;
        Add(1, h, -1, Format("Теодолитный ход - %d", h + 1, 0));
        if (at >= 0) Card = PointCard(base->Points[at].X, base->Points[at].Y);
        Found = 1;
      }
  }
  contours(2, "Объект № %d - Здание № %d", [](const TObject& o) -> const auto& { return o.Houses; });
  if (at >= 0) {
    const TDataPoint& p = base->Points[at];
    // A base point used by no contour or traverse still gets its coordinates. A user point also
    // gets a line of kind 3, for which Open has no window to show.
    if (!Found) {
      Card = PointCard(p.X, p.Y);
      if (p.Kind == pkUser) Add(3, at, -1, "Нет объекта");
    }
    Card += KindText(p.Kind);
  }
  if (work_.Book) {
    const auto& pages = work_.Book->Pages;
    for (int s = 0; s < int(pages.size()); ++s) {
      const auto& observations = pages[size_t(s)]->Points;
      for (int k = 0; k < int(observations.size()); ++k) {
        if (std::strncmp(observations[size_t(k)].Name, PointName, sizeof PointName) != 0) continue;
        // First is the page and Second the observation on it; Open needs only the page. Found is
        // not touched, since the card is already settled by now.
        Add(4, s, k, "Точка стояния - " + pages[size_t(s)]->StationName);
      }
    }
  }
  text_->SetText(Card.c_str());
  if (!Entries.empty()) lines_->SetSelIndex(0);
  LineChanged();
}

void InfDlg::LineChanged() {
  Selected = lines_->GetSelIndex();
  // No selection, or a row beyond Entries, resets all three fields to -1.
  if (Selected < 0 || Selected >= int(Entries.size())) {
    Selected = SelectedFirst = SelectedSecond = -1;
    return;
  }
  SelectedFirst = Entries[size_t(Selected)].First;
  SelectedSecond = Entries[size_t(Selected)].Second;
}

void InfDlg::CmOk() { Open(); }

void InfDlg::Open() {
  LineChanged();
  // The entry is copied before the lists are cleared and the dialog closes, so the switch below no
  // longer depends on the selection.
  const TEntry entry = Selected >= 0 ? Entries[size_t(Selected)] : TEntry{};
  // The caller takes nothing back: both lists go before the dialog closes.
  points_->ClearList();
  lines_->ClearList();
  CloseWindow(IDCANCEL);
  switch (entry.Kind) {
    case 0:
    case 2: {
      if (!work_.Objects || entry.First < 0 || entry.First >= int(work_.Objects->Items.size())) return;
      TObject* object = work_.Objects->Items[size_t(entry.First)];
      // The owning object is shown first, then its parcel for kind 0 or its building for kind 2.
      // The second index is checked separately, so a bad one still leaves the object shown.
      object->Show();
      if (entry.Kind == 0 && entry.Second >= 0 && entry.Second < int(object->Catalogs.size()))
        object->Catalogs[size_t(entry.Second)]->Show();
      if (entry.Kind == 2 && entry.Second >= 0 && entry.Second < int(object->Houses.size()))
        object->Houses[size_t(entry.Second)]->Show();
      return;
    }
    case 1:
      if (work_.Book && entry.First >= 0 && entry.First < int(work_.Book->Hods.size()))
        work_.Book->Hods[size_t(entry.First)]->Show();
      return;
    case 4:
      if (work_.Book && entry.First >= 0 && entry.First < int(work_.Book->Pages.size()))
        work_.Book->Pages[size_t(entry.First)]->Show();
      return;
  }
}

void RunPointInfo(TWindow& parent, InfBuf& buffer, const TPointInfoWork& work) {
  InfDlg dialog(&parent, &buffer, work);
  dialog.Execute();
}
