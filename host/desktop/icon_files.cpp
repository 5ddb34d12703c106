// Build-time tool: writes the program's badge into an icon theme folder, as
// an SVG and as a PNG at each size given, so that the installed icons are
// drawn by the same code as the window's built-in icon.
//
//   lumivane_icon_files <theme folder> <icon name> <size>...
//
// gives <theme folder>/scalable/apps/<icon name>.svg and
// <theme folder>/<size>x<size>/apps/<icon name>.png.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "shell/c_ptr.h"
#include "shell/icon.h"

namespace fs = std::filesystem;
using lumivane::shell::CPtr;

namespace {

bool fail(const std::string& why) {
  std::cerr << "lumivane_icon_files: " << why << '\n';
  return false;
}

bool make_folder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  return !error || fail("cannot create " + folder.string() + ": " + error.message());
}

bool write_svg(const fs::path& theme, const std::string& name) {
  const fs::path folder = theme / "scalable" / "apps";
  if (!make_folder(folder)) return false;
  const fs::path path = folder / (name + ".svg");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << lumivane::shell::badge_svg();
  out.close();
  return out || fail("cannot write " + path.string());
}

bool write_png(const fs::path& theme, const std::string& name, std::uint32_t size) {
  const std::string edge = std::to_string(size);
  const fs::path folder = theme / (edge + "x" + edge) / "apps";
  if (!make_folder(folder)) return false;
  const fs::path path = folder / (name + ".png");
  lumivane::shell::Icon icon = lumivane::shell::badge_icon(size);
  const int side = static_cast<int>(size);
  // The pixbuf borrows the pixels, which outlive it.
  CPtr<GdkPixbuf, g_object_unref> pixbuf(
      gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, side, side, side * 4, nullptr, nullptr));
  GError* raw_error = nullptr;
  const bool saved = gdk_pixbuf_save(pixbuf.get(), path.c_str(), "png", &raw_error, nullptr);
  CPtr<GError, g_error_free> error(raw_error);
  return saved || fail("cannot write " + path.string() + ": " + (error ? error->message : "unknown error"));
}

bool parse_size(std::string_view text, std::uint32_t& size) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  return (error == std::errc{} && end == text.data() + text.size() && size > 0 && size <= 4096) ||
         fail("not an icon size: " + std::string(text));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: lumivane_icon_files <theme folder> <icon name> <size>...\n";
    return 2;
  }
  const fs::path theme = argv[1];
  const std::string name = argv[2];
  if (!write_svg(theme, name)) return 1;
  for (int i = 3; i < argc; ++i) {
    std::uint32_t size = 0;
    if (!parse_size(argv[i], size) || !write_png(theme, name, size)) return 1;
  }
  return 0;
}
