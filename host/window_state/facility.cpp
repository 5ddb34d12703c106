/*
 * Keeps a table of saved window states by label: loaded from the config folder at build, updated
 * from window events, written back at exit. For each new window, restore applies the saved record
 * or, when there is none or it equals the default, stores the window's present state. RestoreLock
 * sets restoring_ meanwhile so that events the restore causes are ignored. The flags choose which
 * aspects are handled, and table_mutex_ guards the table. refresh reads the window's live state
 * into a record at close and at exit.
 */
#include <glib.h>

#include <atomic>
#include <mutex>

#include "files/files.h"
#include "window_state/state_file.h"
#include "window_state/window_state.h"

namespace lumivane::window_state {

namespace {

using shell::Status;
using shell::Window;

// Half-open bounds: a corner at left + width or top + height is off the monitor.
bool corner_on_monitor(std::int64_t x, std::int64_t y, const shell::MonitorInfo& m) {
  const std::int64_t left = m.position.x, top = m.position.y;
  return left <= x && x < left + m.size.width && top <= y && y < top + m.size.height;
}

// Wide arithmetic, so that a rectangle near the 32-bit limits cannot wrap
// round onto a monitor.
bool on_some_monitor(const SavedWindowState& r, const std::vector<shell::MonitorInfo>& monitors) {
  // E.g. x = 2147483000 with width 1000 gives right = 2147484000 here, which would wrap negative
  // in 32 bits.
  const std::int64_t left = r.x, top = r.y, right = left + r.width, bottom = top + r.height;
  // Any one corner inside any monitor is enough, so a window only partly on screen still counts.
  for (const auto& m : monitors)
    if (corner_on_monitor(left, top, m) || corner_on_monitor(right, top, m) || corner_on_monitor(left, bottom, m) ||
        corner_on_monitor(right, bottom, m))
      return true;
  return false;
}

// A query that fails counts as a no.
bool yes(const shell::Result<bool>& answer) { return answer.value_or(false); }

// Sets the flag while a restore runs; event handlers only look at it, so
// what the restore itself causes is not recorded.
class RestoreLock {
 public:
  // Set on construction, cleared on destruction, so an early return from restore still clears it.
  explicit RestoreLock(std::atomic<bool>& held) : held_(held) { held_.store(true); }
  ~RestoreLock() { held_.store(false); }
  RestoreLock(const RestoreLock&) = delete;
  RestoreLock& operator=(const RestoreLock&) = delete;

 private:
  std::atomic<bool>& held_;
};

class WindowStateFacility : public shell::Facility {
 public:
  explicit WindowStateFacility(std::uint32_t flags) : flags_(flags) {}

  void on_build(shell::AppHandle& app) override {
    auto path = file_path(app);
    if (!path) return;
    // Stale temporaries beside the file are removed before it is read.
    files::remove_stale_temporaries(*path);
    // Capped at MAX_WINDOW_STATE_FILE_SIZE; a missing or unreadable file leaves the table empty.
    auto text = files::read_text_file(*path, MAX_WINDOW_STATE_FILE_SIZE);
    if (!text) return;
    // A rejected file (too large, not UTF-8, not a table of records) means
    // no saved state; it stays as it is until exit.
    if (auto table = parse_state_file(*text)) {
      std::scoped_lock lock(table_mutex_);
      table_ = std::move(*table);
    }
  }

  void on_window_created(Window& window) override {
    {
      RestoreLock lock(restoring_);
      // Runs without table_mutex_ held; restore locks it itself for short sections.
      if (auto restored = restore(window); !restored)
        g_debug("the saved state of window %s was not applied: %s", window.label().c_str(), restored.error().c_str());
    }
    std::scoped_lock lock(table_mutex_);
    // Adds a default record only for a label not yet in the table, so later events and exit always
    // find an entry.
    table_.try_emplace(window.label());
  }

  void on_window_event(Window& window, const shell::WindowEvent& event) override {
    // Events during a restore are dropped, not queued.
    if (restoring_.load()) return;
    std::scoped_lock lock(table_mutex_);
    auto& record = table_[window.label()];
    switch (event.kind) {
      case shell::WindowEvent::Kind::Moved:
        // Moves while minimized are skipped; prev_x and prev_y keep the position before the latest
        // move.
        if (on(POSITION) && !yes(window.is_minimized())) {
          record.prev_x = record.x;
          record.prev_y = record.y;
          record.x = event.position.x;
          record.y = event.position.y;
        }
        break;
      case shell::WindowEvent::Kind::Resized:
        // Sizes while maximized or minimized are not stored, so the record keeps the normal size.
        if (on(SIZE) && !yes(window.is_maximized()) && !yes(window.is_minimized())) {
          record.width = event.size.width;
          record.height = event.size.height;
        }
        break;
      case shell::WindowEvent::Kind::CloseRequested:
        if (auto refreshed = refresh(record, window); !refreshed)
          g_debug("the state of window %s was not read at its close: %s", window.label().c_str(),
                  refreshed.error().c_str());
        break;
    }
  }

  void on_exit(shell::AppHandle& app, const std::vector<Window*>& windows) override {
    auto path = file_path(app);
    if (!path) return;
    std::scoped_lock lock(table_mutex_);
    // Any failing refresh abandons the whole save.
    for (Window* window : windows)
      if (!refresh(table_[window->label()], *window)) return;
    std::error_code error;
    // Creates the config folder if needed; a failure skips writing.
    std::filesystem::create_directories(path->parent_path(), error);
    if (error) return;
    files::remove_stale_temporaries(*path);
    // A failure at any point leaves the previous file whole.
    if (auto written = files::replace_file(*path, write_state_file(table_)); !written)
      g_debug("the window-state file %s was not written: %s", path->c_str(), written.error().c_str());
  }

