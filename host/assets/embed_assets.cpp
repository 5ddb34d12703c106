// Build-time tool: compresses every file of the page build with brotli and
// writes the C++ table of the embedded page, with the SHA-256 hash sources
// of its scripts computed from the streams the table stores.
//
//   lumivane_embed_assets <page dist folder> <output .cpp> [<depfile>]
//
// The depfile names every file read and every folder walked, so that the
// build runs the tool again when a file changes, comes or goes. A table
// equal to the one already written is not written again: nothing that is
// built from it is then rebuilt.
#include <brotli/encode.h>
#include "assets/script_hash.h"
#include "shell/assets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using lumivane::shell::Bytes;

namespace {

std::optional<Bytes> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::optional<Bytes> compress(const Bytes& input) {
  std::size_t size = BrotliEncoderMaxCompressedSize(input.size());
  if (size == 0) size = 16;
  Bytes out(size);
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, input.size(), input.data(),
                             &size, out.data()))
    return std::nullopt;
  out.resize(size);
  return out;
}

std::string cpp_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A path as a Makefile rule's prerequisite.
std::string make_escaped(const fs::path& path) {
  std::string out;
  for (char c : path.string()) {
    if (c == ' ' || c == '#') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

// Whether the file holds exactly `text`.
bool holds(const fs::path& path, const std::string& text) {
  auto bytes = read_file(path);
  return bytes &&
         std::ranges::equal(*bytes, text, [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
}

// Replaces `target` through a temporary beside it.
bool write_file(const fs::path& target, const std::string& text) {
  const fs::path temp = target.string() + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary);
    file << text;
    if (!file) {
      std::cerr << "lumivane_embed_assets: cannot write " << temp.string() << "\n";
      return false;
    }
  }
  std::error_code error;
  fs::rename(temp, target, error);
  if (error) {
    std::cerr << "lumivane_embed_assets: cannot write " << target.string() << ": " << error.message() << "\n";
    return false;
  }
  return true;
}

struct Entry {
  std::string key;
  Bytes compressed;
  std::optional<std::string> script_hash;
  std::string file_name;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: lumivane_embed_assets <page dist folder> <output .cpp> [<depfile>]\n";
    return 2;
  }
  const fs::path dist = argv[1];
  if (!fs::is_regular_file(dist / "index.html")) {
    std::cerr << "lumivane_embed_assets: the page build is missing (" << (dist / "index.html").string()
              << "); build the page first: cd page && npm ci && npm run build (scripts/test and scripts/run do this)\n";
    return 1;
  }

  std::vector<Entry> entries;
  std::vector<fs::path> read = {dist};
  for (const auto& item : fs::recursive_directory_iterator(dist)) {
    if (item.is_directory()) read.push_back(item.path());
    if (!item.is_regular_file()) continue;
    read.push_back(item.path());
    auto bytes = read_file(item.path());
    if (!bytes) {
      std::cerr << "lumivane_embed_assets: cannot read " << item.path().string() << "\n";
      return 1;
    }
    auto compressed = compress(*bytes);
    if (!compressed) {
      std::cerr << "lumivane_embed_assets: cannot compress " << item.path().string() << "\n";
      return 1;
    }
    // The hash is taken from what the stored stream gives back.
    auto stored = lumivane::shell::brotli_decompress(*compressed);
    if (!stored || *stored != *bytes) {
      std::cerr << "lumivane_embed_assets: stream of " << item.path().string() << " does not round-trip\n";
      return 1;
    }
    Entry entry;
    entry.key = "/" + fs::relative(item.path(), dist).generic_string();
    entry.file_name = item.path().filename().string();
    if (item.path().extension() == ".js") entry.script_hash = lumivane::assets::sha256_hash_source(*stored);
    entry.compressed = std::move(*compressed);
    entries.push_back(std::move(entry));
  }
  std::ranges::sort(entries, {}, &Entry::key);

  std::vector<const Entry*> scripts;
  for (const auto& e : entries)
    if (e.script_hash) scripts.push_back(&e);
  std::ranges::sort(scripts, {}, [](const Entry* e) { return e->file_name; });

  std::string out;
  out += "// Generated by lumivane_embed_assets from the page build; do not edit.\n";
  out += "#include \"assets/page_assets.h\"\n\nnamespace lumivane {\nnamespace {\n\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out += "// " + entries[i].key + "\nconstexpr std::uint8_t asset_" + std::to_string(i) + "[] = {";
    for (std::size_t b = 0; b < entries[i].compressed.size(); ++b) {
      if (b % 20 == 0) out += "\n   ";
      out += " " + std::to_string(entries[i].compressed[b]) + ",";
    }
    out += "\n};\n\n";
  }
  out += "constexpr shell::EmbeddedAsset assets[] = {\n";
  for (std::size_t i = 0; i < entries.size(); ++i)
    out += "    {" + cpp_string(entries[i].key) + ", asset_" + std::to_string(i) + "},\n";
  out += "};\n\n";
  out += "constexpr std::string_view script_hashes[] = {\n";
  for (const Entry* e : scripts) out += "    " + cpp_string(*e->script_hash) + ",\n";
  if (scripts.empty()) out += "    \"\",\n";
  out += "};\n\n}  // namespace\n\n";
  out += "const std::span<const shell::EmbeddedAsset> PAGE_ASSETS{assets};\n";
  out += "const std::span<const std::string_view> PAGE_SCRIPT_HASHES{script_hashes, " + std::to_string(scripts.size()) +
         "};\n";
  out += "\n}  // namespace lumivane\n";

  const fs::path target = fs::absolute(argv[2]);
  fs::create_directories(target.parent_path());
  if (!holds(target, out) && !write_file(target, out)) return 1;
  if (argc == 4) {
    std::string rule = make_escaped(target) + ":";
    for (const auto& path : read) rule += " \\\n  " + make_escaped(fs::absolute(path));
    if (!write_file(argv[3], rule + "\n")) return 1;
  }
  return 0;
}
