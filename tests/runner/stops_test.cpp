// A small program for the test of cmake/runcases. With ORVENA_RUNCASES_STOP
// set, one case crashes, one fails, one never ends and leaves a child that
// sleeps on and others that ended unreaped, two spin for ever (in two
// threads, in three processes), one suite never ends its set-up and another
// its tear-down. With ORVENA_RUNCASES_EXIT set the program never ends after
// its last case (set to "crash", it aborts there; to "zero", it ends there
// with status 0 whatever its cases did); with ORVENA_RUNCASES_BUSY set to some seconds,
// four cases keep a processor busy for that long: one in its own thread,
// one in a run of short-lived threads, one in a run of short-lived
// children, one in such children left unreaped until it ends; with
// ORVENA_RUNCASES_LEAVE set, the cases of Leaves start processes that sleep
// on outside the program's process group and session, and pass. With
// ORVENA_RUNCASES_MARK naming a file, the case that hangs makes it first.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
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
  // Where asked, it says that it runs by making a file.
  if (const char* mark = std::getenv("ORVENA_RUNCASES_MARK"))
    if (std::FILE* f = std::fopen(mark, "w")) std::fclose(f);
  if (::fork() == 0)
    for (;;) ::pause();
  for (int i = 0; i < 20; ++i)
    if (::vfork() == 0) ::_exit(0);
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

// Spins until the calling thread (RUSAGE_THREAD) or process (RUSAGE_SELF)
// has had the processor, in user and system time, for the given seconds.
double ProcessorSeconds(int who) {
  rusage used{};
  ::getrusage(who, &used);
  return static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
         static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
}
void SpinFor(int who, double seconds) {
  const double until = ProcessorSeconds(who) + seconds;
  volatile unsigned long turns = 0;
  do turns = turns + 1;
  while (ProcessorSeconds(who) < until);
}

// The pieces of a busy case's work: each of them a twentieth of a second of
// a processor, in a thread or a child that ends with it.
constexpr double kPiece = 0.05;
int BusyPieces() {
  const char* seconds = std::getenv("ORVENA_RUNCASES_BUSY");
  return seconds ? static_cast<int>(std::atof(seconds) / kPiece + 0.5) : 0;
}

TEST(Stops, KeepsBusyInShortThreads) {
  for (int i = BusyPieces(); i > 0; --i) std::thread([] { SpinFor(RUSAGE_THREAD, kPiece); }).join();
}

TEST(Stops, KeepsBusyInShortChildren) {
  for (int i = BusyPieces(); i > 0; --i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SpinFor(RUSAGE_SELF, kPiece);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
  }
}

// The same work in children of a fiftieth of a second each, after five
// hundred that end at once, all of them left unreaped until the case ends:
// many ended children make each look at the case's processes a long one.
TEST(Stops, KeepsBusyInUnreapedChildren) {
  const char* seconds = std::getenv("ORVENA_RUNCASES_BUSY");
  if (!seconds) return;
  for (int i = 0; i < 500; ++i)
    if (::vfork() == 0) ::_exit(0);
  constexpr double kSmall = 0.02;
  for (int i = static_cast<int>(std::atof(seconds) / kSmall + 0.5); i > 0; --i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SpinFor(RUSAGE_SELF, kSmall);
      ::_exit(0);
    }
    siginfo_t ended{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT), 0);
  }
  int status = 0;
  while (::wait(&status) > 0) EXPECT_EQ(status, 0);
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

bool Leaving() { return std::getenv("ORVENA_RUNCASES_LEAVE") != nullptr; }

// A child in a session of its own whose own child, in a group of its own,
// sleeps on after it has ended: nothing of the case's is left for the
// case's group or tree to hold.
TEST(Leaves, ThroughANewSessionAndGroup) {
  if (!Leaving()) return;
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    if (::fork() == 0) {
      ::setpgid(0, 0);
      for (;;) ::pause();
    }
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
}

// A child that moves to a group of its own and ignores the signals that end
// a process politely.
TEST(Leaves, ThroughAGroupIgnoringSignals) {
  if (!Leaving()) return;
  if (::fork() == 0) {
    ::setpgid(0, 0);
    ::signal(SIGTERM, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGINT, SIG_IGN);
    for (;;) ::pause();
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
    const char* how = std::getenv("ORVENA_RUNCASES_EXIT");
    if (how && std::string_view(how) == "crash") std::abort();
    if (how && std::string_view(how) == "zero") ::_exit(0);
    while (how) ::pause();
  }
} hangs_at_exit;

}  // namespace
