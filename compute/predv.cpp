// The preliminary stage of the network computation: the scan, the links
// between points, the passes of the solver and the points to adjust.
#include "predv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "datatable.h"
#include "fieldqueries.h"
#include "intlist.h"
#include "page.h"
#include "solver.h"

namespace {

const char* const NoMemory = "Ошибка : Не хватает памяти";

std::string Format(const char* format, const char* a, const char* b = "") {
  char buffer[300];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}
std::string FormatInt(const char* format, long long n) {
  char buffer[120];
  std::snprintf(buffer, sizeof buffer, format, static_cast<int>(n));
  return buffer;
}

int KindOf(const TFieldBook& book, const char* name) {
  int i = book.Base ? book.Base->FindPoint(name) : -1;
  return i < 0 ? -1 : book.Base->Points[i].Kind;
}
bool IsSourceName(const TFieldBook& book, const char* name) { return KindOf(book, name) == pkSource; }
// Index of a known point (source or control), or -1.
int KnownIndex(const TFieldBook& book, const char* name) {
  int i = book.Base ? book.Base->FindPoint(name) : -1;
  if (i < 0) return -1;
  int kind = book.Base->Points[i].Kind;
  return kind == pkSource || kind == pkControl ? i : -1;
}
bool Measured(const TJournalPagePoint& p) { return IsSet(p.Direction) || IsSet(p.Distance); }
int ObservationFlags(const TJournalPagePoint& p) {
  return (IsSet(p.Direction) ? TRelation::Direction : 0) | (IsSet(p.Distance) ? TRelation::Distance : 0);
}

// The observations of the pages whose station passes `station`, of the
// points of the table, as relations of those points.
// `station` is given the table's position of the station (-1 when it is not
// in the table).
template <class F>
void Link(TFieldBook& book, TPointsTable& table, F&& station) {
  std::unordered_map<std::string, int> position;
  for (int i = 0; i < table.Count(); ++i) position.emplace(table[i]->Name, i);
  auto find = [&](const char* name) {
    const auto at = position.find(name);
    return at == position.end() ? -1 : at->second;
  };
  for (const TPage* page : book.Pages) {
    if (!station(page->StationName, find(page->StationName.c_str()))) continue;
    for (const TJournalPagePoint& p : page->Points)
      if (const int at = find(p.Name); at >= 0) table[at]->Add(new TRelation(page->StationName, ObservationFlags(p)));
  }
}

// The strictest level (0 to 3) at which a point's relations fix it well
// enough: at level 0 two distances to known points whose lines meet at the
// point at 60° or more (the squarest pair; 37° and 18° at levels 1 and 2),
// or, with fewer distances, two oriented rays or three directions measured
// at the point; any point at level 3. A point seen from one known point
// only, or fixed by two circles that cut at a narrow angle, turns or
// stretches whatever error that point holds, and the points computed from
// it after it carry that on.
int PlacedLevel(const TKnownRelations& relations, const std::string& name, const TFieldBook& book) {
  static constexpr double kWidest[] = {0.5, 0.8, 0.95};  // cosines of the angle at the point
  constexpr int kAny = int(std::size(kWidest));
  if (relations.CountDistances() < 2)
    return relations.CountForwardDirections() >= 2 || relations.CountBackDirections() >= 3 ? 0 : kAny;
  const double cosine = DistanceCrossing(&relations, name, &book);
  for (int level = 0; level < kAny; ++level)
    if (cosine <= kWidest[level]) return level;
  return kAny;
}

// The points of the table whose relations change when a point becomes
// known: those observed from its pages; the stations that observe it (their
// own observations) and everything those stations observe (their
// orientation).
class TNeighbourhood {
 public:
  TNeighbourhood(const TFieldBook& book, const TPointsTable& table) {
    std::unordered_map<std::string, int> position;
    for (int i = 0; i < table.Count(); ++i) position.emplace(table[i]->Name, i);
    auto Position = [&](const char* name) {
      const auto at = position.find(name);
      return at == position.end() ? -1 : at->second;
    };
    own_.resize(size_t(table.Count()));
    observers_.resize(size_t(table.Count()));
    // Each page's station and targets by their place in the table, found
    // once here and not again for every solved point.
    station_.resize(book.Pages.size());
    targets_.resize(book.Pages.size());
    for (size_t e = 0; e < book.Pages.size(); ++e) {
      const TPage* page = book.Pages[e];
      station_[e] = Position(page->StationName.c_str());
      if (station_[e] >= 0) own_[size_t(station_[e])].push_back(int(e));
      for (const TJournalPagePoint& p : page->Points)
        if (int at = Position(p.Name); at >= 0) {
          observers_[size_t(at)].push_back(int(e));
          targets_[e].push_back(at);
        }
    }
  }
  // Marks as fresh the points whose relations point `i` changes.
  void Touch(int i, std::vector<char>& fresh) const {
    auto targets = [&](int e) {
      for (int at : targets_[size_t(e)]) fresh[size_t(at)] = 1;
    };
    for (int e : own_[size_t(i)]) targets(e);
    for (int e : observers_[size_t(i)]) {
      if (int at = station_[size_t(e)]; at >= 0) fresh[size_t(at)] = 1;
      targets(e);
    }
  }

