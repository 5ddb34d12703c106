/*
 * Watches folders with inotify on a thread of its own and hands each change or failure to one
 * handler. FolderWatcher and the thread share a Shared block. The thread polls the inotify
 * descriptor and an eventfd, turns each read into reports through dispatch, and calls
 * bursts.on_quiet once a burst of counted changes has passed its read_time. watch_folder fills the
 * descriptor-to-folder map under the mutex. stop sets stopped and writes the eventfd so the
 * thread's loop ends.
 */
#include "shell/folder_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "shell/unique_fd.h"

namespace lumivane::shell {

namespace {

// With IN_ONLYDIR, adding a watch on anything but a directory fails. The self events let dispatch
// notice the folder itself going away.
constexpr std::uint32_t WATCH_MASK = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM |
                                     IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string errno_text(int error) { return std::error_code(error, std::system_category()).message(); }

// The first matching bit wins: IN_CREATE with IN_ISDIR is Created, and IN_CLOSE_WRITE alone is
// Modified. Bits outside this list, such as IN_OPEN, give no change.
std::optional<ChangeKind> kind_of(std::uint32_t mask) {
  if (mask & IN_CREATE) return ChangeKind::Created;
  if (mask & IN_DELETE) return ChangeKind::Removed;
  if (mask & IN_MOVED_FROM) return ChangeKind::MovedFrom;
  if (mask & IN_MOVED_TO) return ChangeKind::MovedTo;
  if (mask & (IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB)) return ChangeKind::Modified;
  return std::nullopt;
}

}  // namespace

// Owned jointly by the FolderWatcher and its thread, so a thread detached by stop keeps this block
// until its loop ends.
struct FolderWatcher::Shared {
  UniqueFd inotify;
  UniqueFd wake;  // an eventfd: written once to end the thread
  WatchHandler handler;
  BurstOptions bursts;
  std::atomic<bool> stopped{false};  // no handler call once set
  std::mutex mutex;                  // guards folders
  std::map<int, std::filesystem::path> folders;

  void run();
  // True when it handed over a change that counts for a burst.
  bool dispatch(const char* buffer, std::size_t length);
  void report(const WatchReport& report) {
    if (!stopped.load()) handler(report);
  }
};

Result<std::unique_ptr<FolderWatcher>> FolderWatcher::create(WatchHandler handler, BurstOptions bursts) {
  auto shared = std::make_shared<Shared>();
  shared->inotify.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!shared->inotify) return fail("cannot start the folder watcher: " + errno_text(errno));
  shared->wake.reset(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!shared->wake) return fail("cannot start the folder watcher: " + errno_text(errno));
  shared->handler = std::move(handler);
  shared->bursts = std::move(bursts);
  auto watcher = std::make_unique<FolderWatcher>(Private{}, shared);
  // Started last, once both descriptors, the handler and the burst options are set, so run never
  // sees them half set.
  watcher->thread_ = std::thread([shared = std::move(shared)] { shared->run(); });
  return watcher;
}

FolderWatcher::FolderWatcher(Private, std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

FolderWatcher::~FolderWatcher() { stop(); }

Status FolderWatcher::watch_folder(const std::filesystem::path& folder) {
  // Held across the call so that the thread never sees a descriptor it
  // cannot map to its folder.
  std::scoped_lock lock(shared_->mutex);
  // inotify returns the same descriptor for a folder watched twice, so the map entry is
  // overwritten.
  int wd = ::inotify_add_watch(shared_->inotify.get(), folder.c_str(), WATCH_MASK);
  if (wd < 0) return fail("cannot watch " + folder.string() + ": " + errno_text(errno));
  shared_->folders[wd] = folder;
  return {};
}

void FolderWatcher::stop() {
  // A second call finds the thread already joined or detached and returns.
  if (!thread_.joinable()) return;
  // Set before the wake-up so that report stops calling the handler as soon as the thread next
  // checks.
  shared_->stopped.store(true);
  std::uint64_t one = 1;
  [[maybe_unused]] auto written = ::write(shared_->wake.get(), &one, sizeof one);
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();  // released by its own handler: the loop ends when it returns
  } else {
    thread_.join();
  }
}

