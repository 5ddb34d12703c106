/*
 * Reads the JSON text a page sends into a PageMessage. A SAX reader builds the value one event at
 * a time, so it can refuse the text once containers nest PAGE_MESSAGE_MAX_DEPTH deep, before
 * building any deeper. It also keeps the digits of whole numbers too large for 64 bits, but only
 * for direct members of the "args" object. parse_page_message then checks the shape: an object
 * with a text `cmd`, an optional text `key`, and an "args" value moved out together with those
 * digits.
 */
#include "shell/page_message.h"

#include <vector>

namespace lumivane::shell {

namespace {

using nlohmann::json;

constexpr std::string_view MALFORMED = "malformed command call: ";

// Builds the message value event by event, so that the depth is bounded
// before anything is built and the text of each number is still at hand.
class MessageReader : public nlohmann::json_sax<json> {
 public:
  json root;
  WideIntegers wide_integers;  // of the last "args" member
  bool too_deep = false;
  std::string syntax_error;

  bool null() override { return add(nullptr); }
  bool boolean(bool value) override { return add(value); }
  bool number_integer(number_integer_t value) override { return add(value); }
  bool number_unsigned(number_unsigned_t value) override { return add(value); }
  // The reader passes whole numbers beyond the int64 and uint64 ranges here as doubles. A text
  // with no `.`, `e` or `E` is such a number, so `"a":100000000000000000000` stores 1e20 and
  // records "a" with its 21 digits.
  bool number_float(number_float_t value, const string_t& text) override {
    // A whole number is read as floating point only when 64 bits cannot hold it.
    if (in_arguments_object() && text.find_first_of(".eE") == string_t::npos) wide_integers[key_] = text;
    return add(value);
  }
  bool string(string_t& value) override { return add(std::move(value)); }
  // JSON text holds no binary values; returning false stops the parse.
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(json::object()); }
  bool start_array(std::size_t) override { return open(json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  // Each member name becomes the key for the next value or container. A new top-level "args"
  // clears digits from an earlier one, so only the last "args" counts. A repeated name inside it
  // erases the older digits, so `"j":1e20-digits,"j":5` leaves nothing for "j".
  bool key(string_t& name) override {
    key_ = std::move(name);
    if (stack_.size() == 1 && key_ == "args") wide_integers.clear();  // the last one counts
    if (in_arguments_object()) wide_integers.erase(key_);
    return true;
  }
  // The error text is kept so parse_page_message can tell a lone surrogate apart from other syntax
  // errors.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    syntax_error = error.what();
    return false;
  }

 private:
  // Directly inside the object that is the message's "args" member.
  bool in_arguments_object() const { return stack_.size() == 2 && stack_[1]->is_object() && args_open_; }

  // Stores a value in the innermost open container, or as the root when none is open, and returns
  // where it now lives so open can push it. A repeated object key overwrites, so the last one
  // wins. The pointers on the stack stay valid because only the innermost container is ever added
  // to, and its earlier children are already closed.
  json* place(json value) {
    if (stack_.empty()) {
      root = std::move(value);
      return &root;
    }
    json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }
  bool add(json value) {
    place(std::move(value));
    return true;
  }
  // The depth check comes before placing, so the 100000-level test fails at the first container
  // past the limit without building the rest.
  bool open(json container) {
    if (stack_.size() >= PAGE_MESSAGE_MAX_DEPTH) {
      too_deep = true;
      return false;
    }
    // Marks whether the container opened directly inside the message is the value of "args"; it is
    // only so when the message is an object.
    if (stack_.size() == 1) args_open_ = stack_[0]->is_object() && key_ == "args";
    stack_.push_back(place(std::move(container)));
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  std::vector<json*> stack_;  // the open containers, outermost first
  std::string key_;
  bool args_open_ = false;
};

std::string malformed(std::string_view reason) { return std::string(MALFORMED) + std::string(reason); }

}  // namespace

// Parses with strict on, so text after the value fails, as `{"cmd":"x"} trailing` shows in the
// tests.
Result<PageMessage> parse_page_message(std::string_view json_text) {
  MessageReader reader;
  bool read = json::sax_parse(json_text.begin(), json_text.end(), &reader, json::input_format_t::json, true);
  // Checked first because open's refusal also makes the parse fail, and the depth reason must win
  // over "not JSON text".
  if (reader.too_deep) return fail(malformed("nested too deeply"));
  if (!read) {
    if (reader.syntax_error.find("surrogate") != std::string::npos)
      return fail(malformed("a text holds a lone UTF-16 surrogate"));
    return fail(malformed("the message is not JSON text"));
  }
  json& message = reader.root;
  if (!message.is_object()) return fail(malformed("the message is not an object"));
  auto cmd = message.find("cmd");
  if (cmd == message.end()) return fail(malformed("the message has no `cmd`"));
  if (!cmd->is_string()) return fail(malformed("`cmd` is not a text"));
  // The key stays empty when it is missing or not a text, and the arguments default to an empty
  // object.
  PageMessage out{cmd->get<std::string>(), json::object(), {}, {}};
  if (auto key = message.find("key"); key != message.end() && key->is_string()) out.key = key->get<std::string>();
  // The wide integers travel with the arguments only when "args" is present; otherwise the reader
  // has recorded none.
  if (auto args = message.find("args"); args != message.end()) {
    out.arguments = std::move(*args);
    out.wide_integers = std::move(reader.wide_integers);
  }
  return out;
}

}  // namespace lumivane::shell
