/*
 * Registers the commands that search and list a project's paths and those that start and stop
 * watching it. Each handler reads and checks its arguments first and then returns a job that does
 * the work, so a bad argument is reported before a job exists. The two watch commands share one
 * watcher, which their lambdas keep alive.
 */
#include "core/workspace/project_file_commands.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/workspace/project_paths.h"
#include "core/workspace/project_watcher.h"

namespace zv {

void register_project_file_commands(CommandTable& table, EventSink& events) {
  table.add("search_project_files", RunsOn::worker, [](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::string root, args.text("root"));
    ZV_TRY(std::string query, args.text("query"));
    ZV_TRY(std::int64_t limit, args.integer("limit"));
    // Checked while still signed, since -1 cast to size_t would become a huge limit.
    if (limit < 1 || limit > static_cast<std::int64_t>(kPathSearchLimitMax)) {
      return args.invalid("limit", "expected 1 to " + std::to_string(kPathSearchLimitMax));
    }
    // The job takes over root and query because the handler's locals end when it returns.
    return Job([root = std::move(root), query = std::move(query), limit] {
      return search_project_files(root, query, static_cast<std::size_t>(limit));
    });
  });

  table.add("list_project_paths", RunsOn::worker, [](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::string root, args.text("root"));
    ZV_TRY(std::int64_t limit, args.integer("limit"));
    if (limit < 1 || limit > static_cast<std::int64_t>(kProjectMapLimitMax)) {
      return args.invalid("limit", "expected 1 to " + std::to_string(kProjectMapLimitMax));
    }
    return Job([root = std::move(root), limit] {
      return list_project_paths(root, static_cast<std::size_t>(limit));
    });
  });

  // One watcher for the process: watching a project ends the watch of the previous one.
  auto watcher = std::make_shared<ProjectWatcher>(events);
  table.add("watch_project", RunsOn::worker, [watcher](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::string root, args.text("root"));
    // Holds its own share of the watcher, so the job does not depend on the handler staying
    // registered.
    return Job([watcher, root = std::move(root)] { return watcher->watch(root); });
  });
  table.add("unwatch_project", RunsOn::worker, [watcher](const Arguments&) -> Result<Job> {
    return Job([watcher]() -> Result<Json> {
      watcher->stop();
      return Json(nullptr);
    });
  });
}

}  // namespace zv
