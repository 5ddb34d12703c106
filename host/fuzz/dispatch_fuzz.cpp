// Command calls of any shape into the dispatcher, against a fake window and
// application: no crash or undefined behaviour, a known command answered
// exactly once (with null, a text, or the stylesheet object), any other
// name left unanswered.
//
// Input: the first line sets up the window as JSON (see read_setup; any
// other text gives the defaults); every further line is one call,
// "name<TAB>arguments", the arguments as JSON text. Text that the page's
// channel would not take never reaches the dispatcher and is skipped.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dispatcher/dispatcher.h"
#include "placement/dock_state.h"
#include "shell/page_message.h"
#include "testing/fake_app.h"
#include "testing/fake_window.h"
#include "testing/temp_folder.h"

namespace {

using lumivane::testing::FakeWindow;
using nlohmann::json;

// A fake window whose chosen operation throws.
struct FuzzWindow : FakeWindow {
  // The name of the one operation that should throw. It is empty unless the set-up line names one,
  // and only the four overrides below check it before passing the call on to FakeWindow.
  std::string throwing;
  void maybe_throw(const char* op) {
    if (throwing == op) throw std::runtime_error(op);
  }
  lumivane::shell::Result<lumivane::shell::PhysicalSize> inner_size() override {
    maybe_throw("inner_size");
    return FakeWindow::inner_size();
  }
  lumivane::shell::Status set_size(lumivane::shell::PhysicalSize s) override {
    maybe_throw("set_size");
    return FakeWindow::set_size(s);
  }
  lumivane::shell::Status set_position(lumivane::shell::PhysicalPosition p) override {
    maybe_throw("set_position");
    return FakeWindow::set_position(p);
  }
  lumivane::shell::Status set_topmost(bool on) override {
    maybe_throw("set_topmost");
    return FakeWindow::set_topmost(on);
  }
};

// Reads `key` from a set-up object as a number. JSON has no literal for NaN or infinity, so the
// strings "nan" and "inf" stand for them. A missing key, a non-object or any other value gives
// `fallback`.
double number(const json& j, const char* key, double fallback) {
  if (!j.is_object() || !j.contains(key)) return fallback;
  const json& v = j[key];
  if (v.is_number()) return v.get<double>();
  if (v == "nan") return std::nan("");
  if (v == "inf") return std::numeric_limits<double>::infinity();
  return fallback;
}

// Converts a set-up number to T without undefined behaviour. NaN gives 0, a value at or beyond a
// limit gives that limit, and the rest is truncated toward zero: e.g. -5 as std::uint32_t gives 0
// and 3.9 gives 3.
template <class T>
T clamped(double value) {
  if (std::isnan(value)) return 0;
  double low = static_cast<double>(std::numeric_limits<T>::min());
  double high = static_cast<double>(std::numeric_limits<T>::max());
  if (value <= low) return std::numeric_limits<T>::min();
  if (value >= high) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

// {"monitors":[{"w":1920,"h":1080,"x":0,"y":0,"s":1}],"current":0,
//  "size":{"w":1180,"h":300},"fail":["set_size"],"throw":"set_position",
//  "window":true,"dockState":true}
struct Setup {
  // Each flag is turned off only when the set-up line gives it as false. A missing window or app
  // is then passed to the dispatcher as null, and a missing dockState means no DockState is
  // registered.
  bool with_window = true, with_dock_state = true, with_app = true;
};

Setup read_setup(std::string_view line, FuzzWindow& window) {
  json j = json::parse(line, nullptr, false);
  Setup setup;
  window.monitors = {FakeWindow::monitor(1920, 1080)};
  // The default monitor is set before this test, so text that is not a JSON object still gets one
  // 1920 x 1080 monitor. Parsing with exceptions off turns bad text into a discarded value, which
  // is not an object.
  if (!j.is_object()) return setup;
  if (j.contains("monitors") && j["monitors"].is_array()) {
    // An array replaces the default outright, so an empty array leaves the fake with no monitor at
    // all.
    window.monitors.clear();
    for (const json& m : j["monitors"])
      window.monitors.push_back(FakeWindow::monitor(
          clamped<std::uint32_t>(number(m, "w", 1920)), clamped<std::uint32_t>(number(m, "h", 1080)),
          clamped<std::int32_t>(number(m, "x", 0)), clamped<std::int32_t>(number(m, "y", 0)), number(m, "s", 1)));
  }
  if (j.contains("current")) {
    // Only a non-negative integer picks a current monitor; any other value makes it unknown.
    if (j["current"].is_number_unsigned())
      window.current_index = j["current"].get<std::size_t>();
    else
      window.current_index.reset();
  }
  if (j.contains("size") && j["size"].is_object())
    window.size = {clamped<std::uint32_t>(number(j["size"], "w", 1180)),
                   clamped<std::uint32_t>(number(j["size"], "h", 300))};
  if (j.contains("fail") && j["fail"].is_array())
    for (const json& op : j["fail"])
      if (op.is_string()) window.failures[op.get<std::string>()] = "fuzzed failure";
  // Only one operation can throw, and a name other than the four overridden ones never matches.
  if (j.contains("throw") && j["throw"].is_string()) window.throwing = j["throw"].get<std::string>();
  if (j.contains("window") && j["window"] == false) setup.with_window = false;
  if (j.contains("dockState") && j["dockState"] == false) setup.with_dock_state = false;
  if (j.contains("app") && j["app"] == false) setup.with_app = false;
  return setup;
}

// One call of the responder's callback: whether it succeeded and the value it carried.
struct Answer {
  bool ok;
  nlohmann::ordered_json value;
};

// Traps instead of returning, so the fuzzer records any broken expectation as a crash.
void check(bool condition) {
  if (!condition) __builtin_trap();
}

// Built on the first call and kept for the process. It is a temporary folder holding custom.css,
// whose content ends with a quote, a backslash and a tab, characters that a JSON answer must
// escape. The lambda runs only once because it initialises a function-local static.
const std::filesystem::path& config_folder() {
  static lumivane::testing::TempFolder folder;
  static bool written = [] {
    std::ofstream(folder.path() / "custom.css") << ":root { --accent-rgb: 1 2 3; }\n\"\\\t";
    return true;
  }();
  (void)written;
  return folder.path();
}

void one_call(std::string_view line, FuzzWindow& window, const Setup& setup,
              const std::shared_ptr<lumivane::testing::FakeApp>& app) {
  // The name runs up to the first tab. Without a tab, the whole line is the name and the arguments
  // are empty.
  auto tab = line.find('\t');
  std::string name(line.substr(0, tab));
  std::string_view rest = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);

  // The arguments are read as the page's channel reads them.
  auto message = lumivane::shell::parse_page_message("{\"cmd\":\"\",\"args\":" + std::string(rest) + "}");
  if (!message) return;

  // Every answer is collected, so a second answer to one call shows up as a size above one.
  std::vector<Answer> answers;
  lumivane::shell::Responder responder([&](bool ok, nlohmann::ordered_json value) {
    answers.push_back({ok, std::move(value)});
  });
  // The window and the app are passed as null when the set-up turned them off, so known commands
  // also meet a missing window or application.
  lumivane::shell::CommandCall call{name,
                                    std::move(message->arguments),
                                    setup.with_window ? &window : nullptr,
                                    setup.with_app ? app : nullptr,
                                    std::move(responder),
                                    std::move(message->wide_integers)};
  bool taken = lumivane::dispatch_command(call);

  // These three names must be taken and answered exactly once; any other name must be refused
  // without an answer.
  bool known = name == "dock_window" || name == "set_always_on_top" || name == "load_custom_css";
  if (!known) {
    check(!taken && answers.empty() && !call.responder.answered());
    return;
  }
  check(taken && answers.size() == 1 && call.responder.answered());
  const Answer& a = answers[0];
  // A failure must carry its message as a string; nothing more is checked for it.
  if (!a.ok) {
    check(a.value.is_string());
    return;
  }
  // ordered_json keeps keys in insertion order, so begin() is the first key the handler added.
  if (name == "load_custom_css") {
    // path first, content second
    const auto& object = a.value;
    check(object.is_object() && object.size() == 2);
    check(object.begin().key() == "path" && object.begin().value().is_string());
    check(std::next(object.begin()).key() == "content" && std::next(object.begin()).value().is_string());
  } else {
    check(a.value.is_null());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line is the set-up; with no newline there are no calls.
  auto newline = input.find('\n');
  FuzzWindow window;
  Setup setup = read_setup(input.substr(0, newline), window);

  // One app and one window serve every call of this input, so docking memory left by one call is
  // seen by the next.
  auto app = std::make_shared<lumivane::testing::FakeApp>(config_folder());
  if (setup.with_dock_state) app->state().manage(std::make_shared<lumivane::placement::DockState>());

  int calls = 0;
  // At most 16 calls are made per input, because calls++ is compared before the increment. Lines
  // after the sixteenth call line are ignored.
  while (newline != std::string_view::npos && calls++ < 16) {
    input.remove_prefix(newline + 1);
    newline = input.find('\n');
    one_call(input.substr(0, newline), window, setup, app);
  }
  return 0;
}
