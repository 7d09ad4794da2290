#include "core/app/system_info.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "core/app/utf8.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// The platform the studio runs on, in the interface's vocabulary.
constexpr const char* platform_os() {
#if defined(_WIN32)
  return "windows";
#elif defined(__APPLE__)
  return "macos";
#else
  return "linux";
#endif
}

constexpr const char* platform_arch() {
#if defined(__aarch64__) || defined(_M_ARM64)
  return "aarch64";
#else
  return "x86_64";
#endif
}

// The first variable that is set and valid text, taken as it is (an empty value
// counts), else the fallback.
std::string first_set(const EnvironmentLookup& env, const char* primary, const char* secondary,
                      const char* fallback) {
  for (const char* name : {primary, secondary}) {
    if (std::optional<std::string> value = env(name); value && is_valid_utf8(*value)) {
      return *value;
    }
  }
  return fallback;
}

// The locale that messages are shown in, by the POSIX order of precedence:
// the first non-empty of LC_ALL, LC_MESSAGES and LANG ("de_DE.UTF-8"); empty
// when none is set. The interface picks its first language from it.
std::string message_locale(const EnvironmentLookup& env) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (std::optional<std::string> value = env(name);
        value && !value->empty() && is_valid_utf8(*value)) {
      return *value;
    }
  }
  return "";
}

}  // namespace

// A GPU that a compositor can draw with shows as a DRI render node
// (/dev/dri/renderD128); machines without one draw in software.
bool machine_has_gpu() {
  std::error_code error;
  for (fs::directory_iterator it("/dev/dri", error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

SystemInfoSources process_system_info_sources() {
  return {process_environment(),
          []() -> std::optional<std::string> {
            std::array<char, 256> buffer{};
            if (gethostname(buffer.data(), buffer.size() - 1) != 0 || buffer[0] == '\0') {
              return std::nullopt;
            }
            return std::string(buffer.data());
          },
          machine_has_gpu};
}

Json get_system_info(const SystemInfoSources& sources) {
  const EnvironmentLookup& env = sources.env;
  std::string host_fallback = "Workstation";
  if (sources.system_host_name) {
    if (auto name = sources.system_host_name(); name && !name->empty() && is_valid_utf8(*name)) {
      host_fallback = *name;
    }
  }
  Json info = Json::object();
  info["os"] = platform_os();
  info["arch"] = platform_arch();
  info["username"] = first_set(env, "USERNAME", "USER", "User");
  info["hostname"] = first_set(env, "COMPUTERNAME", "HOSTNAME", host_fallback.c_str());
  info["home_dir"] = first_set(env, "USERPROFILE", "HOME", "");
  info["locale"] = message_locale(env);
  info["gpu"] = !sources.has_gpu || sources.has_gpu();
  return info;
}

void register_system_commands(CommandTable& table, SystemInfoSources sources) {
  table.add("get_system_info", RunsOn::event_thread,
            [sources = std::move(sources)](const Arguments&) -> Result<Job> {
              return Job([sources]() -> Result<Json> { return get_system_info(sources); });
            });
}

}  // namespace zv
