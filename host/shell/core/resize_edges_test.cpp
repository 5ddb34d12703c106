/*
 * Checks the geometry of window resizing against a borderless window: resize_edge_at maps one
 * point to the edge or corner its border stands for, or to none, and resize_areas splits that
 * border into rectangles tagged with an edge. The tests look at single points, at a strip too low
 * for its corners, and at whether the rectangles cover exactly the border points and agree point
 * by point with resize_edge_at.
 */
#include "shell/resize_edges.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lumivane::shell {
namespace {

TEST(ResizeEdges, EachPointOfTheBorderStandsForItsEdgeOrCorner) {
  using E = ResizeEdge;
  struct Case {
    int x, y;
    std::optional<ResizeEdge> edge;
  };
  // A 400 x 300 window with a 5-pixel border whose corners reach 16 pixels.
  for (Case c : {
           // With a 5-pixel border, rows 0 to 4 are North and row 5 is inside. Corners reach 16
           // pixels along each edge, so at row 0 x 15 is NorthWest and x 16 is North. At the right
           // edge 300 - 16 = 284, so (399,284) is SouthEast and (395,283) is East. (15,15) lies
           // within corner reach but not within the border, so it gets none, as do points outside
           // the window.
           Case{200, 0, E::North},       Case{200, 4, E::North},      Case{200, 5, std::nullopt},
           Case{200, 299, E::South},     Case{200, 295, E::South},    Case{200, 294, std::nullopt},
           Case{0, 150, E::West},        Case{399, 150, E::East},     Case{395, 150, E::East},
           Case{0, 0, E::NorthWest},     Case{15, 0, E::NorthWest},   Case{16, 0, E::North},
           Case{0, 15, E::NorthWest},    Case{0, 16, E::West},        Case{399, 0, E::NorthEast},
           Case{384, 4, E::NorthEast},   Case{0, 299, E::SouthWest},  Case{399, 299, E::SouthEast},
           Case{399, 284, E::SouthEast}, Case{395, 283, E::East},     Case{15, 15, std::nullopt},
           Case{200, 150, std::nullopt}, Case{-1, 150, std::nullopt}, Case{400, 150, std::nullopt},
       }) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(resize_edge_at(c.x, c.y, 400, 300, 5, 16), c.edge);
  }
}

// Reaches of 16 from the top and 16 from the bottom overlap in a height of 20, and where they
// overlap, as at y 10 on the left edge, the northern corner is reported.
TEST(ResizeEdges, AStripLowerThanTwoCornersKeepsTheMiddleOfItsLongEdges) {
  // An 80 x 20 strip: top and bottom corners meet, the middle stays an edge.
  EXPECT_EQ(resize_edge_at(40, 0, 80, 20, 5, 16), ResizeEdge::North);
  EXPECT_EQ(resize_edge_at(40, 19, 80, 20, 5, 16), ResizeEdge::South);
  EXPECT_EQ(resize_edge_at(0, 10, 80, 20, 5, 16), ResizeEdge::NorthWest);
  EXPECT_EQ(resize_edge_at(79, 19, 80, 20, 5, 16), ResizeEdge::SouthEast);
  EXPECT_EQ(resize_edge_at(40, 10, 80, 20, 5, 16), std::nullopt);
}

// 33 wide leaves one North column between two 16-pixel corner reaches, 32 high lets them meet
// exactly, and 76 high leaves a long middle.
TEST(ResizeEdges, TheAreasCoverTheBorderOnceEachWithTheEdgeOfEveryPoint) {
  struct Size {
    int width, height;
  };
  for (Size size : {Size{400, 300}, Size{33, 32}, Size{1920, 76}}) {
    SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
    // Each pixel's count sits at y * width + x, and at() fails the test with an exception on an
    // index past the window.
    std::vector<int> hits(static_cast<std::size_t>(size.width * size.height));
    for (const ResizeArea& area : resize_areas(size.width, size.height, 5, 16)) {
      ASSERT_GE(area.width, 0);
      ASSERT_GE(area.height, 0);
      for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
          ++hits.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) + static_cast<std::size_t>(x));
          EXPECT_EQ(resize_edge_at(x, y, size.width, size.height, 5, 16), area.edge) << x << "," << y;
        }
    }
    // Border pixels must be covered exactly once and inner pixels not at all, so overlapping or
    // missing areas both fail.
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x)
        ASSERT_EQ(
            hits.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) + static_cast<std::size_t>(x)),
            resize_edge_at(x, y, size.width, size.height, 5, 16) ? 1 : 0)
            << x << "," << y;
  }
}

// A 3 x 1 window is narrower than its corners and lower than its border, so every area must be
// clipped to it.
TEST(ResizeEdges, ATinyWindowGetsNoAreaOutsideItself) {
  for (const ResizeArea& area : resize_areas(3, 1, 5, 16)) {
    EXPECT_GE(area.width, 0);
    EXPECT_GE(area.height, 0);
    EXPECT_LE(area.x + area.width, 3);
    EXPECT_LE(area.y + area.height, 1);
  }
}

}  // namespace
}  // namespace lumivane::shell
