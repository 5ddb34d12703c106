/*
 * Drives dispatch_command through a fake application and a fake window, and checks every answer
 * the page would receive. The fixture registers a DockState, gives the window one 1920x1080
 * monitor, and records each responder callback with its wire text from shell::reply_text. Calls
 * built from a JSON text go through shell::parse_page_message, so floats and oversized whole
 * numbers reach the dispatcher as the page's channel leaves them. The tests cover name matching,
 * the order in which arguments are refused, exact error texts, the integer limits, body failures,
 * a throwing body and the stylesheet loader.
 */
#include "dispatcher/dispatcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "placement/dock_state.h"
#include "shell/ipc_script.h"
#include "shell/page_message.h"
#include "testing/fake_app.h"
#include "testing/fake_window.h"
#include "testing/temp_folder.h"

namespace lumivane {
namespace {

using nlohmann::json;
using testing::FakeWindow;

// This is one callback from the responder; when ok is false, value is the error text.
struct Answer {
  bool ok;
  nlohmann::ordered_json value;
  std::string wire;  // as the page's interface script receives it
};

class DispatchTest : public ::testing::Test {
 protected:
  // Every test starts with one monitor and a DockState registered as application state, which
  // dock_window requires before it reads arguments.
  DispatchTest() {
    window.monitors = {FakeWindow::monitor(1920, 1080)};
    app->state().manage(dock_state);
  }

  // Dispatches one call; every answer it gets is recorded.
  bool call(std::string name, json arguments, shell::Window* target, shell::WideIntegers wide_integers = {}) {
    answers.clear();
    window.log.clear();
    // Each callback is stored together with the text the page's interface script would receive for
    // it, so tests can check both the value and the bytes.
    shell::Responder responder([this](bool ok, nlohmann::ordered_json value) {
      std::string wire = shell::reply_text(ok, value);
      answers.push_back({ok, std::move(value), std::move(wire)});
    });
    shell::CommandCall command{std::move(name),      std::move(arguments),    target, app,
                               std::move(responder), std::move(wide_integers)};
    // answered() is read after dispatch returns: for an untaken name it must stay false, so the
    // shell can still answer the call itself.
    bool taken = dispatch_command(command);
    responder_answered = command.responder.answered();
    return taken;
  }
  // Arguments read as the page's channel reads them.
  bool call(std::string name, std::string_view arguments_json) {
    // The arguments are wrapped in a page message with an empty cmd, so the parser treats them as
    // it would from the page, including the wide_integers record for huge whole numbers.
    auto message = shell::parse_page_message(R"({"cmd":"","args":)" + std::string(arguments_json) + "}");
    EXPECT_TRUE(message) << arguments_json;
    if (!message) return false;
    return call(std::move(name), std::move(message->arguments), &window, std::move(message->wide_integers));
  }

  // The one rejection text of the last call.
  std::string rejection() {
    // Exactly one answer is expected; anything else gives a marker text that equals no expected
    // error, so the comparison fails visibly.
    EXPECT_EQ(answers.size(), 1u);
    if (answers.size() != 1 || answers[0].ok || !answers[0].value.is_string()) return "<not one rejection>";
    return answers[0].value.get<std::string>();
  }
  void expect_resolved_null() {
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok);
    EXPECT_TRUE(answers[0].value.is_null());
    // The serialized form is checked too, not only the value.
    EXPECT_EQ(answers[0].wire, R"({"ok":true,"value":null})");
  }

