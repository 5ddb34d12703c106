/*
 * Implements shell::Window with public fields that tests set and inspect directly. Queries return
 * a field unless failures names the operation. Setters go through act, which checks failures
 * first, then logs "op args" and applies the change, so a failing call neither logs nor changes
 * state. Monitor lookups derive from monitors and current_index.
 */
#pragma once
// A window and monitors in memory for unit tests: every operation is logged
// as text ("set_size 1920x240"), and any operation can be made to fail.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/window.h"

namespace lumivane::testing {

class FakeWindow : public shell::Window {
 public:
  std::string name = "main";
  std::vector<shell::MonitorInfo> monitors;      // [0] is the primary one
  std::optional<std::size_t> current_index = 0;  // none: no current monitor
  shell::PhysicalSize size{1180, 300};
  shell::PhysicalSize min_size{280, 180};
  shell::PhysicalPosition position{0, 0};
  // Only topmost starts true; every other flag starts false.
  bool topmost = true, maximized = false, minimized = false, visible = false, decorated = false, fullscreen = false,
       focused = false, closed = false;
  std::vector<std::string> log;
  std::map<std::string, std::string> failures;  // operation name -> error text

  // The second size and position repeat the first, so both pairs of the MonitorInfo are identical.
  static shell::MonitorInfo monitor(std::uint32_t w, std::uint32_t h, std::int32_t x = 0, std::int32_t y = 0,
                                    double scale = 1.0) {
    return shell::MonitorInfo{{w, h}, {x, y}, scale, {w, h}, {x, y}};
  }

  std::string label() const override { return name; }

  // The failure check comes first; an index of none or past the end, e.g. 2 with two monitors,
  // gives an empty optional rather than an error.
  shell::Result<std::optional<shell::MonitorInfo>> current_monitor() override {
    if (auto e = failure("current_monitor")) return shell::fail(*e);
    if (!current_index || *current_index >= monitors.size()) return std::optional<shell::MonitorInfo>{};
    return std::optional<shell::MonitorInfo>{monitors[*current_index]};
  }
  shell::Result<std::optional<shell::MonitorInfo>> primary_monitor() override {
    if (auto e = failure("primary_monitor")) return shell::fail(*e);
    // An empty list is not an error: it yields success with no monitor.
    if (monitors.empty()) return std::optional<shell::MonitorInfo>{};
    return std::optional<shell::MonitorInfo>{monitors.front()};
  }
  shell::Result<std::vector<shell::MonitorInfo>> available_monitors() override {
    if (auto e = failure("available_monitors")) return shell::fail(*e);
    return monitors;
  }
  shell::Result<shell::PhysicalSize> inner_size() override {
    if (auto e = failure("inner_size")) return shell::fail(*e);
    return size;
  }
  shell::Result<shell::PhysicalPosition> outer_position() override {
    if (auto e = failure("outer_position")) return shell::fail(*e);
    return position;
  }
  shell::Status set_min_size(shell::PhysicalSize s) override {
    // Logged as, for example, "set_min_size 280x180".
    return act("set_min_size", std::to_string(s.width) + "x" + std::to_string(s.height), [&] { min_size = s; });
  }
  shell::Status set_size(shell::PhysicalSize s) override {
    return act("set_size", std::to_string(s.width) + "x" + std::to_string(s.height), [&] { size = s; });
  }
  shell::Status set_position(shell::PhysicalPosition p) override {
    // to_string keeps the sign, so a move to (-10, 20) logs "set_position -10,20".
    return act("set_position", std::to_string(p.x) + "," + std::to_string(p.y), [&] { position = p; });
  }
  shell::Status set_topmost(bool on) override {
    return act("set_topmost", on ? "true" : "false", [&] { topmost = on; });
  }
  // Queries only read the flag and are never logged.
  shell::Result<bool> is_maximized() override { return query("is_maximized", maximized); }
  shell::Result<bool> is_minimized() override { return query("is_minimized", minimized); }
  shell::Result<bool> is_visible() override { return query("is_visible", visible); }
  shell::Result<bool> is_decorated() override { return query("is_decorated", decorated); }
  shell::Result<bool> is_fullscreen() override { return query("is_fullscreen", fullscreen); }
  shell::Status set_decorations(bool on) override {
    return act("set_decorations", on ? "true" : "false", [&] { decorated = on; });
  }
  shell::Status maximize() override {
    return act("maximize", "", [&] { maximized = true; });
  }
  // Flips the flag, so two calls leave it as it was.
  shell::Status toggle_maximize() override {
    return act("toggle_maximize", "", [&] { maximized = !maximized; });
  }
  shell::Status set_fullscreen(bool on) override {
    return act("set_fullscreen", on ? "true" : "false", [&] { fullscreen = on; });
  }
  shell::Status show() override {
    return act("show", "", [&] { visible = true; });
  }
  shell::Status set_focus() override {
    return act("set_focus", "", [&] { focused = true; });
  }
  // Logs the call but changes no state.
  shell::Status start_drag() override {
    return act("start_drag", "", [] {});
  }
  shell::Status close() override {
    return act("close", "", [&] { closed = true; });
  }

 private:
  // Keys must be the exact operation names that each method passes, such as "set_size".
  std::optional<std::string> failure(const std::string& op) const {
    auto it = failures.find(op);
    if (it == failures.end()) return std::nullopt;
    return it->second;
  }
  shell::Result<bool> query(const std::string& op, bool value) const {
    if (auto e = failure(op)) return shell::fail(*e);
    return value;
  }
  template <class F>
  shell::Status act(const std::string& op, const std::string& args, F&& apply) {
    if (auto e = failure(op)) return shell::fail(*e);
    log.push_back(args.empty() ? op : op + " " + args);
    apply();
    return {};
  }
};

}  // namespace lumivane::testing
