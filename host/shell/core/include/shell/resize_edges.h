#pragma once
// Which edge or corner of a frameless window a point of its border stands
// for: a band of `border` along every edge, whose first and last `corner`
// stand for the corners. Coordinates relative to the window's top-left.
#include <algorithm>
#include <array>
#include <optional>

namespace lumivane::shell {

enum class ResizeEdge { North, NorthEast, East, SouthEast, South, SouthWest, West, NorthWest };

inline std::optional<ResizeEdge> resize_edge_at(int x, int y, int width, int height, int border, int corner) {
  if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
  const bool north = y < border, south = y >= height - border, west = x < border, east = x >= width - border;
  if (!north && !south && !west && !east) return std::nullopt;
  // Near a corner along either edge.
  const bool top = y < corner, bottom = y >= height - corner, left = x < corner, right = x >= width - corner;
  if ((north || west) && top && left) return ResizeEdge::NorthWest;
  if ((north || east) && top && right) return ResizeEdge::NorthEast;
  if ((south || west) && bottom && left) return ResizeEdge::SouthWest;
  if ((south || east) && bottom && right) return ResizeEdge::SouthEast;
  if (north) return ResizeEdge::North;
  if (south) return ResizeEdge::South;
  if (west) return ResizeEdge::West;
  return ResizeEdge::East;
}

// The border as rectangles of one edge or corner each, the same that
// `resize_edge_at` gives for windows of at least two corners each way; a
// rectangle may be empty.
struct ResizeArea {
  ResizeEdge edge;
  int x, y, width, height;
};

inline std::array<ResizeArea, 12> resize_areas(int width, int height, int border, int corner) {
  using E = ResizeEdge;
  const int w = std::max(0, width), h = std::max(0, height), b = std::clamp(border, 0, std::min(w, h) / 2);
  // Along each edge: the first corner, the middle, the last corner.
  const int left = std::min(corner, w), right = std::max(left, w - corner);
  const int inner = h - 2 * b, top = std::clamp(corner - b, 0, inner), bottom = std::max(top, inner - (corner - b));
  return {{
      {E::NorthWest, 0, 0, left, b},
      {E::North, left, 0, right - left, b},
      {E::NorthEast, right, 0, w - right, b},
      {E::SouthWest, 0, h - b, left, b},
      {E::South, left, h - b, right - left, b},
      {E::SouthEast, right, h - b, w - right, b},
      {E::NorthWest, 0, b, b, top},
      {E::West, 0, b + top, b, bottom - top},
      {E::SouthWest, 0, b + bottom, b, inner - bottom},
      {E::NorthEast, w - b, b, b, top},
      {E::East, w - b, b + top, b, bottom - top},
      {E::SouthEast, w - b, b + bottom, b, inner - bottom},
  }};
}

// The cursor of each direction, by its CSS name.
inline const char* resize_cursor_name(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::North:
      return "n-resize";
    case ResizeEdge::NorthEast:
      return "ne-resize";
    case ResizeEdge::East:
      return "e-resize";
    case ResizeEdge::SouthEast:
      return "se-resize";
    case ResizeEdge::South:
      return "s-resize";
    case ResizeEdge::SouthWest:
      return "sw-resize";
    case ResizeEdge::West:
      return "w-resize";
    case ResizeEdge::NorthWest:
      return "nw-resize";
  }
  return "default";
}

}  // namespace lumivane::shell
