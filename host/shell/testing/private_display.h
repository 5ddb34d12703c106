/*
 * start forks Xvfb, reads the display number it reports through a pipe, and points DISPLAY at it.
 * It then forks openbox and waits until xprop sees the window manager's root property. Each
 * failure returns false through refuse, which keeps the text for reason(). The destructor stops
 * whichever processes were forked, the window manager first.
 */
#pragma once
// A private X server (Xvfb) with a window manager (openbox) for desktop
// tests, started before gtk_init and stopped at the end. Xvfb picks a free
// display number itself (-displayfd), so parallel tests never collide.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lumivane::shell::testing {

class PrivateDisplay {
 public:
  // False (with a reason) when Xvfb or openbox is missing or fails to start.
  bool start(const std::string& screen = "1920x1080x24") {
    // xprop is needed too, by wait_for_window_manager.
    if (!on_path("Xvfb") || !on_path("openbox") || !on_path("xprop"))
      return refuse("Xvfb, openbox or xprop is not installed");
    // Xvfb writes its chosen display number and a newline into the write end.
    int fds[2];
    if (pipe(fds) != 0) return refuse("pipe failed");
    xvfb_ = fork();
    if (xvfb_ == 0) {
      // The child keeps only the write end and sends its error output to /dev/null.
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      std::string fd = std::to_string(fds[1]);
      // -noreset keeps the server from resetting when its last client leaves; -nolisten tcp leaves
      // only local connections.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      // Reached only if exec fails. The pipe then closes with nothing written, and the parent
      // reads an empty line.
      _exit(127);
    }
    // Closing the parent's copy of the write end lets the read see end of file if Xvfb exits
    // without writing.
    close(fds[1]);
    std::string number = read_line(fds[0], std::chrono::seconds(20));
    close(fds[0]);
    if (number.empty()) return refuse("Xvfb did not report a display");
    name_ = ":" + number;
    // Set in this process so that gtk_init here and the openbox child, which inherits the
    // environment, both use the new display.
    setenv("DISPLAY", name_.c_str(), 1);

    wm_ = fork();
    if (wm_ == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    // After a refusal, the destructor still stops both forked processes.
    if (!wait_for_window_manager(std::chrono::seconds(20))) return refuse("openbox did not take the display");
    return true;
  }

  ~PrivateDisplay() {
    // The window manager goes first, then the server it is connected to; waitpid reaps each one.
    for (pid_t pid : {wm_, xvfb_}) {
      // -1 means the process was never forked.
      if (pid <= 0) continue;
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }

  const std::string& name() const { return name_; }
  const std::string& reason() const { return reason_; }

 private:
  static bool on_path(const std::string& program) {
    std::string command = "command -v " + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  bool refuse(std::string reason) {
    reason_ = std::move(reason);
    return false;
  }

  // Reads one byte at a time, polling in 100 ms steps. A timeout, end of file or read error
  // returns an empty string, even after a partial line.
  static std::string read_line(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char c;
      if (read(fd, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return {};
  }

  // The window manager announces itself through _NET_SUPPORTING_WM_CHECK.
  bool wait_for_window_manager(std::chrono::milliseconds timeout) {
    std::string command = "xprop -display " + name_ + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null";
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      std::string out;
      if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
      }
      // xprop prints window id # once the property is set; until then the loop retries every 50
      // ms.
      if (out.find("window id #") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  pid_t xvfb_ = -1, wm_ = -1;
  std::string name_, reason_;
};

}  // namespace lumivane::shell::testing
