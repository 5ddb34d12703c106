#pragma once
// Event subscriptions of the pages, and the script that delivers one event.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumivane::shell {

// Letters, digits, "-", "/", ":" and "_"; not empty.
bool is_valid_event_name(std::string_view name);

// The page-side call that runs one subscription's callback with a payload.
std::string callback_script(std::int64_t handler, const nlohmann::json& payload);

// Safe from any thread.
class EventRegistry {
 public:
  using PageId = std::uint64_t;
  struct Target {
    PageId page;
    std::int64_t handler;
  };

  // Returns the new listener's id.
  std::uint64_t listen(PageId page, std::string event, std::int64_t handler);
  void unlisten(PageId page, std::string_view event, std::uint64_t listener);
  // A page that reloads or goes away loses its subscriptions.
  void forget_page(PageId page);
  std::vector<Target> targets(std::string_view event) const;

 private:
  struct Listener {
    std::uint64_t id;
    PageId page;
    std::string event;
    std::int64_t handler;
  };
  mutable std::mutex mutex_;
  std::uint64_t next_id_ = 1;
  std::vector<Listener> listeners_;
};

}  // namespace lumivane::shell
