#pragma once
// File operations shared by the stylesheet and the window-state file:
// strict UTF-8 text reading, and writing a file so that no reader ever sees
// it half written.
#include <filesystem>
#include <string>
#include <string_view>

#include "shell/result.h"

namespace lumivane::files {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);
// The bytes with every byte that starts no valid sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

// The whole regular file at `path` as UTF-8 text; a folder, a missing file
// or bytes that are not UTF-8 are errors.
shell::Result<std::string> read_text_file(const std::filesystem::path& path);

// The operating system's text for an errno value, with the path it concerns.
std::string os_error_text(int error, const std::filesystem::path& path);

// Both write `bytes` to a temporary file next to `path`, flush it to disk
// and then give it the name, so that no reader ever sees a partial file.

// Replaces the file: `path` holds either its old content or all of the new.
shell::Status replace_file(const std::filesystem::path& path, std::string_view bytes);
// Creates the file unless something stands at `path` by then; that is left
// alone and the call still succeeds.
shell::Status create_file(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that an earlier writer of this program made
// for `path` and that no writer will rename any more (a kill in the middle
// of a write leaves them behind): those of processes that no longer run, and
// replacement files of GLib's naming older than a minute. Other files, and
// those of running processes, stay.
void remove_stale_temporaries(const std::filesystem::path& path);

}  // namespace lumivane::files
