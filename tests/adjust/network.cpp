/*
 * Builds a synthetic survey network from one seeded random generator and checks an adjustment
 * against the known truth. The constructor fills `truth` and `base` first, then sets the
 * instrument errors and writes a page of simulated readings per station into `book`. The query
 * methods read back the log and the adjusted `base`, matching points to `truth` by name. `TestRun`
 * steers a run through its overrides, choosing the points and raising `book.Stop` at a planned
 * pump.
 */
#include "network.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "trigon.h"

// Seconds of arc to radians: 7.07 gives about 0.00003428.
double Seconds(double s) { return s * 3.14159265358979323846 / (180 * 3600); }

Network::Network(const NetworkShape& shape) {
  std::mt19937 rng(shape.seed);
  std::uniform_real_distribution<double> jitter(-40, 40), offset(-shape.offset, shape.offset), turn(0, 6.283);
  std::normal_distribution<double> normal(0, 1);
  const int total = shape.sources + shape.points;
  // The smallest square grid that holds all points: 15 points give side 4, so index 6 lands in row
  // 1, column 2.
  const int side = static_cast<int>(std::ceil(std::sqrt(double(total))));
  std::vector<std::pair<double, double>> places;
  for (int i = 0; i < total; ++i)
    places.push_back({5000 + 150 * (i / side) + jitter(rng), 3000 + 150 * (i % side) + jitter(rng)});
  // The source points spread over the area: first, last and evenly between.
  std::vector<int> sourceAt;
  // A single source is handled apart because the spacing divides by sources - 1. With 3 sources
  // among 15 points the indices are 0, 7 and 14.
  for (int s = 0; s < shape.sources; ++s)
    sourceAt.push_back(shape.sources == 1 ? 0 : s * (total - 1) / (shape.sources - 1));
  int nextSource = 1, nextPoint = 1;
  for (int i = 0; i < total; ++i) {
    const bool source = std::find(sourceAt.begin(), sourceAt.end(), i) != sourceAt.end();
    const std::string name = source ? "П" + std::to_string(nextSource++) : std::to_string(nextPoint++);
    truth.push_back({name, places[i].first, places[i].second, source});
    if (source)
      base.AddPoint(name.c_str(), places[i].first, places[i].second, pkSource);
    else
      base.AddPoint(name.c_str(), places[i].first + offset(rng), places[i].second + offset(rng), pkControl);
  }
  Errors(7.07, 0.01, 0.000005);
  for (const TruePoint& s : truth) {
    // Pointers into `truth` stay valid because it no longer grows here.
    std::vector<const TruePoint*> near;
    for (const TruePoint& t : truth)
      if (&t != &s) near.push_back(&t);
    const size_t count = std::min<size_t>(near.size(), size_t(shape.neighbours));
    std::partial_sort(near.begin(), near.begin() + ptrdiff_t(count), near.end(),
                      [&](const TruePoint* a, const TruePoint* b) {
                        return Rasst(s.x, s.y, a->x, a->y) < Rasst(s.x, s.y, b->x, b->y);
                      });
    near.resize(count);
    TPage* page = Page(s.name);
    // One random circle orientation per station, shared by its directions, so only the differences
    // between them carry information.
    const double circle = turn(rng);
    for (const TruePoint* t : near) {
      TJournalPagePoint p;
      p.SetName(t->name.c_str());
      if (shape.directions)
        p.Direction = NormUgolRad(DirUgol(s.x, s.y, t->x, t->y) - circle + shape.dirNoise * normal(rng));
      if (shape.distances) p.Distance = Rasst(s.x, s.y, t->x, t->y) + shape.distNoise * normal(rng);
      page->Points.push_back(p);
    }
  }
}

void Network::Errors(double seconds, double a, double b) {
  book.TeodolitError = Seconds(seconds);
  book.DalnomerErrorA = a;
  book.DalnomerErrorB = b;
}

TPage* Network::Page(const std::string& station) {
  for (TPage* page : book.Pages)
    if (page->StationName == station) return page;
  TPage* page = new TPage(nullptr, static_cast<int>(book.Pages.size()), &book, 0, station.c_str());
  book.Pages.push_back(page);
  return page;
}

// Goes through Page, so asking for an unknown station adds an empty page to the book before null
// is returned.
TJournalPagePoint* Network::Observation(const std::string& station, const std::string& target) {
  for (TJournalPagePoint& p : Page(station)->Points)
    if (target == p.Name) return &p;
  return nullptr;
}

// Throws a std::string, not a std::exception, for an unknown name.
const TruePoint& Network::True(const std::string& name) const {
  for (const TruePoint& p : truth)
    if (p.name == name) return p;
  throw std::string("no point ") + name;
}

std::vector<std::string> Network::Messages() const {
  std::vector<std::string> out;
  for (int i = 0; i < log.Count(); ++i) out.push_back(log.Text(i));
  return out;
}

int Network::CountLines(const std::string& text) const {
  int n = 0;
  for (int i = 0; i < log.Count(); ++i) n += log.Text(i) == text;
  return n;
}

int Network::CountLinesWith(const std::string& text) const {
  int n = 0;
  for (int i = 0; i < log.Count(); ++i) n += log.Text(i).find(text) != std::string::npos;
  return n;
}

double Network::WorstError() const {
  double worst = 0;
  for (const TruePoint& t : truth) {
    if (t.source) continue;
    const int i = base.FindPoint(t.name.c_str());
    // A point missing from the base yields a huge error, so a tolerance check cannot pass by
    // skipping it.
    if (i < 0) return 1e9;
    worst = std::max(worst, Rasst(t.x, t.y, base.Points[i].X, base.Points[i].Y));
  }
  return worst;
}

// Unless `realSelection` is set, takes every pkControl point in base order and counts the pkSource
// ones; `list` receives a newly allocated object.
int TestRun::FindPointsToAdjust(TFieldBook& b, TIntList*& list, int& sources) {
  if (realSelection) return TAdjustRun::FindPointsToAdjust(b, list, sources);
  std::vector<int> points;
  sources = 0;
  for (int i = 0; i < b.Base->Count; ++i) {
    if (b.Base->Points[i].Kind == pkSource) ++sources;
    if (b.Base->Points[i].Kind == pkControl) points.push_back(i);
  }
  list = new TIntList(static_cast<unsigned>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) (*list)[static_cast<unsigned>(i)] = points[i];
  return 1;
}

void TestRun::Pump() {
  // The countdown moves only while the latest text equals `stopIn`: with `stopAfter` 3, the third
  // such pump sets Stop. An empty `stopIn` plans no stop.
  if (!stopIn.empty() && !texts.empty() && texts.back() == stopIn && --stopAfter == 0) book.Stop = 1;
}
