#include "core/workspace/terminal.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/app/utf8.h"
#include "core/workspace/text.h"
#include "platform/linux/process/child_process.h"

namespace zv {
namespace {

bool mentions_utf8(const char* value) {
  if (value == nullptr) return false;
  std::string lower(value);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// The locale that decides how the command's programs encode their text.
const char* effective_ctype_locale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

std::size_t utf8_boundary(std::string_view kept) {
  // Drop a sequence cut in the middle, so the notice follows whole characters.
  std::size_t end = kept.size();
  std::size_t back = 0;
  while (back < 3 && end > back &&
         (static_cast<unsigned char>(kept[end - back - 1]) & 0xC0) == 0x80) {
    ++back;
  }
  if (end > back && static_cast<unsigned char>(kept[end - back - 1]) >= 0xC0) {
    std::size_t lead_at = end - back - 1;
    auto lead = static_cast<unsigned char>(kept[lead_at]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (end - lead_at < length) return lead_at;
  }
  return end;
}

}  // namespace

std::string terminal_text(std::string_view kept, std::uint64_t total) {
  if (total <= kept.size()) return to_valid_utf8(kept);
  std::string text = to_valid_utf8(kept.substr(0, utf8_boundary(kept)));
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  text += "[Вывод обрезан: сохранены первые " + std::to_string(kept.size()) + " из " +
          std::to_string(total) + " байт]\n";
  return text;
}

Result<Json> run_terminal_command(const std::string& root, const std::string& command) {
  auto started = std::chrono::steady_clock::now();
  ChildCommand child;
  child.program = "bash";
  child.arguments = {"--noprofile", "--norc", "-c", command};
  std::error_code ec;
  if (!is_blank(root) && root.find('\0') == std::string::npos &&
      std::filesystem::is_directory(root, ec)) {
    child.working_directory = root;
  }
  // Programs print UTF-8 only under a UTF-8 locale; keep the user's when it is one.
  if (!mentions_utf8(effective_ctype_locale())) child.environment = {{"LC_ALL", "C.UTF-8"}};
  child.stdout_cap = kTerminalStreamCap;
  child.stderr_cap = kTerminalStreamCap;

  auto run = run_child(child);
  if (!run.ok()) return make_error("Не удалось запустить bash: " + run.error().message);
  auto elapsed = std::chrono::steady_clock::now() - started;

  Json result = Json::object();
  result["stdout"] = terminal_text(run->out.bytes, run->out.total);
  result["stderr"] = terminal_text(run->err.bytes, run->err.total);
  result["exit_code"] = run->exit_code;
  result["duration_ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  return result;
}

}  // namespace zv
