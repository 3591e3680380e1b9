#include "sample_work.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "datatable.h"
#include "fieldbook.h"
#include "hod.h"
#include "landobjects.h"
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
  return std::round(NormUgolRad(DirUgol(s.x, s.y, t.x, t.y) - circle) / second) * second;
}

double Distance(const Place& s, const Place& t) { return std::round(Rasst(s.x, s.y, t.x, t.y) * 1000) / 1000; }

void Observe(TFieldBook& book, const char* station, const std::vector<const char*>& targets,
             const std::vector<bool>& withDistance) {
  const Place& s = Find(station);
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
  hod->Points = {"П1", "П2", "1", "2", "3", "4", "П3", "П1"};

  for (TPage* page : book.Pages) page->ComputePickets();
}

void BuildSampleObject(TLandObjects& objects) {
  TDataTable& base = *objects.Base();
  const std::vector<Place> marks = {{"К7-1", 6020.00, 2120.00}, {"К7-2", 6050.00, 2120.00},
                                    {"К7-3", 6050.00, 2170.00}, {"К7-4", 6020.00, 2170.00},
                                    {"К7-5", 6014.00, 2145.00}, {"Дом-3", 6034.12, 2154.51},
                                    {"Дом-4", 6027.57, 2133.81}};
  for (const Place& p : marks) base.AddPoint(p.name, p.x, p.y, pkUser);

  auto* user = new TUridicalSubject;
  std::snprintf(user->FullName, sizeof user->FullName, "%s", "Общество с ограниченной ответственностью \"Заря\"");
  std::snprintf(user->ShortName, sizeof user->ShortName, "%s", "ООО \"Заря\"");
  objects.UridicalSubjects()->Add(user);

  TObject* o = objects.NewObject(lkUridical, objects.UridicalSubjects()->Count() - 1, 0);
  std::snprintf(o->Address->House, sizeof o->Address->House, "%s", "5");
  std::snprintf(o->Address->Text, sizeof o->Address->Text, "%s", "ул. Мира, 5");

  auto* parcel = new TCatalog(o->Client, 0, o, 0);
  parcel->Points = {"К7-1", "К7-2", "К7-3", "К7-4", "@К7-5"};
  o->Catalogs.push_back(parcel);
  o->CatalogCount = 1;
  auto* house = new THouse(o->Client, 0, o, 0);
  house->Points = {"Угол1", "Угол2", "Дом-3", "Дом-4"};
  house->Floors = "2-этажный";
  o->Houses.push_back(house);
  o->HouseCount = 1;

  o->Compute();
  o->MZDescription->FillAuto();
  o->AreaDescription->FillStandard();
}
