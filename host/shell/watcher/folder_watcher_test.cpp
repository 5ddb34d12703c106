/*
 * Tests FolderWatcher against a real temporary folder. A Recorder collects every report that the
 * watcher thread hands to its handler, under one mutex, and wakes waiting tests through a
 * condition variable. Each test writes, renames or removes files and then waits up to five seconds
 * for the expected report. Other tests pass BurstOptions to check when the quiet handler fires and
 * which changes count toward a burst. The rest check that subfolders are ignored, that a removed
 * folder gives an error, and that releasing the watcher, even from its own handler, ends its
 * thread with no later reports.
 */
#include "shell/folder_watcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "testing/temp_folder.h"
#include "testing/test_files.h"

namespace lumivane::shell {
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;
using testing::write_bytes;

// Collects the reports that the watcher thread hands over.
struct Recorder {
  // Guards every field below; the handler on the watcher thread and the test's own checks both
  // take it.
  std::mutex mutex;
  std::condition_variable changed;
  // A report may carry several paths; each is stored as its own (kind, path) pair so that saw can
  // match a single entry.
  std::vector<std::pair<ChangeKind, std::filesystem::path>> changes;
  std::vector<std::string> errors;
  // Id of the thread that delivered the latest report, compared with the test thread to show that
  // reports do not run on the caller.
  std::thread::id thread;

  WatchHandler handler() {
    // Captures this, so the Recorder must outlive the watcher holding the handler; each test
    // declares it before the watcher, which is therefore released first.
    return [this](const WatchReport& report) {
      std::scoped_lock lock(mutex);
      thread = std::this_thread::get_id();
      // A report that tests false carries an error text instead of a change.
      if (report) {
        for (auto& path : report->paths) changes.emplace_back(report->kind, path);
      } else {
        errors.push_back(report.error());
      }
      // Wakes wait() after every report so that its predicate is checked again under the same
      // mutex.
      changed.notify_all();
    };
  }
  // False if done still fails after five seconds; done runs with the mutex held, so it may read
  // changes and errors directly.
  bool wait(const std::function<bool()>& done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 5s, done);
  }
  // Exact match of kind and path, so the path must be built the same way the watcher joins it: the
  // folder as passed plus the entry name.
  bool saw(ChangeKind kind, const std::filesystem::path& path) {
    return std::find(changes.begin(), changes.end(), std::pair{kind, path}) != changes.end();
  }
};

TEST(FolderWatcher, ReportsEntriesOfTheFolderUnderThePathAsPassed) {
  TempFolder temp;
  Recorder recorder;
  auto watcher = FolderWatcher::create(recorder.handler());
  ASSERT_TRUE(watcher) << watcher.error();
  auto folder = temp.path();
  ASSERT_TRUE((*watcher)->watch_folder(folder));

  // A newly written file is expected to give Created and then Modified; the wait is on the later
  // one, so Created is already recorded when it is checked.
  write_bytes(folder / "custom.css", "a");
  ASSERT_TRUE(recorder.wait([&] { return recorder.saw(ChangeKind::Modified, folder / "custom.css"); }));
  EXPECT_TRUE(recorder.saw(ChangeKind::Created, folder / "custom.css"));
  EXPECT_NE(recorder.thread, std::this_thread::get_id()) << "reports come from the watcher's own thread";

  // Writing under another name and renaming over the target is expected to give MovedFrom for the
  // old name and MovedTo for the new one.
  write_bytes(folder / "save.tmp", "b");
  std::filesystem::rename(folder / "save.tmp", folder / "custom.css");
  ASSERT_TRUE(recorder.wait([&] { return recorder.saw(ChangeKind::MovedTo, folder / "custom.css"); }));
  EXPECT_TRUE(recorder.saw(ChangeKind::MovedFrom, folder / "save.tmp"));

  std::filesystem::remove(folder / "custom.css");
  ASSERT_TRUE(recorder.wait([&] { return recorder.saw(ChangeKind::Removed, folder / "custom.css"); }));
  EXPECT_TRUE(recorder.errors.empty());
}

