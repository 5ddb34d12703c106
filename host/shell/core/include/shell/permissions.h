#pragma once
// The check in front of every shell command the page calls.
#include <span>
#include <string_view>

#include "shell/context.h"
#include "shell/result.h"

namespace lumivane::shell {

// Where a call comes from: the calling window's label and whether the page
// is the program's own (served under the application origin).
struct CallOrigin {
  std::string window_label;
  bool own_page = false;
};

// Allowed when a capability matching the origin grants the command;
// otherwise an error that names the command.
Status check_shell_command(std::span<const Capability> capabilities, std::string_view command,
                           const CallOrigin& origin);

}  // namespace lumivane::shell
