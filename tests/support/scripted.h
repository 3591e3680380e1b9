// The scripted user of the tests: a test queues what the user does at each
// wait (an answer, or an action on the live dialog) and asserts afterwards
// what was asked. A wait that nobody scripted fails the test at once and is
// cancelled, so no test ever blocks on a window.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "modal.h"

class ScriptedAnswerer {
 public:
  ScriptedAnswerer();
  ~ScriptedAnswerer();
  ScriptedAnswerer(const ScriptedAnswerer&) = delete;
  ScriptedAnswerer& operator=(const ScriptedAnswerer&) = delete;

  // The next wait must be of this kind; it is answered with `answer`.
  ScriptedAnswerer& Answer(ModalKind kind, int answer);
  // The next wait must be of this kind; `act` answers it (it may fill the
  // live object behind the request before answering).
  ScriptedAnswerer& Answer(ModalKind kind, ModalAnswer act);

  // Every wait so far, in order.
  const std::vector<ModalRequest>& Asked() const { return asked_; }
  size_t Pending() const { return script_.size(); }

 private:
  int Respond(ModalRequest& r);
  struct Step {
    ModalKind kind;
    ModalAnswer act;
  };
  std::deque<Step> script_;
  std::vector<ModalRequest> asked_;
  ModalAnswer previous_;
};

// Readable names for assertion messages.
const char* ModalKindName(ModalKind kind);
