/*
 * The tests mark the test thread with MainThreadScope, post from it or from std::async threads,
 * and drive the default context by hand with non-blocking iterations, because no main loop runs.
 * The registry is process-wide, so every test ends with no thread marked for the next one.
 */
#include "shell/main_thread.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace lumivane::shell {
namespace {

using namespace std::chrono_literals;

// Iterates the default context on this thread until done() holds.
template <class Done>
bool pump_until(Done done) {
  // Gives up after ten seconds, and the caller's ASSERT or EXPECT then reports the failure.
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
  return done();
}

// Posts fn from a thread of its own; the post's result.
bool post_from_another_thread(std::function<void()> fn) {
  // fn is captured by reference, which stays valid because get() waits for the thread before this
  // frame ends.
  return std::async(std::launch::async, [&] { return post_to_main(std::move(fn)); }).get();
}

TEST(MainThread, OnlyTheMarkedThreadIsTheMainThread) {
  MainThreadScope scope;
  EXPECT_TRUE(on_main_thread());
  // The other thread is not marked and does not own the default context, so both checks in
  // on_main_thread come out false there.
  EXPECT_FALSE(std::async(std::launch::async, [] { return on_main_thread(); }).get());
}

TEST(MainThread, APostFromAnotherThreadRunsOnTheLoop) {
  MainThreadScope scope;
  std::promise<std::thread::id> where;
  auto ran = where.get_future();
  ASSERT_TRUE(post_from_another_thread([&] { where.set_value(std::this_thread::get_id()); }));
  ASSERT_TRUE(pump_until([&] { return ran.wait_for(0s) == std::future_status::ready; }));
  EXPECT_EQ(ran.get(), std::this_thread::get_id());
}

TEST(MainThread, WithoutALoopNothingCanBePosted) {
  // With no scope and no adoption, posting fails from every thread, including the unmarked test
  // thread.
  EXPECT_FALSE(post_from_another_thread([] {}));
  EXPECT_FALSE(post_to_main([] {}));
}

TEST(MainThread, EndingTheScopeDropsWhatWasNeverServed) {
  std::atomic<bool> ran = false;
  {
    MainThreadScope scope;
    // The call is queued but the loop never iterates before the scope ends.
    ASSERT_TRUE(post_from_another_thread([&] { ran = true; }));
  }
  // Drains every ready source; the destroyed one must not run.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_FALSE(ran);
  // The mark is gone as well, so posting fails again.
  EXPECT_FALSE(post_from_another_thread([] {}));
}

TEST(MainThread, AnAdoptedMainThreadServesOtherThreadsWithoutAScope) {
  adopt_main_thread();
  EXPECT_TRUE(on_main_thread());
  std::atomic<bool> on_main = false;
  ASSERT_TRUE(post_from_another_thread([&] { on_main = on_main_thread(); }));
  EXPECT_TRUE(pump_until([&] { return on_main.load(); }));
  { MainThreadScope reset; }  // later tests in this process start unmarked
}

TEST(MainThread, PostRunsAtALaterIterationOnTheMainThread) {
  MainThreadScope scope;
  std::promise<std::thread::id> where;
  auto ran = where.get_future();
  ASSERT_TRUE(post_to_main([&] { where.set_value(std::this_thread::get_id()); }));
  // Posting never runs the call inline, even from the main thread itself.
  EXPECT_EQ(ran.wait_for(0s), std::future_status::timeout);
  ASSERT_TRUE(pump_until([&] { return ran.wait_for(0s) == std::future_status::ready; }));
  EXPECT_EQ(ran.get(), std::this_thread::get_id());
}

TEST(MainThread, PostsFromManyThreadsAllRunOnce) {
  MainThreadScope scope;
  int counter = 0;  // only touched on the main thread
  std::vector<std::future<bool>> posts;
  for (int i = 0; i < 8; ++i)
    posts.push_back(std::async(std::launch::async, [&] {
      bool all = true;
      // Written as post && all so that all 50 posts still happen after a failure.
      for (int j = 0; j < 50; ++j) all = post_to_main([&] { ++counter; }) && all;
      return all;
    }));
  for (auto& p : posts) EXPECT_TRUE(p.get());
  EXPECT_TRUE(pump_until([&] { return counter == 400; }));
  // Draining again after reaching 400 (8 threads times 50 posts) shows that no call ran twice.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(counter, 400);
}

}  // namespace
}  // namespace lumivane::shell
