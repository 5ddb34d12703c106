#pragma once
// The page's confirmation dialogs and colour chooser as windows of their own
// over the HUD window. The web view would otherwise draw confirmations
// inside itself, clipped to the HUD strip, and leave the colour chooser
// free to open below a window that is kept above the others.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace lumivane::shell {

// Answers the view's confirmations and colour requests with dialogs that
// are modal to `parent`, stay above it and go with it. `parent` must hold
// the view, so that it outlives every request.
void install_dialogs(WebKitWebView* view, GtkWindow* parent);

}  // namespace lumivane::shell
