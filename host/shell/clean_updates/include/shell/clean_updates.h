#pragma once
// Makes every partial update of a transparent web view replace the pixels
// it covers (see clean_updates.cpp for the engine fault this works around).
#include <cairo.h>

#include <functional>

namespace lumivane::shell {

struct EngineVersion {
  unsigned major = 0;
  unsigned minor = 0;
};

// Turns the repair on for the engine releases that need it (2.50) and off
// for any other, or when LUMIVANE_NO_CLEAN_UPDATES is set (to anything but
// "" or "0"); call before the first web view is made.
void repair_partial_updates(EngineVersion engine);

// Called once for each update from the web process that reaches a store,
// on the thread that paints it, after its pixels are in the store. One
// observer at a time; an empty one stops the calls.
using UpdateObserver = std::function<void()>;
void observe_updates(UpdateObserver observer);

// The decision and the steps of the interposed cairo calls, with whether
// the web engine made the surface; for tests.
namespace detail {
bool repair_needed(EngineVersion engine, const char* switched_off);
void created_for_data(cairo_surface_t* surface, cairo_format_t format, bool engine);
void flushing(cairo_surface_t* surface);
unsigned char* pixels_for(cairo_surface_t* surface, unsigned char* pixels);
void painted(cairo_surface_t* surface, int x, int y, int width, int height);
}  // namespace detail

}  // namespace lumivane::shell
