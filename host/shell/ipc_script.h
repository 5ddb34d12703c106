#pragma once
// The script the shell adds to its own page before the page's script runs:
// the interface object `window.__lumivaneIpc` and the drag regions.
#include <string>
#include <string_view>

namespace lumivane::shell {

inline constexpr std::string_view IPC_HANDLER_NAME = "lumivaneIpc";

std::string ipc_script(std::string_view window_label);

}  // namespace lumivane::shell
