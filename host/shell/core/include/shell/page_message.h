#pragma once
// A message from the page's channel, read before any part of the shell
// looks at it: one JSON object with a text "cmd", optional "args" and the
// text "key" of the interface script.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/command.h"
#include "shell/result.h"

namespace lumivane::shell {

// Messages of more levels are refused: copying and writing JSON recurse once per
// level, and a page could otherwise send enough levels to exhaust the stack.
inline constexpr int PAGE_MESSAGE_MAX_DEPTH = 256;

struct PageMessage {
  std::string command;
  nlohmann::json arguments;  // an empty object when the page sent none
  WideIntegers wide_integers;
  std::string key;  // the channel key of the sending script, "" when none came
};

// Refusals say why: "malformed command call: " and the reason.
Result<PageMessage> parse_page_message(std::string_view json_text);

}  // namespace lumivane::shell
