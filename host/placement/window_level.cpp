// The window level: the window manager's keep-above band, nothing else; the
// dock stays as the last request left it.
#include "placement/placement.h"

namespace lumivane::placement {

shell::Status set_always_on_top(shell::Window& window, bool always_on_top) { return window.set_topmost(always_on_top); }

}  // namespace lumivane::placement
