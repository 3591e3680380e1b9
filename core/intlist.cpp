/*
 * Two arrays that own their buffers: one of plain integers, one of measurement rows. The integer
 * list's buffer holds exactly Count values, so Grow and Shrink move the values to a new buffer,
 * and they report 0 with the list unchanged when that fails. An index past the end throws the
 * integer 0. Lookups rely on the Ascending flag: while it is set, the values must really be
 * sorted.
 */
#include "intlist.h"

#include <algorithm>
#include <new>

TIntList::TIntList(unsigned n) : Count(n) {
  if (n) Data = new int[n];
}

TIntList::~TIntList() { delete[] Data; }

int& TIntList::operator[](unsigned i) {
  if (i >= Count) throw 0;
  return Data[i];
}

const int& TIntList::operator[](unsigned i) const {
  if (i >= Count) throw 0;
  return Data[i];
}

int TIntList::Grow(int n) {
  if (n <= 0) return 1;
  // Summed in 64 bits so that 4294967295 + 1 is refused instead of wrapping to 0.
  unsigned long long total = static_cast<unsigned long long>(Count) + static_cast<unsigned>(n);
  if (total > 0xFFFFFFFFull) return 0;
  int* bigger = new (std::nothrow) int[total];
  if (!bigger) return 0;
  std::copy(Data, Data + Count, bigger);
  delete[] Data;
  Data = bigger;
  Count = static_cast<unsigned>(total);
  return 1;
}

int TIntList::Shrink(unsigned n) {
  if (n >= Count) {
    delete[] Data;
    Data = nullptr;
    Count = 0;
    return 1;
  }
  if (n == 0) return 1;
  unsigned left = Count - n;
  int* smaller = new (std::nothrow) int[left];
  if (!smaller) return 0;
  std::copy(Data, Data + left, smaller);
  delete[] Data;
  Data = smaller;
  Count = left;
  return 1;
}

int TIntList::Contains(int value) const {
  if (Ascending) return std::binary_search(Data, Data + Count, value) ? 1 : 0;
  return std::find(Data, Data + Count, value) != Data + Count ? 1 : 0;
}

int TIntList::IndexOf(int value) const {
  if (Ascending) {
    const int* at = std::lower_bound(Data, Data + Count, value);
    // In {3, 7, 9}, 7 gives 1, while 8 stops at the 9 and gives 0. Position 0 is also the answer
    // for 3, so only Contains tells the two apart.
    return at == Data + Count || *at != value ? 0 : static_cast<int>(at - Data);
  }
  const int* at = std::find(Data, Data + Count, value);
  return at == Data + Count ? 0 : static_cast<int>(at - Data);
}

TMeasurements::TMeasurements(unsigned directions, unsigned distances)
    : DirectionCount(directions), DistanceCount(distances) {
  unsigned long long total = static_cast<unsigned long long>(directions) + distances;
  if (total > 0xFFFFFFFFull) throw std::bad_alloc();
  if (total) Rows = new TMeasurementRow[total];
}

TMeasurements::~TMeasurements() { delete[] Rows; }

TMeasurementRow& TMeasurements::operator[](unsigned i) {
  if (i >= Count()) throw 0;
  return Rows[i];
}

const TMeasurementRow& TMeasurements::operator[](unsigned i) const {
  if (i >= Count()) throw 0;
  return Rows[i];
}
