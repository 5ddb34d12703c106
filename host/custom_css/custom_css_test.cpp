/*
 * Tests the user stylesheet: the template text, exact path comparison, the set-up step against
 * existing files, folders and stale temporaries, the watcher's events in real time and through the
 * settle rule alone, the stop at application end, loading, and JSON output. Started gives each
 * test a FakeApp whose configuration folder lies in a fresh temporary folder that does not exist
 * yet. Where a payload is expected, the real-time tests wait with wait_for_payload, and they sleep
 * only to show that nothing more arrives.
 */
#include "custom_css/custom_css.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <thread>

#include "placement/dock_state.h"
#include "shell/shutdown.h"
#include "testing/fake_app.h"
#include "testing/temp_folder.h"
#include "testing/test_files.h"

namespace lumivane::custom_css {
namespace {

using namespace std::chrono_literals;
using testing::FakeApp;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

constexpr const char* IDENTIFIER = "app.lumivane.desktop";

TEST(Template, IsTheSixCommentedLinesByteForByte) {
  EXPECT_EQ(DEFAULT_CUSTOM_CSS,
            "/* Lumivane overrides. This file hot reloads when saved. */\n"
            ":root {\n"
            "  /* Change the base RGB channels to update all derived shades. */\n"
            "  /* --accent-rgb: 216 242 107; */\n"
            "  /* --hud-rgb: 19 19 17; */\n"
            "}\n");
  // Six newline characters, one per line, with no carriage return, and the text ends with a
  // newline.
  EXPECT_EQ(std::count(DEFAULT_CUSTOM_CSS.begin(), DEFAULT_CUSTOM_CSS.end(), '\n'), 6);
  EXPECT_EQ(DEFAULT_CUSTOM_CSS.find('\r'), std::string_view::npos);
  EXPECT_EQ(DEFAULT_CUSTOM_CSS.back(), '\n');
}

TEST(PathsEqual, ComparesComponentsExactly) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // Doubled slashes count as one separator, but "." and ".." stay as components, so nothing is
  // normalised. A trailing slash adds an empty last component, so "custom.css/" differs from
  // "custom.css".
  const Case cases[] = {
      {"/home/me/.config/app.lumivane.desktop/custom.css", "/home/me/.config/app.lumivane.desktop/custom.css", true},
      {"/home/me//.config/custom.css", "/home/me/.config/custom.css", true},
      {"relative/custom.css", "relative/custom.css", true},
      {"", "", true},
      {"/home/me/custom.css", "/home/me/Custom.css", false},
      {"/home/me/custom.css", "/home/me/CUSTOM.CSS", false},
      {"/home/me/custom.css", "/home/me/./custom.css", false},
      {"/home/me/custom.css", "/home/me/x/../custom.css", false},
      {"/home/me/custom.css", "home/me/custom.css", false},
      {"/home/me/custom.css", "/home/me/custom.css.tmp", false},
      {"/home/me/custom.css", "/home/me/custom.css/", false},
      {"/home/me/custom.css", "/home/me", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paths_equal(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    // Both orders are checked, so the comparison must be symmetric.
    EXPECT_EQ(paths_equal(c.b, c.a), c.equal) << c.b << " vs " << c.a;
  }
}

TEST(CustomCssPath, JoinsTheFileNameOrPassesTheFolderError) {
  FakeApp app(std::filesystem::path("/home/me/.config/app.lumivane.desktop"));
  EXPECT_EQ(custom_css_path(app).value(), "/home/me/.config/app.lumivane.desktop/custom.css");
  // A FakeApp built from a failure reports that text as its folder error, and custom_css_path
  // passes it on unchanged.
  FakeApp lost(shell::fail("unknown path"));
  EXPECT_EQ(custom_css_path(lost).error(), "unknown path");
}

// A started application whose configuration folder lies in a temp folder.
struct Started {
  TempFolder temp;
  // Members initialise in declaration order, so folder and css can be built from temp. The folder
  // is not created here, because setup_app must make it.
  std::filesystem::path folder = temp.path() / "config" / IDENTIFIER;
  std::filesystem::path css = folder / "custom.css";
  std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>(folder);
};

TEST(SetupApp, CreatesTheFoldersAndTheTemplateAndRegistersBothStates) {
  Started s;
  ASSERT_TRUE(setup_app(s.app));
  EXPECT_EQ(read_bytes(s.css), DEFAULT_CUSTOM_CSS);
  auto watcher = s.app->state().get<CustomCssWatcher>();
  ASSERT_NE(watcher, nullptr);
  EXPECT_NE(watcher->watcher, nullptr);
  auto dock = s.app->state().get<placement::DockState>();
  ASSERT_NE(dock, nullptr);
  // The DockState is fresh: no edge, not compact, and none of the four remembered sizes set.
  EXPECT_FALSE(dock->memory.last_edge.has_value());
  EXPECT_FALSE(dock->memory.last_compact);
  EXPECT_FALSE(dock->memory.normal_bar_height || dock->memory.normal_bar_width || dock->memory.compact_bar_height ||
               dock->memory.compact_bar_width);
  // Only custom.css is left in the folder, so writing the template leaves no temporary behind.
  for (auto& entry : std::filesystem::directory_iterator(s.folder))
    EXPECT_EQ(entry.path().filename(), "custom.css") << "no temporary file is left behind";
}

TEST(SetupApp, TheWatcherDoesNotKeepTheApplication) {
  Started s;
  ASSERT_TRUE(setup_app(s.app));
  std::weak_ptr<FakeApp> released = s.app;
  // Dropping the test's only owning pointer must free the app, even though the watcher is stored
  // in the app's own state.
  s.app.reset();
  EXPECT_TRUE(released.expired()) << "the application and its watcher hold each other";
}

TEST(SetupApp, NeverTouchesWhatAlreadyStandsAtThePath) {
  // Valid CSS, an empty file, text that is not UTF-8, and three lone bytes: none of them is
  // replaced, since any entry at the path is kept.
  const std::string contents[] = {":root { --hud-rgb: 40 0 0; }\n", "", "/* caf\xE9 */ not { css", "\xEF\xBB\xBF"};
  for (const auto& content : contents) {
    Started s;
    std::filesystem::create_directories(s.folder);
    write_bytes(s.css, content);
    ASSERT_TRUE(setup_app(s.app));
    EXPECT_EQ(read_bytes(s.css), content);
  }
  Started s;
  // With a folder at the path, setup still succeeds and writes nothing inside it, and loading
  // gives empty content rather than an error.
  std::filesystem::create_directories(s.css);
  ASSERT_TRUE(setup_app(s.app)) << "a folder named custom.css";
  EXPECT_TRUE(std::filesystem::is_directory(s.css));
  EXPECT_TRUE(std::filesystem::is_empty(s.css));
  EXPECT_EQ(load_custom_css(*s.app).value().content, "");
}

TEST(SetupApp, RemovesWhatAKilledTemplateWriteLeftAndNothingElse) {
  Started s;
  std::filesystem::create_directories(s.folder);
  // A child that exits at once leaves a process id that no longer runs, like the id a killed start
  // leaves in its temporary's name.
  pid_t killed = ::fork();
  if (killed == 0) ::_exit(0);
  ::waitpid(killed, nullptr, 0);
  const auto stale = s.folder / (".custom.css.lumivane-tmp-" + std::to_string(killed) + "-0");
  write_bytes(stale, "/* Lumivane overrides.");
  // A dot-file with the same stem that does not follow the temporary pattern must survive the
  // cleanup.
  const auto users = s.folder / ".custom.css.backup";
  write_bytes(users, "a {}");
  ASSERT_TRUE(setup_app(s.app));
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_EQ(read_bytes(users), "a {}");
  EXPECT_EQ(read_bytes(s.css), DEFAULT_CUSTOM_CSS);
}

TEST(SetupApp, FailsWithTheSystemErrorWhenAFileStandsWhereTheFolderShould) {
  Started s;
  std::filesystem::create_directories(s.folder.parent_path());
  write_bytes(s.folder, "not a folder");
  auto result = setup_app(s.app);
  ASSERT_FALSE(result);
  // The text comes from the system's message for the error, so it names "Not a directory". The
  // file in the folder's place is left unchanged.
  EXPECT_NE(result.error().find("Not a directory"), std::string::npos) << result.error();
  EXPECT_EQ(read_bytes(s.folder), "not a folder");
  // The failure comes before any state is registered, so neither type is present.
  EXPECT_EQ(s.app->state().get<CustomCssWatcher>(), nullptr);
  EXPECT_EQ(s.app->state().get<placement::DockState>(), nullptr);
}

TEST(SetupApp, FailsWithThePathServiceText) {
  auto app = std::make_shared<FakeApp>(shell::fail("unknown path"));
  EXPECT_EQ(setup_app(app).error(), "unknown path");
  auto rootless = std::make_shared<FakeApp>(std::filesystem::path());
  // An empty path has no parent path, so setup stops at that check before touching the disk.
  EXPECT_EQ(setup_app(rootless).error(), "Invalid custom CSS path");
}

// Every payload sent so far, in order.
std::vector<std::string> payloads(FakeApp& app) {
  std::vector<std::string> texts;
  // Every event must be custom-css-changed, and each payload is read back as a JSON string.
  for (auto& [name, payload] : app.events()) {
    EXPECT_EQ(name, "custom-css-changed");
    texts.push_back(payload.get<std::string>());
  }
  return texts;
}

// Waits until the watcher has sent `text`.
void settle(Started& s, const std::string& text) {
  ASSERT_TRUE(s.app->wait_for_payload(text)) << "never sent: " << text;
}

TEST(ChangeWatcher, SendsEverySavedTextAndNothingElse) {
  Started s;
  ASSERT_TRUE(setup_app(s.app));

  // A plain write: the report names custom.css, and the payload is the file's whole text.
  write_bytes(s.css, ":root { --hud-rgb: 1 2 3; }");
  settle(s, ":root { --hud-rgb: 1 2 3; }");
  EXPECT_EQ(payloads(*s.app).back(), ":root { --hud-rgb: 1 2 3; }");

  // Editors that save through a temporary file and a rename.
  s.app->clear_events();
  // The text is written under another name and then renamed over the stylesheet. It holds quotes,
  // a tab, a backslash, a newline and a multi-byte character, so the payload must come through
  // unchanged.
  write_bytes(s.folder / ".custom.css.swp", "a { color: \"red\" }\t\\\n\xE2\x82\xAC");
  std::filesystem::rename(s.folder / ".custom.css.swp", s.css);
  settle(s, "a { color: \"red\" }\t\\\n\xE2\x82\xAC");

  // Not UTF-8: nothing goes out, then a valid save does.
  s.app->clear_events();
  // The invalid save sends nothing, and the next two writes touch other files. An empty payload is
  // tolerated, since a read can fall between write_bytes truncating the file and writing "c {}".
  write_bytes(s.css, "/* caf\xE9 */");
  write_bytes(s.folder / "other.css", "b {}");
  write_bytes(s.folder / ".window-state.json", "{}");
  write_bytes(s.css, "c {}");
  settle(s, "c {}");
  for (auto& text : payloads(*s.app)) EXPECT_TRUE(text == "c {}" || text.empty()) << text;

  // Deleting keeps the last text: the removal sends nothing. Reports of the
  // last save that are still queued may read the file before it goes and
  // send its text once more; nothing else may arrive.
  s.app->clear_events();
  std::filesystem::remove(s.css);
  // sub/custom.css shares the file name but not the path, so it must not be read.
  std::filesystem::create_directory(s.folder / "sub");
  write_bytes(s.folder / "sub" / "custom.css", "inside");
  // A fixed wait, since nothing new is expected to arrive.
  std::this_thread::sleep_for(300ms);
  for (auto& text : payloads(*s.app)) EXPECT_EQ(text, "c {}");

  // Created again: its text is sent again.
  write_bytes(s.css, "d {}");
  settle(s, "d {}");
}

TEST(ChangeWatcher, DropsErrorReportsAndReportsOfOtherPaths) {
  // The folder is never used here, because the reloader carries its own path.
  auto app = std::make_shared<FakeApp>(std::filesystem::path("/x"));
  TempFolder temp;
  write_bytes(temp.path() / "custom.css", "text");
  CustomCssReloader reloader{app, temp.path() / "custom.css"};
  // An error report is dropped, and it opens no burst.
  handle_custom_css_event(reloader, shell::fail("queue overflowed"));
  // "Custom.css" differs only in case, and paths are compared exactly, so this report is ignored.
  handle_custom_css_event(reloader, shell::FolderChange{shell::ChangeKind::Modified, {temp.path() / "Custom.css"}});
  settle_custom_css(reloader);
  EXPECT_TRUE(app->events().empty());
  // The Removed report still counts, since custom.css is among its paths.
  handle_custom_css_event(
      reloader, shell::FolderChange{shell::ChangeKind::Removed, {temp.path() / "a.css", temp.path() / "custom.css"}});
  handle_custom_css_event(reloader, shell::FolderChange{shell::ChangeKind::Modified, {temp.path() / "custom.css"}});
  EXPECT_TRUE(app->events().empty()) << "nothing is read before the folder is quiet";
  settle_custom_css(reloader);
  ASSERT_EQ(app->events().size(), 1u) << "the kind is not looked at; any named path counts; one read per burst";
  EXPECT_EQ(app->events()[0].second, "text");
  settle_custom_css(reloader);
  EXPECT_EQ(app->events().size(), 1u) << "quiet again without a report: nothing to read";
}

// The times (ms) at which the stylesheet is read, for reports at the given
// times (ms) about the given entries, taken in order as the watcher thread
// takes them: a burst that is due is read before the next report counts.
std::vector<int> read_times(const std::vector<std::pair<int, std::string>>& reports) {
  // The folder is only a prefix for the names; nothing on disk is touched.
  const std::filesystem::path folder = "/config";
  const shell::WatchClock::time_point zero{};
  std::optional<shell::Burst> open;
  std::vector<int> reads;
  // If the open burst is due by `now`, this records the burst's own read time, not `now`. For
  // example, a burst due at 200 that is checked at 210 records 200.
  auto read_due = [&](shell::WatchClock::time_point now) {
    if (!open || shell::read_time(*open, CUSTOM_CSS_SETTLE_RULE) > now) return;
    reads.push_back(static_cast<int>((shell::read_time(*open, CUSTOM_CSS_SETTLE_RULE) - zero) / 1ms));
    open.reset();
  };
  for (const auto& [at, name] : reports) {
    auto now = zero + std::chrono::milliseconds(at);
    read_due(now);
    // Only a report naming folder/custom.css exactly touches the burst. Any other name leaves it
    // as it is, which is why notes.log neither opens nor prolongs one.
    if (names_custom_css({shell::ChangeKind::Modified, {folder / name}}, folder / "custom.css"))
      open = shell::with_report(open, now);
  }
  // Passing max() as `now` reads whatever burst is still open, at its own time.
  read_due(shell::WatchClock::time_point::max());
  return reads;
}

// `count` reports about `name`, `step` ms apart from `from` on.
std::vector<std::pair<int, std::string>> every(int from, int step, int count, const std::string& name) {
  std::vector<std::pair<int, std::string>> reports;
  // For example, every(0, 30, 3, n) gives reports at 0, 30 and 60.
  for (int i = 0; i < count; ++i) reports.emplace_back(from + i * step, name);
  return reports;
}

std::vector<std::pair<int, std::string>> merged(std::vector<std::pair<int, std::string>> a,
                                                const std::vector<std::pair<int, std::string>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  // stable_sort keeps a's report ahead of b's when both share a time.
  std::stable_sort(a.begin(), a.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  return a;
}

TEST(SettleRule, ReadsOnceReportsAboutTheStylesheetPauseOrABurstHasLastedLongEnough) {
  const struct {
    const char* what;
    std::vector<std::pair<int, std::string>> reports;
    std::vector<int> reads;
  } cases[] = {
      {"a save: truncated, then written", {{0, "custom.css"}, {5, "custom.css"}}, {55}},
      {"writes less than 50 ms apart are one burst", every(0, 40, 4, "custom.css"), {170}},
      {"a pause of 50 ms ends a burst", {{0, "custom.css"}, {60, "custom.css"}}, {50, 110}},
      {"other files open no burst", every(0, 20, 100, "notes.log"), {}},
      {"nor do names that differ in case", {{0, "Custom.css"}, {0, ".custom.css.swp"}}, {}},
      {"nor prolong one", merged({{10, "custom.css"}}, every(0, 20, 100, "notes.log")), {60}},
      {"saves that never pause are read every 200 ms", every(0, 30, 16, "custom.css"), {200, 410, 500}},
      {"and once more after the last",
       every(0, 30, 101, "custom.css"),
       {200, 410, 620, 830, 1040, 1250, 1460, 1670, 1880, 2090, 2300, 2510, 2720, 2930, 3050}},
  };
  // The expected reads fall at the earlier of 50 ms after a burst's last report and 200 ms after
  // its first. For example, with reports every 30 ms from 0 to 450, the first burst is due at 200
  // and is read when the report at 210 comes. The next burst opens at 210 and is read at 410. The
  // last burst opens at 420 and ends 50 ms after its report at 450, at 500.
  for (const auto& c : cases) EXPECT_EQ(read_times(c.reports), c.reads) << c.what;
}

// As an editor saves in place: the file is truncated, then written.
void save_in_place(const std::filesystem::path& path, std::string_view text) {
  // trunc opens the file at zero length, and flush leaves it empty on disk. The 5 ms gap gives the
  // watcher an empty file to see before the text is written.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.flush();
  std::this_thread::sleep_for(5ms);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

TEST(ChangeWatcher, AnInPlaceSaveSendsOnlyItsFinalTextAndALegacyOneNothing) {
  // Long beside the pause inside a save, so that only the end of a save is quiet.
  constexpr auto SETTLE = 300ms;
  TempFolder temp;
  auto css = temp.path() / "custom.css";
  write_bytes(css, "a {}");
  auto app = std::make_shared<FakeApp>(temp.path());
  auto watcher = watch_custom_css(app, css, {SETTLE, 10 * SETTLE});
  ASSERT_TRUE(watcher) << watcher.error();

  const std::string texts[] = {"b {}", ":root { --hud-rgb: 1 2 3; }", "c { content: \"x\" }"};
  for (const auto& text : texts) {
    save_in_place(css, text);
    ASSERT_TRUE(app->wait_for_payload(text)) << "never sent: " << text;
  }
  // No payload may be empty, so the empty file seen during the gap must never have been read.
  for (auto& text : payloads(*app)) EXPECT_FALSE(text.empty()) << "the truncated file was read";
  EXPECT_EQ(payloads(*app).back(), texts[2]);

  // Saved in place in a legacy encoding: nothing is sent, so the page keeps its text.
  app->clear_events();
  save_in_place(css, "/* caf\xE9 */ d {}");
  // Three settle times is longer than one burst's quiet, so any payload would have come by now.
  std::this_thread::sleep_for(3 * SETTLE);
  EXPECT_TRUE(app->events().empty());

  save_in_place(css, "e {}");
  ASSERT_TRUE(app->wait_for_payload("e {}"));
  // The invalid save is skipped, not sent late: only "e {}" arrives.
  for (auto& text : payloads(*app)) EXPECT_EQ(text, "e {}");
}

TEST(ChangeWatcher, AThousandSavesInTenSecondsEndOnTheFinalText) {
  Started s;
  ASSERT_TRUE(setup_app(s.app));
  std::string text;
  for (int i = 0; i < 1000; ++i) {
    text = ":root { --save: " + std::to_string(i) + "; }";
    write_bytes(s.css, text);
    // Saves 10 ms apart never leave a quiet gap, so reads during the loop come only from the burst
    // cap.
    std::this_thread::sleep_for(10ms);
  }
  settle(s, text);
  // After the final text arrives, the test waits longer still, so that a late read of an older
  // text would show up as the last payload.
  std::this_thread::sleep_for(10 * CUSTOM_CSS_SETTLE_TIME);
  EXPECT_EQ(payloads(*s.app).back(), text);
}

// Where the program's events go once sent: the main loop's queue, which the
// process's static objects take with them at exit. Only the watcher thread
// writes to it.
using EventQueue = std::vector<std::string>;

// QueuedApp writes each event name through a pointer it does not own, so an event sent after the
// queue is freed would write to freed memory.
class QueuedApp : public FakeApp {
 public:
  QueuedApp(std::filesystem::path folder, EventQueue* queue) : FakeApp(std::move(folder)), queue_(queue) {}
  shell::Status emit_event(std::string_view name, const nlohmann::json&) override {
    queue_->emplace_back(name);
    return {};
  }

 private:
  EventQueue* queue_;
};

TEST(EndApplication, StopsTheWatcherBeforeTheProcessEnds) {
  TempFolder temp;
  const auto css = temp.path() / IDENTIFIER / "custom.css";
  auto queue = std::make_unique<EventQueue>();
  auto app = std::make_shared<QueuedApp>(css.parent_path(), queue.get());
  ASSERT_TRUE(setup_app(app));

  // end_application must stop the watcher here. After this call, the handler must never reach
  // emit_event.
  shell::end_application(*app, {}, {});
  // As at exit: the queue goes, and a save follows while the process ends.
  queue.reset();
  // A save after the queue is gone: the watcher must not react to it.
  write_bytes(css, "a {}");
  std::this_thread::sleep_for(10 * CUSTOM_CSS_SETTLE_TIME);

  // Besides being stopped, the watcher must leave no handler that keeps the app alive.
  std::weak_ptr<QueuedApp> released = app;
  app.reset();
  EXPECT_TRUE(released.expired()) << "the watcher's handler keeps the application";
}

TEST(LoadCustomCss, ReturnsPathAndTextOrEmptyContent) {
  TempFolder temp;
  FakeApp app(temp.path());
  auto css = temp.path() / "custom.css";
  const std::string path_text = css.string();

  auto missing = load_custom_css(app);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->path, path_text);
  EXPECT_EQ(missing->content, "");

  struct Case {
    std::string stored;
    std::string content;
  };
  // Valid UTF-8 comes back byte for byte, including the three-byte prefix, which is not stripped.
  // A file that is not UTF-8 loads as empty content rather than failing.
  const Case cases[] = {
      {"", ""},
      {":root { --accent-rgb: 1 2 3; }\n", ":root { --accent-rgb: 1 2 3; }\n"},
      {"/* d\xC3\xA9j\xC3\xA0 vu \xE2\x80\x94 */", "/* d\xC3\xA9j\xC3\xA0 vu \xE2\x80\x94 */"},
      {"/* d\xE9j\xE0 vu */", ""},
      {"\xEF\xBB\xBF"
       "a{}",
       "\xEF\xBB\xBF"
       "a{}"},
  };
  for (const auto& c : cases) {
    write_bytes(css, c.stored);
    EXPECT_EQ(load_custom_css(app).value().content, c.content) << c.stored;
  }
  // Loading writes nothing, so no temporary appears beside the file.
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "custom.css.tmp"));

  FakeApp lost(shell::fail("unknown path"));
  EXPECT_EQ(load_custom_css(lost).error(), "unknown path");
}

TEST(SerializeCustomCssResult, WritesCompactJsonWithPathThenContent) {
  struct Case {
    CustomCssResult result;
    std::string json;
  };
  const Case cases[] = {
      {{"/home/me/.config/app.lumivane.desktop/custom.css", ""},
       R"({"path":"/home/me/.config/app.lumivane.desktop/custom.css","content":""})"},
      {{"C:\\Users\\me\\custom.css", "a"}, R"({"path":"C:\\Users\\me\\custom.css","content":"a"})"},
      {{"/p", "a { content: \"x\" }\t\\\n"}, R"({"path":"/p","content":"a { content: \"x\" }\t\\\n"})"},
      {{"/caf\xC3\xA9", "\xE2\x82\xAC \xF0\x9F\x8E\xA8"},
       "{\"path\":\"/caf\xC3\xA9\",\"content\":\"\xE2\x82\xAC \xF0\x9F\x8E\xA8\"}"},
      {{"/p", std::string("\x01\x1f\r", 3)}, R"({"path":"/p","content":"\u0001\u001f\r"})"},
  };
  for (const auto& c : cases) {
    auto json = serialize_custom_css_result(c.result);
    EXPECT_EQ(json.dump(), c.json);
    auto decoded = nlohmann::json::parse(json.dump());
    EXPECT_EQ(decoded["content"], c.result.content);
    EXPECT_EQ(decoded["path"], c.result.path);
  }
}

}  // namespace
}  // namespace lumivane::custom_css
