// Test programs whose windows are the program's own: the Qt application made,
// the window layer installed and the program's resources registered once,
// before the first test. Including this header registers it.
#pragma once
#include <gtest/gtest.h>

#include "orvresources.h"
#include "owl.h"
#include "qtfixture.h"

namespace orvtest {

class ProgramWindowsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    EnsureQtApplication();
    InstallWindowLayer();
    RegisterProgramResources();
  }
};

inline ::testing::Environment* const programWindowsEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramWindowsEnvironment);

}  // namespace orvtest
