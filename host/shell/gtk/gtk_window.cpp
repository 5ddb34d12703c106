#include "shell/gtk_window.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "shell/main_thread.h"

namespace lumivane::shell {
namespace {

constexpr const char* WINDOW_GONE = "the window has been destroyed";

}  // namespace

int window_scale(GtkWindow* window) { return std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window))); }

std::uint32_t to_physical_length(int units, int scale) {
  auto value = static_cast<std::int64_t>(std::max(0, units)) * scale;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

std::int32_t to_physical_coordinate(int units, int scale) {
  auto value = static_cast<std::int64_t>(units) * scale;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

namespace {

// Sizes round up, so the window is never smaller than asked; GTK refuses 0.
int to_units_length(std::uint32_t physical, int scale) {
  auto units = (static_cast<std::int64_t>(physical) + scale - 1) / scale;
  return static_cast<int>(std::clamp<std::int64_t>(units, 1, std::numeric_limits<int>::max()));
}

// Coordinates round down (towards the top-left), also when negative.
int to_units_coordinate(std::int32_t physical, int scale) {
  auto value = static_cast<std::int64_t>(physical);
  auto units = value >= 0 ? value / scale : -((-value + scale - 1) / scale);
  return static_cast<int>(units);
}

GdkWindow* mapped_gdk_window(GtkWindow* window) {
  return gtk_widget_get_mapped(GTK_WIDGET(window)) ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
}

GdkWindowState gdk_state(GtkWindow* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  return gdk_window ? gdk_window_get_state(gdk_window) : GdkWindowState{};
}

std::optional<MonitorInfo> describe(GdkMonitor* monitor) {
  if (!monitor) return std::nullopt;
  return describe_monitor(monitor);
}

}  // namespace

// The scale factor handed to callers is the monitor's integer GDK scale when
// GDK scales windows (above 1). Otherwise the display may still ask for a
// fractional scale through its font resolution (Xft.dpi): that DPI / 96,
// and 1 when no resolution is set.
MonitorInfo describe_monitor(GdkMonitor* monitor) {
  int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  GdkRectangle area{}, work{};
  gdk_monitor_get_geometry(monitor, &area);
  gdk_monitor_get_workarea(monitor, &work);

  double factor = scale;
  if (scale == 1) {
    double dpi = gdk_screen_get_resolution(gdk_display_get_default_screen(gdk_monitor_get_display(monitor)));
    factor = dpi > 0 ? dpi / 96.0 : 1.0;
  }

  MonitorInfo info;
  info.size = {to_physical_length(area.width, scale), to_physical_length(area.height, scale)};
  info.position = {to_physical_coordinate(area.x, scale), to_physical_coordinate(area.y, scale)};
  info.scale_factor = factor;
  info.work_area_size = {to_physical_length(work.width, scale), to_physical_length(work.height, scale)};
  info.work_area_position = {to_physical_coordinate(work.x, scale), to_physical_coordinate(work.y, scale)};
  return info;
}

GtkHostWindow::GtkHostWindow(GtkWindow* window, std::string label) : window_(window), label_(std::move(label)) {
  adopt_main_thread();
  signals_[0] =
      connect_signal(window_, "destroy", G_CALLBACK(+[](GtkHostWindow* self, GtkWidget*) { self->window_ = nullptr; }),
                     this, G_CONNECT_SWAPPED);
  signals_[1] = connect_signal(window_, "configure-event",
                               G_CALLBACK(+[](GtkHostWindow* self, GdkEventConfigure* event) -> gboolean {
                                 self->resizes_.configured({event->width, event->height}, event->send_event != 0);
                                 return FALSE;
                               }),
                               this, G_CONNECT_SWAPPED);
  // The window manager reads the placement hints when it first maps the
  // window; until then only GTK sends hints, with the placement in them.
  managed_ = gtk_widget_get_mapped(GTK_WIDGET(window_));
  signals_[2] = connect_signal(window_, "map-event", G_CALLBACK(+[](GtkHostWindow* self, GdkEvent*) -> gboolean {
                                 self->managed_ = true;
                                 return FALSE;
                               }),
                               this, G_CONNECT_SWAPPED);
  signals_[3] = connect_signal(window_, "unmap-event", G_CALLBACK(+[](GtkHostWindow* self, GdkEvent*) -> gboolean {
                                 self->managed_ = false;
                                 return FALSE;
                               }),
                               this, G_CONNECT_SWAPPED);
}

GtkHostWindow::~GtkHostWindow() = default;

template <class Op>
auto GtkHostWindow::with_window(Op&& op) {
  using R = decltype(op(window_));
  if (!window_) return R(fail(WINDOW_GONE));
  return op(window_);
}

std::string GtkHostWindow::label() const { return label_; }

Result<std::optional<MonitorInfo>> GtkHostWindow::current_monitor() {
  return with_window([](GtkWindow* w) -> Result<std::optional<MonitorInfo>> {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(w));
    if (!gdk_window) return std::optional<MonitorInfo>{};
    return describe(gdk_display_get_monitor_at_window(gtk_widget_get_display(GTK_WIDGET(w)), gdk_window));
  });
}

Result<std::optional<MonitorInfo>> GtkHostWindow::primary_monitor() {
  return with_window([](GtkWindow* w) -> Result<std::optional<MonitorInfo>> {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(w));
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // X servers without RandR output priorities mark none as primary.
    if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
    return describe(monitor);
  });
}

