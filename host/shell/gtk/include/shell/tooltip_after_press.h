#pragma once
// A press takes a widget's tooltip down, but a pointer that moves while the
// button is held brings it back, and the web view answers with what it last
// found under the pointer: the element that was pressed, even once the press
// has opened something over it, since the view looks again only when the
// pointer moves. So after a press the widget shows no tooltip until the
// pointer has moved with every button up.
#include <gtk/gtk.h>

#include <optional>
#include <utility>

#include "shell/signal_connection.h"

namespace lumivane::shell {

class TooltipAfterPress {
 public:
  // For the life of `widget`; does not own the widget.
  explicit TooltipAfterPress(GtkWidget* widget);
  TooltipAfterPress(const TooltipAfterPress&) = delete;
  TooltipAfterPress& operator=(const TooltipAfterPress&) = delete;

 private:
  static gboolean on_press(GtkWidget*, GdkEventButton*, TooltipAfterPress* self);
  static gboolean on_release(GtkWidget*, GdkEventButton* event, TooltipAfterPress* self);
  static gboolean on_motion(GtkWidget*, GdkEventMotion* event, TooltipAfterPress* self);
  static gboolean on_query(GtkWidget* widget, gint, gint, gboolean, GtkTooltip*, TooltipAfterPress* self);

  bool pressed_ = false;
  std::optional<std::pair<double, double>> released_at_;  // on the screen
  SignalConnection on_press_;
  SignalConnection on_release_;
  SignalConnection on_motion_;
  SignalConnection on_query_;
};

}  // namespace lumivane::shell
