// Stands in for the studio at its exit: starts a terminal command whose
// processes outlive their shell, prints their ids once they are known, then
// ends the way the studio does, through end_all_terminal_runs. The test that
// runs it checks that none of the processes outlives the program.
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "core/app/services.h"
#include "core/workspace/terminal_runs.h"

namespace {

class Collected final : public zv::EventSink {
 public:
  void emit(std::string_view event, const zv::Json& payload) override {
    std::lock_guard lock(mutex_);
    if (event == "terminal-output") text_ += payload["text"].get<std::string>();
    ready_.notify_all();
  }
  // Waits until the command has printed `marker`.
  std::string wait_for(const std::string& marker) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return text_.find(marker) != std::string::npos; });
    return text_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::string text_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  static Collected events;  // Outlives the runs, as the studio's sink does.
  auto id = zv::process_terminal_runs().start(
      argv[1],
      "sleep 100000 & echo pid=$!; (trap '' INT TERM; exec sleep 100000) & echo pid=$!; "
      "echo pid=$$; echo started; wait",
      events);
  if (!id.ok()) return 1;
  std::printf("%s", events.wait_for("started").c_str());
  std::fflush(stdout);
  zv::end_all_terminal_runs();
  return 0;
}
