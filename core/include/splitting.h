// Splitting the network into traverses: the walk outward from source points
// along the legs of the station pages, cut at knots (stations where more than
// two traverse legs meet) and at source points.
#pragma once
#include <new>
#include <string>
#include <vector>

#include "fieldbook.h"

// One stacked leg of a knot still to be walked.
struct TKnotInfo {
  std::string From;  // where the walk came from: the back-sight of the new traverse
  std::string Knot;
  std::string To;
};

// What the stack throws: the text to report.
struct TStackError {
  const char* Text;
};

template <class T>
struct TStackElement {
  TStackElement* Next;
  T Value;
};

// A last-in, first-out stack that owns its elements.
template <class T>
class TStack {
 public:
  TStack() = default;
  ~TStack() { Flush(); }
  TStack(const TStack&) = delete;
  TStack& operator=(const TStack&) = delete;

  // Throws TStackError "TStack : Не хватает памяти." when there is no room;
  // the stack is unchanged then.
  void Push(const T& value) {
    TStackElement<T>* e;
    try {
      e = new TStackElement<T>{Head, value};
    } catch (const std::bad_alloc&) {
      throw TStackError{"TStack : Не хватает памяти."};
    }
    Head = e;
  }
  // Throws TStackError "TStack : Попытка считывания из пустого стека." when empty.
  T Pop() {
    if (!Head) throw TStackError{"TStack : Попытка считывания из пустого стека."};
    TStackElement<T>* e = Head;
    Head = e->Next;
    T value = std::move(e->Value);
    delete e;
    return value;
  }
  void Flush() {
    while (Head) {
      TStackElement<T>* e = Head;
      Head = e->Next;
      delete e;
    }
  }

  TStackElement<T>* Head = nullptr;
};

// 1 when `name` is a station with more than two traverse legs (all
// connections to source points counting as one).
int IsKnot(const TFieldBook& book, const char* name);
// The index of the next leg of `station` at or after `start` (not back to
// `from`), its target copied into `out` (21 bytes); −1 when there is none.
int FindNextHodPoint(const TFieldBook& book, const char* from, const char* station, char* out, int start);

// The walk of one run of the command.
class THodBuilder {
 public:
  explicit THodBuilder(TFieldBook& book) : book_(book) {}
  // All traverses reachable from the station of page `page` oriented on the
  // target of its observation `observation`. 1 when complete, 0 after an
  // error message.
  int BuildHods(int page, int observation);
  // Exchanges the orientation points at the ends of the traverses for source
  // points where the legs allow. 1.
  int FixHodEnds();

  TStack<TKnotInfo> Stack;
  std::vector<std::string> Visited;  // knots passed in this run

 private:
  THod* NewHod(const std::string& a, const std::string& b, const std::string& c);
  // The walk loop from (previous, current) on the last traverse; 1 when it
  // and the stacked legs are done, 0 after an error message.
  int Walk(std::string previous, std::string current);
  bool Covered(const TKnotInfo& k) const;
  bool Visit(const std::string& knot);
  bool LeadsOn(const std::string& from, const std::string& point) const;

  TFieldBook& book_;
};
