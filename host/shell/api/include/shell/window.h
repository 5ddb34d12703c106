#pragma once
// The window operations that the host's own code needs, in physical pixels.
// The GTK window implements them on the main thread (posting and waiting
// when called from another thread); tests use testing/fake_window.h.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/result.h"

namespace lumivane::shell {

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PhysicalPosition&) const = default;
};

struct MonitorInfo {
  PhysicalSize size;          // the full monitor rectangle
  PhysicalPosition position;  // its top-left corner in desktop coordinates
  double scale_factor = 1.0;  // DPI / 96, 1 when unknown
  PhysicalSize work_area_size;
  PhysicalPosition work_area_position;
};

class Window {
 public:
  virtual ~Window() = default;

  virtual std::string label() const = 0;

  // Monitors.
  virtual Result<std::optional<MonitorInfo>> current_monitor() = 0;
  virtual Result<std::optional<MonitorInfo>> primary_monitor() = 0;
  virtual Result<std::vector<MonitorInfo>> available_monitors() = 0;

  // Geometry: client area size, outer (frame) position.
  virtual Result<PhysicalSize> inner_size() = 0;
  virtual Result<PhysicalPosition> outer_position() = 0;
  virtual Status set_min_size(PhysicalSize size) = 0;
  virtual Status set_size(PhysicalSize size) = 0;
  virtual Status set_position(PhysicalPosition position) = 0;

  // Level and state.
  virtual Status set_topmost(bool on) = 0;
  virtual Result<bool> is_maximized() = 0;
  virtual Result<bool> is_minimized() = 0;
  virtual Result<bool> is_visible() = 0;
  virtual Result<bool> is_decorated() = 0;
  virtual Result<bool> is_fullscreen() = 0;
  virtual Status set_decorations(bool on) = 0;
  virtual Status maximize() = 0;
  virtual Status toggle_maximize() = 0;
  virtual Status set_fullscreen(bool on) = 0;
  virtual Status show() = 0;
  virtual Status set_focus() = 0;
  virtual Status start_drag() = 0;
  virtual Status close() = 0;
};

}  // namespace lumivane::shell
