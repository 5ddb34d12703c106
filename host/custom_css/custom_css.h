#pragma once
// The user stylesheet: its path, the set-up step that creates and watches
// it, and the command that loads it.
#include <filesystem>
#include <string>
#include <string_view>

#include "shell/app.h"
#include "shell/result.h"

namespace lumivane::custom_css {

inline constexpr std::string_view CUSTOM_CSS_FILE_NAME = "custom.css";
inline constexpr std::string_view CUSTOM_CSS_CHANGED_EVENT = "custom-css-changed";

shell::Result<std::filesystem::path> custom_css_path(shell::AppHandle& app);

// The program's set-up step: folder, template, watcher, application state
// (the watcher and an empty placement::DockState).
shell::Status setup_app(const shell::AppHandlePtr& app);

struct CustomCssResult {
  std::string path;
  std::string content;
};

shell::Result<CustomCssResult> load_custom_css(shell::AppHandle& app);
shell::Result<std::string> serialize_custom_css_result(CustomCssResult result);

}  // namespace lumivane::custom_css
