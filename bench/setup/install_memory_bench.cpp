// Peak memory of an install run against the installer at rest: the payload is
// decompressed as a stream, so a 50 MB program must not raise the peak by more
// than the buffers and the decoder's state.
//
// The peak is the kernel's high-water mark of the resident set (VmHWM), reset
// through /proc/self/clear_refs right before each run, so "rest" is the resident
// set of the loaded installer with its payload source open and "peak" the
// highest it reached during the run.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/linux/installer/desktop_shortcuts.h"
#include "platform/linux/installer/json_user_registry.h"
#include "platform/linux/installer/posix_process_launcher.h"
#include "platform/linux/installer/studio_keys.h"
#include "setup/core/install_run.h"

namespace {

namespace fs = std::filesystem;
using namespace zv;
using namespace zv::setup;

constexpr std::size_t kPayloadBytes = 50 * 1000 * 1000;

double status_mib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;
  }
  return 0;
}

void reset_peak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Writes a gzip payload of kPayloadBytes made of program-like bytes, in chunks,
// so making it does not raise this process's own peak.
fs::path make_payload_file(const fs::path& folder) {
  fs::path file = folder / "payload.gz";
  std::ofstream out(file, std::ios::binary);
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::mt19937 random(7);
  std::string chunk(1 << 20, '\0');
  std::string compressed(2 << 20, '\0');
  for (std::size_t written = 0; written < kPayloadBytes;) {
    std::size_t size = std::min(chunk.size(), kPayloadBytes - written);
    for (std::size_t i = 0; i < size; ++i) {
      chunk[i] = static_cast<char>(random() % 3 == 0 ? random() % 256 : random() % 16);
    }
    written += size;
    stream.next_in = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_in = static_cast<uInt>(size);
    int flush = written == kPayloadBytes ? Z_FINISH : Z_NO_FLUSH;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
      stream.avail_out = static_cast<uInt>(compressed.size());
      deflate(&stream, flush);
      out.write(compressed.data(),
                static_cast<std::streamsize>(compressed.size() - stream.avail_out));
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  return file;
}

class CountingEvents final : public EventSink {
 public:
  void emit(std::string_view, const Json&) override { ++count; }
  int count = 0;
};

class NoDialog final : public InstallFolderDialog {
 public:
  std::optional<fs::path> pick_folder(std::string_view, const std::optional<fs::path>&) override {
    return std::nullopt;
  }
};

void BM_Install50MBPayloadPeakMemory(benchmark::State& state) {
  fs::path root = fs::temp_directory_path() / "zv-setup-bench";
  fs::remove_all(root);
  fs::create_directories(root / "home");
  fs::path payload_file = make_payload_file(root);
  std::map<std::string, std::string> env = {{"HOME", (root / "home").string()},
                                            {"XDG_CONFIG_HOME", (root / "config").string()},
                                            {"XDG_DATA_HOME", (root / "data").string()},
                                            {"XDG_CACHE_HOME", (root / "cache").string()}};
  EnvironmentLookup lookup = [&env](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  platform::JsonUserRegistry registry(root / "config" / "registry");
  platform::DesktopEntryShortcuts shortcuts(lookup);
  platform::StudioKeyFiles studio_keys(lookup);
  platform::PosixProcessLauncher processes;
  NoDialog dialog;
  CountingEvents events;
  InstallerState installer_state;
  InstallerHost host{
      .arguments = {},
      .environment = lookup,
      .running_program = [] { return std::optional<fs::path>("/bin/true"); },
      .pause = [](std::chrono::milliseconds) {},
      .request_exit = [](int) {},
      .payload = {kPayloadBytes,
                  [payload_file]() -> Result<std::unique_ptr<PayloadSource>> {
                    ZV_TRY(auto source, FilePayloadSource::open(payload_file));
                    return std::unique_ptr<PayloadSource>(std::move(source));
                  }},
      .registry = registry,
      .shortcuts = shortcuts,
      .studio_keys = studio_keys,
      .processes = processes,
      .folder_dialog = dialog,
      .events = events,
      .state = installer_state,
  };
  InstallOptions options{(root / "apps" / "Zelvorant").string(), true, true, false};

  double rest = 0;
  double peak = 0;
  for (auto _ : state) {
    reset_peak();
    rest = status_mib("VmHWM");
    auto result = run_install(options, host);
    peak = status_mib("VmHWM");
    if (!result.ok()) state.SkipWithError(result.error().message.c_str());
  }
  state.counters["rest_MiB"] = rest;
  state.counters["peak_MiB"] = peak;
  state.counters["peak_over_rest_MiB"] = peak - rest;
  state.counters["payload_MB"] = static_cast<double>(kPayloadBytes) / 1e6;
  state.counters["compressed_MB"] = static_cast<double>(fs::file_size(payload_file)) / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPayloadBytes));
  fs::remove_all(root);
}
BENCHMARK(BM_Install50MBPayloadPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
