/*
 * Checks ResizeRequests, which numbers the sizes asked of the window and matches them with
 * configure events to tell which requested size is still outstanding. Each case is a script of
 * Steps replayed on a fresh tracker: Ask calls asked with the window at START, Real and Synthetic
 * call configured with the synthetic flag set to match, and Expect compares latest at a time
 * offset. A second test checks the numbers handed out by asked and returned by configured.
 */
#include "shell/resize_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumivane::shell {
namespace {

using namespace std::chrono_literals;

// One step of a run: a request, a configure event, or a look at the size.
struct Step {
  enum Kind { Ask, Real, Synthetic, Expect } kind;
  UnitSize size{};
  std::optional<UnitSize> expected{};
  // Offset from the run's start, read only for Ask and Expect steps.
  std::chrono::milliseconds at{0};
};

Step ask(int w, int h, std::chrono::milliseconds at = 0ms) { return {Step::Ask, {w, h}, {}, at}; }
Step real(int w, int h) { return {Step::Real, {w, h}}; }
Step synthetic(int w, int h) { return {Step::Synthetic, {w, h}}; }
Step expect(std::optional<UnitSize> size, std::chrono::milliseconds at = 0ms) { return {Step::Expect, {}, size, at}; }

// Each run starts with the window at 1920 x 240.
constexpr UnitSize START{1920, 240};

TEST(ResizeRequests, ReportTheSizeLastAskedForUntilEveryRequestIsAnswered) {
  struct Case {
    std::string name;
    std::vector<Step> steps;
  };
  // Taken together, the cases show these rules: synthetic events settle nothing, a real size
  // settles the oldest outstanding request that matches it along with every request before it, and
  // each request is dropped 1000 ms after its own ask, so one asked at 600 ms still stands at 1200
  // ms and is gone at 1600 ms.
  const std::vector<Case> cases = {
      {"nothing asked", {expect(std::nullopt)}},
      {"asked, then answered", {ask(400, 1080), expect(UnitSize{400, 1080}), real(400, 1080), expect(std::nullopt)}},
      {"asking for the size the window has changes nothing", {ask(1920, 240), expect(std::nullopt)}},
      {"... nor for the size the request before asked for",
       {ask(1920, 76), ask(1920, 76), real(1920, 76), expect(std::nullopt)}},
      {"two in flight: the first answer leaves the second standing",
       {ask(400, 1080), ask(1920, 76), real(400, 1080), synthetic(400, 1080), expect(UnitSize{1920, 76}),
        real(1920, 76), expect(std::nullopt)}},
      {"an answer to a later request settles the earlier ones too",
       {ask(400, 1080), ask(1920, 600), ask(1920, 76), real(1920, 76), expect(std::nullopt)}},
      // 76, 240, 76: the first 76 answers only the first request.
      {"a size that comes back: answers in order",
       {ask(1920, 76), ask(1920, 240), ask(1920, 76), real(1920, 76), expect(UnitSize{1920, 76}), real(1920, 240),
        expect(UnitSize{1920, 76}), real(1920, 76), expect(std::nullopt)}},
      {"a size that comes back: the window manager merged the last two",
       {ask(1920, 76), ask(1920, 240), ask(1920, 76), real(1920, 76), real(1920, 76), expect(std::nullopt)}},
      {"a size that comes back: a synthetic echo of the first answers nothing",
       {ask(1920, 76), ask(1920, 240), ask(1920, 76), real(1920, 76), synthetic(1920, 76), synthetic(1920, 76),
        expect(UnitSize{1920, 76}), real(1920, 240), synthetic(1920, 240), expect(UnitSize{1920, 76}), real(1920, 76),
        expect(std::nullopt)}},
      {"the minimum held on the way answers nothing",
       {ask(1920, 76), ask(1920, 240), real(1920, 76), real(1920, 180), expect(UnitSize{1920, 240}), real(1920, 240),
        real(1920, 180), expect(std::nullopt)}},
      {"a move's synthetic answer with another size changes nothing",
       {ask(1920, 76), synthetic(1920, 240), expect(UnitSize{1920, 76})}},
      {"an answer that never comes is given up after a second",
       {ask(800, 800), real(500, 500), expect(UnitSize{800, 800}, 999ms), expect(std::nullopt, 1000ms)}},
      {"a later request outlives an earlier one given up",
       {ask(800, 800), ask(400, 1080, 600ms), expect(UnitSize{400, 1080}, 1200ms), expect(std::nullopt, 1600ms)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every time in a run is this one reading plus a fixed offset, so the timeout cases do not
    // depend on how long the test takes.
    const auto start = ResizeRequests::Clock::now();
    ResizeRequests requests;
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case Step::Ask:
          // START is passed as the current size, so asking for 1920 x 240 counts as asking for no
          // change.
          requests.asked(step.size, START, start + step.at);
          break;
        case Step::Real:
        case Step::Synthetic:
          requests.configured(step.size, step.kind == Step::Synthetic);
          break;
        case Step::Expect:
          // latest is given the time so that it can drop requests older than a second before
          // answering.
          EXPECT_EQ(requests.latest(start + step.at), step.expected);
          break;
      }
    }
  }
}

// asked returns a number for each request it keeps, increasing from one request to the next, and
// configured returns the number of the request an event settles.
TEST(ResizeRequests, NumberEachRequestAndTellWhichOneAnAnswerSettles) {
  const auto now = ResizeRequests::Clock::now();
  ResizeRequests requests;
  auto first = requests.asked({1920, 76}, START, now);
  // Repeating the size the previous request asked for is not numbered.
  EXPECT_EQ(requests.asked({1920, 76}, START, now), std::nullopt);
  auto second = requests.asked({1920, 240}, START, now);
  auto third = requests.asked({1920, 76}, START, now);
  ASSERT_TRUE(first && second && third);
  EXPECT_LT(*first, *second);
  EXPECT_LT(*second, *third);
  // A synthetic event settles nothing, even when its size matches.
  EXPECT_EQ(requests.configured({1920, 76}, true), std::nullopt);
  // The first real 76 matches the oldest request, not the third one that asks for the same size.
  EXPECT_EQ(requests.configured({1920, 76}, false), first);
  // 180 matches no request, so nothing is settled.
  EXPECT_EQ(requests.configured({1920, 180}, false), std::nullopt);
  // The next 76 settles the third request, passing over the 240 request before it.
  EXPECT_EQ(requests.configured({1920, 76}, false), third);
}

}  // namespace
}  // namespace lumivane::shell
