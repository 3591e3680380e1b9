#include "leftpoints.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "datatable.h"
#include "messages.h"

TLeftPoints::TLeftPoints() : self_(std::make_shared<TLeftPoints*>(this)) {}

TLeftPoints::~TLeftPoints() = default;

namespace {

// The base's points as the follower keeps them.
template <class TSeen>
std::map<std::string, TSeen> Image(const TDataTable& base) {
  std::map<std::string, TSeen> image;
  for (int i = 0; i < base.Count; ++i) {
    const TDataPoint& p = base.Points[i];
    image[p.Name] = TSeen{p.X, p.Y, p.Kind};
  }
  return image;
}

}  // namespace

void TLeftPoints::Follow(TDataTable* base) {
  if (!base) return;
  // Another base: nothing in it is where a step left it.
  left_.clear();
  wholeGiven_ = ++now_;
  seen_ = Image<TSeen>(*base);
  base->PointChanged = [self = std::weak_ptr<TLeftPoints*>(self_), base](const std::string& name) {
    if (const auto owner = self.lock()) (*owner)->PointChanged(*base, name);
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

bool TLeftPoints::Forget(const std::string& name, const TLeft& left) {
  const auto [from, to] = left_.equal_range(name);
  const auto at = std::find_if(from, to, [&](const auto& record) { return record.second == left; });
  if (at == to) return false;
  left_.erase(at);
  return true;
}

size_t TLeftPoints::Waiting(const std::string& name) const { return left_.count(name); }

void TLeftPoints::PointChanged(const TDataTable& base, const std::string& name) {
  // Only a point the change left different from how it was counts.
  std::vector<std::string> changed;
  if (name.empty()) {
    std::map<std::string, TSeen> now = Image<TSeen>(base);
    for (const auto& [n, seen] : seen_) {
      const auto at = now.find(n);
      if (at == now.end() || at->second != seen) changed.push_back(n);
    }
    for (const auto& [n, seen] : now)
      if (!seen_.count(n)) changed.push_back(n);
    seen_ = std::move(now);
  } else {
    const int at = base.FindPoint(name.c_str());
    const auto was = seen_.find(name);
    if (at < 0) {
      if (was == seen_.end()) return;
      seen_.erase(was);
    } else {
      const TDataPoint& p = base.Points[at];
      const TSeen now{p.X, p.Y, p.Kind};
      if (was != seen_.end() && was->second == now) return;
      seen_[name] = now;
    }
    changed.push_back(name);
  }
  for (const std::string& n : changed) Changed(n);
}

void TLeftPoints::Changed(const std::string& name) {
  if (undoing_) {
    touched_.insert(name);
    return;
  }
  // Someone else changed the point: what the records wait for is no longer
  // the contours' to give back. A contour's typing is the contours' own, no
  // giver's: its undo gives them back.
  const auto [from, to] = left_.equal_range(name);
  if (typing_)
    for (auto at = from; at != to; ++at) forgotten_.push_back(*at);
  left_.erase(from, to);
  if (!typing_) given_[name][pasting_] = ++now_;
}

TLeftPoints::TSince TLeftPoints::ChangedSince(const std::string& name, unsigned long long since,
                                              TGiver window) const {
  if (wholeGiven_ > since) return TSince::Given;
  const auto at = given_.find(name);
  if (at == given_.end()) return TSince::Nobody;
  TSince said = TSince::Nobody;
  for (const auto& [giver, when] : at->second) {
    if (when <= since || (giver && giver == window)) continue;
    if (!giver) return TSince::Given;
    said = TSince::Pasted;
  }
  return said;
}

unsigned long long TLeftPoints::PasteOf(const std::string& name, TGiver window) const {
  const auto at = given_.find(name);
  if (!window || at == given_.end()) return 0;
  const auto when = at->second.find(window);
  return when == at->second.end() ? 0 : when->second;
}

void TLeftPoints::SetPaste(const std::string& name, TGiver window, unsigned long long was) {
  if (!window) return;
  if (was) {
    given_[name][window] = was;
  } else if (const auto at = given_.find(name); at != given_.end()) {
    at->second.erase(window);
  }
}

void TLeftPoints::Repasted(const std::string& name, TGiver window) {
  if (window) given_[name][window] = ++now_;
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

TLeftPoints::TTyping::TTyping(TLeftPoints& owner) : TSetting(owner, &TLeftPoints::typing_, true) {
  if (!Was()) owner.forgotten_.clear();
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
