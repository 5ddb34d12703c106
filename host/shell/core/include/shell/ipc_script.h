#pragma once
// The script the shell adds to its own page before the page's script runs:
// the interface object `window.__lumivaneIpc` and the drag regions.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/result.h"

namespace lumivane::shell {

inline constexpr std::string_view IPC_HANDLER_NAME = "lumivaneIpc";

// The key goes into every message of the script; the host takes calls only
// with it, so only the frame the script runs in (the top frame) can call.
std::string ipc_script(std::string_view window_label, std::string_view channel_key);

// The text of one answer, {"ok":..,"value":..}, which the script parses so
// that object members reach the page in the order they were written.
std::string reply_text(bool ok, const nlohmann::ordered_json& value);

// 128 random bits as hexadecimal text, new for every window.
Result<std::string> new_channel_key();

}  // namespace lumivane::shell
