/*
 * Ties a GObject signal handler to a C++ object that disconnects it when destroyed or assigned
 * over. The instance is held only through a GWeakRef, so a connection never keeps it alive. Each
 * access takes a temporary strong reference through Alive and does nothing once the instance is
 * gone. A move hands over the handler id and the instance, and leaves the source with id 0 and no
 * instance, so only one holder disconnects.
 */
#include "shell/signal_connection.h"

#include <utility>

namespace lumivane::shell {
namespace {

// The instance with a reference of its own, or null once it is gone.
struct Alive {
  // g_weak_ref_get gives a new strong reference or null, which the destructor drops.
  explicit Alive(GWeakRef* ref) : instance(static_cast<GObject*>(g_weak_ref_get(ref))) {}
  ~Alive() {
    if (instance) g_object_unref(instance);
  }
  // A copy would unref the instance twice.
  Alive(const Alive&) = delete;
  Alive& operator=(const Alive&) = delete;
  GObject* instance;
};

}  // namespace

SignalConnection::SignalConnection(gpointer instance, gulong handler) : handler_(handler) {
  g_weak_ref_init(&instance_, instance);
}

SignalConnection::~SignalConnection() {
  disconnect();
  g_weak_ref_clear(&instance_);
}

SignalConnection::SignalConnection(SignalConnection&& other) noexcept : handler_(std::exchange(other.handler_, 0)) {
  Alive alive(&other.instance_);
  g_weak_ref_init(&instance_, alive.instance);
  // The source no longer refers to the instance, so its destructor disconnects nothing.
  g_weak_ref_set(&other.instance_, nullptr);
}

SignalConnection& SignalConnection::operator=(SignalConnection&& other) noexcept {
  // Without this check, a self-move would disconnect the very handler it is meant to keep.
  if (this == &other) return *this;
  disconnect();
  Alive alive(&other.instance_);
  g_weak_ref_set(&instance_, alive.instance);
  g_weak_ref_set(&other.instance_, nullptr);
  handler_ = std::exchange(other.handler_, 0);
  return *this;
}

void SignalConnection::disconnect() {
  {
    Alive alive(&instance_);
    // The handler may already have been disconnected elsewhere, hence the check before
    // disconnecting.
    if (alive.instance && handler_ != 0 && g_signal_handler_is_connected(alive.instance, handler_))
      g_signal_handler_disconnect(alive.instance, handler_);
  }
  g_weak_ref_set(&instance_, nullptr);
  handler_ = 0;
}

bool SignalConnection::connected() {
  Alive alive(&instance_);
  return alive.instance && handler_ != 0 && g_signal_handler_is_connected(alive.instance, handler_);
}

SignalConnection connect_signal(gpointer instance, const char* signal, GCallback callback, gpointer data,
                                GConnectFlags flags) {
  // A zero id from a failed connect makes every later disconnect and connected() do nothing.
  return {instance, g_signal_connect_data(instance, signal, callback, data, nullptr, flags)};
}

}  // namespace lumivane::shell
