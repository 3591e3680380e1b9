#include "sourcepointscmd.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "basicdlg.h"
#include "codepage.h"
#include "config.h"
#include "datatable.h"
#include "sourcepoints.h"

void CmSourcePoints(TWindow* parent, TDataTable& base, const char* basicFileName) {
  struct TKept {
    TDataPoint Point;
    std::string Row;
  };
  std::vector<TKept> kept;
  TBasicXYDialogXfer xfer;
  // The work's source points stay in the base while the dialog runs: their
  // room is theirs until the list comes back, so that no new point can take
  // it.
  for (int i = 0; i < base.Count; ++i) {
    const TDataPoint& p = base.Points[i];
    if (p.Kind != pkSource) continue;
    kept.push_back({p, FormatSourceRow(p.Name, p.X, p.Y)});
    // Each row knows the point it came from (its position + 1).
    xfer.List.AddStringItem(kept.back().Row.c_str(), uint32(kept.size()));
  }

  std::string file = Utf8ToCp1251(ResolveDataPath(Cp1251ToUtf8(basicFileName ? basicFileName : "").c_str()));
  {
    TBasicXYDialog dialog(file.c_str(), parent, IDD_BASICLIST);
    dialog.SetTransferBuffer(&xfer);
    dialog.Execute();
  }

  // What the list asks of the base, decided before anything leaves it.
  struct TWanted {
    std::string Name;
    double X, Y;
    bool AsItWas;  // the row of a kept point, left alone
  };
  std::vector<TWanted> wanted;
  std::string lost, refused;
  for (size_t r = 0; r < xfer.List.Strings.size(); ++r) {
    const std::string& row = xfer.List.Strings[r];
    uint32 from = r < xfer.List.ItemDatas.size() ? xfer.List.ItemDatas[r] : 0;
    if (from >= 1 && from <= kept.size() && kept[from - 1].Row == row) {
      const TDataPoint& p = kept[from - 1].Point;
      wanted.push_back({p.Name, p.X, p.Y, true});
      continue;
    }
    std::string name, far;  // far: why the row's coordinates cannot be a point's
    double x = 0, y = 0;
    if (ParseSourceRow(row, name, x, y)) {
      // A changed row keeps the number of the point it came from: the
      // work's own, whatever an earlier version let into it.
      const bool own = std::any_of(kept.begin(), kept.end(), [&](const TKept& k) { return name == k.Point.Name; });
      far = PointProblem(name.c_str(), x, y, own ? name.c_str() : "");
      if (far.empty()) {
        wanted.push_back({name, x, y, false});
        continue;
      }
    }
    lost += "\r\n" + (far.empty() ? row : far);
  }
  // A new row over a point the user gave (typed or imported) would replace
  // its coordinates: the user is asked first, and on No the point stays.
  for (auto w = wanted.begin(); w != wanted.end();) {
    const int at = w->AsItWas ? -1 : base.FindPoint(w->Name.c_str());
    if (at >= 0 && base.Points[at].Kind == pkUser && !SameCoordinates(base.Points[at], w->X, w->Y) &&
        !base.ReplacementConfirmed(at, w->X, w->Y)) {
      w = wanted.erase(w);
      continue;
    }
    ++w;
  }
  std::vector<std::string> leaving;
  for (const TKept& k : kept)
    if (std::none_of(wanted.begin(), wanted.end(), [&](const TWanted& w) { return w.Name == k.Point.Name; }))
      leaving.push_back(k.Point.Name);
  // A number the base lacks needs a room of its own: the rooms free now and
  // those the leaving points give up. A row that finds none is the one
  // refused; every point the work had keeps its place.
  int rooms = base.Capacity - base.Count + int(leaving.size());
  for (auto w = wanted.begin(); w != wanted.end();) {
    if (base.FindPoint(w->Name.c_str()) >= 0 || rooms-- > 0) {
      ++w;
      continue;
    }
    refused += "\r\n" + FormatSourceRow(w->Name.c_str(), w->X, w->Y);
    w = wanted.erase(w);
  }

  {
    TDataTable::TChanges changes(base);
    for (const std::string& name : leaving) base.DeletePoint(name.c_str());
    for (const TWanted& w : wanted) {
      if (w.AsItWas) continue;
      if (!base.AddPoint(w.Name.c_str(), w.X, w.Y, pkSource)) lost += "\r\n" + FormatSourceRow(w.Name.c_str(), w.X, w.Y);
    }
  }
  if (!refused.empty())
    MessageBox(parent, ("Эти исходные пункты не добавлены в работу: " + base.NoRoomText() + "." + refused).c_str(),
               "Orvena", MB_OK | MB_ICONEXCLAMATION);
  if (!lost.empty())
    MessageBox(parent, ("Эти исходные пункты не удалось записать в базу точек:" + lost).c_str(), "Orvena",
               MB_OK | MB_ICONEXCLAMATION);
}
