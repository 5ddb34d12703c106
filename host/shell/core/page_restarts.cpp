/*
 * Decides whether a page whose web process ended should be loaded again. It keeps the times of
 * recent ends in a deque, oldest first, and forgets those at least a span old. Once `limit_` ends
 * fall within the span it gives up, and give_up_message builds the error text naming the limit,
 * the span and how the last end came about.
 */
#include "shell/page_restarts.h"

#include <algorithm>

namespace lumivane::shell {

namespace {

const char* end_text(ProcessEnd end) {
  switch (end) {
    case ProcessEnd::Crashed:
      return "it crashed";
    case ProcessEnd::OutOfMemory:
      return "it ran out of memory";
    case ProcessEnd::Terminated:
      return "it was terminated";
  }
  // Reached only for a value outside the named cases.
  return "it ended";
}

}  // namespace

// A limit of 0 is raised to 1, so the first end already gives up instead of never.
PageRestarts::PageRestarts(std::size_t limit, Clock::duration span)
    : limit_(std::max<std::size_t>(limit, 1)), span_(span) {}

// With limit 3 and span 30 s, ends at 0, 15 and 29.999 s leave three in the span, so the third
// returns false. With an end at 30 s instead, the first is exactly a span old and is dropped, so
// it returns true.
bool PageRestarts::load_again(Clock::time_point now) {
  while (!ends_.empty() && now - ends_.front() >= span_) ends_.pop_front();
  ends_.push_back(now);
  return ends_.size() < limit_;
}

std::string PageRestarts::give_up_message(ProcessEnd last) const {
  // The span is shown in whole seconds, truncated, so 1500 ms shows as 1 s.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span_).count();
  return "error while running Lumivane: the page's web process ended " + std::to_string(limit_) + " times within " +
         std::to_string(seconds) + " s (the last time " + end_text(last) + "); the page is not loaded again";
}

}  // namespace lumivane::shell
