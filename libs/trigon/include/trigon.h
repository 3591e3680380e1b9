// Plane geometry and small text checks shared by the program and the
// libraries. Coordinates are metres, X north and Y east; angles are radians,
// direction angles measured from north towards east (clockwise on the plan).
// Texts are NUL-terminated Windows-1251 bytes. No state, no allocation.
#pragma once

// Direction angle from point 1 to point 2, in [0, 2π); 0 for equal points.
double DirUgol(double X1, double Y1, double X2, double Y2);
// Distance between two points.
double Rasst(double X1, double Y1, double X2, double Y2);
// An angle in degrees brought into [0, 360).
double NormUgol(double x);
// An angle in radians brought into [0, 2π); 2π gives 0.
double NormUgolRad(double x);
// An angle in radians brought into [0, 2π]; 2π stays 2π.
double PositiveAngle(double x);
// An angle in radians brought into [−π, π]; π and −π stay as they are.
double AngleInMinusPIPI(double x);

// Removes every space (code 32) in place; tabs and other blanks stay.
void SpacesNoPasaran(char* s);
// Copies src with its zero into dst, writing each double quote twice. Returns
// the length of src plus one, plus two for every quote: 1 for an empty text,
// 6 for a"b (callers ignore it). dst holds 2·strlen(src)+1.
int strcpy_forFOD(char* dst, const char* src);

// Centre of the circle through three points: 1 and the centre in Xc, Yc, or
// 0 with Xc, Yc untouched when the points are collinear or two coincide.
int ArcCenter(double X1, double Y1, double X2, double Y2, double X3, double Y3,
              double& Xc, double& Yc);
// Radius of that circle, 0 when there is none.
double ArcRadius(double X1, double Y1, double X2, double Y2, double X3, double Y3);
// The area of the circular segment of radius r whose arc spans the central
// angle theta (0 to 2π), r²(θ − sin θ)/2, to rounding however flat the arc.
double SegmentArea(double theta, double r);
// The area between the chord from point 1 to point 3 and the arc from 1
// through 2 to 3 (more than a half disc when 2 lies beyond the centre); 0
// when the points are collinear or two coincide. Exact to rounding for an
// arc of any flatness: no radius or centre is formed from the points.
double ArcSegmentArea(double X1, double Y1, double X2, double Y2, double X3, double Y3);

// The turn angle at vertex 2 of a ring running 1, 2, 3: measured clockwise
// from the direction towards 3 to the direction towards 1, in [0, 2π). For a
// ring that runs clockwise on the plan it is the inner angle.
double TurnAngle(double X1, double Y1, double X2, double Y2, double X3, double Y3);

// A contour entry beginning with "@" is the middle point of an arc. Copies
// the point number without the marker into dst (room for strlen(src)+1) and
// returns 1 when the marker was there, else copies src whole and returns 0.
int GetPointNumber(const char* src, char* dst);
// 1 when the text begins with "@".
int IsArc(const char* s);
// 1 when every byte is a digit 0..9, a "-" allowed only first ("" and "-" pass).
int IsInt(const char* s);
// As IsInt, with one "." allowed anywhere ("", "-", "." and "-.5" pass).
int IsDouble(const char* s);
