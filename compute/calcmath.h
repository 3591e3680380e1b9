// The arithmetic of the calculation dialogs. A function that refuses leaves
// its results untouched.
#pragma once

// The two solutions of an intersection from the distances d1 and d2 from
// points 1 and 2: solution 1 to the right of the line from point 2 towards
// point 1, solution 2 to its left. False when the circles do not meet, or
// when a value is not a finite number (coincident points, a zero distance).
bool IntersectDistances(double x1, double y1, double x2, double y2, double d1, double d2, double& sx1, double& sy1,
                        double& sx2, double& sy2);
// The distances of the angular intersection with the angles b1 and b2 at
// points 1 and 2 (law of sines); they may be infinite or undefined.
void AnglesToDistances(double x1, double y1, double x2, double y2, double b1, double b2, double& d1, double& d2);

// The intersection of two lines: 0 when found, else the message that refuses it.
const char* CrossLines(const double x[4], const double y[4], double& X, double& Y);

// The two parts of the disc of radius r cut by the chord between two points;
// false when there is no such disc.
bool SegmentByChord(double x1, double y1, double x2, double y2, double r, double& segment, double& rest);
// The segment of the chord from point 1 to point 3 of the circle through the
// three points, and the radius; false when the points give no circle.
bool SegmentByThreePoints(const double x[3], const double y[3], double& area, double& radius);
