/*
 * Builds each message into one complete line, then writes and flushes it to standard error under a
 * mutex shared by all levels, so lines from different threads do not mix.
 */
#include "core/app/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace zv {
namespace {

void write_line(std::string_view level, std::string_view message) {
  // Created on first use, so logging works even during static initialisation.
  static std::mutex mutex;
  std::string line = "[zelvorant] ";
  line += level;
  line += ": ";
  line += message;
  line += '\n';
  std::lock_guard lock(mutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void log_info(std::string_view message) {
  write_line("info", message);
}
void log_warning(std::string_view message) {
  write_line("warning", message);
}
void log_error(std::string_view message) {
  write_line("error", message);
}

}  // namespace zv
