// One page call from the channel to its answer, against a window in memory.
#include "shell/router.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "testing/fake_window.h"

namespace lumivane::shell {
namespace {

using nlohmann::json;

// An AppHandle that keeps emitted events in a list rather than delivering them; config_folder
// fails every time.
class RecordingApp : public AppHandle {
 public:
  StateRegistry& state() override { return state_; }
  Status emit_event(std::string_view name, const json& payload) override {
    emitted.emplace_back(std::string(name), payload);
    return {};
  }
  Result<std::filesystem::path> config_folder() override { return fail("unknown path"); }
  std::vector<std::pair<std::string, json>> emitted;

 private:
  StateRegistry state_;
};

// The count lets a test check that the responder was called exactly once.
struct Answer {
  int count = 0;
  bool ok = false;
  json value;
};

// Each call builds its own Router over these fields, so the window log, the handled names and the
// event registry build up across calls within one test.
class RouterTest : public ::testing::Test {
 protected:
  AppContext context = lumivane::build_context(AssetProvider({}, {}));
  EventRegistry events;
  std::shared_ptr<RecordingApp> app = std::make_shared<RecordingApp>();
  testing::FakeWindow window;
  std::vector<std::string> handled;
  bool handler_takes = true;

  // The default origin is the main frame of the program's own page. The handler records every name
  // it is offered and, while handler_takes is set, resolves with the calling window's label.
  Answer call(std::string name, json args = json::object(), CallOrigin origin = {"main", true}) {
    Answer answer;
    Router router{context, events, app, [this](CommandCall& c) {
                    handled.push_back(c.name);
                    if (!handler_takes) return false;
                    c.responder.resolve(json{{"window", c.window ? c.window->label() : ""}});
                    return true;
                  }};
    // The responder writes into the local answer by reference, so these tests rely on the route
    // answering before call returns.
    router.route({std::move(name),
                  std::move(args),
                  std::move(origin),
                  1,
                  &window,
                  Responder([&](bool ok, const nlohmann::ordered_json& v) {
                    ++answer.count;
                    answer.ok = ok;
                    answer.value = v;
                  }),
                  {}});
    return answer;
  }
};

// dock_window lacks the shell prefix, so it reaches the handler together with the calling window.
TEST_F(RouterTest, ProgramCommandsGoToTheHandlerWithTheCallingWindow) {
  Answer a = call("dock_window", {{"edge", "top"}});
  EXPECT_EQ(a.count, 1);
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.value, (json{{"window", "main"}}));
  EXPECT_EQ(handled, std::vector<std::string>{"dock_window"});
}

// Names that differ only by case or by a trailing space still go to the handler; once it declines,
// the text names the command as given.
TEST_F(RouterTest, ANameTheHandlerDoesNotTakeIsNotFound) {
  handler_takes = false;
  for (auto name : {"Dock_window", "dock_window ", "nothing"}) {
    Answer a = call(name);
    EXPECT_EQ(a.count, 1);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, std::string("command ") + name + " not found");
  }
}

// These three pass the capability check for the main window, and each one leaves its operation in
// the window's log.
TEST_F(RouterTest, TheGrantedWindowCommandsActOnTheWindow) {
  for (auto name : {"shell|window|start_dragging", "shell|window|toggle_maximize", "shell|window|close"}) {
    Answer a = call(name, {{"label", "main"}});
    EXPECT_EQ(a.count, 1);
    EXPECT_TRUE(a.ok) << name << ": " << a.value;
    EXPECT_EQ(a.value, nullptr);
  }
  EXPECT_EQ(window.log, (std::vector<std::string>{"start_drag", "toggle_maximize", "close"}));
  EXPECT_TRUE(handled.empty());
}

// Whether refused by the capability check or unknown, each name shows up in the error text, and
// neither the window nor the handler is touched.
TEST_F(RouterTest, RefusedShellCommandsNameTheCommandAndTouchNothing) {
  for (auto name :
       {"shell|window|set_size", "shell|window|set_position", "shell|window|set_always_on_top", "shell|window|show",
        "shell|window|maximize", "shell|window_state|save_window_state", "shell|nothing|at_all"}) {
    Answer a = call(name, {{"label", "main"}, {"value", 1}});
    EXPECT_EQ(a.count, 1);
    EXPECT_FALSE(a.ok);
    EXPECT_NE(a.value.get<std::string>().find(name), std::string::npos) << a.value;
  }
  EXPECT_TRUE(window.log.empty());
  EXPECT_TRUE(handled.empty());
}

