/*
 * Extracts the target, code and state from the first line of a received HTTP request. The bytes
 * are made valid UTF-8, cut at the first newline and split into words; the second word is the
 * target, and its query is read only when it starts with the callback path. Query values are
 * decoded after the split at "&", so an encoded %26 stays inside its value.
 */
#include "core/auth/callback_request.h"

#include <vector>

#include "core/app/hex.h"
#include "core/app/utf8.h"

namespace zv {
namespace {

bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_white_space(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !is_white_space(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

std::string decode_query_value(std::string_view value) {
  std::string bytes;
  bytes.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '+') {
      bytes += ' ';
    } else if (c == '%' && i + 2 < value.size() && hex_digit_value(value[i + 1]) >= 0 &&
               hex_digit_value(value[i + 2]) >= 0) {
      // %41 gives 4 * 16 + 1 = 65, the letter A; a cut-off %4 at the end is kept as it stands.
      bytes +=
          static_cast<char>(hex_digit_value(value[i + 1]) * 16 + hex_digit_value(value[i + 2]));
      i += 2;
    } else {
      bytes += c;
    }
  }
  // Repaired after decoding, since one character can span escapes: %D0%96 is a single letter.
  return to_valid_utf8(bytes);
}

CallbackRequest parse_callback_request(std::string_view received) {
  CallbackRequest request;
  std::string text = to_valid_utf8(received);
  std::string_view line(text);
  if (std::size_t end = line.find('\n'); end != std::string_view::npos) line = line.substr(0, end);
  std::vector<std::string_view> words = split_words(line);
  if (words.size() < 2) return request;
  std::string_view target = words[1];
  request.target = std::string(target);
  request.is_callback = target.starts_with("/callback");
  if (!request.is_callback) return request;

  std::size_t question = target.find('?');
  if (question == std::string_view::npos) return request;
  std::string_view query = target.substr(question + 1);
  while (true) {
    std::size_t amp = query.find('&');
    std::string_view piece = query.substr(0, amp);
    if (std::size_t eq = piece.find('='); eq != std::string_view::npos) {
      std::string_view key = piece.substr(0, eq);
      std::string_view value = piece.substr(eq + 1);
      // A repeated key overwrites the earlier value, and "code=" gives an empty string rather than
      // no value.
      if (key == "code") request.code = decode_query_value(value);
      if (key == "state") request.state = decode_query_value(value);
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return request;
}

}  // namespace zv
