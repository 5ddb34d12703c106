/*
 * Parses one page message into a command name and its arguments. It fails on bad JSON, on a value
 * that is not an object, and on a missing or non-string cmd.
 */
#include "shell/page_message.h"

namespace lumivane::shell {

Result<PageMessage> parse_page_message(std::string_view json_text) {
  bool too_deep = false;
  auto check_depth = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    // Once set, the flag stays set and every later value is discarded, so the whole message fails.
    if (depth >= PAGE_MESSAGE_MAX_DEPTH) too_deep = true;  // depth counts from 0
    return !too_deep;
  };
  auto message = nlohmann::json::parse(json_text, check_depth, /*allow_exceptions=*/false);
  if (too_deep) return fail("malformed command call: nested too deeply");
  if (message.is_discarded() || !message.is_object()) return fail("malformed command call");
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return fail("malformed command call");
  PageMessage out{cmd->get<std::string>(), nlohmann::json::object()};
  // Arguments of any JSON type are kept as given; without args they stay an empty object.
  if (auto args = message.find("args"); args != message.end()) out.arguments = std::move(*args);
  return out;
}

}  // namespace lumivane::shell
