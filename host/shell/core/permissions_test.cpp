// The check in front of the shell's own commands.
#include "shell/permissions.h"

#include <gtest/gtest.h>

namespace lumivane::shell {
namespace {

TEST(Permissions, AllowOnlyGrantedCommandsOfTheOwnPageOfAMatchingWindow) {
  // The first capability grants two commands only to the window "main"; the second grants one
  // command to every window. Both are local.
  std::vector<Capability> capabilities{
      {"main-capability", {"main"}, true, {"shell|window|close", "shell|event|listen"}},
      {"any-window", {"*"}, true, {"shell|app|name"}},
  };
  struct Case {
    const char* command;
    CallOrigin origin;
    bool allowed;
  } cases[] = {
      {"shell|window|close", {"main", true}, true},
      {"shell|event|listen", {"main", true}, true},
      {"shell|app|name", {"other", true}, true},
      {"shell|window|close", {"other", true}, false},  // window pattern does not match
      {"shell|window|close", {"main", false}, false},  // not the program's own page
      {"shell|app|name", {"main", false}, false},
      {"shell|window|set_size", {"main", true}, false},  // not granted
      {"shell|window|Close", {"main", true}, false},     // names compare exactly
      {"shell|window|close ", {"main", true}, false},
      {"", {"main", true}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(check_shell_command(capabilities, c.command, c.origin).has_value(), c.allowed)
        << c.command << " from " << c.origin.window_label << (c.origin.own_page ? "" : " (foreign page)");
}

// Even with a matching capability, an empty grant list refuses, and the refusal text holds the
// command's name.
TEST(Permissions, ARefusalNamesTheCommand) {
  std::vector<Capability> capabilities{{"main-capability", {"main"}, true, {}}};
  auto refused = check_shell_command(capabilities, "shell|window|set_position", {"main", true});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("shell|window|set_position"), std::string::npos);
  EXPECT_NE(refused.error().find("not allowed"), std::string::npos);
}

// With no capabilities at all, every command is refused.
TEST(Permissions, NoCapabilityRefusesEverything) {
  EXPECT_FALSE(check_shell_command({}, "shell|window|close", {"main", true}));
}

}  // namespace
}  // namespace lumivane::shell
