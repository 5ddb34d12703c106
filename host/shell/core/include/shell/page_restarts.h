#pragma once
// Whether a page whose web process ended is loaded again. A page that keeps
// losing its process (a crash at every load, no memory left) would otherwise
// restart for ever; after a few ends in a short time it is given up.
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>

namespace lumivane::shell {

// Why a web process ended, as the engine reports it.
enum class ProcessEnd { Crashed, OutOfMemory, Terminated };

class PageRestarts {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr std::size_t DEFAULT_LIMIT = 3;
  static constexpr Clock::duration DEFAULT_SPAN = std::chrono::seconds(30);

  explicit PageRestarts(std::size_t limit = DEFAULT_LIMIT, Clock::duration span = DEFAULT_SPAN);

  // Records an end at `now` and answers whether to load the page again:
  // false once `limit` ends fall within `span` (the last included).
  bool load_again(Clock::time_point now);

  // The message of the stop once the page was given up.
  std::string give_up_message(ProcessEnd last) const;

 private:
  std::size_t limit_;
  Clock::duration span_;
  std::deque<Clock::time_point> ends_;  // those within the span of the latest, oldest first
};

}  // namespace lumivane::shell
