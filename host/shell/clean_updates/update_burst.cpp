/*
 * Counts updates that each arrive within gap of the one before, and once a chain reaches updates,
 * sets the repaint quiet after the latest one.
 */
#include "shell/update_burst.h"

namespace lumivane::shell {

AfterUpdate after_update(UpdateBurst state, Milliseconds at, BurstRules rules) {
  const bool chained = state.last && at - *state.last < rules.gap;
  state.chained = chained ? state.chained + 1 : 1;
  state.last = at;
  if (state.chained < rules.updates) return {state, std::nullopt};
  return {state, at + rules.quiet};
}

}  // namespace lumivane::shell
