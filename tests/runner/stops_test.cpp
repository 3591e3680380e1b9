// A small program for the test of cmake/runcases: with ORVENA_RUNCASES_STOP
// set, one case crashes and a later one never ends; with ORVENA_RUNCASES_BUSY
// set to some seconds, one case keeps a processor busy for that long.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

bool Stopping() { return std::getenv("ORVENA_RUNCASES_STOP") != nullptr; }

TEST(Stops, PassesBefore) { EXPECT_TRUE(true); }

TEST(Stops, Crashes) {
  if (Stopping()) std::abort();
}

TEST(Stops, Fails) { EXPECT_FALSE(Stopping()) << "a check that fails"; }

TEST(Stops, Hangs) {
  while (Stopping()) ::pause();
}

TEST(Stops, RunsAfterBoth) { std::puts("ran after both"); }

TEST(Stops, KeepsBusy) {
  const char* seconds = std::getenv("ORVENA_RUNCASES_BUSY");
  if (!seconds) return;
  const std::clock_t start = std::clock(), until = start + static_cast<std::clock_t>(std::atof(seconds) * CLOCKS_PER_SEC);
  volatile unsigned long turns = 0;
  while (std::clock() < until) turns = turns + 1;
}

}  // namespace
