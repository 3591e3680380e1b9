// The work of the printed-figures test: the sample work with a second land
// object whose contours, address and lands by kind are the hard cases of the
// printed figures and words, written to the named file through the program's
// own work file.
//   figures_work SAMPLE.jrn OUT.jrn
#include <cstdio>
#include <string>
#include <vector>

#include "config.h"
#include "datatable.h"
#include "headless.h"
#include "landobject.h"
#include "landobjects.h"
#include "ovclient.h"
#include "workfile.h"
#include "workinfo.h"
#include "workkit.h"

namespace {

struct Spot {
  const char* name;
  double x, y;
  int kind = pkUser;
};

void AddFigures(TWork& work) {
  // Coordinates held to the centimetre, as a survey gives them; the arc's
  // middle point of the flat arc 1 mm off its chord comes unrounded.
  const std::vector<Spot> spots = {
      // An L listed clockwise on the plan: its inner corner at L4, reached
      // going north and left going west, turns 270°.
      {"L1", 6100, 2240}, {"L2", 6060, 2240}, {"L3", 6060, 2220},
      {"L4", 6080, 2220}, {"L5", 6080, 2200}, {"L6", 6100, 2200},
      // 100 x 60 m, the side A1-A2 an arc 1 mm out of line.
      {"A1", 5900, 2250}, {"A5", 5899.999, 2300, pkSource}, {"A2", 5900, 2350},
      {"A3", 5960, 2350}, {"A4", 5960, 2250},
      // A shed of 5 x 2.5 m (12.5 m²) and a house of 18 x 11 m (198 m²).
      {"S1", 6062.10, 2201.30}, {"S2", 6067.10, 2201.30}, {"S3", 6067.10, 2203.80}, {"S4", 6062.10, 2203.80},
      {"H1", 6081.00, 2205.00}, {"H2", 6099.00, 2205.00}, {"H3", 6099.00, 2216.00}, {"H4", 6081.00, 2216.00},
      // A square of 40 m whose west side bows 9 m into it: its north-west
      // corner Р9-2 stands boxed in by the arc, the north side and a grid
      // cross.
      {"Р9-1", 5810, 2400}, {"Р9-5", 5830, 2409}, {"Р9-2", 5850, 2400}, {"Р9-3", 5850, 2440}, {"Р9-4", 5810, 2440}};
  for (const Spot& s : spots) work.Base.AddPoint(s.name, s.x, s.y, s.kind);

  TLandObjects& objects = work.Objects;
  TObject* o = objects.NewObject(lkUridical, 0, 0);
  auto parcel = [&](std::vector<std::string> points) {
    auto* c = new TCatalog(o->Client, int(o->Catalogs.size()), o, 0);
    c->Points = std::move(points);
    c->Regime = 1;
    o->Catalogs.push_back(c);
    o->CatalogCount = int(o->Catalogs.size());
  };
  auto house = [&](std::vector<std::string> points) {
    auto* h = new THouse(o->Client, int(o->Houses.size()), o, 0);
    h->Points = std::move(points);
    h->Floors = "1-этажный";
    h->Material = 1;
    h->Purpose = 1;
    o->Houses.push_back(h);
    o->HouseCount = int(o->Houses.size());
  };
  // With the empty row that Enter on its last row leaves: no corner.
  parcel({"L1", "L2", "L3", "L4", "L5", "L6", ""});
  parcel({"A1", "@A5", "A2", "A3", "A4"});
  parcel({"Р9-1", "@Р9-5", "Р9-2", "Р9-3", "Р9-4"});
  house({"S1", "S2", "S3", "S4"});
  house({"H1", "H2", "H3", "H4"});
  o->Compute();
  o->AreaDescription->FillStandard();
  // An address of 250 characters, as a real one with its district,
  // settlement, street and cadastral block easily is.
  const char* address =
      "Ленинградская область, Всеволожский муниципальный район, Заневское городское поселение, деревня "
      "Новосергиевка, улица Центральная, земельный участок в кадастровом квартале сорок семь, участок номер "
      "двенадцать, строение третье, корпус второй, литера Б.";
  std::snprintf(o->Address->House, sizeof o->Address->House, "%s", address);
  std::snprintf(o->Address->Text, sizeof o->Address->Text, "%s", address);
  // An inventory, and a boundary mark described but not numbered yet, so
  // that each of the object's reports names the address.
  o->DocumentList->Codes = {1, 4};
  o->MZDescription->Names = {""};
  o->MZDescription->Codes = {1};
  // Lands by kind whose rows show half square metres rounded up.
  o->AreaByType->Codes = {1, 1, 1, 1, 1};
  o->AreaByType->Areas = {200.5, 100.4999999, 0.5, 1000.5, 0.4999999};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "figures_work <sample.jrn> <out.jrn>\n");
    return 2;
  }
  const std::string out = argv[2];
  return RunOnWork("figures_work", argv[1], false, [&](TOvMDIClient& client) {
    TWork* work = WorkOf(client);
    auto* kit = dynamic_cast<TOvWorkKit*>(client.Kit());
    if (!work || !kit) return 1;
    AddFigures(*work);
    TWorkFileHost host;
    host.Owner = static_cast<TWindow*>(&client);
    host.Config = JurnalConfig;
    host.Info = &WorkInfo;
    TWorkParts parts = kit->OpenParts();
    return SaveWorkFile(out, parts, host) ? 0 : 1;
  });
}