 private:
  std::vector<std::vector<int>> own_, observers_;  // pages by station, pages that observe the point
  std::vector<int> station_;                       // the table's place of each page's station, or -1
  std::vector<std::vector<int>> targets_;          // the table's places of each page's targets
};

}  // namespace

std::string ErrorCountText(int n) {
  int last2 = n % 100, last = n % 10;
  const char* format = "Обнаружено %i ошибок";
  if (last == 1 && last2 != 11)
    format = "Обнаружена %i ошибка";
  else if (last >= 2 && last <= 4 && (last2 < 12 || last2 > 14))
    format = "Обнаружены %i ошибки";
  return FormatInt(format, n);
}

int ScanPoints(TFieldBook& book, TPStringArray& names) {
  struct TFirstSeen {
    int page;     // the page at which the name was first met
    int pickets;  // 0 network point; 1 seen once; 2 seen more than once from one station
  };
  try {
    names.Flush();
    std::vector<TFirstSeen> seen;
    int errors = 0;
    auto error = [&](const std::string& text, TAbstractMessageResponse* response) {
      ++errors;
      book.Message(text, response);
    };
    // Positions in `names`, which only grows until the pickets are taken out.
    std::unordered_map<std::string, int> at;
    auto find = [&](const char* name) {
      auto it = at.find(name);
      return it == at.end() ? -1 : it->second;
    };
    auto append = [&](const std::string& name, TFirstSeen first) {
      at.emplace(name, names.Count());
      names.Add(name);
      seen.push_back(first);
    };
    if (book.Base)
      for (int i = 0; i < book.Base->Count; ++i)
        if (book.Base->Points[i].Kind == pkSource) append(book.Base->Points[i].Name, {0, 0});
    for (int e = 0; e < static_cast<int>(book.Pages.size()); ++e) {
      TPage* page = book.Pages[e];
      const char* station = page->StationName.c_str();
      if (std::all_of(page->Points.begin(), page->Points.end(), IsBlankRow))
        book.Message(Format("Предупреждение : Нет измерений на точке стояния %s", station),
                     new TJournalMessageResponse(&book, TJournalMessageResponse::Station, e));
      if (int k = find(station); k >= 0)
        seen[k].pickets = 0;
      else
        append(page->StationName, {e, 0});
      for (int i = 0; i < static_cast<int>(page->Points.size()); ++i) {
        const TJournalPagePoint& o = page->Points[i];
        if (IsBlankRow(o)) continue;  // no observation (the grid's empty input row)
        if (page->StationName == o.Name && Measured(o)) {
          error(Format("На точке стояния %s есть измерение на себя", station),
                new TJournalMessageResponse(&book, TJournalMessageResponse::Station, e));
          continue;
        }
        if (o.Name[0] == 0)
          error(Format("Недопустимое название на точке стояния %s.", station), new TPageMessageResponse(page, i, 0));
        else if (!Measured(o))
          error(Format("С точки стояния %s на точку %s нет измерений.", station, o.Name),
                new TPageMessageResponse(page, i, 0));
        if (IsSet(o.Distance)) {
          if (!(o.Distance > 0))
            error(Format("С точки стояния %s на точку %s не положительное расстояние.", station, o.Name),
                  new TPageMessageResponse(page, i, 0));
          if (IsSourceName(book, station) && IsSourceName(book, o.Name))
            error(Format("С исходного пункта %s на исходный пункт %s измерено расстояние.", station, o.Name),
                  new TPageMessageResponse(page, i, 2));
        }
        if (int k = find(o.Name); k >= 0) {
          if (seen[k].pickets != 0) seen[k].pickets = seen[k].page == e ? 2 : 0;
        } else {
          append(o.Name, {e, 1});
        }
      }
    }
    for (int i = 0; i < static_cast<int>(seen.size());) {
      if (seen[i].pickets == 0) {
        ++i;
        continue;
      }
      if (seen[i].pickets > 1) {
        int e = seen[i].page;
        error(Format("Ошибка : На точке стояния %s произведено несколько измерений на пикет %s",
                     book.Pages[e]->StationName.c_str(), names[i].c_str()),
              new TJournalMessageResponse(&book, TJournalMessageResponse::Station, e));
      }
      seen.erase(seen.begin() + i);
      names.Destroy(i);
    }
    return errors;
  } catch (const std::bad_alloc&) {
    book.Message(NoMemory);
    return -1;
  }
}

