// The embedded page as the build stored it.
#include "assets/page_assets.h"
#include "assets/script_hash.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ranges>
#include <regex>
#include <string>

namespace lumivane {
namespace {

// Everything after the last '/', so "/assets/app-AbCd_123.js" gives "app-AbCd_123.js"; a key with
// no '/' gives npos + 1, which is 0, so the whole key is returned.
std::string file_name(std::string_view key) { return std::string(key.substr(key.rfind('/') + 1)); }

TEST(PageAssets, EveryEntryDecompresses) {
  ASSERT_FALSE(PAGE_ASSETS.empty());
  for (const auto& asset : PAGE_ASSETS) {
    EXPECT_TRUE(asset.key.starts_with('/')) << asset.key;
    // Checks the table compiled into this test: every stored stream must decode, and every key
    // must be an absolute path.
    EXPECT_TRUE(shell::brotli_decompress(asset.compressed)) << asset.key;
  }
}

TEST(PageAssets, HoldTheDocumentAndHashedAssetNames) {
  auto keys = PAGE_ASSETS | std::views::transform(&shell::EmbeddedAsset::key);
  EXPECT_NE(std::ranges::find(keys, "/index.html"), keys.end());
  // Every key but the document must be a .js or .css file under /assets/ whose name ends in a dash
  // and exactly eight characters from [A-Za-z0-9_-]. For example, "/assets/index-AbCd_123.js"
  // matches, and a stray "/favicon.ico" fails.
  const std::regex hashed(R"(/assets/[A-Za-z0-9_.-]+-[A-Za-z0-9_-]{8}\.(js|css))");
  for (auto key : keys)
    if (key != "/index.html") EXPECT_TRUE(std::regex_match(std::string(key), hashed)) << key;
}

// The hashes are computed again from the decompressed bytes, and the pairs are sorted by file
// name, which is the order the tool writes. They must then match position by position.
TEST(PageAssets, ScriptHashesMatchTheStoredScriptsInFileNameOrder) {
  std::vector<std::pair<std::string, std::string>> scripts;  // file name, hash of the stored bytes
  for (const auto& asset : PAGE_ASSETS)
    if (asset.key.ends_with(".js"))
      scripts.emplace_back(file_name(asset.key),
                           assets::sha256_hash_source(*shell::brotli_decompress(asset.compressed)));
  std::ranges::sort(scripts);
  // The sizes are compared first so that the indexing below stays in range. The generated span's
  // length is the script count, so with no scripts both sides are zero.
  ASSERT_EQ(PAGE_SCRIPT_HASHES.size(), scripts.size());
  for (std::size_t i = 0; i < scripts.size(); ++i) EXPECT_EQ(PAGE_SCRIPT_HASHES[i], scripts[i].second) << i;
}

TEST(PageAssets, TheDocumentIsTheBuiltOneByteForByteAndNamesItsAssets) {
  shell::AssetProvider provider(PAGE_ASSETS, PAGE_SCRIPT_HASHES);
  auto stored = provider.get("/index.html");
  ASSERT_TRUE(stored);
  // LUMIVANE_PAGE_DIST is a macro string naming the page build folder, so the stored document is
  // compared against the file the tool read.
  std::ifstream in(LUMIVANE_PAGE_DIST "/index.html", std::ios::binary);
  shell::Bytes built{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(*stored, built);

  std::string document(stored->begin(), stored->end());
  // The stored bytes must begin with the doctype itself, with no leading bytes before it.
  EXPECT_FALSE(document.starts_with("\xEF\xBB\xBF"));
  EXPECT_TRUE(document.starts_with("<!doctype html>") || document.starts_with("<!DOCTYPE html>"));
  EXPECT_NE(document.find("<html lang=\"en\">"), std::string::npos);
  EXPECT_NE(document.find("<title>Lumivane</title>"), std::string::npos);
  EXPECT_NE(document.find("<div id=\"root\"></div>"), std::string::npos);
  // No inline script: every script element has a source.
  const std::regex script(R"(<script\b([^>]*)>)");
  // Group 1 is the attribute text of each opening script tag. It must contain src="/assets/, so a
  // bare <script> with inline code fails.
  for (auto it = std::sregex_iterator(document.begin(), document.end(), script); it != std::sregex_iterator(); ++it)
    EXPECT_NE((*it)[1].str().find("src=\"/assets/"), std::string::npos) << (*it)[0];
  // Everything it links to is in the table.
  const std::regex link(R"((src|href)="(/assets/[^"]+)\")");
  // Group 2 is the path of every src or href under /assets/. The provider must find each one, so a
  // link to a file the table lacks fails here.
  for (auto it = std::sregex_iterator(document.begin(), document.end(), link); it != std::sregex_iterator(); ++it)
    EXPECT_TRUE(provider.get((*it)[2].str())) << (*it)[2];
}

TEST(PageAssets, OnlyTheDocumentCarriesScriptHashes) {
  shell::AssetProvider provider(PAGE_ASSETS, PAGE_SCRIPT_HASHES);
  // The document gets the whole hash list, and every other key, such as a script or a stylesheet,
  // gets an empty one.
  EXPECT_EQ(provider.csp_hashes("/index.html").size(), PAGE_SCRIPT_HASHES.size());
  for (const auto& asset : PAGE_ASSETS)
    if (asset.key != "/index.html") EXPECT_TRUE(provider.csp_hashes(asset.key).empty()) << asset.key;
}

}  // namespace
}  // namespace lumivane
