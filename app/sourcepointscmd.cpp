#include "sourcepointscmd.h"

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
  {
    // The base's window follows once, before the dialog.
    TDataTable::TChanges changes(base);
    int i = 0;
    while (i < base.Count) {
      const TDataPoint& p = base.Points[i];
      if (p.Kind != pkSource) {
        ++i;
        continue;
      }
      kept.push_back({p, FormatSourceRow(p.Name, p.X, p.Y)});
      // Each row knows the point it came from (its position + 1).
      xfer.List.AddStringItem(kept.back().Row.c_str(), uint32(kept.size()));
      base.DeletePoint(kept.back().Point.Name);
    }
  }

  std::string file = Utf8ToCp1251(ResolveDataPath(Cp1251ToUtf8(basicFileName ? basicFileName : "").c_str()));
  {
    TBasicXYDialog dialog(file.c_str(), parent, IDD_BASICLIST);
    dialog.SetTransferBuffer(&xfer);
    dialog.Execute();
  }

  std::string lost;
  {
    TDataTable::TChanges changes(base);
    for (size_t r = 0; r < xfer.List.Strings.size(); ++r) {
      const std::string& row = xfer.List.Strings[r];
      uint32 from = r < xfer.List.ItemDatas.size() ? xfer.List.ItemDatas[r] : 0;
      int added = 0;
      std::string far;  // why the row's coordinates cannot be a point's
      if (from >= 1 && from <= kept.size() && kept[from - 1].Row == row) {
        const TDataPoint& p = kept[from - 1].Point;
        added = base.AddPoint(p.Name, p.X, p.Y, pkSource);
      } else {
        std::string name;
        double x = 0, y = 0;
        if (ParseSourceRow(row, name, x, y)) {
          far = CoordinatesProblem(name.c_str(), x, y);
          if (far.empty()) added = base.AddPoint(name.c_str(), x, y, pkSource);
        }
      }
      if (!added) lost += "\r\n" + (far.empty() ? row : far);
    }
  }
  if (!lost.empty())
    MessageBox(parent, ("Эти исходные пункты не удалось вернуть в базу точек:" + lost).c_str(), "Orvena",
               MB_OK | MB_ICONEXCLAMATION);
}
