// The sample work: three source points, a traverse of six stations from one
// source point to another with its directions and distances, and pickets
// observed from two of the stations. Point names are partly Cyrillic.
#pragma once

class TDataTable;
class TFieldBook;

// Fills an empty base of points and field book. The coordinates of the
// traverse's four new stations stand in the base as computed points, and the
// pickets are computed from the stations, as after a computation of the work.
void BuildSampleWork(TDataTable& base, TFieldBook& book);

class TLandObjects;
// One land object of a legal person with a parcel (an arc on its west side),
// a building, the boundary marks of the work's code and the statement of
// areas; its points join the base.
void BuildSampleObject(TLandObjects& objects);
