/*
 * Counts activations of a GSimpleAction to check three things: a connection disconnects when
 * destroyed or overwritten, it survives a move, and it does nothing once its instance is gone.
 */
#include "shell/signal_connection.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lumivane::shell {
namespace {

// An instance with a signal that can be emitted at will.
GSimpleAction* new_action() { return g_simple_action_new("act", nullptr); }

void count(GSimpleAction*, GVariant*, gpointer data) { ++*static_cast<int*>(data); }

SignalConnection count_activations(GSimpleAction* action, int& runs) {
  return connect_signal(action, "activate", G_CALLBACK(&count), &runs);
}

TEST(SignalConnection, TheHandlerRunsOnlyWhileItsHolderLives) {
  GSimpleAction* action = new_action();
  int runs = 0;
  {
    std::vector<SignalConnection> held;
    held.push_back(count_activations(action, runs));
    held.reserve(8);  // moved: still the one that disconnects
    g_action_activate(G_ACTION(action), nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(held.front().connected());
  }
  g_action_activate(G_ACTION(action), nullptr);
  // The vector and its element are gone, so the handler no longer runs.
  EXPECT_EQ(runs, 1);
  g_object_unref(action);
}

TEST(SignalConnection, AnInstanceThatGoesFirstIsNotTouched) {
  int runs = 0;
  std::optional<SignalConnection> held;
  GSimpleAction* action = new_action();
  held = count_activations(action, runs);
  g_object_unref(action);
  // The unref freed the action, so the weak reference is now empty.
  EXPECT_FALSE(held->connected());
  held.reset();
  EXPECT_EQ(runs, 0);
}

TEST(SignalConnection, AssigningDisconnectsTheHandlerHeldBefore) {
  GSimpleAction* action = new_action();
  int first = 0, second = 0;
  SignalConnection held = count_activations(action, first);
  // The temporary's handler passes to held, and held's first handler is disconnected before being
  // overwritten.
  held = count_activations(action, second);
  g_action_activate(G_ACTION(action), nullptr);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  held.disconnect();
  g_action_activate(G_ACTION(action), nullptr);
  EXPECT_EQ(second, 1);
  g_object_unref(action);
}

}  // namespace
}  // namespace lumivane::shell
