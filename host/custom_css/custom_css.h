#pragma once
// The user stylesheet: its path, the set-up step that creates and watches
// it, and the command that loads it.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "shell/app.h"
#include "shell/folder_watcher.h"
#include "shell/result.h"

namespace lumivane::custom_css {

inline constexpr std::string_view CUSTOM_CSS_FILE_NAME = "custom.css";
inline constexpr std::string_view CUSTOM_CSS_CHANGED_EVENT = "custom-css-changed";

// Written when no stylesheet exists; every declaration is a comment, so it
// changes nothing until the user edits it.
inline constexpr std::string_view DEFAULT_CUSTOM_CSS =
    "/* Lumivane overrides. This file hot reloads when saved. */\n"
    ":root {\n"
    "  /* Change the base RGB channels to update all derived shades. */\n"
    "  /* --accent-rgb: 216 242 107; */\n"
    "  /* --hud-rgb: 19 19 17; */\n"
    "}\n";

shell::Result<std::filesystem::path> custom_css_path(shell::AppHandle& app);

// The program's set-up step: folder, template, watcher, application state
// (the watcher and an empty placement::DockState).
shell::Status setup_app(const shell::AppHandlePtr& app);

// The running folder watcher, held as application state so that the watch
// lasts as long as the application.
struct CustomCssWatcher {
  std::mutex mutex;
  std::unique_ptr<shell::FolderWatcher> watcher;
};

// What the watcher's handler owns.
struct CustomCssReloader {
  shell::AppHandlePtr app_handle;
  std::filesystem::path css_path;
};

// Called on the watcher thread for every report: sends the stylesheet's text
// as "custom-css-changed" when the report names it and it reads as UTF-8.
void handle_custom_css_event(const CustomCssReloader& reloader, const shell::WatchReport& report);

// Same components in the same order, each compared exactly.
bool paths_equal(const std::filesystem::path& a, const std::filesystem::path& b);

struct CustomCssResult {
  std::string path;
  std::string content;
};

shell::Result<CustomCssResult> load_custom_css(shell::AppHandle& app);
shell::Result<std::string> serialize_custom_css_result(CustomCssResult result);

}  // namespace lumivane::custom_css
