// The one-point solver: the methods in their order, each inside its guard.
//
// Arithmetic faults are found by testing, not by trapping: every divisor is
// compared with zero, the operands of square roots and arc cosines are
// checked against their domains, and the intermediate and final values are
// tested with std::isfinite. A fault throws TArithmeticFault, which the
// method's guard turns into the warning and the result 0, exactly as any
// other exception raised inside the method; the floating-point status is
// cleared there as well.
#include "solver.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "datatable.h"
#include "fieldqueries.h"
#include "messages.h"
#include "page.h"
#include "trigon.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

struct TArithmeticFault {};

double Finite(double v) {
  if (!std::isfinite(v)) throw TArithmeticFault{};
  return v;
}
double Div(double a, double b) {
  if (b == 0 || !std::isfinite(b)) throw TArithmeticFault{};
  return Finite(a / b);
}
double Sqrt(double v) {
  if (!(v >= 0) || !std::isfinite(v)) throw TArithmeticFault{};
  return std::sqrt(v);
}
double Acos(double v) {
  if (!(v >= -1 && v <= 1)) throw TArithmeticFault{};
  return std::acos(v);
}
double Tan(double a) { return Finite(std::tan(Finite(a))); }

// Runs a method's computation; a fault or any exception gives the warning
// and 0.
template <class F>
int Guarded(TFieldBook* book, TPStringArray* warned, const std::string& name, F&& compute) {
  try {
    return compute();
  } catch (...) {
    std::feclearexcept(FE_ALL_EXCEPT);
    DistortionWarning(book, warned, name);
    return 0;
  }
}

// The point from base index `i`.
struct TXY {
  double X, Y;
  std::string Name;
};
TXY Known(const TFieldBook* book, int i) {
  const TDataTable* base = book->Base;
  if (!base || i < 0 || i >= base->Count) throw TArithmeticFault{};
  const TDataPoint& p = base->Points[i];
  return {Finite(p.X), Finite(p.Y), p.Name};
}

// Stores the solved point as a control point. 1 only when the base then
// holds it, so that a point the base refuses (a full table) is not taken for
// solved and tried again for ever.
int Store(TFieldBook* book, const std::string& name, double x, double y) {
  Finite(x);
  Finite(y);
  TDataTable* base = book->Base;
  base->AddPoint(name.c_str(), x, y, pkControl);
  int i = base->FindPoint(name.c_str());
  return i >= 0 && base->Points[i].Kind == pkControl;
}

// Throws when a lookup that the relations promise finds nothing; the method
// then ends quietly (see Missing below).
struct TMissing {};

// The index of the station pages that a TStationIndex holds, and its book.
const TFieldBook* indexedBook = nullptr;
const std::unordered_map<std::string, int>* indexedStations = nullptr;

int Page(const TFieldBook* book, const std::string& station) {
  if (book == indexedBook) {
    const auto at = indexedStations->find(station);
    if (at == indexedStations->end()) throw TMissing{};
    return at->second;
  }
  int page = 0;
  if (!FindStation(&book->Pages, station.c_str(), &page)) throw TMissing{};
  return page;
}
double Direction(const TFieldBook* book, int page, const std::string& target) {
  double mean = 0;
  if (!MeanDirection(&book->Pages, page, target.c_str(), &mean)) throw TMissing{};
  return mean;
}

