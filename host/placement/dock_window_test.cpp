/*
 * Tests of dock_window against a fake window with one 1920 x 1080 monitor at scale 1 unless a test
 * changes it. Calls go through the DockTest fixture, which keeps one window and one DockState for
 * the whole test, so docking memory carries from request to request. Table tests clear the memory
 * and set the monitor for each case. The other tests follow a run of requests and change
 * window.size between them as a user resize would. They check sizes, positions, the remembered
 * slots and the window's operation log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "placement/placement.h"
#include "testing/fake_window.h"

namespace lumivane::placement {
namespace {

using shell::MonitorInfo;
using shell::PhysicalPosition;
using shell::PhysicalSize;
using testing::FakeWindow;
using Log = std::vector<std::string>;

constexpr std::int32_t I32_MIN = std::numeric_limits<std::int32_t>::min();

// Defaults describe a normal top dock with no margin, a 14-character label and no reset, so each
// case names only what differs.
struct Request {
  std::string edge = "top";
  bool compact = false;
  std::uint32_t chars = 14;
  std::int32_t margin = 0;
  bool reset = false;
};

class DockTest : public ::testing::Test {
 protected:
  DockTest() { window.monitors = {FakeWindow::monitor(1920, 1080)}; }

  // The log is cleared first, so it shows only this request's window operations.
  shell::Status dock(const Request& r) {
    window.log.clear();
    return dock_window(window, state, r.edge, r.compact, r.chars, r.margin, r.reset);
  }
  // Docks, expecting success, and returns the size and position set.
  std::pair<PhysicalSize, PhysicalPosition> docked(const Request& r) {
    // EXPECT rather than ASSERT, so a failure is reported and the window's current size and
    // position are still returned.
    auto result = dock(r);
    EXPECT_TRUE(result.has_value()) << result.error();
    return {window.size, window.position};
  }
  // Replaces the monitors with one at the given scale and origin and makes it the current monitor,
  // so the primary fallback is not used.
  void on_monitor(std::uint32_t w, std::uint32_t h, double scale, std::int32_t x = 0, std::int32_t y = 0) {
    window.monitors = {FakeWindow::monitor(w, h, x, y, scale)};
    window.current_index = 0;
  }

  FakeWindow window;
  DockState state;
};

// Nothing remembered: the thickness comes from the constants and the scale.
TEST_F(DockTest, DefaultThicknessesFollowTheScaleFactor) {
  struct Case {
    double scale;
    Request request;
    PhysicalSize size;
    PhysicalPosition position;
  };
  // As the cases show, at scale 1 a bar is 240 high, a column 400 wide and a compact bar 76 high.
  // A compact column is the label width (7 per character, at least 44) plus 72. So 14 characters
  // give 98 + 72 = 170, 4 to 6 give 44 + 72 = 116, 7 gives 121, and 40 or more gives 352. Bottom
  // and right sit against the far edge, e.g. 1080 - 240 = 840.
  const Case cases[] = {
      {1.0, {.edge = "top"}, {1920, 240}, {0, 0}},
      {1.0, {.edge = "bottom"}, {1920, 240}, {0, 840}},
      {1.0, {.edge = "left"}, {400, 1080}, {0, 0}},
      {1.0, {.edge = "right"}, {400, 1080}, {1520, 0}},
      {1.0, {.edge = "top", .compact = true}, {1920, 76}, {0, 0}},
      {1.0, {.edge = "bottom", .compact = true}, {1920, 76}, {0, 1004}},
      {1.0, {.edge = "left", .compact = true, .chars = 14}, {170, 1080}, {0, 0}},
      {1.0, {.edge = "right", .compact = true, .chars = 14}, {170, 1080}, {1750, 0}},
      // The label length: clamped to 4..40, at least 44 pixels of label.
      {1.0, {.edge = "left", .compact = true, .chars = 0}, {116, 1080}, {0, 0}},
      {1.0, {.edge = "left", .compact = true, .chars = 4}, {116, 1080}, {0, 0}},
      {1.0, {.edge = "left", .compact = true, .chars = 5}, {116, 1080}, {0, 0}},
      {1.0, {.edge = "left", .compact = true, .chars = 6}, {116, 1080}, {0, 0}},
      {1.0, {.edge = "left", .compact = true, .chars = 7}, {121, 1080}, {0, 0}},
      {1.0, {.edge = "left", .compact = true, .chars = 40}, {352, 1080}, {0, 0}},
      {1.0, {.edge = "left", .compact = true, .chars = 41}, {352, 1080}, {0, 0}},
      {1.0, {.edge = "left", .compact = true, .chars = 4294967295u}, {352, 1080}, {0, 0}},
      // ... and has no effect on a horizontal bar.
      {1.0, {.edge = "top", .compact = true, .chars = 40}, {1920, 76}, {0, 0}},
      {1.0, {.edge = "left", .compact = false, .chars = 40}, {400, 1080}, {0, 0}},
      // Scale 1.25: rounding half away from zero (212.5 gives 213).
      {1.25, {.edge = "top"}, {1920, 300}, {0, 0}},
      {1.25, {.edge = "top", .compact = true}, {1920, 95}, {0, 0}},
      {1.25, {.edge = "left"}, {500, 1080}, {0, 0}},
      {1.25, {.edge = "left", .compact = true, .chars = 14}, {213, 1080}, {0, 0}},
      {2.0, {.edge = "bottom"}, {1920, 480}, {0, 600}},
      {2.0, {.edge = "right", .compact = true, .chars = 14}, {340, 1080}, {1580, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " " << c.request.edge << " compact "
                                      << c.request.compact << " chars " << c.request.chars);
    // The memory is cleared, and the window size spans no edge (1180 < 1728 wide, 300 < 972 high),
    // so each case gets the default thickness.
    state.memory = {};
    on_monitor(1920, 1080, c.scale);
    window.size = {1180, 300};
    auto [size, position] = docked(c.request);
    EXPECT_EQ(size, c.size) << size.width << "x" << size.height;
    EXPECT_EQ(position, c.position) << position.x << "," << position.y;
  }
}

TEST_F(DockTest, MarginsAreScaledClampedAndLimitedToTheFreeSpace) {
  struct Case {
    double scale;
    std::uint32_t mh;
    Request request;
    PhysicalSize size;
    PhysicalPosition position;
  };
  // Margins are clamped to -100..400 before scaling, then a positive one is cut to the free space.
  // A top bar at scale 1 leaves 1080 - 240 = 840, so 1000 clamps to 400 and gives y 400. At the
  // bottom, y = 1080 - 240 - 400 = 440. At the right, x = 1920 - 400 - 50 = 1470, and -100 gives
  // 1620.
  const Case cases[] = {
      // round(1.5 x 3) = round(4.5) = 5, not 4; round(-1.5) = -2.
      {1.5, 1080, {.edge = "top", .margin = 3}, {1920, 360}, {0, 5}},
      {1.5, 1080, {.edge = "top", .margin = -1}, {1920, 360}, {0, -2}},
      {1.5, 1080, {.edge = "left", .margin = 3}, {600, 1080}, {5, 0}},
      {1.0, 1080, {.edge = "top", .margin = -100}, {1920, 240}, {0, -100}},
      {1.0, 1080, {.edge = "top", .margin = -500}, {1920, 240}, {0, -100}},
      {1.0, 1080, {.edge = "bottom", .margin = -100}, {1920, 240}, {0, 940}},
      {1.0, 1080, {.edge = "top", .margin = 400}, {1920, 240}, {0, 400}},
      {1.0, 1080, {.edge = "top", .margin = 1000}, {1920, 240}, {0, 400}},
      {1.0, 1080, {.edge = "bottom", .margin = 1000}, {1920, 240}, {0, 440}},
      {1.0, 1080, {.edge = "left", .margin = 50}, {400, 1080}, {50, 0}},
      {1.0, 1080, {.edge = "right", .margin = 50}, {400, 1080}, {1470, 0}},
      {1.0, 1080, {.edge = "right", .margin = -100}, {400, 1080}, {1620, 0}},
      // Scale 3: a 720 bar on a 1080-high monitor leaves 360 for the margin.
      {3.0, 1080, {.edge = "top", .margin = 400}, {1920, 720}, {0, 360}},
      {3.0, 1080, {.edge = "bottom", .margin = 400}, {1920, 720}, {0, 0}},
      // A bar as high as the monitor leaves no room: a positive margin is 0.
      {1.0, 200, {.edge = "top", .margin = 30}, {1920, 200}, {0, 0}},
      {1.0, 200, {.edge = "top", .margin = -30}, {1920, 200}, {0, -30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " " << c.request.edge << " margin "
                                      << c.request.margin);
    state.memory = {};
    on_monitor(1920, c.mh, c.scale);
    window.size = {1180, 300};
    auto [size, position] = docked(c.request);
    EXPECT_EQ(size, c.size) << size.width << "x" << size.height;
    EXPECT_EQ(position, c.position) << position.x << "," << position.y;
  }
}

// The first request of a run keeps the restored size only when the window
// spans at least 9/10 of the monitor along the requested edge.
TEST_F(DockTest, FirstRequestRemembersARestoredSizeThatSpansTheEdge) {
  struct Case {
    PhysicalSize restored;
    Request request;
    std::uint32_t thickness;  // height of a horizontal bar, width of a column
    std::string slot;         // the one slot filled, or none
  };
  // A horizontal edge needs a width of at least 1728, and a vertical one a height of at least 972
  // (9/10 of 1080). A restored size that does not span gives the default and fills no slot. A
  // reset ignores even a spanning size.
  const Case cases[] = {
      {{1180, 300}, {.edge = "top"}, 240, ""},
      {{1920, 260}, {.edge = "top"}, 260, "normal_bar_height"},
      {{1920, 260}, {.edge = "top", .compact = true}, 260, "compact_bar_height"},
      {{1920, 260}, {.edge = "bottom"}, 260, "normal_bar_height"},
      {{1728, 260}, {.edge = "top"}, 260, "normal_bar_height"},
      {{1727, 260}, {.edge = "top"}, 240, ""},
      {{1920, 260}, {.edge = "left"}, 400, ""},
      {{380, 972}, {.edge = "left"}, 380, "normal_bar_width"},
      {{380, 971}, {.edge = "left"}, 400, ""},
      {{380, 1080}, {.edge = "right", .compact = true}, 380, "compact_bar_width"},
      {{380, 1080}, {.edge = "top"}, 240, ""},
      {{1920, 260}, {.edge = "top", .reset = true}, 240, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.restored.width << "x" << c.restored.height << " " << c.request.edge
                                      << " compact " << c.request.compact);
    state.memory = {};
    window.size = c.restored;
    auto [size, position] = docked(c.request);
    bool horizontal = c.request.edge == "top" || c.request.edge == "bottom";
    EXPECT_EQ(horizontal ? size.height : size.width, c.thickness);
    auto expect_slot = [&](const std::optional<std::uint32_t>& slot, const std::string& name) {
      EXPECT_EQ(slot, c.slot == name ? std::optional<std::uint32_t>(c.thickness) : std::nullopt) << name;
    };
    expect_slot(state.memory.normal_bar_height, "normal_bar_height");
    expect_slot(state.memory.normal_bar_width, "normal_bar_width");
    expect_slot(state.memory.compact_bar_height, "compact_bar_height");
    expect_slot(state.memory.compact_bar_width, "compact_bar_width");
    // The request is stored whatever was remembered.
    EXPECT_EQ(state.memory.last_edge, c.request.edge);
    EXPECT_EQ(state.memory.last_compact, c.request.compact);
  }
}

// Each request records the current size against the previous dock's mode. The compact request
// stores the normal height 320, and the normal request stores the compact height 90. Each mode
// then returns to its own thickness.
TEST_F(DockTest, AUserResizeIsRememberedAcrossAModeSwitch) {
  docked({.edge = "top"});
  window.size = {1920, 320};  // the user makes the bar taller
  EXPECT_EQ(docked({.edge = "top", .compact = true}).first, (PhysicalSize{1920, 76}));
  EXPECT_EQ(state.memory.normal_bar_height, 320u);
  window.size = {1920, 90};  // and the strip a little taller
  EXPECT_EQ(docked({.edge = "top"}).first, (PhysicalSize{1920, 320}));
  EXPECT_EQ(state.memory.compact_bar_height, 90u);
  EXPECT_EQ(docked({.edge = "top", .compact = true}).first, (PhysicalSize{1920, 90}));
}

TEST_F(DockTest, TheLabelLengthSizesTheColumnOnlyUntilAWidthIsRemembered) {
  EXPECT_EQ(docked({.edge = "left", .compact = true, .chars = 14}).first.width, 170u);
  // Docked left in compact mode: the current width is recorded first.
  EXPECT_EQ(docked({.edge = "left", .compact = true, .chars = 40}).first.width, 170u);
  EXPECT_EQ(state.memory.compact_bar_width, 170u);
  // Both docks are compact columns, so the remembered 170 is reused and the 4-character label is
  // ignored.
  EXPECT_EQ(docked({.edge = "right", .compact = true, .chars = 4}).first.width, 170u);
  // A reset forgets it, so the label length counts again.
  EXPECT_EQ(docked({.edge = "right", .compact = true, .chars = 40, .reset = true}).first.width, 352u);
}

TEST_F(DockTest, AResetClearsEverySlotAndTheNextRequestRecordsTheResetDock) {
  // These docks fill three slots: the top height 300, the left width 420 and the compact left
  // width 150. The compact top dock is followed only by the reset, so its height is never
  // recorded.
  docked({.edge = "top"});
  window.size = {1920, 300};
  docked({.edge = "left"});
  window.size = {420, 1080};
  docked({.edge = "left", .compact = true});
  window.size = {150, 1080};
  docked({.edge = "top", .compact = true});
  ASSERT_TRUE(state.memory.normal_bar_height && state.memory.normal_bar_width && state.memory.compact_bar_width);

  EXPECT_EQ(docked({.edge = "bottom", .reset = true}).first, (PhysicalSize{1920, 240}));
  EXPECT_FALSE(state.memory.normal_bar_height || state.memory.normal_bar_width || state.memory.compact_bar_height ||
               state.memory.compact_bar_width);
  EXPECT_EQ(state.memory.last_edge, "bottom");
  EXPECT_FALSE(state.memory.last_compact);

  window.size = {1920, 250};
  // The previous dock, the reset bottom one, was normal, so 250 goes to normal_bar_height and the
  // compact slot stays empty.
  docked({.edge = "bottom", .compact = true});
  EXPECT_EQ(state.memory.normal_bar_height, 250u);
  EXPECT_FALSE(state.memory.compact_bar_height);
}

TEST_F(DockTest, AResetOnTheFirstRequestIgnoresTheRestoredSize) {
  window.size = {1920, 260};
  EXPECT_EQ(docked({.edge = "top", .reset = true}).first, (PhysicalSize{1920, 240}));
  EXPECT_FALSE(state.memory.normal_bar_height);
  // This request records the reset dock's 240 as the normal height.
  docked({.edge = "top", .compact = true});
  EXPECT_EQ(state.memory.normal_bar_height, 240u);
}

TEST_F(DockTest, ARememberedHeightIsCutToASmallerMonitor) {
  docked({.edge = "top"});
  window.size = {1920, 900};
  // The window moves to a 1280 x 720 monitor to the right of the first. The remembered 900 is cut
  // to 720, which leaves no free space, so the 50 margin becomes 0.
  window.monitors = {FakeWindow::monitor(1920, 1080), FakeWindow::monitor(1280, 720, 1920, 0)};
  window.current_index = 1;
  auto [size, position] = docked({.edge = "top", .margin = 50});
  EXPECT_EQ(size, (PhysicalSize{1280, 720}));
  EXPECT_EQ(position, (PhysicalPosition{1920, 0}));  // no room left for the margin
}

// "Top" matches no edge case-sensitively. Nothing is remembered on this first request, yet "Top"
// becomes last_edge and no window operation is made.
TEST_F(DockTest, AnUnsupportedEdgeIsRecordedAndTheNextRequestRemembersNothing) {
  window.size = {1920, 260};
  auto refused = dock({.edge = "Top"});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "Unsupported dock edge: Top");
  EXPECT_TRUE(window.log.empty());
  EXPECT_EQ(state.memory.last_edge, "Top");
  EXPECT_FALSE(state.memory.normal_bar_height);

  // With last_edge "Top", this request records nothing either, so the spanning 1920 x 260 window
  // still gets the default 240.
  docked({.edge = "top"});
  EXPECT_EQ(window.size, (PhysicalSize{1920, 240}));
  EXPECT_FALSE(state.memory.normal_bar_height);
}

// The previous top dock's 333 is recorded before the edge is checked, and the rejected edge and
// its compact flag are both stored.
TEST_F(DockTest, AnUnsupportedEdgeStillRecordsThePreviousDock) {
  docked({.edge = "top"});
  window.size = {1920, 333};
  auto refused = dock({.edge = "bottom ", .compact = true});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "Unsupported dock edge: bottom ");
  EXPECT_EQ(state.memory.normal_bar_height, 333u);
  EXPECT_EQ(state.memory.last_edge, "bottom ");
  EXPECT_TRUE(state.memory.last_compact);
  EXPECT_TRUE(window.log.empty());
}

// Monitor 1 has scale 1.5, so the bar is 240 x 1.5 = 360 high. The margin 10 x 1.5 = 15 gives y =
// -200 + 15 = -185 on a monitor that starts above the first.
TEST_F(DockTest, TheWindowsOwnMonitorIsUsedWithItsScale) {
  window.monitors = {FakeWindow::monitor(1920, 1080, 0, 0, 1.0), FakeWindow::monitor(2560, 1440, 1920, -200, 1.5)};
  window.current_index = 1;
  auto [size, position] = docked({.edge = "top", .margin = 10});
  EXPECT_EQ(size, (PhysicalSize{2560, 360}));
  EXPECT_EQ(position, (PhysicalPosition{1920, -185}));

  window.current_index = 0;  // the user moved the window to the other monitor
  std::tie(size, position) = docked({.edge = "bottom", .margin = 10});
  EXPECT_EQ(size, (PhysicalSize{1920, 360}));  // the bar's height was recorded
  // At scale 1 on monitor 0: 1080 - 360 - 10 = 710.
  EXPECT_EQ(position, (PhysicalPosition{0, 710}));
}

// The cases cover the current monitor, an unknown current monitor (the expected position is that
// of the first listed monitor), no monitor at all, and failing queries. A failure returns before
// the lock, so nothing is logged and last_edge stays unset. window.position starts at 7,7, so a
// success must have moved it.
TEST_F(DockTest, MonitorFallbacksAndQueryFailures) {
  struct Case {
    std::vector<MonitorInfo> monitors;
    std::optional<std::size_t> current;
    std::map<std::string, std::string> failures;
    std::optional<PhysicalPosition> position;  // on success
    std::string error;
  };
  const Case cases[] = {
      {{FakeWindow::monitor(1920, 1080), FakeWindow::monitor(1280, 1024, 1920, 0)}, 1, {}, {{1920, 0}}, ""},
      {{FakeWindow::monitor(1920, 1080, -1920, 0), FakeWindow::monitor(1280, 1024)},
       std::nullopt,
       {},
       {{-1920, 0}},
       ""},
      {{}, std::nullopt, {}, std::nullopt, "No monitor is available"},
      {{FakeWindow::monitor(1920, 1080)}, 0, {{"current_monitor", "monitor query failed"}}, {}, "monitor query failed"},
      {{FakeWindow::monitor(1920, 1080)}, std::nullopt, {{"primary_monitor", "no display"}}, {}, "no display"},
      // The primary monitor is asked only when the window's own is unknown.
      {{FakeWindow::monitor(1920, 1080)}, 0, {{"primary_monitor", "no display"}}, {{0, 0}}, ""},
      {{FakeWindow::monitor(1920, 1080)}, 0, {{"inner_size", "size query failed"}}, {}, "size query failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    state.memory = {};
    window.monitors = c.monitors;
    window.current_index = c.current;
    window.failures = c.failures;
    window.position = {7, 7};
    auto result = dock({.edge = "top"});
    if (c.position) {
      ASSERT_TRUE(result.has_value()) << result.error();
      EXPECT_EQ(window.position, *c.position);
      continue;
    }
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), c.error);
    EXPECT_TRUE(window.log.empty());
    EXPECT_FALSE(state.memory.last_edge);  // nothing changed
  }
}

// A normal dock makes four calls and a compact dock three, with no final minimum. A failing call
// ends the run with its message, after the request has been stored.
TEST_F(DockTest, WindowOperationsRunInOrderAndStopAtTheFirstFailure) {
  struct Case {
    Request request;
    std::string failing;
    Log log;
  };
  const Case cases[] = {
      {{.edge = "top"}, "", {"set_min_size 80x60", "set_size 1920x240", "set_position 0,0", "set_min_size 280x180"}},
      {{.edge = "right", .compact = true}, "", {"set_min_size 80x60", "set_size 170x1080", "set_position 1750,0"}},
      {{.edge = "bottom"}, "set_min_size", {}},
      {{.edge = "bottom"}, "set_size", {"set_min_size 80x60"}},
      {{.edge = "bottom"}, "set_position", {"set_min_size 80x60", "set_size 1920x240"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.edge + " failing " + c.failing);
    state.memory = {};
    window.failures.clear();
    if (!c.failing.empty()) window.failures[c.failing] = c.failing + " refused";
    auto result = dock(c.request);
    EXPECT_EQ(window.log, c.log);
    if (c.failing.empty()) {
      EXPECT_TRUE(result.has_value());
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error(), c.failing + " refused");
      EXPECT_EQ(state.memory.last_edge, c.request.edge);  // stored before the window was touched
    }
  }
}

// The normal minimum is the last call, so its failure comes after the window was already sized and
// placed, and it is still returned.
TEST_F(DockTest, TheLastMinimumSizeCanFailANormalDock) {
  // set_min_size succeeds once (80 x 60), then the fake is told to fail.
  struct FailSecondMinimum : FakeWindow {
    int calls = 0;
    shell::Status set_min_size(PhysicalSize s) override {
      if (++calls == 2) return shell::fail("minimum refused");
      return FakeWindow::set_min_size(s);
    }
  } failing;
  failing.monitors = {FakeWindow::monitor(1920, 1080)};
  auto result = dock_window(failing, state, "top", false, 14, 0, false);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "minimum refused");
  EXPECT_EQ(failing.log, (Log{"set_min_size 80x60", "set_size 1920x240", "set_position 0,0"}));
}

// Every window call checks that the docking memory's lock is free.
struct LockCheckingWindow : FakeWindow {
  DockState* state = nullptr;
  int checked = 0, held = 0;
  // A failed try_lock counts as a call made while the lock is held. A successful one is released
  // at once, so the lock stays free.
  void check() {
    ++checked;
    if (!state->mutex.try_lock()) {
      ++held;
      return;
    }
    state->mutex.unlock();
  }
  shell::Result<std::optional<MonitorInfo>> current_monitor() override {
    check();
    return FakeWindow::current_monitor();
  }
  shell::Result<PhysicalSize> inner_size() override {
    check();
    return FakeWindow::inner_size();
  }
  shell::Status set_min_size(PhysicalSize s) override {
    check();
    return FakeWindow::set_min_size(s);
  }
  shell::Status set_size(PhysicalSize s) override {
    check();
    return FakeWindow::set_size(s);
  }
  shell::Status set_position(PhysicalPosition p) override {
    check();
    return FakeWindow::set_position(p);
  }
};

TEST_F(DockTest, NoWindowOperationIsMadeWhileTheLockIsHeld) {
  LockCheckingWindow checking;
  checking.state = &state;
  checking.monitors = {FakeWindow::monitor(1920, 1080)};
  ASSERT_TRUE(dock_window(checking, state, "top", false, 14, 0, false));
  ASSERT_TRUE(dock_window(checking, state, "left", true, 14, 0, false));
  // Each of the two docks queries the monitor and the size (2 x 2). Then the normal dock makes
  // four window calls and the compact dock three.
  EXPECT_EQ(checking.checked, 2 * 2 + 4 + 3);
  EXPECT_EQ(checking.held, 0);
}

// A holder that leaves by an exception poisons the state. The request then fails without
// remembering the spanning 1920 x 260 size, storing the edge or touching the window.
TEST_F(DockTest, APoisonedLockRefusesTheRequestAndChangesNothing) {
  window.size = {1920, 260};
  try {
    DockStateLock lock(state);
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  auto result = dock({.edge = "top"});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), DOCK_STATE_POISONED);
  EXPECT_FALSE(state.memory.last_edge);
  EXPECT_FALSE(state.memory.normal_bar_height);
  EXPECT_TRUE(window.log.empty());
}

// Out-of-range scale factors saturate instead of overflowing.
TEST_F(DockTest, ConversionsSaturate) {
  struct Case {
    double scale;
    std::int32_t my;
    Request request;
    PhysicalSize size;
    PhysicalPosition position;
  };
  const double nan = std::nan("");
  // With a NaN scale, every length and the margin become 0. Scale -2 gives lengths of 0 and a
  // margin of round(-100) = -100, so the bottom y is 1080 - 0 + 100. Scale 1e12 makes lengths
  // saturate and be cut to the monitor, leaving no free space: a margin of 400 gives 0, while -100
  // saturates to I32_MIN. With my = -10, the sum is taken in 64 bits and saturates to I32_MIN
  // instead of wrapping.
  const Case cases[] = {
      {nan, 0, {.edge = "top", .margin = 50}, {1920, 0}, {0, 0}},
      {nan, 0, {.edge = "left", .compact = true}, {0, 1080}, {0, 0}},
      {-2.0, 0, {.edge = "bottom", .margin = 50}, {1920, 0}, {0, 1080 - 0 + 100}},
      {1e12, 0, {.edge = "top", .margin = 400}, {1920, 1080}, {0, 0}},
      {1e12, 0, {.edge = "top", .margin = -100}, {1920, 1080}, {0, I32_MIN}},
      {1e12, -10, {.edge = "top", .margin = -100}, {1920, 1080}, {0, I32_MIN}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " " << c.request.edge << " margin "
                                      << c.request.margin);
    state.memory = {};
    on_monitor(1920, 1080, c.scale, 0, c.my);
    window.size = {1180, 300};
    auto [size, position] = docked(c.request);
    EXPECT_EQ(size, c.size) << size.width << "x" << size.height;
    EXPECT_EQ(position, c.position) << position.x << "," << position.y;
  }
}

}  // namespace
}  // namespace lumivane::placement
