/*
 * Remembers label searches that found no place, so that later trials can skip them. Keep reduces
 * what stood in a search's way to sorted, unique cells and mark ids; KnownToFail compares these
 * with the trial's present grid and state. Everything kept holds for one start, so Clear has to
 * come before trials from another.
 */
#include "failedsearches.h"

#include <algorithm>

#include "marks.h"

void TFailedSearches::Clear() {
  atStart_.clear();
  failures_.clear();
}

bool TFailedSearches::FailsAtStart(const std::string& key, const std::function<bool()>& failsThere) {
  auto known = atStart_.find(key);
  if (known == atStart_.end()) known = atStart_.emplace(key, failsThere()).first;
  return known->second;
}

void TFailedSearches::Keep(const std::string& key, const TWay& way, const TMarks& marks) {
  // A few failures tell most of what a search meets; more cost memory and
  // time to look through.
  constexpr size_t kKept = 32;
  std::vector<TFailure>& kept = failures_[key];
  // Once 32 failures are held, later ones are dropped; the cost is only that a search may be made
  // again.
  if (kept.size() >= kKept) return;
  TFailure f;
  f.cells = way.cells_;
  std::sort(f.cells.begin(), f.cells.end());
  f.cells.erase(std::unique(f.cells.begin(), f.cells.end()), f.cells.end());
  for (uint32_t m : way.marks_) f.marks.push_back(marks.Id(m));
  std::sort(f.marks.begin(), f.marks.end());
  f.marks.erase(std::unique(f.marks.begin(), f.marks.end()), f.marks.end());
  kept.push_back(std::move(f));
}

bool TFailedSearches::KnownToFail(const std::string& key, const int32_t* grid,
                                  const std::function<const std::vector<uint64_t>&()>& state) const {
  auto known = failures_.find(key);
  if (known == failures_.end()) return false;
  const std::vector<uint64_t>* ids = nullptr;
  for (const TFailure& f : known->second) {
    if (!std::all_of(f.cells.begin(), f.cells.end(), [&](const auto& c) { return grid[c.first] > c.second; }))
      continue;
    // The state is fetched at most once per call. With no marks ids may stay null, which is
    // harmless because all_of over an empty list is true without calling the lambda.
    if (!f.marks.empty() && !ids) ids = &state();
    if (std::all_of(f.marks.begin(), f.marks.end(),
                    [&](uint64_t id) { return std::binary_search(ids->begin(), ids->end(), id); }))
      return true;
  }
  return false;
}