  testing::TempFolder folder;
  // The fake app is rooted in the temporary folder; the load test expects custom.css directly
  // inside it.
  std::shared_ptr<testing::FakeApp> app = std::make_shared<testing::FakeApp>(folder.path());
  // The fixture keeps its own pointer to the registered state, so tests can inspect its memory
  // after a call.
  std::shared_ptr<placement::DockState> dock_state = std::make_shared<placement::DockState>();
  FakeWindow window;
  std::vector<Answer> answers;
  bool responder_answered = false;
};

// This is a complete, valid dock_window argument set; with the single 1920x1080 monitor it docks
// to the top.
constexpr std::string_view VALID_DOCK =
    R"({"edge":"top","compactMode":false,"compactLabelChars":14,"edgeMargin":0,"resetDimensions":false})";

TEST_F(DispatchTest, OnlyTheExactNamesAreTaken) {
  // The near misses are: a case change, a leading or trailing space, a hyphen, an extra or missing
  // letter, a trailing newline, other names, and dock_window followed by a NUL byte, which the
  // 12-character length keeps.
  const std::string names[] = {"Dock_window",
                               "dock_window ",
                               " dock_window",
                               "DOCK_WINDOW",
                               "dock-window",
                               "dock_windows",
                               "",
                               "set_always_on_to",
                               "Set_always_on_top",
                               "load_custom_css\n",
                               "load_css",
                               std::string("dock_window\0", 12)};
  for (const std::string& name : names) {
    SCOPED_TRACE(json(name).dump());
    // Each name gets valid dock arguments, so only the name can cause the refusal.
    EXPECT_FALSE(call(name, VALID_DOCK));
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(responder_answered);  // left for the shell to reject as not found
    EXPECT_TRUE(window.log.empty());
  }
  // last_edge is still unset, so no name ran the dock body.
  EXPECT_FALSE(dock_state->memory.last_edge);
}

TEST_F(DispatchTest, AnswersReachThePageAsTheseBytes) {
  // A success carries null as its value.
  EXPECT_TRUE(call("dock_window", VALID_DOCK));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].wire, R"({"ok":true,"value":null})");
  EXPECT_TRUE(call("set_always_on_top", R"({"alwaysOnTop":"yes"})"));
  ASSERT_EQ(answers.size(), 1u);
  // In a rejection's wire form, the whole error text is the value string.
  EXPECT_EQ(answers[0].wire,
            R"({"ok":false,"value":"invalid args `alwaysOnTop` for command `set_always_on_top`: invalid type: a )"
            R"(string, expected a boolean"})");
}

