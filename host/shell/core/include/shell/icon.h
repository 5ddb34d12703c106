#pragma once
// The program's badge, drawn in code: the built-in 32 x 32 window icon, and
// the same shapes at the icon theme's sizes and as SVG for installing.
#include <cstdint>
#include <string>

#include "shell/context.h"

namespace lumivane::shell {

// A dark circular badge on a transparent ground, with the accent timeline
// bar of the HUD across it, SIZE x SIZE RGBA (unpremultiplied).
Icon badge_icon(std::uint32_t size = 32);

// The same badge as an SVG document.
std::string badge_svg();

}  // namespace lumivane::shell
