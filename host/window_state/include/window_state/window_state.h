#pragma once
// The window-state facility: ".window-state.json" in the configuration
// folder, read when the application is built, applied when a window is
// created, kept up to date from window events and written at exit.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "shell/facility.h"

namespace lumivane::window_state {

// Kinds of window state, as bits.
enum StateFlags : std::uint32_t {
  SIZE = 1,
  POSITION = 2,
  MAXIMIZED = 4,
  VISIBLE = 8,
  DECORATIONS = 16,
  FULLSCREEN = 32,
};

inline constexpr const char* WINDOW_STATE_FILE_NAME = ".window-state.json";
// The file holds a few small records; anything larger is not one of ours
// and is refused without being read.
inline constexpr std::size_t MAX_WINDOW_STATE_FILE_SIZE = std::size_t{1} << 20;

std::unique_ptr<shell::Facility> make_window_state_facility(std::uint32_t flags);

}  // namespace lumivane::window_state
