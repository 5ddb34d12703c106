#pragma once
// The page, compressed into the program when it is built (see
// embed_assets.cpp): every file of the page build keyed by its path, and
// the hash sources of its scripts in the order of their file names.
#include <span>
#include <string_view>

#include "shell/assets.h"

namespace lumivane {

extern const std::span<const shell::EmbeddedAsset> PAGE_ASSETS;
extern const std::span<const std::string_view> PAGE_SCRIPT_HASHES;

}  // namespace lumivane
