#include "shell/main_thread.h"

#include <glib.h>

#include <condition_variable>
#include <exception>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace lumivane::shell {
namespace {

struct SourceUnref {
  void operator()(GSource* source) const { g_source_unref(source); }
};
using SourcePtr = std::unique_ptr<GSource, SourceUnref>;

// One queued call. The waiter (if any) blocks until it is Done or Dropped;
// a call that has started always runs to the end.
struct Pending {
  enum class State { Queued, Running, Done, Dropped };
  std::function<void()> task;
  std::mutex mutex;
  std::condition_variable changed;
  State state = State::Queued;
  std::exception_ptr error;
  SourcePtr source;
};
using PendingPtr = std::shared_ptr<Pending>;

struct Registry {
  std::mutex mutex;
  std::optional<std::thread::id> main_thread;
  std::list<PendingPtr> pending;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

void forget(const PendingPtr& call) {
  auto& reg = registry();
  std::scoped_lock lock(reg.mutex);
  reg.pending.remove(call);
}

gboolean dispatch(gpointer data) {
  PendingPtr call = *static_cast<PendingPtr*>(data);
  {
    std::scoped_lock lock(call->mutex);
    if (call->state != Pending::State::Queued) return G_SOURCE_REMOVE;
    call->state = Pending::State::Running;
  }
  std::exception_ptr error;
  try {
    call->task();
  } catch (...) {
    error = std::current_exception();
  }
  {
    std::scoped_lock lock(call->mutex);
    call->error = error;
    call->state = Pending::State::Done;
  }
  call->changed.notify_all();
  forget(call);
  return G_SOURCE_REMOVE;
}

void release_holder(gpointer data) { std::unique_ptr<PendingPtr>(static_cast<PendingPtr*>(data)); }

// Attaches an idle source at default priority, so queued window work goes
// ahead of redraws. False when no main thread is marked.
bool enqueue(const PendingPtr& call) {
  auto& reg = registry();
  std::scoped_lock lock(reg.mutex);
  if (!reg.main_thread) return false;
  call->source.reset(g_idle_source_new());
  g_source_set_priority(call->source.get(), G_PRIORITY_DEFAULT);
  auto holder = std::make_unique<PendingPtr>(call);
  g_source_set_callback(call->source.get(), dispatch, holder.release(), release_holder);
  reg.pending.push_back(call);
  g_source_attach(call->source.get(), g_main_context_default());
  return true;
}

}  // namespace

MainThreadScope::MainThreadScope() {
  auto& reg = registry();
  std::scoped_lock lock(reg.mutex);
  reg.main_thread = std::this_thread::get_id();
}

MainThreadScope::~MainThreadScope() {
  std::list<PendingPtr> dropped;
  {
    auto& reg = registry();
    std::scoped_lock lock(reg.mutex);
    reg.main_thread.reset();
    dropped.swap(reg.pending);
  }
  for (auto& call : dropped) {
    {
      std::scoped_lock lock(call->mutex);
      if (call->state == Pending::State::Queued) call->state = Pending::State::Dropped;
    }
    call->changed.notify_all();
    g_source_destroy(call->source.get());
  }
}

void adopt_main_thread() {
  auto& reg = registry();
  std::scoped_lock lock(reg.mutex);
  if (!reg.main_thread) reg.main_thread = std::this_thread::get_id();
}

bool on_main_thread() {
  {
    auto& reg = registry();
    std::scoped_lock lock(reg.mutex);
    if (reg.main_thread == std::this_thread::get_id()) return true;
  }
  return g_main_context_is_owner(g_main_context_default());
}

namespace detail {

bool run_and_wait(std::function<void()> task) {
  if (on_main_thread()) {
    task();
    return true;
  }
  auto call = std::make_shared<Pending>();
  call->task = std::move(task);
  if (!enqueue(call)) return false;
  std::unique_lock lock(call->mutex);
  call->changed.wait(lock,
                     [&] { return call->state == Pending::State::Done || call->state == Pending::State::Dropped; });
  if (call->state == Pending::State::Dropped) return false;
  if (call->error) std::rethrow_exception(call->error);
  return true;
}

}  // namespace detail

bool post_to_main(std::function<void()> fn) {
  auto call = std::make_shared<Pending>();
  call->task = std::move(fn);
  return enqueue(call);
}

}  // namespace lumivane::shell
