/*
 * Resolves the stylesheet path in the application's configuration folder and runs the start-up
 * step. The step creates the folder, clears stale temporaries, writes the template only when
 * nothing stands at the path, and starts the watcher. It then registers the watcher and a fresh
 * DockState as application state. Any failure returns before either state is registered.
 */
#include "custom_css/custom_css.h"

#include <system_error>

#include "files/files.h"
#include "placement/dock_state.h"

namespace lumivane::custom_css {

shell::Result<std::filesystem::path> custom_css_path(shell::AppHandle& app) {
  auto folder = app.config_folder();
  if (!folder) return shell::fail(folder.error());
  return *folder / CUSTOM_CSS_FILE_NAME;
}

shell::Status setup_app(const shell::AppHandlePtr& app) {
  auto path = custom_css_path(*app);
  if (!path) return shell::fail(path.error());

  if (!path->has_parent_path()) return shell::fail("Invalid custom CSS path");
  const std::filesystem::path folder = path->parent_path();

  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return shell::fail(files::os_error_text(error.value(), folder));

  // What a start killed while it wrote the template left behind.
  files::remove_stale_temporaries(*path);
  // Anything already at the path (any file, a folder) stays as it is.
  if (!std::filesystem::exists(std::filesystem::symlink_status(*path, error))) {
    auto written = files::create_file(*path, DEFAULT_CUSTOM_CSS);
    if (!written) return written;
  }

  auto watcher = watch_custom_css(app, *path);
  if (!watcher) return shell::fail(watcher.error());

  auto held = std::make_shared<CustomCssWatcher>();
  {
    // The mutex guards the watcher pointer, so the watcher is set under it as it would be anywhere
    // else.
    std::scoped_lock lock(held->mutex);
    held->watcher = std::move(*watcher);
  }
  app->state().manage(std::move(held));
  app->state().manage(std::make_shared<placement::DockState>());
  return {};
}

}  // namespace lumivane::custom_css
