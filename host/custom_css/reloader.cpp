/*
 * Watches the stylesheet's folder and sends the stylesheet's text to the page once edits pause.
 * The per-report handler only sets the shared reloader's changed flag when a report names the
 * stylesheet. The quiet handler runs after a burst, clears the flag, reads the file and emits its
 * text as an event. Both lambdas capture one CustomCssReloader through a shared pointer, so it
 * lives as long as the watcher keeps them. The counts rule makes only reports about the stylesheet
 * extend a burst.
 */
#include <glib.h>

#include <algorithm>
#include <memory>

#include "custom_css/custom_css.h"
#include "files/files.h"

namespace lumivane::custom_css {

bool paths_equal(const std::filesystem::path& a, const std::filesystem::path& b) {
  // Identical native strings match at once; otherwise the paths are compared element by element,
  // so two spellings whose iteration yields the same elements still match.
  if (a.native() == b.native()) return true;
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(),
      [](const std::filesystem::path& x, const std::filesystem::path& y) { return x.native() == y.native(); });
}

bool names_custom_css(const shell::FolderChange& change, const std::filesystem::path& css_path) {
  return std::any_of(change.paths.begin(), change.paths.end(), [&](const auto& p) { return paths_equal(p, css_path); });
}

void handle_custom_css_event(CustomCssReloader& reloader, const shell::WatchReport& report) {
  // A report that converts to false carries no change and is skipped.
  if (report && names_custom_css(*report, reloader.css_path)) reloader.changed = true;
}

void settle_custom_css(CustomCssReloader& reloader) {
  if (!reloader.changed) return;
  reloader.changed = false;
  auto app = reloader.app_handle.lock();
  // The weak handle fails once the application is gone, and the change is then dropped.
  if (!app) return;
  auto text = files::read_text_file(reloader.css_path);
  if (!text) return;
  // A failed send has nowhere to go: the page keeps its last text.
  if (auto sent = app->emit_event(CUSTOM_CSS_CHANGED_EVENT, nlohmann::json(*text)); !sent)
    g_debug("the changed stylesheet was not sent to the page: %s", sent.error().c_str());
}

shell::Result<std::unique_ptr<shell::FolderWatcher>> watch_custom_css(const shell::AppHandlePtr& app,
                                                                      const std::filesystem::path& css_path,
                                                                      shell::SettleRule settle) {
  auto reloader = std::make_shared<CustomCssReloader>(CustomCssReloader{app, css_path});
  auto watcher = shell::FolderWatcher::create(
      [reloader](const shell::WatchReport& report) { handle_custom_css_event(*reloader, report); },
      {.on_quiet = [reloader] { settle_custom_css(*reloader); },
       .rule = settle,
       // Other files of the folder (a log, the window state) must not hold the read back.
       .counts = [css_path](const shell::FolderChange& change) { return names_custom_css(change, css_path); }});
  if (!watcher) return shell::fail(watcher.error());
  // If the folder cannot be watched, the watcher already created is stopped before the error is
  // returned.
  if (auto watched = (*watcher)->watch_folder(css_path.parent_path()); !watched) {
    (*watcher)->stop();
    return shell::fail(watched.error());
  }
  return watcher;
}

}  // namespace lumivane::custom_css
