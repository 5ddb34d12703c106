#pragma once
// Work for the GTK main thread from any thread. GTK may only be touched on
// the thread that runs the main loop; other threads (the folder watcher,
// answers that arrive late) queue their work here with post_to_main.
//
// The program marks its main thread with a MainThreadScope around the loop
// (or, without one, the first window marks it, see adopt_main_thread).
// While no main thread is marked, and after the scope ended, nothing can be
// queued.
#include <functional>

namespace lumivane::shell {

// Marks the constructing thread as the main thread for its lifetime. On
// destruction every queued call that has not run is dropped and later calls
// to post_to_main fail.
class MainThreadScope {
 public:
  MainThreadScope();
  ~MainThreadScope();
  MainThreadScope(const MainThreadScope&) = delete;
  MainThreadScope& operator=(const MainThreadScope&) = delete;
};

// Without a scope, the thread that creates GTK windows is the main thread:
// records the calling thread when none is marked.
void adopt_main_thread();

// True on the marked main thread, or on the thread that currently owns the
// default main context (inside a main loop iteration).
bool on_main_thread();

inline constexpr const char* EVENT_LOOP_GONE = "the event loop is not running";

// Queues fn for the main loop without waiting (also when called on the main
// thread: it runs at a later iteration). False when there is no main thread.
bool post_to_main(std::function<void()> fn);

}  // namespace lumivane::shell
