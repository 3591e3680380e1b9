// The graph behind the printed scheme of the survey network: stations as
// nodes in plane coordinates (metres, X north, Y east), the lines between
// them as edges. Layout fits the nodes into a page rectangle with one scale
// for both axes, north up, and may first spread them by one relaxation step
// in which every edge pushes the nodes near it away.
#pragma once
#include <vector>

struct TThemesPointInfo {
  double X = 0;  // north; after Layout, page y
  double Y = 0;  // east; after Layout, page x
};

struct TThemesLineInfo {
  int First = 0;
  int Second = 0;
};

struct TThemesPush {
  double dX = 0, dY = 0;
};

// -1.0, 0.0 or 1.0.
double Sign(double v);

class TThemesInfo {
 public:
  // The first node at exactly (X, Y), else a new one.
  int AddPoint(double X, double Y);
  // The first edge joining a and b in either order, else a new one.
  int AddLine(int a, int b);
  // Maps the nodes into X0..X1 (page y) and Y0..Y1 (page x); with relax set,
  // spreads them first. 0 when no layout can be made (no nodes, all in one
  // place, a rectangle without width or height when relaxing, or no node
  // away from any edge).
  int Layout(int X0, int Y0, int X1, int Y1, int relax);
  // The push of edge j on node i with strength k.
  TThemesPush Repulsion(int i, int j, double k) const;
  // Mean and deviation of the non-zero node-to-edge distances; 0 when there
  // is none.
  int DistanceStats(double& m, double& s) const;

  std::vector<TThemesPointInfo> Points;
  std::vector<TThemesLineInfo> Lines;
};
