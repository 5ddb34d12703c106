/*
 * Tests ExitSignals for each of SIGTERM, SIGHUP and SIGINT by raising the signal in the process
 * and running the default main context. The exit callback must run once, from the loop, after
 * which all three signals have their default action again. A second signal during the exit must
 * end the process, a signal ignored at start must stay ignored, and destruction must hand back the
 * defaults.
 */
#include "shell/exit_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

namespace lumivane::shell {
namespace {

// Reads the current handler without changing it.
void (*disposition(int signum))(int) {
  struct sigaction current {};
  sigaction(signum, nullptr, &current);
  return current.sa_handler;
}

// GLib hands a caught signal to the main context from a worker thread of its own.
bool pump_until(const std::function<bool()>& done) {
  // Gives up after five seconds, returning false.
  const gint64 deadline = g_get_monotonic_time() + gint64{5} * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

// Runs the default main context for a while, long enough for a caught signal to arrive.
void pump_for(gint64 ms) {
  // The predicate is only a clock, so the false result at the end is ignored.
  pump_until([end = g_get_monotonic_time() + ms * 1000] { return g_get_monotonic_time() > end; });
}

class ExitSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(ExitSignalsTest, TheFirstSignalEndsOnTheLoopOnceAndTheNextOneHasItsDefaultAction) {
  const int signum = GetParam();
  int exits = 0;
  {
    ExitSignals signals([&] { ++exits; });
    EXPECT_NE(disposition(signum), SIG_DFL);
    std::raise(signum);
    EXPECT_EQ(exits, 0) << "the handler runs on the main loop, not in the signal";
    ASSERT_TRUE(pump_until([&] { return exits > 0; }));
    // The extra 50 ms lets any second call show up before exits is checked.
    pump_for(50);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(disposition(signum), SIG_DFL);
    for (int other : {SIGTERM, SIGHUP, SIGINT}) EXPECT_EQ(disposition(other), SIG_DFL) << other;
  }
  EXPECT_EQ(exits, 1);
}

TEST_P(ExitSignalsTest, ASecondSignalWhileTheExitRunsEndsTheProcessAtOnce) {
  const int signum = GetParam();
  // A plain fork would lose the GLib worker thread that hands signals on.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The callback raises the signal again; _Exit(0) is reached only if that signal was caught, and
  // _Exit(3) only if the callback never ran, so either outcome fails KilledBySignal.
  EXPECT_EXIT(
      {
        ExitSignals signals([signum] {
          std::raise(signum);
          std::_Exit(0);  // reached only if the second signal was caught
        });
        std::raise(signum);
        pump_for(5000);
        std::_Exit(3);
      },
      ::testing::KilledBySignal(signum), "");
}

// Names the test instances; anything other than SIGTERM or SIGHUP is SIGINT, since only the three
// are instantiated.
std::string signal_name(const ::testing::TestParamInfo<int>& info) {
  switch (info.param) {
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "SIGINT";
  }
}

INSTANTIATE_TEST_SUITE_P(EachSignal, ExitSignalsTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT), signal_name);

TEST(ExitSignals, LeavesASignalIgnoredAtStartIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  // The earlier disposition is saved, and put back at the end so other tests are unaffected.
  sigaction(SIGINT, &ignore, &before);
  int exits = 0;
  {
    ExitSignals signals([&] { ++exits; });
    EXPECT_EQ(disposition(SIGINT), SIG_IGN);
    std::raise(SIGINT);
    pump_for(100);
    EXPECT_EQ(exits, 0);
    EXPECT_NE(disposition(SIGTERM), SIG_DFL) << "the others are still taken";
  }
  sigaction(SIGINT, &before, nullptr);
}

TEST(ExitSignals, GivesTheDefaultActionsBackWhenItGoes) {
  {
    ExitSignals signals([] {});
  }
  for (int signum : {SIGTERM, SIGHUP, SIGINT}) EXPECT_EQ(disposition(signum), SIG_DFL) << signum;
}

}  // namespace
}  // namespace lumivane::shell
