// Bounded lists of the network computation: the list of base-of-points
// indices (points to adjust and the like) and the rows of the adjustment's
// equations. Every access to an entry is checked: an index at or past the
// count throws the int 0, which the computation's handlers catch.
#pragma once
#include <cstdint>

class TIntList {
 public:
  // n entries, uninitialised (the owner fills them); no block when n is 0.
  // Throws std::bad_alloc when the block cannot be had.
  explicit TIntList(unsigned n = 0);
  ~TIntList();
  TIntList(const TIntList&) = delete;
  TIntList& operator=(const TIntList&) = delete;

  int& operator[](unsigned i);
  const int& operator[](unsigned i) const;

  // n more entries at the end (uninitialised), the old ones kept in front.
  // 1, or 0 with the list unchanged when the new block cannot be had.
  int Grow(int n);
  // Drops the last n entries; n >= Count empties the list. 1, or 0 with the
  // list unchanged when the smaller block cannot be had.
  int Shrink(unsigned n);
  // 1 when some entry equals value.
  int Contains(int value) const;
  // Position of the first entry equal to value; 0 when there is none (ask
  // Contains first).
  int IndexOf(int value) const;

  int* Data = nullptr;
  unsigned Count = 0;
  // Set by an owner that keeps the entries ascending: Contains and IndexOf
  // then search by halves.
  bool Ascending = false;
};

// Station and target (base-of-points indices) of one equation.
struct TMeasurementRow {
  int32_t Station = 0;
  int32_t Target = 0;
};

// The rows of the equations: DirectionCount direction rows first, then
// DistanceCount distance rows.
class TMeasurements {
 public:
  // Throws std::bad_alloc when the rows cannot be had.
  TMeasurements(unsigned directions, unsigned distances);
  ~TMeasurements();
  TMeasurements(const TMeasurements&) = delete;
  TMeasurements& operator=(const TMeasurements&) = delete;

  TMeasurementRow& operator[](unsigned i);
  const TMeasurementRow& operator[](unsigned i) const;
  unsigned Count() const { return DirectionCount + DistanceCount; }
  bool IsDirection(unsigned i) const { return i < DirectionCount; }

  TMeasurementRow* Rows = nullptr;  // null when both counts are 0
  unsigned DirectionCount = 0;
  unsigned DistanceCount = 0;
};
