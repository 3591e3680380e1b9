// Lookups of the station pages for the computations. A page is addressed by
// its position in the pages; a measurement counts when it is not NoValue;
// names are compared byte for byte.
//
// Directions are averaged as angles, across 0/2π: the mean of the deviations
// from the first reading (each brought into [−π, π]) is added to the first
// reading, and the result brought into [0, 2π). Readings of 6.2831 and 0.0001
// thus average to just over a full turn, not to about π.
#pragma once
#include "fieldbook.h"

class TIntList;

// 1 with the position of the first page of this station in *index; 0 with
// *index untouched.
int FindStation(const TPages* pages, const char* name, int* index);
// Mean of the measured distances of page `page` to `target`: their number,
// *mean 0 when there is none.
int MeanDistance(const TPages* pages, int page, const char* target, double* mean);
// The same for the directions.
int MeanDirection(const TPages* pages, int page, const char* target, double* mean);
// The orientation of a station: the first observation with a direction
// whose target is in the base is the reference (its base index in
// *baseIndex, its name in `name` when given, 21 bytes); its direction and
// those of every later observation of the same target are averaged into
// *orientation. The number averaged; 0 (and *orientation 0) when there is no
// reference. *baseIndex gets −1 from a direction whose target is missing and
// is not written on a page without directions.
int GetOrientation(const TPages* pages, const TDataTable* base, int page, int* baseIndex, double* orientation,
                   char* name);
// The sizes of the adjustment: distances and directions between points that
// take part (source points, and control points whose base index is in
// `adjusted`), with a station's single direction taken back; the stations
// with two directions or more in a new array (*stations, the caller's, only
// written when there is one). 1, or 0 after "Ошибка : Не хватает памяти" in
// the message log.
int CountMeasurements(const TPages* pages, const TIntList* adjusted, unsigned* distances, unsigned* directions,
                      unsigned* stationCount, int** stations, const TDataTable* base, TMessageLog* messages);

// 1 when the point is in the base as a source point, or as a control point
// whose base index is in `adjusted`.
int TakesPart(const TDataTable* base, const TIntList* adjusted, const char* name);
// The mean of angles across 0/2π as described above; 0 for n = 0.
double MeanAngle(const double* values, int n);
