// Start-up failures of the real program, run as a child process: the
// message on standard error and exit status 101.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testing/private_display.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status = -1;  // exit status; -1 when killed or timed out
  std::string stderr_text;
};

// Runs the program with exactly the given environment; kills it after the timeout.
Outcome run_program(const std::map<std::string, std::string>& env, std::vector<std::string> args = {},
                    std::chrono::seconds timeout = std::chrono::seconds(30)) {
  int pipe_fds[2];
  // Without a pipe the default Outcome is returned (status -1, no text), so the calling test's
  // expectations fail.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  std::vector<std::string> env_text;
  for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
  // envp and argv point into env_text, program and args, so those must outlive execve; each array
  // ends with the null that execve needs.
  std::vector<char*> envp, argv;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = LUMIVANE_PROGRAM;
  argv.push_back(program.data());
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    // dup2 clears close-on-exec on descriptor 2, so only standard error reaches the pipe after
    // exec; the other pipe ends close there, and stdin and stdout go to /dev/null.
    dup2(pipe_fds[1], STDERR_FILENO);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve failed; 127 marks a program that could not be started.
    _exit(127);
  }
  // The parent must drop its write end, or read would never see end-of-file once the child has
  // ended.
  close(pipe_fds[1]);
  Outcome outcome;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[4096];
  for (;;) {
    // The time left is recomputed on every pass, so the total wait stays within the timeout; a
    // poll that times out or is interrupted loops back to this check.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{pipe_fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the program closed its end: it has ended
    outcome.stderr_text.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_fds[0]);
  int wstatus = 0;
  // After a kill the wait still reaps the child; WIFEXITED is then false, so status stays -1.
  waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus)) outcome.status = WEXITSTATUS(wstatus);
  return outcome;
}

class StartupTest : public ::testing::Test {
 protected:
  // A private display for the failures that happen once the window exists.
  static void SetUpTestSuite() {
    // One display serves the whole suite; its start result is kept, not asserted, so the test that
    // needs no display still runs when it fails.
    display_ = std::make_unique<lumivane::testing::PrivateDisplay>();
    display_ready_ = display_->start({.screen = "1280x800x24", .window_manager = false});
  }
  static void TearDownTestSuite() { display_.reset(); }

  void SetUp() override {
    // Each test gets fresh home, config, data and runtime folders under its own temporary
    // directory, which TearDown removes.
    char pattern[] = "/tmp/lumivane-startup-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "home");
    fs::create_directories(dir_ / "config");
    fs::create_directories(dir_ / "data");
    fs::create_directories(dir_ / "runtime");
    // Owner-only access, as the XDG base directory rules require of a runtime folder.
    fs::permissions(dir_ / "runtime", fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::map<std::string, std::string> env(bool with_display = true) const {
    // The program sees only these variables, nothing of the caller's environment; the cache folder
    // is named but not created.
    std::map<std::string, std::string> e{
        {"PATH", "/usr/bin:/bin"},
        {"HOME", (dir_ / "home").string()},
        {"XDG_CONFIG_HOME", (dir_ / "config").string()},
        {"XDG_DATA_HOME", (dir_ / "data").string()},
        {"XDG_CACHE_HOME", (dir_ / "cache").string()},
        {"XDG_RUNTIME_DIR", (dir_ / "runtime").string()},
    };
    if (with_display) e["DISPLAY"] = display_->name();
    return e;
  }
  static inline std::unique_ptr<lumivane::testing::PrivateDisplay> display_;
  static inline bool display_ready_ = false;
  fs::path dir_;
};

TEST_F(StartupTest, WithoutADisplayTheApplicationCannotBeBuilt) {
  Outcome o = run_program(env(/*with_display=*/false));
  EXPECT_EQ(o.status, 101);
  EXPECT_TRUE(o.stderr_text.starts_with("fatal error on thread 'main': error while running Lumivane: "))
      << o.stderr_text;
  // Failing before the application exists, the program must leave no configuration folder behind.
  EXPECT_FALSE(fs::exists(dir_ / "config" / "app.lumivane.desktop"));
}

TEST_F(StartupTest, AFileWhereTheConfigurationFolderShouldBeStopsTheSetUp) {
  const fs::path folder = dir_ / "config" / "app.lumivane.desktop";
  // A plain file takes the path that would be the configuration folder, so the setup hook fails
  // and its message must name that path.
  std::ofstream(folder) << "not a folder";
  ASSERT_TRUE(display_ready_) << "no private X display: " << display_->reason();
  Outcome o = run_program(env());
  EXPECT_EQ(o.status, 101);
  const std::string prefix = "fatal error on thread 'main': Failed to setup app: error encountered during setup hook: ";
  EXPECT_EQ(o.stderr_text.find(prefix), 0u) << o.stderr_text;
  EXPECT_NE(o.stderr_text.find(folder.string()), std::string::npos) << o.stderr_text;
  // Nothing was saved in that run; the file is as it was.
  std::ifstream in(folder);
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "not a folder");
}

TEST_F(StartupTest, WithNoWayToTheConfigurationFolderTheSetUpFailsWithUnknownPath) {
  auto e = env();
  // With neither variable set, AppHandle::config_folder cannot determine the folder and reports
  // unknown path.
  e.erase("HOME");
  e.erase("XDG_CONFIG_HOME");
  ASSERT_TRUE(display_ready_) << "no private X display: " << display_->reason();
  Outcome o = run_program(e);
  EXPECT_EQ(o.status, 101);
  // The whole of standard error is compared, so nothing may be printed besides this one fatal
  // line.
  EXPECT_EQ(o.stderr_text,
            "fatal error on thread 'main': Failed to setup app: error encountered during setup hook: unknown path\n");
}

}  // namespace
