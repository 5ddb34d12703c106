#pragma once
// The program's entry and start-up.
#include <cstdint>

#include "window_state/window_state.h"

namespace lumivane {

// Every kind of window state is saved at exit and restored at creation.
inline constexpr std::uint32_t WINDOW_STATE_FLAGS = window_state::SIZE | window_state::POSITION |
                                                    window_state::MAXIMIZED | window_state::VISIBLE |
                                                    window_state::DECORATIONS | window_state::FULLSCREEN;

// Assembles, builds and runs the application; ends the process.
[[noreturn]] void run(int argc, char** argv);

// The program's own entry; only calls run.
[[noreturn]] void host_main(int argc, char** argv);

}  // namespace lumivane
