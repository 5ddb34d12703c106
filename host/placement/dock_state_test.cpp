/*
 * Tests of DockStateLock over a DockState. A holder that leaves by an exception marks the state
 * poisoned, and later locks report it. A lock taken in a destructor while an unrelated exception
 * unwinds leaves the state unpoisoned. Holders on four threads exclude each other.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "placement/dock_state.h"

namespace lumivane::placement {
namespace {

TEST(DockStateLock, AHolderLeavingByAnExceptionPoisonsTheState) {
  DockState state;
  {
    DockStateLock lock(state);
    lock.memory().last_edge = "top";
  }
  // A holder that leaves normally does not poison the state.
  EXPECT_FALSE(state.poisoned);
  try {
    DockStateLock lock(state);
    lock.memory().last_compact = true;
    throw std::runtime_error("failed while holding");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(state.poisoned);
  DockStateLock again(state);
  EXPECT_TRUE(again.poisoned());
}

TEST(DockStateLock, ALockTakenWhileAnotherExceptionUnwindsIsNotPoisonedByIt) {
  DockState state;
  struct TakesTheLockInADestructor {
    DockState& state;
    ~TakesTheLockInADestructor() { DockStateLock lock(state); }
  };
  try {
    TakesTheLockInADestructor guard{state};
    throw std::runtime_error("unrelated");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(state.poisoned);
}

TEST(DockStateLock, SerialisesHolders) {
  DockState state;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        DockStateLock lock(state);
        auto& height = lock.memory().normal_bar_height;
        // Four threads of 1000 increments each reach 4000 only if no two read-modify-write steps
        // overlap.
        height = height.value_or(0) + 1;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(state.memory.normal_bar_height, 4000u);
}

}  // namespace
}  // namespace lumivane::placement
