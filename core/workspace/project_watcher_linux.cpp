/*
 * Watches a project folder tree through inotify and reports changed paths in gathered events.
 * ProjectWatcher::watch opens a Session, puts watches on its folders and only then starts the
 * thread; from then on that thread alone touches the folder map and the gathered changes, so they
 * need no lock. It turns inotify records into paths through handle and note, and send passes them
 * on after a pause. Ending a Session wakes the thread through an eventfd and joins it before the
 * descriptors are closed, while mutex_ lets one caller at a time replace or end the session.
 */
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/app/utf8.h"
#include "core/workspace/directory_reader.h"
#include "core/workspace/ignored_names.h"
#include "core/workspace/project_watcher.h"

namespace fs = std::filesystem;

namespace zv {
namespace {

using Clock = std::chrono::steady_clock;

// IN_ONLYDIR and IN_DONT_FOLLOW make the call fail when a folder was replaced by a file or a link
// between listing and watching.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE |
                                     IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_ONLYDIR |
                                     IN_DONT_FOLLOW;

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

// One watched folder: the inotify descriptor, the thread that reads it, and
// which folder each watch stands for.
struct ProjectWatcher::Session {
  Session(EventSink& sink, std::string watched_root, std::chrono::milliseconds quiet_for,
          std::chrono::milliseconds longest_wait)
      : events(sink), root(std::move(watched_root)), quiet(quiet_for), longest(longest_wait) {
    base = root;
    if (base.back() != '/') base.push_back('/');
  }

  ~Session() {
    if (thread.joinable()) {
      std::uint64_t one = 1;
      // The thread ends on the first wake; a failed write would leave it running.
      while (::write(wake_fd, &one, sizeof one) < 0 && errno == EINTR) {
      }
      thread.join();
    }
    if (inotify_fd >= 0) ::close(inotify_fd);
    if (wake_fd >= 0) ::close(wake_fd);
  }

  Status open() {
    // Non-blocking, so that the read loop in run ends once the queue is drained instead of hanging
    // there, deaf to the wake descriptor.
    inotify_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_fd < 0)
      return make_error(std::string("Не удалось следить за папкой: ") + std::strerror(errno));
    wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_fd < 0)
      return make_error(std::string("Не удалось следить за папкой: ") + std::strerror(errno));
    return success();
  }

  // Watches the folder at `rel_prefix` ("" for the root, else "a/b/") and
  // every folder below it that is not ignored; links are not entered.
  void add_tree(const std::string& rel_prefix) {
    std::vector<std::string> pending{rel_prefix};
    while (!pending.empty() && complete) {
      std::string rel = std::move(pending.back());
      pending.pop_back();
      // The final "/" is cut off, as a path ending in one would follow a link despite
      // IN_DONT_FOLLOW: with root "/p", "a/b/" becomes "/p/a/b".
      std::string path = rel.empty() ? root : base + rel.substr(0, rel.size() - 1);
      int wd = inotify_add_watch(inotify_fd, path.c_str(), kWatchMask);
      if (wd < 0) {
        // Out of watches: the rest stays unwatched, and the answer says so.
        if (errno == ENOSPC) complete = false;
        continue;
      }
      folder_of[wd] = rel;
      // Listed only after the watch is set: a subfolder made in between is then listed or reported
      // as an event, and one seen both ways just gets the same watch again.
      auto reader = DirectoryReader::open(path);
      if (!reader) continue;
      DirectoryEntry entry;
      while (reader->next(entry)) {
        if (entry.kind != EntryKind::folder || is_ignored_name(entry.name)) continue;
        pending.push_back(rel + entry.name + "/");
      }
    }
  }

  // Stops watching the folder at `rel_prefix` and everything below it.
  void drop_tree(const std::string& rel_prefix) {
    for (auto it = folder_of.begin(); it != folder_of.end();) {
      // The final "/" in the prefix keeps "a/b/" from matching "a/bc/".
      if (starts_with(it->second, rel_prefix)) {
        // The IN_IGNORED record this causes finds no entry later, so handle skips it.
        inotify_rm_watch(inotify_fd, it->first);
        it = folder_of.erase(it);
      } else {
        ++it;
      }
    }
  }

  void note(std::string rel) {
    // Looked up before the cap is tested, so a repeated change to a path already held does not set
    // overflow.
    if (changed.count(rel) != 0) return;
    if (changed.size() >= kChangedPathsMax) {
      overflow = true;
      return;
    }
    changed.insert(std::move(rel));
  }