void FolderWatcher::Shared::run() {
  // Holds many events per read.
  alignas(struct inotify_event) char buffer[64 * 1024];
  std::optional<Burst> burst;  // the counted changes not followed by a quiet call yet
  while (!stopped.load()) {
    // With no burst pending, -1 blocks until an event or the wake-up arrives.
    int timeout = -1;
    if (burst) {
      // Rounded up to whole milliseconds, so 0.3 ms left polls for 1 ms instead of ending the
      // burst early at 0.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(read_time(*burst, bursts.rule) - WatchClock::now());
      // Checked before every poll, not only when one times out: reports
      // that keep coming would otherwise hold the call back for good.
      if (left.count() <= 0) {
        burst.reset();
        if (!stopped.load()) bursts.on_quiet();
        continue;
      }
      timeout = static_cast<int>(left.count());
    }
    pollfd fds[2] = {{inotify.get(), POLLIN, 0}, {wake.get(), POLLIN, 0}};
    int ready = ::poll(fds, 2, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      report(fail("folder watcher stopped: " + errno_text(errno)));
      return;
    }
    if (ready == 0) continue;
    // The eventfd is never read, so once written it stays readable and any later poll would also
    // end here.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    ssize_t got = ::read(inotify.get(), buffer, sizeof buffer);
    if (got < 0) {
      // The descriptor is non-blocking, so a read can find nothing; poll again.
      if (errno == EINTR || errno == EAGAIN) continue;
      report(fail("folder watcher stopped: " + errno_text(errno)));
      return;
    }
    // Only counted changes start or extend a burst, and only when an on_quiet callback is set.
    if (dispatch(buffer, static_cast<std::size_t>(got)) && bursts.on_quiet)
      burst = with_report(burst, WatchClock::now());
  }
}

bool FolderWatcher::Shared::dispatch(const char* buffer, std::size_t length) {
  bool counted = false;
  auto report = [&](const WatchReport& r) {
    // Failures never count; with no counts filter, every change counts.
    if (r && (!bursts.counts || bursts.counts(*r))) counted = true;
    this->report(r);
  };
  // Each record is an inotify_event header followed by len bytes of padded name. A partial header
  // at the end is not read, and the loop stops once stopped is set.
  for (std::size_t offset = 0; offset + sizeof(inotify_event) <= length && !stopped.load();) {
    inotify_event event;
    // Copied out of the buffer, so the header can be read at any offset.
    std::memcpy(&event, buffer + offset, sizeof event);
    const char* name = buffer + offset + sizeof(inotify_event);
    offset += sizeof(inotify_event) + event.len;

    // Overflow records name no watched folder, so they are reported before the lookup.
    if (event.mask & IN_Q_OVERFLOW) {
      report(fail("folder watcher missed changes: event queue overflowed"));
      continue;
    }
    std::filesystem::path folder;
    {
      std::scoped_lock lock(mutex);
      auto it = folders.find(event.wd);
      // Events for descriptors not in the map are skipped, such as the IN_IGNORED that follows a
      // removal below.
      if (it == folders.end()) continue;
      folder = it->second;
      // The kernel has dropped this watch, and its descriptor number may later be reused for
      // another folder.
      if (event.mask & IN_IGNORED) {
        folders.erase(it);
        continue;
      }
      if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
        // The paths of later reports would be wrong: stop watching it.
        ::inotify_rm_watch(inotify.get(), event.wd);
        folders.erase(it);
      }
    }
    if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
      report(fail("watched folder is gone: " + folder.string()));
      continue;
    }
    // Events without a name concern the folder itself, such as its attributes changing, and are
    // not reported.
    if (event.len == 0) continue;
    auto kind = kind_of(event.mask);
    if (!kind) continue;
    // Watching /tmp/a, creating a file x there reports Created with the path /tmp/a/x.
    report(FolderChange{*kind, {folder / std::string(name)}});
  }
  return counted;
}

}  // namespace lumivane::shell
