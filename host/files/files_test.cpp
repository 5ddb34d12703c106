/*
 * Tests the file helpers with gtest in a real temporary folder. The tests cover the UTF-8 rules
 * and repair, reads of text, empty files, non-UTF-8 text, missing paths, folders and named pipes,
 * and both whole-file writes, one of them cut short by a file size limit. The cleanup tests create
 * files named after an ended, a running and the current process, backdate some of them by two
 * minutes, and compare the folder's sorted listing with the names that should stay. Helper
 * processes are made with fork: one that has ended and been reaped, and one that pauses until its
 * guard kills it.
 */
#include "files/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temp_folder.h"
#include "testing/test_files.h"

namespace lumivane::files {
namespace {

using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

TEST(Utf8, AcceptsWellFormedAndRejectsEverythingElse) {
  struct Case {
    const char* what;
    std::string bytes;
    bool valid;
  };
  // The valid cases sit at the edges of each range, such as F4 8F BF BF as the highest accepted.
  // The invalid cases hit each narrowed second-byte range, lead bytes that start nothing, and
  // input that ends in the middle of a sequence.
  const Case cases[] = {
      {"empty", "", true},
      {"ASCII", ":root { --hud-rgb: 1 2 3; }", true},
      {"two-byte", "caf\xC3\xA9", true},
      {"three-byte", "\xE2\x82\xAC", true},
      {"four-byte", "\xF0\x9F\x8E\xA8", true},
      {"byte-order mark", "\xEF\xBB\xBF/* x */", true},
      {"highest scalar U+10FFFF", "\xF4\x8F\xBF\xBF", true},
      {"last before surrogates U+D7FF", "\xED\x9F\xBF", true},
      {"first after surrogates U+E000", "\xEE\x80\x80", true},
      {"NUL byte", std::string("a\0b", 3), true},
      {"Latin-1 e acute", "caf\xE9", false},
      {"lone continuation byte", "\x80", false},
      {"overlong slash C0 AF", "\xC0\xAF", false},
      {"overlong C1 BF", "\xC1\xBF", false},
      {"overlong three-byte E0 80 AF", "\xE0\x80\xAF", false},
      {"overlong four-byte F0 80 80 AF", "\xF0\x80\x80\xAF", false},
      {"high surrogate U+D800", "\xED\xA0\x80", false},
      {"low surrogate U+DFFF", "\xED\xBF\xBF", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"F5 lead byte", "\xF5\x80\x80\x80", false},
      {"FF byte", "\xFF", false},
      {"truncated two-byte at end", "ab\xC3", false},
      {"truncated four-byte at end", "\xF0\x9F\x8E", false},
      {"ASCII where a continuation belongs", "\xE2\x28\xA1", false},
  };
  // The label is streamed so that a failing expectation names its case.
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.what;
}

TEST(Utf8, ReplacesOnlyTheBytesThatStartNoSequence) {
  EXPECT_EQ(to_valid_utf8("/home/caf\xC3\xA9"), "/home/caf\xC3\xA9");
  // Only E9 is replaced; the "/x" after it is kept because scanning resumes at the next byte.
  EXPECT_EQ(to_valid_utf8("/home/caf\xE9/x"), "/home/caf\xEF\xBF\xBD/x");
  // Each of the three bytes is tried alone and none of them starts a sequence, so the result is
  // three replacements.
  EXPECT_EQ(to_valid_utf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(ReadTextFile, ReturnsUtf8TextExactlyAndFailsOtherwise) {
  TempFolder temp;
  auto file = temp.path() / "custom.css";
  // The byte-order mark and the CRLF ending must come back unchanged: nothing is stripped or
  // converted.
  write_bytes(file, "\xEF\xBB\xBF:root { content: \"\xE2\x82\xAC\"; }\r\n");
  EXPECT_EQ(read_text_file(file).value(), "\xEF\xBB\xBF:root { content: \"\xE2\x82\xAC\"; }\r\n");

  write_bytes(file, "");
  EXPECT_EQ(read_text_file(file).value(), "");

  write_bytes(file, "/* caf\xE9 */");
  EXPECT_FALSE(read_text_file(file).has_value()) << "legacy single-byte text";

  EXPECT_FALSE(read_text_file(temp.path() / "missing.css").has_value());
  std::filesystem::create_directory(temp.path() / "folder.css");
  // A folder at the path fails instead of being read.
  EXPECT_FALSE(read_text_file(temp.path() / "folder.css").has_value());
}

TEST(ReadTextFile, DoesNotHangOnANamedPipe) {
  TempFolder temp;
  auto pipe = temp.path() / "custom.css";
  // Opening a pipe for reading without O_NONBLOCK blocks until a writer appears; here the open
  // returns at once and the pipe is refused as not a regular file.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(read_text_file(pipe).has_value());
}

// What this process has read through read(2) and its kin so far.
std::uint64_t bytes_read() {
  // The rchar line of /proc/self/io counts the bytes this process received through read calls,
  // including bytes served from the page cache.
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  // 0 when the key is not found.
  return 0;
}

TEST(ReadTextFile, RefusesAFileAboveTheLimitWithoutReadingIt) {
  TempFolder temp;
  auto file = temp.path() / ".window-state.json";
  write_bytes(file, std::string(1000, ' '));
  EXPECT_EQ(read_text_file(file, 1000).value().size(), 1000u);
  write_bytes(file, std::string(1001, ' '));
  EXPECT_FALSE(read_text_file(file, 1000).has_value());

  // 2 << 30 is 2 GiB; resize_file extends the file without writing data, so the file is sparse and
  // quick to make.
  constexpr std::uintmax_t SPARSE_SIZE = std::uintmax_t{2} << 30;
  std::filesystem::resize_file(file, SPARSE_SIZE);
  const auto before = bytes_read();
  auto result = read_text_file(file, std::size_t{1} << 20);
  // Fewer than 4096 bytes read shows that the file was refused by its size, without its data being
  // read.
  EXPECT_LT(bytes_read() - before, 4096u) << "the file's bytes were read";
  ASSERT_FALSE(result.has_value());
  EXPECT_NE(result.error().find("File too large"), std::string::npos) << result.error();
  EXPECT_EQ(std::filesystem::file_size(file), SPARSE_SIZE) << "left in place";
}

std::vector<std::string> entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // Sorted so that the comparisons do not depend on the folder's listing order.
  for (auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteFileAtomically, ReplacesOrKeepsWhatStandsAtThePath) {
  TempFolder temp;
  auto file = temp.path() / "state.json";

  ASSERT_TRUE(replace_file(file, "first"));
  EXPECT_EQ(read_bytes(file), "first");
  ASSERT_TRUE(replace_file(file, "second"));
  EXPECT_EQ(read_bytes(file), "second");

  // create_file on an existing file reports success and keeps the old content.
  ASSERT_TRUE(create_file(file, "third"));
  EXPECT_EQ(read_bytes(file), "second");

  auto folder = temp.path() / "custom.css";
  std::filesystem::create_directory(folder);
  // The same holds for a folder at the path: it stays a folder.
  ASSERT_TRUE(create_file(folder, "template"));
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  auto fresh = temp.path() / "fresh.css";
  ASSERT_TRUE(create_file(fresh, "template"));
  EXPECT_EQ(read_bytes(fresh), "template");

  // No temporary of GLib or of create_file may be left over.
  EXPECT_EQ(entries(temp.path()), (std::vector<std::string>{"custom.css", "fresh.css", "state.json"}))
      << "no temporary file is left behind";
}

TEST(WriteFileAtomically, AFailingWriteLeavesThePreviousFile) {
  TempFolder temp;
  auto file = temp.path() / "state.json";
  write_bytes(file, "old");

  // Files may grow to 16 bytes only: the write of the temporary file fails.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 16;
  // Only the soft limit is lowered, so the saved limits can be restored right after the write.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // SIGXFSZ is ignored above, so the oversized write fails with an error and does not kill the
  // test process.
  auto result = replace_file(file, std::string(4096, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);

  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(read_bytes(file), "old");
  // GLib's temporary must be gone as well.
  EXPECT_EQ(entries(temp.path()), std::vector<std::string>{"state.json"});
}

TEST(WriteFileAtomically, FailsWithTheSystemTextWhenTheFolderIsMissing) {
  TempFolder temp;
  auto result = replace_file(temp.path() / "no" / "state.json", "x");
  ASSERT_FALSE(result.has_value());
  EXPECT_NE(result.error().find("No such file or directory"), std::string::npos) << result.error();
}

// The id of a process that has ended and been reaped.
pid_t ended_process() {
  pid_t child = ::fork();
  // The child exits at once, and waitpid reaps it so its id names no process for now.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

void backdate(const std::filesystem::path& file) {
  // Two minutes back is past GLib's one-minute age.
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
}

// A process that runs until the returned guard ends it.
struct RunningProcess {
  // The member initializer forks before the constructor body runs; in the child pid is 0, so the
  // child waits in pause until it is killed.
  pid_t pid = ::fork();
  RunningProcess() {
    if (pid == 0) {
      ::pause();
      ::_exit(0);
    }
  }
  // Kills and reaps the child so that no process outlives the test.
  ~RunningProcess() {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  // Not copyable, so no copy's destructor kills and waits for the same pid a second time.
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;
};

TEST(RemoveStaleTemporaries, RemovesOnlyThisProgramsTemporariesThatNoWriterWillRename) {
  TempFolder temp;
  const auto file = temp.path() / ".window-state.json";
  RunningProcess other;
  const std::string ended = std::to_string(ended_process());
  const std::string running = std::to_string(other.pid);
  const std::string self = std::to_string(::getpid());
  const std::string ours = ".window-state.json.lumivane-tmp-";
  struct Case {
    std::string name;
    bool old;  // last written two minutes ago
    bool stays;
  };
  // Each case gives a name, whether it is backdated, and whether it must still exist after the
  // cleanup.
  const Case cases[] = {
      {ours + ended + "-0", false, false},
      {ours + ended + "-17", true, false},
      {ours + running + "-3", false, true},  // its writer may still rename it
      {ours + running + "-4", true, false},  // no write takes a minute: the id was reused
      {ours + self + "-5", false, false},    // an earlier run of the same id; this one writes no such file
      {".custom.css.lumivane-tmp-" + ended + "-0", false, true},  // another file's
      // The user's files, whatever they look like.
      {".window-state.json", true, true},
      {".window-state.json.backup", true, true},
      {".window-state.json.old123", true, true},
      {".window-state.json.Ab3XyZ", true, true},
      {".window-state.json.tmp-" + ended + "-0", true, true},
      {"..window-state.json.tmp-" + ended + "-0", true, true},
      {ours, true, true},
      {ours + ended, true, true},
      {ours + ended + "-", true, true},
      {ours + ended + "-1.bak", true, true},
      {ours + "x-1", true, true},
      {ours + "0-1", true, true},
      {ours + "-" + ended + "-1", true, true},
      {ours + "+" + ended + "-1", true, true},
      {"x" + ours + ended + "-1", true, true},
  };
  for (const auto& c : cases) {
    write_bytes(temp.path() / c.name, "partial");
    if (c.old) backdate(temp.path() / c.name);
  }
  // A folder and a symbolic link under temporary-looking names must survive; unlink cannot remove
  // a folder.
  const std::string folder_name = ours + ended + "-9";
  std::filesystem::create_directory(temp.path() / folder_name);
  const std::string link_name = ours + ended + "-10";
  std::filesystem::create_symlink(".window-state.json.backup", temp.path() / link_name);

  remove_stale_temporaries(file);

  // The folder and the link are expected to stay, along with every case marked to stay.
  std::vector<std::string> expected{folder_name, link_name};
  for (const auto& c : cases)
    if (c.stays) expected.push_back(c.name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries(temp.path()), expected);
}

TEST(RemoveStaleTemporaries, NamesTheTemporariesOfBothFilesAlike) {
  TempFolder temp;
  const std::string ended = std::to_string(ended_process());
  write_bytes(temp.path() / (".custom.css.lumivane-tmp-" + ended + "-0"), "/* Lumivane");
  write_bytes(temp.path() / "custom.css.backup", "a {}");
  remove_stale_temporaries(temp.path() / "custom.css");
  EXPECT_EQ(entries(temp.path()), std::vector<std::string>{"custom.css.backup"});
}

TEST(RemoveStaleTemporaries, RemovesWhatASaveKilledInTheMiddleLeft) {
  TempFolder temp;
  const auto file = temp.path() / ".window-state.json";
  write_bytes(file, "{}");
  // The child saves through GLib under a 1 KiB file size limit with SIGXFSZ at its default, so the
  // oversized write kills it in the middle of the save.
  pid_t writer = ::fork();
  if (writer == 0) {
    // The write goes over the size limit and the signal ends the process.
    ::signal(SIGXFSZ, SIG_DFL);
    rlimit small{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &small);
    (void)replace_file(file, std::string(std::size_t{1} << 20, '{'));
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(writer, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
  auto left = entries(temp.path());
  // The two entries are the original file and the partial temporary.
  ASSERT_EQ(left.size(), 2u) << "the killed save left its partial file";

  remove_stale_temporaries(file);
  EXPECT_EQ(entries(temp.path()), std::vector<std::string>{".window-state.json"});
  // The killed save left the original content untouched.
  EXPECT_EQ(read_bytes(file), "{}");
}

}  // namespace
}  // namespace lumivane::files
