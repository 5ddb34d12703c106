#pragma once
// A window's theme for the native parts that GTK draws for the program: the
// web view's pop-up lists and the dialogs over the window.
#include <gtk/gtk.h>

#include "shell/context.h"

namespace lumivane::shell {

// GTK 3 keeps one dark preference for all of a screen's windows, so a window
// asking for the dark theme gives it to every window of the program.
void apply_theme(GtkWindow* window, Theme theme);

}  // namespace lumivane::shell
