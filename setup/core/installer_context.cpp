/*
 * Works out what the wizard needs to know before it shows anything: the mode, the folders and the
 * sizes. installer_context gathers the arguments, the earlier uninstall entry, the running
 * program's path and the environment from the host, and passes them to the small functions above
 * it. It only reads, so asking again changes nothing on disk or in the registry.
 */
#include "setup/core/installer_context.h"

#include <algorithm>

#include "setup/core/installer_constants.h"
#include "setup/core/installer_folders.h"
#include "setup/core/text.h"

namespace zv::setup {
namespace fs = std::filesystem;

// The switch counts at any position and must be the whole argument: "--UNINSTALL" selects
// uninstall mode, "--uninstall=1" does not.
InstallerMode mode_from_arguments(const std::vector<std::string>& arguments) {
  bool uninstall = std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) {
    return ascii_iequals(a, kUninstallSwitch) || ascii_iequals(a, kUninstallSwitchAlternative);
  });
  return uninstall ? InstallerMode::uninstall : InstallerMode::install;
}

// A missing value, a number or text that is empty after trimming all count as no earlier install.
// The folder itself is not checked for existence.
std::optional<std::string> earlier_install_folder(UserRegistry& registry) {
  auto value = registry.read_value(kUninstallKey, "InstallLocation");
  if (!value.ok()) return std::nullopt;
  std::string text;
  switch (value->type) {
    case RegistryValueType::string:
    case RegistryValueType::expandable_string:
      text = value->text;
      break;
    // Several strings are joined with line feeds, so "/a" and "/b" become "/a\n/b", treated as one
    // path.
    case RegistryValueType::multi_string:
      for (const std::string& line : value->lines) {
        if (!text.empty()) text += '\n';
        text += line;
      }
      break;
    case RegistryValueType::dword:
      return std::nullopt;
  }
  std::string folder = trim_path_text(text);
  if (folder.empty()) return std::nullopt;
  return valid_utf8(folder);
}

// The recorded folder wins in both modes. Without one, an uninstaller started as "/opt/Z/Uninstall
// Zelvorant.exe" yields "/opt/Z". The file name has to match, since a program under another name
// says nothing about where the studio is installed.
fs::path default_install_folder(InstallerMode mode, const std::optional<std::string>& earlier,
                                const std::optional<fs::path>& program,
                                const EnvironmentLookup& env) {
  if (earlier) return fs::path(*earlier);
  if (mode == InstallerMode::uninstall && program &&
      ascii_iequals(program->filename().native(), kUninstallerFileName) &&
      !program->parent_path().empty()) {
    return program->parent_path();
  }
  return standard_install_folder(env);
}

// A payload of 50,000,000 bytes and a running program of 60,000,000 give 110,000,000. An unknown
// or unreadable program adds nothing.
std::uint64_t required_install_bytes(const Payload& payload,
                                     const std::optional<fs::path>& program) {
  std::uint64_t bytes = payload.uncompressed_bytes;
  std::error_code error;
  if (program) {
    std::uintmax_t size = fs::file_size(*program, error);
    if (!error) bytes += size;
  }
  return bytes;
}

Json installer_context(InstallerHost& host) {
  InstallerMode mode = mode_from_arguments(host.arguments);
  std::optional<std::string> earlier = earlier_install_folder(host.registry);
  // The host may leave this function unset, and calling an empty std::function would throw.
  std::optional<fs::path> program = host.running_program ? host.running_program() : std::nullopt;
  fs::path data_folder = local_data_folder(host.environment);
  std::error_code ignored;
  // The folder alone is enough, even without a database in it. Errors are ignored, so a folder
  // that cannot be examined counts as absent.
  bool has_local_data =
      fs::exists(data_folder / kDatabaseFileName, ignored) || fs::exists(data_folder, ignored);

  Json context = Json::object();
  context["mode"] = mode == InstallerMode::uninstall ? "uninstall" : "install";
  context["app_version"] = kProductVersion;
  context["server_url"] = kProductSiteUrl;
  context["default_install_dir"] =
      path_text(default_install_folder(mode, earlier, program, host.environment));
  // Null tells the wizard that no earlier install is recorded, while the default folder above is
  // filled in either way.
  context["existing_install_dir"] = earlier ? Json(*earlier) : Json(nullptr);
  context["payload_uncompressed_bytes"] = host.payload.uncompressed_bytes;
  context["has_local_data"] = has_local_data;
  context["local_data_path"] = path_text(data_folder);
  // Beyond the description's members: the system the wizard names, and the
  // space an install takes (the program and the uninstaller copy), so the
  // figure the wizard shows is what will be written.
  context["platform"] = kPlatformName;
  context["required_bytes"] = required_install_bytes(host.payload, program);
  return context;
}

}  // namespace zv::setup
