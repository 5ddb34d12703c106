// Event names, subscriptions and the delivery script.
#include "shell/events.h"

#include <gtest/gtest.h>

namespace lumivane::shell {
namespace {

TEST(Events, NameRules) {
  // "A_b/c:d-9" uses every allowed punctuation mark with letters and a digit.
  for (auto name : {"custom-css-changed", "a", "A_b/c:d-9"}) EXPECT_TRUE(is_valid_event_name(name)) << name;
  // "dot.name" fails on '.', and "ünï" fails on its non-ASCII bytes.
  for (auto name : {"", "has space", "semi;colon", "quote'", "paren(", "dot.name", "ünï"})
    EXPECT_FALSE(is_valid_event_name(name)) << name;
}

TEST(Events, CallbackScriptCarriesThePayloadAsALiteral) {
  // Quotes, backslashes and the newline are escaped as in a JSON string, while "</script>" passes
  // through unchanged.
  EXPECT_EQ(callback_script(7, "a \"b\" \\ </script>\n"),
            R"(window.__lumivaneIpc.runCallback(7, "a \"b\" \\ </script>\n"))");
  // Non-ASCII text is escaped, so line and paragraph separators stay literals.
  EXPECT_EQ(callback_script(1, "\xE2\x80\xA8\xC3\xA9"), R"(window.__lumivaneIpc.runCallback(1, "\u2028\u00e9"))");
  EXPECT_EQ(callback_script(2, nlohmann::json{{"k", 1}}), R"(window.__lumivaneIpc.runCallback(2, {"k":1}))");
  // Bad UTF-8 does not stop delivery.
  EXPECT_NO_THROW(callback_script(3, std::string("\xFF")));
}

TEST(Events, RegistryDeliversToEverySubscriptionOfTheName) {
  EventRegistry events;
  // In a fresh registry these are ids 1 and 2.
  auto a = events.listen(1, "custom-css-changed", 10);
  auto b = events.listen(2, "custom-css-changed", 20);
  events.listen(1, "other", 30);
  EXPECT_NE(a, b);
  auto targets = events.targets("custom-css-changed");
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].page, 1u);
  EXPECT_EQ(targets[0].handler, 10);
  EXPECT_EQ(targets[1].handler, 20);

  // The id is a's, but the page is 2, so nothing matches.
  events.unlisten(2, "custom-css-changed", a);  // another page's listener: untouched
  EXPECT_EQ(events.targets("custom-css-changed").size(), 2u);
  events.unlisten(1, "custom-css-changed", a);
  ASSERT_EQ(events.targets("custom-css-changed").size(), 1u);
  EXPECT_EQ(events.targets("custom-css-changed")[0].handler, 20);

  // This drops page 1's "other" listener; page 2's subscription is left.
  events.forget_page(1);
  EXPECT_TRUE(events.targets("other").empty());
  EXPECT_EQ(events.targets("custom-css-changed").size(), 1u);
}

}  // namespace
}  // namespace lumivane::shell
