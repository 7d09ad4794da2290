#include "setup/core/install_run.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>
#include <variant>
#include <vector>

#include "core/app/install_lock.h"
#include "setup/core/installer_constants.h"
#include "setup/core/installer_folders.h"
#include "setup/core/text.h"

namespace zv::setup {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kExtractionStart = 12;
constexpr int kExtractionEnd = 72;
constexpr int kMinimumStep = 3;

// open + text + close, built by appending to a fresh string. The plain
// `"'" + path_text(path) + "'"` inserts at the front of the temporary, and GCC 12
// at -O3 reports a -Wrestrict overlap inside std::operator+(const char*,
// std::string&&) there that cannot happen (GCC bug 105329), which stops Release
// builds with warnings as errors.
std::string enclosed(std::string_view open, std::string_view text, std::string_view close) {
  std::string result;
  result.reserve(open.size() + text.size() + close.size());
  result.append(open).append(text).append(close);
  return result;
}

std::string quoted(const fs::path& path) {
  return enclosed("'", path_text(path), "'");
}

std::error_code last_system_error() {
  return std::error_code(errno, std::generic_category());
}

// Closes the file once, remembering whether closing flushed everything.
class OutputFile {
 public:
  explicit OutputFile(std::FILE* file) : file_(file) {}
  ~OutputFile() { close(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  std::FILE* get() const { return file_; }
  std::error_code close() {
    if (file_ == nullptr) return {};
    int status = std::fclose(file_);
    file_ = nullptr;
    return status == 0 ? std::error_code{} : last_system_error();
  }

 private:
  std::FILE* file_;
};

// Decompresses the payload into the open file piece by piece; returns the bytes
// written. Progress goes out after each piece, thinned to steps of 3 percent.
Result<std::uint64_t> write_payload(const Payload& payload, std::FILE* file,
                                    const std::function<void(int)>& on_percent) {
  auto decode_error = [](const Error& e) {
    return make_error("Failed to decompress payload: " + e.message);
  };
  auto source = payload.open();
  if (!source.ok()) return decode_error(source.error());
  auto reader = GzipReader::create(**source);
  if (!reader.ok()) return decode_error(reader.error());

  std::vector<unsigned char> piece(kWritePieceBytes);
  std::uint64_t written = 0;
  int last_percent = kExtractionStart;
  for (;;) {
    auto count = (*reader)->read(piece);
    if (!count.ok()) return decode_error(count.error());
    if (*count == 0) break;
    if (std::fwrite(piece.data(), 1, *count, file) != *count) {
      return make_error("Failed to write Zelvorant.exe: " + error_text(last_system_error()));
    }
    written += *count;
    int percent = extraction_percent(written, payload.uncompressed_bytes);
    if (percent >= last_percent + kMinimumStep || percent == kExtractionEnd) {
      on_percent(percent);
      last_percent = percent;
    }
  }
  return written;
}

// Writes the studio to the temporary file, then moves it over the installed one.
Result<std::uint64_t> place_program(const Payload& payload, const fs::path& program,
                                    const fs::path& temporary,
                                    const std::function<void(int)>& on_percent) {
  OutputFile file(std::fopen(temporary.c_str(), "wb"));
  if (file.get() == nullptr) {
    return make_error("Failed to create " + quoted(temporary) + ": " +
                      error_text(last_system_error()));
  }
  // Unbuffered, so every piece goes to the file as one write.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  ZV_TRY(std::uint64_t written, write_payload(payload, file.get(), on_percent));
  if (auto error = file.close()) {
    return make_error("Failed to write Zelvorant.exe: " + error_text(error));
  }

  std::error_code ignored;
  if (written == 0) {
    fs::remove(temporary, ignored);
    return make_error("Decompressed Zelvorant.exe is empty.");
  }
  std::error_code error;
  fs::permissions(temporary,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  error);
  if (error) return make_error("Failed to write Zelvorant.exe: " + error_text(error));

  // A running studio holds its program file locked; replacing the file under it
  // would leave it on a deleted program. The claim is kept until the new file
  // is in place.
  ProgramLockAttempt claim = lock_program_file(program, /*exclusive=*/true);
  if (claim.in_use) {
    fs::remove(temporary, ignored);
    return make_error("Cannot overwrite " + quoted(program) +
                      ". Please close Zelvorant Studio and try again. (" +
                      error_text(program_in_use_error()) + ")");
  }
  if (something_exists(program)) {
    fs::remove(program, error);
    if (error) {
      fs::remove(temporary, ignored);
      return make_error("Failed to replace " + quoted(program) + ": " + error_text(error));
    }
  }
  fs::rename(temporary, program, error);
  if (error) {
    fs::remove(temporary, ignored);
    return make_error("Failed to finalize " + quoted(program) + ": " + error_text(error));
  }
  return written;
}

// Places a copy of the running program as the uninstaller; returns the copy's size
// (0 when it cannot be read or the running program is unknown).
Result<std::uint64_t> place_uninstaller(InstallerHost& host, const fs::path& uninstaller) {
  std::optional<fs::path> program = host.running_program ? host.running_program() : std::nullopt;
  if (!program) return std::uint64_t{0};
  if (!same_file_path(*program, uninstaller)) {
    // Copied beside it and renamed into place, so a copy that is running keeps
    // its file and a failed copy never leaves half an uninstaller.
    fs::path staging = uninstaller;
    staging += ".tmp";
    std::error_code error;
    fs::copy_file(*program, staging, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(staging, uninstaller, error);
    if (error) {
      std::error_code ignored;
      fs::remove(staging, ignored);
      return make_error("Failed to install uninstaller " + quoted(uninstaller) + ": " +
                        error_text(error));
    }
  }
  std::error_code error;
  std::uintmax_t size = fs::file_size(uninstaller, error);
  return error ? std::uint64_t{0} : static_cast<std::uint64_t>(size);
}

// Everything the run will need a folder for is known before anything is
// written: the registry and the chosen shortcuts need a home folder.
Status check_folders_known(const InstallOptions& options, InstallerHost& host) {
  if (Status registry = host.registry.check_available(); !registry.ok()) {
    return make_error("Failed to open Uninstall registry key: " + registry.error().message);
  }
  if (options.create_desktop_shortcut) ZV_CHECK(host.shortcuts.check(ShortcutPlace::desktop));
  if (options.create_start_menu_shortcut) {
    ZV_CHECK(host.shortcuts.check(ShortcutPlace::applications_menu));
  }
  return success();
}

Status create_shortcuts(const InstallOptions& options, InstallerHost& host,
                        const ShortcutTarget& target) {
  if (options.create_desktop_shortcut) {
    ZV_CHECK(host.shortcuts.create(ShortcutPlace::desktop, target));
  }
  if (options.create_start_menu_shortcut) {
    ZV_CHECK(host.shortcuts.create(ShortcutPlace::applications_menu, target));
  }
  return success();
}

}  // namespace

Json InstallResult::to_json() const {
  Json result = Json::object();
  result["install_dir"] = install_dir;
  result["exe_path"] = exe_path;
  result["installed_bytes"] = installed_bytes;
  return result;
}

int extraction_percent(std::uint64_t written, std::uint64_t payload_bytes) {
  double ratio =
      payload_bytes == 0
          ? 1.0
          : std::min(static_cast<double>(written) / static_cast<double>(payload_bytes), 1.0);
  // std::lround rounds halves away from zero.
  return static_cast<int>(
      std::lround(ratio * (kExtractionEnd - kExtractionStart) + kExtractionStart));
}

std::uint32_t estimated_size_kib(std::uint64_t installed_bytes) {
  std::uint64_t kib = std::max<std::uint64_t>(installed_bytes / 1024, 1);
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(kib, std::numeric_limits<std::uint32_t>::max()));
}

Status write_uninstall_entry(UserRegistry& registry, const fs::path& folder,
                             std::uint64_t installed_bytes) {
  auto key = registry.create_key(kUninstallKey);
  if (!key.ok()) return make_error("Failed to open Uninstall registry key: " + key.error().message);
  std::string program = path_text(folder / kProgramFileName);
  std::string uninstall =
      enclosed("\"", path_text(folder / kUninstallerFileName), "\" --uninstall");
  using Value = std::variant<std::string, std::uint32_t>;
  const std::pair<const char*, Value> values[] = {
      {"DisplayName", std::string(kDisplayName)},
      {"DisplayVersion", std::string(kProductVersion)},
      {"Publisher", std::string(kPublisher)},
      {"DisplayIcon", program},
      {"UninstallString", uninstall},
      {"QuietUninstallString", uninstall},
      {"InstallLocation", path_text(folder)},
      {"URLInfoAbout", std::string(kProductSiteUrl)},
      {"EstimatedSize", estimated_size_kib(installed_bytes)},
      {"NoModify", std::uint32_t{1}},
      {"NoRepair", std::uint32_t{1}},
  };
  for (const auto& [name, value] : values) {
    Status status = std::holds_alternative<std::string>(value)
                        ? (*key)->set_string(name, std::get<std::string>(value))
                        : (*key)->set_dword(name, std::get<std::uint32_t>(value));
    if (!status.ok()) {
      return make_error(std::string("Registry write error (") + name +
                        "): " + status.error().message);
    }
  }
  return success();
}

Result<InstallResult> run_install(const InstallOptions& options, InstallerHost& host) {
  ZV_TRY(const InstallLayout layout, install_layout(options.install_dir, host.environment));
  ZV_CHECK(check_folders_known(options, host));
  const auto& [folder_text, folder, program, temporary, uninstaller] = layout;
  auto progress = [&](int percent, const char* stage, const std::string& detail) {
    emit_progress(host.events, kInstallProgressEvent, percent, stage, detail);
  };

  progress(6, "preparing", folder_text);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    return make_error("Failed to create directory " + quoted(folder) + ": " + error_text(error));
  }

  host.pause(120ms);
  progress(kExtractionStart, "extracting", kProgramFileName);
  ZV_TRY(std::uint64_t written, place_program(host.payload, program, temporary, [&](int percent) {
           progress(percent, "extracting", kProgramFileName);
         }));
  progress(74, "extracting", kProgramFileName);

  progress(80, "uninstaller", kUninstallerFileName);
  ZV_TRY(std::uint64_t uninstaller_bytes, place_uninstaller(host, uninstaller));

  host.pause(90ms);
  progress(88, "shortcuts", kShortcutFileName);
  ZV_CHECK(create_shortcuts(options, host, ShortcutTarget{program, folder, uninstaller}));

  host.pause(90ms);
  progress(95, "registry", kDisplayName);
  std::uint64_t installed_bytes = written + uninstaller_bytes;
  ZV_CHECK(write_uninstall_entry(host.registry, folder, installed_bytes));

  host.pause(140ms);
  progress(100, "done", kDisplayName);
  return InstallResult{folder_text, path_text(program), installed_bytes};
}

}  // namespace zv::setup
