/*
 * Answers the program's modal waits from a queue: the constructor puts Respond in as the modal
 * script, and a wait is first recorded, then matched against the front of the queue. A wait that
 * finds the queue empty, or a step of another kind there, fails the test and gets IDCANCEL. The
 * script set before comes back at destruction, so answerers that nest must end in reverse order.
 */
#include "scripted.h"

#include <gtest/gtest.h>

#include "codepage.h"

ScriptedAnswerer::ScriptedAnswerer() {
  previous_ = SetModalScript([this](ModalRequest& r) { return Respond(r); });
}

ScriptedAnswerer::~ScriptedAnswerer() {
  SetModalScript(std::move(previous_));
  EXPECT_TRUE(script_.empty()) << script_.size() << " scripted answer(s) were never asked for";
}

ScriptedAnswerer& ScriptedAnswerer::Answer(ModalKind kind, int answer) {
  return Answer(kind, [answer](ModalRequest&) { return answer; });
}

ScriptedAnswerer& ScriptedAnswerer::Answer(ModalKind kind, ModalAnswer act) {
  script_.push_back({kind, std::move(act)});
  return *this;
}

int ScriptedAnswerer::Respond(ModalRequest& r) {
  // Copied before the step acts, so what the step writes into the request's own fields is not in
  // Asked().
  asked_.push_back(r);
  if (script_.empty()) {
    ADD_FAILURE() << "unscripted " << ModalKindName(r.kind) << " (id " << r.resId << ") caption \""
                  << Cp1251ToUtf8(r.caption) << "\" text \"" << Cp1251ToUtf8(r.text) << "\"";
    return IDCANCEL;
  }
  // Taken off before the kinds are compared, so a mismatch uses up its step, and before it acts,
  // so a wait that the action brings about gets the next step.
  Step step = std::move(script_.front());
  script_.pop_front();
  if (step.kind != r.kind) {
    ADD_FAILURE() << "expected a " << ModalKindName(step.kind) << ", the program asked a "
                  << ModalKindName(r.kind) << " with text \"" << Cp1251ToUtf8(r.text) << "\"";
    return IDCANCEL;
  }
  return step.act(r);
}

const char* ModalKindName(ModalKind kind) {
  switch (kind) {
    case ModalKind::MessageBox: return "message box";
    case ModalKind::Dialog: return "dialog";
    case ModalKind::InputDialog: return "input dialog";
    case ModalKind::FileOpen: return "open dialog";
    case ModalKind::FileSave: return "save dialog";
    case ModalKind::Print: return "print dialog";
    case ModalKind::PrintSetup: return "printer set-up";
    case ModalKind::Color: return "colour dialog";
    case ModalKind::Font: return "font dialog";
    case ModalKind::Help: return "help";
    case ModalKind::PopupMenu: return "popup menu";
  }
  return "wait";
}
