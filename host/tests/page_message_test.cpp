// What the channel accepts from the page before anything routes it.
#include "shell/page_message.h"

#include <gtest/gtest.h>

#include <string>

namespace lumivane::shell {
namespace {

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(PageMessage, MalformedMessagesAreRefused) {
  const char* cases[] = {
      "",                          // nothing to read
      "not json",                  //
      "[1,2]",                     // not an object
      "\"dock_window\"",           //
      "null",                      //
      "{}",                        // no command
      "{\"args\":{}}",             //
      "{\"cmd\":5}",               // command not a text
      "{\"cmd\":null}",            //
      "{\"cmd\":\"x\"} trailing",  // more than one value
      "{\"cmd\":\"\\ud800\"}",     // a lone surrogate is no text
  };
  for (const char* text : cases) {
    auto message = parse_page_message(text);
    ASSERT_FALSE(message) << text;
    EXPECT_TRUE(message.error().starts_with("malformed command call")) << text;
  }
}

TEST(PageMessage, CommandAndArgumentsAreTakenAsSent) {
  auto full = parse_page_message(R"({"cmd":"dock_window","args":{"edge":"top","x":[1,{"y":2}]},"other":1})");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->command, "dock_window");
  EXPECT_EQ(full->arguments, nlohmann::json::parse(R"({"edge":"top","x":[1,{"y":2}]})"));

  auto bare = parse_page_message(R"({"cmd":"load_custom_css"})");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->arguments, nlohmann::json::object());

  // Arguments of another type go on to the command, which refuses them.
  auto odd = parse_page_message(R"({"cmd":"set_always_on_top","args":"yes"})");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->arguments, "yes");
}

TEST(PageMessage, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  auto at_limit = parse_page_message(R"({"cmd":"shell|event|emit","args":)" + nested(PAGE_MESSAGE_MAX_DEPTH - 1) + "}");
  ASSERT_TRUE(at_limit);
  // Copying and writing the accepted value recurse once per level.
  nlohmann::json copy = at_limit->arguments;
  EXPECT_EQ(copy.dump().size(), 2u * (PAGE_MESSAGE_MAX_DEPTH - 1));

  for (int depth : {PAGE_MESSAGE_MAX_DEPTH, 100000, 1000000}) {
    auto message = parse_page_message(R"({"cmd":"shell|event|emit","args":)" + nested(depth) + "}");
    ASSERT_FALSE(message) << depth;
    EXPECT_EQ(message.error(), "malformed command call: nested too deeply");
  }
}

TEST(PageMessage, LargeFlatPayloadsAreAccepted) {
  std::string css(8 * 1024 * 1024, 'a');
  auto message = parse_page_message(R"({"cmd":"shell|event|emit","args":{"payload":")" + css + "\"}}");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->arguments["payload"].get<std::string>().size(), css.size());
}

}  // namespace
}  // namespace lumivane::shell
