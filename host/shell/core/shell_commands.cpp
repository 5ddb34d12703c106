/*
 * Holds the shell's built-in commands as a table from full name to a function that takes the JSON
 * arguments and the call context and gives a JSON value or an error text. Small helpers read typed
 * arguments and resolve the window a command names. window_action, window_flag and window_query
 * wrap Window members, so every window command resolves its window first and reports that failure
 * before calling anything. run_shell_command looks a name up in the table. is_shell_command tests
 * only the prefix, so a prefixed name that is not in the table ends as not found.
 */
#include "shell/shell_commands.h"

#include <functional>
#include <map>

namespace lumivane::shell {

namespace {

using json = nlohmann::json;
using Command = std::function<Result<json>(const json& args, ShellCallContext& call)>;

// Missing keys, non-object arguments and non-string values each give their own error text, and
// pages see these texts as they are.
Result<std::string> text_arg(const json& args, const char* key) {
  if (!args.is_object() || !args.contains(key)) return fail(std::string("missing required key ") + key);
  if (!args[key].is_string()) return fail(std::string("invalid type for key ") + key + ": expected a string");
  return args[key].get<std::string>();
}

// Accepts only JSON integers, so 1.5 and "1" are both refused with the same text.
Result<std::int64_t> integer_arg(const json& args, const char* key) {
  if (!args.is_object() || !args.contains(key)) return fail(std::string("missing required key ") + key);
  const json& v = args[key];
  // Unsigned values up to INT64_MAX are converted to signed.
  if (v.is_number_unsigned() && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX))
    return static_cast<std::int64_t>(v.get<std::uint64_t>());
  if (v.is_number_integer()) return v.get<std::int64_t>();
  return fail(std::string("invalid type for key ") + key + ": expected an integer");
}

// Window commands name their window; the page may only act on its own.
Result<Window*> target_window(const json& args, ShellCallContext& call) {
  // A page without a window cannot use any window command.
  if (!call.window) return fail("the calling page has no window");
  // The label is optional; without one the calling window is meant.
  if (args.is_object() && args.contains("label")) {
    if (!args["label"].is_string()) return fail("invalid type for key label: expected a string");
    if (args["label"].get<std::string>() != call.window->label())
      return fail("window not found: " + args["label"].get<std::string>());
  }
  return call.window;
}

// Gives null when there is no monitor; otherwise size, position, scale factor and work area, in
// physical units as MonitorInfo holds them.
json monitor_json(const std::optional<MonitorInfo>& m) {
  if (!m) return nullptr;
  return {{"size", {{"width", m->size.width}, {"height", m->size.height}}},
          {"position", {{"x", m->position.x}, {"y", m->position.y}}},
          {"scaleFactor", m->scale_factor},
          {"workArea",
           {{"size", {{"width", m->work_area_size.width}, {"height", m->work_area_size.height}}},
            {"position", {{"x", m->work_area_position.x}, {"y", m->work_area_position.y}}}}}};
}

// Passes an error's text through unchanged; otherwise converts the value with f.
template <class T, class F>
Result<json> map_result(Result<T> r, F&& f) {
  if (!r) return fail(r.error());
  return f(*r);
}

// Commands that only act answer with null on success.
Result<json> null_on_success(Status s) {
  if (!s) return fail(s.error());
  return json(nullptr);
}

// Binds a Window member that acts and returns Status, and calls it on the resolved window.
Command window_action(Status (Window::*op)()) {
  return [op](const json& args, ShellCallContext& call) -> Result<json> {
    auto w = target_window(args, call);
    if (!w) return fail(w.error());
    return null_on_success(((*w)->*op)());
  };
}

Command window_flag(Result<bool> (Window::*query)()) {
  return [query](const json& args, ShellCallContext& call) -> Result<json> {
    auto w = target_window(args, call);
    if (!w) return fail(w.error());
    return map_result(((*w)->*query)(), [](bool v) { return json(v); });
  };
}

template <class F>
Command window_query(F f) {
  return [f](const json& args, ShellCallContext& call) -> Result<json> {
    auto w = target_window(args, call);
    if (!w) return fail(w.error());
    return f(**w, call);
  };
}

// Built once, on the first call. The transparent comparator lets find take a string_view without
// copying it into a string.
const std::map<std::string, Command, std::less<>>& commands() {
  static const std::map<std::string, Command, std::less<>> table = {
      {"shell|event|listen",
       [](const json& args, ShellCallContext& call) -> Result<json> {
         auto event = text_arg(args, "event");
         if (!event) return fail(event.error());
         if (!is_valid_event_name(*event)) return fail("invalid event name: " + *event);
         auto handler = integer_arg(args, "handler");
         if (!handler) return fail(handler.error());
         // The subscription is kept under the calling page, and the registry's listener id is the
         // answer.
         return json(call.events.listen(call.page, *event, *handler));
       }},
      {"shell|event|unlisten",
       [](const json& args, ShellCallContext& call) -> Result<json> {
         auto event = text_arg(args, "event");
         if (!event) return fail(event.error());
         auto listener = integer_arg(args, "listenerId");
         if (!listener) return fail(listener.error());
         // A negative id cannot name a listener; it is ignored, and the call still succeeds.
         if (*listener >= 0) call.events.unlisten(call.page, *event, static_cast<std::uint64_t>(*listener));
         return json(nullptr);
       }},
      {"shell|event|emit",
       [](const json& args, ShellCallContext& call) -> Result<json> {
         auto event = text_arg(args, "event");
         if (!event) return fail(event.error());
         if (!call.app) return fail("the application is not available");
         // An absent payload is sent as null.
         return null_on_success(call.app->emit_event(*event, args.value("payload", json(nullptr))));
       }},
      {"shell|window|close", window_action(&Window::close)},
      {"shell|window|start_dragging", window_action(&Window::start_drag)},
      {"shell|window|toggle_maximize", window_action(&Window::toggle_maximize)},
      {"shell|window|is_maximized", window_flag(&Window::is_maximized)},
      {"shell|window|is_minimized", window_flag(&Window::is_minimized)},
      {"shell|window|is_visible", window_flag(&Window::is_visible)},
      {"shell|window|is_decorated", window_flag(&Window::is_decorated)},
      {"shell|window|is_fullscreen", window_flag(&Window::is_fullscreen)},
      {"shell|window|inner_size", window_query([](Window& w, ShellCallContext&) {
         return map_result(w.inner_size(), [](PhysicalSize s) {
           return json{{"width", s.width}, {"height", s.height}};
         });
       })},
      {"shell|window|outer_position", window_query([](Window& w, ShellCallContext&) {
         return map_result(w.outer_position(), [](PhysicalPosition p) { return json{{"x", p.x}, {"y", p.y}}; });
       })},
      {"shell|window|current_monitor",
       window_query([](Window& w, ShellCallContext&) { return map_result(w.current_monitor(), monitor_json); })},
      {"shell|window|primary_monitor",
       window_query([](Window& w, ShellCallContext&) { return map_result(w.primary_monitor(), monitor_json); })},
      {"shell|window|available_monitors", window_query([](Window& w, ShellCallContext&) {
         return map_result(w.available_monitors(), [](const std::vector<MonitorInfo>& all) {
           json list = json::array();
           for (const auto& m : all) list.push_back(monitor_json(m));
           return list;
         });
       })},
      {"shell|window|scale_factor", window_query([](Window& w, ShellCallContext&) {
         // Without a current monitor the scale factor is 1.0.
         return map_result(w.current_monitor(),
                           [](const std::optional<MonitorInfo>& m) { return json(m ? m->scale_factor : 1.0); });
       })},
      {"shell|window|title", window_query([](Window& w, ShellCallContext& call) -> Result<json> {
         // The title comes from the configured window whose label matches, or is empty when none
         // matches.
         for (const auto& d : call.context.windows)
           if (d.label == w.label()) return json(d.title);
         return json("");
       })},
      {"shell|app|name",
       [](const json&, ShellCallContext& call) -> Result<json> { return json(call.context.product_name); }},
      {"shell|app|version",
       [](const json&, ShellCallContext& call) -> Result<json> { return json(call.context.version); }},
      {"shell|app|identifier",
       [](const json&, ShellCallContext& call) -> Result<json> { return json(call.context.identifier); }},
  };
  return table;
}

}  // namespace

// Only the prefix is checked; whether the command exists is decided by run_shell_command.
bool is_shell_command(std::string_view name) { return name.starts_with(SHELL_COMMAND_PREFIX); }

Result<nlohmann::json> run_shell_command(std::string_view name, const nlohmann::json& args, ShellCallContext& call) {
  auto it = commands().find(name);
  // The text matches the router's not-found text for program commands.
  if (it == commands().end()) return fail("command " + std::string(name) + " not found");
  return it->second(args, call);
}

}  // namespace lumivane::shell
