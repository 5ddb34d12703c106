/*
 * FakeWindow keeps all window state in public fields, which tests set up and read back directly.
 * Each setter goes through act. act first looks up the operation's name in failures and returns
 * that error, leaving state and log unchanged. Otherwise it appends the log line and applies the
 * change. Queries check failures only and are never logged.
 */
#pragma once
// A window and monitors in memory for unit tests: every operation is logged
// as text ("set_size 1920x240"), and any operation can be made to fail.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/window.h"

namespace lumivane::shell::testing {

class FakeWindow : public Window {
 public:
  std::string name = "main";
  std::vector<MonitorInfo> monitors;             // [0] is the primary one
  // Defaults to 0, but while monitors is empty current_monitor still reports no monitor. An index
  // past the end does the same rather than failing.
  std::optional<std::size_t> current_index = 0;  // none: no current monitor
  PhysicalSize size{1180, 300};
  PhysicalSize min_size{280, 180};
  PhysicalPosition position{0, 0};
  bool topmost = true, maximized = false, minimized = false, visible = false, decorated = false, fullscreen = false,
       focused = false, closed = false;
  std::vector<std::string> log;
  // An entry stays until a test erases it, so every later call of that operation fails too.
  std::map<std::string, std::string> failures;  // operation name -> error text

  // Repeats the size and position in the last two fields: monitor(1920, 1080, 1920) is a 1920x1080
  // monitor at 1920,0 with scale 1.
  static MonitorInfo monitor(std::uint32_t w, std::uint32_t h, std::int32_t x = 0, std::int32_t y = 0,
                             double scale = 1.0) {
    return MonitorInfo{{w, h}, {x, y}, scale, {w, h}, {x, y}};
  }

  std::string label() const override { return name; }

  Result<std::optional<MonitorInfo>> current_monitor() override {
    if (auto e = failure("current_monitor")) return fail(*e);
    if (!current_index || *current_index >= monitors.size()) return std::optional<MonitorInfo>{};
    return std::optional<MonitorInfo>{monitors[*current_index]};
  }
  Result<std::optional<MonitorInfo>> primary_monitor() override {
    if (auto e = failure("primary_monitor")) return fail(*e);
    if (monitors.empty()) return std::optional<MonitorInfo>{};
    return std::optional<MonitorInfo>{monitors.front()};
  }
  Result<std::vector<MonitorInfo>> available_monitors() override {
    if (auto e = failure("available_monitors")) return fail(*e);
    return monitors;
  }
  Result<PhysicalSize> inner_size() override {
    if (auto e = failure("inner_size")) return fail(*e);
    return size;
  }
  Result<PhysicalPosition> outer_position() override {
    if (auto e = failure("outer_position")) return fail(*e);
    return position;
  }
  Status set_min_size(PhysicalSize s) override {
    // Logs, for example, set_min_size 280x180.
    return act("set_min_size", std::to_string(s.width) + "x" + std::to_string(s.height), [&] { min_size = s; });
  }
  Status set_size(PhysicalSize s) override {
    return act("set_size", std::to_string(s.width) + "x" + std::to_string(s.height), [&] { size = s; });
  }
  Status set_position(PhysicalPosition p) override {
    // Negative coordinates are logged as they are: -5 and 10 log set_position -5,10.
    return act("set_position", std::to_string(p.x) + "," + std::to_string(p.y), [&] { position = p; });
  }
  Status set_topmost(bool on) override {
    // Logs set_topmost true or set_topmost false.
    return act("set_topmost", on ? "true" : "false", [&] { topmost = on; });
  }
  Result<bool> is_maximized() override { return query("is_maximized", maximized); }
  Result<bool> is_minimized() override { return query("is_minimized", minimized); }
  Result<bool> is_visible() override { return query("is_visible", visible); }
  Result<bool> is_decorated() override { return query("is_decorated", decorated); }
  Result<bool> is_fullscreen() override { return query("is_fullscreen", fullscreen); }
  Status set_decorations(bool on) override {
    return act("set_decorations", on ? "true" : "false", [&] { decorated = on; });
  }
  Status maximize() override {
    return act("maximize", "", [&] { maximized = true; });
  }
  Status toggle_maximize() override {
    return act("toggle_maximize", "", [&] { maximized = !maximized; });
  }
  Status set_fullscreen(bool on) override {
    return act("set_fullscreen", on ? "true" : "false", [&] { fullscreen = on; });
  }
  Status show() override {
    return act("show", "", [&] { visible = true; });
  }
  Status set_focus() override {
    return act("set_focus", "", [&] { focused = true; });
  }
  Status start_drag() override {
    // Logged like any action, but leaves every field unchanged.
    return act("start_drag", "", [] {});
  }
  Status close() override {
    return act("close", "", [&] { closed = true; });
  }

 private:
  // Matches the exact operation name used by the caller, such as set_size or is_visible.
  std::optional<std::string> failure(const std::string& op) const {
    auto it = failures.find(op);
    if (it == failures.end()) return std::nullopt;
    return it->second;
  }
  Result<bool> query(const std::string& op, bool value) const {
    if (auto e = failure(op)) return fail(*e);
    return value;
  }
  template <class F>
  Status act(const std::string& op, const std::string& args, F&& apply) {
    if (auto e = failure(op)) return fail(*e);
    // An action without arguments logs its bare name, such as maximize, with no trailing space.
    log.push_back(args.empty() ? op : op + " " + args);
    apply();
    return {};
  }
};

}  // namespace lumivane::shell::testing
