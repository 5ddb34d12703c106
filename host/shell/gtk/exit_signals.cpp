#include "shell/exit_signals.h"

#include <glib-unix.h>

#include <csignal>

namespace lumivane::shell {
namespace {

constexpr int EXIT_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};

bool ignored_at_start(int signum) {
  struct sigaction current {};
  return sigaction(signum, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

ExitSignals::ExitSignals(std::function<void()> on_exit) : on_exit_(std::move(on_exit)) {
  for (int signum : EXIT_SIGNALS) {
    if (ignored_at_start(signum)) continue;
    CPtr<GSource, &ExitSignals::end_source> source(g_unix_signal_source_new(signum));
    g_source_set_callback(source.get(), &ExitSignals::on_signal, this, nullptr);
    g_source_attach(source.get(), nullptr);
    sources_.push_back(std::move(source));
    taken_.push_back(signum);
  }
}

void ExitSignals::end_source(GSource* source) {
  g_source_destroy(source);
  g_source_unref(source);
}

// GLib gives a signal its default action back once its last source is
// finalized, which for the one dispatching now is only after the exit has
// run: the defaults go back at once, so the next signal ends the process.
gboolean ExitSignals::on_signal(gpointer data) {
  auto* self = static_cast<ExitSignals*>(data);
  auto on_exit = std::move(self->on_exit_);
  self->sources_.clear();
  for (int signum : self->taken_) std::signal(signum, SIG_DFL);
  if (on_exit) on_exit();
  return G_SOURCE_REMOVE;
}

}  // namespace lumivane::shell
