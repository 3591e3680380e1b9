// The sample work as a version that let a tab into point numbers saved it: a
// row pasted into a one-line field kept the tab. Station 2 of the traverse
// and the picket Угол1, a corner of the building, under such names.
#pragma once
#include <algorithm>
#include <string>

#include "contour.h"
#include "datatable.h"
#include "hod.h"
#include "landobject.h"
#include "page.h"
#include "workkit.h"

namespace oldnames {

inline const char* const Station = "2\tA";
inline const char* const Picket = "Угол\t1";

// The name the sample's point `name` has in the earlier work.
inline std::string Renamed(const std::string& name) {
  return name == "2" ? Station : name == "Угол1" ? Picket : name;
}

// Every page, observation, traverse, contour and base record of `from`
// takes the name `to`, below every check, as the earlier version stored
// it; false when the base lacks the point.
inline bool Rename(TWork& work, const std::string& from, const std::string& to) {
  for (TPage* p : work.Book.Pages) {
    if (p->StationName == from) p->StationName = to;
    for (TJournalPagePoint& o : p->Points)
      if (from == o.Name) o.SetName(to.c_str());
  }
  for (THod* h : work.Book.Hods) std::replace(h->Points.begin(), h->Points.end(), from, to);
  for (TObject* o : work.Objects.Items) {
    for (TCatalog* c : o->Catalogs) std::replace(c->Points.begin(), c->Points.end(), from, to);
    for (THouse* h : o->Houses) std::replace(h->Points.begin(), h->Points.end(), from, to);
  }
  const int i = work.Base.FindPoint(from.c_str());
  if (i < 0) return false;
  const TDataPoint p = work.Base.Points[i];
  work.Base.DeletePoint(from.c_str());
  return work.Base.PutAsHeld(to.c_str(), p.X, p.Y, p.Kind) == 1;
}

// The open sample made the earlier work.
inline bool MakeOld(TWork& work) { return Rename(work, "2", Station) && Rename(work, "Угол1", Picket); }

}  // namespace oldnames
