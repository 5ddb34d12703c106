/*
 * Reads and writes whole text files on Linux, and checks and repairs UTF-8 text. read_text_file
 * opens only regular files and fails on text that is not UTF-8. replace_file hands the write to
 * GLib, which writes a sibling file and renames it over the path. create_file writes its own
 * temporary beside the path, syncs it, and gives it the path's name only if nothing stands there.
 * Those temporaries carry the writer's process id and a per-process counter, and
 * remove_stale_temporaries deletes the ones whose writer has ended, along with GLib leftovers
 * older than a minute.
 */
#include "files/files.h"

#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <memory>
#include <optional>
#include <system_error>

#include "shell/c_ptr.h"
#include "shell/unique_fd.h"

namespace lumivane::files {

namespace {

using shell::UniqueFd;

bool in(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

shell::Status write_all(int fd, std::string_view bytes, const std::filesystem::path& path) {
  while (!bytes.empty()) {
    // write may take fewer bytes than asked, so the loop goes on with the rest: a 10-byte write
    // that returns 4 leaves 6 bytes for the next round.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // An interrupted call is retried; any other error is reported against `path`.
      if (errno == EINTR) continue;
      return shell::fail(os_error_text(errno, path));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// Temporary files of `path` are named ".<name>.tmp-<process id>-<count>".
std::string temporary_prefix(const std::filesystem::path& path) { return "." + path.filename().string() + ".tmp-"; }

// A name that no other writer in this or another process picks at once.
std::filesystem::path temporary_name(const std::filesystem::path& path) {
  // Static and atomic, so two threads of one process that save the same path at once still get
  // different names; the process id keeps processes apart.
  static std::atomic<unsigned> counter{0};
  // For "/cfg/custom.css" in process 42, the first name is "/cfg/.custom.css.tmp-42-0".
  auto name = temporary_prefix(path) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  return path.parent_path() / name;
}

// The process id of a temporary file's name, the part after the prefix.
std::optional<pid_t> writer_of(std::string_view rest) {
  auto digits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // Only "<digits>-<digits>" is accepted: "42-7" gives 42, while "42", "42-", "x-1", "42-1-2" or
  // "42-1.bak" give nothing.
  auto dash = rest.find('-');
  if (dash == std::string_view::npos || !digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)))
    return std::nullopt;
  pid_t pid = 0;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
  // from_chars fails on a number too large for pid_t, and zero is refused because kill with 0
  // addresses the whole process group.
  if (error != std::errc() || pid <= 0) return std::nullopt;
  return pid;
}

// Signal 0 only checks that the process exists; EPERM means a process with that id exists but
// belongs to another user, so it counts as running.
bool process_runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// GLib's replacement writes "<name>.XXXXXX" beside the file and names no
// process; a save is long done after a minute, so an older one was left by a
// writer that was killed.
constexpr auto GLIB_TEMPORARY_AGE = std::chrono::minutes(1);

bool is_glib_temporary(const std::filesystem::path& entry, std::string_view suffix) {
  // GLib's suffix is six letters or digits, so a name such as "<name>.backup" fails here on
  // length.
  if (suffix.size() != 6 || !std::ranges::all_of(suffix, [](unsigned char c) { return std::isalnum(c); })) return false;
  std::error_code error;
  // symlink_status judges a link itself rather than its target, so only a plain file qualifies; a
  // failed lookup gives a status that is not a regular file.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(entry, error))) return false;
  auto written = std::filesystem::last_write_time(entry, error);
  // A file whose write time cannot be read is kept.
  return !error && std::filesystem::file_time_type::clock::now() - written > GLIB_TEMPORARY_AGE;
}

void sync_folder(const std::filesystem::path& folder) {
  // An empty parent means the current folder; failing to open or sync it is ignored because the
  // file already has its name.
  UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.get());
}

// Gives `from` the name `to` unless something stands there; true when it did.
shell::Result<bool> rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  // RENAME_NOREPLACE makes the check and the rename a single step, so a file that appears at `to`
  // is never overwritten.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  // EINVAL or ENOSYS mean that the kernel or file system lacks the flag; any other error is final.
  if (errno != EINVAL && errno != ENOSYS) return shell::fail(os_error_text(errno, to));
  // File systems without the flag: a hard link is just as exclusive.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  // link fails with EEXIST on a taken name, just as renameat2 does, and the result is the same
  // false.
  if (errno == EEXIST) return false;
  return shell::fail(os_error_text(errno, to));
}

}  // namespace

