#pragma once
// The embedded page as the shell serves it: brotli streams keyed by path,
// decompressed afresh on every request.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lumivane::shell {

using Bytes = std::vector<std::uint8_t>;

struct EmbeddedAsset {
  std::string_view key;                      // "/index.html", "/assets/..."
  std::span<const std::uint8_t> compressed;  // one brotli stream
};

// Nothing when the stream is not one complete, valid brotli stream.
std::optional<Bytes> brotli_decompress(std::span<const std::uint8_t> stream);

class AssetProvider {
 public:
  AssetProvider(std::span<const EmbeddedAsset> entries, std::span<const std::string_view> script_hashes)
      : entries_(entries), script_hashes_(script_hashes) {}

  // Nothing when the key is absent or its stream does not decompress.
  std::optional<Bytes> get(std::string_view key) const;
  std::span<const EmbeddedAsset> entries() const { return entries_; }
  // The script hash sources a served document adds to its policy.
  std::span<const std::string_view> csp_hashes(std::string_view key) const;

 private:
  std::span<const EmbeddedAsset> entries_;
  std::span<const std::string_view> script_hashes_;
};

}  // namespace lumivane::shell
