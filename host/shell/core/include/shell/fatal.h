#pragma once
// A start-up failure: one report on standard error, then exit status 101.
#include <string>
#include <string_view>

namespace lumivane::shell {

inline constexpr int FATAL_EXIT_STATUS = 101;

// The report names the failing thread and carries the message.
std::string fatal_report(std::string_view thread, std::string_view message);

// Called on the main thread only; ends the process without the exit
// notification, so nothing is saved.
[[noreturn]] void stop_with_fatal_error(std::string_view message);

}  // namespace lumivane::shell
