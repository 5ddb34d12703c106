#pragma once
// The resizes asked of the window manager that it has not answered yet.
// Until the answer arrives, the toolkit still reports the size from before,
// so a size query made right after a resize would see a stale size; the
// window reports the latest size asked for instead.
//
// The window manager answers requests in order: a real configure event for
// every resize it makes, a synthetic one for a move or a request it leaves
// as it is. An answer with an asked-for size settles that request and every
// earlier one; a real answer with another size (the window manager held the
// window to its own limits, or the user resized it) settles the oldest. A
// request still unanswered after a second is given up, so a window manager
// that ignores one cannot keep the window's size wrong for longer.
#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>

namespace lumivane::shell {

// Sizes in the toolkit's units.
struct UnitSize {
  int width = 0;
  int height = 0;
  bool operator==(const UnitSize&) const = default;
};

class ResizeRequests {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds GIVE_UP_AFTER{1000};

  void asked(UnitSize size, Clock::time_point now) { pending_.push_back({size, now}); }

  void configured(UnitSize size, bool synthetic) {
    auto answered = std::ranges::find(pending_, size, &Request::size);
    if (answered != pending_.end())
      pending_.erase(pending_.begin(), answered + 1);
    else if (!synthetic && !pending_.empty())
      pending_.pop_front();
  }

  // The latest size asked for, while any request is unanswered.
  std::optional<UnitSize> latest(Clock::time_point now) {
    std::erase_if(pending_, [now](const Request& r) { return now - r.asked >= GIVE_UP_AFTER; });
    if (pending_.empty()) return std::nullopt;
    return pending_.back().size;
  }

 private:
  struct Request {
    UnitSize size;
    Clock::time_point asked;
  };
  std::deque<Request> pending_;
};

}  // namespace lumivane::shell
