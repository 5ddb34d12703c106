/*
 * Tracks a burst's first and latest report times and reads it at whichever comes sooner: quiet
 * after the latest, or longest after the first.
 */
#include "shell/settle_rule.h"

#include <algorithm>

namespace lumivane::shell {

Burst with_report(const std::optional<Burst>& open, WatchClock::time_point at) {
  if (!open) return {at, at};
  return {open->first, std::max(open->last, at)};
}

WatchClock::time_point read_time(const Burst& burst, const SettleRule& rule) {
  return std::min(burst.last + rule.quiet, burst.first + rule.longest);
}

}  // namespace lumivane::shell
