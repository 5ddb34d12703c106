#pragma once
// File operations shared by the stylesheet and the window-state file:
// strict UTF-8 text reading, and writing a file so that no reader ever sees
// it half written.
#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "shell/result.h"

namespace lumivane::files {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);
// The bytes with every byte that starts no valid sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

// The whole regular file at `path` as UTF-8 text; a folder, a missing file,
// bytes that are not UTF-8 or a file above `max_size` bytes (refused before
// any is read) are errors.
shell::Result<std::string> read_text_file(const std::filesystem::path& path,
                                          std::size_t max_size = std::numeric_limits<std::size_t>::max());

// The operating system's text for an errno value, with the path it concerns.
std::string os_error_text(int error, const std::filesystem::path& path);

// Both write `bytes` to a temporary file next to `path` (named
// "<name>.lumivane-tmp-<process id>-<count>", a dot first when the name has
// none), flush it to disk and then give it the name, so that no reader ever
// sees a partial file.

// Replaces the file: `path` holds either its old content or all of the new.
shell::Status replace_file(const std::filesystem::path& path, std::string_view bytes);
// Creates the file unless something stands at `path` by then; that is left
// alone and the call still succeeds.
shell::Status create_file(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files of `path` that no writer will rename any more
// (a kill in the middle of a write leaves them behind): regular files of
// exactly that name pattern whose process no longer runs, whose id is this
// process's but which this process is not writing (an earlier process had
// the id), or which are older than a minute (the id was given out again).
// Nothing else is touched: only these names show that this program wrote them.
void remove_stale_temporaries(const std::filesystem::path& path);

}  // namespace lumivane::files