  void handle(const inotify_event& event) {
    // This record belongs to no watch (its wd is -1), so it must be tested before the look-up.
    if ((event.mask & IN_Q_OVERFLOW) != 0) {
      overflow = true;
      return;
    }
    auto folder = folder_of.find(event.wd);
    if (folder == folder_of.end()) return;
    if ((event.mask & IN_IGNORED) != 0) {
      folder_of.erase(folder);
      return;
    }
    if (event.len == 0) return;  // The watched folder itself: its parent reports it.
    std::string name(event.name);
    if (is_ignored_name(name)) return;
    std::string rel = folder->second + (is_valid_utf8(name) ? name : to_valid_utf8(name));
    // The file system and folder_of need the raw bytes. Both strings are built before the trees
    // change, as adding entries can rehash the map and invalidate `folder`.
    std::string raw_rel = folder->second + name;
    if ((event.mask & IN_ISDIR) != 0) {
      // A watch follows its folder through a rename, so the old names are dropped here and the
      // tree is added again when it arrives under a new name.
      if ((event.mask & IN_MOVED_FROM) != 0) drop_tree(raw_rel + "/");
      if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0) add_tree(raw_rel + "/");
    }
    note(std::move(rel));
  }

  void send() {
    Json paths = Json::array();
    for (const std::string& path : changed) paths.push_back(path);
    Json payload = Json::object();
    payload["root"] = root;
    payload["paths"] = std::move(paths);
    payload["overflow"] = overflow;
    changed.clear();
    overflow = false;
    events.emit(kProjectFilesChangedEvent, payload);
  }

  void run() {
    alignas(inotify_event) std::array<char, std::size_t{64} * 1024> buffer{};
    bool pending = false;
    Clock::time_point first{};
    Clock::time_point last{};
    while (true) {
      int timeout = -1;
      if (pending) {
        // With 150 and 1000 ms, a single change at 0 goes out at 150; changes every 100 ms keep
        // moving that point, so the event goes out at 1000.
        Clock::time_point due = std::min(last + quiet, first + longest);
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
        // Kept from going negative, since poll takes that as waiting without end.
        timeout = static_cast<int>(std::max<std::int64_t>(0, left.count()));
      }
      std::array<pollfd, 2> fds{pollfd{inotify_fd, POLLIN, 0}, pollfd{wake_fd, POLLIN, 0}};
      int ready = ::poll(fds.data(), fds.size(), timeout);
      if (ready < 0 && errno != EINTR) return;
      // Tested before reading and sending, so changes still gathered at a stop are not sent.
      if ((fds[1].revents & POLLIN) != 0) return;
      if ((fds[0].revents & POLLIN) != 0) {
        ssize_t got = 0;
        while ((got = ::read(inotify_fd, buffer.data(), buffer.size())) > 0) {
          for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            handle(*event);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
          }
        }
        if (!changed.empty() || overflow) {
          last = Clock::now();
          if (!pending) first = last;
          pending = true;
        }
      }
      if (pending && Clock::now() >= std::min(last + quiet, first + longest)) {
        send();
        pending = false;
      }
    }
  }

  EventSink& events;
  std::string root;
  std::string base;  // The root with a final "/".
  std::chrono::milliseconds quiet;
  std::chrono::milliseconds longest;
  int inotify_fd = -1;
  int wake_fd = -1;
  bool complete = true;
  std::unordered_map<int, std::string> folder_of;  // Watch → "" or "a/b/" (raw names).
  std::set<std::string> changed;
  bool overflow = false;
  std::thread thread;
};

ProjectWatcher::ProjectWatcher(EventSink& events, std::chrono::milliseconds quiet,
                               std::chrono::milliseconds longest)
    : events_(events), quiet_(quiet), longest_(longest) {}

ProjectWatcher::~ProjectWatcher() {
  stop();
}

Result<Json> ProjectWatcher::watch(const std::string& root) {
  std::error_code ec;
  if (root.empty() || root.find('\0') != std::string::npos || !fs::is_directory(root, ec)) {
    return make_error("Папка не найдена: " + root);
  }
  std::lock_guard lock(mutex_);
  // A bad root has returned above and left the old watch running. From here the old thread is
  // joined first, so its events cannot mix with the new ones; `emit` runs on that thread and so
  // must not call watch or stop.
  session_.reset();
  auto session = std::make_unique<Session>(events_, root, quiet_, longest_);
  ZV_CHECK(session->open());
  session->add_tree("");
  Json answer = Json::object();
  answer["root"] = root;
  answer["folders"] = session->folder_of.size();
  answer["complete"] = session->complete;
  Session* running = session.get();
  // The raw pointer stays valid: moving the unique_ptr does not move the Session, whose destructor
  // joins the thread.
  session->thread = std::thread([running] { running->run(); });
  session_ = std::move(session);
  return answer;
}

void ProjectWatcher::stop() {
  std::lock_guard lock(mutex_);
  session_.reset();
}

}  // namespace zv
