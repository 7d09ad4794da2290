/*
 * Binds command names to the workspace functions. Each handler works in two steps: it first reads
 * and checks its arguments, so a bad call fails before any work starts, then returns a job that
 * owns the values it needs and does the file, Git, dialog or terminal work when run. The terminal
 * commands for starting, cancelling and listing meet in the one registry from
 * process_terminal_runs, so an id given by one is understood by the others.
 */
#include "core/workspace/workspace_commands.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/workspace/file_io.h"
#include "core/workspace/file_tree.h"
#include "core/workspace/git_diff.h"
#include "core/workspace/git_status.h"
#include "core/workspace/project_summary.h"
#include "core/workspace/terminal.h"
#include "core/workspace/terminal_runs.h"

namespace zv {
namespace {

// Turns the dialog's three outcomes into a command result: a failure becomes an error with a
// prefix for the user, no choice becomes JSON null, and a chosen folder becomes its path.
Result<Json> pick_folder(FolderDialog& dialog, const FolderDialog::Texts& texts) {
  Result<std::optional<std::string>> chosen = dialog.pick_folder(texts);
  if (!chosen.ok()) return make_error("Ошибка диалога выбора папки: " + chosen.error().message);
  // `chosen` holds an optional inside a Result, so this tests the inner one: the dialog worked but
  // gave no folder.
  if (!*chosen) return Json(nullptr);
  return Json(std::move(**chosen));
}

}  // namespace

// The handlers stay in the table after this call returns and keep references to `dialog` and
// `events`, not copies.
void register_workspace_commands(CommandTable& table, FolderDialog& dialog, EventSink& events) {
  table.add("get_project_summary", RunsOn::worker, [](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::string path, args.text("path"));
    return Job([path = std::move(path)]() -> Result<Json> { return project_summary(path); });
  });

  // The reference to the dialog is captured twice, by the handler and by the job it returns, since
  // the job runs after the handler has finished.
  table.add("pick_project_folder", RunsOn::worker, [&dialog](const Arguments& args) -> Result<Job> {
    // The dialog's texts in the interface's language; one not given keeps its own.
    FolderDialog::Texts texts;
    ZV_TRY(std::optional<std::string> title, args.optional_text("title"));
    ZV_TRY(std::optional<std::string> accept, args.optional_text("accept"));
    ZV_TRY(std::optional<std::string> cancel, args.optional_text("cancel"));
    // An empty string counts as not given, so a page without a translation cannot blank a title or
    // button.
    if (title && !title->empty()) texts.title = std::move(*title);
    if (accept && !accept->empty()) texts.accept = std::move(*accept);
    if (cancel && !cancel->empty()) texts.cancel = std::move(*cancel);
    return Job([&dialog, texts = std::move(texts)] { return pick_folder(dialog, texts); });
  });

