#pragma once
// Resizing a frameless window at its borders. Bands a few device pixels
// wide along the edges, above everything the window holds, show the resize
// cursor of their edge or corner and hand a press to the window manager as
// a resize in that direction; what the window shows never sees the press.
// The bands are there only while the window is resizable, undecorated (a
// window manager's frame has borders of its own) and neither maximized nor
// full screen.
#include <gtk/gtk.h>

#include <array>
#include <optional>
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
    GdkRectangle area{};          // in the window's coordinates, GTK units
    std::optional<ResizeEdge> hovered;
  };

  void create_bands();
  void destroy_bands();
  void place_bands();
  void update_visibility();
  Band* band_of(GdkWindow* window);
  std::optional<ResizeEdge> edge_at(const Band& band, double x, double y) const;
  GdkCursor* cursor(ResizeEdge edge);

  static void on_realize(GtkWidget*, BorderResize* self);
  static void on_unrealize(GtkWidget*, BorderResize* self);
  static void on_layout(GtkWidget*, BorderResize* self);
  static void on_allocate(GtkWidget*, GdkRectangle*, BorderResize* self);
  static void on_frame_change(GObject*, GParamSpec*, BorderResize* self);
  static gboolean on_state(GtkWidget*, GdkEventWindowState* event, BorderResize* self);
  static gboolean on_motion(GtkWidget*, GdkEventMotion* event, BorderResize* self);
  static gboolean on_button(GtkWidget*, GdkEventButton* event, BorderResize* self);

  GtkWindow* window_;
  std::array<Band, 4> bands_;
  std::array<GObjectPtr<GdkCursor>, 8> cursors_;
  GdkWindowState state_ = GdkWindowState(0);
  int border_ = 1, corner_ = 1;  // GTK units
  std::vector<SignalConnection> signals_;
};

}  // namespace lumivane::shell
