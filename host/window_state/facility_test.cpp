/*
 * Drives the window-state facility through its build, window-created, window-event and exit hooks
 * against a fake application and a fake window, then checks the operations logged on the window
 * and the records left in the state file. AppRun sets up one run: a temporary configuration
 * folder, an optional stored file, two monitors and a starting position. Its start must come
 * before event or exit, since both go through the facility that start creates. Restore tests check
 * which window operations run and in what order, Tracking tests check what events change in the
 * record, and Save and Load tests check the file on disk, including size limits, leftover
 * temporaries and failing writes.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "testing/fake_app.h"
#include "testing/fake_window.h"
#include "testing/temp_folder.h"
#include "testing/test_files.h"
#include "window_state/state_file.h"
#include "window_state/window_state.h"

namespace lumivane::window_state {
namespace {

using shell::WindowEvent;
using testing::FakeWindow;
using Log = std::vector<std::string>;
using testing::read_bytes;
using testing::write_bytes;

// Every kind of state bit; start uses it unless a test narrows the facility to some kinds.
constexpr std::uint32_t ALL = SIZE | POSITION | MAXIMIZED | VISIBLE | DECORATIONS | FULLSCREEN;

// A configuration folder, the facility built over it and one window "main"
// on a 1920x1080 primary monitor with a second one to its left.
struct AppRun {
  testing::TempFolder temp;
  // Not created here: the folder exists only when a stored file is given or the facility writes
  // one at exit.
  std::filesystem::path folder = temp.path() / "config" / "app.lumivane.desktop";
  std::filesystem::path file = folder / ".window-state.json";
  testing::FakeApp app{folder};
  // Empty until start, so event and exit must not be called before it.
  std::unique_ptr<shell::Facility> facility;
  FakeWindow window;

  // With stored text the folder is made and the text written as given, so tests can hand over
  // malformed or oversized files; without it no file exists.
  explicit AppRun(std::optional<std::string> stored = std::nullopt) {
    if (stored) {
      std::filesystem::create_directories(folder);
      write_bytes(file, *stored);
    }
    window.monitors = {FakeWindow::monitor(1920, 1080), FakeWindow::monitor(1280, 1024, -1280, 0)};
    window.position = {50, 60};
  }
  // A fresh facility each time; the build hook runs before the window-created hook, so the record
  // is at hand when the window appears.
  void start(std::uint32_t flags = ALL) {
    facility = make_window_state_facility(flags);
    facility->on_build(app);
    facility->on_window_created(window);
  }
  // The default of no live windows stands for an exit after every window has closed; passing the
  // window makes the facility refresh its record from it first.
  void exit(const std::vector<shell::Window*>& live = {}) { facility->on_exit(app, live); }
  // Rereads the file, so a file the parser rejects yields no table.
  std::optional<StateTable> saved() { return parse_state_file(read_bytes(file)); }
  SavedWindowState saved_main() {
    auto table = saved();
    EXPECT_TRUE(table.has_value());
    // at throws when the table has no record for main.
    return table ? table->at("main") : SavedWindowState{};
  }
  void event(WindowEvent e) { facility->on_window_event(window, e); }
};

// One record under one label, in the file's own layout.
std::string file_with(const SavedWindowState& r, const std::string& label = "main") {
  return write_state_file({{label, r}});
}

// Each event fills only the field its kind uses: a position for moves, a size for resizes, neither
// for a close request.
WindowEvent moved(std::int32_t x, std::int32_t y) { return {WindowEvent::Kind::Moved, {x, y}, {}}; }
WindowEvent resized(std::uint32_t w, std::uint32_t h) { return {WindowEvent::Kind::Resized, {}, {w, h}}; }
WindowEvent close_requested() { return {WindowEvent::Kind::CloseRequested, {}, {}}; }

// Each case stores one record and checks the whole sequence: decorations, position, size, maximize
// only when maximized, fullscreen, then show and focus only for a visible record. A maximized
// record is placed at prev_x, prev_y (340,420), not at x, y; a position on no monitor (5000,5000)
// is skipped.
TEST(Restore, AppliesASavedRecordInOrder) {
  struct Case {
    const char* what;
    SavedWindowState record;
    Log log;
  };
  const Case cases[] = {
      {"docked along the top",
       {1920, 240, 0, 0, 0, 0, false, true, false, false},
       {"set_decorations false", "set_position 0,0", "set_size 1920x240", "set_fullscreen false", "show", "set_focus"}},
      {"on the left monitor",
       {800, 200, -1200, 100, 0, 0, false, true, true, true},
       {"set_decorations true", "set_position -1200,100", "set_size 800x200", "set_fullscreen true", "show",
        "set_focus"}},
      {"maximized: placed where it was before, sized, then maximized",
       {1180, 300, 0, 0, 340, 420, true, true, false, false},
       {"set_decorations false", "set_position 340,420", "set_size 1180x300", "maximize", "set_fullscreen false",
        "show", "set_focus"}},
      {"on a monitor no longer attached: size only",
       {1180, 300, 5000, 5000, 0, 0, false, true, false, false},
       {"set_decorations false", "set_size 1180x300", "set_fullscreen false", "show", "set_focus"}},
      {"hidden",
       {1180, 300, 10, 10, 0, 0, false, false, false, false},
       {"set_decorations false", "set_position 10,10", "set_size 1180x300", "set_fullscreen false"}},
  };
  for (const auto& c : cases) {
    AppRun run(file_with(c.record));
    run.start();
    // The label names the case that failed.
    EXPECT_EQ(run.window.log, c.log) << c.what;
  }
}

// Only POSITION is restored, so the log holds one set_position exactly when some corner lies on a
// monitor. The right and bottom edges are exclusive: x = 1920 is past the primary's last column.
// In the third case the top-right corner is at -2000 + 800 = -1200, y 500, inside the left
// monitor.
TEST(Restore, MovesOnlyWhenAMonitorHoldsACorner) {
  // Monitors: primary 1920x1080 at 0,0 and 1280x1024 at -1280,0.
  struct Case {
    const char* what;
    std::int32_t x, y;
    std::uint32_t width, height;
    bool moved;
  };
  const Case cases[] = {
      {"top-left corner on the primary", 1900, 1000, 500, 500, true},
      {"only the bottom-right corner on the primary", -300, -300, 310, 310, true},
      {"only the top-right corner on the left monitor", -2000, 500, 800, 100, true},
      {"right edge is outside: x = 1920", 1920, 0, 100, 100, false},
      {"bottom edge is outside: y = 1080", 0, 1080, 100, 100, false},
      {"corners all around but none inside", -5000, -5000, 10000, 3000, false},
      {"above the monitors", 0, -500, 100, 400, false},
      {"near the 32-bit limit: no wrap-round onto a monitor", 2147483600, 0, 4294967295u, 100, false},
  };
  for (const auto& c : cases) {
    // Field order is width, height, x, y, then the rest, which POSITION alone never reads.
    AppRun run(file_with({c.width, c.height, c.x, c.y, 0, 0, false, true, false, false}));
    run.start(POSITION);
    EXPECT_EQ(run.window.log, c.moved ? Log{"set_position " + std::to_string(c.x) + "," + std::to_string(c.y)} : Log{})
        << c.what;
  }
}

TEST(Restore, TreatsAMissingOrDefaultRecordAsNoneAndMakesOneFromTheWindow) {
  // No file, a default record, a rejected file whose main is a number, and a record under another
  // label only: in each, main has nothing to restore.
  const std::optional<std::string> files[] = {std::nullopt, file_with(DEFAULT_WINDOW_STATE), "{\"main\": 1}",
                                              file_with({1, 2, 3, 4, 5, 6, false, true, true, false}, "other")};
  for (const auto& stored : files) {
    AppRun run(stored);
    run.window.size = {1180, 300};
    run.window.position = {50, 60};
    run.start();
    // Even with no record the window is shown and focused.
    EXPECT_EQ(run.window.log, (Log{"show", "set_focus"})) << stored.value_or("no file");
    run.exit();
    EXPECT_EQ(run.saved_main(), (SavedWindowState{1180, 300, 50, 60, 0, 0, false, false, false, false}))
        << "made from the window as created, before it was shown";
  }
}

TEST(Restore, TheFirstFailingOperationEndsIt) {
  AppRun run(file_with({1180, 300, 10, 20, 0, 0, false, true, false, false}));
  // Decorations and position succeed, then set_size fails, so neither fullscreen nor show nor
  // focus follows.
  run.window.failures["set_size"] = "gone";
  run.start();
  EXPECT_EQ(run.window.log, (Log{"set_decorations false", "set_position 10,20"}));

  // No file here; with is_visible failing at creation, not even the show and focus of a clean
  // start are issued.
  AppRun queries;
  queries.window.failures["is_visible"] = "gone";
  queries.start();
  EXPECT_TRUE(queries.window.log.empty());
  queries.exit();
  EXPECT_EQ(queries.saved_main(), DEFAULT_WINDOW_STATE) << "the default record is stored after a failed restore";
}

// One record with every kind set, restored one kind at a time. POSITION gives 30,40 because the
// record is maximized, and flags of 0 touch nothing.
TEST(Restore, HonoursTheKinds) {
  const SavedWindowState r{1180, 300, 10, 20, 30, 40, true, true, true, true};
  struct Case {
    std::uint32_t flags;
    Log log;
  };
  const Case cases[] = {
      {SIZE, {"set_size 1180x300"}},
      {POSITION, {"set_position 30,40"}},
      {MAXIMIZED, {"maximize"}},
      {VISIBLE, {"show", "set_focus"}},
      {DECORATIONS, {"set_decorations true"}},
      {FULLSCREEN, {"set_fullscreen true"}},
      {0, {}},
  };
  for (const auto& c : cases) {
    AppRun run(file_with(r));
    run.start(c.flags);
    EXPECT_EQ(run.window.log, c.log) << c.flags;
  }
}

TEST(Tracking, MovesResizesAndCloseRequest) {
  AppRun run;
  run.window.size = {1180, 300};
  run.window.position = {50, 60};
  // Starts at 50,60 with size 1180x300 and no record.
  run.start();

  // Each recorded move shifts the old position into prev: after these two, x,y is 0,0 and prev is
  // 100,0.
  run.event(moved(100, 0));
  run.event(moved(0, 0));
  run.event(resized(1920, 240));

  run.window.maximized = true;
  // Moves still count while maximized: x,y becomes -8,-8 and prev 0,0.
  run.event(moved(-8, -8));
  run.event(resized(1936, 1056));  // ignored while maximized
  run.window.maximized = false;

  run.window.minimized = true;
  run.event(moved(-32000, -32000));  // ignored while minimized
  // Also ignored while minimized, so the saved size stays 1920x240 from the last resize in the
  // normal state.
  run.event(resized(160, 28));
  run.window.minimized = false;

  run.exit();
  EXPECT_EQ(run.saved_main(), (SavedWindowState{1920, 240, -8, -8, 0, 0, false, false, false, false}));
}

// Both events are recorded as if the window were neither minimized nor maximized: 7,8 with prev
// 50,60 from the start, and 300x200.
TEST(Tracking, AFailingStateQueryCountsAsNo) {
  AppRun run;
  run.start();
  run.window.failures["is_minimized"] = "x";
  run.window.failures["is_maximized"] = "x";
  run.event(moved(7, 8));
  run.event(resized(300, 200));
  run.exit();
  EXPECT_EQ(run.saved_main(), (SavedWindowState{300, 200, 7, 8, 50, 60, false, false, false, false}));
}

// The close request reads the size, position, visibility and decorations from the window; no move
// event came, so prev stays 0,0, and visible is true because the start showed the window.
TEST(Tracking, CloseRequestTakesThePresentState) {
  AppRun run;
  run.start();
  run.window.size = {1920, 240};
  run.window.position = {0, 1040};
  run.window.decorated = true;
  run.event(close_requested());
  run.exit();  // the window no longer exists
  EXPECT_EQ(run.saved_main(), (SavedWindowState{1920, 240, 0, 1040, 0, 0, false, true, true, false}));
}

// A window whose operations report moves and resizes at once, as a shell
// that delivers its events synchronously would.
struct EchoingWindow : FakeWindow {
  // Both overrides dereference it, so it must be set before any operation runs.
  shell::Facility* facility = nullptr;
  // The event follows the base operation, so the facility receives it in the middle of its own
  // restore.
  shell::Status set_size(shell::PhysicalSize s) override {
    auto done = FakeWindow::set_size(s);
    facility->on_window_event(*this, resized(s.width, s.height));
    return done;
  }
  shell::Status set_position(shell::PhysicalPosition p) override {
    auto done = FakeWindow::set_position(p);
    facility->on_window_event(*this, moved(p.x, p.y));
    return done;
  }
};

TEST(Tracking, IgnoresWhatTheRestoreItselfCauses) {
  // Maximized at exit: prev_x/prev_y must survive the restore's own moves.
  AppRun run(file_with({1180, 300, -8, -8, 200, 100, true, true, false, false}));
  auto facility = make_window_state_facility(ALL);
  facility->on_build(run.app);
  EchoingWindow window;
  window.monitors = run.window.monitors;
  window.facility = facility.get();
  facility->on_window_created(window);
  // log[0] is set_decorations, so the position comes second, at prev 200,100 for a maximized
  // record.
  EXPECT_EQ(window.log[1], "set_position 200,100");
  window.maximized = false;
  // Saved straight after the restore, the record is unchanged: the echoed move to 200,100 and the
  // resize were not taken as the user's.
  facility->on_exit(run.app, {});
  EXPECT_EQ(run.saved_main(), (SavedWindowState{1180, 300, -8, -8, 200, 100, true, true, false, false}));

  window.log.clear();
  // This move turns the current x, still -8, into prev_x; had the echo been recorded, prev_x would
  // be 200.
  facility->on_window_event(window, moved(5, 6));
  facility->on_exit(run.app, {});
  EXPECT_EQ(run.saved_main().prev_x, -8) << "after the restore, moves are recorded again";
}

// The stored file holds another label with an extra member, and main.
TEST(Save, WritesEveryRecordInTheFileLayout) {
  const SavedWindowState other{640, 480, 1, 2, 3, 4, false, true, true, false};
  AppRun run(
      R"({"other":)" + std::string(R"({"width":640,"height":480,"x":1,"y":2,"prev_x":3,"prev_y":4,)") +
      R"("maximized":false,"visible":true,"decorated":true,"fullscreen":false,"note":"dropped"},)" +
      R"("main":{"width":1920,"height":240,"x":0,"y":0,"prev_x":0,"prev_y":0,"maximized":false,"visible":true,"decorated":false,"fullscreen":false}})");
  run.start();
  run.window.size = {1920, 300};
  run.window.position = {0, 780};
  run.exit({&run.window});
  // Compared byte for byte, so the facility must write exactly the writer's layout; main takes the
  // live window's 1920x300 at 0,780, visible after the start's show and undecorated as restored.
  EXPECT_EQ(read_bytes(run.file),
            write_state_file({{"main", {1920, 300, 0, 780, 0, 0, false, true, false, false}}, {"other", other}}))
      << "live windows refreshed, others unchanged, the extra member dropped";
  EXPECT_EQ(read_bytes(run.file).find("note"), std::string::npos);
}

// Refreshing a maximized window records maximized but keeps the earlier size 1180x300 and position
// 50,60 instead of the maximized 1920x1050 at 0,0.
TEST(Save, ARefreshKeepsTheSizeOfAMaximizedOrMinimizedWindow) {
  AppRun run;
  run.window.size = {1180, 300};
  run.start();
  run.window.maximized = true;
  run.window.size = {1920, 1050};
  run.window.position = {0, 0};
  run.exit({&run.window});
  EXPECT_EQ(run.saved_main(), (SavedWindowState{1180, 300, 50, 60, 0, 0, true, true, false, false}));
}

TEST(Save, CreatesTheFolderAndRewritesARejectedFileInFull) {
  // No folder exists yet; the exit must create it to write the file.
  AppRun first;
  first.start();
  first.exit();
  EXPECT_TRUE(first.saved().has_value());

  // Lacks most members, so the parser rejects it and the facility starts as with no record.
  const std::string broken = R"({"main":{"width":1,"height":2}})";
  AppRun run(broken);
  run.start();
  EXPECT_EQ(read_bytes(run.file), broken) << "a rejected file is left as it is until exit";
  run.exit();
  ASSERT_TRUE(run.saved().has_value());
  // Rewritten from scratch: only main's fresh record, nothing kept from the rejected text.
  EXPECT_EQ(run.saved()->size(), 1u);
}

TEST(Save, WritesNothingWhenARefreshFailsOrTheFolderIsUnknown) {
  const std::string old = file_with({1, 2, 3, 4, 5, 6, false, true, true, false});
  AppRun run(old);
  run.start();
  // A refresh query fails at exit, so the whole save is dropped and the old bytes remain.
  run.window.failures["is_fullscreen"] = "gone";
  run.exit({&run.window});
  EXPECT_EQ(read_bytes(run.file), old);

  // The configuration folder is unknown; the window still gets a clean start, and the exit must
  // finish with nowhere to write.
  testing::FakeApp lost(shell::fail("unknown path"));
  auto facility = make_window_state_facility(ALL);
  facility->on_build(lost);
  FakeWindow window;
  facility->on_window_created(window);
  EXPECT_EQ(window.log, (Log{"show", "set_focus"}));
  facility->on_exit(lost, {&window});
}

TEST(Save, RemovesTheTemporariesThatAKilledSaveLeftAndNothingElse) {
  AppRun run("{}");
  // The child exits at once and is reaped, so its pid names no running process and a temporary
  // carrying it is one a killed save left.
  pid_t killed = ::fork();
  if (killed == 0) ::_exit(0);
  ::waitpid(killed, nullptr, 0);
  const auto stale = [&](int n) {
    return run.folder / (".window-state.json.lumivane-tmp-" + std::to_string(killed) + "-" + std::to_string(n));
  };
  // The user's files are back-dated two minutes and named like the state file, yet must survive
  // both cleanups.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
  const std::filesystem::path users[] = {run.folder / ".window-state.json.backup",
                                         run.folder / ".window-state.json.old123", run.folder / "custom.css"};
  for (const auto& file : users) {
    write_bytes(file, "the user's");
    std::filesystem::last_write_time(file, old);
  }
  // Braces only, so it is not a valid state file either.
  write_bytes(stale(0), std::string(4096, '{'));
  run.start();
  EXPECT_FALSE(std::filesystem::exists(stale(0))) << "gone at start";
  write_bytes(stale(1), std::string(4096, '{'));
  run.exit({&run.window});
  EXPECT_FALSE(std::filesystem::exists(stale(1))) << "gone at exit";
  // Only the temporaries went; the user's files keep their bytes.
  for (const auto& file : users) EXPECT_EQ(read_bytes(file), "the user's") << file;
  EXPECT_TRUE(run.saved().has_value());
}

// A record with decorated true is stored, so set_decorations true as the first operation shows it
// was restored.
TEST(Load, RefusesAFileAboveOneMebibyteWithoutReadingItAndLeavesIt) {
  const std::string record = file_with({800, 200, 10, 20, 0, 0, false, true, true, false});
  struct Case {
    const char* what;
    std::uintmax_t size;
    bool sparse;  // else padded with blanks, which JSON allows
    bool restored;
  };
  const Case cases[] = {
      {"padded to the limit", MAX_WINDOW_STATE_FILE_SIZE, false, true},
      {"one byte above", MAX_WINDOW_STATE_FILE_SIZE + 1, false, false},
      {"a sparse 2 GiB file", std::uintmax_t{2} << 30, true, false},
  };
  for (const auto& c : cases) {
    // Blank padding brings the file to exactly c.size, which must not be smaller than the record.
    AppRun run(c.sparse ? record : record + std::string(c.size - record.size(), ' '));
    // Extending with resize_file leaves a hole, so the 2 GiB case writes almost nothing to disk.
    if (c.sparse) std::filesystem::resize_file(run.file, c.size);
    run.start();
    // Refused files give a clean start and stay on disk at their full size.
    EXPECT_EQ(run.window.log.front() == "set_decorations true", c.restored) << c.what;
    if (!c.restored) EXPECT_EQ(run.window.log, (Log{"show", "set_focus"})) << c.what << ": a clean start";
    EXPECT_EQ(std::filesystem::file_size(run.file), c.size) << c.what << ": left in place";
  }
}

TEST(Save, AFailingWriteLeavesThePreviousFile) {
  const std::string old = "{}";
  AppRun run(old);
  run.start();
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Eight bytes: the old two-byte file fits, but no full record does, so the save's write fails.
  small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  run.exit({&run.window});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(read_bytes(run.file), old);
  // Only the state file remains: the failed temporary was removed.
  for (auto& entry : std::filesystem::directory_iterator(run.folder))
    EXPECT_EQ(entry.path().filename(), ".window-state.json") << "no temporary file is left behind";
}

}  // namespace
}  // namespace lumivane::window_state
