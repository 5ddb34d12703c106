#pragma once
// The shell's path service: per-user folders named by the identifier.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/result.h"

namespace lumivane::shell {

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> process_env(const char* name);

// $XDG_CONFIG_HOME, else $HOME/.config, joined with the identifier;
// "unknown path" when neither gives an absolute folder.
Result<std::filesystem::path> config_folder(std::string_view identifier, const EnvLookup& env = process_env);

// $XDG_DATA_HOME, else $HOME/.local/share, joined with the identifier: where
// the web view keeps its data (local storage) from run to run.
Result<std::filesystem::path> data_folder(std::string_view identifier, const EnvLookup& env = process_env);

}  // namespace lumivane::shell
