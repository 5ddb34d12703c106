#pragma once
// Which edge or corner of a frameless window a point of its border stands
// for: a band of `border` along every edge, whose first and last `corner`
// stand for the corners. Coordinates relative to the window's top-left.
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
