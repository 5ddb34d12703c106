#pragma once
// An application handle for tests: a configuration folder of the test's
// choosing (or an error) and a record of every event sent.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/app.h"

namespace lumivane::testing {

class FakeApp : public shell::AppHandle {
 public:
  explicit FakeApp(shell::Result<std::filesystem::path> folder) : folder_(std::move(folder)) {}

  shell::StateRegistry& state() override { return registry_; }
  shell::Status emit_event(std::string_view name, const nlohmann::json& payload) override {
    std::scoped_lock lock(mutex_);
    events_.emplace_back(std::string(name), payload);
    changed_.notify_all();
    return {};
  }
  shell::Result<std::filesystem::path> config_folder() override { return folder_; }

  std::vector<std::pair<std::string, nlohmann::json>> events() {
    std::scoped_lock lock(mutex_);
    return events_;
  }
  // Waits until an event's payload equals `text`; false after the timeout.
  bool wait_for_payload(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      for (auto& [name, payload] : events_)
        if (payload == text) return true;
      return false;
    });
  }
  void clear_events() {
    std::scoped_lock lock(mutex_);
    events_.clear();
  }

 private:
  shell::Result<std::filesystem::path> folder_;
  shell::StateRegistry registry_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::pair<std::string, nlohmann::json>> events_;
};

}  // namespace lumivane::testing
