// WebKitGTK 2.50 on GTK 3 without accelerated compositing keeps the page's
// last frame in a backing store in this process and paints each partial
// update from the web process into it. It asks for a copy, but its Skia
// path draws with source-over (WebKit bug 319864, fixed upstream after 2.50;
// the 2.52 release line has the fix), so in a transparent web view every
// update blends over what the store held before: closed overlays and old
// digits stay visible, and translucent areas that repaint grow opaque. The
// window then shows the store exactly, so the store is the one place where
// pixels go wrong. Once every system the program runs on has WebKitGTK 2.52
// or later, delete this module and its one call.
//
// The engine reaches the store's memory with three cairo calls, in order:
//   cairo_surface_flush(store); cairo_image_surface_get_data(store);
//   [paints an update rectangle] cairo_surface_mark_dirty_rectangle(store, rect)
// The program defines those symbols (its own definitions come first in the
// process, see the executable's dynamic symbol list), hands the engine a
// clean canvas of the store's size in place of the store's pixels, and
// copies each finished rectangle into the store. An update then replaces
// the pixels it covers with exactly what the page drew. Nothing else
// changes: only the stores the engine creates get a record, and every call
// on any other surface goes straight to cairo.
//
// Should the engine ever read a store after a flush and not mark a rectangle
// of it dirty before the next flush, what it painted would stay on the
// canvas and the window would freeze; the repair then gives that store up
// and the engine's own pixels stand. LUMIVANE_NO_CLEAN_UPDATES=1 turns the
// repair off, for an engine patched downstream.
#include "shell/clean_updates.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace lumivane::shell {
namespace {

using CreateForData = cairo_surface_t* (*)(unsigned char*, cairo_format_t, int, int, int);
using Flush = void (*)(cairo_surface_t*);
using GetData = unsigned char* (*)(cairo_surface_t*);
using MarkDirtyRectangle = void (*)(cairo_surface_t*, int, int, int, int);

template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

struct Cairo {
  CreateForData create_for_data = real<CreateForData>("cairo_image_surface_create_for_data");
  Flush flush = real<Flush>("cairo_surface_flush");
  GetData get_data = real<GetData>("cairo_image_surface_get_data");
  MarkDirtyRectangle mark_dirty_rectangle = real<MarkDirtyRectangle>("cairo_surface_mark_dirty_rectangle");
};

const Cairo& cairo() {
  static const Cairo functions;
  return functions;
}

bool& enabled() {
  static bool on = false;
  return on;
}

UpdateObserver& observer() {
  static UpdateObserver on_update;
  return on_update;
}

// One store: its clean canvas (all zero outside the rectangle being
// painted) and where the current update stands.
struct Store {
  std::unique_ptr<unsigned char[]> canvas;
  bool flushed = false;   // the engine flushed it: the next pixel request is an update
  bool updating = false;  // the engine paints into the canvas
  bool marked = false;    // the engine marked a rectangle of the current update dirty
  bool reported = false;  // the observer has heard of the current update
};

const cairo_user_data_key_t STORE_KEY{};

Store* store_of(cairo_surface_t* surface) {
  return surface ? static_cast<Store*>(cairo_surface_get_user_data(surface, &STORE_KEY)) : nullptr;
}

// Drops the surface's record and with it the canvas: from here on it is an
// ordinary surface. Clearing a key cannot fail.
void give_up(cairo_surface_t* surface) { cairo_surface_set_user_data(surface, &STORE_KEY, nullptr, nullptr); }

// Whether the call comes from the web engine's own code.
bool from_engine(const void* caller) {
  Dl_info info{};
  if (!dladdr(caller, &info) || !info.dli_fname) return false;
  return std::string_view(info.dli_fname).find("libwebkit2gtk-4.1.so") != std::string_view::npos;
}

}  // namespace

void repair_partial_updates(EngineVersion engine) {
  enabled() = detail::repair_needed(engine, std::getenv("LUMIVANE_NO_CLEAN_UPDATES"));
}

void observe_updates(UpdateObserver on_update) { observer() = std::move(on_update); }

