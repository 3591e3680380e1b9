// The points a contour's undo had to leave in the base of points.
//
// The undo of a typed coordinate puts the row's point back as the typing
// found it, or takes out the point the typing made. When another contour has
// changed the point since, the undo leaves it where that contour put it and
// a record waits here: once the contours' own undo or redo brings the point
// back exactly where the typing had left it, the typing's undo is done after
// all (the point leaves the base, or goes back where the typing found it).
//
// What counts as a change of a point is said here, once: a change that left
// the point different from how the follower last saw it (its coordinates,
// its kind, whether the base holds it). The base tells of every point it
// may have changed, and of the whole table; the follower compares each with
// its own image of the base. A put-back of what was there, a run or an
// import that failed and took back what it wrote, the same coordinates
// written again: none of them changed a point, and none counts.
//
// A record holds only while the point is as the contours' undo and redo
// left it. A change made outside a contour's undo or redo (the base
// window's commands, an import, a paste, F9, a deletion) forgets every
// record of that point, so nothing the user put into the base since is
// ever taken out or moved back by a record. A contour's own typing forgets
// them too, but its undo gives them back (TakeForgotten): what another
// window's undo waits for is given back once every step since is undone.
//
// Nor by a step's own undo or redo: the follower knows, for each point,
// when a giver (anything but a contour's own typing, undo or redo) last
// changed it. A step takes Now() when it is done; its undo or redo leaves
// alone a point given since (GivenSince). A paste of a contour window is a
// giver to the others only while its window can still undo it: once that
// window's undo takes it back, it holds the point no more (SetPaste).
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TDataTable;
class TTargetRef;

class TLeftPoints {
 public:
  // Who changed a point: a contour window (its identity, NewWindow), or 0
  // for the base's own givers (its window, an import, F9, a deletion).
  using TGiver = unsigned long long;

  // Where the typing left the point, and what its undo gives back: the point
  // leaves the base, or (Back) goes back to BackX, BackY with its kind.
  struct TLeft {
    double X = 0, Y = 0;
    bool Back = false;
    double BackX = 0, BackY = 0;
    int BackKind = 0;
    bool operator==(const TLeft&) const = default;
  };
  using TRecords = std::vector<std::pair<std::string, TLeft>>;

  TLeftPoints();
  ~TLeftPoints();
  TLeftPoints(const TLeftPoints&) = delete;
  TLeftPoints& operator=(const TLeftPoints&) = delete;

  // Hears the changes of the points of `base` from now on (a base that
  // outlives this follower is never touched by it afterwards).
  void Follow(TDataTable* base);

  // An undo had to leave `name`. A point left by several steps waits once
  // for each.
  void Leave(const std::string& name, const TLeft& left);
  // The redo of a step whose undo left the point at (x, y) takes it up
  // again: that record goes. False when there was none.
  bool TakeUp(const std::string& name, double x, double y);
  // Every record of the point goes.
  void Forget(const std::string& name);
  // One record of the point, as `left` says it, goes: false when none
  // waited.
  bool Forget(const std::string& name, const TLeft& left);
  // The records the last typing forgot, for its step: its undo leaves them
  // again, its redo forgets them again.
  TRecords TakeForgotten() { return std::exchange(forgotten_, {}); }
  // How many records wait for the point.
  size_t Waiting(const std::string& name) const;

  // A contour window's identity: never given twice in the program's run, so
  // a window opened after another closed is never taken for it.
  static TGiver NewWindow();
  // The window went, and its undo with it: its pastes are a giver's to
  // every window now, as the base's own are.
  void Closed(TGiver window);

  // A scope that sets a member of its follower and gives it its value back
  // when it ends (a follower gone by then is left alone).
  template <class T>
  class TSetting {
   public:
    ~TSetting() {
      if (const auto owner = owner_.lock()) (**owner).*member_ = was_;
    }
    TSetting(const TSetting&) = delete;
    TSetting& operator=(const TSetting&) = delete;

   protected:
    TSetting(TLeftPoints& owner, T TLeftPoints::*member, T value)
        : owner_(owner.self_), member_(member), was_(std::exchange(owner.*member, value)) {}
    // The value the member had before.
    T Was() const { return was_; }

   private:
    std::weak_ptr<TLeftPoints*> owner_;
    T TLeftPoints::*member_;
    T was_;
  };
  // A contour's undo or redo under way: the changes of the base meanwhile
  // are its own and keep the records.
  struct TUndoing : TSetting<bool> {
    explicit TUndoing(TLeftPoints& owner);
  };
  // A contour's own typing under way: its changes of the base forget the
  // records of the points (TakeForgotten), but are no giver's.
  struct TTyping : TSetting<bool> {
    explicit TTyping(TLeftPoints& owner);
  };
  // A paste of a contour window under way: a giver to every other window,
  // but the pasting window's own steps go on below it (its undo takes the
  // paste back first).
  struct TPasting : TSetting<TGiver> {
    TPasting(TLeftPoints& owner, TGiver window) : TSetting(owner, &TLeftPoints::pasting_, window) {}
  };

  // Where the changes of the points stand.
  unsigned long long Now() const { return now_; }
  // Who other than `window` (its own pastes) has changed the point after
  // `since`: nobody; only pastes of other windows that their undo can still
  // take back; or a giver no contour's undo takes back (the base's own, the
  // base followed anew, a paste of a window gone).
  enum class TSince { Nobody, Pasted, Given };
  TSince ChangedSince(const std::string& name, unsigned long long since, TGiver window) const;
  bool GivenSince(const std::string& name, unsigned long long since, TGiver window) const {
    return ChangedSince(name, since, window) != TSince::Nobody;
  }

  // When the window's last paste that still holds the point changed it (0:
  // none holds it).
  unsigned long long PasteOf(const std::string& name, TGiver window) const;
  // The window's undo took its paste of the point back: what held the point
  // before it holds it again (`was`, a PasteOf, 0 for nothing).
  void SetPaste(const std::string& name, TGiver window, unsigned long long was);
  // The window's redo put its paste of the point back: it holds the point
  // from now on, a giver to every step taken before.
  void Repasted(const std::string& name, TGiver window);

  // Inside a TUndoing: the points this undo or redo changed that are now
  // where a record left them leave the base or go back (a point of the
  // user's put back asks, as an undo's does), until none is. False when
  // `alive` (the contour) or this follower went while the base asked.
  bool Complete(TDataTable* base, const TTargetRef& alive);

 private:
  // The base told that `name` ("" for all) may have changed: the points it
  // left different from the image count, one by one (Changed).
  void PointChanged(const TDataTable& base, const std::string& name);
  void Changed(const std::string& name);

  // The points of the base as the follower last saw them.
  struct TSeen {
    double X = 0, Y = 0;
    int Kind = 0;
    bool operator==(const TSeen&) const = default;
  };
  std::map<std::string, TSeen> seen_;

  std::multimap<std::string, TLeft> left_;
  bool undoing_ = false;
  bool typing_ = false;
  TRecords forgotten_;
  // When a giver last changed each point (by the pasting window, or 0 for
  // the base's own), and the whole base.
  unsigned long long now_ = 0, wholeGiven_ = 0;
  std::map<std::string, std::map<TGiver, unsigned long long>> given_;
  TGiver pasting_ = 0;
  // The points changed by the undo or redo under way (the last one's, until
  // another begins).
  std::set<std::string> touched_;
  std::shared_ptr<TLeftPoints*> self_;
};
