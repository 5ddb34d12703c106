#pragma once
// The program's built-in configuration: identity, the main window, the
// page's policy and command permissions, the icon and the embedded page.
#include "shell/context.h"

namespace lumivane {

using AppContext = shell::AppContext;
using WindowDefinition = shell::WindowDefinition;
using ContentSecurityPolicy = shell::ContentSecurityPolicy;

inline constexpr const char* PRODUCT_NAME = "Lumivane";
// The project version that CMake gives the build.
inline constexpr const char* VERSION = LUMIVANE_VERSION;
inline constexpr const char* IDENTIFIER = "app.lumivane.desktop";

WindowDefinition main_window_definition();

// The configured policy; the shell extends "script-src" when it serves a
// document.
ContentSecurityPolicy content_security_policy();

// MainCapability, resolved: the shell commands the page of the window
// "main" may call. The program's own commands need no entry.
shell::Capability main_capability();

AppContext build_context(shell::AssetProvider assets);

}  // namespace lumivane
