/*
 * Answers questions the calculations ask about the stations' observations: where a station is, the
 * mean of repeated readings, a station's orientation, and how many measurements count. Results go
 * out through pointers, and the mean and orientation queries return the number of readings used.
 * Their page argument must be a valid index into pages.
 */
#include "fieldqueries.h"

#include <cstring>
#include <new>

#include "datatable.h"
#include "intlist.h"
#include "page.h"
#include "trigon.h"

int FindStation(const TPages* pages, const char* name, int* index) {
  for (size_t i = 0; i < pages->size(); ++i)
    if ((*pages)[i]->StationName == name) {
      *index = static_cast<int>(i);
      return 1;
    }
  return 0;
}

int MeanDistance(const TPages* pages, int page, const char* target, double* mean) {
  *mean = 0;
  double sum = 0;
  int count = 0;
  for (const TJournalPagePoint& p : (*pages)[page]->Points)
    if (std::strcmp(p.Name, target) == 0 && IsSet(p.Distance)) {
      sum += p.Distance;
      ++count;
    }
  // Without readings the mean stays 0, so callers must look at the count.
  if (count) *mean = sum / count;
  return count;
}

// Averages the differences from the first value, because plain averaging fails across zero. In
// degrees, 350 and 10 differ by -340, taken as 20; half of that added to 350 gives 360, the same
// direction as 0, where a plain mean gives 180.
double MeanAngle(const double* values, int n) {
  if (n <= 0) return 0;
  double sum = 0;
  for (int i = 1; i < n; ++i) sum += AngleInMinusPIPI(values[i] - values[0]);
  return NormUgolRad(values[0] + sum / n);
}

int MeanDirection(const TPages* pages, int page, const char* target, double* mean) {
  *mean = 0;
  std::vector<double> directions;
  for (const TJournalPagePoint& p : (*pages)[page]->Points)
    if (std::strcmp(p.Name, target) == 0 && IsSet(p.Direction)) directions.push_back(p.Direction);
  int count = static_cast<int>(directions.size());
  if (count) *mean = MeanAngle(directions.data(), count);
  return count;
}

// The first target with a set direction that is found in the base becomes the reference, and later
// readings count only if they have its name. For targets P, A, B, A with P not in the base, the
// two readings to A are averaged. If no target is found, baseIndex ends as -1, but it is left
// alone when no direction is set.
int GetOrientation(const TPages* pages, const TDataTable* base, int page, int* baseIndex, double* orientation,
                   char* name) {
  *orientation = 0;
  const TJournalPagePoint* reference = nullptr;
  std::vector<double> directions;
  for (const TJournalPagePoint& p : (*pages)[page]->Points) {
    if (!IsSet(p.Direction)) continue;
    if (!reference) {
      int i = base ? base->FindPoint(p.Name) : -1;
      *baseIndex = i;
      if (i < 0) continue;
      reference = &p;
      directions.push_back(p.Direction);
      if (name) std::memcpy(name, p.Name, sizeof p.Name);
    } else if (std::strcmp(p.Name, reference->Name) == 0) {
      directions.push_back(p.Direction);
    }
  }
  int count = static_cast<int>(directions.size());
  if (count) *orientation = MeanAngle(directions.data(), count);
  return count;
}

// Source points take part unconditionally, control points only when listed in adjusted.
int TakesPart(const TDataTable* base, const TIntList* adjusted, const char* name) {
  int i = base ? base->FindPoint(name) : -1;
  if (i < 0) return 0;
  int kind = base->Points[i].Kind;
  return kind == pkSource || (kind == pkControl && adjusted && adjusted->Contains(i));
}

int CountMeasurements(const TPages* pages, const TIntList* adjusted, unsigned* distances, unsigned* directions,
                      unsigned* stationCount, int** stations, const TDataTable* base, TMessageLog* messages) {
  *distances = *directions = *stationCount = 0;
  auto outOfMemory = [&] {
    if (messages) messages->AddMessage("Ошибка : Не хватает памяти", nullptr);
    return 0;
  };
  // Room for the worst case, in which every station is listed.
  int* listed = new (std::nothrow) int[pages->size() + 1];
  if (!listed) return outOfMemory();
  for (size_t k = 0; k < pages->size(); ++k) {
    const TPage* page = (*pages)[k];
    if (!TakesPart(base, adjusted, page->StationName.c_str())) continue;
    unsigned c = 0;
    for (const TJournalPagePoint& p : page->Points) {
      if (!TakesPart(base, adjusted, p.Name)) continue;
      if (IsSet(p.Distance)) ++*distances;
      if (IsSet(p.Direction)) {
        ++*directions;
        ++c;
      }
    }
    // A single direction forms no angle, so it is taken back from the total and the station is not
    // listed; its distances still count.
    if (c >= 2)
      listed[(*stationCount)++] = static_cast<int>(k);
    else if (c == 1)
      --*directions;
  }
  // The caller receives an array of exact size and must free it with delete[]. With no station
  // listed, stations is not written.
  if (*stationCount > 0) {
    int* list = new (std::nothrow) int[*stationCount];
    if (!list) {
      delete[] listed;
      return outOfMemory();
    }
    std::memcpy(list, listed, *stationCount * sizeof(int));
    *stations = list;
  }
  delete[] listed;
  return 1;
}
