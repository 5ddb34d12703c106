// Answers under the application origin: request paths, content types, the
// policy header and the fallbacks.
#include "shell/asset_request.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumivane::shell {
namespace {

// The buffer is the encoder's maximum size plus some room. BrotliEncoderCompress writes the real
// size back into size, and the vector is shrunk to it.
std::vector<std::uint8_t> brotli(std::string_view text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  std::vector<std::uint8_t> out(size);
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
  out.resize(size);
  return out;
}

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

constexpr std::string_view DOCUMENT = "<!doctype html><html lang=\"en\"></html>\n";
constexpr std::string_view SCRIPT = "console.log('page');";
constexpr std::string_view STYLE = "body{}";

struct Fixture {
  std::vector<std::uint8_t> document = brotli(DOCUMENT), script = brotli(SCRIPT), style = brotli(STYLE);
  // Bytes used wherever an entry must fail to decompress.
  std::vector<std::uint8_t> broken{0x1b, 0xff, 0x00, 0x12, 0x34};
  std::vector<EmbeddedAsset> entries;
  // These go to the provider as script hashes, and policy_header appends them to script-src in
  // this order.
  std::vector<std::string_view> hashes{"'sha256-AAAA'", "'sha256-BBBB'", "'sha256-CCCC'", "'sha256-DDDD'"};
  ContentSecurityPolicy csp{
      {"default-src", "'self' customprotocol: asset:"},
      {"connect-src", "ipc: ipc://localhost"},
      {"font-src", "'self'"},
      {"img-src", "'self' asset: asset://localhost blob: data:"},
      {"style-src", "'self' 'unsafe-inline'"},
  };