Result<std::vector<MonitorInfo>> GtkHostWindow::available_monitors() {
  return with_window([](GtkWindow* w) -> Result<std::vector<MonitorInfo>> {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(w));
    std::vector<MonitorInfo> monitors;
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
      monitors.push_back(describe_monitor(gdk_display_get_monitor(display, i)));
    return monitors;
  });
}

Result<PhysicalSize> GtkHostWindow::inner_size() {
  return with_window([this](GtkWindow* w) -> Result<PhysicalSize> {
    int width = 0, height = 0, scale = window_scale(w);
    if (auto asked = resizes_.latest(ResizeRequests::Clock::now()))
      width = asked->width, height = asked->height;
    else
      gtk_window_get_size(w, &width, &height);
    return PhysicalSize{to_physical_length(width, scale), to_physical_length(height, scale)};
  });
}

Result<PhysicalPosition> GtkHostWindow::outer_position() {
  return with_window([](GtkWindow* w) -> Result<PhysicalPosition> {
    int scale = window_scale(w), x = 0, y = 0;
    if (GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(w))) {
      GdkRectangle frame{};
      gdk_window_get_frame_extents(gdk_window, &frame);
      x = frame.x;
      y = frame.y;
    } else {
      gtk_window_get_position(w, &x, &y);
    }
    return PhysicalPosition{to_physical_coordinate(x, scale), to_physical_coordinate(y, scale)};
  });
}

Status GtkHostWindow::set_min_size(PhysicalSize size) {
  return with_window([this, size](GtkWindow* w) -> Status {
    int scale = window_scale(w);
    GdkGeometry hints{};
    hints.min_width = to_units_length(size.width, scale);
    hints.min_height = to_units_length(size.height, scale);
    min_size_ = {hints.min_width, hints.min_height};
    gtk_window_set_geometry_hints(w, nullptr, &hints, GDK_HINT_MIN_SIZE);
    // GTK passes new hints on at its next layout pass; a resize sent before
    // then would be held to the old minimum by the window manager. Before
    // the window manager has mapped the window these hints would replace
    // the placement that it is about to read.
    GdkWindow* gdk_window = mapped_gdk_window(w);
    if (gdk_window && managed_) gdk_window_set_geometry_hints(gdk_window, &hints, GDK_HINT_MIN_SIZE);
    return {};
  });
}

