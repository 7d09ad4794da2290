// The studio's start-up: open the local store (or end with its fatal text and
// no window), create the shell services, fill the command table, then run the
// window, or the loopback transport with --serve or when no display is there.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/app/command_line.h"
#include "core/app/command_table.h"
#include "core/app/data_folder.h"
#include "core/app/dispatcher.h"
#include "core/app/environment.h"
#include "core/app/gateway_address.h"
#include "core/app/log.h"
#include "core/app/startup.h"
#include "core/app/studio_commands.h"
#include "core/app/worker_pool.h"
#include "core/auth/browser_auth_store.h"
#include "core/model_servers/model_server_requests.h"
#include "core/store/local_store.h"
#include "core/transport/address_channel.h"
#include "core/transport/event_hub.h"
#include "core/transport/loopback_server.h"
#include "core/transport/studio_assets.h"
#include "core/workspace/terminal_runs.h"
#include "platform/linux/shell/display.h"
#include "platform/linux/shell/gtk_folder_dialog.h"
#include "platform/linux/shell/serve_loop.h"
#include "platform/linux/shell/shutdown_signals.h"
#include "platform/linux/shell/studio_window.h"
#include "platform/linux/shell/xdg_url_opener.h"

namespace {

enum class Transport { window, loopback };

[[noreturn]] void die(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::exit(1);
}

// Ends what the commands left running, in the order that lets each part go:
// the terminal's process groups first, so the workers waiting on them return.
void end_running_work(zv::platform::GtkFolderDialog& folder_dialog) {
  zv::platform::exit_if_shutdown_exceeds(zv::platform::kShutdownLimit);
  // SIGTERM to every terminal command's process group, SIGKILL after 2 s.
  zv::end_all_terminal_runs();
  // Requests to model servers notice their cancel within about a second.
  zv::end_all_model_server_requests();
  // A worker waiting on a dialog would otherwise hold the pool open forever.
  folder_dialog.shutdown();
}

std::filesystem::path data_folder_of(const std::filesystem::path& database) {
  std::error_code error;
  auto absolute = std::filesystem::absolute(database, error);
  return (error ? database : absolute).parent_path();
}

// `--new-address`: a fresh single-use address from the studio already serving.
int print_new_address() {
  auto folder = data_folder_of(zv::choose_database_path(zv::process_environment()));
  auto address = zv::request_new_address(zv::address_channel_path(folder));
  if (!address.ok()) {
    std::fprintf(stderr, "%s\n", address.error().message.c_str());
    return 1;
  }
  std::printf("%s\n", address->c_str());
  return 0;
}

// Over loopback HTTP there is no window to bring forward.
class NoWindow final : public zv::WindowActivator {
 public:
  void bring_to_front() override {}
};

zv::Status serve(zv::StudioContext& context, zv::platform::GtkFolderDialog& folder_dialog,
                 zv::EventHub& events, zv::platform::DisplayState display, int port) {
  zv::CommandTable table;
  zv::register_studio_commands(table, context);
  zv::WorkerPool pool;
  zv::Dispatcher dispatcher(table, pool);
  ZV_TRY(auto server, zv::LoopbackServer::create(dispatcher, zv::studio_ui_assets(), events, port));
  // Further tabs and browsers get their own single-use address through a
  // private socket beside the database.
  auto channel =
      zv::AddressChannel::open(zv::address_channel_path(data_folder_of(context.store.path())),
                               [&server] { return server->new_address(); });
  if (!channel.ok()) {
    zv::log_warning("--new-address will not work for this run: " + channel.error().message);
  }
  // The address carries the token: it goes to the user on standard output,
  // never to the log.
  std::printf(
      "Zelvorant Studio is serving its interface. Open this address in a browser (it works "
      "once; for another tab run: zelvorant-studio --serve --new-address):\n%s\n",
      server->address().c_str());
  std::fflush(stdout);
  zv::log_info("loopback transport listening on 127.0.0.1:" + std::to_string(server->port()));
  zv::Status status = zv::platform::run_loopback(*server, display);
  server->stop();
  if (channel.ok()) channel->reset();
  end_running_work(folder_dialog);
  return status;
}

zv::Status run_window(zv::StudioContext& context, zv::platform::GtkFolderDialog& folder_dialog,
                      zv::platform::StudioWindow& window) {
  zv::CommandTable table;
  zv::register_studio_commands(table, context);
  zv::WorkerPool pool;
  zv::Dispatcher dispatcher(table, pool);
  zv::Status status = [&] {
    // A signal closes the window as its close button would, without questions.
    zv::platform::ShutdownSignalWatcher watcher([] {
      zv::platform::exit_if_shutdown_exceeds(zv::platform::kShutdownLimit);
      zv::platform::quit_main_loop();
    });
    return window.run(dispatcher, zv::studio_ui_assets());
  }();
  end_running_work(folder_dialog);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the studio starts any thread: see take_over_shutdown_signals.
  zv::platform::take_over_shutdown_signals();
  zv::platform::raise_descriptor_limit();
  auto options = zv::parse_studio_command_line(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.ok()) {
    std::fprintf(stderr, "%s\n", options.error().message.c_str());
    return 2;
  }
  if (options->new_address) return print_new_address();
  auto gateway_url = zv::gateway_url_at_start(options->gateway_url, zv::process_environment());
  if (!gateway_url.ok()) {
    std::fprintf(stderr, "%s\n", gateway_url.error().message.c_str());
    return 2;
  }
  auto store = zv::open_studio_store(zv::process_environment());
  if (!store.ok()) die(zv::store_fatal_text(store.error()));
  if (*gateway_url) {
    // The interface reads the address from this preference at boot.
    zv::Status saved = (*store)->set_kv("gateway_url", **gateway_url);
    if (!saved.ok()) die("failed to save the gateway address: " + saved.error().message);
  }
  zv::BrowserAuthStore auth_store;
  if (zv::is_usable_env_value(zv::process_environment()("ZELVORANT_EXIT_AFTER_STARTUP"))) {
    // Test hook: start-up without any window or server.
    return 0;
  }

  bool display = zv::platform::open_display(argc, argv);
  Transport transport = options->serve ? Transport::loopback : Transport::window;
  if (transport == Transport::window && !display) {
    zv::log_warning(
        "no display is available for the window; serving the interface over loopback HTTP "
        "instead (the same as --serve)");
    transport = Transport::loopback;
  }

  zv::platform::XdgUrlOpener opener;
  zv::platform::GtkFolderDialog folder_dialog(
      display ? zv::platform::GtkFolderDialog::Display::available
              : zv::platform::GtkFolderDialog::Display::unavailable);
  zv::Status status = zv::success();
  if (transport == Transport::loopback) {
    zv::EventHub events;
    NoWindow no_window;
    zv::StudioContext context{**store, auth_store, folder_dialog, opener, events, no_window};
    status = serve(context, folder_dialog, events,
                   display ? zv::platform::DisplayState::open : zv::platform::DisplayState::none,
                   options->port);
    // Callback servers call the events and the window: end them while both exist.
    auth_store.shutdown();
  } else {
    zv::platform::WindowConfig window_config = zv::platform::studio_window_config();
    window_config.allow_automation = options->automation;
    zv::platform::StudioWindow window(opener, std::move(window_config));
    folder_dialog.set_parent(&window);
    zv::StudioContext context{**store, auth_store, folder_dialog, opener, window, window};
    status = run_window(context, folder_dialog, window);
    auth_store.shutdown();
    folder_dialog.set_parent(nullptr);
  }
  if (!status.ok()) die(zv::shell_fatal_text(status.error().message));
  return 0;
}
