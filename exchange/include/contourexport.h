// The buildings and parcels of a land object as the exports see them.
#pragma once
#include "exports.h"
#include "fod.h"

class TContourOwner;

// The object's parcels (with the DXF labels of their angles and sides) and
// buildings, in list order.
void ExportContoursOf(TContourOwner& owner, TExportObject& object);
// Its buildings and parcels for the topo-register file, each recomputed from
// the base of points first.
void FODContoursOf(TContourOwner& owner, TFODObject& object);
