// A field book with its base of points and message log, built from
// observations typed in or derived from known true coordinates, and the Qt
// application the choice dialog needs.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "datatable.h"
#include "fieldbook.h"
#include "messages.h"
#include "page.h"
#include "predv.h"
#include "scripted.h"
#include "solver.h"

// An observation: target, direction and distance (NoValue when missing).
struct Obs {
  const char* name;
  double direction;
  double distance = NoValue;
};

// The program's preliminary stage behind the field book's commands.
struct StageHost : TFieldBookHost {
  int CalcPredvXY(TFieldBook& book) override { return ::CalcPredvXY(book); }
};

struct Net {
  TDataTable base;
  TMessageLog log;
  StageHost host;
  TFieldBook book{nullptr, &base, &log, &host};
  TPStringArray warned;

  void Point(const char* name, double x, double y, int kind = pkSource) { base.AddPoint(name, x, y, kind); }
  TPage* Page(const char* station, std::vector<Obs> obs);
  std::vector<std::string> Messages() const;
  // The point's coordinates, or NoValue when it is not in the base.
  double X(const char* name) const;
  double Y(const char* name) const;
  int Kind(const char* name) const;
  // The relations of a point as the network passes gather them, from the
  // stations that observed it (`stations` in page order) and its own page.
  void Relations(const char* point, TKnownRelations& relations);
  // The solver on one point, the two-solution methods allowed or not.
  int Solve(const char* point, int allowAmbiguous = 0);
};

// Exact observations from true coordinates: each station's readings are its
// direction angles less an orientation of its own.
struct Truth {
  std::map<std::string, std::pair<double, double>> xy;
  double Reading(const std::string& from, const std::string& to, double orientation) const;
  double Distance(const std::string& from, const std::string& to) const;
};

// Measurements of one target from a station of a synthetic network.
enum : int { D = 1, R = 2, DR = 3 };
struct Shot {
  std::string target;
  int what;
};
struct StationShots {
  std::string station;
  std::vector<Shot> shots;
};

// Builds the pages of `setups` from the truth; `sources` go into the base.
void BuildNetwork(Net& net, const Truth& truth, const std::vector<std::string>& sources,
                  const std::vector<StationShots>& setups);
