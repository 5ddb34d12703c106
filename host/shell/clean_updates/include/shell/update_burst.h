#pragma once
// When to have the web process repaint the whole view once a burst of its
// updates has gone quiet (see application.cpp for why).
#include <chrono>
#include <optional>

namespace lumivane::shell {

using Milliseconds = std::chrono::milliseconds;

struct UpdateBurst {
  std::optional<Milliseconds> last;  // the previous update's time
  int chained = 0;                   // updates in a row, each soon after the one before
};

struct BurstRules {
  // A fade's frames come 16 ms apart, or up to a few times that on a busy
  // machine; a running clock's tick, needle step and progress text are
  // hundreds of milliseconds apart, and two of them at once are no burst.
  Milliseconds gap{100};    // an update this soon after the one before continues its chain
  int updates = 3;          // a chain this long is a burst
  Milliseconds quiet{250};  // the repaint comes this long after a burst's last update
};

struct AfterUpdate {
  UpdateBurst state;
  std::optional<Milliseconds> repaint_at;  // set while the updates form a burst
};

// The state after an update at `at` and, if the updates so far form a burst,
// when the view is to be repainted: `quiet` after this update, so each
// further update of the burst moves the repaint later. Starts over from {}
// once the repaint is made.
AfterUpdate after_update(UpdateBurst state, Milliseconds at, BurstRules rules = {});

}  // namespace lumivane::shell
