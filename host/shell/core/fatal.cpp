/*
 * Writes a one-line report naming the thread and the message to standard error, then ends the
 * process at once with status 101.
 */
#include "shell/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace lumivane::shell {

std::string fatal_report(std::string_view thread, std::string_view message) {
  std::string report = "fatal error on thread '";
  report += thread;
  report += "': ";
  report += message;
  report += '\n';
  return report;
}

void stop_with_fatal_error(std::string_view message) {
  std::string report = fatal_report("main", message);
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fflush(stderr);
  // _Exit runs no atexit handlers or static destructors, so the explicit flush above is what gets
  // the report out.
  std::_Exit(FATAL_EXIT_STATUS);
}

}  // namespace lumivane::shell
