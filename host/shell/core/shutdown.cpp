/*
 * Ends the application: each facility's on_exit runs with the windows, then all state is released.
 */
#include "shell/shutdown.h"

namespace lumivane::shell {

void end_application(AppHandle& app, std::span<const std::unique_ptr<Facility>> facilities,
                     const std::vector<Window*>& windows) {
  for (const auto& facility : facilities) facility->on_exit(app, windows);
  app.state().release_all();
}

}  // namespace lumivane::shell
