#pragma once
// The sizes a window is created with, in physical pixels. The definition's
// sizes are logical: they are multiplied by the scale of the monitor the
// window opens on, also when that scale is fractional.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "shell/context.h"
#include "shell/window.h"

namespace lumivane::shell {

// Rounded half away from zero; saturates, and not a number gives 0.
inline std::uint32_t scaled_length(std::uint32_t logical, double scale) {
  double value = std::round(logical * scale);
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

inline PhysicalSize to_physical(LogicalSize size, double scale) {
  return {scaled_length(size.width, scale), scaled_length(size.height, scale)};
}

// The definition's minimum holds for the user's resizes, but a size that
// the window was restored to from the last run is kept, even when smaller
// (a compact strip): the minimum is lowered to it.
inline PhysicalSize creation_min_size(PhysicalSize minimum, PhysicalSize restored) {
  return {std::min(minimum.width, restored.width), std::min(minimum.height, restored.height)};
}

}  // namespace lumivane::shell