  // Rebuilds the entries on each call. With broken_document, the document entry itself cannot be
  // decompressed, so the fallback to the document has nothing to serve.
  AppContext context(bool broken_document = false) {
    entries = {{"/index.html", broken_document ? broken : document},
               {"/assets/index-abcdefgh.js", script},
               {"/assets/style-abcdefgh.css", style},
               {"/assets/broken-abcdefgh.js", broken}};
    // modify_csp is left at its default, and under that default the policy tests below expect
    // script-src with the hashes added.
    AppContext c{.assets = AssetProvider(entries, hashes)};
    c.csp = csp;
    return c;
  }
};

TEST(AssetKey, FollowsTheRequestPathRules) {
  struct Case {
    std::string_view request, key;
  } cases[] = {
      {"lumivane://localhost", "/index.html"},
      {"lumivane://localhost/", "/index.html"},
      {"/", "/index.html"},
      {"", "/index.html"},
      {"lumivane://localhost/index.html", "/index.html"},
      {"lumivane://localhost/index.html/", "/index.html"},
      {"lumivane://localhost/index%2Ehtml", "/index.html"},
      {"lumivane://localhost/index%2ehtml", "/index.html"},
      {"lumivane://localhost/assets/index-abcdefgh.js?v=1#top", "/assets/index-abcdefgh.js"},
      {"lumivane://localhost/assets/index-abcdefgh.js#top?v=1", "/assets/index-abcdefgh.js"},
      {"lumivane://localhost?x=1", "/index.html"},
      {"lumivane://localhost#frag", "/index.html"},
      {"lumivane://localhost/a%20b", "/a b"},
      {"lumivane://localhost/100%", "/100%"},
      {"lumivane://localhost/%zz", "/%zz"},
      {"lumivane://localhost//", "/"},
      {"/assets/style-abcdefgh.css", "/assets/style-abcdefgh.css"},
  };
  // Some traced cases: "%2E" and "%2e" decode to '.'. "#top?v=1" is cut at the first '?' or '#'.
  // "100%" keeps its '%' because no two hex digits follow it, and "%zz" keeps its '%' because z is
  // not a hex digit.
  for (const auto& c : cases) EXPECT_EQ(asset_key(c.request), c.key) << c.request;
}

TEST(ContentType, ByExtension) {
  EXPECT_EQ(content_type_for("/index.html"), "text/html");
  EXPECT_EQ(content_type_for("/assets/a-12345678.js"), "text/javascript");
  EXPECT_EQ(content_type_for("/assets/a-12345678.css"), "text/css");
}

TEST(AssetAnswer, ServesEachRequestFromTheTable) {
  Fixture f;
  AppContext context = f.context();
  struct Case {
    std::string_view request;
    std::string_view body, type;
  } cases[] = {
      {"lumivane://localhost/", DOCUMENT, "text/html"},
      {"lumivane://localhost", DOCUMENT, "text/html"},
      {"lumivane://localhost/index.html/", DOCUMENT, "text/html"},
      {"lumivane://localhost/index%2Ehtml", DOCUMENT, "text/html"},
      {"lumivane://localhost/assets/index-abcdefgh.js?q=1#f", SCRIPT, "text/javascript"},
      {"lumivane://localhost/assets/style-abcdefgh.css", STYLE, "text/css"},
      // Paths that name no asset get the document.
      {"lumivane://localhost/favicon.ico", DOCUMENT, "text/html"},
      {"lumivane://localhost/settings", DOCUMENT, "text/html"},
      // An entry whose stream does not decompress counts as absent.
      {"lumivane://localhost/assets/broken-abcdefgh.js", DOCUMENT, "text/html"},
  };
  // The policy is built before the asset lookup and does not depend on it, so every answer below,
  // fallbacks included, must carry exactly this header.
  const std::string document_policy = answer_asset_request(context, "/index.html").policy;
  EXPECT_NE(document_policy.find("script-src 'self' 'sha256-AAAA'"), std::string::npos) << document_policy;
  for (const auto& c : cases) {
    AssetAnswer a = answer_asset_request(context, c.request);
    EXPECT_EQ(a.status, 200) << c.request;
    EXPECT_EQ(text(a.body), c.body) << c.request;
    EXPECT_EQ(a.content_type, c.type) << c.request;
    // Scripts and styles too: a frame showing one as its document is bound by it.
    EXPECT_EQ(a.policy, document_policy) << c.request;
  }
}

TEST(AssetAnswer, FailsWithPlainTextWhenTheDocumentCannotBeDecompressed) {
  Fixture f;
  AppContext context = f.context(/*broken_document=*/true);
  const std::string policy = answer_asset_request(context, "/assets/style-abcdefgh.css").policy;
  EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
  // The document key is served for the bare root, and a key with no entry falls back to the
  // document. With the document broken, both end in the 500 plain-text answer.
  for (auto request : {"lumivane://localhost/", "lumivane://localhost/nothing-here"}) {
    AssetAnswer a = answer_asset_request(context, request);
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(a.content_type, "text/plain");
    EXPECT_FALSE(a.body.empty());
    EXPECT_EQ(a.policy, policy);
  }
  // Other assets are still served.
  EXPECT_EQ(text(answer_asset_request(context, "/assets/style-abcdefgh.css").body), STYLE);
}

TEST(PolicyHeader, AddsScriptSrcWithSelfAndTheHashes) {
  Fixture f;
  AppContext context = f.context();
  AssetAnswer a = answer_asset_request(context, "/");
  // The configured policy has no script-src, so one is created holding 'self' and then the four
  // hashes. Entries appear in the policy's iteration order, not the order the fixture lists them.
  EXPECT_EQ(a.policy,
            "connect-src ipc: ipc://localhost; default-src 'self' customprotocol: asset:; font-src 'self'; "
            "img-src 'self' asset: asset://localhost blob: data:; "
            "script-src 'self' 'sha256-AAAA' 'sha256-BBBB' 'sha256-CCCC' 'sha256-DDDD'; "
            "style-src 'self' 'unsafe-inline'");
  // Serving twice gives the same policy.
  EXPECT_EQ(answer_asset_request(context, "/index.html").policy, a.policy);
}

TEST(PolicyHeader, KeepsAConfiguredScriptSrcAndAddsSelfOnce) {
  std::string_view hashes[] = {"'sha256-X'"};
  // When 'self' is already present it is not added again. When it is missing, it goes after the
  // configured sources and before the hashes.
  EXPECT_EQ(policy_header({{"script-src", "'self' blob:"}}, hashes), "script-src 'self' blob: 'sha256-X'");
  EXPECT_EQ(policy_header({{"script-src", "blob:"}}, hashes), "script-src blob: 'self' 'sha256-X'");
  EXPECT_EQ(policy_header({{"script-src", "'selfish'"}}, {}), "script-src 'selfish' 'self'");
  EXPECT_EQ(policy_header({}, {}), "script-src 'self'");
}

TEST(PolicyHeader, IsLeftAsConfiguredWhenTheShellMayNotModifyIt) {
  Fixture f;
  AppContext context = f.context();
  context.modify_csp = false;
  for (auto request : {"/", "/assets/index-abcdefgh.js"}) {
    auto policy = answer_asset_request(context, request).policy;
    // With modify_csp false, the configured policy is serialized as it stands, so no script-src
    // appears.
    EXPECT_EQ(policy.find("script-src"), std::string::npos);
    EXPECT_EQ(policy, serialize_policy(f.csp));
  }
}

TEST(BrotliDecompress, RejectsTruncatedAndTrailingBytes) {
  auto stream = brotli("some text that is long enough to compress into a few bytes");
  EXPECT_TRUE(brotli_decompress(stream));
  // A stream one byte short, the full stream with an extra zero byte, and an empty input are all
  // rejected.
  EXPECT_FALSE(brotli_decompress(std::span(stream).first(stream.size() - 1)));
  auto trailing = stream;
  trailing.push_back(0);
  EXPECT_FALSE(brotli_decompress(trailing));
  EXPECT_FALSE(brotli_decompress({}));
}

}  // namespace
}  // namespace lumivane::shell
