/*
 * Routes one call from a page. Calls from anything but the main frame of the program's own page
 * are refused. Names with the shell prefix must pass the capability check and then run from the
 * shell command table. Every other name goes to the program's handler, and is rejected as not
 * found when the handler is missing or declines it.
 */
#include "shell/router.h"

#include "shell/shell_commands.h"

namespace lumivane::shell {

void Router::route(PageCall call) {
  if (!call.origin.own_page) {
    call.responder.reject(call.name + " refused: calls are taken only from the main frame of the program's own page");
    return;
  }
  if (is_shell_command(call.name)) {
    if (auto allowed = check_shell_command(context.capabilities, call.name, call.origin); !allowed) {
      call.responder.reject(allowed.error());
      return;
    }
    ShellCallContext shell_call{context, events, call.page, call.window, app.get()};
    auto result = run_shell_command(call.name, call.arguments, shell_call);
    if (result)
      call.responder.resolve(*result);
    else
      call.responder.reject(result.error());
    return;
  }
  CommandCall command{call.name, std::move(call.arguments), call.window,
                      app,       std::move(call.responder), std::move(call.wide_integers)};
  // A handler that returns true has taken over answering the responder.
  if (!handler || !handler(command)) command.responder.reject("command " + command.name + " not found");
}

}  // namespace lumivane::shell
