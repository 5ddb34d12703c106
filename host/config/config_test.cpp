// The built-in configuration: identity, the main window, the policy, the
// page's permissions and the icon.
#include "config/config.h"

#include <gtest/gtest.h>

#include <regex>

#include "shell/permissions.h"

namespace lumivane {
namespace {

// An empty asset provider: these tests look only at the configuration and never at page files.
AppContext context() { return build_context(shell::AssetProvider({}, {})); }

TEST(Config, Identity) {
  AppContext c = context();
  EXPECT_EQ(c.product_name, "Lumivane");
  // The project version, whole: major, minor and patch.
  EXPECT_EQ(c.version, VERSION);
  // Only three dot-separated numbers are accepted, so "1.2" or "1.2.3-rc" fails.
  EXPECT_TRUE(std::regex_match(c.version, std::regex(R"([0-9]+\.[0-9]+\.[0-9]+)"))) << c.version;
  EXPECT_EQ(c.identifier, "app.lumivane.desktop");
  EXPECT_TRUE(c.modify_csp);
}

TEST(Config, OneMainWindow) {
  AppContext c = context();
  ASSERT_EQ(c.windows.size(), 1u);
  const WindowDefinition& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_TRUE(w.create_at_startup);
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Lumivane");
  EXPECT_EQ(w.size.width, 1180u);
  EXPECT_EQ(w.size.height, 300u);
  EXPECT_EQ(w.min_size.width, 280u);
  EXPECT_EQ(w.min_size.height, 180u);
  EXPECT_FALSE(w.decorations);
  EXPECT_TRUE(w.transparent);
  EXPECT_FALSE(w.shadow);
  EXPECT_TRUE(w.always_on_top);
  EXPECT_TRUE(w.resizable);
  EXPECT_TRUE(w.maximizable && w.minimizable && w.closable);
  EXPECT_FALSE(w.skip_taskbar);
  EXPECT_TRUE(w.visible);
  EXPECT_TRUE(w.focus);
  EXPECT_FALSE(w.maximized || w.fullscreen || w.zoom_hotkeys || w.incognito);
  EXPECT_EQ(w.theme, shell::Theme::Dark);
}

// The whole policy is compared at once, so an added, dropped or changed directive or source fails.
TEST(Config, ContentSecurityPolicyHasExactlyFiveDirectives) {
  ContentSecurityPolicy expected{
      {"default-src", "'self' customprotocol: asset:"},
      {"connect-src", "ipc: ipc://localhost"},
      {"font-src", "'self'"},
      {"img-src", "'self' asset: asset://localhost blob: data:"},
      {"style-src", "'self' 'unsafe-inline'"},
  };
  EXPECT_EQ(context().csp, expected);
}

TEST(Config, MainCapabilityGrantsWhatThePageUsesAndRefusesEverySetter) {
  AppContext c = context();
  // The caller is the page of the window "main", with the second field true marking it local,
  // which matches main_capability's windows and local fields.
  const shell::CallOrigin page{"main", true};
  struct Case {
    const char* command;
    bool allowed;
  } cases[] = {
      {"shell|event|listen", true},
      {"shell|event|unlisten", true},
      {"shell|event|emit", true},
      {"shell|window|close", true},
      {"shell|window|start_dragging", true},
      {"shell|window|toggle_maximize", true},
      {"shell|window|inner_size", true},
      {"shell|window|outer_position", true},
      {"shell|window|current_monitor", true},
      {"shell|window|scale_factor", true},
      {"shell|window|is_maximized", true},
      {"shell|window|title", true},
      {"shell|app|version", true},
      {"shell|window|set_size", false},
      {"shell|window|set_min_size", false},
      {"shell|window|set_max_size", false},
      {"shell|window|set_position", false},
      {"shell|window|set_always_on_top", false},
      {"shell|window|set_always_on_bottom", false},
      {"shell|window|set_decorations", false},
      {"shell|window|set_shadow", false},
      {"shell|window|set_title", false},
      {"shell|window|set_focus", false},
      {"shell|window|set_fullscreen", false},
      {"shell|window|set_icon", false},
      {"shell|window|show", false},
      {"shell|window|hide", false},
      {"shell|window|center", false},
      {"shell|window|minimize", false},
      {"shell|window|maximize", false},
      {"shell|window|unmaximize", false},
      {"shell|window|create", false},
      {"shell|window|destroy", false},
      {"shell|window|start_resize_dragging", false},
      {"shell|webview|set_webview_size", false},
      {"shell|app|app_hide", false},
      {"shell|app|set_app_theme", false},
      {"shell|window_state|save_window_state", false},
      {"shell|window_state|restore_state", false},
      {"shell|window_state|filename", false},
      {"dock_window", false},  // program commands never go through the table
  };
  // Only whether check_shell_command returns a value is compared. For example, set_size is not in
  // the allowed list, so it must give none.
  for (const auto& k : cases)
    EXPECT_EQ(shell::check_shell_command(c.capabilities, k.command, page).has_value(), k.allowed) << k.command;
}

TEST(Config, IconIsADarkRoundBadgeOnATransparentGround) {
  const shell::Icon icon = context().icon;
  // The icon is 32 by 32 RGBA, so it holds 32 * 32 * 4 = 4096 bytes.
  ASSERT_EQ(icon.width, 32u);
  ASSERT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.rgba.size(), 4096u);
  // Pixel (x, y) starts at byte (y * 32 + x) * 4, and alpha is its fourth byte. For example, (31,
  // 0) reads byte 127.
  auto alpha = [&](std::size_t x, std::size_t y) { return icon.rgba[(y * 32 + x) * 4 + 3]; };
  auto luma = [&](std::size_t x, std::size_t y) {
    const std::uint8_t* p = &icon.rgba[(y * 32 + x) * 4];
    // The plain mean of red, green and blue, from 0 to 255.
    return (p[0] + p[1] + p[2]) / 3;
  };
  // The four corners lie outside a round badge, so they must be fully transparent.
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(alpha(x, y), 0);
  // These four points lie 11 or 12 pixels from the centre, inside the badge. Each must be opaque
  // and dark, with a mean below 40.
  for (auto [x, y] : {std::pair{16, 4}, {4, 16}, {27, 16}, {16, 27}}) {
    EXPECT_EQ(alpha(x, y), 255);
    EXPECT_LT(luma(x, y), 40);
  }
}

}  // namespace
}  // namespace lumivane
