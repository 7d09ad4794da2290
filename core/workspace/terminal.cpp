/*
 * Turns captured command output into valid text, with a notice where it was cut, and runs a
 * command to its end for a JSON answer.
 */
#include "core/workspace/terminal.h"

#include "core/app/utf8.h"
#include "core/workspace/terminal_runs.h"

namespace zv {

std::size_t complete_utf8_prefix(std::string_view bytes) {
  std::size_t end = bytes.size();
  std::size_t back = 0;
  // A character has at most three continuation bytes. For "a" and the first two of the three bytes
  // of "€", one is stepped over, the lead at 1 wants 3 bytes but has 2, and 1 is returned.
  while (back < 3 && end > back &&
         (static_cast<unsigned char>(bytes[end - back - 1]) & 0xC0) == 0x80) {
    ++back;
  }
  if (end > back && static_cast<unsigned char>(bytes[end - back - 1]) >= 0xC0) {
    std::size_t lead_at = end - back - 1;
    auto lead = static_cast<unsigned char>(bytes[lead_at]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (end - lead_at < length) return lead_at;
  }
  // Stray continuation bytes without a lead also end up here and stay in the count.
  return end;
}

std::string terminal_cut_notice(std::size_t kept, std::uint64_t total) {
  return "[Вывод обрезан: сохранены первые " + std::to_string(kept) + " из " +
         std::to_string(total) + " байт]\n";
}

std::string terminal_text(std::string_view kept, std::uint64_t total) {
  if (total <= kept.size()) return to_valid_utf8(kept);
  // Drop a sequence cut in the middle, so the notice follows whole characters.
  std::string text = to_valid_utf8(kept.substr(0, complete_utf8_prefix(kept)));
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  return text + terminal_cut_notice(kept.size(), total);
}

Result<Json> run_terminal_command(const std::string& root, const std::string& command) {
  // Blocks until the command ends. A non-zero exit code is a result, not an error.
  ZV_TRY(TerminalOutcome outcome, process_terminal_runs().run(root, command));
  Json result = Json::object();
  result["stdout"] = std::move(outcome.out);
  result["stderr"] = std::move(outcome.err);
  result["exit_code"] = outcome.exit_code;
  result["duration_ms"] = outcome.duration_ms;
  return result;
}

}  // namespace zv
