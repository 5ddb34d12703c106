#include "shell/main_thread.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>

namespace lumivane::shell {
namespace {

using namespace std::chrono_literals;

// Iterates the default context on this thread until the future is ready.
template <class T>
T pump(std::future<T>& result) {
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (result.wait_for(0s) != std::future_status::ready && std::chrono::steady_clock::now() < deadline)
    g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(result.wait_for(0s), std::future_status::ready);
  return result.get();
}

TEST(MainThread, RunsDirectlyOnTheMainThread) {
  MainThreadScope scope;
  auto caller = std::this_thread::get_id();
  EXPECT_TRUE(on_main_thread());
  Result<std::thread::id> ran = run_on_main([] { return std::this_thread::get_id(); });
  ASSERT_TRUE(ran.has_value());
  EXPECT_EQ(*ran, caller);
}

TEST(MainThread, AnotherThreadWaitsForTheLoop) {
  MainThreadScope scope;
  auto main_id = std::this_thread::get_id();
  auto result = std::async(std::launch::async, [&] {
    EXPECT_FALSE(on_main_thread());
    return run_on_main([&] { return std::this_thread::get_id() == main_id; });
  });
  Result<bool> ran = pump(result);
  ASSERT_TRUE(ran.has_value());
  EXPECT_TRUE(*ran);
}

TEST(MainThread, ResultsOfTheCallableAreMergedNotNested) {
  MainThreadScope scope;
  auto result =
      std::async(std::launch::async, [] { return run_on_main([]() -> Result<int> { return fail("window error"); }); });
  Result<int> ran = pump(result);
  static_assert(std::is_same_v<decltype(ran), Result<int>>);
  ASSERT_FALSE(ran.has_value());
  EXPECT_EQ(ran.error(), "window error");
}

TEST(MainThread, AnExceptionReachesTheWaitingThread) {
  MainThreadScope scope;
  auto result = std::async(std::launch::async, [] {
    try {
      (void)run_on_main([]() -> int { throw std::runtime_error("boom"); });
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  });
  EXPECT_EQ(pump(result), "boom");
}

TEST(MainThread, WithoutALoopOtherThreadsGetAnError) {
  auto result = std::async(std::launch::async, [] {
    bool ran = false;
    Status status = run_on_main([&] { ran = true; });
    return std::make_pair(status, ran);
  });
  auto [status, ran] = result.get();
  ASSERT_FALSE(status.has_value());
  EXPECT_EQ(status.error(), EVENT_LOOP_GONE);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(post_to_main([] {}));
}

TEST(MainThread, EndingTheScopeReleasesAWaiterThatWasNeverServed) {
  std::atomic<bool> ran = false;
  std::future<Status> result;
  {
    MainThreadScope scope;
    result = std::async(std::launch::async, [&] { return run_on_main([&] { ran = true; }); });
    // The call is queued but the loop never iterates before the scope ends.
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(result.wait_for(5s), std::future_status::ready);
  Status status = result.get();
  ASSERT_FALSE(status.has_value());
  EXPECT_EQ(status.error(), EVENT_LOOP_GONE);
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_FALSE(ran);
}

TEST(MainThread, AnAdoptedMainThreadServesOtherThreadsWithoutAScope) {
  adopt_main_thread();
  EXPECT_TRUE(on_main_thread());
  auto main_id = std::this_thread::get_id();
  auto result = std::async(std::launch::async, [&] { return run_on_main([&] { return std::this_thread::get_id(); }); });
  Result<std::thread::id> ran = pump(result);
  ASSERT_TRUE(ran.has_value());
  EXPECT_EQ(*ran, main_id);
  { MainThreadScope reset; }  // later tests in this process start unmarked
}

TEST(MainThread, PostRunsAtALaterIterationOnTheMainThread) {
  MainThreadScope scope;
  std::promise<std::thread::id> where;
  auto ran = where.get_future();
  ASSERT_TRUE(post_to_main([&] { where.set_value(std::this_thread::get_id()); }));
  EXPECT_EQ(ran.wait_for(0s), std::future_status::timeout);
  EXPECT_EQ(pump(ran), std::this_thread::get_id());
}

TEST(MainThread, CallsFromManyThreadsAllRunOnce) {
  MainThreadScope scope;
  int counter = 0;  // only touched on the main thread
  auto result = std::async(std::launch::async, [&] {
    std::vector<std::future<Status>> calls;
    for (int i = 0; i < 8; ++i)
      calls.push_back(std::async(std::launch::async, [&] {
        Status last;
        for (int j = 0; j < 50 && last; ++j) last = run_on_main([&] { ++counter; });
        return last;
      }));
    bool all = true;
    for (auto& c : calls) all = c.get().has_value() && all;
    return all;
  });
  EXPECT_TRUE(pump(result));
  EXPECT_EQ(counter, 400);
}

}  // namespace
}  // namespace lumivane::shell
