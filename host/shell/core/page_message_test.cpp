// What the channel accepts from the page before anything routes it.
#include "shell/page_message.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace lumivane::shell {
namespace {

// Gives `depth` opening brackets followed by as many closing ones, so nested(3) is "[[[]]]", with
// 2 × depth characters.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(PageMessage, MalformedMessagesAreRefusedWithTheirReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // Each case pairs a text with the reason it is refused. Trailing text, non-object messages, a
  // missing or non-text `cmd`, and lone surrogates in `cmd`, in a value or in a member name are
  // all covered.
  const Case cases[] = {
      {"", "the message is not JSON text"},
      {"not json", "the message is not JSON text"},
      {"{\"cmd\":\"x\"} trailing", "the message is not JSON text"},
      {"[1,2]", "the message is not an object"},
      {"\"dock_window\"", "the message is not an object"},
      {"5", "the message is not an object"},
      {"null", "the message is not an object"},
      {"{}", "the message has no `cmd`"},
      {"{\"args\":{}}", "the message has no `cmd`"},
      {"{\"cmd\":5}", "`cmd` is not a text"},
      {"{\"cmd\":null}", "`cmd` is not a text"},
      {"{\"cmd\":[\"x\"]}", "`cmd` is not a text"},
      {"{\"cmd\":\"\\ud800\"}", "a text holds a lone UTF-16 surrogate"},
      {"{\"cmd\":\"x\",\"args\":{\"edge\":\"\\udc00\"}}", "a text holds a lone UTF-16 surrogate"},
      {"{\"cmd\":\"x\",\"args\":{\"\\ud83d\":1}}", "a text holds a lone UTF-16 surrogate"},
  };
  // Every refusal is an error, and the reason follows the fixed "malformed command call: " prefix.
  for (const auto& c : cases) {
    auto message = parse_page_message(c.text);
    ASSERT_FALSE(message) << c.text;
    EXPECT_EQ(message.error(), std::string("malformed command call: ") + c.reason) << c.text;
  }
  // A pair of surrogates is one character.
  auto pair = parse_page_message("{\"cmd\":\"\\ud83c\\udfa8\"}");
  // The escaped pair in `cmd` must be decoded together into a single four-byte UTF-8 character,
  // not refused as two lone halves.
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->command, "\xF0\x9F\x8E\xA8");
}

// Only "a", "b", "f" and "k" are recorded. "c" has an exponent and "d" a fraction. "e" is the
// largest uint64, so it fits. "g" and "h" sit below the arguments object. A later "j":5 erases the
// earlier digits. The wide "k" after "k":1.5 is recorded.
TEST(PageMessage, WholeNumbersBeyond64BitsInTheArgumentsAreKeptWithTheirDigits) {
  auto message = parse_page_message(
      R"({"cmd":"dock_window","args":{"a":100000000000000000000,"b":-9223372036854775809,"c":1e20,"d":2.5,)"
      R"("e":18446744073709551615,"f":18446744073709551616,"g":[100000000000000000000],"h":{"i":100000000000000000000},)"
      R"("j":100000000000000000000,"j":5,"k":1.5,"k":36893488147419103232}})");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->wide_integers, (WideIntegers{{"a", "100000000000000000000"},
                                                  {"b", "-9223372036854775809"},
                                                  {"f", "18446744073709551616"},
                                                  {"k", "36893488147419103232"}}))
      << "only members of the arguments object itself, the last of a name counting";
  // The argument value itself is still the double the JSON reader made, so 100000000000000000000
  // compares equal to 1e20.
  EXPECT_EQ(message->arguments["a"], 1e20) << "the value itself is as the JSON reader reads it";
  EXPECT_EQ(message->arguments["j"], 5);

  struct Case {
    const char* text;
  } none[] = {
      {R"({"cmd":"x","args":{"a":1},"other":{"a":100000000000000000000}})"},
      {R"({"cmd":"x","args":{"a":100000000000000000000},"args":{"a":1}})"},
      {R"({"cmd":"x","args":[100000000000000000000]})"},
      {R"({"cmd":"x","args":100000000000000000000})"},
      {R"({"cmd":"x","a":100000000000000000000})"},
  };
  for (const auto& c : none) {
    auto other = parse_page_message(c.text);
    ASSERT_TRUE(other) << c.text;
    EXPECT_TRUE(other->wide_integers.empty()) << c.text;
  }
}

// Members other than cmd, args and key are dropped, and nested arguments come through whole.
TEST(PageMessage, CommandAndArgumentsAreTakenAsSent) {
  auto full = parse_page_message(R"({"cmd":"dock_window","args":{"edge":"top","x":[1,{"y":2}]},"other":1})");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->command, "dock_window");
  EXPECT_EQ(full->arguments, nlohmann::json::parse(R"({"edge":"top","x":[1,{"y":2}]})"));

  auto bare = parse_page_message(R"({"cmd":"load_custom_css"})");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->arguments, nlohmann::json::object());
  // A missing key and a non-text key both give the empty key.
  EXPECT_EQ(bare->key, "") << "no key: the host then takes the call for one of another frame";

  auto keyed = parse_page_message(R"({"cmd":"load_custom_css","key":"0f1e"})");
  ASSERT_TRUE(keyed);
  EXPECT_EQ(keyed->key, "0f1e");
  auto odd_key = parse_page_message(R"({"cmd":"load_custom_css","key":15})");
  ASSERT_TRUE(odd_key);
  EXPECT_EQ(odd_key->key, "");

  // Arguments of another type go on to the command, which refuses them.
  auto odd = parse_page_message(R"({"cmd":"set_always_on_top","args":"yes"})");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->arguments, "yes");
}

TEST(PageMessage, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  // One level below the limit is accepted, since the message object counts as the first level.
  auto at_limit = parse_page_message(R"({"cmd":"shell|event|emit","args":)" + nested(PAGE_MESSAGE_MAX_DEPTH - 1) + "}");
  ASSERT_TRUE(at_limit);
  // Copying and writing the accepted value recurse once per level.
  nlohmann::json copy = at_limit->arguments;
  // Copying and dumping the accepted value must not overflow the stack. The dump is all brackets,
  // 2 × (limit − 1) characters.
  EXPECT_EQ(copy.dump().size(), 2u * (PAGE_MESSAGE_MAX_DEPTH - 1));

  // The limit itself and far deeper inputs are refused with the depth reason. The reader stops at
  // the limit, so a million levels cost no deep recursion.
  for (int depth : {PAGE_MESSAGE_MAX_DEPTH, 100000, 1000000}) {
    auto message = parse_page_message(R"({"cmd":"shell|event|emit","args":)" + nested(depth) + "}");
    ASSERT_FALSE(message) << depth;
    EXPECT_EQ(message.error(), "malformed command call: nested too deeply");
  }
}

// An 8 MiB string in the arguments is accepted whole, so the reader limits nesting but not size.
TEST(PageMessage, LargeFlatPayloadsAreAccepted) {
  std::string css(std::size_t{8} * 1024 * 1024, 'a');
  auto message = parse_page_message(R"({"cmd":"shell|event|emit","args":{"payload":")" + css + "\"}}");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->arguments["payload"].get<std::string>().size(), css.size());
}

}  // namespace
}  // namespace lumivane::shell
