#pragma once
// Resizing a frameless window at its borders. Bands a few device pixels
// wide along the edges, above everything the window holds, show the resize
// cursor of their edge or corner and hand a press to the window manager as
// a resize in that direction; what the window shows never sees the press.
// Each band stands for one edge or corner and keeps its cursor: GDK shows
// a child window's cursor as the pointer enters it, and a cursor changed
// on the first motion inside would show only at the next entry.
// The bands are there only while the window is resizable, undecorated (a
// window manager's frame has borders of its own) and neither maximized nor
// full screen.
#include <gtk/gtk.h>

#include <array>
#include <vector>

#include "shell/gobject_ptr.h"
#include "shell/resize_edges.h"
#include "shell/signal_connection.h"

namespace lumivane::shell {

// Band width and corner length, in device pixels.
inline constexpr int RESIZE_BORDER = 5;
inline constexpr int RESIZE_CORNER = 16;

class BorderResize {
 public:
  // For the life of `window`'s realization; does not own the window.
  explicit BorderResize(GtkWindow* window);
  ~BorderResize();
  BorderResize(const BorderResize&) = delete;
  BorderResize& operator=(const BorderResize&) = delete;

 private:
  struct Band {
    GdkWindow* window = nullptr;  // input only; destroyed on unrealize
    ResizeEdge edge = ResizeEdge::North;
    bool empty = true;  // too small a window leaves some bands no room
  };

  void create_bands();
  void destroy_bands();
  void place_bands();
  void update_visibility();
  Band* band_of(GdkWindow* window);
  GdkCursor* cursor(ResizeEdge edge);
  void begin_resize(ResizeEdge edge, const GdkEventButton& press);

  static void on_realize(GtkWidget*, BorderResize* self);
  static void on_unrealize(GtkWidget*, BorderResize* self);
  static void on_layout(GtkWidget*, BorderResize* self);
  static void on_allocate(GtkWidget*, GdkRectangle*, BorderResize* self);
  static void on_frame_change(GObject*, GParamSpec*, BorderResize* self);
  static gboolean on_state(GtkWidget*, GdkEventWindowState* event, BorderResize* self);
  static gboolean on_button(GtkWidget*, GdkEventButton* event, BorderResize* self);

  GtkWindow* window_;
  std::array<Band, 12> bands_;
  std::array<GObjectPtr<GdkCursor>, 8> cursors_;
  GdkWindowState state_ = GdkWindowState(0);
  std::vector<SignalConnection> signals_;
};

}  // namespace lumivane::shell
