#pragma once
// A private X server for desktop tests, with a window manager where the test
// needs one, stopped when released. Xvfb picks a free display number itself
// and writes it to a pipe (-displayfd), so tests that run at once never
// collide and nothing probes for a free number.
#include <sys/types.h>

#include <string>

namespace lumivane::testing {

class PrivateDisplay {
 public:
  struct Options {
    std::string screen = "1920x1080x24";
    bool window_manager = true;  // openbox
  };

  PrivateDisplay() = default;
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // False (see reason) when a program is missing or does not come up.
  bool start(const Options& options);
  bool start() { return start(Options{}); }

  // ":<number>", for DISPLAY.
  const std::string& name() const { return name_; }
  const std::string& reason() const { return reason_; }

 private:
  bool refuse(std::string reason);
  bool wait_for_window_manager() const;

  pid_t xvfb_ = -1, window_manager_ = -1;
  std::string name_, reason_;
};

}  // namespace lumivane::testing
