// What the trials from one start know of the label searches that found no
// place. A search is named by its key (which of the two searches it is, its
// label and font, the side whose length it gives, and apart from that its
// points). For each, whether it finds no place at the start
// itself; and for each time it found none in a trial, what stood in the way
// of every leader it weighed there: the cells the trial had taken and the
// marks it had drawn since its start, since what the start holds stands in
// every trial from it. Where all of that stands again (the points' signs
// being the start's), the search again finds no place, and need not be made.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TMarks;

class TFailedSearches {
 public:
  // The trials begin from another start: nothing is known.
  void Clear();

  // Whether the search `key` finds no place at the start; `failsThere`
  // makes it there, once for each key.
  bool FailsAtStart(const std::string& key, const std::function<bool()>& failsThere);

  // What stands in the way of one search made in a trial, noted while it
  // runs: a taken cell that was free at the start (`startCells`; free is
  // no more than `allowed`), a mark drawn since the start (its index
  // `startMarks` or later).
  class TWay {
   public:
    TWay(const std::vector<int32_t>& startCells, size_t startMarks) : startCells_(startCells), startMarks_(startMarks) {}
    void Cell(int64_t cell, int32_t allowed) {
      if (cell >= 0 && startCells_[size_t(cell)] <= allowed) cells_.emplace_back(cell, allowed);
    }
    void Mark(uint32_t mark) {
      if (mark != UINT32_MAX && mark >= startMarks_) marks_.push_back(mark);
    }

   private:
    friend class TFailedSearches;
    const std::vector<int32_t>& startCells_;
    size_t startMarks_;
    std::vector<std::pair<int64_t, int32_t>> cells_;
    std::vector<uint32_t> marks_;
  };

  // The search noted in `way` found no place: what stood in its way is
  // kept for `key`, the marks by their ids in `marks` (a number of
  // failures for each key at most).
  void Keep(const std::string& key, const TWay& way, const TMarks& marks);

  // Whether a failure kept for `key` stands again: each of its cells holds
  // more than it may in `grid`, and each of its marks is in `state` (the
  // trial's sorted ids over its start, asked for only when needed).
  bool KnownToFail(const std::string& key, const int32_t* grid,
                   const std::function<const std::vector<uint64_t>&()>& state) const;

 private:
  struct TFailure {
    std::vector<std::pair<int64_t, int32_t>> cells;  // index, the most a free cell holds
    std::vector<uint64_t> marks;                     // TMarks::Id
  };
  std::unordered_map<std::string, bool> atStart_;
  std::unordered_map<std::string, std::vector<TFailure>> failures_;
};