// The origin check comes before routing, so shell and program commands are both refused.
TEST_F(RouterTest, AForeignPageGetsNothingThrough) {
  for (auto name : {"shell|window|close", "dock_window"}) {
    Answer a = call(name, {{"label", "main"}}, {"main", false});
    EXPECT_FALSE(a.ok);
    EXPECT_NE(a.value.get<std::string>().find(name), std::string::npos);
  }
  EXPECT_TRUE(window.log.empty());
  EXPECT_TRUE(handled.empty());
}

// A label naming any window but the caller's is refused.
TEST_F(RouterTest, WindowCommandsActOnlyOnTheCallingWindow) {
  Answer a = call("shell|window|close", {{"label", "other"}});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "window not found: other");
  EXPECT_TRUE(window.log.empty());
  // Without a label the calling window is meant.
  EXPECT_TRUE(call("shell|window|toggle_maximize").ok);
}

// The fake window's failure text for close becomes the rejection text.
TEST_F(RouterTest, AFailingWindowOperationRejectsWithItsText) {
  window.failures["close"] = "the window is gone";
  Answer a = call("shell|window|close", {{"label", "main"}});
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "the window is gone");
}

// Sizes and positions come from the window, the scale factor from its monitor, and title, version
// and identifier from the context; queries add nothing to the action log.
TEST_F(RouterTest, QueriesAnswerFromTheWindow) {
  window.monitors = {testing::FakeWindow::monitor(1920, 1080, 0, 0, 1.5)};
  window.maximized = true;
  EXPECT_EQ(call("shell|window|inner_size").value, (json{{"width", 1180}, {"height", 300}}));
  EXPECT_EQ(call("shell|window|outer_position").value, (json{{"x", 0}, {"y", 0}}));
  EXPECT_EQ(call("shell|window|is_maximized").value, true);
  EXPECT_EQ(call("shell|window|scale_factor").value, 1.5);
  EXPECT_EQ(call("shell|window|title").value, "Lumivane");
  EXPECT_EQ(call("shell|window|current_monitor").value["size"], (json{{"width", 1920}, {"height", 1080}}));
  EXPECT_EQ(call("shell|app|version").value, lumivane::VERSION);
  EXPECT_EQ(call("shell|app|identifier").value, "app.lumivane.desktop");
  EXPECT_TRUE(window.log.empty());
}

// listen answers with a listener id, and unlisten takes that id back to remove the subscription.
TEST_F(RouterTest, EventSubscriptionsAreKeptPerPage) {
  Answer listened = call("shell|event|listen", {{"event", "custom-css-changed"}, {"handler", 4}});
  ASSERT_TRUE(listened.ok) << listened.value;
  ASSERT_EQ(events.targets("custom-css-changed").size(), 1u);
  EXPECT_EQ(events.targets("custom-css-changed")[0].handler, 4);

  Answer removed = call("shell|event|unlisten", {{"event", "custom-css-changed"}, {"listenerId", listened.value}});
  EXPECT_TRUE(removed.ok);
  EXPECT_TRUE(events.targets("custom-css-changed").empty());

  // The checks run in order: the event key, then its name, then handler, which must be an integer,
  // so both the string "1" and 1.5 are refused.
  struct Bad {
    json args;
    const char* error;
  } bad[] = {
      {{{"handler", 1}}, "missing required key event"},
      {{{"event", "has space"}, {"handler", 1}}, "invalid event name: has space"},
      {{{"event", "x"}}, "missing required key handler"},
      {{{"event", "x"}, {"handler", "1"}}, "invalid type for key handler: expected an integer"},
      {{{"event", "x"}, {"handler", 1.5}}, "invalid type for key handler: expected an integer"},
  };
  for (const auto& b : bad) {
    Answer a = call("shell|event|listen", b.args);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, b.error);
  }
  EXPECT_TRUE(events.targets("x").empty());
}

// The payload reaches the application unchanged, under the event's name.
TEST_F(RouterTest, EmitGoesToTheApplication) {
  EXPECT_TRUE(call("shell|event|emit", {{"event", "ping"}, {"payload", "text"}}).ok);
  ASSERT_EQ(app->emitted.size(), 1u);
  EXPECT_EQ(app->emitted[0], (std::pair<std::string, json>{"ping", "text"}));
}

}  // namespace
}  // namespace lumivane::shell
