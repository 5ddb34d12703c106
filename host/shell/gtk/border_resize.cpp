#include "shell/border_resize.h"

#include <algorithm>

namespace lumivane::shell {
namespace {

GdkWindowEdge gdk_edge(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::North:
      return GDK_WINDOW_EDGE_NORTH;
    case ResizeEdge::NorthEast:
      return GDK_WINDOW_EDGE_NORTH_EAST;
    case ResizeEdge::East:
      return GDK_WINDOW_EDGE_EAST;
    case ResizeEdge::SouthEast:
      return GDK_WINDOW_EDGE_SOUTH_EAST;
    case ResizeEdge::South:
      return GDK_WINDOW_EDGE_SOUTH;
    case ResizeEdge::SouthWest:
      return GDK_WINDOW_EDGE_SOUTH_WEST;
    case ResizeEdge::West:
      return GDK_WINDOW_EDGE_WEST;
    case ResizeEdge::NorthWest:
      return GDK_WINDOW_EDGE_NORTH_WEST;
  }
  return GDK_WINDOW_EDGE_SOUTH_EAST;
}

// Device pixels in GTK's units, at least one.
int to_units(int device, int scale) { return std::max(1, (device + scale - 1) / scale); }

}  // namespace

BorderResize::BorderResize(GtkWindow* window) : window_(window) {
  GtkWidget* widget = GTK_WIDGET(window_);
  signals_.push_back(connect_signal(widget, "realize", G_CALLBACK(&BorderResize::on_realize), this, G_CONNECT_AFTER));
  signals_.push_back(connect_signal(widget, "unrealize", G_CALLBACK(&BorderResize::on_unrealize), this));
  // Mapping realizes the window's child, whose window then lies above the
  // bands until they are raised again.
  signals_.push_back(connect_signal(widget, "map", G_CALLBACK(&BorderResize::on_layout), this, G_CONNECT_AFTER));
  signals_.push_back(
      connect_signal(widget, "size-allocate", G_CALLBACK(&BorderResize::on_allocate), this, G_CONNECT_AFTER));
  signals_.push_back(connect_signal(widget, "notify::resizable", G_CALLBACK(&BorderResize::on_frame_change), this));
  signals_.push_back(connect_signal(widget, "notify::decorated", G_CALLBACK(&BorderResize::on_frame_change), this));
  signals_.push_back(connect_signal(widget, "window-state-event", G_CALLBACK(&BorderResize::on_state), this));
  signals_.push_back(connect_signal(widget, "motion-notify-event", G_CALLBACK(&BorderResize::on_motion), this));
  signals_.push_back(connect_signal(widget, "button-press-event", G_CALLBACK(&BorderResize::on_button), this));
  signals_.push_back(connect_signal(widget, "button-release-event", G_CALLBACK(&BorderResize::on_button), this));
  if (gtk_widget_get_realized(widget)) create_bands();
}

BorderResize::~BorderResize() {
  signals_.clear();
  destroy_bands();
}

void BorderResize::create_bands() {
  GtkWidget* widget = GTK_WIDGET(window_);
  GdkWindow* parent = gtk_widget_get_window(widget);
  if (!parent || bands_[0].window) return;
  GdkWindowAttr attributes{};
  attributes.wclass = GDK_INPUT_ONLY;
  attributes.window_type = GDK_WINDOW_CHILD;
  attributes.width = attributes.height = 1;
  attributes.event_mask = GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK;
  for (Band& band : bands_) {
    band.window = gdk_window_new(parent, &attributes, 0);
    // Their events go to the window's own handlers.
    gtk_widget_register_window(widget, band.window);
  }
  state_ = gdk_window_get_state(parent);
  place_bands();
}

void BorderResize::destroy_bands() {
  for (Band& band : bands_) {
    if (!band.window) continue;
    gtk_widget_unregister_window(GTK_WIDGET(window_), band.window);
    gdk_window_destroy(band.window);
    band = Band{};
  }
}

