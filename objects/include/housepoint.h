// The vertex record of a contour: a point number and the values computed for
// it. It lives in memory only, so its doubles keep their natural alignment.
#pragma once

struct THousePoint {
  char Number[21] = {};  // 1 to 20 characters and a zero
  double X = 0;
  double Y = 0;
  double Angle = 0;      // radians
  double Length = 0;     // side length or distance, metres
  double Direction = 0;  // direction angle, radians
  // What the plan's own page gave: the corner's name, the length of its
  // side to the next corner. A callout gives first what the plan did not.
  bool NameOnPlan = false;
  bool LengthOnPlan = false;
};
