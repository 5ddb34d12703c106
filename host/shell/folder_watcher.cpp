/*
 * Watches folders with inotify on a thread of its own and reports created, removed, moved or
 * modified entries, or errors, through the handler; once reports stop for quiet_period, on_quiet
 * runs once. create opens the inotify and eventfd descriptors and starts the thread, watch_folder
 * adds watches under a mutex that dispatch also takes, and stop wakes the thread through the
 * eventfd and joins it. Both handlers run on the watcher thread.
 */
#include "shell/folder_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "custom_css/unique_fd.h"

namespace lumivane::shell {

namespace {

// IN_ONLYDIR makes adding a watch fail for anything but a folder.
constexpr std::uint32_t WATCH_MASK = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM |
                                     IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string errno_text(int error) { return std::error_code(error, std::system_category()).message(); }

// When several bits are set, the first one checked wins; IN_CREATE with IN_ATTRIB reports Created.
std::optional<ChangeKind> kind_of(std::uint32_t mask) {
  if (mask & IN_CREATE) return ChangeKind::Created;
  if (mask & IN_DELETE) return ChangeKind::Removed;
  if (mask & IN_MOVED_FROM) return ChangeKind::MovedFrom;
  if (mask & IN_MOVED_TO) return ChangeKind::MovedTo;
  if (mask & (IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB)) return ChangeKind::Modified;
  return std::nullopt;
}

}  // namespace

struct FolderWatcher::Fds {
  files::UniqueFd inotify;
  files::UniqueFd wake;  // an eventfd: written once to end the thread
};

Result<std::unique_ptr<FolderWatcher>> FolderWatcher::create(WatchHandler handler, QuietHandler on_quiet,
                                                             std::chrono::milliseconds quiet_period) {
  auto fds = std::make_unique<Fds>();
  // Non-blocking, so a read after a poll wakeup with nothing to read gives EAGAIN and the loop
  // goes on.
  fds->inotify.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!fds->inotify) return fail("cannot start the folder watcher: " + errno_text(errno));
  fds->wake.reset(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!fds->wake) return fail("cannot start the folder watcher: " + errno_text(errno));
  auto watcher =
      std::make_unique<FolderWatcher>(Private{}, std::move(fds), std::move(handler), std::move(on_quiet), quiet_period);
  // The thread starts only once the object is complete, and it holds a raw pointer, which is why
  // the destructor stops it.
  watcher->thread_ = std::thread([w = watcher.get()] { w->run(); });
  return watcher;
}

FolderWatcher::FolderWatcher(Private, std::unique_ptr<Fds> fds, WatchHandler handler, QuietHandler on_quiet,
                             std::chrono::milliseconds quiet_period)
    : fds_(std::move(fds)), handler_(std::move(handler)), on_quiet_(std::move(on_quiet)), quiet_period_(quiet_period) {}

FolderWatcher::~FolderWatcher() { stop(); }

Status FolderWatcher::watch_folder(const std::filesystem::path& folder) {
  // Held across the call so that the thread never sees a descriptor it
  // cannot map to its folder.
  std::scoped_lock lock(mutex_);
  int wd = ::inotify_add_watch(fds_->inotify.get(), folder.c_str(), WATCH_MASK);
  if (wd < 0) return fail("cannot watch " + folder.string() + ": " + errno_text(errno));
  // inotify gives the same descriptor back for a folder already watched, so the entry is
  // overwritten and not duplicated.
  folders_[wd] = folder;
  return {};
}

void FolderWatcher::stop() {
  if (!thread_.joinable()) return;
  std::uint64_t one = 1;
  [[maybe_unused]] auto written = ::write(fds_->wake.get(), &one, sizeof one);
  // A handler calling stop runs on this thread and cannot join itself; the eventfd write ends the
  // loop once the handler returns.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();  // released by its own handler: the loop ends on its own
  } else {
    thread_.join();
  }
}

void FolderWatcher::run() {
  using Clock = std::chrono::steady_clock;
  // 64 KiB, aligned as inotify_event needs.
  alignas(struct inotify_event) char buffer[64 * 1024];
  std::optional<Clock::time_point> quiet_at;  // set while a burst of reports is open
  for (;;) {
    int timeout = -1;
    if (quiet_at) {
      // Rounded up so the wait never ends before quiet_at: 0.4 ms left waits 1 ms.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*quiet_at - Clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    pollfd fds[2] = {{fds_->inotify.get(), POLLIN, 0}, {fds_->wake.get(), POLLIN, 0}};
    int ready = ::poll(fds, 2, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      handler_(fail("folder watcher stopped: " + errno_text(errno)));
      return;
    }
    // A timeout happens only while quiet_at is set; an early wakeup just waits again.
    if (ready == 0) {
      if (Clock::now() < *quiet_at) continue;
      quiet_at.reset();
      on_quiet_();
      continue;
    }
    // The wake descriptor is checked first, so stop ends the loop even with changes still queued.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    ssize_t got = ::read(fds_->inotify.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      handler_(fail("folder watcher stopped: " + errno_text(errno)));
      return;
    }
    // Every batch that reports something pushes the quiet point back; without on_quiet no quiet
    // point is kept.
    if (dispatch(buffer, static_cast<std::size_t>(got)) && on_quiet_) quiet_at = Clock::now() + quiet_period_;
  }
}

bool FolderWatcher::dispatch(const char* buffer, std::size_t length) {
  bool reported = false;
  auto report = [&](WatchReport r) {
    reported = true;
    handler_(r);
  };
  // Stops when a whole header no longer fits in what was read.
  for (std::size_t offset = 0; offset + sizeof(inotify_event) <= length;) {
    inotify_event event;
    std::memcpy(&event, buffer + offset, sizeof event);
    const char* name = buffer + offset + sizeof(inotify_event);
    // len counts the name with its padding, so this lands on the next event.
    offset += sizeof(inotify_event) + event.len;

    if (event.mask & IN_Q_OVERFLOW) {
      report(fail("folder watcher missed changes: event queue overflowed"));
      continue;
    }
    std::filesystem::path folder;
    {
      std::scoped_lock lock(mutex_);
      auto it = folders_.find(event.wd);
      // Events for descriptors no longer mapped, such as those after a folder was removed, are
      // dropped.
      if (it == folders_.end()) continue;
      folder = it->second;
      // IN_IGNORED comes after a watch is removed, so only the map entry is left to drop.
      if (event.mask & IN_IGNORED) {
        folders_.erase(it);
        continue;
      }
      if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
        // The paths of later reports would be wrong: stop watching it.
        ::inotify_rm_watch(fds_->inotify.get(), event.wd);
        folders_.erase(it);
      }
    }
    if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
      report(fail("watched folder is gone: " + folder.string()));
      continue;
    }
    // Events with no name concern the folder itself, not an entry in it.
    if (event.len == 0) continue;
    auto kind = kind_of(event.mask);
    if (!kind) continue;
    report(FolderChange{*kind, {folder / std::string(name)}});
  }
  return reported;
}

}  // namespace lumivane::shell
