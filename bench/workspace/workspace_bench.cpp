// Speed of the workspace commands on generated projects, each next to the
// least work that gives the same answer.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/workspace/baseline_walks.h"
#include "core/workspace/file_tree.h"
#include "core/workspace/git_status.h"
#include "core/workspace/project_summary.h"

namespace fs = std::filesystem;

namespace {

// The temporary stream is flushed and closed at the end of the statement, before the function
// returns; the folder must already exist.
void write_file(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Ends the process on failure, since timings over a half-built project would mean nothing. The
// message reads argv[1], so argv needs at least two entries.
void run_or_die(const std::vector<std::string>& argv, const fs::path& folder) {
  if (zv::bench::plain_run(argv, folder.native()) != 0) {
    std::fprintf(stderr, "setup command failed: %s\n", argv[1].c_str());
    std::abort();
  }
}

// Generated once per run: a 100,000-file project (10 × 10 folders of 1000
// files, a Git repository with one empty commit) and a repository with 150
// changed files (100 modified, 50 new).
class Projects {
 public:
  // The first call generates the projects and later calls reuse them. Each benchmark calls this
  // before its loop, so generation stays out of the timings.
  static Projects& get() {
    static Projects projects;
    return projects;
  }
  ~Projects() {
    std::error_code ec;
    // The error_code overload reports a failure without throwing, which a destructor must not do.
    if (!keep_) fs::remove_all(base_, ec);
  }

  fs::path large;
  fs::path changed;
  // The four Git commands of a status, back to back.
  fs::path status_script;

 private:
  // ZV_BENCH_DIR names a folder that keeps the generated projects between runs.
  Projects() {
    if (const char* kept = std::getenv("ZV_BENCH_DIR"); kept != nullptr && *kept != '\0') {
      base_ = kept;
      keep_ = true;
    } else {
      // mkdtemp overwrites the six X characters in place, so it needs a writable string.
      std::string pattern = (fs::temp_directory_path() / "zv-bench-XXXXXX").native();
      base_ = ::mkdtemp(pattern.data());
    }
    large = base_ / "large";
    changed = base_ / "changed";
    status_script = base_ / "status.sh";
    // The marker is written last, so its presence means that generation finished. Without it,
    // leftovers of an interrupted run are deleted and both projects are built anew. The paths
    // above are set first because they are needed after this early return too.
    if (fs::exists(base_ / "complete")) return;
    fs::remove_all(large);
    fs::remove_all(changed);
    for (int top = 0; top < 10; ++top) {
      for (int sub = 0; sub < 10; ++sub) {
        fs::path folder = large / ("pkg" + std::to_string(top)) / ("mod" + std::to_string(sub));
        fs::create_directories(folder);
        for (int file = 0; file < 1000; ++file) {
          // Numbers divisible by 3 get .rs: File0.rs, File1.ts, File2.ts, File3.rs, which makes
          // 334 .rs and 666 .ts files per folder.
          write_file(folder / ("File" + std::to_string(file) + (file % 3 ? ".ts" : ".rs")),
                     "export const x = 1;\n");
        }
      }
    }
    // Passing these per command lets commits work without a Git identity configured on the machine
    // and keeps a signing setting from interfering.
    const std::vector<std::string> identity = {"-c", "user.name=Bench",
                                               "-c", "user.email=bench@example.invalid",
                                               "-c", "commit.gpgsign=false"};
    // Git takes these -c options only before the subcommand, so identity goes between "git" and
    // args.
    auto git = [&](const fs::path& repo, std::vector<std::string> args) {
      std::vector<std::string> argv = {"git"};
      argv.insert(argv.end(), identity.begin(), identity.end());
      argv.insert(argv.end(), args.begin(), args.end());
      run_or_die(argv, repo);
    };
    git(large, {"init", "-q", "-b", "main"});
    // The commit gives HEAD something to resolve to; rev-parse --abbrev-ref HEAD fails in a
    // repository without commits.
    git(large, {"commit", "-q", "--allow-empty", "-m", "start"});

    fs::create_directories(changed / "src");
    git(changed, {"init", "-q", "-b", "main"});
    for (int i = 0; i < 100; ++i) {
      write_file(changed / "src" / ("tracked" + std::to_string(i) + ".txt"), "a\nb\nc\n");
    }
    git(changed, {"add", "-A"});
    git(changed, {"commit", "-q", "-m", "start"});
    // Rewriting after the commit leaves unstaged changes: a, b, c becomes a, B, c, d, which
    // numstat reports as 2 lines added and 1 removed.
    for (int i = 0; i < 100; ++i) {
      write_file(changed / "src" / ("tracked" + std::to_string(i) + ".txt"), "a\nB\nc\nd\n");
    }
    fs::create_directories(changed / "new");
    // Created after the only git add, so these stay untracked.
    for (int i = 0; i < 50; ++i) {
      write_file(changed / "new" / ("untracked" + std::to_string(i) + ".txt"), "1\n2\n");
    }
    // Kept outside both repositories so that it never shows up as an untracked file itself.
    write_file(status_script,
               "git rev-parse --abbrev-ref HEAD\ngit diff --numstat\n"
               "git diff --cached --numstat\ngit status --porcelain -uall\n");
    write_file(base_ / "complete", "");
  }

  fs::path base_;
  bool keep_ = false;
};

void BM_ListProjectFiles(benchmark::State& state) {
  const std::string root = Projects::get().large.native();
  for (auto _ : state) {
    auto tree = zv::list_project_files(root);
    benchmark::DoNotOptimize(tree);
  }
}
BENCHMARK(BM_ListProjectFiles)->Unit(benchmark::kMillisecond);

void BM_PlainTreeWalk(benchmark::State& state) {
  const std::string root = Projects::get().large.native();
  for (auto _ : state) {
    auto tree = zv::bench::plain_tree(root);
    benchmark::DoNotOptimize(tree);
  }
}
BENCHMARK(BM_PlainTreeWalk)->Unit(benchmark::kMillisecond);

void BM_ProjectSummary(benchmark::State& state) {
  const std::string root = Projects::get().large.native();
  for (auto _ : state) {
    auto summary = zv::project_summary(root);
    benchmark::DoNotOptimize(summary);
  }
}
BENCHMARK(BM_ProjectSummary)->Unit(benchmark::kMillisecond);

void BM_PlainCountAndRevParse(benchmark::State& state) {
  const std::string root = Projects::get().large.native();
  for (auto _ : state) {
    int code = zv::bench::plain_run({"git", "rev-parse", "--abbrev-ref", "HEAD"}, root);
    std::size_t count = zv::bench::plain_file_count(root);
    benchmark::DoNotOptimize(code);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_PlainCountAndRevParse)->Unit(benchmark::kMillisecond);

void BM_GitStatus(benchmark::State& state) {
  const std::string root = Projects::get().changed.native();
  for (auto _ : state) {
    auto status = zv::git_status(root);
    benchmark::DoNotOptimize(status);
  }
}
BENCHMARK(BM_GitStatus)->Unit(benchmark::kMillisecond);

void BM_GitStatusShellScript(benchmark::State& state) {
  Projects& projects = Projects::get();
  for (auto _ : state) {
    // Giving sh the path as an argument means the script needs no execute permission; the folder
    // makes its git commands act on the changed repository.
    int code =
        zv::bench::plain_run({"sh", projects.status_script.native()}, projects.changed.native());
    benchmark::DoNotOptimize(code);
  }
}
BENCHMARK(BM_GitStatusShellScript)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
