#include "custom_css/custom_css.h"
#include "custom_css/files.h"

namespace lumivane::custom_css {

shell::Result<CustomCssResult> load_custom_css(shell::AppHandle& app) {
  auto path = custom_css_path(app);
  if (!path) return shell::fail(path.error());
  auto text = files::read_text_file(*path);
  return CustomCssResult{files::to_valid_utf8(path->native()), text ? std::move(*text) : std::string()};
}

shell::Result<std::string> serialize_custom_css_result(CustomCssResult result) {
  // Built by hand so that the member order is fixed; dump() gives the
  // standard escaping and leaves non-ASCII text as UTF-8.
  constexpr auto replace = nlohmann::json::error_handler_t::replace;
  std::string out;
  out.reserve(128);
  out += "{\"path\":";
  out += nlohmann::json(std::move(result.path)).dump(-1, ' ', false, replace);
  out += ",\"content\":";
  out += nlohmann::json(std::move(result.content)).dump(-1, ' ', false, replace);
  out += '}';
  return out;
}

}  // namespace lumivane::custom_css
