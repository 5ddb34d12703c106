#pragma once
// The two window-placement commands.
#include <cstdint>
#include <string_view>

#include "placement/dock_state.h"
#include "shell/result.h"
#include "shell/window.h"

namespace lumivane::placement {

// Logical pixels unless noted; multiplied by the monitor's scale factor.
inline constexpr double NORMAL_BAR_HEIGHT = 240;
inline constexpr double NORMAL_BAR_WIDTH = 400;
inline constexpr double COMPACT_BAR_HEIGHT = 76;
inline constexpr std::uint32_t COMPACT_CHAR_WIDTH = 7;
inline constexpr std::uint32_t COMPACT_MIN_LABEL_WIDTH = 44;
inline constexpr std::uint32_t COMPACT_BAR_EXTRA_WIDTH = 72;
inline constexpr std::uint32_t COMPACT_LABEL_CHARS_MIN = 4;
inline constexpr std::uint32_t COMPACT_LABEL_CHARS_MAX = 40;
inline constexpr std::int32_t EDGE_MARGIN_MIN = -100;
inline constexpr std::int32_t EDGE_MARGIN_MAX = 400;
// Share of the monitor that a restored window must span to count as docked.
inline constexpr std::uint64_t SPAN_THRESHOLD_NUMERATOR = 9;
inline constexpr std::uint64_t SPAN_THRESHOLD_DENOMINATOR = 10;
// Physical pixels, not scaled.
inline constexpr shell::PhysicalSize DOCKED_MIN_SIZE{80, 60};
inline constexpr shell::PhysicalSize NORMAL_MIN_SIZE{280, 180};

inline constexpr std::string_view NO_MONITOR = "No monitor is available";
inline constexpr std::string_view UNSUPPORTED_EDGE = "Unsupported dock edge: ";

shell::Status dock_window(shell::Window& window, DockState& dock_state, std::string_view edge, bool compact_mode,
                          std::uint32_t compact_label_chars, std::int32_t edge_margin, bool reset_dimensions);

shell::Status set_always_on_top(shell::Window& window, bool always_on_top);

}  // namespace lumivane::placement
