// A segment of the plane cut to a window of the plane (Cohen-Sutherland),
// for drawing on the plan only what its repainted rectangle shows. X is
// north, Y east.
#pragma once
#include <cmath>

struct TPlaneWindow {
  double Xmin, Xmax, Ymin, Ymax;

  int OutCode(double X, double Y) const {
    return (X < Xmin ? 8 : 0) | (X > Xmax ? 4 : 0) | (Y < Ymin ? 2 : 0) | (Y > Ymax ? 1 : 0);
  }

  // Moves the ends of (x1, y1)-(x2, y2) onto the window's edges; false when
  // nothing of the segment lies inside, as for an end that is no number or
  // infinite (it lies nowhere).
  bool Clip(double& x1, double& y1, double& x2, double& y2) const {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
    int c1 = OutCode(x1, y1), c2 = OutCode(x2, y2);
    // Each pass puts one end on an edge; four edges bound the passes.
    for (int pass = 0; (c1 || c2) && pass < 8; ++pass) {
      if (c1 & c2) return false;
      const int c = c1 ? c1 : c2;
      const double dx = x2 - x1, dy = y2 - y1;
      double& px = c1 ? x1 : x2;
      double& py = c1 ? y1 : y2;
      if (c & 8) {
        py += (Xmin - px) * dy / dx;
        px = Xmin;
      } else if (c & 4) {
        py += (Xmax - px) * dy / dx;
        px = Xmax;
      } else if (c & 2) {
        px += (Ymin - py) * dx / dy;
        py = Ymin;
      } else {
        px += (Ymax - py) * dx / dy;
        py = Ymax;
      }
      (c1 ? c1 : c2) = OutCode(px, py);
    }
    return !c1 && !c2;
  }
};
