#pragma once
// The shell's own commands ("shell|<facility>|<command>"), run against the
// calling window and the event registry once the permission check let them.
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/app.h"
#include "shell/context.h"
#include "shell/events.h"
#include "shell/result.h"
#include "shell/window.h"

namespace lumivane::shell {

inline constexpr std::string_view SHELL_COMMAND_PREFIX = "shell|";

bool is_shell_command(std::string_view name);

struct ShellCallContext {
  const AppContext& context;
  EventRegistry& events;
  EventRegistry::PageId page;
  Window* window;  // the calling page's window; null when there is none
  AppHandle* app;
};

Result<nlohmann::json> run_shell_command(std::string_view name, const nlohmann::json& args, ShellCallContext& call);

}  // namespace lumivane::shell
