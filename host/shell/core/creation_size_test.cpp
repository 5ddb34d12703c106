/*
 * Table tests for the creation-size helpers: logical sizes scaled to physical pixels with
 * rounding, saturation and NaN handling, and a minimum size lowered per axis to a smaller restored
 * size.
 */
#include "shell/creation_size.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumivane::shell {
namespace {

TEST(CreationSize, LogicalSizesAreScaledAndRoundedHalfAwayFromZero) {
  struct Case {
    LogicalSize logical;
    double scale;
    PhysicalSize physical;
  };
  // 4,000,000,000 × 2 is 8e9, past the uint32 maximum, so the width saturates while the height is
  // 1 × 2 = 2; a NaN scale gives 0 on both axes.
  for (const Case& c : {
           Case{{1180, 300}, 1.0, {1180, 300}},
           Case{{1180, 300}, 1.5, {1770, 450}},
           Case{{280, 180}, 1.5, {420, 270}},
           Case{{1180, 300}, 1.25, {1475, 375}},
           Case{{281, 181}, 1.5, {422, 272}},  // 421.5 and 271.5
           Case{{1180, 300}, 2.0, {2360, 600}},
           Case{{4'000'000'000, 1}, 2.0, {std::numeric_limits<std::uint32_t>::max(), 2}},
           Case{{1180, 300}, std::nan(""), {0, 0}},
       }) {
    // Only the scale labels a failure, so cases sharing a scale are told apart by the compared
    // values.
    SCOPED_TRACE(c.scale);
    PhysicalSize got = to_physical(c.logical, c.scale);
    EXPECT_EQ(got.width, c.physical.width);
    EXPECT_EQ(got.height, c.physical.height);
  }
}

TEST(CreationSize, TheMinimumGivesWayToASmallerRestoredSize) {
  struct Case {
    PhysicalSize minimum, restored, expected;
  };
  // Each axis is lowered on its own: {280, 180} against {1920, 76} keeps width 280 and takes
  // height 76.
  for (const Case& c : {
           Case{{280, 180}, {1180, 300}, {280, 180}},
           Case{{280, 180}, {1920, 76}, {280, 76}},    // a compact top strip
           Case{{280, 180}, {170, 1080}, {170, 180}},  // a compact right column
           Case{{560, 360}, {1920, 152}, {560, 152}},  // the same at scale 2
           Case{{560, 360}, {340, 1080}, {340, 360}},
       }) {
    PhysicalSize got = creation_min_size(c.minimum, c.restored);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
  }
}

}  // namespace
}  // namespace lumivane::shell
