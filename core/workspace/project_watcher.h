#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "core/app/json.h"
#include "core/app/result.h"
#include "core/app/services.h"

namespace zv {

// The event the watcher sends: { "root", "paths": changed paths relative to
// the root with "/" (at most kChangedPathsMax), "overflow": some changes were
// not named, so anything below the root may have changed }.
inline constexpr const char* kProjectFilesChangedEvent = "project-files-changed";
inline constexpr std::size_t kChangedPathsMax = 500;

// Watches one project folder at a time for changes made by anyone (the
// terminal, another editor, the agent) and reports them through `events`,
// gathered: an event goes out once the folder has been quiet for `quiet`, or
// after `longest` of steady change. Folders with ignored names (and so the
// repository metadata under .git) are not watched; folders created later are.
class ProjectWatcher {
 public:
  explicit ProjectWatcher(EventSink& events,
                          std::chrono::milliseconds quiet = std::chrono::milliseconds(150),
                          std::chrono::milliseconds longest = std::chrono::milliseconds(1000));
  ~ProjectWatcher();
  ProjectWatcher(const ProjectWatcher&) = delete;
  ProjectWatcher& operator=(const ProjectWatcher&) = delete;

  // Starts watching `root`, ending the watch of any other folder. Answers
  // { "root", "folders": folders watched, "complete": false when the system's
  // limit on watches left some folders unwatched }.
  // Fails with "Папка не найдена: " and the root when it is not a folder.
  Result<Json> watch(const std::string& root);
  // Ends the watch, if any; no event is sent afterwards.
  void stop();

 private:
  struct Session;
  EventSink& events_;
  std::chrono::milliseconds quiet_;
  std::chrono::milliseconds longest_;
  std::mutex mutex_;
  std::unique_ptr<Session> session_;
};

}  // namespace zv