TEST_F(DispatchTest, DockWindowArgumentsAreRefusedInTableOrder) {
  struct Case {
    std::string_view arguments;
    std::string error;
  };
  // Each case breaks the first member read, and members after it may be absent, because reading
  // stops at the first failure. 14.0 and 1e3 stay floating point, and 1e3 is shown as 1000.0. 1e20
  // is a wrong type, while 100000000000000000000 written out is out of range. 18446744073709551616
  // is 2^64, just past the unsigned 64-bit range, and -9223372036854775809 is just below the
  // signed one. An array or null as the arguments is blamed on edge, the first key read.
  const Case cases[] = {
      {R"({"compactMode":false,"compactLabelChars":14,"edgeMargin":0,"resetDimensions":false})",
       "invalid args `edge` for command `dock_window`: missing field `edge`"},
      {R"({"edge":null,"compactLabelChars":14,"edgeMargin":0,"resetDimensions":false})",
       "invalid args `edge` for command `dock_window`: invalid type: null, expected a string"},
      {R"({"edge":7,"compactMode":false})",
       "invalid args `edge` for command `dock_window`: invalid type: an integer `7`, expected a string"},
      {R"({"edge":"top","compactLabelChars":14,"edgeMargin":0,"resetDimensions":false})",
       "invalid args `compactMode` for command `dock_window`: missing field `compactMode`"},
      {R"({"edge":"top","compactMode":"true","compactLabelChars":14,"edgeMargin":0,"resetDimensions":false})",
       "invalid args `compactMode` for command `dock_window`: invalid type: a string, expected a boolean"},
      {R"({"edge":"top","compactMode":false,"compactLabelChars":5.5,"edgeMargin":0,"resetDimensions":false})",
       "invalid args `compactLabelChars` for command `dock_window`: invalid type: a floating-point number `5.5`, "
       "expected an unsigned 32-bit integer (0 to 4294967295)"},
      {R"({"edge":"top","compactMode":false,"compactLabelChars":14.0,"edgeMargin":0,"resetDimensions":false})",
       "invalid args `compactLabelChars` for command `dock_window`: invalid type: a floating-point number `14.0`, "
       "expected an unsigned 32-bit integer (0 to 4294967295)"},
      {R"({"edge":"top","compactMode":false,"compactLabelChars":1e3,"edgeMargin":0,"resetDimensions":false})",
       "invalid args `compactLabelChars` for command `dock_window`: invalid type: a floating-point number "
       "`1000.0`, expected an unsigned 32-bit integer (0 to 4294967295)"},
      {R"({"edge":"top","compactMode":false,"compactLabelChars":-1,"edgeMargin":0,"resetDimensions":false})",
       "invalid args `compactLabelChars` for command `dock_window`: invalid value: integer `-1`, expected an "
       "unsigned 32-bit integer (0 to 4294967295)"},
      {R"({"edge":"top","compactMode":false,"compactLabelChars":4294967296,"edgeMargin":0,"resetDimensions":false})",
       "invalid args `compactLabelChars` for command `dock_window`: invalid value: integer `4294967296`, expected "
       "an unsigned 32-bit integer (0 to 4294967295)"},
      // Whole numbers beyond 64 bits are out of range too, written as the page wrote them.
      {R"({"edge":"top","compactMode":false,"compactLabelChars":100000000000000000000,"edgeMargin":0,"resetDimensions":false})",
       "invalid args `compactLabelChars` for command `dock_window`: invalid value: integer `100000000000000000000`, "
       "expected an unsigned 32-bit integer (0 to 4294967295)"},
      {R"({"edge":"top","compactMode":false,"compactLabelChars":18446744073709551616,"edgeMargin":0,"resetDimensions":false})",
       "invalid args `compactLabelChars` for command `dock_window`: invalid value: integer `18446744073709551616`, "
       "expected an unsigned 32-bit integer (0 to 4294967295)"},
      {R"({"edge":"top","compactMode":false,"compactLabelChars":14,"edgeMargin":-9223372036854775809,"resetDimensions":false})",
       "invalid args `edgeMargin` for command `dock_window`: invalid value: integer `-9223372036854775809`, "
       "expected a signed 32-bit integer (-2147483648 to 2147483647)"},
      {R"({"edge":"top","compactMode":false,"compactLabelChars":1e20,"edgeMargin":0,"resetDimensions":false})",
       "invalid args `compactLabelChars` for command `dock_window`: invalid type: a floating-point number "
       "`1e+20`, expected an unsigned 32-bit integer (0 to 4294967295)"},
      {R"({"edge":"top","compactMode":false,"compactLabelChars":"14","edgeMargin":0,"resetDimensions":false})",
       "invalid args `compactLabelChars` for command `dock_window`: invalid type: a string, expected an unsigned "
       "32-bit integer (0 to 4294967295)"},
      {R"({"edge":"top","compactMode":false,"compactLabelChars":14,"edgeMargin":3000000000,"resetDimensions":false})",
       "invalid args `edgeMargin` for command `dock_window`: invalid value: integer `3000000000`, expected a "
       "signed 32-bit integer (-2147483648 to 2147483647)"},
      {R"({"edge":"top","compactMode":false,"compactLabelChars":14,"edgeMargin":-2147483649,"resetDimensions":false})",
       "invalid args `edgeMargin` for command `dock_window`: invalid value: integer `-2147483649`, expected a "
       "signed 32-bit integer (-2147483648 to 2147483647)"},
      {R"({"edge":"top","compactMode":false,"compactLabelChars":14,"edgeMargin":2.5,"resetDimensions":false})",
       "invalid args `edgeMargin` for command `dock_window`: invalid type: a floating-point number `2.5`, "
       "expected a signed 32-bit integer (-2147483648 to 2147483647)"},
      {R"({"edge":"top","compactMode":false,"compactLabelChars":14,"edgeMargin":0})",
       "invalid args `resetDimensions` for command `dock_window`: missing field `resetDimensions`"},
      {R"({"edge":"top","compactMode":false,"compactLabelChars":14,"edgeMargin":0,"resetDimensions":1})",
       "invalid args `resetDimensions` for command `dock_window`: invalid type: an integer `1`, expected a boolean"},
      {R"(["top",false,14,0,false])",
       "invalid args `edge` for command `dock_window`: invalid type: an array, expected a JSON object of named "
       "arguments"},
      {R"(null)",
       "invalid args `edge` for command `dock_window`: invalid type: null, expected a JSON object of named "
       "arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_TRUE(call("dock_window", c.arguments));
    EXPECT_EQ(rejection(), c.error);
    // Nothing reached the window either.
    EXPECT_TRUE(window.log.empty());
    EXPECT_FALSE(dock_state->memory.last_edge);  // the body did not run
  }
}

TEST_F(DispatchTest, DockWindowAcceptsWholeNumbersAtTheLimitsAndIgnoresUnknownMembers) {
  struct Case {
    std::string_view arguments;
    std::string size, position;
  };
  // The three cases are: the valid set; every integer at its opposite limit with keys in reverse
  // order; and unknown members. The unknown members include `window` and `dockState`, which are
  // ignored, because those come from the shell, not from the arguments.
  const Case cases[] = {
      {VALID_DOCK, "set_size 1920x240", "set_position 0,0"},
      {R"({"resetDimensions":false,"edgeMargin":-2147483648,"compactLabelChars":4294967295,"compactMode":true,)"
       R"("edge":"left"})",
       "set_size 352x1080", "set_position -100,0"},
      {R"({"edge":"bottom","compactMode":false,"compactLabelChars":0,"edgeMargin":2147483647,)"
       R"("resetDimensions":true,"extra":[1,2],"edges":"left","window":null,"dockState":{}})",
       "set_size 1920x240", "set_position 0,440"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // Memory is reset so that each case docks from a fresh state, unaffected by the previous one.
    dock_state->memory = {};
    EXPECT_TRUE(call("dock_window", c.arguments));
    expect_resolved_null();
    // Only the second and third window operations, size then position, are compared.
    ASSERT_GE(window.log.size(), 3u);
    EXPECT_EQ(window.log[1], c.size);
    EXPECT_EQ(window.log[2], c.position);
  }
}

TEST_F(DispatchTest, ShellSuppliedArgumentsComeFirst) {
  // No window: refused for the window although edge is missing too.
  EXPECT_TRUE(call("dock_window", json::parse(R"({"compactMode":false})"), nullptr));
  EXPECT_EQ(rejection(),
            "invalid args `window` for command `dock_window`: the calling web view is not the single web view of "
            "a window");
  EXPECT_TRUE(call("set_always_on_top", json::parse(R"({"alwaysOnTop":true})"), nullptr));
  EXPECT_EQ(rejection(),
            "invalid args `window` for command `set_always_on_top`: the calling web view is not the single web "
            "view of a window");
  EXPECT_TRUE(window.log.empty());
}

TEST_F(DispatchTest, DockWindowWithoutARegisteredDockStateIsRefused) {
  // A fresh app has nothing registered. The bare object call shows that the dock-state check comes
  // before any argument member.
  app = std::make_shared<testing::FakeApp>(folder.path());  // nothing registered
  EXPECT_TRUE(call("dock_window", json::object(), &window));
  EXPECT_EQ(rejection(),
            "invalid args `dockState` for command `dock_window`: no DockState is registered as application state");
  // Here the arguments are valid and the window is present, so the refusal comes only from the
  // missing state.
  EXPECT_TRUE(call("dock_window", VALID_DOCK));
  EXPECT_EQ(rejection(),
            "invalid args `dockState` for command `dock_window`: no DockState is registered as application state");
  EXPECT_TRUE(window.log.empty());
}

TEST_F(DispatchTest, SetAlwaysOnTop) {
  struct Case {
    std::string_view arguments;
    std::optional<std::string> error;
    std::vector<std::string> log;
  };
  // Extra members are ignored, a key that differs only in case counts as missing, and any
  // non-boolean is refused without touching the window.
  const Case cases[] = {
      {R"({"alwaysOnTop":false})", std::nullopt, {"set_topmost false"}},
      {R"({"alwaysOnTop":true,"edge":"left"})", std::nullopt, {"set_topmost true"}},
      {R"({"alwaysOnTop":"true"})",
       "invalid args `alwaysOnTop` for command `set_always_on_top`: invalid type: a string, expected a boolean",
       {}},
      {R"({"alwaysOnTop":null})",
       "invalid args `alwaysOnTop` for command `set_always_on_top`: invalid type: null, expected a boolean",
       {}},
      {R"({"alwaysontop":true})",
       "invalid args `alwaysOnTop` for command `set_always_on_top`: missing field `alwaysOnTop`",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_TRUE(call("set_always_on_top", c.arguments));
    if (c.error)
      EXPECT_EQ(rejection(), *c.error);
    else
      expect_resolved_null();
    EXPECT_EQ(window.log, c.log);
  }
}

TEST_F(DispatchTest, BodyFailuresRejectWithTheirText) {
  // Errors from the placement body reach the page unchanged, without the argument prefix.
  EXPECT_TRUE(
      call("dock_window",
           R"({"edge":"Top","compactMode":false,"compactLabelChars":14,"edgeMargin":0,"resetDimensions":false})"));
  EXPECT_EQ(rejection(), "Unsupported dock edge: Top");
  // The memory recorded the edge even though docking was refused.
  EXPECT_EQ(dock_state->memory.last_edge, "Top");

  // The failures map makes the named window operation return this text.
  window.failures["set_position"] = "move refused";
  EXPECT_TRUE(call("dock_window", VALID_DOCK));
  EXPECT_EQ(rejection(), "move refused");

  // With no monitors and no current index, docking finds no monitor.
  window.monitors.clear();
  window.current_index.reset();
  EXPECT_TRUE(call("dock_window", VALID_DOCK));
  EXPECT_EQ(rejection(), "No monitor is available");

  // The set_position failure from above is still in place, but set_always_on_top reaches only
  // set_topmost.
  window.failures["set_topmost"] = "the event loop is not running";
  EXPECT_TRUE(call("set_always_on_top", R"({"alwaysOnTop":true})"));
  EXPECT_EQ(rejection(), "the event loop is not running");

  // This app's path lookup fails, and its text reaches the page unchanged.
  app = std::make_shared<testing::FakeApp>(shell::fail("unknown path"));
  EXPECT_TRUE(call("load_custom_css", json::object(), &window));
  EXPECT_EQ(rejection(), "unknown path");
}

TEST_F(DispatchTest, AThrowingBodyIsStillAnsweredOnce) {
  // set_size throws, which exercises the catch in answer_guarded.
  struct ThrowingWindow : FakeWindow {
    shell::Status set_size(shell::PhysicalSize) override { throw std::runtime_error("out of memory"); }
  } throwing;
  throwing.monitors = {FakeWindow::monitor(1920, 1080)};
  // json::parse skips the page parser; these arguments hold no oversized numbers.
  EXPECT_TRUE(call("dock_window", json::parse(VALID_DOCK), &throwing));
  EXPECT_EQ(rejection(), "command `dock_window` failed: out of memory");
  // The lock was not held at the time, so the memory stays usable.
  EXPECT_FALSE(dock_state->poisoned);
  // The next call on the normal window succeeds, so the failure left nothing broken.
  EXPECT_TRUE(call("dock_window", VALID_DOCK));
  expect_resolved_null();
}

TEST_F(DispatchTest, LoadCustomCssAnswersWithTheWrittenObject) {
  // The content mixes a quote, a backslash, a tab, a newline and a non-ASCII UTF-8 sequence, so
  // JSON escaping is exercised in both the value and the wire text.
  const std::string content = "a { content: \"\\\" \t }\n/* \xc3\xa9 */";
  // Binary mode keeps the bytes on disk equal to content.
  std::ofstream(folder.path() / "custom.css", std::ios::binary) << content;
  const std::string path = (folder.path() / "custom.css").string();

  // Extra arguments are ignored, because the command reads none.
  for (std::string_view arguments : {"{}", R"({"unused":1})"}) {
    EXPECT_TRUE(call("load_custom_css", arguments));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok);
    // path first, content second, as written.
    EXPECT_EQ(answers[0].value.dump(), "{\"path\":" + json(path).dump() + ",\"content\":" + json(content).dump() + "}");
    EXPECT_EQ(answers[0].value["path"], path);
    EXPECT_EQ(answers[0].value["content"], content);
    EXPECT_EQ(answers[0].wire,
              "{\"ok\":true,\"value\":{\"path\":" + json(path).dump() + ",\"content\":" + json(content).dump() + "}}");
  }
}

TEST_F(DispatchTest, LoadCustomCssWithoutTheFileAnswersAnEmptyContent) {
  // No custom.css exists in the folder, yet the answer is a success with empty content.
  EXPECT_TRUE(call("load_custom_css", json::object(), &window));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].ok);
  EXPECT_EQ(answers[0].value["content"], "");
}

TEST(Responder, AnswersOnceAndKeepsTheOrderOfMembers) {
  int answers = 0;
  std::string last;
  shell::Responder responder([&](bool ok, const nlohmann::ordered_json& v) {
    ++answers;
    last = (ok ? "ok " : "error ") + v.dump();
  });
  // Only the first answer is forwarded; the later resolve and reject are dropped. ordered_json
  // keeps b before a.
  responder.resolve(nlohmann::ordered_json{{"b", 1}, {"a", 2}});
  responder.resolve(nlohmann::ordered_json::object());
  responder.reject("late");
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(last, R"(ok {"b":1,"a":2})");
  EXPECT_TRUE(responder.answered());
}

}  // namespace
}  // namespace lumivane
