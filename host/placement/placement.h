/*
 * Declares the two placement commands, both returning a Status; only dock_window takes the
 * DockState whose memory carries over between requests.
 */
#pragma once
// The two window-placement commands.
#include <cstdint>
#include <string_view>

#include "placement/dock_state.h"
#include "shell/result.h"
#include "shell/window.h"

namespace lumivane::placement {

shell::Status dock_window(shell::Window& window, DockState& dock_state, std::string_view edge, bool compact_mode,
                          std::uint32_t compact_label_chars, std::int32_t edge_margin, bool reset_dimensions);

shell::Status set_always_on_top(shell::Window& window, bool always_on_top);

}  // namespace lumivane::placement
