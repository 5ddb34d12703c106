#pragma once
// Results that cross the shell boundary: a value or an error text.
#include <expected>
#include <string>

namespace lumivane::shell {

template <class T>
using Result = std::expected<T, std::string>;
using Status = std::expected<void, std::string>;

inline std::unexpected<std::string> fail(std::string text) { return std::unexpected(std::move(text)); }

}  // namespace lumivane::shell