// The direction angle from station S toward the point. The station is
// oriented on every point of the base it read a direction to (the point
// itself left out): each gives the angle to it less its mean reading, and
// those angles are averaged. One orientation target would turn the whole
// station, and every point computed from it, by that target's own error;
// the mean over all the known points the station sees holds that down.
struct TOriented {
  TXY S;
  double A;      // direction angle toward the point
  double Turn;   // reading to the point minus the mean reading to the target
  TXY T;         // the first orientation target
  double AT;     // the direction angle the turn is counted from (to T when T is the only one)
  int Targets;   // how many targets the orientation is the mean of
};
TOriented Orient(const TFieldBook* book, const TXY& s, const std::string& point) {
  int page = Page(book, s.Name);
  int target = -1;
  double rT = 0;
  if (!GetOrientation(&book->Pages, book->Base, page, &target, &rT, nullptr) || target < 0) throw TMissing{};
  TXY t = Known(book, target);
  double rP = Direction(book, page, point);
  double turn = rP - rT;
  double aT = Finite(std::atan2(t.Y - s.Y, t.X - s.X));
  // The orientation angles from the other targets, each target once.
  std::vector<double> angles{aT - rT};
  std::vector<std::string> seen{t.Name};
  for (const TJournalPagePoint& p : book->Pages[page]->Points) {
    if (!IsSet(p.Direction) || point == p.Name) continue;
    if (std::find(seen.begin(), seen.end(), p.Name) != seen.end()) continue;
    const int i = book->Base->FindPoint(p.Name);
    if (i < 0) continue;
    seen.emplace_back(p.Name);
    const TXY other = Known(book, i);
    angles.push_back(Finite(std::atan2(other.Y - s.Y, other.X - s.X)) - Direction(book, page, other.Name));
  }
  if (angles.size() == 1) return {s, Finite(aT + turn), turn, t, aT, 1};
  const double orientation = MeanAngle(angles.data(), int(angles.size()));
  const double a = Finite(AngleInMinusPIPI(orientation + rP));
  return {s, a, turn, t, a - turn, int(angles.size())};
}

// A distance between the point and the known point of relation `r`: the one
// measured at the known point, else the one measured at the point.
double Distance(const TFieldBook* book, const TKRelation& r, const TXY& k, const std::string& point) {
  double mean = 0;
  if (r.Flags & TKRelation::KnownDistance) {
    if (!MeanDistance(&book->Pages, Page(book, k.Name), point.c_str(), &mean)) throw TMissing{};
  } else {
    if (!MeanDistance(&book->Pages, Page(book, point), k.Name.c_str(), &mean)) throw TMissing{};
  }
  return mean;
}

// The slots a method fills from the relations, in their order.
struct TSlots {
  TXY K[3];
  double D[3] = {};
  int distances = 0;
  TKRelation forward[2] = {};  // relations with a direction measured at the known point
  int forwards = 0;
  TKRelation back[2] = {};  // relations with a direction measured at the point
  int backs = 0;
};

// The known points with a distance to the point, in the order of the
// relations (the first `limit` of them).
struct TCircles {
  std::vector<TXY> K;
  std::vector<double> D;
};
TCircles Circles(const TFieldBook* book, const TKnownRelations* relations, const std::string& point,
                 int limit = 1 << 30) {
  TCircles c;
  for (int i = 0; i < relations->Count() && int(c.K.size()) < limit; ++i) {
    const TKRelation& r = *(*relations)[i];
    if (!(r.Flags & (TKRelation::KnownDistance | TKRelation::OwnDistance))) continue;
    c.K.push_back(Known(book, r.Index));
    c.D.push_back(Distance(book, r, c.K.back(), point));
  }
  return c;
}

// The two circles that cut the most squarely, the first such pair in their
// order: the absolute cosine of the angle at the point between the lines to
// the two known points (from the triangle's three sides) into *cosine, 2
// when no two circles meet.
std::pair<int, int> SquarestPair(const TCircles& c, double* cosine) {
  std::pair<int, int> pair{0, 1};
  *cosine = 2;
  for (int i = 0; i < int(c.K.size()); ++i)
    for (int j = i + 1; j < int(c.K.size()); ++j) {
      const double b2 = (c.K[i].X - c.K[j].X) * (c.K[i].X - c.K[j].X) + (c.K[i].Y - c.K[j].Y) * (c.K[i].Y - c.K[j].Y);
      const double value = std::fabs((c.D[i] * c.D[i] + c.D[j] * c.D[j] - b2) / (2 * c.D[i] * c.D[j]));
      if (std::isfinite(value) && value <= 1 && value < *cosine) {
        *cosine = value;
        pair = {i, j};
      }
    }
  return pair;
}

