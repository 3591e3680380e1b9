// The buildings and parcels of a land object handed to the exports.
#include "contourexport.h"

#include <sstream>

#include "contour.h"
#include "contouritems.h"

namespace {

// The corners: the empty rows below them (Enter on the last row leaves one)
// are no points, as in the area, the catalogue and the plan.
std::vector<std::string> Corners(const TCHBase& c) {
  return std::vector<std::string>(c.Points.begin(), c.Points.begin() + std::ptrdiff_t(c.CornerCount()));
}

void Copy(const TCHBase& c, TExportContour& out) {
  out.Points = Corners(c);
  out.Index = c.Index;
}

void Copy(const TCHBase& c, TFODContour& out) {
  out.Points = Corners(c);
  out.Index = c.Index;
  out.Area = c.Area;
}

}  // namespace

void ExportContoursOf(TContourOwner& owner, TExportObject& object) {
  object.Parcels.clear();
  object.Buildings.clear();
  for (int i = 0; i < owner.CatalogCount && size_t(i) < owner.Catalogs.size(); ++i) {
    TExportContour c;
    Copy(*owner.Catalogs[size_t(i)], c);
    std::ostringstream labels;
    owner.Catalogs[size_t(i)]->WriteDXFLabels(labels);
    c.DXFLabels = labels.str();
    object.Parcels.push_back(std::move(c));
  }
  for (int i = 0; i < owner.HouseCount && size_t(i) < owner.Houses.size(); ++i) {
    TExportContour c;
    Copy(*owner.Houses[size_t(i)], c);
    object.Buildings.push_back(std::move(c));
  }
}

void FODContoursOf(TContourOwner& owner, TFODObject& object) {
  object.Houses.clear();
  object.Parcels.clear();
  for (int i = 0; i < owner.HouseCount && size_t(i) < owner.Houses.size(); ++i) {
    THouse& h = *owner.Houses[size_t(i)];
    h.Compute();
    TFODHouse out;
    Copy(h, out);
    out.Floors = h.Floors;
    out.Material = h.Material;
    out.Purpose = h.Purpose;
    object.Houses.push_back(std::move(out));
  }
  for (int i = 0; i < owner.CatalogCount && size_t(i) < owner.Catalogs.size(); ++i) {
    TCatalog& p = *owner.Catalogs[size_t(i)];
    p.Compute();
    TFODParcel out;
    Copy(p, out);
    out.Regime = p.Regime;
    object.Parcels.push_back(std::move(out));
  }
}
