#pragma once
// A signal handler held by whatever its data points to: it is disconnected
// when the holder goes. The instance is only weakly referenced, so one that
// went first is never touched. Main thread only, like the instances.
#include <glib-object.h>

namespace lumivane::shell {

class SignalConnection {
 public:
  SignalConnection() { g_weak_ref_init(&instance_, nullptr); }
  // `handler` was connected to `instance`.
  SignalConnection(gpointer instance, gulong handler);
  ~SignalConnection();
  SignalConnection(SignalConnection&& other) noexcept;
  SignalConnection& operator=(SignalConnection&& other) noexcept;
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;

  void disconnect();
  // The instance is alive and the handler still connected to it.
  bool connected();

 private:
  GWeakRef instance_;
  gulong handler_ = 0;
};

// g_signal_connect_data with no destroy notify; `flags` for after and swapped.
SignalConnection connect_signal(gpointer instance, const char* signal, GCallback callback, gpointer data,
                                GConnectFlags flags = GConnectFlags(0));

}  // namespace lumivane::shell
