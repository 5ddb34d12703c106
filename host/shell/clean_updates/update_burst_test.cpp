/*
 * Feeds each case's update times to after_update in order, carrying the state along, and checks
 * the last repaint time any step asked for. An empty expectation means no step formed a burst.
 */
#include "shell/update_burst.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lumivane::shell {
namespace {

struct Case {
  const char* name;
  std::vector<int> updates;       // times in ms
  std::optional<int> repaint_at;  // the latest repaint time asked for, if any
};

class UpdateBursts : public ::testing::TestWithParam<Case> {};

TEST_P(UpdateBursts, AskForOneRepaintOnceTheyGoQuiet) {
  const Case& c = GetParam();
  UpdateBurst state;
  std::optional<Milliseconds> latest;
  for (int at : c.updates) {
    auto step = after_update(state, Milliseconds{at});
    state = step.state;
    if (step.repaint_at) latest = step.repaint_at;
  }
  EXPECT_EQ(latest, c.repaint_at ? std::optional(Milliseconds{*c.repaint_at}) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateBursts,
    ::testing::Values(Case{"a_fade", {0, 16, 33, 50, 66, 83}, 333}, Case{"three_slow_frames", {0, 90, 180}, 430},
                      Case{"a_clock_ticking", {0, 1000, 2000, 3000, 4000}, std::nullopt},
                      Case{"a_tick_and_a_needle_step_together", {0, 3, 700, 1000, 1003, 1700}, std::nullopt},
                      Case{"updates_too_far_apart", {0, 100, 200, 300}, std::nullopt},
                      Case{"a_burst_then_a_lone_tick", {0, 10, 20, 900}, 270},
                      Case{"two_bursts", {0, 45, 90, 135, 600, 640, 680}, 930}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumivane::shell
