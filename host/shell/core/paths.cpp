/*
 * Works out the per-user config and data folders for an application identifier. Each uses its
 * base-directory variable when that holds an absolute path, otherwise `$HOME` with a fixed
 * subpath, and appends the identifier. The environment comes in as a lookup function, so tests can
 * supply one; process_env is the lookup over the real process environment.
 */
#include "shell/paths.h"

#include <cstdlib>

namespace lumivane::shell {

namespace {

// The base directory rules use absolute paths only; a relative value is ignored.
std::optional<std::filesystem::path> absolute_env(const EnvLookup& env, const char* name) {
  auto value = env(name);
  // An empty variable counts as unset.
  if (!value || value->empty()) return std::nullopt;
  std::filesystem::path path(*value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

Result<std::filesystem::path> user_folder(std::string_view identifier, const EnvLookup& env, const char* variable,
                                          const char* home_relative) {
  // With XDG_CONFIG_HOME=/x/config and the identifier app.id, the folder is /x/config/app.id.
  if (auto base = absolute_env(env, variable)) return *base / identifier;
  // Without a usable base variable, HOME=/home/u gives /home/u/.config/app.id for config, or
  // /home/u/.local/share/app.id for data.
  if (auto home = absolute_env(env, "HOME")) return *home / home_relative / identifier;
  // Fails when neither the variable nor HOME is absolute.
  return fail("unknown path");
}

}  // namespace

std::optional<std::string> process_env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

Result<std::filesystem::path> config_folder(std::string_view identifier, const EnvLookup& env) {
  return user_folder(identifier, env, "XDG_CONFIG_HOME", ".config");
}

Result<std::filesystem::path> data_folder(std::string_view identifier, const EnvLookup& env) {
  return user_folder(identifier, env, "XDG_DATA_HOME", ".local/share");
}

}  // namespace lumivane::shell
