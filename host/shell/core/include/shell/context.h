#pragma once
// What the shell is built from: the program's identity, its windows, the
// page's policy and permissions, its icon and its embedded page.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/assets.h"

namespace lumivane::shell {

// Directive name -> space-separated sources.
using ContentSecurityPolicy = std::map<std::string, std::string>;

struct LogicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The look of the program's own native parts (pop-up lists, dialogs).
enum class Theme {
  System,  // the desktop's
  Dark,
};

struct WindowDefinition {
  std::string label;
  bool create_at_startup = true;
  std::string url;  // path of the document under the application origin
  std::string title;
  LogicalSize size;
  LogicalSize min_size;
  bool decorations = false;
  bool transparent = true;
  bool shadow = false;
  bool always_on_top = true;
  bool resizable = true;
  bool maximizable = true, minimizable = true, closable = true;
  bool skip_taskbar = false;
  bool visible = true;
  bool focus = true;
  bool maximized = false, fullscreen = false;
  bool zoom_hotkeys = false;
  bool incognito = false;
  Theme theme = Theme::System;
};

// A capability resolved into the shell commands it grants.
struct Capability {
  std::string identifier;
  std::vector<std::string> windows;  // window label patterns ("*" matches any)
  bool local = true;                 // only the program's own page
  std::vector<std::string> allowed;  // "shell|<facility>|<command>"
};

struct Icon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, R G B A
};

struct AppContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowDefinition> windows;
  ContentSecurityPolicy csp;
  bool modify_csp = true;
  std::vector<Capability> capabilities;
  Icon icon;
  AssetProvider assets;
};

}  // namespace lumivane::shell
