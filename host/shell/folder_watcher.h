#pragma once
// Watches folders (not their subfolders) on a thread of its own and calls a
// handler once for every change of an entry, in the order the system
// reported them. Releasing the watcher stops the thread.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "shell/result.h"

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

class FolderWatcher {
 public:
  // Starts the watcher thread; nothing is reported before watch_folder.
  static Result<std::unique_ptr<FolderWatcher>> create(WatchHandler handler);
  ~FolderWatcher();
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  struct Fds;
  struct Private {};
  FolderWatcher(Private, std::unique_ptr<Fds> fds, WatchHandler handler);

  // Non-recursive: entries of the folder itself.
  Status watch_folder(const std::filesystem::path& folder);
  // Ends the thread and waits for it; the handler is not called afterwards.
  void stop();

 private:
  void run();
  void dispatch(const char* buffer, std::size_t length);

  std::unique_ptr<Fds> fds_;
  WatchHandler handler_;
  std::mutex mutex_;  // guards folders_
  std::map<int, std::filesystem::path> folders_;
  std::thread thread_;
};

}  // namespace lumivane::shell
