#pragma once
// Work for the GTK main thread from any thread. GTK may only be touched on
// the thread that runs the main loop, so window operations go through here:
// run_on_main runs the callable at once when the caller is already on that
// thread, else queues it on the default main context and waits for it.
//
// The program marks its main thread with a MainThreadScope around the loop
// (or, without one, the first window marks it, see adopt_main_thread).
// While no main thread is marked, and after the scope ended, calls from
// other threads fail with an error text instead of waiting for a loop that
// will never run them.
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "shell/result.h"

namespace lumivane::shell {

// Marks the constructing thread as the main thread for its lifetime. On
// destruction every queued call that has not started is dropped (its waiter
// gets the error) and later calls from other threads fail.
class MainThreadScope {
 public:
  MainThreadScope();
  ~MainThreadScope();
  MainThreadScope(const MainThreadScope&) = delete;
  MainThreadScope& operator=(const MainThreadScope&) = delete;
};

// Without a scope, the thread that creates GTK windows is the main thread:
// records the calling thread when none is marked. Calls from other threads
// then wait for the loop to run them.
void adopt_main_thread();

// True on the marked main thread, or on the thread that currently owns the
// default main context (inside a main loop iteration).
bool on_main_thread();

inline constexpr const char* EVENT_LOOP_GONE = "the event loop is not running";

namespace detail {
// Runs task on the main thread and returns once it has run; false (task not
// run) when there is no main thread to run it.
bool run_and_wait(std::function<void()> task);
}  // namespace detail

// Runs fn on the main thread and returns its result. When fn itself returns
// a Result or Status, the two are merged into one.
template <class F>
auto run_on_main(F&& fn) {
  using R = std::invoke_result_t<F&>;
  if constexpr (std::is_void_v<R>) {
    if (!detail::run_and_wait(std::function<void()>([&] { fn(); }))) return Status(fail(EVENT_LOOP_GONE));
    return Status{};
  } else if constexpr (requires { typename R::error_type; }) {
    std::optional<R> out;
    if (!detail::run_and_wait([&] { out.emplace(fn()); })) return R(fail(EVENT_LOOP_GONE));
    return std::move(*out);
  } else {
    std::optional<R> out;
    if (!detail::run_and_wait([&] { out.emplace(fn()); })) return Result<R>(fail(EVENT_LOOP_GONE));
    return Result<R>(std::move(*out));
  }
}

// Queues fn for the main loop without waiting (also when called on the main
// thread: it runs at a later iteration). False when there is no main thread.
bool post_to_main(std::function<void()> fn);

}  // namespace lumivane::shell
