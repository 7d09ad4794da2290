/*
 * Splits the typed text at ASCII blanks into at most kMaxSearchTerms words, then joins them as
 * quoted prefix terms; the space between terms makes FTS5 require all of them.
 */
#include "core/store/search_query.h"

#include <vector>

namespace zv {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::string fts_query(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size() && words.size() < kMaxSearchTerms) {
    while (at < text.size() && is_blank(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !is_blank(text[end])) ++end;
    // After trailing blanks the scan stops with end == at, and no empty term is added.
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  std::string query;
  for (std::string_view word : words) {
    if (!query.empty()) query += ' ';
    query += '"';
    for (char c : word) {
      if (c == '"') query += '"';
      query += c;
    }
    query += "\"*";
  }
  return query;
}

}  // namespace zv
