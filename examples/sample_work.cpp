/*
 * Works backwards from fixed coordinates to the measurements that would give them. Each direction
 * and distance comes from two true positions and is then rounded, so the field book agrees with
 * the base to within that rounding. The source points and stations enter the base first, then the
 * pages and the traverse are made, and the pickets are computed from the pages at the end.
 */
#include "sample_work.h"

#include <cmath>
#include <string>
#include <vector>

#include "datatable.h"
#include "fieldbook.h"
#include "hod.h"
#include "page.h"
#include "trigon.h"

namespace {

struct Place {
  const char* name;
  double x, y;
};

// The true positions; the measurements are made from them.
const std::vector<Place> Sources = {{"П1", 6100.00, 2000.00}, {"П2", 6000.00, 2000.00}, {"П3", 6020.00, 2610.00}};
const std::vector<Place> Stations = {{"1", 6010.00, 2120.00}, {"2", 5980.00, 2250.00}, {"3", 6030.00, 2370.00},
                                     {"4", 6005.00, 2490.00}};
const std::vector<Place> Pickets = {{"Угол1", 6035.20, 2131.40}, {"Угол2", 6041.75, 2152.10},
                                    {"Столб", 6048.33, 2358.90}, {"Кол-5", 6012.60, 2392.45}};

const Place& Find(const std::string& name) {
  for (const std::vector<Place>* list : {&Sources, &Stations, &Pickets})
    for (const Place& p : *list)
      if (name == p.name) return p;
  return Sources[0];  // every name above is in one of the lists
}

// A reading to the nearest second and a distance to the millimetre, with the
// circle of each station turned by its own angle.
double Reading(const Place& s, const Place& t, double circle) {
  const double second = 3.14159265358979323846 / (180 * 3600);
  // The angle is counted in whole seconds, rounded and turned back into radians, so a reading is
  // at most half a second off.
  return std::round(NormUgolRad(DirUgol(s.x, s.y, t.x, t.y) - circle) / second) * second;
}

// From П2 to 1, differences of 10 and 120 m give 120.41595, kept as 120.416.
double Distance(const Place& s, const Place& t) { return std::round(Rasst(s.x, s.y, t.x, t.y) * 1000) / 1000; }

// The two vectors run in parallel, so withDistance needs an entry for each target; false leaves
// the point's Distance at its default.
void Observe(TFieldBook& book, const char* station, const std::vector<const char*>& targets,
             const std::vector<bool>& withDistance) {
  const Place& s = Find(station);
  // Taken before the page is added: the first page gets 0.37 rad, the second 0.74, so readings
  // compare directly only within one page.
  const double circle = 0.37 * static_cast<double>(book.Pages.size() + 1);
  TPage* page = new TPage(nullptr, static_cast<int>(book.Pages.size()), &book, 0, station);
  book.Pages.push_back(page);
  for (size_t i = 0; i < targets.size(); ++i) {
    const Place& t = Find(targets[i]);
    TJournalPagePoint p;
    p.SetName(t.name);
    p.Direction = Reading(s, t, circle);
    if (withDistance[i]) p.Distance = Distance(s, t);
    page->Points.push_back(p);
  }
}

}  // namespace

void BuildSampleWork(TDataTable& base, TFieldBook& book) {
  for (const Place& p : Sources) base.AddPoint(p.name, p.x, p.y, pkSource);
  // The pickets are not added here: their true positions serve only to make the readings.
  for (const Place& p : Stations) base.AddPoint(p.name, p.x, p.y, pkControl);

  // The traverse П1 (back-sight), П2, 1, 2, 3, 4, П3, П1 (fore-sight).
  Observe(book, "П2", {"П1", "1"}, {false, true});
  Observe(book, "1", {"П2", "2", "Угол1", "Угол2"}, {true, true, true, true});
  Observe(book, "2", {"1", "3"}, {true, true});
  Observe(book, "3", {"2", "4", "Столб", "Кол-5"}, {true, true, true, true});
  Observe(book, "4", {"3", "П3"}, {true, true});
  Observe(book, "П3", {"4", "П1"}, {true, false});

  THod* hod = new THod(nullptr, 0, &book, 0);
  book.Hods.push_back(hod);
  // П1 stands at both ends without a page of its own: it is only sighted, from П2 and from П3.
  hod->Points = {"П1", "П2", "1", "2", "3", "4", "П3", "П1"};

  for (TPage* page : book.Pages) page->ComputePickets();
}
