#pragma once
// The user stylesheet: its path, the set-up step that creates and watches
// it, and the command that loads it.
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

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

// How long reports about the stylesheet must pause before it is read: an
// editor that saves in place truncates the file and then writes it, and
// reading in between would send an empty text.
inline constexpr std::chrono::milliseconds CUSTOM_CSS_SETTLE_TIME{50};
// Saves that never pause are still read this often.
inline constexpr std::chrono::milliseconds CUSTOM_CSS_LONGEST_BURST{200};
inline constexpr shell::SettleRule CUSTOM_CSS_SETTLE_RULE{CUSTOM_CSS_SETTLE_TIME, CUSTOM_CSS_LONGEST_BURST};

// What the watcher's handlers own; only the watcher thread touches it. The
// application holds the watcher, so the handle back to it is a weak one.
struct CustomCssReloader {
  std::weak_ptr<shell::AppHandle> app_handle;
  std::filesystem::path css_path;
  bool changed = false;  // a report named the stylesheet since it was last read
};

// Whether the change names the stylesheet: only those make up a burst.
bool names_custom_css(const shell::FolderChange& change, const std::filesystem::path& css_path);
// Called on the watcher thread for every report: notes a report that names
// the stylesheet.
void handle_custom_css_event(CustomCssReloader& reloader, const shell::WatchReport& report);
// Called on the watcher thread once a burst of reports about the stylesheet
// is over: sends its text as "custom-css-changed" if it reads as UTF-8.
void settle_custom_css(CustomCssReloader& reloader);

// Starts the watcher of the stylesheet's folder with the two handlers above.
shell::Result<std::unique_ptr<shell::FolderWatcher>> watch_custom_css(
    const shell::AppHandlePtr& app, const std::filesystem::path& css_path,
    shell::SettleRule settle = CUSTOM_CSS_SETTLE_RULE);

// Same components in the same order, each compared exactly.
bool paths_equal(const std::filesystem::path& a, const std::filesystem::path& b);

struct CustomCssResult {
  std::string path;
  std::string content;
};

shell::Result<CustomCssResult> load_custom_css(shell::AppHandle& app);
// The JSON form: `path` first, `content` second.
nlohmann::ordered_json serialize_custom_css_result(CustomCssResult result);

}  // namespace lumivane::custom_css
