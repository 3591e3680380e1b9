// The point-relation model of the preliminary coordinates: for every point
// whose coordinates are to be found (a determined point), the stations that
// observed it; for one determined point at a time, its relations to known
// points (source and control points of the base), by which the solver
// chooses its method. And the owning list of names the computation keeps.
//
// Every container owns what it holds; Flush deletes it and leaves the
// container ready to be filled again.
#pragma once
#include <memory>
#include <string>
#include <vector>

// One observation of a determined point.
struct TRelation {
  enum : int { Distance = 1, Direction = 2 };
  TRelation(std::string name, int flags) : Name(std::move(name)), Flags(flags) {}
  std::string Name;  // the station from which the point was observed
  int Flags;         // Distance, Direction
};

// A determined point with its observations in the order they were added.
class TPointInfo {
 public:
  enum : int { Observed = 1, IsStation = 2 };
  TPointInfo(std::string name, int flags) : Name(std::move(name)), Flags(flags) {}
  // Copies have records of their own.
  TPointInfo(const TPointInfo& other);
  TPointInfo& operator=(const TPointInfo& other);

  // Takes ownership.
  void Add(TRelation* relation) { Relations.emplace_back(relation); }
  int Count() const { return static_cast<int>(Relations.size()); }
  TRelation* operator[](int i) const { return Relations.at(static_cast<size_t>(i)).get(); }
  void Flush() { Relations.clear(); }

  std::vector<std::unique_ptr<TRelation>> Relations;
  std::string Name;
  int Flags;
};

// An owning list of names, looked up by exact text.
class TPStringArray {
 public:
  // Takes a copy.
  void Add(const std::string& text) { items_.push_back(std::make_unique<std::string>(text)); }
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& operator[](int i) const { return *items_.at(static_cast<size_t>(i)); }
  // Deletes entry i; later entries move up.
  void Destroy(int i) { items_.erase(items_.begin() + i); }
  // 1 when a held text equals `text` byte for byte.
  int Contains(const char* text) const;
  // The first position holding `text`; 0 when none does (ask Contains first).
  int IndexOf(const char* text) const;
  void Flush() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<std::string>> items_;
};

// The determined points of one run, each name once.
class TPointsTable {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TPointInfo* operator[](int i) const { return items_.at(static_cast<size_t>(i)).get(); }
  // Takes ownership.
  void Add(TPointInfo* info) { items_.emplace_back(info); }
  // Deletes entry i (a solved point); later entries move up.
  void Destroy(int i) { items_.erase(items_.begin() + i); }
  // 1 with the position of the point of that name in *index; 0 with *index
  // untouched.
  int Find(const char* name, int* index) const;
  // Moves the names out of the list, last first, into new records with the
  // given flags. 1 when the list is empty; 0 when a record could not be had
  // (the names moved so far stay here, the others in the list).
  int Fill(TPStringArray* names, int flags);
  void Flush() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TPointInfo>> items_;
};

// The relation of the determined point to one known point.
struct TKRelation {
  // Measurements made at the known point toward the determined point (low
  // byte) and at the determined point toward the known point (high byte).
  enum : int { KnownDistance = 0x001, KnownDirection = 0x002, OwnDistance = 0x100, OwnDirection = 0x200 };
  int Index;  // the known point's position in the base of points
  int Flags;
};

// The relations of one determined point, one entry per known point in the
// order the known points were first added. Base positions stay valid only
// while nothing is inserted into or removed from the base.
class TKnownRelations {
 public:
  enum : int { AtKnown = 0, AtDetermined = 256 };
  int Count() const { return static_cast<int>(items_.size()); }
  TKRelation* operator[](int i) const { return items_.at(static_cast<size_t>(i)).get(); }
  // Adds `bits` (1 distance, 2 direction) measured at the known point (side
  // AtKnown) or at the determined point (any other side). 1; 0 when a new
  // entry could not be had.
  int AddRelation(int index, int bits, int side);
  // 1 with the position of the entry of that known point; 0 with *position
  // untouched.
  int Find(int index, int* position) const;
  unsigned CountBackDirections() const;
  unsigned CountDistances() const;
  unsigned CountForwardDirections() const;
  void Flush() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TKRelation>> items_;
};
