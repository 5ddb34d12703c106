#pragma once
// The handler through which the shell passes every call of the program's
// own commands: dock_window, set_always_on_top and load_custom_css.
#include "shell/command.h"

namespace lumivane {

// True when the name is one of the three (the call is then answered);
// false leaves the call unanswered for the shell to reject as not found.
bool dispatch_command(shell::CommandCall& call);

}  // namespace lumivane
