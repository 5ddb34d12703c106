/*
 * Hashes the bytes with GLib's SHA-256 checksum and returns the base64 of the 32-byte digest
 * wrapped as 'sha256-…'. The embed tool and the page test both call it, so the hashes they compare
 * come from the same code.
 */
#pragma once
// The content-security-policy hash source of a script: 'sha256-<base64>'.
#include <glib.h>

#include <cstdint>
#include <span>
#include <string>

#include "shell/c_ptr.h"

namespace lumivane::assets {

inline std::string sha256_hash_source(std::span<const std::uint8_t> bytes) {
  shell::CPtr<GChecksum, g_checksum_free> checksum(g_checksum_new(G_CHECKSUM_SHA256));
  g_checksum_update(checksum.get(), bytes.data(), static_cast<gssize>(bytes.size()));
  std::uint8_t digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum.get(), digest, &length);
  shell::CPtr<gchar, g_free> base64(g_base64_encode(digest, length));
  return std::string("'sha256-") + base64.get() + "'";
}

}  // namespace lumivane::assets