int BuildPointsTable(TFieldBook& book, TPointsTable& table) {
  try {
    table.Flush();
    TPStringArray names;
    book.Message("Предварительный просмотор точек...");
    int errors = ScanPoints(book, names);
    if (errors != 0) {
      if (errors > 0) book.Message(ErrorCountText(errors));
      return -1;
    }
    book.Message("Операция завершена.");
    if (!table.Fill(&names, 0)) {
      book.Message(NoMemory);
      return -1;
    }
    book.Message("Установление связей между точками...");
    Link(book, table, [](const std::string&, int at) { return at >= 0; });
    int sources = 0;
    for (int i = 0; i < table.Count();) {
      if (IsSourceName(book, table[i]->Name.c_str())) {
        table.Destroy(i);
        ++sources;
      } else {
        ++i;
      }
    }
    book.Message(FormatInt("Исходных пунктов : %i.", sources));
    book.Message(FormatInt("Определяемых пунктов(без пикетов) : %i.", table.Count()));
    book.Message(FormatInt("Точек стояния : %i.", static_cast<long long>(book.Pages.size())));
    return table.Count();
  } catch (const std::bad_alloc&) {
    book.Message(NoMemory);
    return -1;
  }
}

int LinkPoints(TFieldBook& book, TPointsTable& table) {
  try {
    Link(book, table, [&](const std::string& station, int at) {
      return KnownIndex(book, station.c_str()) >= 0 || at >= 0;
    });
    return table.Count();
  } catch (const std::bad_alloc&) {
    book.Message(NoMemory);
    return 0;
  }
}

