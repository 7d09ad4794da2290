#pragma once

#include <filesystem>
#include <mutex>
#include <optional>

namespace zv::setup {

// The deletion of the running uninstaller copy and of its folder, left for after
// the installer has ended.
struct PendingSelfDelete {
  std::filesystem::path program;
  std::filesystem::path folder;
};

// The one piece of state kept between commands. The lock is held only to put in
// or take out the pending deletion.
class InstallerState {
 public:
  void set_pending(PendingSelfDelete pending) {
    std::lock_guard lock(mutex_);
    pending_ = std::move(pending);
  }
  std::optional<PendingSelfDelete> take_pending() {
    std::lock_guard lock(mutex_);
    return std::exchange(pending_, std::nullopt);
  }

 private:
  std::mutex mutex_;
  std::optional<PendingSelfDelete> pending_;
};

}  // namespace zv::setup
