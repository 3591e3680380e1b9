// The land objects of the open work handed to the exports, and the objects
// of a topo-register file made land objects of the work.
#include <cstring>
#include <map>
#include <memory>

#include "classificator.h"
#include "contourexport.h"
#include "contouritems.h"
#include "exchangecmds.h"
#include "fixedfield.h"
#include "landobject.h"
#include "landobjects.h"
#include "workinfo.h"
#include "workkit.h"

namespace {

// Null when the client has no work or the work is not open. The three functions below then do
// nothing: the two that gather return an empty list, and the one that adds returns without
// touching the work.
TLandObjects* ObjectsOf(TOvMDIClient& client) {
  TWork* w = WorkOf(client);
  return w && client.IsWorkOpen() ? &w->Objects : nullptr;
}

}  // namespace

TExportObjects ExportObjectsOf(TOvMDIClient& client) {
  TExportObjects out;
  TLandObjects* objects = ObjectsOf(client);
  if (!objects) return out;
  for (TObject* o : objects->Items) {
    TExportObject e;
    ExportContoursOf(*o, e);
    if (o->MZDescription) e.Marks = o->MZDescription->Marks();
    out.push_back(std::move(e));
  }
  return out;
}

// Copies each land object, in list order, into a plain record. Parts the object lacks (address,
// inventory, lands, marks) leave the record's defaults, such as -1 for the prefix.
std::vector<TFODObject> FODObjectsOf(TOvMDIClient& client) {
  std::vector<TFODObject> out;
  TLandObjects* objects = ObjectsOf(client);
  if (!objects) return out;
  // Each classifier is read once for all the objects: one that cannot be
  // read is said once.
  std::map<std::string, std::unique_ptr<TClassificator>> classifiers;
  for (TObject* o : objects->Items) {
    TFODObject f;
    f.LandUserKind = o->LandUserKind;
    f.LandUserIndex = o->LandUserIndex;
    if (o->Address) {
      f.PostIndex = FieldText(o->Address->Index, sizeof o->Address->Index);
      f.Prefix = o->Address->Prefix;
      f.Geonym = o->Address->Geonym;
      f.House = FieldText(o->Address->House, sizeof o->Address->House);
    }
    if (o->DocumentList) {
      // A reference to the map's slot, not a copy: a path met for the first time gives an empty
      // slot, and the reader made below stays in it for later objects with the same path.
      std::unique_ptr<TClassificator>& read = classifiers[o->DocumentList->ClassifierPath()];
      if (!read) read = std::make_unique<TClassificator>(o->DocumentList->ClassifierPath().c_str());
      TClassificator& kinds = *read;
      char text[256];
      for (int row : o->DocumentList->FilledRows()) {
        const int key = o->DocumentList->Codes[size_t(row)];
        // A key without a text still adds an empty entry, so the list keeps one entry per filled
        // row.
        f.DocumentTexts.push_back(kinds.GetValue(key, text, sizeof text) == -1 ? std::string() : std::string(text));
      }
    }
    if (TAreaByType* lands = o->AreaByType)
      for (int row : lands->FilledRows()) f.Lands.emplace_back(lands->Codes[size_t(row)], lands->Areas[size_t(row)]);
    if (TMZDescription* mz = o->MZDescription) {
      for (int row : mz->FilledRows()) {
        f.Marks.push_back(mz->Names[size_t(row)]);
        // Pushed together with the name, so that a mark and its code share one index.
        f.MarkCodes.push_back(mz->Codes[size_t(row)]);
      }
      f.ActLandUserKind = mz->LandUserKind, f.ActLandUserIndex = mz->LandUserIndex;
      f.ActRepKind = mz->RepKind, f.ActRepIndex = mz->RepIndex;
    }
    for (int i = 0; i < o->AgreementProt.Count(); ++i) {
      const TAgreementProtItem& a = *o->AgreementProt[i];
      // The values are matched by position to the fields of TFODAgreement; four neighbouring ints
      // would swap without a compile error if either order changed.
      f.Agreement.push_back({FieldText(a.Boundary, sizeof a.Boundary), a.LandUserKind, a.LandUserIndex, a.RepKind,
                             a.RepIndex, a.Status});
    }
    FODContoursOf(*o, f);
    out.push_back(std::move(f));
  }
  return out;
}

void AddFODObject(TOvMDIClient& client, TFODObject& f) {
  TLandObjects* objects = ObjectsOf(client);
  if (!objects) return;
  TObject* o = objects->NewObject(f.LandUserKind, f.LandUserIndex, 0);
  // A negative index names nobody, so the kind goes to 0 with it: kind 2 with index -1 is stored
  // as 0 and -1.
  o->LandUserKind = f.LandUserIndex < 0 ? 0 : f.LandUserKind;
  o->LandUserIndex = f.LandUserIndex;
  if (o->Address) {
    CopyField(o->Address->Index, f.PostIndex.c_str());
    CopyField(o->Address->House, f.House.c_str());
    o->Address->Prefix = f.Prefix;
    o->Address->Geonym = f.Geonym;
    o->Address->Text[0] = 0;
  }
  if (TAreaByType* lands = o->AreaByType) {
    lands->ClearRows();
    for (const auto& [kind, area] : f.Lands) {
      // Inserting at the row count appends, so back() in the lines below is the new row.
      lands->InsertRow(lands->RowCount());
      lands->Codes.back() = kind;
      lands->Areas.back() = area;
    }
  }
  if (TMZDescription* mz = o->MZDescription) {
    mz->ClearRows();
    for (size_t i = 0; i < f.Marks.size(); ++i) {
      mz->InsertRow(mz->RowCount());
      mz->Names.back() = f.Marks[i];
      // The code list may be shorter than the marks: with three marks and two codes, the third
      // mark gets -1.
      mz->Codes.back() = i < f.MarkCodes.size() ? f.MarkCodes[i] : -1;
    }
    mz->LandUserKind = f.ActLandUserKind, mz->LandUserIndex = f.ActLandUserIndex;
    mz->RepKind = f.ActRepKind, mz->RepIndex = f.ActRepIndex;
  }
  for (const TFODHouse& h : f.Houses) {
    // The count before it is raised serves as the new house's place: with two houses it passes 2,
    // then becomes 3. The list and the count must grow together.
    auto* house = new THouse(&client, o->HouseCount, o, 0);
    house->Points = h.Points;
    house->Floors = h.Floors;
    house->Material = h.Material;
    house->Purpose = h.Purpose;
    o->Houses.push_back(house);
    ++o->HouseCount;
  }
  for (const TFODParcel& p : f.Parcels) {
    auto* parcel = new TCatalog(&client, o->CatalogCount, o, 0);
    // Points and regime are carried over; the record's Area and Index are not, the place coming
    // from CatalogCount.
    parcel->Points = p.Points;
    parcel->Regime = p.Regime;
    o->Catalogs.push_back(parcel);
    ++o->CatalogCount;
  }
}
