/*
 * Answers requests under the application scheme from the embedded asset table. asset_key removes
 * any scheme and authority and cuts off the query and fragment, then percent-decodes what remains.
 * A key with no entry falls back to the document. Every answer, including the 500 answer, carries
 * one policy header: the configured policy, or that policy with 'self' and the document's script
 * hashes added to script-src.
 */
#include "shell/asset_request.h"

#include <ranges>
#include <sstream>

namespace lumivane::shell {

namespace {

constexpr std::string_view DOCUMENT_KEY = "/index.html";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A "%" that does not start an escape stays as it is.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::string asset_key(std::string_view uri) {
  std::string_view path = uri;
  if (auto scheme_end = path.find("://"); scheme_end != std::string_view::npos &&
                                          path.substr(0, scheme_end).find_first_of("/?#") == std::string_view::npos) {
    path.remove_prefix(scheme_end + 3);
    auto authority_end = path.find_first_of("/?#");
    path = authority_end == std::string_view::npos ? std::string_view{} : path.substr(authority_end);
  }
  path = path.substr(0, path.find_first_of("?#"));
  std::string key = percent_decode(path);
  // Only one trailing slash is removed, so "//" becomes "/" and not the document key.
  if (key.ends_with('/')) key.pop_back();
  if (key.empty()) return std::string(DOCUMENT_KEY);
  if (!key.starts_with('/')) key.insert(key.begin(), '/');
  return key;
}

std::string_view content_type_for(std::string_view key) {
  if (key.ends_with(".html")) return "text/html";
  if (key.ends_with(".js")) return "text/javascript";
  if (key.ends_with(".css")) return "text/css";
  return "application/octet-stream";
}

std::string serialize_policy(const ContentSecurityPolicy& policy) {
  std::string header;
  for (const auto& [name, sources] : policy) {
    if (!header.empty()) header += "; ";
    header += name;
    header += ' ';
    header += sources;
  }
  return header;
}

std::string policy_header(const ContentSecurityPolicy& configured, std::span<const std::string_view> script_hashes) {
  ContentSecurityPolicy policy = configured;
  // operator[] creates an empty script-src when none is configured. The check below compares whole
  // space-separated words, so "'selfish'" does not count as 'self'.
  std::string& scripts = policy["script-src"];
  bool has_self = false;
  for (auto word : scripts | std::views::split(' '))
    if (std::string_view(word) == "'self'") has_self = true;
  auto append = [&](std::string_view source) {
    if (!scripts.empty()) scripts += ' ';
    scripts += source;
  };
  if (!has_self) append("'self'");
  for (auto hash : script_hashes) append(hash);
  return serialize_policy(policy);
}

AssetAnswer answer_asset_request(const AppContext& context, std::string_view uri) {
  // Every answer carries the document's policy: a frame that shows a script
  // or a stylesheet as its document must not run what the page may not.
  std::string policy = context.modify_csp ? policy_header(context.csp, context.assets.csp_hashes(DOCUMENT_KEY))
                                          : serialize_policy(context.csp);
  std::string key = asset_key(uri);
  auto body = context.assets.get(key);
  // When get yields nothing for the key, the document is served instead, and the content type then
  // follows the document's key.
  if (!body) {
    key = std::string(DOCUMENT_KEY);
    body = context.assets.get(key);
  }
  if (!body) {
    std::string text = "Lumivane could not read its page document.";
    return {500, "text/plain", Bytes(text.begin(), text.end()), std::move(policy)};
  }
  return {200, std::string(content_type_for(key)), std::move(*body), std::move(policy)};
}

}  // namespace lumivane::shell