Status GtkHostWindow::set_size(PhysicalSize size) {
  return with_window([this, size](GtkWindow* w) -> Status {
    int scale = window_scale(w);
    int width = to_units_length(size.width, scale), height = to_units_length(size.height, scale);
    gtk_window_resize(w, width, height);
    // GTK sends a resize at its next layout pass (later still while an
    // earlier one is unanswered) but a move at once. Send the resize now, so
    // that a move that follows reaches the window manager after it and is
    // not kept on screen for the old size. GTK's own request that follows
    // asks for the same size, which the window manager leaves as it is.
    if (GdkWindow* gdk_window = mapped_gdk_window(w)) {
      gdk_window_resize(gdk_window, width, height);
      // The window manager holds the window to its minimum and leaves a
      // maximized or full-screen window as it is.
      if (gdk_state(w) & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) return {};
      UnitSize asked{std::max(width, min_size_.width), std::max(height, min_size_.height)};
      UnitSize current{gdk_window_get_width(gdk_window), gdk_window_get_height(gdk_window)};
      resizes_.asked(asked, current, ResizeRequests::Clock::now());
    }
    return {};
  });
}

Status GtkHostWindow::set_position(PhysicalPosition position) {
  return with_window([position](GtkWindow* w) -> Status {
    int scale = window_scale(w);
    // Undecorated: the frame's top-left corner is the client's.
    gtk_window_set_gravity(w, GDK_GRAVITY_NORTH_WEST);
    gtk_window_move(w, to_units_coordinate(position.x, scale), to_units_coordinate(position.y, scale));
    return {};
  });
}

Status GtkHostWindow::set_topmost(bool on) {
  // The window manager's keep-above state: no activation, move or resize.
  return with_window([on](GtkWindow* w) -> Status {
    gtk_window_set_keep_above(w, on);
    return {};
  });
}

Result<bool> GtkHostWindow::is_maximized() {
  return with_window([](GtkWindow* w) -> Result<bool> { return gtk_window_is_maximized(w) != FALSE; });
}

Result<bool> GtkHostWindow::is_minimized() {
  return with_window([](GtkWindow* w) -> Result<bool> { return (gdk_state(w) & GDK_WINDOW_STATE_ICONIFIED) != 0; });
}

Result<bool> GtkHostWindow::is_visible() {
  return with_window([](GtkWindow* w) -> Result<bool> { return gtk_widget_get_visible(GTK_WIDGET(w)) != FALSE; });
}

Result<bool> GtkHostWindow::is_decorated() {
  return with_window([](GtkWindow* w) -> Result<bool> { return gtk_window_get_decorated(w) != FALSE; });
}

Result<bool> GtkHostWindow::is_fullscreen() {
  return with_window([](GtkWindow* w) -> Result<bool> { return (gdk_state(w) & GDK_WINDOW_STATE_FULLSCREEN) != 0; });
}

Status GtkHostWindow::set_decorations(bool on) {
  return with_window([on](GtkWindow* w) -> Status {
    gtk_window_set_decorated(w, on);
    return {};
  });
}

Status GtkHostWindow::maximize() {
  return with_window([](GtkWindow* w) -> Status {
    gtk_window_maximize(w);
    return {};
  });
}

Status GtkHostWindow::toggle_maximize() {
  return with_window([](GtkWindow* w) -> Status {
    if (gtk_window_is_maximized(w))
      gtk_window_unmaximize(w);
    else
      gtk_window_maximize(w);
    return {};
  });
}

Status GtkHostWindow::set_fullscreen(bool on) {
  return with_window([on](GtkWindow* w) -> Status {
    if (on)
      gtk_window_fullscreen(w);
    else
      gtk_window_unfullscreen(w);
    return {};
  });
}

Status GtkHostWindow::show() {
  return with_window([](GtkWindow* w) -> Status {
    gtk_widget_show(GTK_WIDGET(w));
    return {};
  });
}

Status GtkHostWindow::set_focus() {
  return with_window([](GtkWindow* w) -> Status {
    gtk_window_present(w);
    return {};
  });
}

Status GtkHostWindow::start_drag() {
  return with_window([](GtkWindow* w) -> Status {
    if (!gtk_widget_get_realized(GTK_WIDGET(w))) return fail("the window is not shown");
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(w)));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return fail("no pointer device");
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(w, GDK_BUTTON_PRIMARY, x, y, gtk_get_current_event_time());
    return {};
  });
}

Status GtkHostWindow::close() {
  return with_window([](GtkWindow* w) -> Status {
    gtk_window_close(w);
    return {};
  });
}

}  // namespace lumivane::shell
