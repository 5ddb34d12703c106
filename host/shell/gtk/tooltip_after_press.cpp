#include "shell/tooltip_after_press.h"

namespace lumivane::shell {
namespace {

constexpr auto ANY_BUTTON =
    GdkModifierType(GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK);

}  // namespace

TooltipAfterPress::TooltipAfterPress(GtkWidget* widget)
    : on_press_(connect_signal(widget, "button-press-event", G_CALLBACK(&TooltipAfterPress::on_press), this)),
      on_release_(connect_signal(widget, "button-release-event", G_CALLBACK(&TooltipAfterPress::on_release), this)),
      on_motion_(connect_signal(widget, "motion-notify-event", G_CALLBACK(&TooltipAfterPress::on_motion), this)),
      on_query_(connect_signal(widget, "query-tooltip", G_CALLBACK(&TooltipAfterPress::on_query), this)) {}

gboolean TooltipAfterPress::on_press(GtkWidget*, GdkEventButton*, TooltipAfterPress* self) {
  self->pressed_ = true;
  self->released_at_.reset();
  return FALSE;
}

gboolean TooltipAfterPress::on_release(GtkWidget*, GdkEventButton* event, TooltipAfterPress* self) {
  if (self->pressed_) self->released_at_ = std::pair{event->x_root, event->y_root};
  return FALSE;
}

// The web view looks under the pointer again at this motion: the tooltip
// GTK asks for once its delay has passed is of what lies there now.
gboolean TooltipAfterPress::on_motion(GtkWidget*, GdkEventMotion* event, TooltipAfterPress* self) {
  if (!self->pressed_ || (event->state & ANY_BUTTON) != 0) return FALSE;
  // Motion at the place of the release (the toolkit's own, after a grab) is
  // no move.
  if (self->released_at_ == std::pair{event->x_root, event->y_root}) return FALSE;
  self->pressed_ = false;
  self->released_at_.reset();
  return FALSE;
}

gboolean TooltipAfterPress::on_query(GtkWidget* widget, gint, gint, gboolean, GtkTooltip*, TooltipAfterPress* self) {
  if (!self->pressed_) return FALSE;
  // The widget's own answer would show the tooltip.
  g_signal_stop_emission_by_name(widget, "query-tooltip");
  return FALSE;
}

}  // namespace lumivane::shell
