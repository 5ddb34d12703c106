#include "shell/icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace lumivane::shell {
namespace {

// The badge on a square of 32 units: a disc in the HUD's ground colour with
// the accent timeline bar and its playhead across it.
constexpr double UNITS = 32.0, RADIUS = 15.0;

struct Rect {
  double x, y, width, height;
};
constexpr Rect BAR{7, 14, 18, 4}, HEAD{17, 10, 2, 12};

using Colour = std::array<std::uint8_t, 3>;
constexpr Colour GROUND{17, 17, 15}, ACCENT{216, 242, 107};

// The shapes' edges on whole pixels, so that the bar and the playhead stay
// sharp at the small sizes; none shrinks below a pixel.
struct PixelRect {
  long left, top, right, bottom;
  bool holds(long x, long y) const { return x >= left && x < right && y >= top && y < bottom; }
};

PixelRect on_pixels(Rect r, double scale) {
  const long left = std::lround(r.x * scale), top = std::lround(r.y * scale);
  return {left, top, std::max(left + 1, std::lround((r.x + r.width) * scale)),
          std::max(top + 1, std::lround((r.y + r.height) * scale))};
}

std::string hex(Colour c) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "#%02x%02x%02x", c[0], c[1], c[2]);
  return text.data();
}

std::ostream& operator<<(std::ostream& out, Rect r) {
  return out << 'M' << r.x << ' ' << r.y << 'h' << r.width << 'v' << r.height << 'h' << -r.width << 'z';
}

}  // namespace

Icon badge_icon(std::uint32_t size) {
  const double scale = size / UNITS, centre = size / 2.0, radius = RADIUS * scale;
  const PixelRect bar = on_pixels(BAR, scale), head = on_pixels(HEAD, scale);
  Icon icon{size, size, std::vector<std::uint8_t>(std::size_t{size} * size * 4, 0)};
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
      // One pixel of soft edge keeps the badge round at every size.
      const double disc = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5, 0.0, 1.0);
      const Colour& colour = bar.holds(x, y) || head.holds(x, y) ? ACCENT : GROUND;
      std::uint8_t* p = &icon.rgba[(std::size_t{y} * size + x) * 4];
      std::copy(colour.begin(), colour.end(), p);
      p[3] = static_cast<std::uint8_t>(std::lround(disc * 255));
    }
  }
  return icon;
}

std::string badge_svg() {
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << UNITS << "\" height=\"" << UNITS << "\" viewBox=\"0 0 "
      << UNITS << ' ' << UNITS << "\">\n"
      << "  <circle cx=\"" << UNITS / 2 << "\" cy=\"" << UNITS / 2 << "\" r=\"" << RADIUS << "\" fill=\"" << hex(GROUND)
      << "\"/>\n"
      << "  <path d=\"" << BAR << HEAD << "\" fill=\"" << hex(ACCENT) << "\"/>\n"
      << "</svg>\n";
  return svg.str();
}

}  // namespace lumivane::shell
