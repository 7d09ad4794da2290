#include "core/workspace/project_watcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/workspace/workspace_fixture.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TempDir;
using testing::write_file;

// Keeps every event and lets a test wait for the next one, never for long.
class RecordingSink : public EventSink {
 public:
  void emit(std::string_view event, const Json& payload) override {
    std::lock_guard lock(mutex_);
    names_.emplace_back(event);
    payloads_.push_back(payload);
    arrived_.notify_all();
  }

  // The payload of event number `index` (from 0), or null after 10 s without it.
  Json wait_for(std::size_t index) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, 10s, [&] { return payloads_.size() > index; });
    return payloads_.size() > index ? payloads_[index] : Json(nullptr);
  }

  std::size_t count() {
    std::lock_guard lock(mutex_);
    return payloads_.size();
  }

  std::vector<std::string> names() {
    std::lock_guard lock(mutex_);
    return names_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> names_;
  std::vector<Json> payloads_;
};

std::set<std::string> paths_of(const Json& payload) {
  std::set<std::string> paths;
  if (payload.is_object()) {
    for (const Json& path : payload["paths"]) paths.insert(path.get<std::string>());
  }
  return paths;
}

class ProjectWatcherTest : public ::testing::Test {
 protected:
  RecordingSink sink;
  TempDir dir;
  // Quiet long enough that a busy machine's writes of one step land in one event.
  ProjectWatcher watcher{sink, 300ms, 3000ms};
};

TEST_F(ProjectWatcherTest, GathersChangesIntoOneEventAndFollowsNewFolders) {
  write_file(dir / "src/main.cpp", "int main() {}\n");
  auto answer = watcher.watch(dir.path().native());
  ASSERT_TRUE(answer.ok()) << answer.error().message;
  EXPECT_EQ((*answer)["complete"], true);
  EXPECT_EQ((*answer)["folders"], 2);

  write_file(dir / "src/main.cpp", "int main() { return 1; }\n");
  write_file(dir / "notes.txt", "new\n");
  Json first = sink.wait_for(0);
  ASSERT_TRUE(first.is_object()) << "no event within 10 s";
  EXPECT_EQ(sink.names()[0], "project-files-changed");
  EXPECT_EQ(first["root"], dir.path().native());
  EXPECT_EQ(first["overflow"], false);
  EXPECT_EQ(paths_of(first), (std::set<std::string>{"notes.txt", "src/main.cpp"}));

  // A folder made after the watch started is watched too.
  fs::create_directories(dir / "gen");
  ASSERT_TRUE(sink.wait_for(1).is_object());
  write_file(dir / "gen/out.txt", "x");
  Json third = sink.wait_for(2);
  EXPECT_EQ(paths_of(third), (std::set<std::string>{"gen/out.txt"}));

  // Renaming a folder reports both names and later changes under the new one.
  fs::rename(dir / "gen", dir / "made");
  Json fourth = sink.wait_for(3);
  EXPECT_EQ(paths_of(fourth), (std::set<std::string>{"gen", "made"}));
  write_file(dir / "made/again.txt", "x");
  EXPECT_EQ(paths_of(sink.wait_for(4)), (std::set<std::string>{"made/again.txt"}));
}

TEST_F(ProjectWatcherTest, IgnoresRepositoryMetadataAndIgnoredFolders) {
  write_file(dir / ".git/HEAD", "ref: refs/heads/main\n");
  write_file(dir / "node_modules/pkg/index.js", "x");
  ASSERT_TRUE(watcher.watch(dir.path().native()).ok());

  write_file(dir / ".git/index", "changed");
  write_file(dir / "node_modules/pkg/index.js", "changed");
  write_file(dir / "target/debug/out", "x");  // An ignored folder made later.
  write_file(dir / "target/debug/more", "x");
  // A change that is reported marks the end: nothing before it may be.
  write_file(dir / "seen.txt", "x");
  Json event = sink.wait_for(0);
  EXPECT_EQ(paths_of(event), (std::set<std::string>{"seen.txt"}));
}

TEST_F(ProjectWatcherTest, StopsOnStopAndMovesToTheNextProject) {
  TempDir other;
  ASSERT_TRUE(watcher.watch(dir.path().native()).ok());
  ASSERT_TRUE(watcher.watch(other.path().native()).ok());
  write_file(dir / "old.txt", "x");
  write_file(other / "new.txt", "x");
  Json event = sink.wait_for(0);
  EXPECT_EQ(event["root"], other.path().native());
  EXPECT_EQ(paths_of(event), (std::set<std::string>{"new.txt"}));

  watcher.stop();
  write_file(other / "after.txt", "x");
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(sink.count(), 1U);

  auto missing = watcher.watch((dir / "nowhere").native());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "Папка не найдена: " + (dir / "nowhere").native());
}

TEST_F(ProjectWatcherTest, NamesAtMost500PathsAndThenReportsOverflow) {
  // Slow to send, so that all the writes land in one event.
  ProjectWatcher slow{sink, 1000ms, 8000ms};
  ASSERT_TRUE(slow.watch(dir.path().native()).ok());
  for (int i = 0; i < 500; ++i) write_file(dir / ("f" + std::to_string(i)), "");
  Json exact = sink.wait_for(0);
  EXPECT_EQ(exact["paths"].size(), 500U);
  EXPECT_EQ(exact["overflow"], false);
  for (int i = 0; i < 501; ++i) write_file(dir / ("g" + std::to_string(i)), "");
  Json over = sink.wait_for(1);
  EXPECT_EQ(over["paths"].size(), 500U);
  EXPECT_EQ(over["overflow"], true);
}

}  // namespace
}  // namespace zv
