/*
 * Tests set_always_on_top against a fake window. It must forward exactly one set_topmost call each
 * time, leave size and position untouched, and hand a window error back with its text unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "placement/placement.h"
#include "testing/fake_window.h"

namespace lumivane::placement {
namespace {

using testing::FakeWindow;

TEST(WindowLevel, SetsOnlyTheTopmostStateAndRepeatsHarmlessly) {
  FakeWindow window;
  window.size = {1920, 240};
  window.position = {0, 840};
  // Repeated values check that a call is made, and logged once, even when the level already
  // matches.
  for (bool on : {true, true, false, false, true}) {
    SCOPED_TRACE(on);
    window.log.clear();
    ASSERT_TRUE(set_always_on_top(window, on));
    EXPECT_EQ(window.topmost, on);
    EXPECT_EQ(window.log, std::vector<std::string>{std::string("set_topmost ") + (on ? "true" : "false")});
  }
  // The level leaves the dock alone.
  EXPECT_EQ(window.size, (shell::PhysicalSize{1920, 240}));
  EXPECT_EQ(window.position, (shell::PhysicalPosition{0, 840}));
}

TEST(WindowLevel, PassesTheWindowErrorOnAndKeepsTheLevel) {
  FakeWindow window;
  window.topmost = true;
  // The injected failure makes set_topmost fail with this text, and the test expects the level to
  // stay on.
  window.failures["set_topmost"] = "the event loop is not running";
  auto result = set_always_on_top(window, false);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "the event loop is not running");
  EXPECT_TRUE(window.topmost);
}

}  // namespace
}  // namespace lumivane::placement
