#pragma once
// Watches folders (not their subfolders) on a thread of its own and calls a
// handler once for every change of an entry, in the order the system
// reported them, and, when asked, a second handler once a burst of chosen
// changes is over (shell/settle_rule.h). Releasing the watcher stops the
// thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "shell/result.h"
#include "shell/settle_rule.h"

namespace lumivane::shell {

enum class ChangeKind { Created, Removed, Modified, MovedFrom, MovedTo };

struct FolderChange {
  ChangeKind kind;
  // The watched folder exactly as it was passed, joined with the entry name.
  std::vector<std::filesystem::path> paths;
};

// A change, or an error of the watcher (queue overflow, folder removed...).
using WatchReport = Result<FolderChange>;
using WatchHandler = std::function<void(const WatchReport&)>;
// Called on the watcher thread once per burst, when the rule says it is over.
using QuietHandler = std::function<void()>;
// Which changes make up a burst; the others neither open nor prolong one.
using ChangeFilter = std::function<bool(const FolderChange&)>;

struct BurstOptions {
  QuietHandler on_quiet;  // none: no bursts are kept
  SettleRule rule;
  ChangeFilter counts;  // none: every change counts
};

class FolderWatcher {
 public:
  // Starts the watcher thread; nothing is reported before watch_folder.
  static Result<std::unique_ptr<FolderWatcher>> create(WatchHandler handler, BurstOptions bursts = {});
  ~FolderWatcher();
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // What the thread uses: shared with it, so that it stays valid until the
  // thread ends, also when a handler releases the watcher.
  struct Shared;
  struct Private {};
  FolderWatcher(Private, std::shared_ptr<Shared> shared);

  // Non-recursive: entries of the folder itself.
  Status watch_folder(const std::filesystem::path& folder);
  // Ends the thread; the handlers are not called afterwards. Waits for the
  // thread, unless called from a handler, whose return then ends it.
  void stop();

 private:
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace lumivane::shell
