/*
 * Takes over GDK's event handler while alive: a delete request for a window goes first to the
 * handler, which claims it by returning true; anything else goes to gtk_main_do_event.
 */
#include "shell/close_requests.h"

namespace lumivane::shell {
namespace {

void pass_to_gtk(GdkEvent* event, gpointer) { gtk_main_do_event(event); }

}  // namespace

CloseRequests::CloseRequests(Handler on_close) : on_close_(std::move(on_close)) {
  gdk_event_handler_set(&CloseRequests::on_event, this, nullptr);
}

// Puts back a handler that only forwards to GTK.
CloseRequests::~CloseRequests() { gdk_event_handler_set(&pass_to_gtk, nullptr, nullptr); }

void CloseRequests::on_event(GdkEvent* event, gpointer data) {
  auto* self = static_cast<CloseRequests*>(data);
  if (event->type == GDK_DELETE && event->any.window && self->on_close_(event->any.window)) return;
  gtk_main_do_event(event);
}

}  // namespace lumivane::shell
