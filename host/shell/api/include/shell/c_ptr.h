#pragma once
// Ownership of a C library's handle (GLib, GObject, WebKit, brotli): the
// pointer together with the function that releases it. Null is never
// released.
#include <memory>

namespace lumivane::shell {

template <auto Release>
struct ReleaseWith {
  template <class T>
  void operator()(T* handle) const {
    if (handle) Release(handle);
  }
};

template <class T, auto Release>
using CPtr = std::unique_ptr<T, ReleaseWith<Release>>;

}  // namespace lumivane::shell
