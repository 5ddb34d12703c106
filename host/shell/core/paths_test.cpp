// The path service's per-user folders.
#include "shell/paths.h"

#include <gtest/gtest.h>

#include <map>

namespace lumivane::shell {
namespace {

// Builds a lookup over a fixed map, moved into the lambda so it owns its copy; a name not in the
// map reads as unset.
EnvLookup env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(Paths, ConfigFolder) {
  struct Case {
    std::map<std::string, std::string> vars;
    std::optional<std::string> folder;  // none: "unknown path"
  } cases[] = {
      {{{"XDG_CONFIG_HOME", "/x/config"}, {"HOME", "/home/u"}}, "/x/config/app.lumivane.desktop"},
      {{{"HOME", "/home/u"}}, "/home/u/.config/app.lumivane.desktop"},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.config/app.lumivane.desktop"},
      {{{"XDG_CONFIG_HOME", "relative/dir"}, {"HOME", "/home/u"}}, "/home/u/.config/app.lumivane.desktop"},
      {{{"XDG_CONFIG_HOME", "/x/config"}}, "/x/config/app.lumivane.desktop"},
      {{}, std::nullopt},
      {{{"HOME", ""}}, std::nullopt},
      {{{"HOME", "relative"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    auto folder = config_folder("app.lumivane.desktop", env(c.vars));
    if (c.folder) {
      ASSERT_TRUE(folder) << *c.folder;
      EXPECT_EQ(folder->string(), *c.folder);
    } else {
      ASSERT_FALSE(folder);
      EXPECT_EQ(folder.error(), "unknown path");
    }
  }
}

TEST(Paths, DataFolder) {
  // The data folder follows the same rules with XDG_DATA_HOME and `.local/share`.
  EXPECT_EQ(data_folder("app.lumivane.desktop", env({{"XDG_DATA_HOME", "/d"}}))->string(), "/d/app.lumivane.desktop");
  EXPECT_EQ(data_folder("app.lumivane.desktop", env({{"HOME", "/h"}}))->string(),
            "/h/.local/share/app.lumivane.desktop");
  EXPECT_EQ(data_folder("app.lumivane.desktop", env({})).error(), "unknown path");
}

}  // namespace
}  // namespace lumivane::shell
