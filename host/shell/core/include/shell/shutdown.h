#pragma once
// The end of the application, once its event loop has ended.
#include <memory>
#include <span>
#include <vector>

#include "shell/app.h"
#include "shell/facility.h"
#include "shell/window.h"

namespace lumivane::shell {

// Runs the facilities' exit step (`windows` are those that still exist),
// then releases the application state. The folder watcher held there
// stops and joins its thread, so no thread of the program outlives the
// application and posts to the main loop while the process ends.
void end_application(AppHandle& app, std::span<const std::unique_ptr<Facility>> facilities,
                     const std::vector<Window*>& windows);

}  // namespace lumivane::shell
