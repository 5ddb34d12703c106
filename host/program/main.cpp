// The program: builds the application on the shell and runs it.
#include "assets/page_assets.h"
#include "config/config.h"
#include "custom_css/custom_css.h"
#include "dispatcher/dispatcher.h"
#include "shell/application.h"
#include "shell/fatal.h"
#include "start.h"

namespace lumivane {

void run(int argc, char** argv) {
  shell::AppBuilder builder;
  builder.add_facility(window_state::make_window_state_facility(WINDOW_STATE_FLAGS));
  builder.setup(custom_css::setup_app);
  builder.invoke_handler(dispatch_command);
  // The page assets and their script hashes go into the context that answers the page's requests.
  AppContext context = build_context(shell::AssetProvider(PAGE_ASSETS, PAGE_SCRIPT_HASHES));
  auto app = shell::build_app(std::move(builder), std::move(context), shell::parse_launch_options(argc, argv));
  // A failed build ends the process; the start-up tests expect status 101 and this message after
  // the fatal prefix.
  if (!app) {
    shell::stop_with_fatal_error("error while running Lumivane: " + app.error());
  }
  shell::run_event_loop(std::move(*app));
}

void host_main(int argc, char** argv) { run(argc, argv); }

}  // namespace lumivane

// Both run and host_main are declared noreturn, and run_event_loop exits with the loop's code.
int main(int argc, char** argv) { lumivane::host_main(argc, argv); }
