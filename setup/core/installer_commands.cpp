/*
 * Connects the command names the wizard sends to the installer's operations. A registered handler
 * first decodes its arguments and then returns a job that does the work, so malformed arguments
 * are refused before a job exists. Jobs reach the system through the shared host, which they hold
 * by reference. An uninstall may leave a pending self-deletion in the host's state, and
 * finish_and_exit takes it from there, so that command has to come last.
 */
#include "setup/core/installer_commands.h"

#include <exception>
#include <string>

#include "core/app/log.h"
#include "setup/core/folder_picker.h"
#include "setup/core/install_run.h"
#include "setup/core/installer_constants.h"
#include "setup/core/installer_context.h"
#include "setup/core/text.h"
#include "setup/core/uninstall_run.h"

namespace zv::setup {
namespace fs = std::filesystem;

namespace {

// A run that ends by an exception (allocation failure, a broken invariant) still
// answers with one text.
template <typename Run>
Result<Json> guarded(const char* prefix, Run run) {
  // Catching here turns an exception into an ordinary error result, with the prefix telling an
  // install failure from an uninstall failure.
  try {
    return run();
  } catch (const std::exception& e) {
    return make_error(std::string(prefix) + e.what());
  } catch (...) {
    return make_error(std::string(prefix) + "unknown failure");
  }
}

// Decoding stops at the first field that fails, and that field's error becomes the command's
// answer. The folder and the two shortcut choices are required.
Result<InstallOptions> decode_install_options(const Arguments& args) {
  ZV_TRY(Json record, args.object("options"));
  RecordReader reader(args, "options", record);
  InstallOptions options;
  ZV_TRY(options.install_dir, reader.text("install_dir"));
  ZV_TRY(options.create_desktop_shortcut, reader.boolean("create_desktop_shortcut"));
  ZV_TRY(options.create_start_menu_shortcut, reader.boolean("create_start_menu_shortcut"));
  // This field may be left out and then stays false, but when present it must still decode as a
  // boolean, even though the run ignores it.
  if (reader.has("launch_after_install")) {
    ZV_TRY(options.launch_after_install, reader.boolean("launch_after_install"));
  }
  return options;
}

// Both fields are required, so a request has to state whether user data goes; there is no silent
// default.
Result<UninstallOptions> decode_uninstall_options(const Arguments& args) {
  ZV_TRY(Json record, args.object("options"));
  RecordReader reader(args, "options", record);
  UninstallOptions options;
  ZV_TRY(options.install_dir, reader.text("install_dir"));
  ZV_TRY(options.remove_user_data, reader.boolean("remove_user_data"));
  return options;
}

}  // namespace

Status launch_installed_app(const std::string& exe_path, ProcessLauncher& processes) {
  fs::path program(exe_path);
  // Checked first, so a missing program is reported with the path as the caller gave it and not as
  // a launch failure.
  if (!something_exists(program)) return make_error("Executable not found: " + exe_path);
  // Absolute, because the program starts in its own folder and a relative path
  // would then be resolved from there.
  std::error_code error;
  // With the current folder "/home/u", "Zelvorant/Zelvorant.exe" becomes
  // "/home/u/Zelvorant/Zelvorant.exe" and the working folder "/home/u/Zelvorant".
  fs::path absolute = fs::absolute(program, error);
  // If the current folder cannot be determined, the path is used as given.
  if (error) absolute = program;
  Status started = processes.start_detached({absolute.native()}, absolute.parent_path());
  if (!started.ok()) {
    return make_error("Failed to launch Zelvorant Studio: " + started.error().message);
  }
  return success();
}

void finish_and_exit(InstallerHost& host) {
  // The "sh" after the script text fills $0, which makes the program $1 and the folder $2. The
  // script sleeps two seconds before removing them, and its rmdir leaves a folder that still holds
  // other files.
  if (std::optional<PendingSelfDelete> pending = host.state.take_pending()) {
    // The paths go to the shell as $1 and $2; the script text is fixed.
    Status started =
        host.processes.start_detached({kSelfDeleteShell, "-c", kSelfDeleteScript, "sh",
                                       pending->program.native(), pending->folder.native()},
                                      std::nullopt);
    // A shell that does not start is only logged, so the exit below is still requested and the
    // files stay behind.
    if (!started.ok())
      log_warning("deferred self-deletion not started: " + started.error().message);
  }
  host.request_exit(0);
}

// The outer lambdas return before their jobs run, so decoded values are captured by copy. The
// long-running commands and the folder dialog are registered for a worker, the short ones for the
// event thread.
void register_installer_commands(CommandTable& table, InstallerHost& host) {
  table.add("get_installer_context", RunsOn::event_thread,
            [&host](const Arguments&) -> Result<Job> {
              return Job([&host]() -> Result<Json> { return installer_context(host); });
            });

  table.add("pick_install_folder", RunsOn::worker, [&host](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::optional<std::string> initial_dir, args.optional_text("initialDir"));
    return Job([&host, initial_dir]() -> Result<Json> {
      std::optional<fs::path> chosen =
          host.folder_dialog.pick_folder(kDisplayName, dialog_start_folder(initial_dir));
      // A dialog closed without a choice is a success with a null value, not an error.
      if (!chosen) return Json(nullptr);
      return Json(path_text(install_folder_for_choice(*chosen)));
    });
  });

  table.add("start_install", RunsOn::worker, [&host](const Arguments& args) -> Result<Job> {
    ZV_TRY(InstallOptions options, decode_install_options(args));
    return Job([&host, options]() -> Result<Json> {
      // Capturing by reference is enough here, because guarded calls this lambda before it
      // returns.
      return guarded("Installer task error: ", [&]() -> Result<Json> {
        ZV_TRY(InstallResult result, run_install(options, host));
        return result.to_json();
      });
    });
  });

  table.add("start_uninstall", RunsOn::worker, [&host](const Arguments& args) -> Result<Job> {
    ZV_TRY(UninstallOptions options, decode_uninstall_options(args));
    return Job([&host, options]() -> Result<Json> {
      return guarded("Uninstaller task error: ", [&]() -> Result<Json> {
        ZV_TRY(UninstallResult result, run_uninstall(options, host));
        return result.to_json();
      });
    });
  });

  table.add("launch_installed_app", RunsOn::event_thread,
            [&host](const Arguments& args) -> Result<Job> {
              ZV_TRY(std::string exe_path, args.text("exePath"));
              return Job([&host, exe_path]() -> Result<Json> {
                // A failed start becomes the command's error; success carries no data, hence the
                // null.
                ZV_CHECK(launch_installed_app(exe_path, host.processes));
                return Json(nullptr);
              });
            });

  table.add("finish_and_exit", RunsOn::event_thread, [&host](const Arguments&) -> Result<Job> {
    return Job([&host]() -> Result<Json> {
      finish_and_exit(host);
      return Json(nullptr);
    });
  });
}

}  // namespace zv::setup
