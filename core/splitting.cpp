/*
 * Splits the field book's network into traverses by walking from station to station. The command
 * finds a source station to start from, and the builder follows legs in page order until a knot, a
 * source point or a dead end finishes the traverse. Other legs of a knot wait on a stack and are
 * walked later, the last one stacked first. The traverse being built is the last in the book's
 * list. Once all walks have succeeded, the ends are adjusted to sight source points where
 * possible.
 */
#include "splitting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "datatable.h"
#include "fieldqueries.h"
#include "hod.h"
#include "page.h"

namespace {

const char* const KnotError = "Ошибка : Неизвестная ошибка при построении хода.";
const char* const FirstHodError = "Ошибка : Неизвестная ошибка при построении первого хода.";

const TPage* Station(const TFieldBook& book, const char* name) {
  int index;
  return FindStation(&book.Pages, name, &index) ? book.Pages[index] : nullptr;
}

// A start: a source station oriented on a source point whose first leg,
// skipping that point, leads to a point that is not a source point.
bool IsStart(const TFieldBook& book, const TPage& page, const TJournalPagePoint& o) {
  const char* station = page.StationName.c_str();
  if (!book.IsSourcePoint(station) || !IsSet(o.Direction) || !book.IsSourcePoint(o.Name)) return false;
  char next[21];
  // Only the first leg in page order is judged. If station A sights sources B and C before point
  // P, orienting on B finds C and orienting on C finds B, so A is no start; with P sighted first,
  // it is one.
  return FindNextHodPoint(book, o.Name, station, next, 0) >= 0 && !book.IsSourcePoint(next);
}

// The first start on page k, or -1.
int StartOn(const TFieldBook& book, size_t k) {
  const TPage& page = *book.Pages[k];
  for (size_t i = 0; i < page.Points.size(); ++i)
    if (IsStart(book, page, page.Points[i])) return static_cast<int>(i);
  return -1;
}

bool OnSomeHod(const TFieldBook& book, const std::string& name) {
  for (const THod* hod : book.Hods)
    if (std::find(hod->Points.begin(), hod->Points.end(), name) != hod->Points.end()) return true;
  return false;
}

}  // namespace

// A knot has more than two ways out. All usable sights to source points count together as one,
// while each sight to another station with direction and distance counts singly: two such legs and
// two sources make 3, a knot, but one leg and two sources make 2. A source station needs no
// distance to a source point.
int IsKnot(const TFieldBook& book, const char* name) {
  const TPage* page = Station(book, name);
  if (!page) return 0;
  const bool stationIsSource = book.IsSourcePoint(name);
  int source = 0, legs = 0;
  for (const TJournalPagePoint& o : page->Points) {
    const bool targetIsSource = book.IsSourcePoint(o.Name);
    if (targetIsSource) {
      if (IsSet(o.Direction) && (stationIsSource || IsSet(o.Distance))) source = 1;
    } else if (book.IsStation(o.Name)) {
      if (IsSet(o.Direction) && IsSet(o.Distance)) ++legs;
    }
    if (source + legs > 2) return 1;
  }
  return 0;
}

// Returns the observation's index on the station's page, so a caller resumes the search from that
// index plus one. Between two source points a direction is enough; otherwise the target must be a
// station with a measured distance. `out` must have room for a whole name field and keeps its old
// content when -1 is returned.
int FindNextHodPoint(const TFieldBook& book, const char* from, const char* station, char* out, int start) {
  const bool stationIsSource = book.IsSourcePoint(station);
  const TPage* page = Station(book, station);
  if (!page) return -1;
  for (size_t i = std::max(start, 0); i < page->Points.size(); ++i) {
    const TJournalPagePoint& o = page->Points[i];
    if (std::strcmp(o.Name, from) == 0 || std::strcmp(o.Name, station) == 0 || !IsSet(o.Direction)) continue;
    if ((stationIsSource && book.IsSourcePoint(o.Name)) || (IsSet(o.Distance) && book.IsStation(o.Name))) {
      std::memcpy(out, o.Name, sizeof o.Name);
      return static_cast<int>(i);
    }
  }
  return -1;
}

THod* THodBuilder::NewHod(const std::string& a, const std::string& b, const std::string& c) {
  // Room is made before the traverse is allocated, so adding the pointer cannot fail and lose it.
  book_.Hods.reserve(book_.Hods.size() + 1);
  // Made without its window: the window's empty input row would become the
  // traverse's first point. The windows open once the walk has ended.
  THod* hod = new THod(book_.Client, static_cast<int>(book_.Hods.size()), &book_, 0);
  book_.Hods.push_back(hod);
  hod->Points.push_back(a);
  hod->Points.push_back(b);
  if (!c.empty()) hod->Points.push_back(c);
  return hod;
}

