// A small program for the test of cmake/runcases. With ORVENA_RUNCASES_STOP
// set, one case crashes, one fails, one never ends and leaves a child that
// sleeps on, two spin for ever (in two threads, in three processes), one
// suite never ends its set-up and another its tear-down. With
// ORVENA_RUNCASES_EXIT set the program never ends after its last case; with
// ORVENA_RUNCASES_BUSY set to some seconds, one case keeps a processor busy
// for that long.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

bool Stopping() { return std::getenv("ORVENA_RUNCASES_STOP") != nullptr; }

[[noreturn]] void Spin() {
  volatile unsigned long turns = 0;
  for (;;) turns = turns + 1;
}

TEST(Stops, PassesBefore) { EXPECT_TRUE(true); }

TEST(Stops, Crashes) {
  if (Stopping()) std::abort();
}

TEST(Stops, Fails) { EXPECT_FALSE(Stopping()) << "a check that fails"; }

TEST(Stops, Hangs) {
  if (!Stopping()) return;
  if (::fork() == 0)
    for (;;) ::pause();
  for (;;) ::pause();
}

TEST(Stops, RunsAfterBoth) { std::puts("ran after both"); }

TEST(Stops, KeepsBusy) {
  const char* seconds = std::getenv("ORVENA_RUNCASES_BUSY");
  if (!seconds) return;
  const std::clock_t start = std::clock(), until = start + static_cast<std::clock_t>(std::atof(seconds) * CLOCKS_PER_SEC);
  volatile unsigned long turns = 0;
  while (std::clock() < until) turns = turns + 1;
}

TEST(Spins, InTwoThreads) {
  if (!Stopping()) return;
  std::thread one(Spin), two(Spin);
  one.join();
  two.join();
}

TEST(Spins, InThreeProcesses) {
  if (!Stopping()) return;
  for (int i = 0; i < 3; ++i)
    if (::fork() == 0) Spin();
  while (::wait(nullptr) > 0) {
  }
}

class HangsInSetUp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    while (Stopping()) ::pause();
  }
};

TEST_F(HangsInSetUp, NeverRuns) { std::puts("ran in a suite whose set-up hangs"); }

class HangsInTearDown : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    while (Stopping()) ::pause();
  }
};

TEST_F(HangsInTearDown, Runs) { std::puts("ran in a suite whose tear-down hangs"); }

TEST(AfterSuites, Runs) { std::puts("ran after the suites"); }

// Ends only after the program's last case, when the static objects go.
struct HangsAtExit {
  ~HangsAtExit() {
    while (std::getenv("ORVENA_RUNCASES_EXIT")) ::pause();
  }
} hangs_at_exit;

}  // namespace
