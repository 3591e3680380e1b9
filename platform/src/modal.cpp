/*
 * Passes each message box and dialog through one function, which asks the installed script, else
 * the backend, else falls back to stderr and a default answer. The watch hears false before the
 * answer and true after it. Work given to AfterQuestions while a message box is open waits until
 * the last open one has been answered.
 */
#include "modal.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "process.h"

namespace {
// Built on first use, so static initialisers elsewhere can install handlers at any point.
ModalAnswer& Backend() { static ModalAnswer b; return b; }
ModalAnswer& Script() { static ModalAnswer s; return s; }
ModalWatch& Watch() { static ModalWatch w; return w; }
std::string& AppName() { static std::string n = "Orvena"; return n; }
int& Open() { static int n = 0; return n; }
std::vector<std::function<void()>>& Afterwards() { static std::vector<std::function<void()>> a; return a; }
}  // namespace

void SetModalBackend(ModalAnswer backend) { Backend() = std::move(backend); }

// Hands back the previous script so that the caller can restore it.
ModalAnswer SetModalScript(ModalAnswer script) {
  ModalAnswer old = std::move(Script());
  Script() = std::move(script);
  return old;
}

ModalWatch SetModalWatch(ModalWatch watch) {
  ModalWatch before = std::move(Watch());
  Watch() = std::move(watch);
  return before;
}

namespace {

int Answer(ModalRequest& request) {
  if (Script()) return Script()(request);
  if (Backend()) return Backend()(request);
  if (request.kind == ModalKind::MessageBox) {
    std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
    // MB_YESNO with MB_DEFBUTTON2 gives IDNO, without it IDYES.
    const bool second = (request.flags & MB_DEFMASK) == MB_DEFBUTTON2;
    switch (request.flags & MB_TYPEMASK) {
      case MB_YESNO:
      case MB_YESNOCANCEL: return second ? IDNO : IDYES;
      case MB_OKCANCEL: return second ? IDCANCEL : IDOK;
      default: return IDOK;
    }
  }
  return IDCANCEL;
}

}  // namespace

int RunModal(ModalRequest& request) {
  // A box may tell of a failure for want of descriptors.
  TReserveLetGo reserve;
  // Called through a copy, so a watch may replace itself while it runs.
  if (const ModalWatch watch = Watch()) watch(false);
  int answer;
  {
    // A question is open while it is being answered, however the answer
    // ends; a dialog is no question: what its buttons do shows behind it.
    struct TOpen {
      explicit TOpen(bool question) : counts(question) { Open() += counts; }
      ~TOpen() { Open() -= counts; }
      const int counts;
    } open(request.kind == ModalKind::MessageBox);
    answer = Answer(request);
  }
  // A box opened from within another leaves the count at 1, so the outer one runs the list. The
  // exchange empties it first: a function that opens a box then queues into a fresh list, not the
  // one being walked.
  if (Open() == 0 && !Afterwards().empty())
    for (const std::function<void()>& then : std::exchange(Afterwards(), {})) then();
  if (const ModalWatch watch = Watch()) watch(true);
  return answer;
}

int QuestionsOpen() { return Open(); }

void AfterQuestions(std::function<void()> then) {
  if (Open() == 0) return then();
  Afterwards().push_back(std::move(then));
}

bool ModalAnswered() { return Script() || Backend(); }

void SetApplicationName(const std::string& name) { AppName() = name; }
const std::string& ApplicationName() { return AppName(); }

int MessageBox(const void* owner, const char* text, const char* caption, unsigned type) {
  ModalRequest r;
  r.kind = ModalKind::MessageBox;
  r.text = text ? text : "";
  // Only a null caption takes the application's name; an empty one stays empty.
  r.caption = caption ? caption : ApplicationName();
  r.flags = type;
  r.owner = owner;
  return RunModal(r);
}
