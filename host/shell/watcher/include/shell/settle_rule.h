#pragma once
// When a burst of reports is over and may be read: the rule the folder
// watcher's thread follows, kept free of clocks and threads so that it can
// be tried with made-up times.
#include <chrono>
#include <optional>

namespace lumivane::shell {

using WatchClock = std::chrono::steady_clock;

struct SettleRule {
  // Read once no counted report has followed the last one for this long...
  std::chrono::milliseconds quiet{};
  // ...but no later than this long after the first one, so that reports that
  // never pause cannot hold the read back.
  std::chrono::milliseconds longest{};
};

// The counted reports since the last read.
struct Burst {
  WatchClock::time_point first;
  WatchClock::time_point last;
};

// The burst once a counted report has come at `at`: a new one when none is open.
Burst with_report(const std::optional<Burst>& open, WatchClock::time_point at);
// When the burst is to be read.
WatchClock::time_point read_time(const Burst& burst, const SettleRule& rule);

}  // namespace lumivane::shell
