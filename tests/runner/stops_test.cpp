// A small program for the test of cmake/runcases: with ORVENA_RUNCASES_STOP
// set, one case crashes and a later one never ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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

}  // namespace
