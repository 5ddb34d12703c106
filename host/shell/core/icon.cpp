#include "shell/icon.h"

#include <algorithm>
#include <cmath>

namespace lumivane::shell {

Icon badge_icon() {
  constexpr std::size_t SIZE = 32;
  constexpr double CENTRE = SIZE / 2.0, RADIUS = 15.0;
  Icon icon{SIZE, SIZE, std::vector<std::uint8_t>(SIZE * SIZE * 4, 0)};
  for (std::uint32_t y = 0; y < SIZE; ++y) {
    for (std::uint32_t x = 0; x < SIZE; ++x) {
      double dx = x + 0.5 - CENTRE, dy = y + 0.5 - CENTRE;
      // One pixel of soft edge keeps the badge round at this size.
      double coverage = std::clamp(RADIUS - std::sqrt(dx * dx + dy * dy) + 0.5, 0.0, 1.0);
      bool bar = y >= 14 && y < 18 && x >= 7 && x < 25;
      bool head = x >= 17 && x < 19 && y >= 10 && y < 22;
      std::uint8_t* p = &icon.rgba[(y * SIZE + x) * 4];
      if (bar || head) {
        p[0] = 216, p[1] = 242, p[2] = 107;  // accent
      } else {
        p[0] = 17, p[1] = 17, p[2] = 15;  // HUD ground
      }
      p[3] = static_cast<std::uint8_t>(std::lround(coverage * 255));
    }
  }
  return icon;
}

}  // namespace lumivane::shell
