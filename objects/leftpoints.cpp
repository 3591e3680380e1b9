#include "leftpoints.h"

#include <algorithm>
#include <utility>

#include "datatable.h"
#include "messages.h"

TLeftPoints::TLeftPoints() : self_(std::make_shared<TLeftPoints*>(this)) {}

TLeftPoints::~TLeftPoints() = default;

void TLeftPoints::Follow(TDataTable* base) {
  if (!base) return;
  // Another base: nothing in it is where a step left it.
  left_.clear();
  wholeGiven_ = ++now_;
  base->PointChanged = [self = std::weak_ptr<TLeftPoints*>(self_)](const std::string& name) {
    if (const auto owner = self.lock()) (*owner)->PointChanged(name);
  };
}

void TLeftPoints::Leave(const std::string& name, const TLeft& left) { left_.emplace(name, left); }

bool TLeftPoints::TakeUp(const std::string& name, double x, double y) {
  const auto [from, to] = left_.equal_range(name);
  for (auto at = from; at != to; ++at)
    if (at->second.X == x && at->second.Y == y) {
      left_.erase(at);
      return true;
    }
  return false;
}

void TLeftPoints::Forget(const std::string& name) { left_.erase(name); }

size_t TLeftPoints::Waiting(const std::string& name) const { return left_.count(name); }

void TLeftPoints::PointChanged(const std::string& name) {
  if (undoing_) {
    touched_.insert(name);
    return;
  }
  // Someone else changed the point: what the records wait for is no longer
  // the contours' to give back.
  if (name.empty()) left_.clear();
  else left_.erase(name);
  // A typing's change is the contours' own; any other is a giver's.
  if (typing_) return;
  if (name.empty()) wholeGiven_ = ++now_;
  else given_[name][pasting_] = ++now_;
}

bool TLeftPoints::GivenSince(const std::string& name, unsigned long long since, TGiver window) const {
  if (wholeGiven_ > since) return true;
  const auto at = given_.find(name);
  if (at == given_.end()) return false;
  for (const auto& [giver, when] : at->second)
    if (when > since && (!giver || giver != window)) return true;
  return false;
}

TLeftPoints::TGiver TLeftPoints::NewWindow() {
  static TGiver last = 0;
  return ++last;
}

void TLeftPoints::Closed(TGiver window) {
  if (!window) return;
  for (auto& [name, givers] : given_) {
    const auto at = givers.find(window);
    if (at == givers.end()) continue;
    unsigned long long& base = givers[0];
    base = std::max(base, at->second);
    givers.erase(at);
  }
}

TLeftPoints::TUndoing::TUndoing(TLeftPoints& owner) : TSetting(owner, &TLeftPoints::undoing_, true) {
  // An undo within another one goes on with its points; a new one starts
  // with none (what an undo left unfinished, its window gone, is not this
  // one's).
  if (!Was()) owner.touched_.clear();
}

bool TLeftPoints::Complete(TDataTable* base, const TTargetRef& alive) {
  const std::weak_ptr<TLeftPoints*> self = self_;
  // A point put back may be where an earlier step left it: that step's undo
  // follows, within this one.
  while (base && !touched_.empty()) {
    const std::string name = *touched_.begin();
    touched_.erase(touched_.begin());
    if (name.empty()) {
      // The whole base changed under the undo: nothing is where it waited.
      left_.clear();
      continue;
    }
    const int at = base->FindPoint(name.c_str());
    if (at < 0) {
      left_.erase(name);
      continue;
    }
    const TDataPoint p = base->Points[at];
    const auto [from, to] = left_.equal_range(name);
    auto left = from;
    while (left != to && (left->second.X != p.X || left->second.Y != p.Y)) ++left;
    if (left == to) continue;
    const TLeft l = left->second;
    left_.erase(left);
    if (!l.Back) {
      base->DeletePoint(name.c_str());
    } else {
      base->AddPoint(name.c_str(), l.BackX, l.BackY, l.BackKind);
      if (!self.lock() || !alive.Get()) return false;
    }
  }
  return true;
}