 private:
  bool on(std::uint32_t kind) const { return (flags_ & kind) != 0; }

  static shell::Result<std::filesystem::path> file_path(shell::AppHandle& app) {
    auto folder = app.config_folder();
    if (!folder) return shell::fail(folder.error());
    return *folder / WINDOW_STATE_FILE_NAME;
  }

  Status restore(Window& window) {
    std::optional<SavedWindowState> saved;
    {
      std::scoped_lock lock(table_mutex_);
      auto it = table_.find(window.label());
      // A record equal to DEFAULT_WINDOW_STATE counts as none saved, so the branch below fills it
      // from the window.
      if (it != table_.end() && it->second != DEFAULT_WINDOW_STATE) saved = it->second;
    }
    if (saved) {
      // Applied in order: decorations, position, size, maximize, fullscreen, visibility; the first
      // failing call returns its error and skips the rest.
      const SavedWindowState& r = *saved;
      if (on(DECORATIONS))
        if (auto s = window.set_decorations(r.decorated); !s) return s;
      if (on(POSITION)) {
        auto monitors = window.available_monitors();
        if (!monitors) return shell::fail(monitors.error());
        // The position is applied only when a corner of the saved rectangle lies on a current
        // monitor; otherwise the window stays where it was placed.
        if (on_some_monitor(r, *monitors)) {
          shell::PhysicalPosition target =
              r.maximized ? shell::PhysicalPosition{r.prev_x, r.prev_y} : shell::PhysicalPosition{r.x, r.y};
          if (auto s = window.set_position(target); !s) return s;
        }
      }
      if (on(SIZE))
        if (auto s = window.set_size({r.width, r.height}); !s) return s;
      // Only maximizes; a record that was not maximized never unmaximizes the window.
      if (on(MAXIMIZED) && r.maximized)
        if (auto s = window.maximize(); !s) return s;
      if (on(FULLSCREEN))
        if (auto s = window.set_fullscreen(r.fullscreen); !s) return s;
      if (on(VISIBLE) && r.visible) return show(window);
      return {};
    }

    // No saved record: the window's own state becomes the record, for each enabled aspect.
    SavedWindowState made = DEFAULT_WINDOW_STATE;
    if (on(SIZE)) {
      auto size = window.inner_size();
      if (!size) return shell::fail(size.error());
      made.width = size->width, made.height = size->height;
    }
    if (on(POSITION)) {
      auto position = window.outer_position();
      if (!position) return shell::fail(position.error());
      made.x = position->x, made.y = position->y;
    }
    // query leaves made unchanged and succeeds when the aspect is off.
    if (auto s = query(MAXIMIZED, window.is_maximized(), made.maximized); !s) return s;
    if (auto s = query(VISIBLE, window.is_visible(), made.visible); !s) return s;
    if (auto s = query(DECORATIONS, window.is_decorated(), made.decorated); !s) return s;
    if (auto s = query(FULLSCREEN, window.is_fullscreen(), made.fullscreen); !s) return s;
    {
      std::scoped_lock lock(table_mutex_);
      table_[window.label()] = made;
    }
    // With VISIBLE on, a window with no saved record is always shown and focused, whatever
    // made.visible says.
    if (on(VISIBLE)) return show(window);
    return {};
  }

  static Status show(Window& window) {
    if (auto s = window.show(); !s) return s;
    // Focus is requested only after show succeeds.
    return window.set_focus();
  }

  Status query(std::uint32_t kind, const shell::Result<bool>& answer, bool& into) const {
    if (!on(kind)) return {};
    if (!answer) return shell::fail(answer.error());
    into = *answer;
    return {};
  }

  // Takes the window's present state into the record; on a failing query
  // the record stays as it was.
  Status refresh(SavedWindowState& record, Window& window) const {
    // Works on a copy and assigns it back only at the end, so any failure leaves record unchanged.
    SavedWindowState r = record;
    if (auto s = query(MAXIMIZED, window.is_maximized(), r.maximized); !s) return s;
    if (auto s = query(FULLSCREEN, window.is_fullscreen(), r.fullscreen); !s) return s;
    if (auto s = query(DECORATIONS, window.is_decorated(), r.decorated); !s) return s;
    if (auto s = query(VISIBLE, window.is_visible(), r.visible); !s) return s;
    // Asked again regardless of the flags, since it decides whether size and position are read.
    auto maximized = window.is_maximized();
    if (!maximized) return shell::fail(maximized.error());
    auto minimized = window.is_minimized();
    if (!minimized) return shell::fail(minimized.error());
    if (!*maximized && !*minimized) {
      if (on(SIZE)) {
        auto size = window.inner_size();
        if (!size) return shell::fail(size.error());
        // A zero width or height keeps the previous size.
        if (size->width > 0 && size->height > 0) r.width = size->width, r.height = size->height;
      }
      if (on(POSITION)) {
        auto position = window.outer_position();
        if (!position) return shell::fail(position.error());
        r.x = position->x, r.y = position->y;
      }
    }
    record = r;
    return {};
  }

  const std::uint32_t flags_;
  std::mutex table_mutex_;
  StateTable table_;
  // Atomic because on_window_event reads it without table_mutex_.
  std::atomic<bool> restoring_{false};
};

}  // namespace

// flags is the bitmask that on() tests for each aspect.
std::unique_ptr<shell::Facility> make_window_state_facility(std::uint32_t flags) {
  return std::make_unique<WindowStateFacility>(flags);
}

}  // namespace lumivane::window_state
