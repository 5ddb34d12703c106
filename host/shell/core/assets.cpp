/*
 * Serves the embedded page's files, each stored as one brotli stream under its path key.
 * AssetProvider::get finds the entry and decompresses it on every call, and csp_hashes hands out
 * the script hash sources only for HTML documents.
 */
#include "shell/assets.h"

#include <brotli/decode.h>

#include <algorithm>

#include "shell/c_ptr.h"

namespace lumivane::shell {

// Decodes in rounds of one 16 KiB chunk, appending each round's output until the decoder reports
// success or a failure.
std::optional<Bytes> brotli_decompress(std::span<const std::uint8_t> stream) {
  CPtr<BrotliDecoderState, BrotliDecoderDestroyInstance> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;
  Bytes out;
  std::uint8_t chunk[16384];
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  for (;;) {
    std::size_t available_out = sizeof chunk;
    std::uint8_t* next_out = chunk;
    auto result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Appends whatever this round produced before the result is checked, so the bytes of a round
    // that filled the chunk are kept.
    out.insert(out.end(), chunk, next_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      // Trailing bytes after the stream mean it is not the stream we stored.
      if (available_in != 0) return std::nullopt;
      return out;
    }
    // The chunk was full but input remains, so the loop starts a fresh chunk.
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    return std::nullopt;  // error, or the input ended inside the stream
  }
}

std::optional<Bytes> AssetProvider::get(std::string_view key) const {
  // Linear search on the key field; with duplicate keys the first entry wins.
  auto it = std::ranges::find(entries_, key, &EmbeddedAsset::key);
  if (it == entries_.end()) return std::nullopt;
  return brotli_decompress(it->compressed);
}

std::span<const std::string_view> AssetProvider::csp_hashes(std::string_view key) const {
  // For example, "/index.html" gets every stored hash, while "/assets/app.js" gets an empty span.
  if (key.ends_with(".html")) return script_hashes_;
  return {};
}

}  // namespace lumivane::shell
