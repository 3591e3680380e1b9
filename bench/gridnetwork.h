// The grid networks of the benchmarks of F9 (described at the head of
// adjust_bench.cpp): the source points, the true places of the new points
// and the station pages with their observations, from a seed.
#pragma once
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "page.h"
#include "trigon.h"

struct TGridNetwork {
  struct TSource {
    std::string name;
    double x, y;
  };
  struct TStation {
    std::string name;
    std::vector<TJournalPagePoint> observations;
  };
  std::vector<TSource> sources;
  std::map<std::string, std::pair<double, double>> truth;
  std::vector<TStation> stations;
  double directionError = 0, distanceA = 0, distanceB = 0;  // radians, metres, per metre
};

inline TGridNetwork GridNetwork(int points, unsigned seed) {
  constexpr double kPi = 3.14159265358979323846;
  TGridNetwork net;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jitter(-100, 100), turn(0, 2 * kPi);
  std::normal_distribution<double> normal(0, 1);
  const double sigmaDirection = 1.6 * kPi / (180 * 3600), a = 0.003, b = 0.000002;
  const int side = static_cast<int>(std::ceil(std::sqrt(double(points + 3))));
  struct Place {
    std::string name;
    double x, y;
  };
  std::vector<Place> places;
  const int total = points + 3;
  // Sources at the first and last place of the first row and at the last
  // place of all; the fourth stands 400 m from the first.
  int next = 1, sources = 1;
  for (int i = 0; i < total; ++i) {
    const bool isSource = i == 0 || i == side - 1 || i == total - 1;
    places.push_back({isSource ? "П" + std::to_string(sources++) : std::to_string(next++),
                      5000 + 400.0 * (i / side) + jitter(rng), 3000 + 400.0 * (i % side) + jitter(rng)});
  }
  places.push_back({"П4", places[0].x + 400 * std::cos(0.3), places[0].y + 400 * std::sin(0.3)});
  auto isSource = [](const Place& p) { return p.name.rfind("П", 0) == 0; };
  for (const Place& p : places) {
    if (isSource(p)) net.sources.push_back({p.name, p.x, p.y});
    else net.truth[p.name] = {p.x, p.y};
  }
  // Neighbours within 600 m, by a bucket grid of 600 m cells.
  std::map<std::pair<int, int>, std::vector<int>> buckets;
  auto cell = [](double v) { return static_cast<int>(std::floor(v / 600.0)); };
  for (int i = 0; i < int(places.size()); ++i) buckets[{cell(places[i].x), cell(places[i].y)}].push_back(i);
  for (int i = 0; i < int(places.size()); ++i) {
    const Place& s = places[i];
    TGridNetwork::TStation* page = nullptr;
    const double circle = turn(rng);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        auto at = buckets.find({cell(s.x) + dx, cell(s.y) + dy});
        if (at == buckets.end()) continue;
        for (int j : at->second) {
          if (j == i) continue;
          const Place& t = places[j];
          const double d = Rasst(s.x, s.y, t.x, t.y);
          if (d > 600) continue;
          if (!page) page = &net.stations.emplace_back(TGridNetwork::TStation{s.name, {}});
          TJournalPagePoint p;
          p.SetName(t.name.c_str());
          p.Direction = NormUgolRad(DirUgol(s.x, s.y, t.x, t.y) - circle + sigmaDirection * normal(rng));
          // The distance once per pair, from the station met first; none
          // between two source points.
          if (i < j && !(isSource(s) && isSource(t))) p.Distance = d + (a + b * d) * normal(rng);
          page->observations.push_back(p);
        }
      }
  }
  net.directionError = sigmaDirection;
  net.distanceA = a;
  net.distanceB = b;
  return net;
}
