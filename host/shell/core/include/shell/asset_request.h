#pragma once
// How a request under the application origin is answered from the
// embedded page.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/context.h"

namespace lumivane::shell {

// The table key a request names: query and fragment dropped, percent
// escapes decoded, one trailing "/" dropped, the empty path "/index.html".
// Takes a whole URI ("lumivane://localhost/x?y") or a bare path.
std::string asset_key(std::string_view uri);

std::string_view content_type_for(std::string_view key);

// Directives as "name sources", joined by "; ".
std::string serialize_policy(const ContentSecurityPolicy& policy);

// The served policy: the configured directives, "script-src" given
// "'self'" and the hashes, each "name sources", joined by "; ".
std::string policy_header(const ContentSecurityPolicy& configured, std::span<const std::string_view> script_hashes);

struct AssetAnswer {
  int status = 200;
  std::string content_type;
  Bytes body;
  std::string policy;  // Content-Security-Policy, the same on every answer
};

AssetAnswer answer_asset_request(const AppContext& context, std::string_view uri);

}  // namespace lumivane::shell
