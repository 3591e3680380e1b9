// The points a contour's undo had to leave in the base of points.
//
// The undo of a typed coordinate puts the row's point back as the typing
// found it, or takes out the point the typing made. When another contour has
// changed the point since, the undo leaves it where that contour put it and
// a record waits here: once the contours' own undo or redo brings the point
// back exactly where the typing had left it, the typing's undo is done after
// all (the point leaves the base, or goes back where the typing found it).
//
// A record holds only while the point is as the contours' undo and redo
// left it. The base tells its follower of every change of a point; a change
// made outside a contour's undo or redo (the base window's commands, an
// import, a paste, a typing, F9, a deletion) forgets every record of that
// point, so nothing the user put into the base since is ever taken out or
// moved back by a record.
//
// Nor by a step's own undo or redo: the follower knows, for each point,
// when a giver (anything but a contour's own typing, undo or redo) last
// changed it. A step takes Now() when it is done; its undo or redo leaves
// alone a point given since (GivenSince) and arms no record for it.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

class TDataTable;
class TTargetRef;

class TLeftPoints {
 public:
  // Where the typing left the point, and what its undo gives back: the point
  // leaves the base, or (Back) goes back to BackX, BackY with its kind.
  struct TLeft {
    double X = 0, Y = 0;
    bool Back = false;
    double BackX = 0, BackY = 0;
    int BackKind = 0;
  };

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
  // How many records wait for the point.
  size_t Waiting(const std::string& name) const;

  // Who changed a point: a contour window (its identity, NewWindow), or 0
  // for the base's own givers (its window, an import, F9, a deletion).
  using TGiver = unsigned long long;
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
  // records of the points as any other change does, but are no giver's.
  struct TTyping : TSetting<bool> {
    explicit TTyping(TLeftPoints& owner) : TSetting(owner, &TLeftPoints::typing_, true) {}
  };
  // A paste of a contour window under way: a giver to every other window,
  // but the pasting window's own steps go on below it (its undo takes the
  // paste back first).
  struct TPasting : TSetting<TGiver> {
    TPasting(TLeftPoints& owner, TGiver window) : TSetting(owner, &TLeftPoints::pasting_, window) {}
  };

  // Where the changes of the points stand.
  unsigned long long Now() const { return now_; }
  // A giver other than `window` (its own pastes) has changed the point (or
  // the whole base) after `since`.
  bool GivenSince(const std::string& name, unsigned long long since, TGiver window) const;

  // Inside a TUndoing: the points this undo or redo changed that are now
  // where a record left them leave the base or go back (a point of the
  // user's put back asks, as an undo's does), until none is. False when
  // `alive` (the contour) or this follower went while the base asked.
  bool Complete(TDataTable* base, const TTargetRef& alive);

 private:
  void PointChanged(const std::string& name);

  std::multimap<std::string, TLeft> left_;
  bool undoing_ = false;
  bool typing_ = false;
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
