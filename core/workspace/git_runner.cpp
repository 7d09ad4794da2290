#include "core/workspace/git_runner.h"

#include <system_error>
#include <utility>

namespace zv {

Result<ChildOutput> run_git(const std::string& folder, std::vector<std::string> arguments) {
  // An empty folder would mean "wherever the studio runs"; Git must run in the
  // project or not at all, as changing into "" fails.
  if (folder.empty()) {
    return make_error(std::make_error_code(std::errc::no_such_file_or_directory).message());
  }
  ChildCommand command;
  command.program = "git";
  command.arguments = {"-c", "core.quotePath=false", "-c", "diff.autoRefreshIndex=false"};
  for (auto& argument : arguments) command.arguments.push_back(std::move(argument));
  command.working_directory = folder;
  command.environment = {{"GIT_OPTIONAL_LOCKS", "0"}};
  return run_child(command);
}

}  // namespace zv
