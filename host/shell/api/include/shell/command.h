#pragma once
// One command call of the page, as the shell hands it to the program's
// command handler. The responder answers the page exactly once.
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/app.h"
#include "shell/window.h"

namespace lumivane::shell {

class Responder {
 public:
  // Object members keep the order in which they were written.
  using Sink = std::function<void(bool ok, nlohmann::ordered_json value)>;
  explicit Responder(Sink sink) : sink_(std::move(sink)) {}
  Responder(Responder&&) = default;
  Responder& operator=(Responder&&) = default;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;

  void resolve(nlohmann::ordered_json value) { answer(true, std::move(value)); }
  void reject(nlohmann::ordered_json error) { answer(false, std::move(error)); }
  bool answered() const { return !sink_; }

 private:
  void answer(bool ok, nlohmann::ordered_json value) {
    if (!sink_) return;
    auto sink = std::move(sink_);
    sink_ = nullptr;
    sink(ok, std::move(value));
  }
  Sink sink_;
};

// Members of a call's arguments object that the page wrote as whole numbers
// beyond 64 bits, by name, with their digits as written. The JSON value holds
// them as floating point, like numbers written with a fraction or an exponent.
using WideIntegers = std::map<std::string, std::string, std::less<>>;

struct CommandCall {
  std::string name;
  nlohmann::json arguments;
  // The calling page's window; null when the calling web view is not the
  // single web view of a window.
  Window* window = nullptr;
  AppHandlePtr app;
  Responder responder;
  WideIntegers wide_integers;
};

// Returns true when the handler took (and answered) the call; on false the
// shell rejects the call as a command that was not found.
using CommandHandler = std::function<bool(CommandCall& call)>;

}  // namespace lumivane::shell
