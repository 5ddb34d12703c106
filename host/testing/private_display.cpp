/*
 * Starts Xvfb with -displayfd pointing at the write end of a pipe and reads the display number it
 * prints. If asked, it then starts openbox on that display and polls xprop until the window
 * manager shows up. Children are started by fork and execvpe, with standard streams on /dev/null
 * and DISPLAY replaced. The destructor sends SIGTERM to each started child and reaps it. Each
 * failure stores its text through refuse.
 */
#include "testing/private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace lumivane::testing {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A zero exit status from the shell's command -v means found; program goes into the command
// unquoted, so it must be a plain name.
bool on_path(const std::string& program) {
  std::string command = "command -v " + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Starts `argv` with `env`, its standard output and error going nowhere;
// `keep` stays open in the child, every other descriptor of ours is closed
// there by its close-on-exec flag.
pid_t spawn(std::vector<std::string> argv, std::vector<std::string> env, int keep = -1) {
  // Pointers into the by-value argv and env, which stay alive until execvpe in the child.
  std::vector<char*> args, vars;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (auto& e : env) vars.push_back(e.data());
  vars.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    // Clears close-on-exec on keep alone, so the child inherits that descriptor while the others
    // close at exec.
    if (keep >= 0) ::fcntl(keep, F_SETFD, 0);
    ::execvpe(args[0], args.data(), vars.data());
    ::_exit(127);
  }
  return pid;
}

// The test's environment, on `display` when one is given.
std::vector<std::string> environment_on(const std::string& display = "") {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("DISPLAY=")) env.emplace_back(*e);
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  return env;
}

// The first line written to `fd`, or nothing once the writer closed it or
// the time is up.
std::string read_line(int fd, std::chrono::milliseconds timeout) {
  std::string line;
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    // Polls in 100 ms slices so that the deadline is checked again; a read of 0 bytes (writer
    // closed) or an error ends with nothing.
    if (::poll(&p, 1, 100) <= 0) continue;
    char c;
    if (::read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  // A partial line with no newline by the deadline also yields nothing.
  return {};
}

}  // namespace

bool PrivateDisplay::start(const Options& options) {
  if (!on_path("Xvfb")) return refuse("Xvfb is not installed");
  if (options.window_manager && (!on_path("openbox") || !on_path("xprop")))
    return refuse("openbox or xprop is not installed");
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return refuse("pipe failed");
  xvfb_ = spawn(
      {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", options.screen, "-nolisten", "tcp", "-noreset"},
      environment_on(), fds[1]);
  ::close(fds[1]);
  // With the parent's write end already closed, an Xvfb that exits without writing gives end of
  // file at once, not the full 20 s wait.
  std::string number = read_line(fds[0], 20s);
  ::close(fds[0]);
  if (number.empty()) return refuse("Xvfb did not report a display");
  name_ = ":" + number;
  if (!options.window_manager) return true;

  window_manager_ = spawn({"openbox", "--sm-disable"}, environment_on(name_));
  if (!wait_for_window_manager()) return refuse("openbox did not take the display");
  return true;
}

PrivateDisplay::~PrivateDisplay() {
  // The window manager is stopped before the X server; -1 entries, never started, are skipped.
  for (pid_t pid : {window_manager_, xvfb_}) {
    if (pid <= 0) continue;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
}

bool PrivateDisplay::refuse(std::string reason) {
  reason_ = std::move(reason);
  return false;
}

// The window manager announces itself through _NET_SUPPORTING_WM_CHECK.
bool PrivateDisplay::wait_for_window_manager() const {
  const std::string command = "xprop -display " + name_ + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null";
  const auto deadline = Clock::now() + 20s;
  while (Clock::now() < deadline) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
      ::pclose(pipe);
    }
    // xprop prints "window id #" only once the root property is set.
    if (out.find("window id #") != std::string::npos) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

}  // namespace lumivane::testing
