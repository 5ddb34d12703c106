/*
 * Builds the program's fixed configuration: one main window, the content-security policy, the
 * command permissions of that window's page, and the context that bundles them with the identity,
 * icon and embedded page. build_context calls the three other builders on each call and stores the
 * asset provider it is given. Nothing is cached between calls, so each call returns a fresh
 * context.
 */
#include "config/config.h"

#include "shell/icon.h"

namespace lumivane {

WindowDefinition main_window_definition() {
  WindowDefinition w;
  w.label = "main";
  w.create_at_startup = true;
  w.url = "index.html";
  w.title = "Lumivane";
  // The window starts wide and low at 1180 by 300, and it can never shrink below 280 by 180.
  w.size = {1180, 300};
  w.min_size = {280, 180};
  // It has no frame and a transparent ground, so the page paints the whole window. The capability
  // below grants start_dragging, toggle_maximize and close, which the page needs to move, maximize
  // and close it.
  w.decorations = false;
  w.transparent = true;
  w.shadow = false;
  // Kept above other windows. It still shows in the taskbar, since skip_taskbar is false.
  w.always_on_top = true;
  w.resizable = true;
  w.maximizable = w.minimizable = w.closable = true;
  w.skip_taskbar = false;
  w.visible = true;
  w.focus = true;
  w.maximized = w.fullscreen = false;
  w.zoom_hotkeys = false;
  w.incognito = false;
  // The page draws itself dark only (color-scheme: dark); the pop-up lists
  // and dialogs the program opens for it match the page.
  w.theme = shell::Theme::Dark;
  return w;
}

// No script-src directive is listed, so scripts fall back to default-src unless a script-src is
// added later.
ContentSecurityPolicy content_security_policy() {
  // "ipc://localhost" and "asset://localhost" are the shell's local origins;
  // the shell serves nothing under either.
  return {
      {"default-src", "'self' customprotocol: asset:"},
      {"connect-src", "ipc: ipc://localhost"},
      {"font-src", "'self'"},
      {"img-src", "'self' asset: asset://localhost blob: data:"},
      {"style-src", "'self' 'unsafe-inline'"},
  };
}

// The grant applies only to the local page of the window labelled "main", which is what
// config_test's CallOrigin {"main", true} stands for. Every window setter is left out.
shell::Capability main_capability() {
  return {
      .identifier = "MainCapability",
      .windows = {"main"},
      .local = true,
      .allowed =
          {
              // events
              "shell|event|listen",
              "shell|event|unlisten",
              "shell|event|emit",
              // windows: queries, the maximize toggle, close and the drag
              "shell|window|inner_size",
              "shell|window|outer_position",
              "shell|window|current_monitor",
              "shell|window|primary_monitor",
              "shell|window|available_monitors",
              "shell|window|scale_factor",
              "shell|window|title",
              "shell|window|is_maximized",
              "shell|window|is_minimized",
              "shell|window|is_visible",
              "shell|window|is_decorated",
              "shell|window|is_fullscreen",
              "shell|window|toggle_maximize",
              "shell|window|close",
              "shell|window|start_dragging",
              // application identity
              "shell|app|name",
              "shell|app|version",
              "shell|app|identifier",
          },
  };
}

// The assets parameter is the only input. The tests pass an empty provider and still get a
// complete context.
AppContext build_context(shell::AssetProvider assets) {
  return AppContext{
      .product_name = PRODUCT_NAME,
      .version = VERSION,
      .identifier = IDENTIFIER,
      .windows = {main_window_definition()},
      .csp = content_security_policy(),
      .modify_csp = true,
      .capabilities = {main_capability()},
      .icon = shell::badge_icon(),
      .assets = assets,
  };
}

}  // namespace lumivane
