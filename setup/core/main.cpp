// The installer program. The wizard window comes later; until then the program
// serves its commands headless (--headless: JSON lines on standard input and
// output) and otherwise says that the wizard is not built yet.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "core/app/dispatcher.h"
#include "core/app/environment.h"
#include "core/app/worker_pool.h"
#include "platform/linux/installer/desktop_shortcuts.h"
#include "platform/linux/installer/json_user_registry.h"
#include "platform/linux/installer/posix_process_launcher.h"
#include "platform/linux/installer/running_program.h"
#include "setup/core/embedded_payload.h"
#include "setup/core/headless_channel.h"
#include "setup/core/installer_commands.h"

namespace {

constexpr const char* kHeadlessSwitch = "--headless";

// Without a window there is no dialog to show; the picker answers "nothing chosen".
class NoWindowFolderDialog final : public zv::setup::InstallFolderDialog {
 public:
  std::optional<std::filesystem::path> pick_folder(
      std::string_view, const std::optional<std::filesystem::path>&) override {
    return std::nullopt;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  bool headless = false;
  for (const std::string& argument : arguments) headless = headless || argument == kHeadlessSwitch;
  if (!headless) {
    std::fprintf(stderr,
                 "Zelvorant Setup: the installer wizard is not built yet. Run with %s to drive "
                 "the installer commands as JSON lines on standard input.\n",
                 kHeadlessSwitch);
    return 0;
  }

  zv::EnvironmentLookup env = zv::process_environment();
  zv::platform::JsonUserRegistry registry(
      zv::platform::JsonUserRegistry::default_root(env).value_or(std::filesystem::path()));
  zv::platform::DesktopEntryShortcuts shortcuts(env);
  zv::platform::PosixProcessLauncher processes;
  NoWindowFolderDialog folder_dialog;
  zv::setup::InstallerState state;
  zv::setup::HeadlessChannel channel(std::cout);

  zv::setup::InstallerHost host{
      .arguments = arguments,
      .environment = env,
      .running_program = zv::platform::running_program_path,
      .pause = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); },
      .request_exit = [&channel](int code) { channel.request_exit(code); },
      .payload = zv::setup::embedded_studio_payload(),
      .registry = registry,
      .shortcuts = shortcuts,
      .processes = processes,
      .folder_dialog = folder_dialog,
      .events = channel,
      .state = state,
  };
  zv::CommandTable table;
  zv::setup::register_installer_commands(table, host);

  std::optional<int> exit_code;
  {
    zv::WorkerPool pool;
    zv::Dispatcher dispatcher(table, pool);
    exit_code = channel.serve(std::cin, dispatcher);
    if (exit_code) {
      // The application ends now, as a closed window would end it; runs still in
      // progress end with it.
      std::cout.flush();
      std::_Exit(*exit_code);
    }
  }  // The input ended: the pool finishes every run that is still going.
  return 0;
}
