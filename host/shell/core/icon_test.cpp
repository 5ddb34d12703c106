// The badge at the icon theme's sizes: the same shapes in the same places as
// the 32 x 32 window icon.
#include "shell/icon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace lumivane::shell {
namespace {

using Rgba = std::array<int, 4>;

// The pixel under a point given in the 32 units of the window icon.
Rgba at(const Icon& icon, double x, double y) {
  const double scale = icon.width / 32.0;
  const auto px = static_cast<std::size_t>(x * scale), py = static_cast<std::size_t>(y * scale);
  const std::uint8_t* p = &icon.rgba[(py * icon.width + px) * 4];
  return {p[0], p[1], p[2], p[3]};
}

constexpr Rgba ACCENT{216, 242, 107, 255}, GROUND{17, 17, 15, 255};

TEST(BadgeIcon, EverySizeDrawsTheSameShapesInTheSamePlaces) {
  struct Point {
    double x, y;
    Rgba colour;  // alpha 0: transparent, whatever the colour
  } points[] = {
      {16, 16, ACCENT},          // where the bar and the playhead cross
      {8, 16, ACCENT},           // the bar's left end
      {24, 15, ACCENT},          // its right end
      {18, 11, ACCENT},          // the playhead above the bar
      {18, 21, ACCENT},          // and below it
      {16, 5, GROUND},           // the disc above the bar
      {12, 11, GROUND},          // beside the playhead
      {5, 16, GROUND},           // left of the bar
      {16, 28, GROUND},          // below the playhead
      {0.2, 0.2, {0, 0, 0, 0}},  // the corners are outside the disc
      {31.8, 0.2, {0, 0, 0, 0}}, {0.2, 31.8, {0, 0, 0, 0}}, {31.8, 31.8, {0, 0, 0, 0}},
  };
  for (std::uint32_t size : {16u, 24u, 32u, 48u, 64u, 128u, 256u, 512u}) {
    const Icon icon = badge_icon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    ASSERT_EQ(icon.rgba.size(), std::size_t{size} * size * 4);
    for (const Point& point : points) {
      const Rgba got = at(icon, point.x, point.y);
      if (point.colour[3] == 0)
        EXPECT_EQ(got[3], 0) << size << " at " << point.x << "," << point.y;
      else
        EXPECT_EQ(got, point.colour) << size << " at " << point.x << "," << point.y;
    }
  }
}

}  // namespace
}  // namespace lumivane::shell
