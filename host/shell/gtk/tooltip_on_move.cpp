/*
 * Hides every visible tooltip window of the application when the tracked window moves, as seen in
 * its configure events. The first event only records the position.
 */
#include "shell/tooltip_on_move.h"

#include "shell/c_ptr.h"

namespace lumivane::shell {
namespace {

void hide_tooltips() {
  CPtr<GList, g_list_free> toplevels(gtk_window_list_toplevels());
  for (GList* item = toplevels.get(); item; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_TOOLTIP && gtk_widget_get_visible(GTK_WIDGET(window)))
      gtk_widget_hide(GTK_WIDGET(window));
  }
}

}  // namespace

TooltipOnMove::TooltipOnMove(GtkWindow* window)
    : on_configure_(connect_signal(window, "configure-event", G_CALLBACK(&TooltipOnMove::on_configure), this)) {}

gboolean TooltipOnMove::on_configure(GtkWidget*, GdkEventConfigure* event, TooltipOnMove* self) {
  const std::pair position{event->x, event->y};
  // A resize in place is not a move: going from 100,50 to 100,50 keeps tooltips, while going to
  // 120,50 hides them.
  if (self->position_ && *self->position_ != position) hide_tooltips();
  self->position_ = position;
  return FALSE;
}

}  // namespace lumivane::shell