namespace {

// Length of the UTF-8 sequence that starts at bytes[i], 0 when it is not one.
std::size_t sequence_length(std::string_view bytes, std::size_t i) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  unsigned char b = at(i);
  // ASCII is always a one-byte sequence.
  if (b < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // 0xC0 and 0xC1 could only start overlong two-byte forms, so the two-byte range starts at 0xC2.
  if (in(b, 0xC2, 0xDF)) {
    length = 2;
  } else if (b == 0xE0) {
    length = 3, low = 0xA0;  // no overlong forms
  } else if (b == 0xED) {
    length = 3, high = 0x9F;  // no surrogates
  } else if (in(b, 0xE1, 0xEF)) {
    length = 3;
  } else if (b == 0xF0) {
    length = 4, low = 0x90;  // no overlong forms
  } else if (in(b, 0xF1, 0xF3)) {
    length = 4;
  } else if (b == 0xF4) {
    length = 4, high = 0x8F;  // nothing above U+10FFFF
  } else {
    // Continuation bytes 0x80 to 0xBF, C0, C1 and F5 to FF start no sequence.
    return 0;
  }
  // The length is checked first so that no byte past the end is read: in "ab\xC3" at i = 2 one
  // byte is left for a length of 2, so the result is 0.
  if (bytes.size() - i < length || !in(at(i + 1), low, high)) return 0;
  // Only the second byte has a narrowed range; any later byte may be any continuation byte.
  for (std::size_t k = 2; k < length; ++k)
    if (!in(at(i + k), 0x80, 0xBF)) return 0;
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = sequence_length(bytes, i);
    // Empty input is valid; a single position that starts no sequence makes the whole input
    // invalid.
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = sequence_length(bytes, i);
    if (length == 0) {
      // A bad byte becomes the UTF-8 replacement character and scanning resumes at the very next
      // byte, so ED A0 80 gives three replacements.
      text += "\xEF\xBF\xBD";
      ++i;
    } else {
      text.append(bytes.substr(i, length));
      i += length;
    }
  }
  return text;
}

std::string os_error_text(int error, const std::filesystem::path& path) {
  // The system's text for the code, then the path, as in "No such file or directory: /x/y".
  return std::error_code(error, std::system_category()).message() + ": " + path.string();
}

shell::Result<std::string> read_text_file(const std::filesystem::path& path) {
  // Non-blocking open so that a named pipe at the path cannot hang the reader.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return shell::fail(os_error_text(errno, path));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return shell::fail(os_error_text(errno, path));
  // A folder is reported as EISDIR and any other non-regular file, such as a pipe, as EINVAL,
  // before anything is read.
  if (!S_ISREG(info.st_mode)) return shell::fail(os_error_text(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, path));
  std::string text;
  char buffer[16384];
  for (;;) {
    // Reads until read returns 0 and does not trust st_size.
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return shell::fail(os_error_text(errno, path));
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  // The text is checked only after it has all been read; invalid bytes fail the call and are not
  // replaced.
  if (!is_valid_utf8(text)) return shell::fail("stream did not contain valid UTF-8: " + path.string());
  return text;
}

void remove_stale_temporaries(const std::filesystem::path& path) {
  const std::string prefix = temporary_prefix(path);
  const std::string glib_prefix = path.filename().string() + ".";
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  std::error_code error;
  // An error while opening or advancing the listing ends the scan quietly; files removed so far
  // stay removed.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::path& entry = it->path();
    const std::string name = entry.filename().string();
    // For "custom.css", a plain file "custom.css.Ab3XyZ" older than a minute counts as GLib's and
    // is removed.
    if (name.starts_with(glib_prefix) && is_glib_temporary(entry, std::string_view(name).substr(glib_prefix.size()))) {
      ::unlink(entry.c_str());
      continue;
    }
    if (!name.starts_with(prefix)) continue;
    auto pid = writer_of(std::string_view(name).substr(prefix.size()));
    // A running writer may still give its file the name.
    if (!pid || process_runs(*pid)) continue;
    ::unlink(entry.c_str());  // a folder of that name stays
  }
}

shell::Status replace_file(const std::filesystem::path& path, std::string_view bytes) {
  GError* raw_error = nullptr;
  // CONSISTENT has GLib write a temporary and rename it over the path, and DURABLE adds the syncs;
  // the mode 0666 is reduced by the umask.
  if (!g_file_set_contents_full(
          path.c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
          static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT | G_FILE_SET_CONTENTS_DURABLE), 0666,
          &raw_error)) {
    // Frees the GError when the function returns.
    shell::CPtr<GError, g_error_free> error(raw_error);
    return shell::fail(error->message);
  }
  return {};
}

shell::Status create_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary;
  UniqueFd fd;
  // Up to 100 names are tried because a file left by an earlier process with the same id may hold
  // a name; O_EXCL makes a taken name fail instead of reusing that file.
  for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
    temporary = temporary_name(path);
    fd.reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    // Any error other than EEXIST ends the call at once and is reported against the target path.
    if (!fd && errno != EEXIST) return shell::fail(os_error_text(errno, path));
  }
  if (!fd) return shell::fail(os_error_text(EEXIST, temporary));

  // Closes the file, then unlinks the half-written temporary and reports the failure.
  auto discard = [&](std::string error) {
    fd.reset();
    ::unlink(temporary.c_str());
    return shell::fail(std::move(error));
  };
  if (auto written = write_all(fd.get(), bytes, temporary); !written) return discard(written.error());
  // The data reaches the disk before the file gets its name, so after a crash the path never names
  // a partly stored file.
  if (::fsync(fd.get()) != 0) return discard(os_error_text(errno, temporary));
  fd.reset();

  auto renamed = rename_no_replace(temporary, path);
  // When the path was taken or the rename failed, the temporary is removed. A taken path still
  // counts as success and leaves what stands there, even a folder, untouched.
  if (!renamed || !*renamed) ::unlink(temporary.c_str());
  if (!renamed) return shell::fail(renamed.error());
  sync_folder(path.parent_path());
  return {};
}

}  // namespace lumivane::files
