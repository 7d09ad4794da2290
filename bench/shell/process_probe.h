#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zv::bench {

// A child started for a benchmark, with its standard output and error readable.
struct Child {
  pid_t pid = -1;
  int stderr_fd = -1;
};

Child start_child(const std::vector<std::string>& argv, const std::vector<std::string>& env);
// Reads the child's standard error until a line contains `marker`; false on
// end of output or after the timeout.
bool wait_for_line(Child& child, const std::string& marker, int timeout_ms,
                   std::string* collected = nullptr);
void stop_child(Child& child);
// Proportional set size, in KiB, of a process and all its descendants.
long pss_kib_with_descendants(pid_t pid);

}  // namespace zv::bench