// Walks the relations until `nd` distances, `nf` forward and `nb` back
// directions are found. false when a slot stays empty. Two or three
// distances are the two whose circles cut the most squarely, then the first
// other one: two circles that cut at a narrow angle move the point far along
// their common tangent for a small error of a known point or a distance, and
// the points computed from it after it would carry that on and enlarge it
// again.
bool Collect(const TFieldBook* book, const TKnownRelations* relations, const std::string& point, int nd, int nf,
             int nb, TSlots& s) {
  const TCircles c = Circles(book, relations, point, nd >= 2 ? 1 << 30 : nd);
  for (int i = 0; i < relations->Count(); ++i) {
    const TKRelation& r = *(*relations)[i];
    if (s.forwards < nf && (r.Flags & TKRelation::KnownDirection)) s.forward[s.forwards++] = r;
    if (s.backs < nb && (r.Flags & TKRelation::OwnDirection)) s.back[s.backs++] = r;
  }
  if (int(c.K.size()) < nd) return false;
  std::vector<int> order;
  for (int i = 0; i < int(c.K.size()); ++i) order.push_back(i);
  double cosine = 2;
  if (nd >= 2) {
    const auto [first, second] = SquarestPair(c, &cosine);
    if (cosine <= 1) {
      order = {first, second};
      for (int i = 0; i < int(c.K.size()); ++i)
        if (i != first && i != second) order.push_back(i);
    }
  }
  for (int i = 0; i < nd; ++i) {
    s.K[i] = c.K[order[i]];
    s.D[i] = c.D[order[i]];
  }
  s.distances = nd;
  return s.forwards >= nf && s.backs >= nb;
}

// The two points at D1 from K1 and D2 from K2: C1 at α + γ, C2 at α − γ seen
// from K2, α the direction from K2 to K1.
void TwoCircles(const TXY& k1, double d1, const TXY& k2, double d2, double c[2][2]) {
  double dist = Sqrt(Finite((k1.X - k2.X) * (k1.X - k2.X) + (k1.Y - k2.Y) * (k1.Y - k2.Y)));
  double cosG = Div(Div(Finite((d2 * d2 + dist * dist - d1 * d1) * 0.5), dist), d2);
  double g = Acos(cosG);
  double a = std::atan2(k1.Y - k2.Y, k1.X - k2.X);
  c[0][0] = Finite(k2.X + d2 * std::cos(a + g));
  c[0][1] = Finite(k2.Y + d2 * std::sin(a + g));
  c[1][0] = Finite(k2.X + d2 * std::cos(a - g));
  c[1][1] = Finite(k2.Y + d2 * std::sin(a - g));
}

// Stores C1 when its misfit is the smaller, else C2 (equal misfits too).
int StoreBetter(TFieldBook* book, const std::string& name, const double c[2][2], double e1, double e2) {
  Finite(e1);
  Finite(e2);
  int i = e2 > e1 ? 0 : 1;
  return Store(book, name, c[i][0], c[i][1]);
}

// A method body: a lookup the relations promise that finds nothing ends it
// with 0 and without a word.
template <class F>
int Quiet(F&& body) {
  try {
    return body();
  } catch (const TMissing&) {
    return 0;
  }
}

}  // namespace

void DistortionWarning(TFieldBook* book, TPStringArray* warned, const std::string& name) {
  if (warned && warned->Contains(name.c_str())) return;
  if (warned) try {
      warned->Add(name);
    } catch (const std::bad_alloc&) {
    }
  char text[200];
  std::snprintf(text, sizeof text,
                "Предупреждение № %i : Сеть искажена.Возможно не удастся вычислить координаты точки %s",
                warned ? warned->Count() : 1, name.c_str());
  if (book && book->Messages) book->Messages->AddMessage(text, nullptr);
}

TStationIndex::TStationIndex(const TFieldBook& book)
    : previousBook_(indexedBook), previousStations_(indexedStations) {
  for (size_t i = 0; i < book.Pages.size(); ++i) stations_.emplace(book.Pages[i]->StationName, int(i));
  indexedBook = &book;
  indexedStations = &stations_;
}

TStationIndex::~TStationIndex() {
  indexedBook = previousBook_;
  indexedStations = previousStations_;
}

double DistanceCrossing(const TKnownRelations* relations, const std::string& name, const TFieldBook* book) {
  try {
    double cosine = 2;
    SquarestPair(Circles(book, relations, name), &cosine);
    return cosine;
  } catch (...) {
    std::feclearexcept(FE_ALL_EXCEPT);
    return 2;
  }
}

