/*
 * Builds the answer to the load command: the stylesheet's path, passed through
 * files::to_valid_utf8, and its text, or an empty text when reading fails, as when the file is
 * missing.
 */
#include "custom_css/custom_css.h"
#include "files/files.h"

namespace lumivane::custom_css {

shell::Result<CustomCssResult> load_custom_css(shell::AppHandle& app) {
  auto path = custom_css_path(app);
  if (!path) return shell::fail(path.error());
  auto text = files::read_text_file(*path);
  return CustomCssResult{files::to_valid_utf8(path->native()), text ? std::move(*text) : std::string()};
}

nlohmann::ordered_json serialize_custom_css_result(CustomCssResult result) {
  return nlohmann::ordered_json{{"path", std::move(result.path)}, {"content", std::move(result.content)}};
}

}  // namespace lumivane::custom_css
