#pragma once
// The built-in window icon, drawn in code: 32 x 32 RGBA.
#include "shell/context.h"

namespace lumivane::shell {

// A dark circular badge on a transparent ground, with the accent timeline
// bar of the HUD across it.
Icon badge_icon();

}  // namespace lumivane::shell
