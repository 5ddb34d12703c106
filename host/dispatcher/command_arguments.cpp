/*
 * Reads typed members from a command's JSON arguments and builds the error texts the page
 * receives. member() requires an object that holds the key; text, boolean and the integer template
 * build on it and refuse any other JSON type as "invalid type: <found>, expected <wanted>".
 * Integers are range-checked through 64-bit reads. A member listed in wide_integers_ that arrived
 * as floating point is refused as out of range, with the digits stored there.
 */
#include "command_arguments.h"

#include <limits>

namespace lumivane {
namespace {

using nlohmann::json;

// What a value is, as the error texts name it.
std::string found(const json& value) {
  // Numbers and booleans show their dumped value; strings, arrays and objects are named without
  // it.
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean `" + value.dump() + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "an integer `" + value.dump() + "`";
    case json::value_t::number_float:
      return "a floating-point number `" + value.dump() + "`";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    default:
      return "binary data";
  }
}

std::string wrong_type(const json& value, std::string_view wanted) {
  return "invalid type: " + found(value) + ", expected " + std::string(wanted);
}

constexpr std::string_view WANT_U32 = "an unsigned 32-bit integer (0 to 4294967295)";
constexpr std::string_view WANT_I32 = "a signed 32-bit integer (-2147483648 to 2147483647)";
constexpr std::string_view WANT_OBJECT = "a JSON object of named arguments";

}  // namespace

std::string argument_error(std::string_view key, std::string_view command, std::string_view reason) {
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += command;
  text += "`: ";
  text += reason;
  return text;
}

std::string CommandArguments::error(std::string_view key, std::string_view reason) const {
  return argument_error(key, command_, reason);
}

shell::Result<const json*> CommandArguments::member(std::string_view key) const {
  // This is checked for each key, so a non-object is blamed on the first key read, for example
  // `edge` when dock_window is given an array or null.
  if (!arguments_.is_object()) return shell::fail(error(key, wrong_type(arguments_, WANT_OBJECT)));
  auto it = arguments_.find(key);
  if (it == arguments_.end()) return shell::fail(error(key, "missing field `" + std::string(key) + "`"));
  return &*it;
}

shell::Result<std::string> CommandArguments::text(std::string_view key) const {
  auto value = member(key);
  if (!value) return shell::fail(value.error());
  if (!(*value)->is_string()) return shell::fail(error(key, wrong_type(**value, "a string")));
  return (*value)->get<std::string>();
}

shell::Result<bool> CommandArguments::boolean(std::string_view key) const {
  auto value = member(key);
  if (!value) return shell::fail(value.error());
  if (!(*value)->is_boolean()) return shell::fail(error(key, wrong_type(**value, "a boolean")));
  return (*value)->get<bool>();
}

template <class T>
shell::Result<T> CommandArguments::integer(std::string_view key, std::string_view wanted) const {
  auto value = member(key);
  if (!value) return shell::fail(value.error());
  const json& number = **value;
  auto out_of_range = [&](std::string_view digits) {
    return shell::fail(
        error(key, "invalid value: integer `" + std::string(digits) + "`, expected " + std::string(wanted)));
  };
  // This must come before the float check. A whole number too wide for 64 bits reaches here as
  // floating point, with its written digits recorded. So 100000000000000000000 is out of range,
  // while 1e20, which is absent from wide_integers_, falls through to a wrong type.
  if (auto wide = wide_integers_.find(key); wide != wide_integers_.end() && number.is_number_float())
    return out_of_range(wide->second);
  // The reader keeps 14.0 and 1e3 as floating point: refused, like 5.5.
  if (!number.is_number_integer()) return shell::fail(error(key, wrong_type(number, wanted)));
  // Values stored as unsigned need only the upper bound; signed ones are checked at both ends. For
  // u32, -1 fails the minimum of 0 and 4294967296 fails the maximum; for i32, -2147483649 fails
  // the minimum.
  bool in_range = number.is_number_unsigned()
                      ? number.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                      : number.get<std::int64_t>() >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                            number.get<std::int64_t>() <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
  if (!in_range) return out_of_range(number.dump());
  return number.is_number_unsigned() ? static_cast<T>(number.get<std::uint64_t>())
                                     : static_cast<T>(number.get<std::int64_t>());
}

shell::Result<std::uint32_t> CommandArguments::u32(std::string_view key) const {
  return integer<std::uint32_t>(key, WANT_U32);
}

shell::Result<std::int32_t> CommandArguments::i32(std::string_view key) const {
  return integer<std::int32_t>(key, WANT_I32);
}

}  // namespace lumivane
