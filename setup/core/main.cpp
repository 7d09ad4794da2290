// The installer program: the wizard in its window, or, with --headless, the
// same commands as JSON lines on standard input and output (for scripts and
// tests).

#include <atomic>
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
#include "platform/linux/installer/studio_keys.h"
#include "platform/linux/setup_window/installer_window.h"
#include "platform/linux/shell/display.h"
#include "platform/linux/shell/gtk_folder_dialog.h"
#include "platform/linux/shell/studio_window.h"
#include "platform/linux/shell/xdg_url_opener.h"
#include "setup/core/embedded_payload.h"
#include "setup/core/headless_channel.h"
#include "setup/core/installer_commands.h"
#include "setup/core/setup_assets.h"

namespace {

constexpr const char* kHeadlessSwitch = "--headless";
constexpr const char* kRunFailure = "error while running Zelvorant Setup";

// Without a window there is no dialog to show; the picker answers "nothing chosen".
class NoWindowFolderDialog final : public zv::setup::InstallFolderDialog {
 public:
  std::optional<std::filesystem::path> pick_folder(
      std::string_view, const std::optional<std::filesystem::path>&) override {
    return std::nullopt;
  }
};

// The OS services both transports share.
struct Services {
  zv::EnvironmentLookup env = zv::process_environment();
  zv::platform::JsonUserRegistry registry{
      zv::platform::JsonUserRegistry::default_root(env).value_or(std::filesystem::path())};
  zv::platform::DesktopEntryShortcuts shortcuts{env};
  zv::platform::StudioKeyFiles studio_keys{env};
  zv::platform::PosixProcessLauncher processes;
  zv::setup::InstallerState state;
};

zv::setup::InstallerHost make_host(const std::vector<std::string>& arguments, Services& services,
                                   zv::setup::InstallFolderDialog& folder_dialog,
                                   zv::EventSink& events, std::function<void(int)> request_exit) {
  return zv::setup::InstallerHost{
      .arguments = arguments,
      .environment = services.env,
      .running_program = zv::platform::running_program_path,
      .pause = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); },
      .request_exit = std::move(request_exit),
      .payload = zv::setup::embedded_studio_payload(),
      .registry = services.registry,
      .shortcuts = services.shortcuts,
      .studio_keys = services.studio_keys,
      .processes = services.processes,
      .folder_dialog = folder_dialog,
      .events = events,
      .state = services.state,
  };
}

int run_headless(const std::vector<std::string>& arguments) {
  Services services;
  NoWindowFolderDialog folder_dialog;
  zv::setup::HeadlessChannel channel(std::cout);
  zv::setup::InstallerHost host = make_host(arguments, services, folder_dialog, channel,
                                            [&channel](int code) { channel.request_exit(code); });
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

int run_window(const std::vector<std::string>& arguments) {
  Services services;
  zv::platform::XdgUrlOpener opener;
  zv::platform::StudioWindow window(opener, zv::platform::installer_window_config());
  // The dialog has no owner window.
  zv::platform::GtkFolderDialog dialog(zv::platform::GtkFolderDialog::Display::available);
  zv::platform::GtkInstallFolderDialog folder_dialog(dialog);
  // Set from the worker that runs the finishing command, read once the loop has ended.
  std::atomic<int> exit_code = 0;
  zv::setup::InstallerHost host =
      make_host(arguments, services, folder_dialog, window, [&window, &exit_code](int code) {
        exit_code = code;
        window.close_soon();
      });
  zv::CommandTable table;
  zv::setup::register_installer_commands(table, host);
  zv::WorkerPool pool;
  zv::Dispatcher dispatcher(table, pool);
  zv::Status status = window.run(dispatcher, zv::setup_ui_assets());
  dialog.shutdown();
  if (!status.ok()) {
    std::fprintf(stderr, "%s: %s\n", kRunFailure, status.error().message.c_str());
    return 1;
  }
  // The application ends with its window; runs still in progress end with it.
  std::fflush(stdout);
  std::_Exit(exit_code);
}

}  // namespace

int main(int argc, char** argv) {
  // Taken before GTK sees the command line, which it may shorten.
  std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  bool headless = false;
  for (const std::string& argument : arguments) headless = headless || argument == kHeadlessSwitch;
  if (headless) return run_headless(arguments);

  if (!zv::platform::open_display(argc, argv, "zelvorant-setup", "Zelvorant Setup")) {
    std::fprintf(stderr,
                 "%s: no display is available for the installer window. Run it on a desktop, or "
                 "with %s to drive the installer commands as JSON lines on standard input.\n",
                 kRunFailure, kHeadlessSwitch);
    return 1;
  }
  return run_window(arguments);
}
