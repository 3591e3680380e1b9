// Every dialog of the program, for the tests that go through them all: each
// dialog class as the program makes it, then every template the program has,
// made plainly on a dialog that counts what its controls tell it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog.h"

class QWidget;

namespace orvtest {

// A dialog of a template that counts what its controls tell it.
class TCounting : public TDialog {
 public:
  TCounting(int id, int& told) : TDialog(nullptr, id), told_(told) {}
  bool EvCommand(int id) override {
    ++told_;
    return TDialog::EvCommand(id);
  }
  void EvChildNotify(int, uint, HWND) override { ++told_; }

 private:
  int& told_;
};

using TMake = std::function<std::unique_ptr<TDialog>(int& told)>;

struct TNamedDialog {
  std::string name;
  TMake make;
};

// The widget that shows a window (the one that names it as its window).
QWidget* WidgetOf(const TWindow* w);

// Each dialog class of the program; making them registers their templates.
std::vector<TNamedDialog> DialogClasses();

// Each template registered so far, named by its number and caption.
std::vector<TNamedDialog> DialogTemplates();

}  // namespace orvtest
