#pragma once
// The resizes asked of the window manager that it has not carried out yet.
// Until it has, the toolkit still reports the size from before, so a size
// query made right after a resize would see a stale size; the window reports
// the size last asked for instead, until every request is answered.
//
// Each request that changes the size it will leave the window at gets the
// next sequence number; one that asks for that size again changes nothing
// and is not kept. The window manager carries requests out in order and may
// merge several into one, so a real configure event with the size of an
// outstanding request answers it and every earlier one: the earliest such
// request, since a size can come back (76, then 240, then 76 again). Sizes
// no request asked for (the window manager holding the window to a minimum
// on the way, or a user's drag) and synthetic events (answers to moves and
// to requests that left the size as it was) answer nothing. A request still
// unanswered after a second is given up, so a window manager that ignores
// one cannot keep the reported size wrong for longer.
#include <algorithm>
#include <chrono>
#include <cstdint>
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
  using Sequence = std::uint64_t;
  static constexpr std::chrono::milliseconds GIVE_UP_AFTER{1000};

  // A resize to `size` asked of the window manager while the window has
  // `current`; its sequence number, or none when it changes nothing.
  std::optional<Sequence> asked(UnitSize size, UnitSize current, Clock::time_point now) {
    give_up(now);
    if (size == (pending_.empty() ? current : pending_.back().size)) return std::nullopt;
    pending_.push_back({++last_, size, now});
    return last_;
  }

  // A configure event from the window manager. Returns the sequence number
  // of the last request it answers, if any.
  std::optional<Sequence> configured(UnitSize size, bool synthetic) {
    if (synthetic) return std::nullopt;
    auto answered = std::ranges::find(pending_, size, &Request::size);
    if (answered == pending_.end()) return std::nullopt;
    Sequence sequence = answered->sequence;
    pending_.erase(pending_.begin(), answered + 1);
    return sequence;
  }

  // The size last asked for, while any request is unanswered.
  std::optional<UnitSize> latest(Clock::time_point now) {
    give_up(now);
    if (pending_.empty()) return std::nullopt;
    return pending_.back().size;
  }

 private:
  struct Request {
    Sequence sequence;
    UnitSize size;
    Clock::time_point asked;
  };

  void give_up(Clock::time_point now) {
    std::erase_if(pending_, [now](const Request& r) { return now - r.asked >= GIVE_UP_AFTER; });
  }

  std::deque<Request> pending_;
  Sequence last_ = 0;
};

}  // namespace lumivane::shell
