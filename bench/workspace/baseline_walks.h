#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The least a program must do to give the same answers as the workspace
// commands: the yardsticks the benchmarks compare against.
namespace zv::bench {

struct PlainNode {
  std::string name;
  std::string path;
  std::string rel_path;
  bool is_dir = false;
  std::uintmax_t size = 0;
  std::vector<PlainNode> children;
};

// The same 2001 nodes as the project tree (folders first, ASCII lower-cased
// order, eight levels), straight from readdir with d_type.
std::vector<PlainNode> plain_tree(const std::string& root);

// The number of files the project summary counts (six levels, 5000 at most).
std::size_t plain_file_count(const std::string& root);

// Runs a program to its end with its output read and dropped; the exit code.
int plain_run(const std::vector<std::string>& argv, const std::string& folder);

}  // namespace zv::bench
