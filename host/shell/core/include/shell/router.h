#pragma once
// One call of a page, from the channel to its answer: shell commands pass
// the permission check and run here; every other name goes to the
// program's command handler.
#include <string>

#include <nlohmann/json.hpp>

#include "shell/command.h"
#include "shell/context.h"
#include "shell/events.h"
#include "shell/permissions.h"

namespace lumivane::shell {

struct PageCall {
  std::string name;
  nlohmann::json arguments;
  CallOrigin origin;
  EventRegistry::PageId page = 0;
  Window* window = nullptr;
  Responder responder;
  WideIntegers wide_integers;
};

struct Router {
  const AppContext& context;
  EventRegistry& events;
  AppHandlePtr app;
  CommandHandler handler;

  void route(PageCall call);
};

}  // namespace lumivane::shell
