#pragma once
// What host code sees of the running application: application state by
// type, events to every page, and the configuration folder.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "shell/result.h"

namespace lumivane::shell {

// One value per type for the life of the application; safe from any thread.
class StateRegistry {
 public:
  template <class T>
  void manage(std::shared_ptr<T> value) {
    std::scoped_lock lock(mutex_);
    values_.try_emplace(std::type_index(typeid(T)), std::move(value));
  }

  template <class T>
  std::shared_ptr<T> get() const {
    std::scoped_lock lock(mutex_);
    auto it = values_.find(std::type_index(typeid(T)));
    if (it == values_.end()) return nullptr;
    return std::static_pointer_cast<T>(it->second);
  }

  // Releases every value, outside the lock, since a value's release may use
  // the registry. A value that runs a thread ends it as it goes.
  void release_all() {
    std::unordered_map<std::type_index, std::shared_ptr<void>> released;
    {
      std::scoped_lock lock(mutex_);
      released.swap(values_);
    }
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

class AppHandle {
 public:
  virtual ~AppHandle() = default;
  virtual StateRegistry& state() = 0;
  // Sends a named event with a JSON payload to every listener of every page.
  // Callable from any thread.
  virtual Status emit_event(std::string_view name, const nlohmann::json& payload) = 0;
  // $XDG_CONFIG_HOME, else $HOME/.config, joined with the identifier;
  // "unknown path" when neither can be determined.
  virtual Result<std::filesystem::path> config_folder() = 0;
};

using AppHandlePtr = std::shared_ptr<AppHandle>;

}  // namespace lumivane::shell
