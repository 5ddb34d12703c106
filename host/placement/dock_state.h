#pragma once
// The docking memory of one run: the previous request and the bar
// thicknesses the user gave the window. Registered empty as application
// state by the set-up step; only dock_window reads and writes it.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace lumivane::placement {

struct DockMemory {
  std::optional<std::string> last_edge;
  bool last_compact = false;
  std::optional<std::uint32_t> normal_bar_height;
  std::optional<std::uint32_t> normal_bar_width;
  std::optional<std::uint32_t> compact_bar_height;
  std::optional<std::uint32_t> compact_bar_width;
};

// DockMemory behind its lock.
struct DockState {
  std::mutex mutex;
  DockMemory memory;
};

}  // namespace lumivane::placement
