/*
 * Lets any thread queue a function to run on the thread that drives the default GLib main context.
 * One process-wide registry, guarded by a single mutex, records the marked main thread and every
 * queued call not yet served. Each call becomes an idle source whose callback data holds the call,
 * and dispatch runs it once and then drops it from the list. Posting fails while no thread is
 * marked, and ending a MainThreadScope destroys every source still waiting.
 */
#include "shell/main_thread.h"

#include <glib.h>

#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "shell/c_ptr.h"

namespace lumivane::shell {
namespace {

using SourcePtr = CPtr<GSource, g_source_unref>;

// One queued call, kept until it has run or its scope ended.
struct Pending {
  std::function<void()> task;
  // Holds a reference to its own idle source, while that source's callback data holds the call;
  // destroying the source frees the data and breaks the cycle.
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
  // A local copy, so the call stays alive through forget, whatever becomes of the holder that the
  // source frees when it is destroyed.
  PendingPtr call = *static_cast<PendingPtr*>(data);
  // An exception must not unwind through the main loop's C frames.
  try {
    call->task();
  } catch (...) {
  }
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
  // The heap holder goes to release_holder when the source is destroyed, whether the source was
  // dispatched or dropped.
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
  // Runs after the lock is released; a destroyed source never dispatches, so these tasks are
  // dropped unrun.
  for (auto& call : dropped) g_source_destroy(call->source.get());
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
  // A thread that is not marked still counts as main while it owns the default context, as it does
  // during an iteration of the loop.
  return g_main_context_is_owner(g_main_context_default());
}

bool post_to_main(std::function<void()> fn) {
  auto call = std::make_shared<Pending>();
  call->task = std::move(fn);
  return enqueue(call);
}

}  // namespace lumivane::shell
