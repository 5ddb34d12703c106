#pragma once
// The window-state file's records and its text form. Kept free of the shell
// headers so that the fuzz target builds it on its own.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lumivane::window_state {

// Physical pixels, desktop coordinates.
struct SavedWindowState {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t prev_x = 0;  // x before the most recent recorded move
  std::int32_t prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;
  bool operator==(const SavedWindowState&) const = default;
};

// Equal to a default record means no record.
inline constexpr SavedWindowState DEFAULT_WINDOW_STATE{};

// Window label -> record.
using StateTable = std::map<std::string, SavedWindowState>;

// Any JSON layout; nothing when the text is not exactly an object of
// complete, well-typed records (see the tests for every rule).
std::optional<StateTable> parse_state_file(std::string_view text);

// Two-blank indentation, members in record order, no final line break.
std::string write_state_file(const StateTable& table);

}  // namespace lumivane::window_state
