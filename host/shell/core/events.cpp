/*
 * Checks page-chosen event names, builds the script that runs one page callback with a JSON
 * payload, and keeps the listeners in a mutex-guarded registry. listen hands out increasing ids;
 * unlisten, forget_page and targets filter the same vector under the same lock.
 */
#include "shell/events.h"

#include <algorithm>

namespace lumivane::shell {

bool is_valid_event_name(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    // The checks are ASCII ranges, so any byte of a multi-byte UTF-8 character fails.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
           c == ':' || c == '_';
  });
}

std::string callback_script(std::int64_t handler, const nlohmann::json& payload) {
  // ASCII-only JSON is also a valid script literal; bad UTF-8 is replaced.
  return "window.__lumivaneIpc.runCallback(" + std::to_string(handler) + ", " +
         payload.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + ")";
}

std::uint64_t EventRegistry::listen(PageId page, std::string event, std::int64_t handler) {
  std::scoped_lock lock(mutex_);
  // Ids start at 1 and grow by one per call, so no two listeners share one.
  std::uint64_t id = next_id_++;
  // Appended in call order, which is the order targets returns them in.
  listeners_.push_back({id, page, std::move(event), handler});
  return id;
}

void EventRegistry::unlisten(PageId page, std::string_view event, std::uint64_t listener) {
  std::scoped_lock lock(mutex_);
  // All three fields must match, so an id of another page's listener, or an unknown id, removes
  // nothing.
  std::erase_if(listeners_, [&](const Listener& l) { return l.id == listener && l.page == page && l.event == event; });
}

void EventRegistry::forget_page(PageId page) {
  std::scoped_lock lock(mutex_);
  std::erase_if(listeners_, [&](const Listener& l) { return l.page == page; });
}

std::vector<EventRegistry::Target> EventRegistry::targets(std::string_view event) const {
  std::scoped_lock lock(mutex_);
  std::vector<Target> out;
  // A page that listened twice to one name gets two targets; the result is a copy, so it can be
  // used after the lock is released.
  for (const auto& l : listeners_)
    if (l.event == event) out.push_back({l.page, l.handler});
  return out;
}

}  // namespace lumivane::shell
