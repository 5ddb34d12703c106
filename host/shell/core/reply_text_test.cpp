// The answers as the page's interface script receives them, byte for byte.
#include <gtest/gtest.h>

#include "shell/ipc_script.h"

namespace lumivane::shell {
namespace {

using nlohmann::json;

TEST(ReplyText, IsCompactWithOkFirstAndStandardEscaping) {
  struct Case {
    bool ok;
    json value;
    std::string text;
  };
  const Case cases[] = {
      {true, nullptr, R"({"ok":true,"value":null})"},
      {true, true, R"({"ok":true,"value":true})"},
      {true, 7, R"({"ok":true,"value":7})"},
      {true, 1.5, R"({"ok":true,"value":1.5})"},
      {false, "invalid args `edge` for command `dock_window`: missing field `edge`",
       R"({"ok":false,"value":"invalid args `edge` for command `dock_window`: missing field `edge`"})"},
      // The shell's own objects, members in the order of their names.
      {true, json{{"width", 1920}, {"height", 240}}, R"({"ok":true,"value":{"height":240,"width":1920}})"},
      {true, json{{"size", {{"width", 1}, {"height", 2}}}, {"position", {{"x", -3}, {"y", 4}}}, {"scaleFactor", 1.25}},
       R"({"ok":true,"value":{"position":{"x":-3,"y":4},"scaleFactor":1.25,"size":{"height":2,"width":1}}})"},
      {true, json::array({1, "a", nullptr}), R"({"ok":true,"value":[1,"a",null]})"},
      {true, "a \"q\" \\ \t\n\x01 caf\xC3\xA9 \xF0\x9F\x8E\xA8",
       "{\"ok\":true,\"value\":\"a \\\"q\\\" \\\\ \\t\\n\\u0001 caf\xC3\xA9 \xF0\x9F\x8E\xA8\"}"},
      // Bytes that are not UTF-8 become U+FFFD.
      {false, "bad \xFF byte", "{\"ok\":false,\"value\":\"bad \xEF\xBF\xBD byte\"}"},
  };
  for (const auto& c : cases) EXPECT_EQ(reply_text(c.ok, c.value), c.text) << c.text;
}

}  // namespace
}  // namespace lumivane::shell