namespace detail {

bool repair_needed(EngineVersion engine, const char* switched_off) {
  const bool off = switched_off && *switched_off && std::string_view(switched_off) != "0";
  return !off && engine.major == 2 && engine.minor == 50;
}

void created_for_data(cairo_surface_t* surface, cairo_format_t format, bool engine) {
  if (!enabled() || !engine || format != CAIRO_FORMAT_ARGB32 || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    return;
  auto store = std::make_unique<Store>();
  // The surface owns its record from here on and drops it with itself.
  if (cairo_surface_set_user_data(surface, &STORE_KEY, store.get(), [](void* record) {
        std::unique_ptr<Store>(static_cast<Store*>(record));
      }) == CAIRO_STATUS_SUCCESS)
    (void)store.release();  // cairo owns the record now
}

void flushing(cairo_surface_t* surface) {
  Store* store = store_of(surface);
  if (!store) return;
  if (store->updating && !store->marked) {
    give_up(surface);  // what the engine painted stayed on the canvas
    return;
  }
  store->updating = false;
  store->flushed = true;
}

unsigned char* pixels_for(cairo_surface_t* surface, unsigned char* pixels) {
  Store* store = store_of(surface);
  if (!store || !pixels || !std::exchange(store->flushed, false)) return pixels;
  if (!store->canvas) {
    auto size = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
                static_cast<std::size_t>(cairo_image_surface_get_height(surface));
    store->canvas = std::make_unique<unsigned char[]>(size);  // zeroed
  }
  store->updating = true;
  store->marked = false;
  store->reported = false;
  return store->canvas.get();
}

void painted(cairo_surface_t* surface, int x, int y, int width, int height) {
  Store* store = store_of(surface);
  if (!store || !store->updating || !store->canvas) return;
  store->marked = true;
  const int stride = cairo_image_surface_get_stride(surface);
  const int rows = cairo_image_surface_get_height(surface);
  const int columns = cairo_image_surface_get_width(surface);
  const int left = std::clamp(x, 0, columns), right = std::clamp(x + width, 0, columns);
  const int top = std::clamp(y, 0, rows), bottom = std::clamp(y + height, 0, rows);
  if (left >= right || top >= bottom) return;
  unsigned char* target = cairo().get_data(surface);
  unsigned char* canvas = store->canvas.get();
  const auto offset = static_cast<std::size_t>(left) * 4, bytes = static_cast<std::size_t>(right - left) * 4;
  for (int row = top; row < bottom; ++row) {
    const auto start = static_cast<std::size_t>(row) * static_cast<std::size_t>(stride) + offset;
    std::memcpy(target + start, canvas + start, bytes);
    std::memset(canvas + start, 0, bytes);  // the canvas stays clean for the next update
  }
  if (!std::exchange(store->reported, true) && observer()) observer()();
}

}  // namespace detail
}  // namespace lumivane::shell

// The interposed entry points. Each passes the call on to cairo unchanged.
extern "C" {

// Whether the web engine made a surface is asked once, where it is created:
// it costs a symbol lookup, and from then on the surface's record says so.
using lumivane::shell::from_engine;
namespace detail = lumivane::shell::detail;

cairo_surface_t* cairo_image_surface_create_for_data(unsigned char* data, cairo_format_t format, int width, int height,
                                                     int stride) {
  cairo_surface_t* surface = lumivane::shell::cairo().create_for_data(data, format, width, height, stride);
  if (lumivane::shell::enabled() && format == CAIRO_FORMAT_ARGB32)
    detail::created_for_data(surface, format, from_engine(__builtin_return_address(0)));
  return surface;
}

void cairo_surface_flush(cairo_surface_t* surface) {
  lumivane::shell::cairo().flush(surface);
  detail::flushing(surface);
}

unsigned char* cairo_image_surface_get_data(cairo_surface_t* surface) {
  return detail::pixels_for(surface, lumivane::shell::cairo().get_data(surface));
}

void cairo_surface_mark_dirty_rectangle(cairo_surface_t* surface, int x, int y, int width, int height) {
  detail::painted(surface, x, y, width, height);
  lumivane::shell::cairo().mark_dirty_rectangle(surface, x, y, width, height);
}
}
