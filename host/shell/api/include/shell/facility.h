#pragma once
// A facility that the application builder holds: the shell calls it when
// the application is built, when a window is created, on window events and
// at exit. The window-state file is the one facility the program adds.
#include <vector>

#include "shell/app.h"
#include "shell/window.h"

namespace lumivane::shell {

struct WindowEvent {
  enum class Kind { Moved, Resized, CloseRequested };
  Kind kind;
  PhysicalPosition position;  // Moved: the new outer position
  PhysicalSize size;          // Resized: the new client size
};

class Facility {
 public:
  virtual ~Facility() = default;
  virtual void on_build(AppHandle& app) { (void)app; }
  virtual void on_window_created(Window& window) { (void)window; }
  virtual void on_window_event(Window& window, const WindowEvent& event) {
    (void)window;
    (void)event;
  }
  // After the event loop ended; `windows` are those that still exist.
  virtual void on_exit(AppHandle& app, const std::vector<Window*>& windows) {
    (void)app;
    (void)windows;
  }
};

}  // namespace lumivane::shell