TEST(FolderWatcher, CallsTheQuietHandlerOnceTheFolderHasBeenQuietAfterABurst) {
  using Clock = std::chrono::steady_clock;
  // Long beside the pauses of the test, so that only the end of a burst is quiet.
  constexpr auto QUIET = 400ms;
  TempFolder temp;
  Recorder recorder;
  std::vector<Clock::time_point> quiet_times;
  // Written by the wrapping handler and read by on_quiet, both under recorder.mutex.
  Clock::time_point last_report{};
  // Wrapped rather than passed directly, so that each report also stamps the time of its arrival.
  auto record = recorder.handler();
  auto watcher = FolderWatcher::create(
      [&](const WatchReport& report) {
        record(report);
        // Locked only after record returns, since record takes the same non-recursive mutex
        // itself.
        std::scoped_lock lock(recorder.mutex);
        last_report = Clock::now();
      },
      {.on_quiet =
           [&] {
             std::scoped_lock lock(recorder.mutex);
             quiet_times.push_back(Clock::now());
             // Every report of the burst came before, the last at least the quiet period ago.
             EXPECT_GE(quiet_times.back() - last_report, QUIET);
             recorder.changed.notify_all();
           },
       .rule = {QUIET, 10 * QUIET},
       .counts = {}});
  ASSERT_TRUE(watcher);
  ASSERT_TRUE((*watcher)->watch_folder(temp.path()));

  // Longer than one quiet period with no change, to show that no burst means no quiet call.
  std::this_thread::sleep_for(QUIET + 100ms);
  {
    std::scoped_lock lock(recorder.mutex);
    EXPECT_TRUE(quiet_times.empty()) << "nothing was reported, so nothing settles";
  }
  // Pauses of 100 ms are shorter than QUIET, so the three writes make up a single burst.
  for (const char* name : {"a", "b", "c"}) {
    write_bytes(temp.path() / name, name);
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(recorder.wait([&] { return !quiet_times.empty(); }));
  {
    std::scoped_lock lock(recorder.mutex);
    EXPECT_EQ(quiet_times.size(), 1u) << "one burst, one quiet call";
    EXPECT_TRUE(recorder.saw(ChangeKind::Modified, temp.path() / "c"));
  }
  // A later write opens a new burst, which must end in a second quiet call.
  write_bytes(temp.path() / "d", "d");
  ASSERT_TRUE(recorder.wait([&] { return quiet_times.size() == 2; }));
  std::scoped_lock lock(recorder.mutex);
  EXPECT_TRUE(recorder.saw(ChangeKind::Created, temp.path() / "d"));
}

// Another file written every 20 ms, for far longer than the rule lets a
// burst last: the burst of the one counted change still ends while that goes on.
TEST(FolderWatcher, OnlyCountedChangesMakeUpABurstAndABurstEndsWhileReportsGoOn) {
  TempFolder temp;
  std::mutex mutex;
  std::condition_variable changed;
  int quiet_calls = 0;
  auto watcher = FolderWatcher::create(
      [](const WatchReport&) {},
      {.on_quiet =
           [&] {
             std::scoped_lock lock(mutex);
             ++quiet_calls;
             changed.notify_all();
           },
       .rule = {50ms, 200ms},
       .counts = [&](const FolderChange& change) { return change.paths.front() == temp.path() / "counted"; }});
  ASSERT_TRUE(watcher);
  ASSERT_TRUE((*watcher)->watch_folder(temp.path()));

  std::atomic<bool> writing{true};
  // References temp and writing, so it must be stopped and joined before those go out of scope.
  std::thread other([&] {
    while (writing.load()) {
      write_bytes(temp.path() / "other", "x");
      std::this_thread::sleep_for(20ms);
    }
  });
  // Longer than the rule's longest, so any burst that "other" had opened would have been read by
  // now.
  std::this_thread::sleep_for(300ms);
  {
    std::scoped_lock lock(mutex);
    EXPECT_EQ(quiet_calls, 0) << "changes that do not count open no burst";
  }
  write_bytes(temp.path() / "counted", "c");
  std::unique_lock lock(mutex);
  // The one counted change makes a burst that ends 50 ms later, while "other" is still being
  // reported.
  EXPECT_TRUE(changed.wait_for(lock, 5s, [&] { return quiet_calls > 0; }));
  lock.unlock();
  // Stops the writer before the test's locals are destroyed.
  writing.store(false);
  other.join();
}

TEST(FolderWatcher, IgnoresChangesInsideSubfolders) {
  TempFolder temp;
  auto sub = temp.path() / "sub";
  // Created before watching, so later writes inside it change only its own entries.
  std::filesystem::create_directory(sub);
  Recorder recorder;
  auto watcher = FolderWatcher::create(recorder.handler());
  ASSERT_TRUE(watcher);
  ASSERT_TRUE((*watcher)->watch_folder(temp.path()));

  write_bytes(sub / "custom.css", "inside");
  write_bytes(sub / "other.css", "inside");
  // A marker written afterwards: once it is seen, earlier reports are in.
  write_bytes(temp.path() / "marker", "m");
  ASSERT_TRUE(recorder.wait([&] { return recorder.saw(ChangeKind::Created, temp.path() / "marker"); }));
  std::scoped_lock lock(recorder.mutex);
  // Any recorded change from inside sub would fail here.
  for (auto& [kind, path] : recorder.changes) EXPECT_EQ(path, temp.path() / "marker");
}

TEST(FolderWatcher, ReportsAnErrorWhenTheFolderIsRemoved) {
  TempFolder temp;
  auto folder = temp.path() / "config";
  std::filesystem::create_directory(folder);
  Recorder recorder;
  auto watcher = FolderWatcher::create(recorder.handler());
  ASSERT_TRUE(watcher);
  ASSERT_TRUE((*watcher)->watch_folder(folder));
  // Removing the watched folder itself must produce an error report rather than a change.
  std::filesystem::remove(folder);
  EXPECT_TRUE(recorder.wait([&] { return !recorder.errors.empty(); }));
}

TEST(FolderWatcher, WatchingAMissingFolderOrAFileFails) {
  TempFolder temp;
  Recorder recorder;
  auto watcher = FolderWatcher::create(recorder.handler());
  ASSERT_TRUE(watcher);
  // A missing path and a regular file both give a failing Status.
  EXPECT_FALSE((*watcher)->watch_folder(temp.path() / "missing"));
  write_bytes(temp.path() / "file", "");
  EXPECT_FALSE((*watcher)->watch_folder(temp.path() / "file"));
}

TEST(FolderWatcher, ReleasingItEndsTheThreadAndNoReportFollows) {
  TempFolder temp;
  Recorder recorder;
  {
    auto watcher = FolderWatcher::create(recorder.handler());
    ASSERT_TRUE(watcher);
    ASSERT_TRUE((*watcher)->watch_folder(temp.path()));
    // Released here: the destructor returns only after the thread ended.
  }
  // Written after release; a thread still running would record a Created change for it.
  write_bytes(temp.path() / "custom.css", "after");
  // Gives a thread that is still running time to report.
  std::this_thread::sleep_for(200ms);
  std::scoped_lock lock(recorder.mutex);
  EXPECT_TRUE(recorder.changes.empty());
}

// A handler may release the watcher that calls it: the watcher then stops,
// and its thread neither calls the handler again nor touches the released
// watcher on its way out.
TEST(FolderWatcher, AHandlerThatReleasesItsOwnWatcherStopsIt) {
  TempFolder temp;
  // Reset by the handler on the watcher thread, so every access goes through mutex.
  std::unique_ptr<FolderWatcher> watcher;
  std::mutex mutex;
  std::condition_variable changed;
  int calls = 0;
  auto created = FolderWatcher::create(
      [&](const WatchReport&) {
        std::scoped_lock lock(mutex);
        ++calls;
        watcher.reset();
        changed.notify_all();
      },
      {.on_quiet = [] {}, .rule = {10ms, 10ms}, .counts = {}});
  ASSERT_TRUE(created) << created.error();
  {
    // Held while storing and starting to watch, so a handler that fires early blocks until watcher
    // is assigned.
    std::scoped_lock lock(mutex);
    watcher = std::move(*created);
    ASSERT_TRUE(watcher->watch_folder(temp.path()));
  }
  // Several reports in one read: the thread would go on to the next.
  for (const char* name : {"a", "b", "c"}) write_bytes(temp.path() / name, name);
  std::unique_lock lock(mutex);
  ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return calls > 0; }));
  lock.unlock();
  // A write after the release must not reach the handler.
  write_bytes(temp.path() / "d", "after");
  std::this_thread::sleep_for(200ms);
  lock.lock();
  // One call only: the handler released the watcher on its first report, so the remaining reports
  // were never delivered.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(watcher, nullptr);
}

}  // namespace
}  // namespace lumivane::shell
