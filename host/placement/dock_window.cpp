// Docking: the monitor and the window's size are read first, the docking
// memory is updated under its lock, and the window is sized and moved only
// after the lock is released.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "placement/placement.h"

namespace lumivane::placement {
namespace {

using shell::fail;
using shell::MonitorInfo;
using shell::PhysicalPosition;
using shell::PhysicalSize;

constexpr std::uint32_t U32_MAX = std::numeric_limits<std::uint32_t>::max();
constexpr std::int32_t I32_MAX = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t I32_MIN = std::numeric_limits<std::int32_t>::min();

// Saturating conversions of a rounded length; not a number gives 0.
std::uint32_t to_u32(double value) {
  // Zero and negative lengths give 0. E.g. a scale of -2 turns every default thickness into 0.
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= static_cast<double>(U32_MAX)) return U32_MAX;
  return static_cast<std::uint32_t>(value);
}

std::int32_t to_i32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(I32_MIN)) return I32_MIN;
  if (value >= static_cast<double>(I32_MAX)) return I32_MAX;
  return static_cast<std::int32_t>(value);
}

// Used for positions, whose parts are summed in 64 bits, so the sum cannot overflow before it is
// clamped.
std::int32_t saturate_i32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, I32_MIN, I32_MAX));
}

// A logical length in physical pixels, rounded half away from zero.
std::uint32_t scaled(double logical, double scale) { return to_u32(std::round(logical * scale)); }

struct Defaults {
  std::uint32_t normal_height, normal_width, compact_height, compact_width;
};

// The label character count is clamped first, then the label gets at least the minimum label
// width. The extra width is added before scaling, so the sum is rounded only once.
Defaults defaults_for(double scale, std::uint32_t compact_label_chars) {
  std::uint32_t chars = std::clamp(compact_label_chars, COMPACT_LABEL_CHARS_MIN, COMPACT_LABEL_CHARS_MAX);
  std::uint32_t label = std::max(COMPACT_CHAR_WIDTH * chars, COMPACT_MIN_LABEL_WIDTH);
  return {scaled(NORMAL_BAR_HEIGHT, scale), scaled(NORMAL_BAR_WIDTH, scale), scaled(COMPACT_BAR_HEIGHT, scale),
          scaled(static_cast<double>(label + COMPACT_BAR_EXTRA_WIDTH), scale)};
}

// Edges are matched exactly and case-sensitively, so "Top" or "bottom " is neither horizontal nor
// vertical.
bool is_horizontal(std::string_view edge) { return edge == "top" || edge == "bottom"; }
bool is_vertical(std::string_view edge) { return edge == "left" || edge == "right"; }

// The slot a thickness goes into. Top and bottom bars store a height and left and right columns a
// width, separately for compact and normal mode.
std::optional<std::uint32_t>& height_slot(DockMemory& memory, bool compact) {
  return compact ? memory.compact_bar_height : memory.normal_bar_height;
}
std::optional<std::uint32_t>& width_slot(DockMemory& memory, bool compact) {
  return compact ? memory.compact_bar_width : memory.normal_bar_width;
}

// floor(min(extent x 9, u32 max) / 10)
std::uint32_t span_threshold(std::uint32_t extent) {
  // The product is taken in 64 bits so that a large extent cannot wrap. E.g. 1920 gives 17280 / 10
  // = 1728, so a window at least 1728 wide spans a 1920-wide monitor.
  std::uint64_t spanned = std::min<std::uint64_t>(std::uint64_t{extent} * SPAN_THRESHOLD_NUMERATOR, U32_MAX);
  return static_cast<std::uint32_t>(spanned / SPAN_THRESHOLD_DENOMINATOR);
}

// Records the window's current client size as the thickness of a dock.
void remember(DockMemory& memory, PhysicalSize current, const MonitorInfo& monitor, std::string_view edge, bool compact,
              bool reset) {
  // A reset forgets every thickness and records nothing this time. The next request records this
  // dock's size, because last_edge is set by then.
  if (reset) {
    memory.normal_bar_height.reset();
    memory.normal_bar_width.reset();
    memory.compact_bar_height.reset();
    memory.compact_bar_width.reset();
    return;
  }
  if (!memory.last_edge) {
    // First request of the run: the size restored from the last run counts
    // only when it spans the requested edge.
    if (is_horizontal(edge) && current.width >= span_threshold(monitor.size.width))
      height_slot(memory, compact) = current.height;
    else if (is_vertical(edge) && current.height >= span_threshold(monitor.size.height))
      width_slot(memory, compact) = current.width;
    return;
  }
  // Later requests record the current size against the previous dock, whose thickness the user may
  // have changed since. A previous edge that matched neither orientation records nothing.
  if (is_horizontal(*memory.last_edge))
    height_slot(memory, memory.last_compact) = current.height;
  else if (is_vertical(*memory.last_edge))
    width_slot(memory, memory.last_compact) = current.width;
}

