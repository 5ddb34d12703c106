#pragma once
// The application builder and the GTK event loop.
#include <functional>
#include <memory>
#include <vector>

#include "shell/app.h"
#include "shell/command.h"
#include "shell/context.h"
#include "shell/facility.h"
#include "shell/result.h"

namespace lumivane::shell {

using SetupStep = std::function<Status(const AppHandlePtr& app)>;

class AppBuilder {
 public:
  AppBuilder& add_facility(std::unique_ptr<Facility> facility);
  // Replaces the default step, which does nothing.
  AppBuilder& setup(SetupStep step);
  // Replaces the default handler, which takes no call.
  AppBuilder& invoke_handler(CommandHandler handler);

 private:
  friend class ShellApp;
  std::vector<std::unique_ptr<Facility>> facilities_;
  SetupStep setup_ = [](const AppHandlePtr&) -> Status { return {}; };
  CommandHandler handler_ = [](CommandCall&) { return false; };
};

struct LaunchOptions {
  // Started by WebKitWebDriver: allow automation of the page's web view.
  bool automation = false;
};

// Automation needs "--automation" (the test harness passes it) and the
// WEBKIT_INSPECTOR_SERVER that WebKitWebDriver sets for the program it
// starts; other arguments are left alone.
LaunchOptions parse_launch_options(int argc, char** argv);

class ShellApp;
class Application;
[[noreturn]] void run_event_loop(Application app);

// A built application, ready for its event loop.
class Application {
 public:
  explicit Application(std::shared_ptr<ShellApp> app) : app_(std::move(app)) {}

 private:
  friend void run_event_loop(Application app);  // NOLINT: declared above
  std::shared_ptr<ShellApp> app_;
};

// Opens the display, creates the web view runtime with the application
// scheme, and builds the facilities in the order added.
Result<Application> build_app(AppBuilder builder, AppContext context, LaunchOptions options);

// Creates the windows, runs the set-up step and the event loop on the main
// thread, and ends the process with the loop's exit code (101 after a
// failed set-up, or once a page whose web process keeps ending is given up,
// with the message on standard error).
[[noreturn]] void run_event_loop(Application app);

}  // namespace lumivane::shell