bool THodBuilder::LeadsOn(const std::string& from, const std::string& point) const {
  char next[21];
  return FindNextHodPoint(book_, from.c_str(), point.c_str(), next, 0) >= 0;
}

bool THodBuilder::Visit(const std::string& knot) {
  if (std::find(Visited.begin(), Visited.end(), knot) != Visited.end()) return false;
  Visited.push_back(knot);
  return true;
}

// Tells whether a stacked leg has been walked meanwhile, possibly from its other end. The outer
// points are orientation sights, so the legs compared lie just inside them: a traverse A, K, P, Q,
// B covers K to P and Q to P. Traverses under four points are passed over, which also keeps the
// indices in range.
bool THodBuilder::Covered(const TKnotInfo& k) const {
  for (const THod* hod : book_.Hods) {
    const auto& p = hod->Points;
    size_t n = p.size();
    if (n < 4) continue;
    if ((p[1] == k.Knot && p[2] == k.To) || (p[n - 2] == k.Knot && p[n - 3] == k.To)) return true;
  }
  return false;
}

int THodBuilder::BuildHods(int page, int observation) {
  const TPage& start = *book_.Pages[page];
  // The traverse opens with the orientation point, the start station and the first leg's point:
  // station A oriented on B with a leg to P gives B, A, P.
  std::string previous = start.Points[observation].Name;
  std::string current = start.StationName;
  THod* hod = NewHod(previous, current, std::string());
  char next[21];
  int i = FindNextHodPoint(book_, previous.c_str(), current.c_str(), next, 0);
  if (IsKnot(book_, current.c_str())) {
    if (i < 0) {
      book_.Message(KnotError);
      return 0;
    }
    hod->Points.push_back(next);
    char further[21];
    // Each remaining leg of a starting knot waits with the orientation point it was searched from,
    // so that its own traverse can open with the same back-sight.
    for (int j = FindNextHodPoint(book_, previous.c_str(), current.c_str(), further, i + 1); j >= 0;
         j = FindNextHodPoint(book_, previous.c_str(), current.c_str(), further, j + 1))
      Stack.Push(TKnotInfo{previous, current, further});
  } else {
    if (i < 0) {
      book_.Message(FirstHodError);
      return 0;
    }
    hod->Points.push_back(next);
  }
  return Walk(current, next);
}

int THodBuilder::Walk(std::string previous, std::string current) {
  char next[21];
  for (;;) {
    THod* hod = book_.Hods.back();
    bool goesOn = false;
    if (IsKnot(book_, current.c_str())) {
      // A knot hands out its legs only on the first visit. Later arrivals just end there, which
      // keeps loops in the network from being walked endlessly.
      const bool fresh = Visit(current);
      int first = FindNextHodPoint(book_, previous.c_str(), current.c_str(), next, 0);
      if (first < 0) {
        book_.Message(KnotError);
        return 0;
      }
      // This point closes the arriving traverse as its orientation sight, even when a new traverse
      // then sets out along the same leg.
      hod->Points.push_back(next);
      if (fresh) {
        // The leg on which a new traverse goes on from this knot, if any.
        int chosen = -1;
        // The searches below reuse `next` as their buffer, so the chosen point is kept apart.
        std::string target = next;
        if (!book_.IsSourcePoint(next)) {
          chosen = first;
        } else if (!LeadsOn(current, next)) {
          // A source point with no leg onward serves only for orientation, so the search passes to
          // a leg that can carry a traverse.
          for (int j = FindNextHodPoint(book_, previous.c_str(), current.c_str(), next, first + 1); j >= 0;
               j = FindNextHodPoint(book_, previous.c_str(), current.c_str(), next, j + 1))
            if (!book_.IsSourcePoint(next) || LeadsOn(current, next)) {
              chosen = j;
              target = next;
              break;
            }
        }
        if (chosen >= 0) {
          NewHod(previous, current, target);
          // Stacking begins after the chosen leg, because the legs before it were already turned
          // down.
          for (int j = FindNextHodPoint(book_, previous.c_str(), current.c_str(), next, chosen + 1); j >= 0;
               j = FindNextHodPoint(book_, previous.c_str(), current.c_str(), next, j + 1))
            if (!book_.IsSourcePoint(next) || LeadsOn(current, next)) Stack.Push(TKnotInfo{previous, current, next});
          previous = current;
          current = target;
          goesOn = true;
        }
      }
    } else if (book_.IsSourcePoint(current.c_str())) {
      if (FindNextHodPoint(book_, previous.c_str(), current.c_str(), next, 0) >= 0) {
        hod->Points.push_back(next);
      } else {
        hod->Hanging = 1;
        char text[160];
        std::snprintf(text, sizeof text,
                      "Предупреждение : Невозможно найти ориентир для исходного пункта %s в ходе номер %i",
                      current.c_str(), static_cast<int>(book_.Hods.size()));
        book_.Message(text);
      }
    } else if (FindNextHodPoint(book_, previous.c_str(), current.c_str(), next, 0) >= 0) {
      // A chain of stations without knots or source points may close on
      // itself; the walk stops where it would pass a point of this traverse
      // a second time (the first point is a back-sight, not yet walked).
      const auto& p = hod->Points;
      // A repeated source point or knot is still appended: the next turn of the loop finishes the
      // traverse there, so it cannot circle.
      bool again = std::find(p.begin() + 1, p.end(), std::string(next)) != p.end();
      if (again && !book_.IsSourcePoint(next) && !IsKnot(book_, next)) {
        hod->Hanging = 1;
        char text[160];
        std::snprintf(text, sizeof text,
                      "Предупреждение : Ход номер %i замыкается сам на себя в точке %s и оставлен висячим",
                      static_cast<int>(book_.Hods.size()), next);
        book_.Message(text);
      } else {
        hod->Points.push_back(next);
        previous = current;
        current = next;
        goesOn = true;
      }
    } else {
      hod->Hanging = 1;
    }
    if (goesOn) continue;

    // The traverse is finished: the leg stacked last is walked next.
    bool popped = false;
    // Legs already covered are dropped until one is left to walk. An empty stack is the walk's
    // only successful end.
    while (Stack.Head) {
      TKnotInfo k = Stack.Pop();
      if (Covered(k)) continue;
      NewHod(k.From, k.Knot, k.To);
      previous = k.Knot;
      current = k.To;
      popped = true;
      break;
    }
    if (!popped) return 1;
  }
}

