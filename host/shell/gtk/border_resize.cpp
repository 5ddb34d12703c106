/*
 * Gives a GTK window invisible resize borders: input-only child GDK windows ("bands"), one for
 * each area that resize_areas returns. The bands are created when the window is realized and
 * destroyed when it is unrealized. Mapping and each size allocation re-place them and raise them
 * above the window's content; frame and state changes only show or hide them. The bands show only
 * while the window is resizable, undecorated, and neither maximized nor full-screen. A primary
 * press in a band hands the resize to the window manager, through _NET_WM_MOVERESIZE on X11 when
 * it is supported and through GTK's resize drag otherwise.
 */
#include "shell/border_resize.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>

namespace lumivane::shell {
namespace {

// Used only by the fallback in begin_resize; a value outside the named edges falls to south-east.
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

// The directions of the window manager's _NET_WM_MOVERESIZE.
long wm_direction(ResizeEdge edge) {
  // The protocol numbers run clockwise from the top-left corner, so East is 3; a value outside the
  // named edges falls to 4, south-east, as in gdk_edge.
  switch (edge) {
    case ResizeEdge::NorthWest:
      return 0;
    case ResizeEdge::North:
      return 1;
    case ResizeEdge::NorthEast:
      return 2;
    case ResizeEdge::East:
      return 3;
    case ResizeEdge::SouthEast:
      return 4;
    case ResizeEdge::South:
      return 5;
    case ResizeEdge::SouthWest:
      return 6;
    case ResizeEdge::West:
      return 7;
  }
  return 4;
}

// Device pixels in GTK's units, at least one.
int to_units(int device, int scale) { return std::max(1, (device + scale - 1) / scale); }

}  // namespace

// Handlers connected with G_CONNECT_AFTER run once GTK's own handler has finished, so on realize
// the window's GdkWindow already exists for create_bands.
BorderResize::BorderResize(GtkWindow* window) : window_(window) {
  GtkWidget* widget = GTK_WIDGET(window_);
  signals_.push_back(connect_signal(widget, "realize", G_CALLBACK(&BorderResize::on_realize), this, G_CONNECT_AFTER));
  signals_.push_back(connect_signal(widget, "unrealize", G_CALLBACK(&BorderResize::on_unrealize), this));
  // Mapping realizes the window's child, whose window then lies above the
  // bands until they are raised again.
  signals_.push_back(connect_signal(widget, "map", G_CALLBACK(&BorderResize::on_layout), this, G_CONNECT_AFTER));
  signals_.push_back(
      connect_signal(widget, "size-allocate", G_CALLBACK(&BorderResize::on_allocate), this, G_CONNECT_AFTER));
  // Resizable and decorated change only whether bands show, not where they lie.
  signals_.push_back(connect_signal(widget, "notify::resizable", G_CALLBACK(&BorderResize::on_frame_change), this));
  signals_.push_back(connect_signal(widget, "notify::decorated", G_CALLBACK(&BorderResize::on_frame_change), this));
  signals_.push_back(connect_signal(widget, "window-state-event", G_CALLBACK(&BorderResize::on_state), this));
  // Releases come here too, so a release inside a band is consumed just like the press.
  signals_.push_back(connect_signal(widget, "button-press-event", G_CALLBACK(&BorderResize::on_button), this));
  signals_.push_back(connect_signal(widget, "button-release-event", G_CALLBACK(&BorderResize::on_button), this));
  // A window realized before this object was built gets no further "realize", so its bands are
  // made here.
  if (gtk_widget_get_realized(widget)) create_bands();
}

BorderResize::~BorderResize() {
  signals_.clear();
  // Unregisters each band from the widget before destroying it.
  destroy_bands();
}

void BorderResize::create_bands() {
  GtkWidget* widget = GTK_WIDGET(window_);
  GdkWindow* parent = gtk_widget_get_window(widget);
  // Without the window's GdkWindow there is nothing to parent the bands; bands_[0] stands for all
  // of them because they are created and destroyed together, so a second realize makes no
  // duplicates.
  if (!parent || bands_[0].window) return;
  // A 1x1 size only satisfies gdk_window_new; place_bands sets the real geometry.
  GdkWindowAttr attributes{};
  attributes.wclass = GDK_INPUT_ONLY;
  attributes.window_type = GDK_WINDOW_CHILD;
  attributes.width = attributes.height = 1;
  attributes.event_mask = GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK;
  // Zero sizes are enough to learn which edge each index has; place_bands asks resize_areas in the
  // same order, so band i always matches area i.
  const auto areas = resize_areas(0, 0, 0, 0);
  for (std::size_t i = 0; i < bands_.size(); ++i) {
    Band& band = bands_[i];
    band.edge = areas[i].edge;
    attributes.cursor = cursor(band.edge);
    // GDK_WA_CURSOR is the only optional field flagged, so the position stays at 0,0 until
    // place_bands moves the band.
    band.window = gdk_window_new(parent, &attributes, GDK_WA_CURSOR);
    // Their events go to the window's own handlers.
    gtk_widget_register_window(widget, band.window);
  }
  // window-state-event reports only later changes, so the state at creation is read here.
  state_ = gdk_window_get_state(parent);
  place_bands();
}

void BorderResize::destroy_bands() {
  for (Band& band : bands_) {
    if (!band.window) continue;
    gtk_widget_unregister_window(GTK_WIDGET(window_), band.window);
    gdk_window_destroy(band.window);
    // Resetting to Band{} clears window, which band_of, place_bands and create_bands test.
    band = Band{};
  }
}

void BorderResize::place_bands() {
  if (!bands_[0].window) return;
  GtkWidget* widget = GTK_WIDGET(window_);
  // Clamped to 1 so to_units never divides by zero.
  const int scale = std::max(1, gtk_widget_get_scale_factor(widget));
  const int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
  // to_units rounds device pixels up, e.g. 5 at scale 2 gives 3 units; the border is also capped
  // at half the smaller side, so a window 4 units high gets a border of 2 and opposite bands
  // cannot overlap.
  const int border = std::min(to_units(RESIZE_BORDER, scale), std::max(1, std::min(w, h) / 2));
  const auto areas = resize_areas(w, h, border, to_units(RESIZE_CORNER, scale));
  for (std::size_t i = 0; i < bands_.size(); ++i) {
    const ResizeArea& area = areas[i];
    // GDK windows cannot be zero-sized, so an empty area still gets a 1x1 band, which
    // update_visibility keeps hidden.
    bands_[i].empty = area.width <= 0 || area.height <= 0;
    gdk_window_move_resize(bands_[i].window, area.x, area.y, std::max(1, area.width), std::max(1, area.height));
  }
  // Raising again after each placement keeps the bands above child windows created since the last
  // one.
  update_visibility();
}

void BorderResize::update_visibility() {
  const bool on = gtk_window_get_resizable(window_) && !gtk_window_get_decorated(window_) &&
                  !(state_ & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN));
  for (Band& band : bands_) {
    if (!band.window) continue;
    if (on && !band.empty) {
      gdk_window_show(band.window);
      // Raised on every show so content windows cannot take the presses meant for the border.
      gdk_window_raise(band.window);
    } else {
      gdk_window_hide(band.window);
    }
  }
}

