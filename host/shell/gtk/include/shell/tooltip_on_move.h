#pragma once
// A tooltip stands where the pointer rested over the window; once the window
// has moved it points at nothing (and GTK, whose pointer may no longer be
// over any of the program's windows, would not take it down), so every
// tooltip the program shows is hidden when the window's position changes.
#include <gtk/gtk.h>

#include <optional>
#include <utility>

#include "shell/signal_connection.h"

namespace lumivane::shell {

class TooltipOnMove {
 public:
  // For the life of `window`; does not own the window.
  explicit TooltipOnMove(GtkWindow* window);
  TooltipOnMove(const TooltipOnMove&) = delete;
  TooltipOnMove& operator=(const TooltipOnMove&) = delete;

 private:
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, TooltipOnMove* self);

  std::optional<std::pair<int, int>> position_;
  SignalConnection on_configure_;
};

}  // namespace lumivane::shell
