/*
 * Keeps points and their relation flags as separately allocated records in lists. Names pass from
 * a string list into the points table, and known relations are merged by point index. The Find
 * lookups scan linearly and write their out argument only on success. Fill and AddRelation turn a
 * failed allocation into a result of 0.
 */
#include "relations.h"

#include <new>

TPointInfo::TPointInfo(const TPointInfo& other) : Name(other.Name), Flags(other.Flags) {
  for (const auto& r : other.Relations) Add(new TRelation(*r));
}

TPointInfo& TPointInfo::operator=(const TPointInfo& other) {
  if (this == &other) return *this;
  std::vector<std::unique_ptr<TRelation>> copy;
  for (const auto& r : other.Relations) copy.push_back(std::make_unique<TRelation>(*r));
  // Replaced only once every relation is copied, so a failed allocation in the loop leaves the
  // target unchanged.
  Relations = std::move(copy);
  Name = other.Name;
  Flags = other.Flags;
  return *this;
}

int TPStringArray::Contains(const char* text) const {
  for (const auto& s : items_)
    if (*s == text) return 1;
  return 0;
}

int TPStringArray::IndexOf(const char* text) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (*items_[i] == text) return static_cast<int>(i);
  return 0;
}

int TPointsTable::Find(const char* name, int* index) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Name == name) {
      *index = static_cast<int>(i);
      return 1;
    }
  return 0;
}

int TPointsTable::Fill(TPStringArray* names, int flags) {
  try {
    // Room for every name at once: growing by one record at a time moved the
    // whole table for each name.
    items_.reserve(items_.size() + static_cast<size_t>(names->Count()));
    // Names are taken from the end, so a list A, B, C is appended as C, B, A. Each leaves the list
    // only after its record exists.
    while (names->Count() > 0) {
      const int last = names->Count() - 1;
      items_.push_back(std::make_unique<TPointInfo>((*names)[last], flags));
      names->Destroy(last);
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int TKnownRelations::Find(int index, int* position) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->Index == index) {
      *position = static_cast<int>(i);
      return 1;
    }
  return 0;
}

int TKnownRelations::AddRelation(int index, int bits, int side) {
  int at;
  if (Find(index, &at)) {
    // The low byte holds the known side's bits, the bits above it the other side's, and merging
    // only adds. From 0x001, bits 2 give 0x003 at the known side and 0x201 at the other.
    TKRelation& r = *items_[at];
    if (side == AtKnown)
      r.Flags = (r.Flags & ~0xFF) | ((r.Flags | bits) & 0xFF);
    else
      r.Flags |= (bits << 8) & ~0xFF;
    return 1;
  }
  try {
    items_.reserve(items_.size() + 1);
    items_.push_back(std::make_unique<TKRelation>(TKRelation{index, side == AtKnown ? bits : bits * 256}));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

unsigned TKnownRelations::CountBackDirections() const {
  unsigned n = 0;
  for (const auto& r : items_) n += (r->Flags & TKRelation::OwnDirection) != 0;
  return n;
}

unsigned TKnownRelations::CountDistances() const {
  unsigned n = 0;
  // A relation with both distance flags counts once.
  for (const auto& r : items_) n += (r->Flags & (TKRelation::OwnDistance | TKRelation::KnownDistance)) != 0;
  return n;
}

unsigned TKnownRelations::CountForwardDirections() const {
  unsigned n = 0;
  for (const auto& r : items_) n += (r->Flags & TKRelation::KnownDirection) != 0;
  return n;
}
