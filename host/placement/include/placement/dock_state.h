#pragma once
// The docking memory of one run: the previous request and the bar
// thicknesses the user gave the window. Registered empty as application
// state by the set-up step; only dock_window reads and writes it.
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace lumivane::placement {

struct DockMemory {
  std::optional<std::string> last_edge;
  bool last_compact = false;
  std::optional<std::uint32_t> normal_bar_height;
  std::optional<std::uint32_t> normal_bar_width;
  std::optional<std::uint32_t> compact_bar_height;
  std::optional<std::uint32_t> compact_bar_width;
};

inline constexpr std::string_view DOCK_STATE_POISONED =
    "the docking memory is unusable: an earlier request failed while holding its lock";

// DockMemory behind its lock. A holder that leaves by an exception may have
// left the memory half updated, so the state is then marked poisoned and
// every later holder is told so (see DockStateLock).
struct DockState {
  std::mutex mutex;
  DockMemory memory;
  bool poisoned = false;  // guarded by mutex
};

// Holds DockState's lock for its lifetime; marks the state poisoned when it
// is released during stack unwinding.
class DockStateLock {
 public:
  explicit DockStateLock(DockState& state)
      : state_(state), lock_(state.mutex), exceptions_(std::uncaught_exceptions()) {}
  ~DockStateLock() {
    if (std::uncaught_exceptions() > exceptions_) state_.poisoned = true;
  }
  DockStateLock(const DockStateLock&) = delete;
  DockStateLock& operator=(const DockStateLock&) = delete;

  bool poisoned() const { return state_.poisoned; }
  DockMemory& memory() { return state_.memory; }

 private:
  DockState& state_;
  std::unique_lock<std::mutex> lock_;
  int exceptions_;
};

}  // namespace lumivane::placement