int FillKnownRelations(TFieldBook& book, const TPointInfo& point, TKnownRelations& relations,
                       const std::unordered_map<std::string, int>* stations) {
  auto FindStation = [&](const TPages* pages, const char* name, int* index) {
    if (!stations) return ::FindStation(pages, name, index);
    const auto at = stations->find(name);
    if (at == stations->end()) return 0;
    *index = at->second;
    return 1;
  };
  try {
    for (const auto& r : point.Relations) {
      int station = KnownIndex(book, r->Name.c_str());
      if (station < 0) continue;
      int flags = r->Flags & (TRelation::Distance | TRelation::Direction);
      if (flags & TRelation::Direction) {
        // A direction counts only from a station that can be oriented: one of
        // its observations has a direction to a known point.
        bool oriented = false;
        int page = 0;
        if (FindStation(&book.Pages, r->Name.c_str(), &page))
          for (const TJournalPagePoint& p : book.Pages[page]->Points)
            if (IsSet(p.Direction) && KnownIndex(book, p.Name) >= 0) {
              oriented = true;
              break;
            }
        if (!oriented) flags &= ~TRelation::Direction;
      }
      if (flags && !relations.AddRelation(station, flags, TKnownRelations::AtKnown)) return 0;
    }
    int page = 0;
    if (FindStation(&book.Pages, point.Name.c_str(), &page))
      for (const TJournalPagePoint& p : book.Pages[page]->Points) {
        int target = KnownIndex(book, p.Name);
        if (target < 0) continue;
        int flags = ObservationFlags(p);
        if (flags && !relations.AddRelation(target, flags, TKnownRelations::AtDetermined)) return 0;
      }
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int CalcPointPredvXY(TKnownRelations* relations, std::string name, TFieldBook* book, TPStringArray* warned,
                     int* allowAmbiguous) {
  try {
    auto solved = [&](int result) {
      if (result) *allowAmbiguous = 0;
      return result;
    };
    const unsigned c = relations->CountForwardDirections();
    const unsigned d = relations->CountDistances();
    const unsigned u = relations->CountBackDirections();
    // Distances to two known points fix the point up to a mirror, and a
    // direction, an angle or a third distance picks the side: the point then
    // takes no turn of a station's orientation. The polar method comes first
    // only for a point with fewer distances: along a chain of polar points
    // each station's orientation error turns the next point by the length
    // of its line, and a line longer than the one the station was oriented
    // on enlarges the error from point to point.
    const bool distancesFirst = d >= 2;
    if (distancesFirst) {
      if (c >= 1 && IntersectByDistancesAndDirection(relations, name, book, warned)) return solved(1);
      if (c + u >= 2 && IntersectByDistancesAndAngle(relations, name, book, warned)) return solved(1);
      if (d >= 3 && IntersectByThreeDistances(relations, name, book, warned)) return solved(1);
    }
    int index = 0;
    if (FindPolarRelation(relations, &index) && CalcPolarXY(relations, name, index, book, warned)) return solved(1);
    using TMethod = int (*)(TKnownRelations*, std::string, TFieldBook*, TPStringArray*);
    const struct {
      bool applies;
      TMethod method;
    } methods[] = {
        {c >= 2, IntersectByDirections},
        {!distancesFirst && c >= 1 && d >= 2, IntersectByDistancesAndDirection},
        {!distancesFirst && c + u >= 2 && d >= 1, IntersectByDistancesAndAngle},
        {!distancesFirst && d >= 3, IntersectByThreeDistances},
        {c >= 1 && u >= 2, CalcCombinedXY},
        {u >= 3, CalcResectionXY},
        {*allowAmbiguous != 0 && d >= 2, IntersectByDistancesAsk},
        {*allowAmbiguous != 0 && c >= 1 && d >= 1, IntersectByDistanceAndDirectionAsk},
    };
    for (const auto& m : methods)
      if (m.applies && m.method(relations, name, book, warned)) return solved(1);
    return 0;
  } catch (...) {
    DistortionWarning(book, warned, name);
    return 0;
  }
}

int CalcPointsPredvXY(TFieldBook& book, TPointsTable& table, TAdjustProgress* progress) {
  const int n = BuildPointsTable(book, table);
  if (n < 0) return 0;
  // A network of source points and pickets has every point it determines.
  if (n == 0) return 1;
  book.Message("Операция завершена.");
  book.Message("Вычисление предварительных координат ходовых точек...");
  std::vector<char> lackedRoom(size_t(n), 0);
  try {
    TKnownRelations relations;
    TPStringArray warned;
    int again = 1, allowAmbiguous = 0;
    // The points solved in a pass join the known points when it ends: every
    // point is then solved from the points nearest the source points, and
    // no chain of stations, each oriented on the point solved just before,
    // runs through the whole network within one pass.
    std::vector<TDataPoint> solved;
    const TStationIndex index(book);
    const auto& stations = index.Stations();
    TNeighbourhood near(book, table);
    // A pass leaves for later the points that only a narrow angle or a
    // single known point would fix (PlacedLevel above the pass's level): by
    // the next pass more of their neighbours are known and better ones can
    // be chosen. When such a pass solves nothing, the next one allows a
    // narrower angle, and the last level has no rule, as the passes were
    // before; a pass that solves anything brings the strictest level back.
    //
    // What a point's relations allow is kept until a point near it is
    // solved (TNeighbourhood): a point left for later, or tried in vain, is
    // not looked at again before then, except in a pass that may ask.
    std::vector<char> done(size_t(n), 0), fresh(size_t(n), 1), failed(size_t(n), 0);
    // Tried in vain since its relations last changed: what it lacks is
    // measurements, not room in the base.
    std::vector<char> vain(size_t(n), 0);
    std::vector<int> placed(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
      const int kind = KindOf(book, table[i]->Name.c_str());
      done[size_t(i)] = kind >= 0 && kind != pkUser;
    }
    int level = 0;
    bool deferred = false;
    std::vector<int> solvedAt;
    // Whether the base can keep one more new point, those this pass has
    // solved and keeps aside counted in. A point the base lacks is tried
    // only then: one it has no room to keep is not computed, and no choice
    // between two solutions is asked for it. The base takes no point out
    // while the stage runs, so such a point stays without room to the end.
    auto room = [&] { return book.Base->Count + int(solved.size()) < book.Base->Capacity; };
    while (again) {
      again = 0;
      deferred = false;
      solved.clear();
      solvedAt.clear();
      for (int i = 0; i < n; ++i) {
        if (progress && progress->StopTest()) return 0;
        if (done[size_t(i)]) continue;  // solved in this run
        if (!room() && book.Base->FindPoint(table[i]->Name.c_str()) < 0) continue;
        if (!fresh[size_t(i)] && !allowAmbiguous) {
          if (placed[size_t(i)] > level) {
            deferred = true;
            continue;
          }
          if (failed[size_t(i)]) continue;
        }
        const TPointInfo& point = *table[i];
        if (!FillKnownRelations(book, point, relations, &stations)) {
          book.Message(NoMemory);
          return 0;
        }
        if (fresh[size_t(i)]) {
          placed[size_t(i)] = PlacedLevel(relations, point.Name, book);
          fresh[size_t(i)] = 0;
          failed[size_t(i)] = 0;
        }
        if (!allowAmbiguous && placed[size_t(i)] > level) {
          relations.Flush();
          deferred = true;
          continue;
        }
        const int asked = allowAmbiguous;
        const int result = CalcPointPredvXY(&relations, point.Name, &book, &warned, &allowAmbiguous);
        relations.Flush();
        if (!result) {
          if (!asked) failed[size_t(i)] = 1;
          vain[size_t(i)] = 1;
          continue;
        }
        again = 1;
        const int at = book.Base->FindPoint(point.Name.c_str());
        if (at < 0) continue;
        done[size_t(i)] = 1;
        solvedAt.push_back(i);
        solved.push_back(book.Base->Points[at]);
        book.Base->DeletePoint(point.Name.c_str());
      }
      for (const TDataPoint& p : solved) book.Base->AddPoint(p.Name, p.X, p.Y, pkControl);
      for (int i : solvedAt) near.Touch(i, fresh);
      for (int i = 0; i < n; ++i)
        if (fresh[size_t(i)]) vain[size_t(i)] = 0;
      if (!again && deferred) {
        again = 1;
        ++level;
        continue;
      }
      level = 0;
      if (!again && !allowAmbiguous) again = allowAmbiguous = 1;
    }
    // In a full base a point left without coordinates lacked room unless it
    // was tried in vain with all that is known of it now.
    if (book.Base->Full())
      for (int i = 0; i < n; ++i) lackedRoom[size_t(i)] = !vain[size_t(i)];
  } catch (const std::bad_alloc&) {
    book.Message(NoMemory);
    return 0;
  }
  return ReportUnsolved(book, table, 1, &lackedRoom) == 0;
}

unsigned ReportUnsolved(TFieldBook& book, TPointsTable& table, int report, const std::vector<char>* lackedRoom) {
  const std::string noRoom = book.Base ? ": " + book.Base->NoRoomText() : std::string();
  unsigned count = 0;
  for (int i = 0; i < table.Count(); ++i) {
    const char* name = table[i]->Name.c_str();
    if (KindOf(book, name) >= 0) continue;
    ++count;
    const bool room = lackedRoom && size_t(i) < lackedRoom->size() && (*lackedRoom)[size_t(i)];
    if (report)
      book.Message(Format("Ошибка : Невозможно определить координаты точки %s", name) + (room ? noRoom : ""));
  }
  if (count && report) book.Message(ErrorCountText(static_cast<int>(count)));
  return count;
}

int CalcPredvXY(TFieldBook& book, TAdjustProgress* progress) {
  if (!book.Base) return 0;
  // The stage takes out and puts in every computed point: the base's window
  // follows once, at its end.
  TDataTable::TChanges changes(*book.Base);
  TPointsTable table;
  // A stage that fails leaves the base as it found it: every computed point
  // it took out comes back with its kind, and a user point it had replaced
  // is the user's again.
  const std::vector<TDataPoint> before = book.Base->Copy();
  book.Base->DeleteCalculated();
  if (!CalcPointsPredvXY(book, table, progress)) {
    book.Base->PutBack(before);
    return 0;
  }
  book.Message("Операция завершена.");
  return 1;
}

int FindPointsToAdjust(TFieldBook& book, TIntList*& list, int& sourceCount) {
  try {
    TPStringArray names;
    std::unordered_set<std::string> listed;  // the same names, for lookups
    int sources = 0;
    if (book.Base)
      for (int i = 0; i < book.Base->Count; ++i) {
        const TDataPoint& p = book.Base->Points[i];
        if (p.Kind == pkSource) ++sources;
        if (p.Kind == pkSource || p.Kind == pkControl) {
          names.Add(p.Name);
          listed.insert(p.Name);
        }
      }
    auto inList = [&](const std::string& name) { return listed.count(name) != 0; };
    // The first page of each station, and the pages that measured something
    // to each point (each page once, in field-book order).
    std::unordered_map<std::string, int> stations;
    std::unordered_map<std::string, std::vector<int>> observers;
    for (size_t e = 0; e < book.Pages.size(); ++e) {
      stations.emplace(book.Pages[e]->StationName, int(e));
      for (const TJournalPagePoint& p : book.Pages[e]->Points) {
        if (!Measured(p)) continue;
        std::vector<int>& pages = observers[p.Name];
        if (pages.empty() || pages.back() != int(e)) pages.push_back(int(e));
      }
    }
    // Removes, walk after walk, every computed point linked to fewer than two
    // distinct points of the list.
    for (bool removed = true; removed;) {
      removed = false;
      for (int i = 0; i < names.Count();) {
        const std::string& point = names[i];
        if (IsSourceName(book, point.c_str())) {
          ++i;
          continue;
        }
        std::string first;
        int found = 0;
        auto candidate = [&](const std::string& neighbour) {
          if (found == 0) {
            first = neighbour;
            found = 1;
          } else if (neighbour != first) {
            found = 2;
          }
        };
        if (const auto own = stations.find(point); own != stations.end())
          for (const TJournalPagePoint& p : book.Pages[size_t(own->second)]->Points) {
            if (found >= 2) break;
            if (Measured(p) && inList(p.Name)) candidate(p.Name);
          }
        if (const auto seen = observers.find(point); seen != observers.end())
          for (const int e : seen->second) {
            if (found >= 2) break;
            const TPage* page = book.Pages[size_t(e)];
            if (page->StationName == point || !inList(page->StationName)) continue;
            candidate(page->StationName);
          }
        if (found >= 2) {
          ++i;
        } else {
          listed.erase(point);
          names.Destroy(i);
          removed = true;
        }
      }
    }
    auto result = std::make_unique<TIntList>(static_cast<unsigned>(names.Count() - sources));
    unsigned at = 0;
    for (int i = 0; i < names.Count(); ++i) {
      int index = book.Base->FindPoint(names[i].c_str());
      if (book.Base->Points[index].Kind != pkSource) (*result)[at++] = index;
    }
    result->Ascending = true;  // base order
    list = result.release();
    sourceCount = sources;
    return 1;
  } catch (const std::bad_alloc&) {
    book.Message(NoMemory);
    return 0;
  }
}
