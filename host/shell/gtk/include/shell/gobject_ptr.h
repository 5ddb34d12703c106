#pragma once
// Ownership of GLib and GObject references.
#include <glib-object.h>

#include "shell/c_ptr.h"

namespace lumivane::shell {

template <class T>
using GObjectPtr = CPtr<T, g_object_unref>;

using GCharPtr = CPtr<gchar, g_free>;

}  // namespace lumivane::shell