  table.add("list_project_files", RunsOn::worker, [](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::string root, args.text("root"));
    return Job([root = std::move(root)] { return list_project_files(root); });
  });

  table.add("read_project_file", RunsOn::worker, [](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::string path, args.text("path"));
    ZV_TRY(std::optional<std::string> root, args.optional_text("root"));
    // The return type is spelled out because the body returns both an error, through ZV_TRY, and a
    // Json, which must meet in one type.
    return Job([path = std::move(path), root = std::move(root)]() -> Result<Json> {
      ZV_TRY(std::string text, read_project_file(path, root));
      return Json(std::move(text));
    });
  });

  table.add("read_project_text", RunsOn::worker, [](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::string path, args.text("path"));
    ZV_TRY(std::optional<std::string> root, args.optional_text("root"));
    return Job([path = std::move(path), root = std::move(root)]() -> Result<Json> {
      ZV_TRY(ProjectText text, read_project_text(path, root));
      // Where read_project_file answers with bare text, this answers with an object, so existence
      // and loss in decoding reach the page as data beside the content.
      return Json{{"exists", text.exists},
                  {"content", std::move(text.content)},
                  {"lossy", text.lossy},
                  {"size", text.size}};
    });
  });

  table.add("write_project_file", RunsOn::worker, [](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::string path, args.text("path"));
    ZV_TRY(std::string content, args.text("content"));
    ZV_TRY(std::optional<std::string> root, args.optional_text("root"));
    return Job([path = std::move(path), content = std::move(content),
                root = std::move(root)]() -> Result<Json> {
      // A write has nothing to report, so success is JSON null and a failure travels as the error.
      ZV_CHECK(write_project_file(path, content, root));
      return Json(nullptr);
    });
  });

  table.add("delete_project_file", RunsOn::worker, [](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::string path, args.text("path"));
    // The root is required here, while the read and write commands accept a call without one.
    ZV_TRY(std::string root, args.text("root"));
    return Job([path = std::move(path), root = std::move(root)]() -> Result<Json> {
      ZV_CHECK(delete_project_file(path, root));
      return Json(nullptr);
    });
  });

  table.add("get_git_status", RunsOn::worker, [](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::string root, args.text("root"));
    return Job([root = std::move(root)] { return git_status(root); });
  });

  table.add("get_git_diff", RunsOn::worker, [](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::string root, args.text("root"));
    // Without "filePath" the optional stays empty and is handed on so, leaving git_diff to choose
    // the scope.
    ZV_TRY(std::optional<std::string> file, args.optional_text("filePath"));
    return Job([root = std::move(root), file = std::move(file)] { return git_diff(root, file); });
  });

  table.add("get_git_diff_page", RunsOn::worker, [](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::string root, args.text("root"));
    ZV_TRY(std::optional<std::string> file, args.optional_text("filePath"));
    ZV_TRY(std::int64_t from_line, args.integer("fromLine"));
    ZV_TRY(std::int64_t line_count, args.integer("lineCount"));
    // Both ranges are checked while the numbers are still signed. Once cast to std::size_t below,
    // a fromLine of -1 would become a huge line number instead of an error.
    if (from_line < 0) return args.invalid("fromLine", "expected 0 or more");
    // Both ends are allowed: 1 and kDiffPageLinesMax pass, 0 and kDiffPageLinesMax + 1 are
    // refused.
    if (line_count < 1 || line_count > kDiffPageLinesMax) {
      return args.invalid("lineCount", "expected 1 to " + std::to_string(kDiffPageLinesMax));
    }
    return Job([root = std::move(root), file = std::move(file), from_line, line_count] {
      return git_diff_page(root, file, static_cast<std::size_t>(from_line),
                           static_cast<std::size_t>(line_count));
    });
  });

  table.add("run_terminal_command", RunsOn::worker, [](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::string root, args.text("root"));
    ZV_TRY(std::string command, args.text("command"));
    // No event sink is handed over, so the caller learns the outcome from this job's result alone.
    return Job([root = std::move(root), command = std::move(command)] {
      return run_terminal_command(root, command);
    });
  });

  // A streamed run answers at once; its output and end arrive as events.
  table.add(
      "start_terminal_command", RunsOn::worker, [&events](const Arguments& args) -> Result<Job> {
        ZV_TRY(std::string root, args.text("root"));
        ZV_TRY(std::string command, args.text("command"));
        // The job ends as soon as the id is known, but the run goes on using `events` from its own
        // thread, so the sink has to outlast the run and not just the job.
        return Job(
            [root = std::move(root), command = std::move(command), &events]() -> Result<Json> {
              ZV_TRY(std::string id, process_terminal_runs().start(root, command, events));
              // The page needs this id to match later events to the run and to cancel it.
              return Json{{"id", std::move(id)}};
            });
      });

  table.add("cancel_terminal_command", RunsOn::worker, [](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::string id, args.text("id"));
    return Job([id = std::move(id)]() -> Result<Json> {
      // False is an ordinary answer and not an error, because the run may end just before the
      // request arrives.
      return Json(process_terminal_runs().cancel(id));
    });
  });

  // Takes no arguments and reads the registry when the job runs, so the listing shows the runs
  // going at that moment.
  table.add("list_terminal_commands", RunsOn::worker, [](const Arguments&) -> Result<Job> {
    return Job([]() -> Result<Json> { return process_terminal_runs().list(); });
  });
}

}  // namespace zv
