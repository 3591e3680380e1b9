/*
 * Adds one legal person's land object, with a parcel and a building, to a sample work that is
 * already built. The boundary marks join the base first, since the contours refer to their points
 * by name. The building also names Угол1 and Угол2, which come from the pickets of
 * BuildSampleWork, so that call goes before this one. The contours are in place before the object
 * computes itself.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "datatable.h"
#include "landobjects.h"
#include "sample_work.h"

namespace {

struct Place {
  const char* name;
  double x, y;
};

}  // namespace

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

  // The subject just added is the last one, so Count() - 1 is its index: 0 when the list was
  // empty.
  TObject* o = objects.NewObject(lkUridical, objects.UridicalSubjects()->Count() - 1, 0);
  // Codes of the classifiers in examples/classifiers.
  o->Address->Prefix = 40101000;  // Санкт-Петербург, Центральный р-н
  o->Address->Geonym = 101;       // ул. Мира
  std::snprintf(o->Address->House, sizeof o->Address->House, "%s", "5");
  std::snprintf(o->Address->Text, sizeof o->Address->Text, "%s", "ул. Мира, 5");

  auto* parcel = new TCatalog(o->Client, 0, o, 0);
  // The names go round the parcel; the @ marks К7-5 as the middle of an arc, 6 m off the chord
  // from К7-4 back to К7-1 (x 6014 against 6020).
  parcel->Points = {"К7-1", "К7-2", "К7-3", "К7-4", "@К7-5"};
  parcel->Regime = 1;  // собственность
  o->Catalogs.push_back(parcel);
  // Kept equal to the vector's size: the exports stop at the smaller of the two.
  o->CatalogCount = 1;
  auto* house = new THouse(o->Client, 0, o, 0);
  // In this order the corners close a rectangle of about 21.71 by 8.00 m.
  house->Points = {"Угол1", "Угол2", "Дом-3", "Дом-4"};
  house->Floors = "2-этажный";
  house->Material = 1;  // кирпич
  house->Purpose = 1;   // жилое
  o->Houses.push_back(house);
  o->HouseCount = 1;

  o->Compute();
  o->MZDescription->FillAuto();
  // Metal pins at the corners of the parcel, the arc's middle on a post.
  for (size_t i = 0; i < o->MZDescription->Names.size(); ++i)
    o->MZDescription->Codes[i] = o->MZDescription->Names[i] == "К7-5" ? 2 : 1;
  o->AreaDescription->FillStandard();
  // The case file's documents, and the whole parcel as land of one kind.
  o->DocumentList->Codes = {1, 4, 9, 11, 13, 15, 19, 21};
  o->AreaByType->Codes = {1};
  o->AreaByType->Areas = {o->AreaDescription->Areas.back()};
}
