/*
 * Puts together small field books for the solver tests and runs the solver on one point of them.
 * Page adds observations to the book, Solve has Relations collect those that concern the point,
 * and X, Y, Kind and Messages read back the outcome. BuildNetwork derives the observations from
 * true coordinates through Truth instead.
 */
#include "fixture.h"

#include <cmath>

#include "qtfixture.h"
#include "trigon.h"

TPage* Net::Page(const char* station, std::vector<Obs> obs) {
  // The number passed is the book's size before the push, so it equals the page's index.
  TPage* page = new TPage(nullptr, static_cast<int>(book.Pages.size()), &book, 0, station);
  book.Pages.push_back(page);
  for (const Obs& o : obs) {
    TJournalPagePoint p;
    p.SetName(o.name);
    p.Direction = o.direction;
    p.Distance = o.distance;
    page->Points.push_back(p);
  }
  return page;
}

std::vector<std::string> Net::Messages() const {
  std::vector<std::string> out;
  for (int i = 0; i < log.Count(); ++i) out.push_back(log.Text(i));
  return out;
}

double Net::X(const char* name) const {
  int i = base.FindPoint(name);
  return i < 0 ? NoValue : base.Points[i].X;
}
double Net::Y(const char* name) const {
  int i = base.FindPoint(name);
  return i < 0 ? NoValue : base.Points[i].Y;
}
int Net::Kind(const char* name) const {
  int i = base.FindPoint(name);
  return i < 0 ? -1 : base.Points[i].Kind;
}

// A relation's mask is 2 for a direction plus 1 for a distance, so a target with both gives 3.
// ASSERT_EQ needs a void function, hence the output parameter.
void Net::Relations(const char* point, TKnownRelations& relations) {
  TPointInfo info(point, 0);
  for (const TPage* page : book.Pages)
    for (const TJournalPagePoint& p : page->Points)
      if (std::string(p.Name) == point)
        info.Add(new TRelation(page->StationName, (IsSet(p.Direction) ? 2 : 0) | (IsSet(p.Distance) ? 1 : 0)));
  ASSERT_EQ(FillKnownRelations(book, info, relations), 1);
}

// The solver clears the flag on success, which here touches only the local copy. warned lives as
// long as the Net, so a point that fails twice is logged once.
int Net::Solve(const char* point, int allowAmbiguous) {
  TKnownRelations relations;
  Relations(point, relations);
  return CalcPointPredvXY(&relations, point, &book, &warned, &allowAmbiguous);
}

double Truth::Reading(const std::string& from, const std::string& to, double orientation) const {
  auto [x1, y1] = xy.at(from);
  auto [x2, y2] = xy.at(to);
  return NormUgolRad(DirUgol(x1, y1, x2, y2) - orientation);
}

double Truth::Distance(const std::string& from, const std::string& to) const {
  auto [x1, y1] = xy.at(from);
  auto [x2, y2] = xy.at(to);
  return Rasst(x1, y1, x2, y2);
}

void BuildNetwork(Net& net, const Truth& truth, const std::vector<std::string>& sources,
                  const std::vector<StationShots>& setups) {
  for (const std::string& s : sources) net.Point(s.c_str(), truth.xy.at(s).first, truth.xy.at(s).second);
  // Raised before use, so the stations get 1.0, 1.7, 2.4 and so on.
  double orientation = 0.3;
  for (const StationShots& setup : setups) {
    orientation += 0.7;  // every station has its own circle position
    std::vector<Obs> obs;
    for (const Shot& s : setup.shots)
      obs.push_back({s.target.c_str(), (s.what & R) ? truth.Reading(setup.station, s.target, orientation) : NoValue,
                     (s.what & D) ? truth.Distance(setup.station, s.target) : NoValue});
    net.Page(setup.station.c_str(), obs);
  }
}
