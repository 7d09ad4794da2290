#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/app/dispatcher.h"
#include "core/app/worker_pool.h"
#include "platform/linux/installer/desktop_shortcuts.h"
#include "platform/linux/installer/json_user_registry.h"
#include "platform/linux/installer/posix_process_launcher.h"
#include "platform/linux/installer/studio_keys.h"
#include "setup/core/installer_commands.h"
#include "setup/core/installer_host.h"

namespace zv::setup::testing {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// One gzip stream (RFC 1952) of the bytes, made with zlib.
std::string gzip(const std::string& bytes);
// Deterministic bytes that do not compress to nothing.
std::string sample_bytes(std::size_t size, unsigned seed);

std::string read_file(const fs::path& path);
void write_file(const fs::path& path, const std::string& content);

struct RecordedEvent {
  std::string event;
  Json payload;
};

class RecordingEvents final : public EventSink {
 public:
  void emit(std::string_view event, const Json& payload) override;
  std::vector<RecordedEvent> all() const;
  // The percents of the events, in order.
  std::vector<int> percents() const;
  std::vector<std::string> stages() const;

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedEvent> events_;
};

// The real launcher, with every start recorded.
class RecordingLauncher final : public ProcessLauncher {
 public:
  Status start_detached(const std::vector<std::string>& argv,
                        const std::optional<fs::path>& working_folder) override;
  std::vector<std::vector<std::string>> starts() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::vector<std::string>> starts_;
  platform::PosixProcessLauncher real_;
};

class ScriptedFolderDialog final : public InstallFolderDialog {
 public:
  std::optional<fs::path> pick_folder(std::string_view title,
                                      const std::optional<fs::path>& start_folder) override;
  std::optional<fs::path> answer;
  std::string seen_title;
  std::optional<fs::path> seen_start;
};

// An installer wired to the real Linux services inside a temporary HOME with its
// own XDG folders, with recorded pauses, events and exit requests, called through
// the real command table and dispatcher.
class InstallerTest : public ::testing::Test {
 protected:
  InstallerTest();

  Result<Json> call(const std::string& command, const Json& args = Json::object());
  Result<Json> install(const std::string& folder, bool desktop = true, bool menu = true);
  Result<Json> uninstall(const std::string& folder, bool remove_data);

  // The environment the installer sees (a lookup into env_).
  EnvironmentLookup lookup() {
    return [this](const char* name) -> std::optional<std::string> {
      auto it = env_.find(name);
      if (it == env_.end()) return std::nullopt;
      return it->second;
    };
  }
  void set_env(const std::string& name, const std::string& value) { env_[name] = value; }
  void unset_env(const std::string& name) { env_.erase(name); }
  void use_payload(const std::string& program_bytes);
  void use_compressed_payload(std::string compressed, std::uint64_t uncompressed_bytes);

  // The registry value as stored by the stand-in.
  RegistryValue registry_value(const std::string& name);
  bool registry_key_exists();

  fs::path desktop_entry_path() const { return home() / "Desktop" / "Zelvorant.desktop"; }
  fs::path menu_entry_path() const {
    return root() / "data" / "applications" / "Zelvorant.desktop";
  }

  const fs::path& root() const { return temp_.path(); }
  fs::path home() const { return root() / "home"; }

  TempFolder temp_;
  std::map<std::string, std::string> env_;
  std::string payload_bytes_;
  std::string compressed_payload_;
  std::optional<fs::path> running_program_;
  std::vector<std::chrono::milliseconds> pauses_;
  std::vector<int> exit_requests_;
  std::mutex record_mutex_;

  platform::JsonUserRegistry registry_;
  platform::DesktopEntryShortcuts shortcuts_;
  platform::StudioKeyFiles studio_keys_;
  RecordingLauncher launcher_;
  ScriptedFolderDialog dialog_;
  RecordingEvents events_;
  InstallerState state_;
  InstallerHost host_;
  CommandTable table_;
  WorkerPool pool_;
  Dispatcher dispatcher_;
};

// A program started for a test with its own environment, its output to
// /dev/null; ended (SIGTERM, then SIGKILL) and reaped when it goes out of scope.
class SpawnedProcess {
 public:
  SpawnedProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env);
  ~SpawnedProcess();
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;
  int pid() const { return pid_; }
  // Asks it to end and waits for it (SIGKILL after the grace time); true when
  // it has ended.
  bool end(std::chrono::milliseconds grace = std::chrono::seconds(5));

 private:
  int pid_ = -1;
};

// The environment of InstallerTest's folders as NAME=value lines, for programs
// the tests start (the studio among them), with the keyring left alone.
std::vector<std::string> environment_lines(const std::map<std::string, std::string>& env);

// The built studio as the installer carries it (debug sections removed).
std::string built_studio_bytes();

// Waits (polling) until the predicate holds or the time is up.
bool eventually(const std::function<bool()>& predicate, std::chrono::milliseconds limit);

}  // namespace zv::setup::testing
