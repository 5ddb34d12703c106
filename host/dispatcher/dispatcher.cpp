// Each call is matched by name, its arguments are built in a fixed order
// (the first that cannot be built answers the call), the body runs, and the
// page is answered exactly once before the handler returns.
#include "dispatcher/dispatcher.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "command_arguments.h"
#include "custom_css/custom_css.h"
#include "placement/placement.h"

namespace lumivane {
namespace {

using shell::CommandCall;
using shell::fail;

// These are the command names as the page sends them; dispatch compares them exactly.
constexpr std::string_view DOCK_WINDOW = "dock_window";
constexpr std::string_view SET_ALWAYS_ON_TOP = "set_always_on_top";
constexpr std::string_view LOAD_CUSTOM_CSS = "load_custom_css";

// The window is refused under the pseudo-key `window`, before any named argument is read. A
// windowless call is refused for this even when members are missing too.
shell::Result<shell::Window*> calling_window(const CommandCall& call, std::string_view command) {
  if (!call.window)
    return fail(argument_error("window", command, "the calling web view is not the single web view of a window"));
  return call.window;
}

shell::Result<std::shared_ptr<placement::DockState>> registered_dock_state(const CommandCall& call) {
  // A missing app handle and an unregistered DockState get the same refusal.
  auto state = call.app ? call.app->state().get<placement::DockState>() : nullptr;
  if (!state) return fail(argument_error("dockState", DOCK_WINDOW, "no DockState is registered as application state"));
  return state;
}

shell::Result<shell::AppHandle*> app_handle(const CommandCall& call, std::string_view command) {
  if (!call.app) return fail(argument_error("app", command, "the call carries no application handle"));
  return call.app.get();
}

// The order of checks decides which error the page sees: window, dock state, then edge,
// compactMode, compactLabelChars, edgeMargin and resetDimensions. The first failure returns, and
// placement::dock_window never runs.
shell::Status dock_window(const CommandCall& call) {
  auto window = calling_window(call, DOCK_WINDOW);
  if (!window) return fail(window.error());
  auto dock_state = registered_dock_state(call);
  if (!dock_state) return fail(dock_state.error());
  CommandArguments args(call, DOCK_WINDOW);
  auto edge = args.text("edge");
  if (!edge) return fail(edge.error());
  auto compact_mode = args.boolean("compactMode");
  if (!compact_mode) return fail(compact_mode.error());
  auto compact_label_chars = args.u32("compactLabelChars");
  if (!compact_label_chars) return fail(compact_label_chars.error());
  auto edge_margin = args.i32("edgeMargin");
  if (!edge_margin) return fail(edge_margin.error());
  auto reset_dimensions = args.boolean("resetDimensions");
  if (!reset_dimensions) return fail(reset_dimensions.error());
  return placement::dock_window(**window, **dock_state, *edge, *compact_mode, *compact_label_chars, *edge_margin,
                                *reset_dimensions);
}

shell::Status set_always_on_top(const CommandCall& call) {
  auto window = calling_window(call, SET_ALWAYS_ON_TOP);
  if (!window) return fail(window.error());
  // A temporary CommandArguments is enough here: it only refers into call, and the Result it
  // returns holds the value itself.
  auto always_on_top = CommandArguments(call, SET_ALWAYS_ON_TOP).boolean("alwaysOnTop");
  if (!always_on_top) return fail(always_on_top.error());
  return placement::set_always_on_top(**window, *always_on_top);
}

// Commands without a value resolve with null; a failure rejects with its text unchanged.
void answer(CommandCall& call, const shell::Status& status) {
  if (status)
    call.responder.resolve(nullptr);
  else
    call.responder.reject(status.error());
}

// This answers directly instead of through answer, because success carries the path-and-content
// object rather than null.
void load_custom_css(CommandCall& call) {
  auto app = app_handle(call, LOAD_CUSTOM_CSS);
  if (!app) return call.responder.reject(app.error());
  auto result = custom_css::load_custom_css(**app);
  if (!result) return call.responder.reject(result.error());
  call.responder.resolve(custom_css::serialize_custom_css_result(std::move(*result)));
}

// A body that throws still answers the page (bodies report errors as
// texts; an exception here means something like memory ran out).
template <class Body>
void answer_guarded(CommandCall& call, std::string_view command, Body&& body) {
  // An exception turns into a rejection naming the command. If the body already answered, the
  // responder keeps that first answer, so the page still gets exactly one.
  try {
    body();
  } catch (const std::exception& e) {
    call.responder.reject("command `" + std::string(command) + "` failed: " + e.what());
  } catch (...) {
    call.responder.reject("command `" + std::string(command) + "` failed");
  }
}

}  // namespace

bool dispatch_command(CommandCall& call) {
  // Names match byte for byte. An unknown name returns false without answering, which leaves the
  // responder to the caller.
  if (call.name == DOCK_WINDOW)
    answer_guarded(call, DOCK_WINDOW, [&] { answer(call, dock_window(call)); });
  else if (call.name == SET_ALWAYS_ON_TOP)
    answer_guarded(call, SET_ALWAYS_ON_TOP, [&] { answer(call, set_always_on_top(call)); });
  else if (call.name == LOAD_CUSTOM_CSS)
    answer_guarded(call, LOAD_CUSTOM_CSS, [&] { load_custom_css(call); });
  else
    return false;
  // True means the call was taken and has been answered.
  return true;
}

}  // namespace lumivane
