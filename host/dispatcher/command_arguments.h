#pragma once
// The named arguments that the page sends with a command, read one member
// at a time and converted to the argument's type. Each error text names the
// member and the command, then says what was found and what was wanted.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/command.h"
#include "shell/result.h"

namespace lumivane {

// "invalid args `key` for command `command`: reason"
std::string argument_error(std::string_view key, std::string_view command, std::string_view reason);

class CommandArguments {
 public:
  CommandArguments(const shell::CommandCall& call, std::string_view command)
      : arguments_(call.arguments), wide_integers_(call.wide_integers), command_(command) {}

  shell::Result<std::string> text(std::string_view key) const;
  shell::Result<bool> boolean(std::string_view key) const;
  // Whole numbers only: a number written with a fraction or an exponent is
  // of the wrong type, a whole number outside the range (also one beyond
  // 64 bits) is out of range.
  shell::Result<std::uint32_t> u32(std::string_view key) const;
  shell::Result<std::int32_t> i32(std::string_view key) const;

 private:
  shell::Result<const nlohmann::json*> member(std::string_view key) const;
  std::string error(std::string_view key, std::string_view reason) const;
  template <class T>
  shell::Result<T> integer(std::string_view key, std::string_view wanted) const;

  const nlohmann::json& arguments_;
  const shell::WideIntegers& wide_integers_;
  std::string_view command_;
};

}  // namespace lumivane
