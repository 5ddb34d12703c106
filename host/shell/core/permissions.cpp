/*
 * Decides whether a shell command may run for a call. A call is allowed when any capability both
 * applies to its origin and lists the command exactly. Otherwise the refusal names the command and
 * the window label.
 */
#include "shell/permissions.h"

#include <algorithm>
#include <string>

namespace lumivane::shell {

namespace {

bool label_matches(std::string_view pattern, std::string_view label) { return pattern == "*" || pattern == label; }

// A local capability applies only to the program's own page. A capability applies to a window when
// one of its patterns is "*" or equals the label exactly.
bool applies(const Capability& capability, const CallOrigin& origin) {
  if (capability.local && !origin.own_page) return false;
  return std::ranges::any_of(capability.windows,
                             [&](const std::string& pattern) { return label_matches(pattern, origin.window_label); });
}

}  // namespace

Status check_shell_command(std::span<const Capability> capabilities, std::string_view command,
                           const CallOrigin& origin) {
  // The first capability that applies and lists the command allows the call, so an empty list of
  // capabilities refuses every command.
  for (const auto& capability : capabilities)
    if (applies(capability, origin) && std::ranges::find(capability.allowed, command) != capability.allowed.end())
      return {};
  return fail(std::string(command) + " not allowed on window \"" + origin.window_label +
              "\": the page's permissions do not grant it");
}

}  // namespace lumivane::shell