void BorderResize::place_bands() {
  if (!bands_[0].window) return;
  GtkWidget* widget = GTK_WIDGET(window_);
  const int scale = std::max(1, gtk_widget_get_scale_factor(widget));
  const int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
  const int b = std::min(to_units(RESIZE_BORDER, scale), std::max(1, std::min(w, h) / 2));
  border_ = b;
  corner_ = to_units(RESIZE_CORNER, scale);
  const std::array<GdkRectangle, 4> areas{{
      {0, 0, w, b},                          // top, with its corners
      {0, h - b, w, b},                      // bottom, with its corners
      {0, b, b, std::max(1, h - 2 * b)},     // left
      {w - b, b, b, std::max(1, h - 2 * b)}  // right
  }};
  for (std::size_t i = 0; i < bands_.size(); ++i) {
    bands_[i].area = areas[i];
    gdk_window_move_resize(bands_[i].window, areas[i].x, areas[i].y, areas[i].width, areas[i].height);
  }
  update_visibility();
}

void BorderResize::update_visibility() {
  const bool on = gtk_window_get_resizable(window_) && !gtk_window_get_decorated(window_) &&
                  !(state_ & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN));
  for (Band& band : bands_) {
    if (!band.window) continue;
    if (on) {
      gdk_window_show(band.window);
      gdk_window_raise(band.window);
    } else {
      gdk_window_hide(band.window);
    }
  }
}

BorderResize::Band* BorderResize::band_of(GdkWindow* window) {
  auto it = std::ranges::find(bands_, window, &Band::window);
  return window && it != bands_.end() ? &*it : nullptr;
}

std::optional<ResizeEdge> BorderResize::edge_at(const Band& band, double x, double y) const {
  GtkWidget* widget = GTK_WIDGET(window_);
  return resize_edge_at(band.area.x + static_cast<int>(x), band.area.y + static_cast<int>(y),
                        gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget), border_,
                        corner_);
}

GdkCursor* BorderResize::cursor(ResizeEdge edge) {
  auto& held = cursors_[static_cast<std::size_t>(edge)];
  if (!held)
    held.reset(gdk_cursor_new_from_name(gtk_widget_get_display(GTK_WIDGET(window_)), resize_cursor_name(edge)));
  return held.get();
}

void BorderResize::on_realize(GtkWidget*, BorderResize* self) { self->create_bands(); }

void BorderResize::on_unrealize(GtkWidget*, BorderResize* self) { self->destroy_bands(); }

void BorderResize::on_layout(GtkWidget*, BorderResize* self) { self->place_bands(); }

void BorderResize::on_allocate(GtkWidget*, GdkRectangle*, BorderResize* self) { self->place_bands(); }

void BorderResize::on_frame_change(GObject*, GParamSpec*, BorderResize* self) { self->update_visibility(); }

gboolean BorderResize::on_state(GtkWidget*, GdkEventWindowState* event, BorderResize* self) {
  self->state_ = event->new_window_state;
  self->update_visibility();
  return FALSE;
}

gboolean BorderResize::on_motion(GtkWidget*, GdkEventMotion* event, BorderResize* self) {
  Band* band = self->band_of(event->window);
  if (!band) return FALSE;
  auto edge = self->edge_at(*band, event->x, event->y);
  if (edge != band->hovered) {
    band->hovered = edge;
    gdk_window_set_cursor(band->window, edge ? self->cursor(*edge) : nullptr);
  }
  return TRUE;
}

// Every button event in a band stops there; a primary press starts the
// window manager's resize, which takes the pointer until the release.
gboolean BorderResize::on_button(GtkWidget*, GdkEventButton* event, BorderResize* self) {
  Band* band = self->band_of(event->window);
  if (!band) return FALSE;
  auto edge = self->edge_at(*band, event->x, event->y);
  if (edge && event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY)
    gtk_window_begin_resize_drag(self->window_, gdk_edge(*edge), static_cast<gint>(event->button),
                                 static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
  return TRUE;
}

}  // namespace lumivane::shell