int FindPolarRelation(const TKnownRelations* relations, int* index) {
  for (int i = 0; i < relations->Count(); ++i) {
    const TKRelation& r = *(*relations)[i];
    if ((r.Flags & TKRelation::KnownDirection) && (r.Flags & (TKRelation::KnownDistance | TKRelation::OwnDistance))) {
      *index = r.Index;
      return 1;
    }
  }
  return 0;
}

int CalcPolarXY(TKnownRelations*, std::string name, int index, TFieldBook* book, TPStringArray* warned) {
  return Guarded(book, warned, name, [&] {
    return Quiet([&] {
      TXY k = Known(book, index);
      TOriented o = Orient(book, k, name);
      int station = Page(book, k.Name);
      double d = 0;
      if (!MeanDistance(&book->Pages, station, name.c_str(), &d)) {
        int own = Page(book, name);
        if (!MeanDistance(&book->Pages, own, k.Name.c_str(), &d)) return 0;
      }
      return Store(book, name, k.X + d * std::cos(o.A), k.Y + d * std::sin(o.A));
    });
  });
}

int IntersectByDirections(TKnownRelations* relations, std::string name, TFieldBook* book, TPStringArray* warned) {
  return Guarded(book, warned, name, [&] {
    return Quiet([&] {
      // The two rays that cross the most squarely, the first such pair in
      // the order of the relations.
      std::vector<TOriented> rays;
      for (int i = 0; i < relations->Count(); ++i)
        if ((*relations)[i]->Flags & TKRelation::KnownDirection)
          rays.push_back(Orient(book, Known(book, (*relations)[i]->Index), name));
      if (rays.size() < 2) return 0;
      int first = 0, second = 1;
      double best = -1;
      for (int i = 0; i < int(rays.size()); ++i)
        for (int j = i + 1; j < int(rays.size()); ++j) {
          const double sine = std::fabs(std::sin(rays[i].A - rays[j].A));
          if (sine > best) {
            best = sine;
            first = i;
            second = j;
          }
        }
      const TOriented &o1 = rays[first], &o2 = rays[second];
      double t1 = Tan(o1.A), t2 = Tan(o2.A);
      double x1 = o1.S.X, y1 = o1.S.Y, x2 = o2.S.X, y2 = o2.S.Y;
      double x = Div(Finite(x1 * t1 - x2 * t2 + y2 - y1), t1 - t2);
      double y = Div(Finite(t1 * (y2 - t2 * x2) - t2 * (y1 - t1 * x1)), t1 - t2);
      return Store(book, name, x, y);
    });
  });
}

int IntersectByDistancesAndDirection(TKnownRelations* relations, std::string name, TFieldBook* book,
                                     TPStringArray* warned) {
  return Guarded(book, warned, name, [&] {
    return Quiet([&] {
      TSlots s;
      if (!Collect(book, relations, name, 2, 1, 0, s)) return 0;
      TOriented o = Orient(book, Known(book, s.forward[0].Index), name);
      double c[2][2];
      TwoCircles(s.K[0], s.D[0], s.K[1], s.D[1], c);
      double e[2];
      for (int i = 0; i < 2; ++i)
        e[i] = std::fabs(AngleInMinusPIPI(std::atan2(c[i][1] - o.S.Y, c[i][0] - o.S.X) - o.A));
      return StoreBetter(book, name, c, e[0], e[1]);
    });
  });
}

int IntersectByDistancesAndAngle(TKnownRelations* relations, std::string name, TFieldBook* book,
                                 TPStringArray* warned) {
  return Guarded(book, warned, name, [&] {
    return Quiet([&] {
      TSlots s;
      if (!Collect(book, relations, name, 2, 0, 2, s)) return 0;
      TXY a = Known(book, s.back[0].Index), b = Known(book, s.back[1].Index);
      int own = Page(book, name);
      double beta = Direction(book, own, a.Name) - Direction(book, own, b.Name);
      double c[2][2];
      TwoCircles(s.K[0], s.D[0], s.K[1], s.D[1], c);
      double e[2];
      for (int i = 0; i < 2; ++i) {
        double bi = std::atan2(a.Y - c[i][1], a.X - c[i][0]) - std::atan2(b.Y - c[i][1], b.X - c[i][0]);
        e[i] = std::fabs(AngleInMinusPIPI(bi - beta));
      }
      return StoreBetter(book, name, c, e[0], e[1]);
    });
  });
}

