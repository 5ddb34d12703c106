#pragma once
// The shell's window over a GtkWindow, in physical (device) pixels. Like
// GTK itself, it is used on the main thread only. Moves and resizes are requests to the window
// manager: they return once asked, not once the window has changed; the
// client size reads as the size asked for until the answer arrives.
#include <gtk/gtk.h>

#include <array>
#include <cstdint>
#include <string>

#include "shell/resize_requests.h"
#include "shell/signal_connection.h"
#include "shell/window.h"

namespace lumivane::shell {

class GtkHostWindow : public Window {
 public:
  // Made on the GTK thread (which it marks as the main thread when nothing
  // else has). Does not own the window; once the window is destroyed every
  // operation fails.
  GtkHostWindow(GtkWindow* window, std::string label);
  ~GtkHostWindow() override;
  GtkHostWindow(const GtkHostWindow&) = delete;
  GtkHostWindow& operator=(const GtkHostWindow&) = delete;

  GtkWindow* gtk_window() const { return window_; }

  std::string label() const override;

  Result<std::optional<MonitorInfo>> current_monitor() override;
  Result<std::optional<MonitorInfo>> primary_monitor() override;
  Result<std::vector<MonitorInfo>> available_monitors() override;

  Result<PhysicalSize> inner_size() override;
  Result<PhysicalPosition> outer_position() override;
  Status set_min_size(PhysicalSize size) override;
  Status set_size(PhysicalSize size) override;
  Status set_position(PhysicalPosition position) override;

  Status set_topmost(bool on) override;
  Result<bool> is_maximized() override;
  Result<bool> is_minimized() override;
  Result<bool> is_visible() override;
  Result<bool> is_decorated() override;
  Result<bool> is_fullscreen() override;
  Status set_decorations(bool on) override;
  Status maximize() override;
  Status toggle_maximize() override;
  Status set_fullscreen(bool on) override;
  Status show() override;
  Status set_focus() override;
  Status start_drag() override;
  Status close() override;

 private:
  // Runs op(window); fails when the window is gone.
  template <class Op>
  auto with_window(Op&& op);

  GtkWindow* window_;  // null once destroyed
  std::string label_;
  ResizeRequests resizes_;  // main thread only
  UnitSize min_size_;       // the minimum last set, in GTK's units
  bool managed_ = false;    // mapped by the window manager
  // Last, so they go first: nothing reaches this once it is going.
  std::array<SignalConnection, 4> signals_;
};

// GTK 3 places and sizes windows in its own units: device pixels divided by
// the integer window scale (GDK_SCALE, or what the display reports).
int window_scale(GtkWindow* window);
// GTK's units in physical pixels, saturated; a negative length is 0.
std::uint32_t to_physical_length(int units, int scale);
std::int32_t to_physical_coordinate(int units, int scale);

// The monitor in physical pixels, with its scale factor (see the .cpp for
// the rule). Main thread only.
MonitorInfo describe_monitor(GdkMonitor* monitor);

}  // namespace lumivane::shell
