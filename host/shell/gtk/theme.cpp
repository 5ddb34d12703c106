/*
 * Sets the dark-variant preference on the window's GTK settings for Theme::Dark only; other themes
 * leave it unchanged.
 */
#include "shell/theme.h"

namespace lumivane::shell {

void apply_theme(GtkWindow* window, Theme theme) {
  if (theme != Theme::Dark) return;
  g_object_set(gtk_widget_get_settings(GTK_WIDGET(window)), "gtk-application-prefer-dark-theme", TRUE, nullptr);
}

}  // namespace lumivane::shell