int IntersectByThreeDistances(TKnownRelations* relations, std::string name, TFieldBook* book, TPStringArray* warned) {
  return Guarded(book, warned, name, [&] {
    return Quiet([&] {
      TSlots s;
      if (!Collect(book, relations, name, 3, 0, 0, s)) return 0;
      double c[2][2];
      TwoCircles(s.K[0], s.D[0], s.K[1], s.D[1], c);
      double e[2];
      for (int i = 0; i < 2; ++i)
        e[i] = std::fabs(std::sqrt((c[i][0] - s.K[2].X) * (c[i][0] - s.K[2].X) +
                                   (c[i][1] - s.K[2].Y) * (c[i][1] - s.K[2].Y)) -
                         s.D[2]);
      return StoreBetter(book, name, c, e[0], e[1]);
    });
  });
}

int CalcCombinedXY(TKnownRelations* relations, std::string name, TFieldBook* book, TPStringArray* warned) {
  return Guarded(book, warned, name, [&] {
    return Quiet([&] {
      const int both = TKRelation::KnownDirection | TKRelation::OwnDirection;
      int first = -1, second = -1;
      for (int i = 0; i < relations->Count() && first < 0; ++i)
        if (((*relations)[i]->Flags & both) == both) first = i;
      if (first < 0) return 0;
      for (int i = 0; i < relations->Count() && second < 0; ++i)
        if (i != first && ((*relations)[i]->Flags & TKRelation::OwnDirection)) second = i;
      if (second < 0) return 0;
      int own = Page(book, name);
      TXY k1 = Known(book, (*relations)[first]->Index), k2 = Known(book, (*relations)[second]->Index);
      TOriented o = Orient(book, k1, name);
      double e1 = Direction(book, own, k1.Name), e2 = Direction(book, own, k2.Name);
      double beta = e2 - e1;
      double aT = o.AT;
      double t1 = Tan(o.Turn + aT);
      double t2 = Tan(Pi + o.Turn + beta + aT);
      double x = Div(Finite(t1 * k1.X - t2 * k2.X + k2.Y - k1.Y), t1 - t2);
      double y = Div(Finite(t1 * k2.Y - t2 * k1.Y + t1 * t2 * (k1.X - k2.X)), t1 - t2);
      return Store(book, name, x, y);
    });
  });
}

namespace {

// One ordering of the resection: 1 with the station in x, y when accepted.
// A fault outside the four guarded formulas throws to the method's guard.
bool ResectOrdering(const TXY* k, const double* r, int ia, int ib, int ic, double& x, double& y) {
  const TXY &a = k[ia], &b = k[ib], &c = k[ic];
  double db = r[ib] - r[ia], dc = r[ic] - r[ia];
  double s1 = std::sin(dc) * std::cos(db), s2 = std::sin(db) * std::cos(dc), s3 = std::sin(db) * std::sin(dc);
  double B = Finite((b.Y - a.Y) * s1 + (a.Y - c.Y) * s2 + (c.X - b.X) * s3);
  double D = Finite((b.X - a.X) * s1 + (a.X - c.X) * s2 - (c.Y - b.Y) * s3);
  double alpha = PositiveAngle(db), beta = PositiveAngle(dc);
  double theta = PositiveAngle(std::atan2(B, D));
  double phi = PositiveAngle(theta + beta);
  double sb = std::sin(beta);
  auto guarded = [](auto formula, double& out) {
    try {
      out = formula();
      return true;
    } catch (...) {
      std::feclearexcept(FE_ALL_EXCEPT);
      return false;
    }
  };
  if (!guarded(
          [&] {
            return Finite(a.X - std::cos(theta) *
                                    Div(std::sin(phi) * (a.X - c.X) - std::cos(phi) * (a.Y - c.Y), sb));
          },
          x) &&
      !guarded(
          [&] {
            return Finite(c.X - std::cos(phi) *
                                    Div(std::sin(theta) * (a.X - c.X) - std::cos(theta) * (a.Y - c.Y), sb));
          },
          x))
    return false;
  if (!guarded([&] { return Finite(a.Y + Tan(theta) * (x - a.X)); }, y) &&
      !guarded([&] { return Finite(c.Y + Tan(phi) * (x - c.X)); }, y))
    return false;
  double Aa = std::atan2(a.Y - y, a.X - x), Ab = std::atan2(b.Y - y, b.X - x), Ac = std::atan2(c.Y - y, c.X - x);
  if (std::fabs(AngleInMinusPIPI(Aa + alpha) - AngleInMinusPIPI(Ab)) > Pi / 2) return false;
  if (std::fabs(AngleInMinusPIPI(Aa + beta) - AngleInMinusPIPI(Ac)) > Pi / 2) return false;
  return true;
}

}  // namespace

