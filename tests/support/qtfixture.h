// Test programs that make windows share one Qt application, made once before
// the first test and never destroyed (the tests run with the offscreen
// platform). Including this header registers it; a test program whose
// environment needs more (a private clipboard, the layer installed early)
// adds an environment of its own after it.
#pragma once
#include <gtest/gtest.h>

#include <string>

namespace orvtest {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
};

// Made on first use; the program's name is "orvena_tests".
void EnsureQtApplication();

// Deletes the windows that were closed and left for the event loop to delete
// (at the end of a test that has no loop running).
void DeleteClosedWindows();

// Brings the program's visible main window to width × height and saves a
// picture of it as a PNG file; false when there is no such window or the
// file cannot be written.
bool SaveMainWindowPicture(int width, int height, const std::string& path);

inline ::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace orvtest

class TWindow;
class QWidget;

namespace orvtest {

// Runs the pending events and deletes the widgets of destroyed windows, as the
// main loop would.
void Pump();

// While one of these is there, no window is painted: what would have been
// painted stays marked, and is painted at the first turn of the loop after
// the last of them has ended. For the steps of a test whose checks read no
// pixels and whose painting another step has already been through (a work
// opened again for each try of a scan); the offscreen platform paints every
// window shown, seen or not.
class Unpainted {
 public:
  Unpainted();
  ~Unpainted() { End(); }
  Unpainted(const Unpainted&) = delete;
  Unpainted& operator=(const Unpainted&) = delete;
  // Painting again, from the next turn of the loop (once no other is there).
  void End();

 private:
  bool on_ = true;
};

// The widget of the given Qt class that shows a window, or null.
QWidget* NativeWidget(TWindow* w, const char* className = "QWidget");
template <class Q = QWidget>
Q* Native(TWindow* w) {
  return static_cast<Q*>(NativeWidget(w, Q::staticMetaObject.className()));
}

}  // namespace orvtest
