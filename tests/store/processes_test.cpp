// Several real processes on one database file: nothing is lost.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "tests/store/store_fixture.h"

namespace zv::testing {
namespace {

// Runs the writer program as separate processes on the fixture's database file, collects the ids
// they print and checks that each printed id is a stored row. A test first resets its own store,
// then starts writers, drains their pipes to end of file and reaps them before it reads the table
// through a fresh connection. One test lets two writers finish; the other kills one while it is
// still printing.
struct Child {
  pid_t pid = -1;
  FILE* output = nullptr;
};

// Starts the writer with its standard output on a pipe.
Child start_writer(const std::filesystem::path& db, const std::string& prefix, int count) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    std::string count_text = std::to_string(count);
    ::execl(ZV_STORE_WRITER, ZV_STORE_WRITER, db.c_str(), prefix.c_str(), count_text.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // The parent has just closed its write end: otherwise the pipe would not reach end of file when
  // the writer exits, and a writer forked later would inherit it.
  return {pid, ::fdopen(fds[0], "r")};
}

// The limit is tested before fgets, so no line beyond it is taken and a second call on the same
// stream goes on where this one stopped.
std::vector<std::string> read_ids(FILE* output, std::size_t at_most = SIZE_MAX) {
  std::vector<std::string> ids;
  char line[256];
  while (ids.size() < at_most && std::fgets(line, sizeof line, output) != nullptr) {
    std::string id(line);
    if (!id.empty() && id.back() == '\n') id.pop_back();
    ids.push_back(id);
  }
  return ids;
}

// Gives -1 for a child ended by a signal, which no exit status can equal.
int wait_exit(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> stored_ids(const std::filesystem::path& db) {
  auto database = sqlite::Database::open(db.string());
  auto stmt = database->prepare("SELECT id FROM local_messages");
  std::set<std::string> ids;
  while (*stmt->step()) ids.insert(stmt->column_text(0));
  return ids;
}

TEST_F(StoreTest, TwoProcessesWritingAtOnceBothSucceedAndEveryRowIsThere) {
  store.reset();
  Child a = start_writer(db_path(), "a", 400);
  Child b = start_writer(db_path(), "b", 400);
  auto a_ids = read_ids(a.output);
  auto b_ids = read_ids(b.output);
  EXPECT_EQ(wait_exit(a.pid), 0);
  EXPECT_EQ(wait_exit(b.pid), 0);
  std::fclose(a.output);
  std::fclose(b.output);
  EXPECT_EQ(a_ids.size(), 400u);
  EXPECT_EQ(b_ids.size(), 400u);
  auto stored = stored_ids(db_path());
  EXPECT_EQ(stored.size(), 800u);
  for (const auto& id : a_ids) EXPECT_TRUE(stored.count(id)) << id;
  for (const auto& id : b_ids) EXPECT_TRUE(stored.count(id)) << id;
}

TEST_F(StoreTest, AProcessKilledMidBurstLeavesASoundDatabaseWithEveryReturnedWrite) {
  store.reset();
  // The count is far above the 300 lines read below, so that the kill lands while rows are still
  // being written.
  Child writer = start_writer(db_path(), "k", 1'000'000);
  auto returned = read_ids(writer.output, 300);
  ::kill(writer.pid, SIGKILL);
  // Lines already in the pipe were also returned before the kill.
  auto rest = read_ids(writer.output);
  returned.insert(returned.end(), rest.begin(), rest.end());
  ::waitpid(writer.pid, nullptr, 0);
  std::fclose(writer.output);

  open_store();
  {
    auto database = sqlite::Database::open(db_path().string());
    auto check = database->prepare("PRAGMA integrity_check");
    ASSERT_TRUE(*check->step());
    EXPECT_EQ(check->column_text(0), "ok");
  }
  auto stored = stored_ids(db_path());
  // Without this bound, a writer that failed early would leave few ids and the loop would pass.
  ASSERT_GE(returned.size(), 300u);
  for (const auto& id : returned) EXPECT_TRUE(stored.count(id)) << id;
}

}  // namespace
}  // namespace zv::testing
