/*
 * Checks when PageRestarts gives up for a set of end times, that a given limit and span replace
 * the defaults, and that the default message reads 3 ends within 30 s together with the way the
 * last one came about.
 */
#include "shell/page_restarts.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumivane::shell {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(PageRestarts, GivesUpOnceTheLimitOfEndsFallsWithinTheSpan) {
  struct Case {
    const char* what;
    std::vector<milliseconds> ends;  // since the start
    std::vector<bool> load_again;
  };
  // Each case lists end times after a fixed start and the answer expected for each. An end exactly
  // 30 s after the first one pushes that first end out of the span.
  for (const Case& c : {
           Case{"one end", {milliseconds(0)}, {true}},
           Case{"three quick ends", {milliseconds(0), milliseconds(10), milliseconds(20)}, {true, true, false}},
           Case{
               "three ends just within the span", {seconds(0), seconds(15), milliseconds(29'999)}, {true, true, false}},
           Case{"the first end leaves the span", {seconds(0), seconds(15), seconds(30)}, {true, true, true}},
           Case{"ends spread out never give up",
                {seconds(0), seconds(20), seconds(40), seconds(60), seconds(80)},
                {true, true, true, true, true}},
           Case{"a burst after a quiet time",
                {seconds(0), seconds(100), seconds(101), seconds(102)},
                {true, true, true, false}},
           Case{"same instant", {seconds(5), seconds(5), seconds(5)}, {true, true, false}},
       }) {
    SCOPED_TRACE(c.what);
    PageRestarts restarts;
    // The start is the clock's epoch: the class only compares the times it is given and never
    // reads the clock.
    const PageRestarts::Clock::time_point start{};
    std::vector<bool> got;
    for (auto at : c.ends) got.push_back(restarts.load_again(start + at));
    EXPECT_EQ(got, c.load_again);
  }
}

TEST(PageRestarts, TakesItsLimitAndSpan) {
  PageRestarts once(1, seconds(5));
  // With limit 1 the very first end gives up.
  EXPECT_FALSE(once.load_again(PageRestarts::Clock::time_point{}));
  PageRestarts twice(2, seconds(5));
  const PageRestarts::Clock::time_point start{};
  EXPECT_TRUE(twice.load_again(start));
  // At 5 s the end at 0 is exactly one span old and is dropped, leaving one end, so loading goes
  // on. At 6 s the end at 5 s still counts, making two, so it gives up.
  EXPECT_TRUE(twice.load_again(start + seconds(5)));
  EXPECT_FALSE(twice.load_again(start + seconds(6)));
}

TEST(PageRestarts, TheMessageSaysHowOftenAndWhy) {
  struct Case {
    ProcessEnd end;
    const char* text;
  };
  for (const Case& c : {
           Case{ProcessEnd::Crashed,
                "error while running Lumivane: the page's web process ended 3 times within 30 s (the last time it "
                "crashed); the page is not loaded again"},
           Case{ProcessEnd::OutOfMemory,
                "error while running Lumivane: the page's web process ended 3 times within 30 s (the last time it "
                "ran out of memory); the page is not loaded again"},
           Case{ProcessEnd::Terminated,
                "error while running Lumivane: the page's web process ended 3 times within 30 s (the last time it "
                "was terminated); the page is not loaded again"},
       })
    EXPECT_EQ(PageRestarts().give_up_message(c.end), c.text);
}

}  // namespace
}  // namespace lumivane::shell