// Tries to replace an outer point that is not a source with the first source point the
// neighbouring station can use. The search comes from the traverse's next inner point, so its own
// leg is never taken as the orientation.
int THodBuilder::FixHodEnds() {
  char next[21];
  for (THod* hod : book_.Hods) {
    auto& p = hod->Points;
    size_t n = p.size();
    if (n >= 3 && !book_.IsSourcePoint(p[0].c_str())) {
      for (int j = FindNextHodPoint(book_, p[2].c_str(), p[1].c_str(), next, 0); j >= 0;
           j = FindNextHodPoint(book_, p[2].c_str(), p[1].c_str(), next, j + 1))
        if (book_.IsSourcePoint(next)) {
          p[0] = next;
          break;
        }
    }
    if (n >= 4 && !book_.IsSourcePoint(p[n - 1].c_str())) {
      for (int j = FindNextHodPoint(book_, p[n - 3].c_str(), p[n - 2].c_str(), next, 0); j >= 0;
           j = FindNextHodPoint(book_, p[n - 3].c_str(), p[n - 2].c_str(), next, j + 1))
        if (book_.IsSourcePoint(next)) {
          p[n - 1] = next;
          break;
        }
    }
  }
  return 1;
}

void TFieldBook::CmSplitIntoHods() {
  // The traverses are made anew.
  Host->MovedOn();
  // Running out of memory anywhere in the walk ends the command here, with
  // a line in the log; the traverses built so far stay.
  auto report = [this](const char* text) {
    // Message may itself throw when memory is short, and that must not escape from the handlers
    // that call this.
    try {
      Message(text);
    } catch (...) {
    }
  };
  try {
    Message("Разбивка сети на теодолитные ходы...");
    size_t first = 0;
    int observation = -1;
    for (; first < Pages.size(); ++first)
      if ((observation = StartOn(*this, first)) >= 0) break;
    if (observation < 0) {
      Message("Ошибка : Не найден начальный исходный пункт.");
      return;
    }
    // The old traverses go only after a start is found, so a book without one keeps them.
    while (!Hods.empty()) {
      THod* hod = Hods.back();
      Hods.pop_back();
      delete hod;
    }
    ClearHodLines();

    // A walk that fails leaves the traverses built so far open.
    auto showBuilt = [this] {
      for (THod* hod : Hods) hod->Show();
    };
    // One builder serves all starts, so knots visited in one walk stay visited in the next.
    THodBuilder builder(*this);
    if (!builder.BuildHods(static_cast<int>(first), observation)) return showBuilt();
    // Pages before `first` have no start, and a station already on a traverse needs no walk of its
    // own.
    for (size_t k = first + 1; k < Pages.size(); ++k) {
      if (OnSomeHod(*this, Pages[k]->StationName)) continue;
      int o = StartOn(*this, k);
      if (o < 0) continue;
      builder.Stack.Flush();
      if (!builder.BuildHods(static_cast<int>(k), o)) return showBuilt();
    }
    builder.FixHodEnds();
    Message("Операция завершена.");
    Host->HideHods(*this);
  } catch (const TStackError& e) {
    report(e.Text);
  } catch (const std::bad_alloc&) {
    report("Ошибка : Не хватает памяти.");
  }
}