int CalcResectionXY(TKnownRelations* relations, std::string name, TFieldBook* book, TPStringArray* warned) {
  return Guarded(book, warned, name, [&] {
    return Quiet([&] {
      TXY k[3];
      double r[3];
      int n = 0;
      int own = -1;
      for (int i = 0; i < relations->Count() && n < 3; ++i) {
        const TKRelation& rel = *(*relations)[i];
        if (!(rel.Flags & TKRelation::OwnDirection)) continue;
        if (own < 0) own = Page(book, name);
        k[n] = Known(book, rel.Index);
        r[n] = Direction(book, own, k[n].Name);
        ++n;
      }
      if (n < 3) return 0;
      static const int orders[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
      for (const auto& o : orders) {
        double x = 0, y = 0;
        if (ResectOrdering(k, r, o[0], o[1], o[2], x, y)) return Store(book, name, x, y);
      }
      throw TArithmeticFault{};  // no ordering passed: warned about
    });
  });
}

int IntersectByDistancesAsk(TKnownRelations* relations, std::string name, TFieldBook* book, TPStringArray* warned) {
  return Guarded(book, warned, name, [&] {
    return Quiet([&] {
      TSlots s;
      if (!Collect(book, relations, name, 2, 0, 0, s)) return 0;
      double c[2][2];
      TwoCircles(s.K[0], s.D[0], s.K[1], s.D[1], c);
      int i = ChooseSolution(book, name, s.K[1].Name, s.K[0].Name, c[0][0], c[0][1], c[1][0], c[1][1]);
      return Store(book, name, c[i][0], c[i][1]);
    });
  });
}

int IntersectByDistanceAndDirectionAsk(TKnownRelations* relations, std::string name, TFieldBook* book,
                                       TPStringArray* warned) {
  return Guarded(book, warned, name, [&] {
    return Quiet([&] {
      TSlots s;
      if (!Collect(book, relations, name, 1, 1, 0, s)) return 0;
      TOriented o = Orient(book, Known(book, s.forward[0].Index), name);
      const TXY& k = s.K[0];
      double d = s.D[0];
      double slope = Tan(o.A);
      if (o.Targets == 1) {
        double t = Tan(o.Turn);
        double dx = o.S.X - o.T.X, dy = o.S.Y - o.T.Y;
        slope = Div(Finite(dx * t + dy), Finite(dx - t * dy));
      }
      double icpt = Finite(o.S.Y - slope * o.S.X);
      double f = Finite(k.Y - slope * k.X - icpt);
      double q = Finite(slope * slope + 1);
      double g = Sqrt(Finite(q * d * d - f * f));
      double c[2][2];
      c[0][0] = Div(Finite(slope * k.Y + k.X - slope * icpt + g), q);
      c[1][0] = Div(Finite(slope * k.Y + k.X - slope * icpt - g), q);
      for (auto& p : c) p[1] = Finite(icpt + slope * p[0]);
      // A line all but due east or west loses the east coordinate in the
      // slope: both points must lie on the circle and on the line through
      // the station, or the construction has failed.
      double scale = std::fabs(d) + std::hypot(k.X - o.S.X, k.Y - o.S.Y) + 1;
      for (auto& p : c) {
        double onCircle = std::fabs(std::hypot(p[0] - k.X, p[1] - k.Y) - d);
        double offLine = std::fabs(std::sin(o.A) * (p[0] - o.S.X) - std::cos(o.A) * (p[1] - o.S.Y));
        if (!(onCircle <= 1e-6 * scale) || !(offLine <= 1e-6 * scale)) throw TArithmeticFault{};
      }
      int i = ChooseSolution(book, name, o.S.Name, k.Name, c[0][0], c[0][1], c[1][0], c[1][1]);
      return Store(book, name, c[i][0], c[i][1]);
    });
  });
}
