#include <algorithm>

#include "custom_css/custom_css.h"
#include "custom_css/files.h"

namespace lumivane::custom_css {

bool paths_equal(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (a.native() == b.native()) return true;
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(),
      [](const std::filesystem::path& x, const std::filesystem::path& y) { return x.native() == y.native(); });
}

void handle_custom_css_event(const CustomCssReloader& reloader, const shell::WatchReport& report) {
  if (!report) return;
  const auto& paths = report->paths;
  if (std::none_of(paths.begin(), paths.end(), [&](const auto& p) { return paths_equal(p, reloader.css_path); }))
    return;
  auto text = files::read_text_file(reloader.css_path);
  if (!text) return;
  // A failed send has nowhere to go: the page keeps its last text.
  (void)reloader.app_handle->emit_event(CUSTOM_CSS_CHANGED_EVENT, nlohmann::json(*text));
}

}  // namespace lumivane::custom_css
