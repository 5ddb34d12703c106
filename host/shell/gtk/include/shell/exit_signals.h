#pragma once
// The signals that end a desktop program from outside: SIGTERM (kill, a
// logout's session manager), SIGHUP (the session or terminal going away)
// and SIGINT (Ctrl+C in the terminal that started it). The first of them
// runs `on_exit` on the main loop, so the program ends the way a close
// request ends it; the handlers then go, and a second signal ends the
// process at once. A signal the program was started with ignored (a
// background job's SIGINT, nohup's SIGHUP) stays ignored.
#include <glib.h>

#include <functional>
#include <vector>

#include "shell/c_ptr.h"

namespace lumivane::shell {

class ExitSignals {
 public:
  explicit ExitSignals(std::function<void()> on_exit);
  ~ExitSignals() = default;
  ExitSignals(const ExitSignals&) = delete;
  ExitSignals& operator=(const ExitSignals&) = delete;

 private:
  static void end_source(GSource* source);
  static gboolean on_signal(gpointer data);

  std::function<void()> on_exit_;
  std::vector<CPtr<GSource, &ExitSignals::end_source>> sources_;
  std::vector<int> taken_;  // the signals it handles
};

}  // namespace lumivane::shell