BorderResize::Band* BorderResize::band_of(GdkWindow* window) {
  // Bands without a window hold null, so a null event window could match one; the check turns that
  // into nullptr.
  auto it = std::ranges::find(bands_, window, &Band::window);
  return window && it != bands_.end() ? &*it : nullptr;
}

GdkCursor* BorderResize::cursor(ResizeEdge edge) {
  // One cursor per edge, made on first use and kept for later create_bands calls.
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
  // state_ is stored before update_visibility reads it; returning FALSE lets other handlers see
  // the event.
  self->state_ = event->new_window_state;
  self->update_visibility();
  return FALSE;
}

// GTK hands the window manager the press in its own units, half a device
// pixel off at odd positions of scale 2, and the window manager resizes by
// the pointer's way from there: on X the request goes out in device pixels.
void BorderResize::begin_resize(ResizeEdge edge, const GdkEventButton& press) {
  GdkWindow* toplevel = gtk_widget_get_window(GTK_WIDGET(window_));
  GdkDisplay* display = gdk_window_get_display(toplevel);
  GdkScreen* screen = gdk_window_get_screen(toplevel);
  // Off X11, or when the window manager lacks the hint, GTK's drag is used with root coordinates
  // in its own units.
  if (!GDK_IS_X11_DISPLAY(display) ||
      !gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_MOVERESIZE"))) {
    gtk_window_begin_resize_drag(window_, gdk_edge(edge), static_cast<gint>(press.button),
                                 static_cast<gint>(press.x_root), static_cast<gint>(press.y_root), press.time);
    return;
  }
  const int scale = std::max(1, gdk_window_get_scale_factor(toplevel));
  // The window manager takes the pointer only once the press's own grab is gone.
  gdk_seat_ungrab(gdk_event_get_seat(reinterpret_cast<const GdkEvent*>(&press)));
  XClientMessageEvent message{};
  message.type = ClientMessage;
  message.window = GDK_WINDOW_XID(toplevel);
  message.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_MOVERESIZE");
  message.format = 32;
  // Scaling and rounding the precise root position, e.g. x_root 100.5 at scale 2 sends 201, avoids
  // the half-pixel offset GTK would introduce.
  message.data.l[0] = std::lround(press.x_root * scale);
  message.data.l[1] = std::lround(press.y_root * scale);
  message.data.l[2] = wm_direction(edge);
  message.data.l[3] = static_cast<long>(press.button);
  message.data.l[4] = 1;  // from an application
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  // The request goes to the root window with the substructure masks, where the window manager
  // listens for it.
  XSendEvent(xdisplay, GDK_WINDOW_XID(gdk_screen_get_root_window(screen)), False,
             SubstructureRedirectMask | SubstructureNotifyMask, reinterpret_cast<XEvent*>(&message));
  // Flushed so the request leaves now instead of waiting for GDK's next flush.
  XFlush(xdisplay);
}

// Every button event in a band stops there; a primary press starts the
// window manager's resize, which takes the pointer until the release.
gboolean BorderResize::on_button(GtkWidget*, GdkEventButton* event, BorderResize* self) {
  Band* band = self->band_of(event->window);
  // Events outside any band return FALSE and reach the window's usual handlers.
  if (!band) return FALSE;
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) self->begin_resize(band->edge, *event);
  return TRUE;
}

}  // namespace lumivane::shell
