/*
 * Keeps commands in a std::map, whose entries never move, so a pointer from find stays valid while
 * others are added.
 */
#include "core/app/command_table.h"

#include <stdexcept>

namespace zv {

void CommandTable::add(std::string name, RunsOn runs_on, Prepare prepare) {
  // The key needs its own copy because name is moved into the Command.
  auto key = name;
  auto [_, inserted] =
      commands_.emplace(std::move(key), Command{std::move(name), runs_on, std::move(prepare)});
  if (!inserted) throw std::logic_error("command registered twice");
}

const Command* CommandTable::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> result;
  result.reserve(commands_.size());
  for (const auto& [name, _] : commands_) result.push_back(name);
  return result;
}

}  // namespace zv
