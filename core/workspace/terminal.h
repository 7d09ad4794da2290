#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/app/json.h"
#include "core/app/result.h"

namespace zv {

// How much of each output stream of a terminal command is kept; the rest is
// read and dropped so a command that prints without end cannot exhaust memory.
inline constexpr std::size_t kTerminalStreamCap = 4 * 1024 * 1024;

// How many leading bytes of `bytes` end on a whole character: a sequence cut
// short at the end is left out, so that it can be completed by what follows.
std::size_t complete_utf8_prefix(std::string_view bytes);

// The line that closes a stream cut at its cap.
std::string terminal_cut_notice(std::size_t kept, std::uint64_t total);

// The kept bytes of a stream as text; when the stream was cut, the text ends
// with a line telling how much was kept of how much.
std::string terminal_text(std::string_view kept, std::uint64_t total);

// Runs one command line with bash (in a process group of its own, tracked by
// the terminal registry so that the studio's exit ends it) in `root` (or the studio's own folder
// when `root` is blank or not a folder), standard input empty, and returns stdout, stderr,
// exit_code and duration_ms. Fails only when bash cannot be started.
Result<Json> run_terminal_command(const std::string& root, const std::string& command);

}  // namespace zv