struct Placement {
  PhysicalPosition position;
  PhysicalSize size;
};

}  // namespace

// The monitor and the size are read before the lock. Remembering, choosing the size and margin,
// and storing the request happen under it, and the window calls come after it. The request is
// stored even when the edge is rejected further down.
shell::Status dock_window(shell::Window& window, DockState& dock_state, std::string_view edge, bool compact_mode,
                          std::uint32_t compact_label_chars, std::int32_t edge_margin, bool reset_dimensions) {
  auto current_monitor = window.current_monitor();
  if (!current_monitor) return fail(current_monitor.error());
  // A window whose own monitor is unknown falls back to the primary monitor. Only when both are
  // unknown does the call fail with NO_MONITOR.
  std::optional<MonitorInfo> monitor = *current_monitor;
  if (!monitor) {
    auto primary = window.primary_monitor();
    if (!primary) return fail(primary.error());
    monitor = *primary;
    if (!monitor) return fail(std::string(NO_MONITOR));
  }
  // Any failure up to here returns before the lock, so the docking memory is left unchanged.
  auto current = window.inner_size();
  if (!current) return fail(current.error());

  const double scale = monitor->scale_factor;
  const std::uint32_t mw = monitor->size.width, mh = monitor->size.height;
  const Defaults defaults = defaults_for(scale, compact_label_chars);

  std::uint32_t w, h;
  std::int32_t vm, hm;
  {
    // The lock ends at this block's close, so no window call below runs while it is held.
    DockStateLock lock(dock_state);
    // A state poisoned by an earlier holder is refused without any change.
    if (lock.poisoned()) return fail(std::string(DOCK_STATE_POISONED));
    DockMemory& memory = lock.memory();

    // Remembering comes before the lookup, so a thickness just recorded for this mode and
    // orientation is used at once.
    remember(memory, *current, *monitor, edge, compact_mode, reset_dimensions);

    if (compact_mode) {
      w = memory.compact_bar_width.value_or(defaults.compact_width);
      h = memory.compact_bar_height.value_or(defaults.compact_height);
    } else {
      w = memory.normal_bar_width.value_or(defaults.normal_width);
      h = memory.normal_bar_height.value_or(defaults.normal_height);
    }
    // A remembered thickness larger than this monitor is cut to it, which also keeps mh - h and mw
    // - w below from wrapping.
    h = std::min(h, mh);
    w = std::min(w, mw);

    // A positive margin stops at the opposite monitor edge; a negative one
    // is kept and moves the window partly off the monitor.
    std::int32_t margin = std::clamp(edge_margin, EDGE_MARGIN_MIN, EDGE_MARGIN_MAX);
    // The margin is scaled like the lengths: e.g. 3 at scale 1.5 gives round(4.5) = 5.
    std::int32_t mp = to_i32(std::round(scale * margin));
    // The free space is capped at I32_MAX before the signed cast. Taking the minimum limits only
    // positive margins, since a negative mp is always below the free space.
    vm = std::min(static_cast<std::int32_t>(std::min<std::uint32_t>(mh - h, I32_MAX)), mp);
    hm = std::min(static_cast<std::int32_t>(std::min<std::uint32_t>(mw - w, I32_MAX)), mp);

    // Stored for every edge, including one rejected just below, so the next request records
    // against it.
    memory.last_edge = std::string(edge);
    memory.last_compact = compact_mode;
  }

  // Coordinates saturate at the signed 32-bit limits rather than wrap.
  const std::int64_t mx = monitor->position.x, my = monitor->position.y;
  Placement target;
  // The bar takes the monitor's full length along its edge; only the thickness comes from memory
  // or the defaults. Bottom and right subtract the thickness and the margin from the far edge,
  // e.g. 0 + 1080 - 240 - 400 = 440.
  if (edge == "top")
    target = {{saturate_i32(mx), saturate_i32(my + vm)}, {mw, h}};
  else if (edge == "bottom")
    target = {{saturate_i32(mx), saturate_i32(my + mh - h - vm)}, {mw, h}};
  else if (edge == "left")
    target = {{saturate_i32(mx + hm), saturate_i32(my)}, {w, mh}};
  else if (edge == "right")
    target = {{saturate_i32(mx + mw - w - hm), saturate_i32(my)}, {w, mh}};
  else
    return fail(std::string(UNSUPPORTED_EDGE) + std::string(edge));

  // The order is fixed: the docked minimum, the size, the position, then the normal minimum for
  // normal mode only. The first failure is returned and later calls are not made.
  if (auto done = window.set_min_size(DOCKED_MIN_SIZE); !done) return done;
  if (auto done = window.set_size(target.size); !done) return done;
  if (auto done = window.set_position(target.position); !done) return done;
  if (!compact_mode) return window.set_min_size(NORMAL_MIN_SIZE);
  return {};
}

}  // namespace lumivane::placement
